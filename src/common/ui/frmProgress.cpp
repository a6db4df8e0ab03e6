/*
 * Keeps a frameless progress window spread across the middle of the main window, computing its
 * place in twips from the main window's frame and converting back to pixels. PlaceProgressWindow
 * does only the arithmetic; PlaceOverMain feeds it the main window's outer geometry and applies
 * the result to the window and its bar. Placement runs each time the window is shown or activated,
 * so it follows the main window once that has moved or changed size. ProgressWindow returns the
 * one window found under the main window by name, making it on first use.
 */
#include "common/ui/frmProgress.h"

#include <QEvent>
#include <QProgressBar>

#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kWidthTwips = 4680;
constexpr int kHeightTwips = 1680;

int ToPixels(int twips) {
    // Nearest pixel, halves rounding down: 22 twips gives 29 / 15 = 1, and 23 gives 30 / 15 = 2.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}
int ToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

QRect ToPixels(const QRect& twips) {
    return {ToPixels(twips.x()), ToPixels(twips.y()), ToPixels(twips.width()),
            ToPixels(twips.height())};
}

}  // namespace

ProgressPlacement PlaceProgressWindow(const QRect& mainTwips, int ownHeightTwips) {
    ProgressPlacement p;
    // For a main frame at x 1500, y 3000, 9000 by 6000 twips: the window goes to x 1750, y 3000 +
    // (6000 - 1680) / 2 = 5160, 8500 wide.
    const int width = mainTwips.width() - 500;
    p.window = QRect(mainTwips.x() + 250, mainTwips.y() + (mainTwips.height() - ownHeightTwips) / 2,
                     width, ownHeightTwips);
    // The bar's height goes through pixels and back so it is a whole number of pixels: 375 twips
    // gives 25 pixels, then 375 again.
    p.bar = QRect(50, 960, width - 250, ToTwips(ToPixels(375)));
    return p;
}

frmProgress::frmProgress(AppState& state, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), state_(state), main_(mainWindow) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    resize(ToPixels(kWidthTwips), ToPixels(kHeightTwips));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}

void frmProgress::PlaceOverMain() {
    // Without a main window nothing is moved: the window keeps the size set when it was made.
    if (!main_) {
        return;
    }
    const QRect outer = main_->frameGeometry();
    const QRect mainTwips(ToTwips(outer.x()), ToTwips(outer.y()), ToTwips(outer.width()),
                          ToTwips(outer.height()));
    const ProgressPlacement p = PlaceProgressWindow(mainTwips, kHeightTwips);
    setGeometry(ToPixels(p.window));
    ProgressBar1->setGeometry(ToPixels(p.bar));
    update();
}

void frmProgress::showEvent(QShowEvent* event) {
    PlaceOverMain();
    QWidget::showEvent(event);
}

bool frmProgress::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // It follows the main window when that moved or changed size since the last time.
        PlaceOverMain();
        state_.strActiveForm = QStringLiteral("frmProgress");
    }
    return QWidget::event(event);
}

frmProgress& ProgressWindow(AppState& state, QWidget* mainWindow) {
    // mainWindow is dereferenced, so it must not be null; the search reaches all descendants, not
    // only direct children.
    if (auto* existing = mainWindow->findChild<frmProgress*>(QStringLiteral("frmProgress"))) {
        return *existing;
    }
    return *new frmProgress(state, mainWindow);
}

}  // namespace korvane
