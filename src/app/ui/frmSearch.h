#pragma once

#include <QMainWindow>

namespace korvane {

struct AppState;

// The main window: the search criteria, the result list and every menu.
class frmSearch : public QMainWindow {
    Q_OBJECT

public:
    explicit frmSearch(AppState& state, QWidget* parent = nullptr);
    ~frmSearch() override;

private:
    AppState& state_;
};

}  // namespace korvane
