/*
 * Runs the Tools menu's batch runs through a real frmSearch window. Each test gives the prompter
 * its answers in the order the run asks its questions, triggers a Tools menu item, and then checks
 * the files moved, the playlists written, the action log and the closing message. WatchingPrompter
 * adds a hook that runs before each message box is answered, so a test can read the banner and the
 * menu states while the run is still going. The temporary tree, the state and the log readers come
 * from ShortcutFixture.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "app/ui/frmSearchBatch.h"
#include "shell/ShortcutFixture.h"
#include "support/FakeTrash.h"

namespace korvane {
namespace {

// A prompter that lets the test look at the window when a message box comes up.
class WatchingPrompter : public test::FakePrompter {
public:
    std::function<void(const QString&)> onMsgBox;
    // The hook runs before the base class gives its queued answer, so it sees the window as it is
    // when the box comes up.
    int MsgBox(const QString& text, int style, const QString& title) override {
        if (onMsgBox)
            onMsgBox(text);
        return FakePrompter::MsgBox(text, style, title);
    }
};

class frmSearchBatchTest : public test::ShortcutFixture {
protected:
    frmSearchBatchTest() {
        // This must be set before the window is built, so that the window and every run it starts
        // ask their questions through the watching prompter.
        state.platform.prompter = &watching;
        window = std::make_unique<frmSearch>(state);
        window->show();
    }

    // Each item, except separators, is listed as "objectName=text", so one contains() call checks
    // both the name and the caption.
    QStringList ToolsItems() const {
        QStringList items;
        for (QAction* item : window->Menus().mnuTools->actions()) {
            if (!item->isSeparator())
                items << item->objectName() + "=" + item->text();
        }
        return items;
    }

    // The answers a user gives to start a move run, up to its confirmation.
    void AnswerMoveRun(const QString& search, const QString& dest, const QString& emptyFolders) {
        // The answers are used up in the order they are asked for: OK to the opening message, the
        // search file, the destination list, "R", the empty-folder answer, then Yes to start. A
        // missing or extra answer shifts every later question onto the wrong answer.
        watching.Answer(vbOK);
        watching.AnswerText(search);
        watching.AnswerText(dest);
        watching.AnswerText(QStringLiteral("R"));
        watching.AnswerText(emptyFolders);
        watching.Answer(vbYes);
    }
    // The answers of a whole local playlist run with names-only playlists.
    void AnswerLocalPlaylistRun(const QString& search, const QString& folders) {
        // OK, the search file, the folder list, two Yes answers, and OK to the closing message.
        watching.Answer(vbOK);
        watching.AnswerText(search);
        watching.AnswerText(folders);
        watching.Answer(vbYes);
        watching.Answer(vbYes);
        watching.Answer(vbOK);
    }

    WatchingPrompter watching;
    std::unique_ptr<frmSearch> window;
};

TEST_F(frmSearchBatchTest, ToolsMenuOffersTheRunsAndTheShow) {
    const QStringList items = ToolsItems();
    for (const char* item :
         {"mnuTools_AutomatedMove=Automated Object Move (Sort)",
          "mnuTools_AutomatedPlayListGen=Automated PlayList Generator - Local (one in each folder)",
          "mnuTools_AutomatedPlayListGen_Full=Automated PlayList Generator - Full Path (all in one "
          "folder)",
          "mnuTools_BrowserUseText=Open Browser Repeatedly Based on a Text File (address list)"}) {
        // The menu only has to contain these items; it may hold others as well.
        EXPECT_TRUE(items.contains(QString::fromUtf8(item))) << item;
    }
    auto* banner = window->findChild<QLabel*>(QStringLiteral("lblDetailedStatus"));
    ASSERT_NE(banner, nullptr);
    // The detailed-status banner stays hidden when no run is going.
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(frmSearchBatchTest, MoveRunDrivesTheRealSearchWithTheBannerAndOptionsLocked) {
    tree.AddFolder(QStringLiteral("music"));
    window->Criteria().SetDirText(tree.path(QStringLiteral("music")));
    // A list ends at its *EOF line. The destination list ends with *REPEAT, so its single folder
    // serves every search line.
    const QString search = tree.AddFile(QStringLiteral("s.txt"), "*.none\r\n*.nothing\r\n*EOF");
    const QString dest = tree.AddFile(QStringLiteral("d.txt"), "/tmp/x\r\n*REPEAT");
    AnswerMoveRun(search, dest, QStringLiteral("n"));
    // This answers the run's closing message.
    watching.Answer(vbOK);
    QString bannerAtEnd;
    bool optionsAtEnd = true;
    bool playlistItemAtEnd = true;
    // The state is captured at the completion message, while the run still holds its locks. The
    // banner text, the Options menu and the other run's item are read here, because they change
    // back once the box returns.
    watching.onMsgBox = [&](const QString& text) {
        if (text == QLatin1String("Automated move is complete.")) {
            auto* banner = window->findChild<QLabel*>(QStringLiteral("lblDetailedStatus"));
            bannerAtEnd = banner->isVisible() ? banner->text() : QString();
            optionsAtEnd = window->Menus().mnuOptions->isEnabled();
            playlistItemAtEnd = window->Batch().mnuTools_AutomatedPlayListGen()->isEnabled();
        }
    };
    window->Batch().mnuTools_AutomatedMove()->trigger();

    EXPECT_EQ(watching.asked.back().text, "Automated move is complete.");
    EXPECT_EQ(bannerAtEnd,
              "**** - Automated Move - **** Search file: s.txt Delete empty folders = False");
    EXPECT_FALSE(optionsAtEnd);
    EXPECT_FALSE(playlistItemAtEnd);
    // After the last box returns, the run has ended: the banner is hidden and both menu items are
    // enabled again.
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblDetailedStatus"))->isVisible());
    EXPECT_TRUE(window->Menus().mnuOptions->isEnabled());
    EXPECT_TRUE(window->Batch().mnuTools_AutomatedPlayListGen()->isEnabled());
    // The pattern box keeps the last pattern the run entered.
    EXPECT_EQ(window->Criteria().cmbSearchFor()->currentText(), "*.nothing");
    const QByteArray log = ReadBytes(state.paths.strActionLogFile);
    // The log gets one search entry for each pattern line of the search file.
    EXPECT_TRUE(log.contains("with '*.none' in"));
    EXPECT_TRUE(log.contains("with '*.nothing' in"));
}

TEST_F(frmSearchBatchTest, LocalPlaylistRunSearchesEachListedFolder) {
    const QString a = tree.AddFolder(QStringLiteral("A"));
    const QString b = tree.AddFolder(QStringLiteral("B"));
    const QString search = tree.AddFile(QStringLiteral("s.txt"), "*.none\r\n*EOF");
    const QString folders =
        tree.AddFile(QStringLiteral("f.txt"), (a + "\r\n" + b + "\r\n*EOF").toUtf8());
    AnswerLocalPlaylistRun(search, folders);
    window->Batch().mnuTools_AutomatedPlayListGen()->trigger();
    EXPECT_EQ(watching.asked.back().text, "Automated Playlist Generation is complete.");
    const QByteArray log = ReadBytes(state.paths.strActionLogFile);
    EXPECT_TRUE(log.contains("with '*.none' in " + a.toUtf8()));
    EXPECT_TRUE(log.contains("with '*.none' in " + b.toUtf8()));
}

TEST_F(frmSearchBatchTest, LocalPlaylistRunWritesOnePlaylistIntoEachFolderSearched) {
    tree.AddFile(QStringLiteral("A/one.mp3"), "1");
    tree.AddFile(QStringLiteral("B/two.mp3"), "2");
    const QString search = tree.AddFile(QStringLiteral("s.txt"), "*.mp3\r\n*EOF");
    const QString folders = tree.AddFile(
        QStringLiteral("f.txt"), (tree.path("A") + "\r\n" + tree.path("B") + "\r\n*EOF").toUtf8());
    AnswerLocalPlaylistRun(search, folders);
    window->Batch().mnuTools_AutomatedPlayListGen()->trigger();
    EXPECT_EQ(watching.asked.back().text, "Automated Playlist Generation is complete.");
    for (const char* folder : {"A", "B"}) {
        const QStringList playlists =
            QDir(tree.path(folder)).entryList({QStringLiteral("mp3_*.m3u")}, QDir::Files);
        EXPECT_EQ(playlists.size(), 1) << folder;
    }
}

// The whole move run in the window: each line's file goes to its destination in list order, and
// the empty-folder pass at the end goes through the real delete and only deletes: a folder the
// trash refuses (kept at the question) stays where it is, neither moved on nor searched for ever.
TEST_F(frmSearchBatchTest, MoveRunSortsEachLineThenOnlyDeletesEmptyFolders) {
    // The empty-folder pass deletes through this fake trash, which refuses the folders put in its
    // refuse set.
    test::FakeTrash trash;
    state.platform.trash = &trash;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        tree.AddFile(QStringLiteral("music/in/") + name, "x");
    tree.AddFolder(QStringLiteral("music/empty"));
    const QString kept = tree.AddFolder(QStringLiteral("music/kept"));
    trash.refuse.insert(kept);
    const QString x = tree.AddFolder(QStringLiteral("X"));
    const QString y = tree.AddFolder(QStringLiteral("Y"));
    window->Criteria().SetDirText(tree.path(QStringLiteral("music")));
    window->Criteria().SetIncludeSubFolders(true);
    const QString search =
        tree.AddFile(QStringLiteral("s.txt"), "a.txt\r\nb.txt\r\nc.txt\r\nd.txt\r\n*EOF");
    const QString dest =
        tree.AddFile(QStringLiteral("d.txt"), (x + "\r\n" + y + "\r\n*REPEAT").toUtf8());
    AnswerMoveRun(search, dest, QStringLiteral("y"));
    watching.Answer(No);  // the refused folder is not deleted for good, in either round
    watching.Answer(No);
    // These answer the messages that follow, ending with the run's closing message.
    watching.Answer(vbOK);
    watching.Answer(vbOK);
    window->Batch().mnuTools_AutomatedMove()->trigger();
    EXPECT_TRUE(QFile::exists(x + "/a.txt"));
    EXPECT_TRUE(QFile::exists(y + "/b.txt"));
    EXPECT_TRUE(QFile::exists(x + "/c.txt"));
    EXPECT_TRUE(QFile::exists(y + "/d.txt"));
    // The empty folder is deleted. The refused folder stays in place and is not moved along into
    // Y.
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("music/empty"))));
    EXPECT_TRUE(QFileInfo(kept).isDir());
    EXPECT_FALSE(QFileInfo::exists(y + "/kept"));
    // The last move took the run's destination: nothing is proposed to the next action.
    EXPECT_TRUE(window->Batch().DefaultDestination().isEmpty());
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblDetailedStatus"))->isVisible());
}

// The action window's own check of a step's destination reaches the run's closing message: a
// destination that cannot be made (its parent is a file) skips that step only.
TEST_F(frmSearchBatchTest, MoveStepWithADestinationThatCannotBeMadeIsSkippedAndReported) {
    const QString a = tree.AddFile(QStringLiteral("music/a.txt"), "x");
    tree.AddFile(QStringLiteral("music/b.txt"), "x");
    // A plain file used as a parent, so file/X can never be created as a folder.
    const QString file = tree.AddFile(QStringLiteral("file"), "x");
    const QString y = tree.AddFolder(QStringLiteral("Y"));
    window->Criteria().SetDirText(tree.path(QStringLiteral("music")));
    const QString search = tree.AddFile(QStringLiteral("s.txt"), "a.txt\r\nb.txt\r\n*EOF");
    const QString dest =
        tree.AddFile(QStringLiteral("d.txt"), (file + "/X\r\n" + y + "\r\n*EOF").toUtf8());
    AnswerMoveRun(search, dest, QStringLiteral("n"));
    watching.Answer(vbOK);  // the folder could not be made
    watching.Answer(vbOK);
    window->Batch().mnuTools_AutomatedMove()->trigger();

    EXPECT_EQ(watching.asked.back().text,
              "Automated move is complete, but there were errors. View current action log.");
    // a.txt stays where it was because its step was skipped, and b.txt still reaches Y.
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(y + "/b.txt"));
    // The log gives the folder that failed and the skip, in this exact wording with CRLF line
    // ends.
    EXPECT_TRUE(ActionLog().contains("Was unable to create destination folder " + file +
                                     "/X\r\nThis search step skipped.\r\n"));
}

// Next pressed in the window during the first entry's search in A leaves that entry's other
// folder (B) out; the next entry is searched in both.
TEST_F(frmSearchBatchTest, LocalPlaylistRunNextLeavesTheEntrysOtherFolders) {
    for (const char* file : {"A/S1 a.mp3", "A/S2 a.mp3", "B/S1 b.mp3", "B/S2 b.mp3"})
        tree.AddFile(QString::fromUtf8(file), "1");
    const QString search = tree.AddFile(QStringLiteral("s.txt"), "S1*\r\nS2*\r\n*EOF");
    const QString folders = tree.AddFile(
        QStringLiteral("f.txt"), (tree.path("A") + "\r\n" + tree.path("B") + "\r\n*EOF").toUtf8());
    AnswerLocalPlaylistRun(search, folders);
    auto* next = window->findChild<QPushButton*>(QStringLiteral("cmdNext"));
    ASSERT_NE(next, nullptr);
    // The first turn of the message loop comes inside the first search, where Next is shown.
    QTimer::singleShot(0, next, [next] { next->click(); });
    window->Batch().mnuTools_AutomatedPlayListGen()->trigger();

    EXPECT_EQ(watching.asked.back().text, "Automated Playlist Generation is complete.");
    // Counts the playlists in a folder whose names start with the entry's prefix followed by an
    // underscore.
    const auto playlists = [this](const char* folder, const char* entry) {
        return QDir(tree.path(folder))
            .entryList({QString::fromUtf8(entry) + QStringLiteral("_*.m3u")}, QDir::Files)
            .size();
    };
    // Next was clicked during S1's search in A, so S1 is never searched in B and B gets no S1
    // playlist. S2 is searched in both folders.
    EXPECT_EQ(playlists("B", "S1"), 0);
    EXPECT_EQ(playlists("A", "S2"), 1);
    EXPECT_EQ(playlists("B", "S2"), 1);
    const QString log = ActionLog();
    EXPECT_TRUE(log.contains(" User selected to skip to next automated search."));
    // The log shows the skip and has no S1 search in B.
    EXPECT_FALSE(log.contains("with 'S1*' in " + tree.path("B")));
}

}  // namespace
}  // namespace korvane
