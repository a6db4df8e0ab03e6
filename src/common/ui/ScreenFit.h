#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QApplication;
class QWidget;

namespace korvane {

// Where a window whose frame is `frame` goes so that it lies within `area`: moved in by the
// shortest way, and no larger than `area` (a frame too large for it starts at its top left, so
// the title bar and the top of the window stay in reach).
QRect FitIntoArea(const QRect& frame, const QRect& area);

// The available geometry of the screen that holds the window (panels and docks left out).
QRect AvailableArea(const QWidget& window);

// The room a window may take: what the installed WindowsStayOnScreen gives, else AvailableArea.
QRect RoomFor(const QWidget& window);

// Keeps a top-level window, its frame included, within RoomFor it: shrunk as far as its minimum
// size lets it, then moved in by the shortest way. A window that lies within its room is left
// exactly where it is. Maximised, full-screen and minimised windows are left to the window
// manager.
void KeepOnScreen(QWidget& window);

// Keeps every top-level window on screen (KeepOnScreen) once it has been placed, and whenever
// its size changes while it is shown, so a window that grows for the controls it shows (the
// action window choosing Multiple Locations) stays whole on a small screen too. A window is
// placed when the window system first shows it: by then a dialog stands where it centred itself
// over its owner and any other window where the window manager put it, and only what reaches
// past the room is moved. Message boxes and file dialogs count; a window the user moves is left
// where the user put it.
class WindowsStayOnScreen : public QObject {
    Q_OBJECT

public:
    using AreaOf = std::function<QRect(const QWidget&)>;

    // Installed once for the whole application, which owns it; deleting it uninstalls it. `area`
    // gives the room of each window.
    static WindowsStayOnScreen* Install(QApplication& app, AreaOf area = &AvailableArea);
    ~WindowsStayOnScreen() override;

    QRect AreaFor(const QWidget& window) const { return area_(window); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowsStayOnScreen(QObject* parent, AreaOf area);

    // Shown, but not yet placed by the window system.
    bool Unplaced(const QWidget& window) const;
    void Forget(const QWidget& window);

    AreaOf area_;
    std::vector<QPointer<QWidget>> unplaced_;
};

}  // namespace korvane
