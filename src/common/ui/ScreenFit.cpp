#include "common/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace korvane {

namespace {

WindowsStayOnScreen* installed = nullptr;

// One axis: a span that begins at `start` with `length`, within the span of the area.
int PlaceWithin(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength)
        return areaStart;
    if (start + length > areaStart + areaLength)
        start = areaStart + areaLength - length;
    return qMax(start, areaStart);
}

// The decorations around a window as the window system last reported them.
QMargins ReportedMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The window's frame as the window manager will draw it. A window that was never mapped has no
// frame yet; its owner's frame (the decorations of this desktop) stands in for it.
QMargins FrameMargins(const QWidget& window) {
    const QMargins margins = ReportedMargins(window);
    if (!margins.isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return margins;
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    return owner ? ReportedMargins(*owner) : margins;
}

bool IsKeptWindow(const QWidget& widget) {
    if (!widget.isWindow())
        return false;
    switch (widget.windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Drawer:
        case Qt::Tool:
            return true;
        default:
            return false;  // menus, drop-down lists and tool tips place themselves
    }
}

}  // namespace

QRect FitIntoArea(const QRect& frame, const QRect& area) {
    const int width = qMin(frame.width(), area.width());
    const int height = qMin(frame.height(), area.height());
    return {PlaceWithin(frame.x(), frame.width(), area.x(), area.width()),
            PlaceWithin(frame.y(), frame.height(), area.y(), area.height()), width, height};
}

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (!screen)
        screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect RoomFor(const QWidget& window) {
    return installed ? installed->AreaFor(window) : AvailableArea(window);
}

void KeepOnScreen(QWidget& window) {
    const QRect area = RoomFor(window);
    if (area.isEmpty() || window.isMaximized() || window.isFullScreen() || window.isMinimized())
        return;
    const QMargins margins = FrameMargins(window);
    const QRect frame = window.geometry().marginsAdded(margins);
    const QRect wanted = FitIntoArea(frame, area);
    if (wanted.size() != frame.size()) {
        // Never below the window's minimum; what still does not fit starts at the top left.
        window.resize(wanted.size().shrunkBy(margins).expandedTo(window.minimumSize()));
    }
    const QRect fitted = FitIntoArea(QRect(frame.topLeft(), window.size().grownBy(margins)), area);
    if (fitted.topLeft() != frame.topLeft()) {
        // A window's position is that of its frame. Brought back within the room, it is still
        // placed by the window system the next time it is shown, as before.
        const bool placedByProgram = window.testAttribute(Qt::WA_Moved);
        window.move(fitted.topLeft());
        window.setAttribute(Qt::WA_Moved, placedByProgram);
    }
}

WindowsStayOnScreen::WindowsStayOnScreen(QObject* parent, AreaOf area)
    : QObject(parent), area_(std::move(area)) {}

WindowsStayOnScreen::~WindowsStayOnScreen() {
    if (installed == this)
        installed = nullptr;
}

WindowsStayOnScreen* WindowsStayOnScreen::Install(QApplication& app, AreaOf area) {
    auto* keeper = new WindowsStayOnScreen(&app, std::move(area));
    app.installEventFilter(keeper);
    installed = keeper;
    return keeper;
}

bool WindowsStayOnScreen::Unplaced(const QWidget& window) const {
    return std::any_of(unplaced_.begin(), unplaced_.end(),
                       [&](const QPointer<QWidget>& w) { return w == &window; });
}

void WindowsStayOnScreen::Forget(const QWidget& window) {
    std::erase_if(unplaced_,
                  [&](const QPointer<QWidget>& w) { return w.isNull() || w == &window; });
}

bool WindowsStayOnScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize: {
            if (!watched->isWidgetType())
                break;
            auto* widget = static_cast<QWidget*>(watched);
            if (!IsKeptWindow(*widget))
                break;
            // When a window is shown its place is not known yet: a dialog centres itself over
            // its owner after this event, the window manager places the others after that.
            if (event->type() == QEvent::Show) {
                if (!Unplaced(*widget))
                    unplaced_.emplace_back(widget);
            } else if (event->type() == QEvent::Hide) {
                Forget(*widget);
            } else if (widget->isVisible() && !Unplaced(*widget)) {
                KeepOnScreen(*widget);
            }
            break;
        }
        case QEvent::Expose: {
            // The first sight of a window: it stands where it was placed.
            auto* shown = qobject_cast<QWindow*>(watched);
            if (shown == nullptr || !shown->isExposed())
                break;
            for (const QPointer<QWidget>& w : unplaced_) {
                if (!w.isNull() && w->windowHandle() == shown) {
                    QWidget& widget = *w;
                    Forget(widget);
                    KeepOnScreen(widget);
                    break;
                }
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvane
