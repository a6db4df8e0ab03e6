#pragma once

#include <QMenuBar>
#include <QPointer>

#include <vector>

#include "shell/ui/ShellMenus.h"

class QAction;
class QMenu;

namespace korvane {

struct AppState;
class MenuHost;

// The main window's menu bar: "Actions", "Tools", "Run", "Options" and "Help", and the banner
// "**** - Edit Shortcuts Mode - **** Click Here to Cancel" after them. It makes the menus and the
// entries of the built concerns; the main window connects the entries that are not the shell's
// own, and other concerns add theirs to the menus here.
class MainMenuBar : public QMenuBar {
    Q_OBJECT

public:
    MainMenuBar(AppState& state, MenuHost& host, QWidget* parent = nullptr);

    // "Actions": the forwarders to the action buttons.
    QMenu* mnuActions = nullptr;
    QAction* mnuCopySel = nullptr;    // "Copy Objects"
    QAction* mnuMoveSel = nullptr;    // "Move Objects"
    QAction* mnuRenameSel = nullptr;  // "Rename Objects"
    QAction* mnuDeleteSel = nullptr;  // "Delete Objects"

    // "Tools": the data-file viewers, the two commands that copy the selection into the search
    // boxes, and the version sort.
    QMenu* mnuTools = nullptr;
    std::vector<QAction*> toolsViewers;
    ToolsCopyIntoBoxItems toolsCopyIntoBox;
    QAction* mnuTools_NameVersionSort = nullptr;  // "File Name\File Version Sort Mode"
    // "Summarize Objects - Copy and Rename Object as Encompassing Folder" and "Set Parent as
    // Destination Remove 'Un' and Move": the two Tools commands that open the action window.
    QAction* mnuTools_FolderSummary = nullptr;
    QAction* mnuTools_RemoveUnAndMove = nullptr;
    // "Create Multiple Path List from 'Search Location(s)' Box": its concern puts it here; the
    // start enables it after emptying the list.
    QPointer<QAction> mnuTools_CreateMPLfromCombo;
    // "as a Shortcut (link) Target Paths List ": its concern puts it here; the shortcut columns
    // enable it while they are prepared.
    QPointer<QAction> mnuTools_TargetPaths;

    QMenu* mnuRun = nullptr;
    std::vector<QAction*> runItems;

    // "Options" opens the options window straight from the menu bar.
    QAction* mnuOptions = nullptr;

    QMenu* mnuHelp = nullptr;
    std::vector<QAction*> helpItems;

    // The banner of Shortcut Editing Mode; hidden outside the mode.
    QAction* mnuShortcutsWarning = nullptr;

    // Entries other concerns add to the Actions menu that the shortcut-editing lock disables
    // with the Move, Rename and Delete forwarders (mnuRenameSelFrom…, mnuActionsSpecial).
    std::vector<QPointer<QAction>> lockedForLinkEdit;
};

}  // namespace korvane
