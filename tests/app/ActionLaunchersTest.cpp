#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "actions/ui/frmDialog.h"
#include "app/ui/frmSearch.h"
#include "common/ActionLog.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// The main window's Copy and Move buttons and the action window they open.
class ActionLaunchersTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.AddFile(QStringLiteral("docs/a.txt"), "a");
        tree.AddFile(QStringLiteral("docs/b.txt"), "b");
        state.platform.fs = &fs;
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        state.paths.strDataFolder = data.root();
        state.paths.strDestHistoryFile = data.path(QStringLiteral("KVFDFolderHistoryFile.txt"));
        state.options.strDefSearchFolder[0] = tree.path(QStringLiteral("docs"));
        window = std::make_unique<frmSearch>(state);
        window->show();
        ASSERT_TRUE(window->Launchers().PreloadActionWindow());
        window->ResultList().ClearList();
    }

    template <class T = QWidget>
    T* Find(const char* name) {
        auto* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void Search(const QString& folder = QStringLiteral("docs")) {
        auto* pattern = Find<QComboBox>("cmbSearchFor");
        pattern->lineEdit()->clear();
        QTest::keyClicks(pattern->lineEdit(), QStringLiteral("*.txt"));
        auto* location = Find<QComboBox>("cmbDir");
        location->lineEdit()->clear();
        QTest::keyClicks(location->lineEdit(), tree.path(folder));
        QTest::mouseClick(Find<QPushButton>("cmdSearch"), Qt::LeftButton);
    }

    // Presses a launcher; `whileShown` runs inside the action window's modal showing.
    void Press(const char* button, const std::function<void(frmDialog&)>& whileShown) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            whileShown(*dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }

    test::TempTree tree;
    test::TempTree data;
    FileSystem fs;
    test::FakePrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    AppState state;
    std::unique_ptr<frmSearch> window;
};

TEST_F(ActionLaunchersTest, TheButtonsComeWithAResultAndOpenTheWindowForTheirAction) {
    EXPECT_FALSE(Find("fraStandardAction")->isVisibleTo(window.get()));
    Search();
    EXPECT_TRUE(Find("fraStandardAction")->isVisibleTo(window.get()));

    // Nothing selected: the window stays closed.
    prompter.Answer(vbOK);
    QTest::mouseClick(Find<QPushButton>("cmdCopySelected"), Qt::LeftButton);
    EXPECT_EQ(prompter.Last().text, QStringLiteral("Nothing is selected."));
    EXPECT_EQ(prompter.Last().style, vbOKOnly);

    window->ResultList().cmdSelectAll_Click();
    Press("cmdCopySelected", [&](frmDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Action Form - Korvane v1.0.0"));
        EXPECT_EQ(dialog.lblMain().text(), QStringLiteral("Copy Files or Folders to:"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblNumOfFilesSelected"))->text(),
                  QStringLiteral("2"));
        EXPECT_TRUE(dialog.optTo(MultipleLocations).isVisible());
        EXPECT_FALSE(dialog.optTo(UpFolderTree).isVisible());
        EXPECT_EQ(dialog.cmbDir().currentText(), tree.path(QStringLiteral("docs")));
    });
    EXPECT_EQ(state.action.strAction, QStringLiteral("Copy"));
    EXPECT_TRUE(state.action.blnActionCancelled);

    Press("cmdMoveSelected", [&](frmDialog& dialog) {
        EXPECT_EQ(dialog.lblMain().text(), QStringLiteral("Move Files and\\or Folders to:"));
        EXPECT_TRUE(dialog.optTo(UpFolderTree).isVisible());
        EXPECT_FALSE(dialog.optTo(MultipleLocations).isVisible());
    });
    EXPECT_EQ(state.action.strAction, QStringLiteral("Move"));
}

TEST_F(ActionLaunchersTest, AClosedActionWindowIsLoadedAgainForTheNextAction) {
    Search();
    window->ResultList().cmdSelectAll_Click();
    QPointer<frmDialog> first;
    Press("cmdCopySelected", [&](frmDialog& dialog) {
        first = &dialog;
        dialog.findChild<QLineEdit*>(QStringLiteral("txtRename"))->setText(QStringLiteral("_x"));
    });
    Press("cmdCopySelected", [&](frmDialog& dialog) {
        EXPECT_EQ(&dialog, first.data());  // hidden between actions, choices kept
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtRename"))->text(),
                  QStringLiteral("_x"));
    });
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QTest::mouseClick(Find<QPushButton>("cmdCopySelected"), Qt::LeftButton);
    EXPECT_TRUE(state.action.blnActionCancelled);
    EXPECT_TRUE(QFile::exists(state.paths.strDestHistoryFile));
    Press("cmdCopySelected", [&](frmDialog& dialog) {
        EXPECT_NE(&dialog, first.data());  // a new load: the first defaults again
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtRename"))->text(),
                  QStringLiteral("_1"));
    });
}

// From a fresh start, choosing Up Folder Tree in the Move window lets the number of levels be
// typed, and the move goes that many levels up; the folder summary's count box takes typing
// after an action that disabled the box.
TEST_F(ActionLaunchersTest, TheLevelBoxTakesTheNumberTypedFromAFreshStart) {
    tree.AddFile(QStringLiteral("docs/rock/live/1999/song.txt"), "s");
    Search(QStringLiteral("docs/rock/live/1999"));
    window->ResultList().cmdSelectAll_Click();
    const auto typeInto = [](QLineEdit& box, const QString& text) {
        box.selectAll();
        QTest::keyClicks(&box, text);
    };
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_FALSE(dialog->txtFolderTree().isEnabled());  // One Location does not read it
        dialog->optTo(UpFolderTree).click();
        EXPECT_TRUE(dialog->txtFolderTree().isEnabled());
        typeInto(dialog->txtFolderTree(), QStringLiteral("3"));
        EXPECT_EQ(dialog->txtFolderTree().text(), QStringLiteral("3"));
        dialog->findChild<QCheckBox*>(QStringLiteral("chkFolderRename"))->setChecked(false);
        prompter.Answer(vbOK);  // the confirmation
        dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        EXPECT_TRUE(prompter.Last().text.startsWith(
            QStringLiteral("Are you sure you want to move object(s) up folder tree 3 folder(s)?")));
        if (QApplication::activeModalWidget() == dialog)
            dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    QTest::mouseClick(Find<QPushButton>("cmdMoveSelected"), Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("docs/song.txt"))));
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("docs/rock/live/1999/song.txt"))));

    Search();
    window->ResultList().cmdSelectAll_Click();
    Press("cmdCopySelected",
          [](frmDialog& dialog) { EXPECT_FALSE(dialog.txtFolderTree().isEnabled()); });
    seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->txtFolderTree().text(), QStringLiteral("10"));
        EXPECT_TRUE(dialog->txtFolderTree().isEnabled());
        typeInto(dialog->txtFolderTree(), QStringLiteral("2"));
        EXPECT_EQ(dialog->txtFolderTree().text(), QStringLiteral("2"));
        dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    window->findChild<QAction*>(QStringLiteral("mnuTools_FolderSummary"))->trigger();
    EXPECT_TRUE(seen);
}

// The renames from a source open the action window for their action from the Actions menu, and
// every window the launchers load gets the "Rename Only" frame's behaviour, also a new load.
TEST_F(ActionLaunchersTest, TheRenamesFromASourceOpenTheWindowWithItsRenameControls) {
    Search();
    window->ResultList().cmdSelectAll_Click();
    const auto checkFrame = [](frmDialog& dialog) {
        auto* add = dialog.findChild<QCheckBox*>(QStringLiteral("chkAdd"));
        auto* findReplace = dialog.findChild<QCheckBox*>(QStringLiteral("chkFindReplace"));
        auto* find = dialog.findChild<QLineEdit*>(QStringLiteral("txtFind"));
        ASSERT_TRUE(add && findReplace && find);
        EXPECT_TRUE(add->isChecked());
        findReplace->setChecked(true);
        EXPECT_FALSE(add->isChecked());
        find->clear();
        find->insert(QStringLiteral("a/b:c"));
        EXPECT_EQ(find->text(), QStringLiteral("abc"));
        findReplace->setChecked(false);
        EXPECT_TRUE(add->isChecked());
    };
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lblMain().text(), QStringLiteral("Rename from text File"));
        // "Rename as <Title>" must show its "<Title>": the prompt is never markup.
        EXPECT_EQ(dialog->lblMain().textFormat(), Qt::PlainText);
        EXPECT_FALSE(dialog->lblFolderTree().isVisible());
        EXPECT_FALSE(dialog->txtFolderTree().isVisible());
        checkFrame(*dialog);
        dialog->close();  // the next action loads the window again
    });
    window->findChild<QAction*>(QStringLiteral("mnuRenameSelFromFile"))->trigger();
    EXPECT_EQ(state.action.strAction, QStringLiteral("RenameFromTextFile"));
    Press("cmdCopySelected", [&](frmDialog& dialog) { checkFrame(dialog); });
}

// Rename Objects opens the window for "Rename"; its OK renames the selection in place through
// the renames' road and closes the window; a rename from a list reads the list named in the
// destination box, and a list that is not there keeps the window open for a correction.
TEST_F(ActionLaunchersTest, OkRenamesTheSelectionInPlaceThroughTheRenameRoads) {
    Search();
    window->ResultList().cmdSelectAll_Click();
    prompter.Answer(vbOK);  // "Are you sure you want to rename all selected objects?"
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lblMain().text(), QStringLiteral("Rename Objects Only"));
        auto* add = dialog->findChild<QLineEdit*>(QStringLiteral("txtAdd"));
        add->clear();
        QTest::keyClicks(add, QStringLiteral("2016_"));
        dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        if (QApplication::activeModalWidget() == dialog)
            dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    window->findChild<QAction*>(QStringLiteral("mnuRenameSel"))->trigger();
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("Are you sure you want to rename all selected objects?"));
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("docs/2016_a.txt"))));
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("docs/2016_b.txt"))));
    EXPECT_FALSE(state.action.blnActionCancelled);

    tree.AddFile(QStringLiteral("names.txt"), "First\r\nSecond\r\n*EOF");
    Search();
    window->ResultList().cmdSelectAll_Click();
    int presses = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        dialog->cmbDir().setEditText(tree.path(QStringLiteral("missing.txt")));
        prompter.Answer(vbOK);  // "You did not select an existing file name."
        ok->click();
        ++presses;
        ASSERT_EQ(QApplication::activeModalWidget(), dialog);  // refused: still open
        EXPECT_TRUE(ok->isEnabled());
        dialog->cmbDir().setEditText(tree.path(QStringLiteral("names.txt")));
        prompter.Answer(vbOK);  // the confirmation
        ok->click();
        ++presses;
        if (QApplication::activeModalWidget() == dialog)
            dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    prompter.Answer(vbOK);  // the summary of the list rename
    window->findChild<QAction*>(QStringLiteral("mnuRenameSelFromFile"))->trigger();
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("docs/First.txt"))));
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("docs/Second.txt"))));
}

// The create-file commands open the same window; its OK runs the list writer with the playlist
// writer's parts, and a written file closes the window.
TEST_F(ActionLaunchersTest, ALocalPlaylistIsWrittenFromTheActionsMenu) {
    Search();
    window->ResultList().cmdSelectAll_Click();
    const QString playlist = tree.path(QStringLiteral("docs/songs.m3u"));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_FALSE(dialog->chkFindSimilar().isChecked());
        dialog->cmbDir().setCurrentText(playlist);
        prompter.Answer(vbOK);  // the local-playlist question
        dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        EXPECT_FALSE(dialog->isVisible());
    });
    window->findChild<QAction*>(QStringLiteral("mnuNamesM3u"))->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(prompter.Last().text.contains(
        QStringLiteral("(Local playlists only work if created in same folder as all the songs)")));
    QFile file(playlist);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The entries follow the list's order, which the search leaves to the folder.
    const QString text = QString::fromUtf8(file.readAll());
    const QString header =
        QStringLiteral("#EXTM3U\r\n# Automatically Generated by Korvane 1.0.0\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(text == header + QStringLiteral("a.txt\r\nb.txt\r\n") ||
                text == header + QStringLiteral("b.txt\r\na.txt\r\n"))
        << text.toStdString();
}

}  // namespace
}  // namespace korvane
