#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include <functional>

#include <gtest/gtest.h>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "app/ui/frmSearchBatch.h"
#include "shell/ShortcutFixture.h"

namespace korvane {
namespace {

// A prompter that lets the test look at the window when a message box comes up.
class WatchingPrompter : public test::FakePrompter {
public:
    std::function<void(const QString&)> onMsgBox;
    int MsgBox(const QString& text, int style, const QString& title) override {
        if (onMsgBox)
            onMsgBox(text);
        return FakePrompter::MsgBox(text, style, title);
    }
};

class frmSearchBatchTest : public test::ShortcutFixture {
protected:
    frmSearchBatchTest() {
        state.platform.prompter = &watching;
        window = std::make_unique<frmSearch>(state);
        window->show();
    }

    QStringList ToolsItems() const {
        QStringList items;
        for (QAction* item : window->Menus().mnuTools->actions()) {
            if (!item->isSeparator())
                items << item->objectName() + "=" + item->text();
        }
        return items;
    }

    WatchingPrompter watching;
    std::unique_ptr<frmSearch> window;
};

TEST_F(frmSearchBatchTest, ToolsMenuOffersTheRunsAndTheShow) {
    const QStringList items = ToolsItems();
    for (const QString& item :
         {"mnuTools_AutomatedMove=Automated Object Move (Sort)",
          "mnuTools_AutomatedPlayListGen=Automated PlayList Generator - Local (one in each folder)",
          "mnuTools_AutomatedPlayListGen_Full=Automated PlayList Generator - Full Path (all in one "
          "folder)",
          "mnuTools_BrowserUseText=Open Browser Repeatedly Based on a Text File (address list)"}) {
        EXPECT_TRUE(items.contains(item)) << item.toStdString();
    }
    auto* banner = window->findChild<QLabel*>(QStringLiteral("lblDetailedStatus"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(frmSearchBatchTest, MoveRunDrivesTheRealSearchWithTheBannerAndOptionsLocked) {
    tree.AddFolder(QStringLiteral("music"));
    window->Criteria().SetDirText(tree.path(QStringLiteral("music")));
    const QString search = tree.AddFile(QStringLiteral("s.txt"), "*.none\r\n*.nothing\r\n*EOF");
    const QString dest = tree.AddFile(QStringLiteral("d.txt"), "/tmp/x\r\n*REPEAT");
    watching.Answer(vbOK);
    watching.AnswerText(search);
    watching.AnswerText(dest);
    watching.AnswerText(QStringLiteral("R"));
    watching.AnswerText(QStringLiteral("n"));
    watching.Answer(vbYes);
    watching.Answer(vbOK);
    QString bannerAtEnd;
    bool optionsAtEnd = true;
    bool playlistItemAtEnd = true;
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
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblDetailedStatus"))->isVisible());
    EXPECT_TRUE(window->Menus().mnuOptions->isEnabled());
    EXPECT_TRUE(window->Batch().mnuTools_AutomatedPlayListGen()->isEnabled());
    EXPECT_EQ(window->Criteria().cmbSearchFor()->currentText(), "*.nothing");
    const QByteArray log = ReadBytes(state.paths.strActionLogFile);
    EXPECT_TRUE(log.contains("with '*.none' in"));
    EXPECT_TRUE(log.contains("with '*.nothing' in"));
}

TEST_F(frmSearchBatchTest, LocalPlaylistRunSearchesEachListedFolder) {
    const QString a = tree.AddFolder(QStringLiteral("A"));
    const QString b = tree.AddFolder(QStringLiteral("B"));
    const QString search = tree.AddFile(QStringLiteral("s.txt"), "*.none\r\n*EOF");
    const QString folders =
        tree.AddFile(QStringLiteral("f.txt"), (a + "\r\n" + b + "\r\n*EOF").toUtf8());
    watching.Answer(vbOK);
    watching.AnswerText(search);
    watching.AnswerText(folders);
    watching.Answer(vbYes);
    watching.Answer(vbYes);
    watching.Answer(vbOK);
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
    watching.Answer(vbOK);
    watching.AnswerText(search);
    watching.AnswerText(folders);
    watching.Answer(vbYes);
    watching.Answer(vbYes);
    watching.Answer(vbOK);
    window->Batch().mnuTools_AutomatedPlayListGen()->trigger();
    EXPECT_EQ(watching.asked.back().text, "Automated Playlist Generation is complete.");
    for (const char* folder : {"A", "B"}) {
        const QStringList playlists =
            QDir(tree.path(folder)).entryList({QStringLiteral("mp3_*.m3u")}, QDir::Files);
        EXPECT_EQ(playlists.size(), 1) << folder;
    }
}

}  // namespace
}  // namespace korvane
