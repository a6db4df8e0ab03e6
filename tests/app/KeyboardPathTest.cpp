// The main window by keyboard alone: Tab reaches every control a mouse can use, in the order
// the eye reads the criteria panel.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app/ui/frmSearch.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "results/ResultList.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// A radio button that is not the chosen one of its group: Tab stops at the chosen one and the
// arrow keys move within the group.
bool ReachedByArrows(const QWidget* widget) {
    const auto* option = qobject_cast<const QRadioButton*>(widget);
    return option && option->autoExclusive() && !option->isChecked();
}

TEST(KeyboardPathTest, TabFollowsTheCriteriaPanelAndReachesEveryControl) {
    test::TempTree tree;
    tree.AddFile(QStringLiteral("docs/a.txt"), "a");
    test::FakePrompter prompter;
    FileSystem fs;
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    AppState state;
    state.platform.fs = &fs;
    state.platform.prompter = &prompter;
    state.platform.clock = &clock;
    NoFileDefaults(state.options);
    frmSearch window(state);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A search that lists something, so the action buttons and the list are there too.
    auto* pattern = window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"));
    auto* location = window.findChild<QComboBox*>(QStringLiteral("cmbDir"));
    location->lineEdit()->setText(tree.path(QStringLiteral("docs")));
    pattern->lineEdit()->setText(QStringLiteral("*.txt"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdSearch")), Qt::LeftButton);
    ASSERT_EQ(window.ResultList().ResultModel().RowCount(), 1);

    pattern->setFocus(Qt::TabFocusReason);
    QStringList path;
    for (int i = 0; i < 100; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (i > 0 && focused == pattern)
            break;
        path << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }

    // Row by row, left to right; the frames side by side each from top to bottom; then the
    // action buttons, the selection buttons and the list below them.
    const QStringList expected = {"cmbSearchFor",
                                  "cmdSearch",
                                  "cmbDir",
                                  "cmdBrowse",
                                  "cmdClearFolders",
                                  "optBrowse_0",
                                  "chkNot",
                                  "chkIncludeSubFolders",
                                  "chkRepeatSearch",
                                  "chkOneEach",
                                  "chkFastSort",
                                  "optFilesVsDirs_0",
                                  "chkReadOnly",
                                  "chkHidden",
                                  "chkSystem",
                                  "chkArchive",
                                  "chkAlias",
                                  "chkCompressed",
                                  "chkSize",
                                  "chkDate",
                                  "cmdCopySelected",
                                  "cmdMoveSelected",
                                  "cmdDeleteSelected",
                                  "cmdRenameSelected",
                                  "cmdSelectAll",
                                  "cmdSelectAllDirs",
                                  "cmdSelectAllFiles",
                                  "cmdSelectNone",
                                  "cmdSelectReverse",
                                  "cmdDoVersionSort",
                                  "lstMain"};
    EXPECT_EQ(path, expected);

    // Every control a mouse can use now is on the path (or chosen by the arrows from it).
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->objectName().isEmpty() ||
            !(widget->focusPolicy() & Qt::ClickFocus) || widget->focusProxy() ||
            ReachedByArrows(widget))
            continue;
        EXPECT_TRUE(path.contains(widget->objectName())) << widget->objectName().toStdString();
    }
    // Enter presses the button that has the focus, as Space does.
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("lstMain"));
    list->selectAll();
    auto* none = window.findChild<QPushButton*>(QStringLiteral("cmdSelectNone"));
    none->setFocus(Qt::TabFocusReason);
    QTest::keyClick(none, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    pattern->setFocus(Qt::TabFocusReason);

    // Back again with Shift+Tab: the same path the other way.
    QStringList back;
    for (int i = 0; i < path.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(back, path);
}

}  // namespace
}  // namespace korvane
