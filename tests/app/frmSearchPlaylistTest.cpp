// Playlists in the main window: duplicate mode (a search leaves it first; what it hides until it
// is left) and the playlists written from the Actions menu with their similar-name search.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include "actions/ui/frmDialog.h"
#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "common/ActionLog.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "results/ResultList.h"
#include "shell/ShortcutFixture.h"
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
    // With file logging on and the action log opened, the entries can be read back afterwards to
    // check their order.
    state.options.blnFileLog = true;
    state.paths.strDataFolder = logs.root();
    state.paths.strActionLogFile = logs.path(QStringLiteral("action.log"));
    OpenActionLog(state);
    state.logs.strLogsReady = QStringLiteral("Yes");
    tree.AddFile(QStringLiteral("music/Song.mp3"), "s");
    // The playlist names the one song relative to its own folder, with a CRLF line end.
    const QString list = tree.AddFile(QStringLiteral("music/list.m3u"), "Song.mp3\r\n");

    frmSearch window(state);
    window.show();
    PlaylistModePanel& mode = window.PlaylistMode();
    // Repeat search is checked first, so loading a playlist can be seen to clear and disable it.
    window.findChild<QCheckBox*>(QStringLiteral("chkRepeatSearch"))->setChecked(true);
    // Loading needs two OK answers and then the playlist's path as text, queued before the menu
    // item is triggered.
    prompter.Answer(vbOK);
    prompter.Answer(vbOK);
    prompter.AnswerText(list);
    // Tools ▸ Load PlayList to Delete and Rename Duplicates.
    QAction* load = nullptr;
    // The action is taken from the Tools menu's own list, so it is also shown to be reachable
    // there.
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
    // A real click on the button, not cmdSearch_Click, so the search starts as it does for a user.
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
    // The last row is the playlist itself, matched by *.m3u, which shows a normal search ran once
    // the mode was left.
    EXPECT_EQ(rows.RowText(rows.RowCount() - 1), QStringLiteral("list.m3u"));
    QFile log(state.paths.strActionLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The mode's cancel entry must come before the search's end entry; the second check rules out
    // indexOf returning -1, which would also pass the less-than test.
    EXPECT_LT(text.indexOf(QStringLiteral(" User cancelled PlayList mode.")),
              text.indexOf(QStringLiteral(" Normal end to search")));
    EXPECT_GE(text.indexOf(QStringLiteral(" User cancelled PlayList mode.")), 0);
}

// The composed window over a music folder with a playlist of it.
class frmSearchPlaylistWindowTest : public test::ShortcutFixture {
protected:
    frmSearchPlaylistWindowTest() {
        state.options.blnAutoOptions = false;
        tree.AddFile(QStringLiteral("music/Song Title.mp3"), QByteArray(10, 's'));
        playlist = tree.AddFile(QStringLiteral("music/list.m3u"), "Song Title.mp3\r\n");
        window = std::make_unique<frmSearch>(state);
        window->show();
    }

    template <class T = QWidget>
    T* Find(const char* name) {
        auto* object = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // The tests read results right after this returns, so the search is expected to have finished
    // by then.
    void Search(int kind, const QString& pattern) {
        window->Criteria().SelectObjectKind(kind);
        window->Criteria().SetDirText(tree.path(QStringLiteral("music")));
        window->Criteria().SetSearchForText(pattern);
        window->Criteria().cmdSearch_Click();
    }

    QString playlist;
    std::unique_ptr<frmSearch> window;
};

const char* const kKindNames[] = {"Files", "Empty Files", "All Objects", "Folders",
                                  "Empty Folders"};

TEST_F(frmSearchPlaylistWindowTest, TheModeHidesTheDeleteAndRenameButtonsAndTheSearchCounts) {
    const char* const hiddenInMode[] = {
        "cmdDeleteSelected", "cmdRenameSelected", "Label4", "Label5", "Label7", "Label8", "Label9"};
    // Iterates every kind from FindFiles to FindEmptyFolders, which relies on those constants
    // being consecutive and on kKindNames following the same order.
    for (int kind = FindFiles; kind <= FindEmptyFolders; ++kind) {
        SCOPED_TRACE(kKindNames[kind]);
        Search(kind, QStringLiteral("*"));
        for (const char* name : hiddenInMode)
            EXPECT_FALSE(Find(name)->isHidden()) << name;
        // Whether Bytes shows depends on the kind, so its state before the mode is kept and
        // compared afterwards instead of a fixed value.
        const bool bytesHidden = Find("Label10")->isHidden();

        // Tools > Load PlayList to Delete and Rename Duplicates.
        prompter.Answer(vbOK);
        prompter.Answer(vbOK);
        prompter.AnswerText(playlist);
        Find<QAction>("mnuTools_LoadPlayList")->trigger();
        ASSERT_TRUE(state.automation.blnPlaylistMode);
        for (const char* name : hiddenInMode)
            EXPECT_TRUE(Find(name)->isHidden()) << name;
        EXPECT_EQ(Find("Label10")->isHidden(), bytesHidden);
        EXPECT_FALSE(Find("cmdEditPlayList")->isHidden());

        // The banner leaves the mode and brings them back, "Bytes" too.
        Find<QAction>("mnuPlayListWarning")->trigger();
        ASSERT_FALSE(state.automation.blnPlaylistMode);
        for (const char* name : hiddenInMode)
            EXPECT_FALSE(Find(name)->isHidden()) << name;
        // Unlike before the mode, Bytes is expected visible after leaving it, whatever the kind.
        EXPECT_FALSE(Find("Label10")->isHidden());
        EXPECT_TRUE(Find("cmdEditPlayList")->isHidden());
    }
}

// The similar-name search warns of a name it cannot keep once per action: a later playlist in
// the same run warns again.
TEST_F(frmSearchPlaylistWindowTest, EveryPlaylistWrittenWarnsOfANameTheSimilarSearchCannotKeep) {
    // Two playlists are written in one run, one for each kind searched, and each must bring its
    // own warning.
    tree.AddFolder(QStringLiteral("others"));
    // A name that is not UTF-8 cannot be shown or kept.
    const QByteArray improper =
        QFile::encodeName(tree.path(QStringLiteral("others"))) + "/Song Title \xfe.mp3";
    // The name's raw bytes go to fopen unchanged, so the file really has a name that is not UTF-8.
    FILE* made = std::fopen(improper.constData(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    // The temporary tree cannot remove a name it cannot read.
    struct RemoveImproper {
        QByteArray path;
        // Unlinks on scope exit, including after a failed ASSERT, which returns from the test
        // body.
        ~RemoveImproper() { ::unlink(path.constData()); }
    } remove{improper};

    int written = 0;
    for (const int kind : {int(FindFiles), int(FindAllObjects)}) {
        SCOPED_TRACE(kKindNames[kind]);
        Search(kind, QStringLiteral("*.mp3"));
        window->ResultList().cmdSelectAll_Click();
        // The counter is incremented before use, giving list1.m3u then list2.m3u, and it also
        // holds how many playlists have been written so far.
        const QString file = tree.path(QStringLiteral("music/list%1.m3u").arg(++written));
        bool pressed = false;
        // The dialog runs modally inside trigger, so it is driven from a zero-delay timer that
        // fires within the dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            pressed = true;
            dialog->cmbDir().setEditText(file);
            dialog->chkFindSimilar().setChecked(true);
            // The answers are queued in the order the prompts are expected: the confirmation, the
            // folder for the similar-name search, then the warning.
            prompter.Answer(vbOK);  // the confirmation
            prompter.AnswerText(tree.path(QStringLiteral("others")));
            prompter.Answer(vbOK);  // the warning
            dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            // If the dialog is still open after OK, Cancel closes it so trigger can return.
            if (QApplication::activeModalWidget() == dialog)
                dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        // Actions > Create a File Based on Selected Objects > as a Full Path Audio/Video Playlist.
        Find<QAction>("mnuPathNamesM3u")->trigger();
        ASSERT_TRUE(pressed);
        EXPECT_TRUE(QFile::exists(file));
        // An empty answer queue shows that every queued answer was asked for in this pass, the
        // warning included.
        EXPECT_TRUE(prompter.answers.empty());
        int warnings = 0;
        for (const auto& asked : prompter.asked)
            warnings += asked.text.startsWith(QStringLiteral("IsNameValid says ")) ? 1 : 0;
        // Warnings are counted over all prompts so far, so matching written means one warning per
        // playlist rather than one per run.
        EXPECT_EQ(warnings, written);
    }
}

}  // namespace
}  // namespace korvane
