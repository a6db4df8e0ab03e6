#pragma once

#include <QMainWindow>

class QVBoxLayout;
class QWidget;

namespace korvane {

struct AppState;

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

private:
    // Creates the criteria panel's controls inside `panel` (search/ui/frmSearchCriteria.cpp).
    void BuildCriteriaPanel(QWidget* panel);
    // Creates the result list inside `area` (app/ui/frmSearchList.cpp).
    void BuildResultList(QWidget* area);

    AppState& state_;
    QWidget* fraCriteria_ = nullptr;
    QWidget* fraResults_ = nullptr;
};

}  // namespace korvane
