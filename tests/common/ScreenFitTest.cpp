#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "common/ui/ScreenFit.h"

namespace korvane {
namespace {

TEST(ScreenFitTest, AWindowMovesInTheShortestWayAndIsNeverLargerThanTheArea) {
    // The screen's room below a 30-pixel panel.
    const QRect area(0, 30, 1024, 670);
    struct Case {
        const char* what;
        QRect frame;
        QRect fitted;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 744, 440}, {100, 100, 744, 440}},
        {"bottom off: moved up", {140, 280, 744, 440}, {140, 260, 744, 440}},
        {"right off: moved left", {400, 100, 744, 440}, {280, 100, 744, 440}},
        {"under the panel: moved down", {100, 0, 744, 440}, {100, 30, 744, 440}},
        {"left and top off", {-63, -10, 744, 440}, {0, 30, 744, 440}},
        {"exactly the area", {0, 30, 1024, 670}, {0, 30, 1024, 670}},
        {"taller than the area: its top at the area's", {50, 200, 744, 900}, {50, 30, 744, 670}},
        {"wider than the area: its left at the area's", {300, 100, 1200, 400}, {0, 100, 1024, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitIntoArea(c.frame, area), c.fitted);
    }
}

// The room below a 30-pixel panel, within the test's screen.
const QRect kRoom(0, 30, 760, 550);

// Stands in for the window manager: once a window the program has not placed is shown, after the
// program has had its look at it, it puts the window's frame at its place. It leaves a window the
// program placed where the program put it.
class FakeWindowManager : public QObject {
public:
    explicit FakeWindowManager(QPoint place) : place_(place) { qApp->installEventFilter(this); }
    ~FakeWindowManager() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && !window->testAttribute(Qt::WA_Moved)) {
                window->move(place_);
                window->setAttribute(Qt::WA_Moved, false);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPoint place_;
};

// Windows kept within kRoom, the way the program keeps them within the screen, under a window
// manager that places them.
class WindowsStayOnScreenTest : public ::testing::Test {
protected:
    void TearDown() override { Uninstall(); }

    void Install(QPoint placeOfManager) {
        Uninstall();
        // Filters installed later look first: the program sees a shown window before the
        // window manager places it.
        manager_ = std::make_unique<FakeWindowManager>(placeOfManager);
        keeper_ = WindowsStayOnScreen::Install(*qApp, [](const QWidget&) { return kRoom; });
    }
    void Uninstall() {
        delete keeper_;
        keeper_ = nullptr;
        manager_.reset();
    }

    static void ShowAndWait(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

private:
    std::unique_ptr<FakeWindowManager> manager_;
    WindowsStayOnScreen* keeper_ = nullptr;
};

TEST_F(WindowsStayOnScreenTest, AWindowIsMovedOnlyWhereItReachesPastTheRoomOnceItIsPlaced) {
    constexpr int kEdge = -1;  // the frame ends at the room's right or bottom edge
    struct Case {
        const char* what;
        QPoint placed;  // where the window manager puts the frame
        QPoint kept;    // where the frame ends
    };
    const Case cases[] = {
        {"placed within the room: stays", {200, 150}, {200, 150}},
        {"placed at the room's corner: stays", {0, 30}, {0, 30}},
        {"past the right edge: moved left, no further", {600, 150}, {kEdge, 150}},
        {"past the bottom: moved up, no further", {200, 500}, {200, kEdge}},
        {"under the panel: moved down", {200, 10}, {200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(c.placed);
        QWidget window;
        window.resize(300, 200);
        ShowAndWait(window);
        const QRect frame = window.frameGeometry();
        const QPoint kept(c.kept.x() == kEdge ? kRoom.right() + 1 - frame.width() : c.kept.x(),
                          c.kept.y() == kEdge ? kRoom.bottom() + 1 - frame.height() : c.kept.y());
        EXPECT_EQ(frame, QRect(kept, frame.size()));
    }
}

TEST_F(WindowsStayOnScreenTest, ADialogOpensCentredOverItsOwner) {
    Install({0, 30});
    struct Case {
        const char* what;
        QPoint owner;
    };
    const Case cases[] = {
        {"owner in the middle", {200, 150}},
        {"owner at the room's corner", {0, 30}},
        {"owner at the bottom right", {360, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        owner.resize(400, 250);
        owner.move(c.owner);
        ShowAndWait(owner);
        QDialog dialog(&owner);
        dialog.resize(200, 100);
        ShowAndWait(dialog);
        const QPoint off = dialog.frameGeometry().center() - owner.frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 4) << off.x() << ',' << off.y();
    }
}

TEST_F(WindowsStayOnScreenTest, AWindowLargerThanTheRoomIsShrunkToItButNotBelowItsMinimum) {
    Install({100, 100});
    struct Case {
        const char* what;
        QSize minimum;
        bool grownWhileShown;  // else opened at its size
        bool fillsTheRoom;     // else kept at its minimum width, from the room's left
    };
    const Case cases[] = {
        {"opened larger than the room: as large as the room", {}, false, true},
        {"grown past the room while shown: back to the room", {}, true, true},
        {"its minimum wider than the room: as wide as its minimum", {800, 100}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setMinimumSize(c.minimum);
        window.resize(c.grownWhileShown ? QSize(300, 200) : QSize(900, 700));
        ShowAndWait(window);
        if (c.grownWhileShown) {
            window.resize(900, 700);
        }
        const QRect frame = window.frameGeometry();
        if (c.fillsTheRoom) {
            EXPECT_EQ(frame, kRoom);
        } else {
            EXPECT_EQ(window.width(), c.minimum.width());
            EXPECT_EQ(frame.left(), kRoom.left());
            EXPECT_EQ(frame.top(), kRoom.top());
            EXPECT_EQ(frame.height(), kRoom.height());
        }
    }
}

}  // namespace
}  // namespace korvane
