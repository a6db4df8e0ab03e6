#pragma once

#include <QMainWindow>

#include <memory>

#include "app/ResultRows.h"

class QTreeView;
class QVBoxLayout;
class QWidget;

namespace korvane {

struct AppState;
class ResultListModel;

// The main window: the search criteria, the result list and every menu.
//
// One class, defined across several files by concern: start-up, shutdown, layout and keys in
// app/ui/frmSearch.cpp; the result list in app/ui/frmSearchList.cpp; the options applied to the
// controls in app/ui/frmSearchOptions.cpp; the criteria panel and the search in
// search/ui/frmSearchCriteria.cpp.
class frmSearch : public QMainWindow {
    Q_OBJECT

public:
    explicit frmSearch(AppState& state, QWidget* parent = nullptr);
    ~frmSearch() override;

    // Puts the options read from the option file into the controls that show them.
    void ApplyOptionsToControls();

    // ---- result list (app/ui/frmSearchList.cpp)
    // The list's rows and the builders that add them.
    ResultListModel& ResultModel() { return *lstMainModel_; }
    ResultRows& Rows() { return *resultRows_; }

private:
    // Creates the criteria panel's controls inside `panel` (search/ui/frmSearchCriteria.cpp).
    void BuildCriteriaPanel(QWidget* panel);
    // Creates the result list inside `area` (app/ui/frmSearchList.cpp).
    void BuildResultList(QWidget* area);

    AppState& state_;
    QWidget* fraCriteria_ = nullptr;
    QWidget* fraResults_ = nullptr;

    // ---- result list (app/ui/frmSearchList.cpp)
    QTreeView* lstMain = nullptr;
    ResultListModel* lstMainModel_ = nullptr;
    std::unique_ptr<ResultRows> resultRows_;
};

}  // namespace korvane
