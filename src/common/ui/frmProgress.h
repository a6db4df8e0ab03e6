#pragma once

#include <QRect>
#include <QWidget>

class QProgressBar;

namespace korvane {

struct AppState;

// Where the progress window goes over the main window, in twips (15 twips = 1 pixel): the main
// window less 250 on each side, half-way down it, the bar at left 50 and top 960, 250 narrower
// than the window.
struct ProgressPlacement {
    QRect window;
    QRect bar;
};
ProgressPlacement PlaceProgressWindow(const QRect& mainTwips, int ownHeightTwips);

// The bar shown over the main window while a long operation on the result list runs. It is shown
// without blocking; the caller disables the main window meanwhile.
class frmProgress : public QWidget {
    Q_OBJECT

public:
    frmProgress(AppState& state, QWidget* mainWindow);

    QProgressBar* ProgressBar1 = nullptr;

    // Lays the window and its bar out over the main window as it is now.
    void PlaceOverMain();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    AppState& state_;
    QWidget* main_;
};

// The one progress window of the main window, made on first use.
frmProgress& ProgressWindow(AppState& state, QWidget* mainWindow);

}  // namespace korvane
