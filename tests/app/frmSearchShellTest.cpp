/*
 * Tests the main search window through its menus, result list and link-editing toggle. Each test
 * gets a freshly shown window built on the shared state, adds files to the temporary tree and runs
 * searches on them, then checks which menus and widgets are enabled or visible. Link editing needs
 * a fixed order of steps: select rows, build the file array, click the toggle with the warning
 * answered, edit the edit file, then click again with vbYes to save and unlock.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "results/ResultList.h"
#include "shell/ShortcutEditMode.h"
#include "shell/ShortcutFixture.h"

namespace korvane {
namespace {

// Fixture that owns one main window per test, bound to the state, tree and prompter used
// throughout this file.
class frmSearchShellTest : public test::ShortcutFixture {
protected:
    // The window is shown because isVisible() stays false for any widget of a hidden window, and
    // several checks depend on visibility.
    frmSearchShellTest() {
        window = std::make_unique<frmSearch>(state);
        window->show();
    }

    // Looks up a descendant by object name. On a miss it records a failure that names the object
    // and returns nullptr.
    template <class T>
    T* Find(const char* name) {
        auto* object = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    // Runs a search for the pattern in the folder, to its end.
    void Search(const QString& pattern, const QString& folder) {
        window->Criteria().SetSearchForText(pattern);
        window->Criteria().SetDirText(folder);
        // The pattern and folder are set before the click because the search reads them from the
        // criteria boxes.
        window->Criteria().cmdSearch_Click();
    }

    // Returns the first row whose text equals name, or -1 when no row matches. Callers assert the
    // result is at least 0 before using it as a row.
    int RowNamed(const QString& name) {
        const ResultListModel& model = window->ResultList().ResultModel();
        for (int row = 0; row < model.RowCount(); ++row) {
            if (model.RowText(row) == name)
                return row;
        }
        return -1;
    }

    // Destroyed before the base fixture's members, so the window never outlives the state it was
    // built on.
    std::unique_ptr<frmSearch> window;
};

// Checks the top-level captions in order and the Actions entries, where an empty caption is the
// separator. It also checks that the listed entries are enabled only while the result list holds
// rows.
TEST_F(frmSearchShellTest, MenuBarHoldsTheFiveMenusAndTheListEntriesFollowTheList) {
    QStringList captions;
    for (QAction* entry : window->menuBar()->actions())
        captions << entry->text();
    EXPECT_EQ(captions,
              (QStringList{"Actions", "Tools", "Run", "Browse Button", "Options", "Help",
                           ShortcutsWarningCaption(),
                           "**** - PlayList Delete Dup Mode - **** Click Here to Cancel"}));
    MainMenuBar& menus = window->Menus();
    EXPECT_FALSE(menus.mnuShortcutsWarning->isVisible());
    QStringList forwarders;
    for (QAction* entry : menus.mnuActions->actions())
        forwarders << entry->text();
    EXPECT_EQ(forwarders,
              (QStringList{"Copy Objects", "Move Objects", "Rename Objects", "Delete Objects",
                           "Create a File Based on Selected Objects", "",
                           "Rename objects based on 'list of names' text file",
                           "Rename objects based on html <title> tag",
                           "Rename Objects based on html link <a Search here>name as this</a>",
                           "Rename, by adding prefix in (),  based on found string inside file"}));

    // These entries act on found objects, so they follow whether the list is empty.
    const std::vector<QAction*> listEntries{
        menus.mnuRun->menuAction(), menus.mnuActions->menuAction(), menus.mnuTools_NameVersionSort,
        menus.toolsCopyIntoBox.mnuTools_BypassMPL, menus.toolsCopyIntoBox.mnuTools_NewSearchFor};
    // Emptying the list must disable every one of them, whatever state the window opened in.
    window->ResultList().ClearList();
    for (QAction* entry : listEntries)
        EXPECT_FALSE(entry->isEnabled()) << entry->objectName().toStdString();
    tree.AddFile(QStringLiteral("found/a.txt"), "a");
    Search(QStringLiteral("*.txt"), tree.path(QStringLiteral("found")));
    // One found file is enough to enable them all.
    ASSERT_GE(RowNamed(QStringLiteral("a.txt")), 0);
    for (QAction* entry : listEntries)
        EXPECT_TRUE(entry->isEnabled()) << entry->objectName().toStdString();
}

// The renames from a source sit under Actions and run their commands.
TEST_F(frmSearchShellTest, TheRenamesFromASourceRunTheirCommands) {
    // The command shows a message when nothing is selected. vbOK answers it, and the action name
    // is still recorded in the state.
    prompter.Answer(vbOK);
    Find<QAction>("mnuRenameSelFromFile")->trigger();
    EXPECT_EQ(prompter.Last().text, QStringLiteral("Nothing is selected."));
    EXPECT_EQ(state.action.strAction, QStringLiteral("RenameFromTextFile"));
}

// Copying a selected name into the search-for box must write it to the shared history and show the
// same entries, in the same order.
TEST_F(frmSearchShellTest, CopyIntoTheBoxesUpdatesTheHistoryTheBoxShows) {
    tree.AddFile(QStringLiteral("found/a.txt"), "a");
    Search(QStringLiteral("*.txt"), tree.path(QStringLiteral("found")));
    const int row = RowNamed(QStringLiteral("a.txt"));
    ASSERT_GE(row, 0);
    window->ResultList().SelectRows({row});
    // The new entry is the selected name followed by "|", e.g. "a.txt|".
    window->Menus().toolsCopyIntoBox.mnuTools_NewSearchFor->trigger();
    QComboBox* box = window->Criteria().cmbSearchFor();
    EXPECT_EQ(box->currentText(), QStringLiteral("a.txt|"));
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QStringList history;
    for (const QString& item : state.histories.searchFor.items)
        history << item;
    EXPECT_EQ(items, history);
    EXPECT_TRUE(items.contains(QStringLiteral("a.txt|")));
    // With no insert policy and no completer, the box's entries come only from the history.
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(box->completer(), nullptr);
}

TEST_F(frmSearchShellTest, AShortcutSearchFillsItsColumnsAndEditingLocksTheWindowUntilSaved) {
    // The link's target and description are read back into their own columns by the search.
    const QString link =
        AddLink(QStringLiteral("links/a.lnk"),
                test::MakeLink(QStringLiteral("/usr/bin/gimp"), QStringLiteral("old")));
    Search(QStringLiteral("*.lnk"), tree.path(QStringLiteral("links")));
    const int row = RowNamed(QStringLiteral("a.lnk"));
    ASSERT_GE(row, 0);
    ResultListModel& model = window->ResultList().ResultModel();
    EXPECT_EQ(model.CellText(row, TargetPathOfLinkSubItem), QStringLiteral("/usr/bin/gimp"));
    EXPECT_EQ(model.CellText(row, DescriptionOfLink), QStringLiteral("old"));

    window->ResultList().SelectRows({row});
    // The file array is built from the selection before the toggle is clicked, so editing acts on
    // the selected links.
    window->ResultList().BuildFileArray();
    QPushButton* toggle = window->cmdEditTargets();
    ASSERT_TRUE(toggle->isVisible());
    // Answers the warning shown on entering edit mode; without it the toggle does not switch on.
    prompter.Answer(ShortcutWarningOk);
    toggle->click();
    ASSERT_TRUE(window->ShortcutEditing().IsOn());
    EXPECT_EQ(toggle->text(), QStringLiteral("  Save &Targets"));

    // Locked: the criteria, the list, the Tools, Run and Options menus and the commands that
    // change objects; the Copy command, the toggle and the banner stay usable.
    MainMenuBar& menus = window->Menus();
    EXPECT_TRUE(menus.mnuShortcutsWarning->isVisible());
    for (QWidget* locked : {static_cast<QWidget*>(Find<QPushButton>("cmdSearch")),
                            static_cast<QWidget*>(window->Criteria().cmbSearchFor()),
                            static_cast<QWidget*>(Find<QTreeView>("lstMain")),
                            static_cast<QWidget*>(Find<QPushButton>("cmdSelectAll")),
                            static_cast<QWidget*>(Find<QCheckBox>("chkReadOnly")),
                            static_cast<QWidget*>(Find<QCheckBox>("chk128"))})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    for (QAction* locked :
         {menus.mnuTools->menuAction(), menus.mnuRun->menuAction(), menus.mnuOptions,
          menus.mnuMoveSel, menus.mnuDeleteSel, Find<QAction>("mnuRenameSelFromFile"),
          Find<QAction>("mnuRenameSelFromSelfSearch")})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_TRUE(menus.mnuCopySel->isEnabled());
    EXPECT_TRUE(toggle->isEnabled());

    // An action's hand-back neither empties the list nor repeats the search meanwhile.
    state.action.blnActionDone = true;
    // With the action marked done, activation would normally refresh the list. While locked, the
    // row must stay where it was.
    window->ResultList().Form_Activate();
    EXPECT_EQ(RowNamed(QStringLiteral("a.lnk")), row);
    window->Criteria().SearchAgain();  // the search button is locked: nothing happens
    EXPECT_EQ(window->ResultList().SelectedRows(), std::vector<int>{row});
    EXPECT_TRUE(toggle->isVisible());

    // Changing the description in the edit file and answering vbYes saves it to the link,
    // refreshes the cell and unlocks the window.
    EditTheEditFile("Description = old", "Description = new");
    prompter.Answer(vbYes);
    toggle->click();
    EXPECT_FALSE(window->ShortcutEditing().IsOn());
    // The link is parsed from its bytes on disk, so this checks what was saved, not the list's
    // copy.
    EXPECT_EQ(ShellLink::Parse(ReadBytes(link)).Text(LinkText::Description), QStringLiteral("new"));
    EXPECT_EQ(model.CellText(row, DescriptionOfLink), QStringLiteral("new"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Edi&t Links (shortcuts)"));
    EXPECT_FALSE(menus.mnuShortcutsWarning->isVisible());
    EXPECT_TRUE(Find<QTreeView>("lstMain")->isEnabled());
    EXPECT_TRUE(menus.mnuRun->menuAction()->isEnabled());
}

// The unlock must put the folder summary item back as it was before the lock, enabled or disabled.
// The Run menu is enabled by the unlock either way.
TEST_F(frmSearchShellTest, TheUnlockLeavesAFolderSummaryTheLockFoundOff) {
    QAction summary(QStringLiteral("Summarize Objects"));
    // A local action is plugged in here and reset to nullptr at the end, so the switches hold no
    // pointer to it once it is destroyed.
    window->Criteria().Switches().mnuTools_FolderSummary = &summary;
    QAction* run = window->Menus().mnuRun->menuAction();
    for (const bool enabledBefore : {true, false}) {
        SCOPED_TRACE(enabledBefore);
        summary.setEnabled(enabledBefore);
        run->setEnabled(false);  // disabled before the lock, enabled by the unlock
        window->DisableFormForLinkEdit();
        EXPECT_FALSE(summary.isEnabled());
        window->ReEnableFormForLinkEdit();
        EXPECT_EQ(summary.isEnabled(), enabledBefore);
        EXPECT_TRUE(run->isEnabled());
    }
    // The flag was cleared: the next lock and unlock follow the item's state again.
    summary.setEnabled(true);
    window->DisableFormForLinkEdit();
    window->ReEnableFormForLinkEdit();
    EXPECT_TRUE(summary.isEnabled());
    window->Criteria().Switches().mnuTools_FolderSummary = nullptr;
}

// Preparing turns on and shows every link column from the target path through the icon path.
// Removing turns their flags off but leaves their widths alone.
TEST_F(frmSearchShellTest, PreparingShowsTheShortcutColumnsAndRemovingKeepsTheirWidths) {
    auto* list = Find<QTreeView>("lstMain");
    // A width in twips, which the window converts to pixels in the list's font.
    state.columns.intColumnWidth[DescriptionOfLink] = 3000;
    window->PrepareForShortcutEdit();
    window->PrepareForShortcutEdit();  // twice changes nothing further
    for (int column = TargetPathOfLinkSubItem; column <= IconPathNameOfLinkSubItem; ++column) {
        EXPECT_TRUE(state.options.blnListItems[size_t(column)]) << column;
        EXPECT_FALSE(list->isColumnHidden(column)) << column;
    }
    // 3000 twips, in the list's font: as wide against the Name column's 3600 as on paper.
    const int width = list->columnWidth(DescriptionOfLink);
    EXPECT_NEAR(width, list->columnWidth(NameColumn) * 3000.0 / 3600.0, 1.0);
    // Only the option flags are cleared here; the pixel width set while preparing is kept.
    window->RemovePrepareForShortcutEdit();
    for (int column = TargetPathOfLinkSubItem; column <= IconPathNameOfLinkSubItem; ++column)
        EXPECT_FALSE(state.options.blnListItems[size_t(column)]) << column;
    EXPECT_EQ(list->columnWidth(DescriptionOfLink), width);
}

}  // namespace
}  // namespace korvane
