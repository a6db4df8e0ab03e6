// Playlist duplicate mode in the window: the controls it switches on entering and leaving, the
// questions of a first load and what Cancel leaves, the reload, the log lines, and the button
// over a double-clicked list.
#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "playlists/PlaylistFixture.h"
#include "playlists/PlaylistWriter.h"
#include "playlists/ui/PlaylistModePanel.h"
#include "results/ResultList.h"
#include "results/ui/ResultListPanel.h"

namespace korvane {
namespace {

// A list host that answers false and does nothing, apart from counting ListCleared calls in
// cleared.
class FakeListHost : public ResultListHost {
public:
    bool FastSortTicked() const override { return false; }
    bool RepeatSearchTicked() const override { return false; }
    void RepeatSearch() override {}
    void cmdDeleteSelected_Click() override {}
    void ShowEditTargets(bool) override {}
    void ListCleared() override { ++cleared; }
    void FocusAfterActivation() override {}
    void OpenListedObject(const QString&, const QString&) override {}
    void ShowContextMenu(QAbstractItemView&, const ResultListModel&, const QPoint&) override {}
    bool DropListRequest(const QString&) override { return false; }
    int cleared = 0;
};

// A mode host that records in repeatHeld whether repeat search is held, and reports modified
// dates.
class FakeModeHost : public PlaylistModeHost {
public:
    void HoldRepeatSearch() override { repeatHeld = true; }
    void ReleaseRepeatSearch() override { repeatHeld = false; }
    DateType ListDateType() override { return DateType::Modified; }
    bool repeatHeld = false;
};

// The list panel and the mode panel work over the fixture's shared state. The outside controls are
// registered in the panel's switch lists and start in the opposite of their in-mode state. A
// two-line playlist sits in m/, naming an entry and a possible duplicate of it.
class PlaylistModePanelTest : public test::PlaylistFixture {
protected:
    // listHost and modeHost are declared before list and panel, and list before panel, so each
    // reference passed here is to an object already built.
    PlaylistModePanelTest()
        : list(state, listHost),
          panel(state, list, modeHost),
          mnuRun(nullptr),
          mnuActions(nullptr),
          mnuDeleteSel(nullptr) {
        // The actions and widgets are declared after panel, but they are built before this body
        // runs, so taking their addresses here is sound.
        PlaylistModeSwitches& s = panel.Switches();
        s.enabledOnLoad.push_back(&mnuRun);
        s.enabledInMode.push_back(&mnuActions);
        s.disabledInMode.push_back(&mnuDeleteSel);
        s.shownInMode.push_back(&fraStandardAction);
        s.hiddenInMode.push_back(&cmdDeleteSelected);
        s.hiddenInMode.push_back(&Label4);
        s.shownOnLeaving.push_back(&Label10);
        // Starting opposite to the in-mode state lets the test see each switch happen.
        mnuRun.setEnabled(false);
        mnuActions.setEnabled(false);
        Label10.hide();
        fraStandardAction.hide();

        const QString song = tree.AddFileOfSize(QStringLiteral("m/1999-001 Song.mp3"), 10);
        const QString copy = tree.AddFileOfSize(QStringLiteral("c/Song.mp3"), 10);
        QString text;
        // The entry line is a bare name, relative to the playlist's folder m/.
        WriteLine(QStringLiteral("1999-001 Song.mp3"), text);
        // Copy and entry both have size 10.
        WriteLine(PossibleDuplicateLine(state, copy, 10, 10), text);
        playlist = tree.AddFile(QStringLiteral("m/Songs.m3u"), text.toUtf8());
    }

    // A first load asks three things in order: the titled OK/Cancel question, the instructions,
    // and the file to open.
    void AnswerFirstLoad(const QString& chosen) {
        prompter.Answer(vbOK);
        prompter.Answer(vbOK);
        prompter.AnswerText(chosen);
    }
    // A row as a search leaves it, to see whether the list was emptied.
    void AddSearchRow() {
        ResultRow row;
        row.name = QStringLiteral("found.txt");
        row.folder = list.ResultModel().InternFolder(tree.root(), tree.root());
        list.ResultModel().AppendRow(std::move(row));
    }

    FakeListHost listHost;
    FakeModeHost modeHost;
    ResultListPanel list;
    PlaylistModePanel panel;
    QAction mnuRun;
    QAction mnuActions;
    QAction mnuDeleteSel;
    // The other panels' controls, in a window of their own that is never shown.
    QWidget otherPanels;
    // These widgets sit in a window that is never shown, so the tests check isHidden rather than
    // isVisible.
    QWidget fraStandardAction{&otherPanels};
    QWidget cmdDeleteSelected{&otherPanels};
    QWidget Label4{&otherPanels};
    QWidget Label10{&otherPanels};
    QString playlist;
};

TEST_F(PlaylistModePanelTest, EnteringAndLeavingSwitchTheControls) {
    AnswerFirstLoad(playlist);
    panel.mnuTools_LoadPlayList_Click();

    // All three queued answers were used, in order.
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].style, vbOKCancel);
    EXPECT_EQ(prompter.asked[0].title,
              QStringLiteral("Load PlayList to Delete and Rename Duplicates"));
    EXPECT_TRUE(prompter.asked[1].text.startsWith(QStringLiteral(
        "Once you have generated the proper playlist and load it here, there are two possible "
        "actions to take:\r\n\r\n1. By double clicking")));
    EXPECT_EQ(prompter.asked[2].text, QStringLiteral("Select PlayList."));
    EXPECT_EQ(prompter.asked[2].folder, qEnvironmentVariable("HOME"));
    EXPECT_EQ(prompter.asked[2].filters, (QStringList{QStringLiteral("All Files (*)"),
                                                      QStringLiteral("M3u Files (*.m3u)")}));
    // Index 1 is "M3u Files (*.m3u)" in the two filters above.
    EXPECT_EQ(prompter.asked[2].selectedFilter, 1);

    EXPECT_TRUE(state.automation.blnPlaylistMode);
    EXPECT_EQ(state.action.strAction, QStringLiteral("Load PlayList"));
    EXPECT_EQ(panel.strPlayListName, QStringLiteral("Songs.m3u"));
    EXPECT_EQ(panel.strPlayListFolder, tree.path(QStringLiteral("m")));
    EXPECT_EQ(panel.mnuTools_LoadPlayList->text(),
              QStringLiteral("Reload PlayList to Delete and Rename Duplicates"));
    EXPECT_TRUE(panel.mnuPlayListWarning->isVisible());
    EXPECT_FALSE(panel.cmdEditPlayList->isHidden());
    EXPECT_TRUE(modeHost.repeatHeld);
    EXPECT_TRUE(mnuRun.isEnabled());
    EXPECT_TRUE(mnuActions.isEnabled());
    EXPECT_FALSE(mnuDeleteSel.isEnabled());
    EXPECT_FALSE(fraStandardAction.isHidden());
    EXPECT_TRUE(cmdDeleteSelected.isHidden());
    EXPECT_TRUE(Label4.isHidden());
    EXPECT_TRUE(Label10.isHidden());
    // The list panel's own controls are found by object name.
    EXPECT_FALSE(list.findChild<QWidget*>(QStringLiteral("fraSelection"))->isHidden());
    EXPECT_TRUE(list.findChild<QWidget*>(QStringLiteral("cmdDoVersionSort"))->isHidden());
    EXPECT_EQ(list.ResultModel().RowCount(), 3);
    EXPECT_EQ(state.selection.lngSelUBound, -1);

    // Leaving the mode goes through the warning menu item.
    panel.mnuPlayListWarning_Click();
    EXPECT_FALSE(state.automation.blnPlaylistMode);
    EXPECT_EQ(panel.mnuTools_LoadPlayList->text(),
              QStringLiteral("Load PlayList to Delete and Rename Duplicates"));
    EXPECT_FALSE(panel.mnuPlayListWarning->isVisible());
    EXPECT_TRUE(panel.cmdEditPlayList->isHidden());
    // Leaving the mode empties the list, yet the playlist name is still kept.
    EXPECT_EQ(list.ResultModel().RowCount(), 0);
    EXPECT_FALSE(modeHost.repeatHeld);
    EXPECT_TRUE(mnuDeleteSel.isEnabled());
    EXPECT_TRUE(fraStandardAction.isHidden());
    EXPECT_FALSE(cmdDeleteSelected.isHidden());
    EXPECT_FALSE(Label4.isHidden());
    EXPECT_FALSE(Label10.isHidden());
    // The playlist is remembered after leaving.
    EXPECT_EQ(panel.strPlayListName, QStringLiteral("Songs.m3u"));

    // The load line names the full path; leaving adds one line.
    EXPECT_EQ(LogEntries(),
              (QStringList{QStringLiteral(" User selected to Load ") + playlist +
                               QStringLiteral(" as a PlayList for Editing, Deleting and Renaming."),
                           QStringLiteral(" User cancelled PlayList mode.")}));
}

// The iterations stop at the first question (Cancel), at the second (OK, then Cancel), and at the
// file prompt (an empty name). A search row is added each time, so the count of cancelAt + 1 shows
// that no earlier row was cleared.
TEST_F(PlaylistModePanelTest, CancelAtAnyQuestionLeavesListAndControlsAsTheyWere) {
    for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
        AddSearchRow();
        for (int q = 0; q < cancelAt; ++q)
            prompter.Answer(vbOK);
        if (cancelAt < 2)
            prompter.Answer(vbCancel);
        else
            prompter.AnswerText(QString());
        panel.mnuTools_LoadPlayList_Click();
        EXPECT_EQ(list.ResultModel().RowCount(), cancelAt + 1) << cancelAt;
        EXPECT_FALSE(state.automation.blnPlaylistMode);
        EXPECT_FALSE(modeHost.repeatHeld);
        EXPECT_FALSE(mnuRun.isEnabled());
        EXPECT_EQ(panel.mnuTools_LoadPlayList->text(),
                  QStringLiteral("Load PlayList to Delete and Rename Duplicates"));
    }
    // A cancelled load writes nothing to the action log.
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(PlaylistModePanelTest, AReloadAsksNothingAndReadsThePlaylistFromItsFolder) {
    AnswerFirstLoad(playlist);
    panel.mnuTools_LoadPlayList_Click();
    const size_t asked = prompter.asked.size();
    QTreeView* lstMain = list.findChild<QTreeView*>(QStringLiteral("lstMain"));
    // Row 2 is selected before the reload, to show that the reload clears the selection.
    lstMain->selectionModel()->select(list.ResultModel().index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);

    panel.mnuTools_LoadPlayList_Click();
    // No new questions were asked.
    EXPECT_EQ(prompter.asked.size(), asked);
    EXPECT_EQ(list.ResultModel().RowCount(), 3);
    EXPECT_FALSE(lstMain->selectionModel()->hasSelection());
    // A reload logs only the file name, where the first load logged the full path.
    EXPECT_EQ(LogEntries().last(),
              QStringLiteral(" User selected to ReLoad Songs.m3u as a PlayList "
                             "for Editing, Deleting and Renaming."));
}

TEST_F(PlaylistModePanelTest, TheButtonRenamesTheDoubleClickedCopy) {
    AnswerFirstLoad(playlist);
    panel.mnuTools_LoadPlayList_Click();
    QTreeView* lstMain = list.findChild<QTreeView*>(QStringLiteral("lstMain"));
    // A double click on the copy marks it green.
    emit lstMain->doubleClicked(list.ResultModel().index(2, 0));
    EXPECT_EQ(list.ResultModel().CellColour(2, NameColumn), 0x008000u);
    // OK for the closing "Rebuild playlist" message.
    prompter.Answer(vbOK);
    panel.cmdEditPlayList->click();
    // The entry's leading mark "1999-001" becomes " 1999-001" before the copy's ".mp3".
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("c/Song 1999-001.mp3"))));
    EXPECT_EQ(list.ResultModel().RowText(2), QStringLiteral("Song 1999-001.mp3"));
}

}  // namespace
}  // namespace korvane
