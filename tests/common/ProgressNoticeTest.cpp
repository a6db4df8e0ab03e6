/*
 * Checks the progress window and the notice windows against a main window and an AppState.
 * PlaceProgressWindow is tested as a pure placement calculation, and ProgressWindow, frmAllUsers
 * and frmForChar are checked to hand back one window per main window. The notice test also checks
 * that activating the notice records its name in AppState.
 */
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "common/ui/frmNotice.h"
#include "common/ui/frmProgress.h"
#include "state/AppState.h"

namespace korvane {
namespace {

TEST(ProgressWindowTest, SpansTheMainWindowLess250EachSideHalfWayDown) {
    // Worked numbers: the window is the main window's width less 250 on each side (12000 - 500 =
    // 11500, x = 1000 + 250), and it is centred vertically (y = 2000 + (7450 - 1680) / 2 = 4885).
    // The bar offsets are relative to that window.
    const ProgressPlacement p = PlaceProgressWindow(QRect(1000, 2000, 12000, 7450), 1680);
    EXPECT_EQ(p.window, QRect(1250, 2000 + (7450 - 1680) / 2, 11500, 1680));
    EXPECT_EQ(p.bar.x(), 50);
    EXPECT_EQ(p.bar.y(), 960);
    EXPECT_EQ(p.bar.width(), 11250);
}

TEST(ProgressWindowTest, OneWindowPerMainWindowWithTheBarFrom0To100) {
    AppState state;
    QMainWindow main;
    frmProgress& first = ProgressWindow(state, &main);
    // A second request for the same main window must return the very same frmProgress, not a new
    // one.
    EXPECT_EQ(&ProgressWindow(state, &main), &first);
    EXPECT_EQ(first.ProgressBar1->minimum(), 0);
    EXPECT_EQ(first.ProgressBar1->maximum(), 100);
}

TEST(NoticeTest, EachNoticeExistsOnceAndNamesItselfWhenActive) {
    AppState state;
    QMainWindow main;
    main.show();
    frmNotice& notice = frmAllUsers(state, &main);
    notice.ShowNotice(QStringLiteral("first"), false);
    frmAllUsers(state, &main).ShowNotice(QStringLiteral("second"), false);
    // Reshowing with new text reuses the existing notice, so its label holds only the latest text.
    EXPECT_EQ(&frmAllUsers(state, &main), &notice);
    EXPECT_EQ(notice.lbl->text(), QStringLiteral("second"));
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("\\Users\\All Users"));
    EXPECT_EQ(frmForChar(state, &main).windowTitle(), QStringLiteral("Foreign Character Sets"));
    EXPECT_NE(static_cast<QDialog*>(&frmForChar(state, &main)), &notice);

    // The offscreen platform activates windows too: activation moves to another window and
    // back, and the notice names itself on the way back.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation must first move away from the notice, so that activating it again is a fresh
    // activation that can record its name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, 1000));
    // The name is cleared first so the check below proves the reactivation itself wrote it.
    state.strActiveForm.clear();
    notice.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &notice; }, 1000));
    EXPECT_EQ(state.strActiveForm, QStringLiteral("frmAllUSers"));
    // Pressing OK hides the notice rather than leaving it on screen.
    notice.cmdOk->click();
    EXPECT_FALSE(notice.isVisible());
}

}  // namespace
}  // namespace korvane
