// Playlist duplicate mode inside the main window: a search leaves it first.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "common/ActionLog.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "results/ResultList.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

TEST(frmSearchPlaylistTest, ASearchLeavesPlaylistModeFirst) {
    test::TempTree tree;
    test::TempTree logs;
    test::FakePrompter prompter;
    FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    FileSystem fs;
    AppState state;
    state.platform.prompter = &prompter;
    state.platform.clock = &clock;
    state.platform.fs = &fs;
    state.options.blnFileLog = true;
    state.paths.strDataFolder = logs.root();
    state.paths.strActionLogFile = logs.path(QStringLiteral("action.log"));
    OpenActionLog(state);
    state.logs.strLogsReady = QStringLiteral("Yes");
    tree.AddFile(QStringLiteral("music/Song.mp3"), "s");
    const QString list = tree.AddFile(QStringLiteral("music/list.m3u"), "Song.mp3\r\n");

    frmSearch window(state);
    window.show();
    PlaylistModePanel& mode = window.PlaylistMode();
    window.findChild<QCheckBox*>(QStringLiteral("chkRepeatSearch"))->setChecked(true);
    prompter.Answer(vbOK);
    prompter.Answer(vbOK);
    prompter.AnswerText(list);
    // Tools ▸ Load PlayList to Delete and Rename Duplicates.
    QAction* load = nullptr;
    for (QAction* entry : window.Menus().mnuTools->actions()) {
        if (entry->objectName() == QLatin1String("mnuTools_LoadPlayList"))
            load = entry;
    }
    ASSERT_NE(load, nullptr);
    load->trigger();
    ASSERT_TRUE(state.automation.blnPlaylistMode);
    EXPECT_TRUE(window.menuBar()->actions().contains(mode.mnuPlayListWarning));
    EXPECT_TRUE(mode.mnuPlayListWarning->isVisible());
    EXPECT_TRUE(window.Menus().mnuRun->menuAction()->isEnabled());
    EXPECT_FALSE(window.Menus().mnuDeleteSel->isEnabled());
    EXPECT_TRUE(mode.cmdEditPlayList->isVisible());
    EXPECT_EQ(window.ResultList().ResultModel().RowCount(), 2);
    // No search repeats after an action on a loaded playlist.
    auto* repeat = window.findChild<QCheckBox*>(QStringLiteral("chkRepeatSearch"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_FALSE(repeat->isChecked());
    EXPECT_FALSE(repeat->isEnabled());

    auto* pattern = window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"));
    auto* location = window.findChild<QComboBox*>(QStringLiteral("cmbDir"));
    pattern->lineEdit()->setText(QStringLiteral("*.m3u"));
    location->lineEdit()->setText(tree.path(QStringLiteral("music")));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdSearch")), Qt::LeftButton);

    EXPECT_FALSE(state.automation.blnPlaylistMode);
    EXPECT_TRUE(repeat->isEnabled());
    EXPECT_FALSE(repeat->isChecked());
    EXPECT_FALSE(mode.cmdEditPlayList->isVisible());
    EXPECT_FALSE(mode.mnuPlayListWarning->isVisible());
    EXPECT_EQ(mode.mnuTools_LoadPlayList->text(),
              QStringLiteral("Load PlayList to Delete and Rename Duplicates"));
    const ResultListModel& rows = window.ResultList().ResultModel();
    ASSERT_GE(rows.RowCount(), 1);
    EXPECT_EQ(rows.RowText(rows.RowCount() - 1), QStringLiteral("list.m3u"));
    QFile log(state.paths.strActionLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_LT(text.indexOf(QStringLiteral(" User cancelled PlayList mode.")),
              text.indexOf(QStringLiteral(" Normal end to search")));
    EXPECT_GE(text.indexOf(QStringLiteral(" User cancelled PlayList mode.")), 0);
}

}  // namespace
}  // namespace korvane
