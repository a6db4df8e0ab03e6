/*
 * Builds the main window's menu bar: the Actions, Tools, Run and Help menus, a bare Options entry
 * and a hidden banner entry. Every menu and entry gets an object name, so it can be found by name.
 * The shell helpers fill part of Tools, Run and Help from the app state and the menu host.
 */
#include "app/ui/MainMenuBar.h"

#include <QAction>
#include <QMenu>

#include "shell/ShortcutEditMode.h"

namespace korvane {

namespace {

// The name goes on the popup and on its title entry in the bar, so code that disables a whole menu
// through menuAction() can find that entry too.
QMenu* AddMenu(QMenuBar& bar, const char* name, const char* caption) {
    QMenu* menu = bar.addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QAction* AddItem(QMenu& menu, const char* name, const char* caption) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace

MainMenuBar::MainMenuBar(AppState& state, MenuHost& host, QWidget* parent) : QMenuBar(parent) {
    setObjectName(QStringLiteral("mnuMain"));

    mnuActions = AddMenu(*this, "mnuActions", "Actions");
    mnuCopySel = AddItem(*mnuActions, "mnuCopySel", "Copy Objects");
    mnuMoveSel = AddItem(*mnuActions, "mnuMoveSel", "Move Objects");
    mnuRenameSel = AddItem(*mnuActions, "mnuRenameSel", "Rename Objects");
    mnuDeleteSel = AddItem(*mnuActions, "mnuDeleteSel", "Delete Objects");

    mnuTools = AddMenu(*this, "mnuTools", "Tools");
    toolsViewers = AddToolsViewerItems(*mnuTools, state, host);
    mnuTools->addSeparator();
    toolsCopyIntoBox = AddToolsCopyIntoBoxItems(*mnuTools, state, host);
    mnuTools->addSeparator();
    // The doubled backslash shows as one, giving "File Name\File Version".
    mnuTools_NameVersionSort =
        AddItem(*mnuTools, "mnuTools_NameVersionSort", "File Name\\File Version Sort Mode");
    mnuTools->addSeparator();
    mnuTools_FolderSummary =
        AddItem(*mnuTools, "mnuTools_FolderSummary",
                "Summarize Objects - Copy and Rename Object as Encompassing Folder");
    mnuTools_RemoveUnAndMove = AddItem(*mnuTools, "mnuTools_RemoveUnAndMove",
                                       "Set Parent as Destination Remove 'Un' and Move");
    mnuTools->addSeparator();

    mnuRun = AddMenu(*this, "mnuRun", "Run");
    runItems = AddRunMenuItems(*mnuRun, state, host);

    // Options is an action on the bar itself, not a menu, so one click triggers it with no popup.
    mnuOptions = addAction(QStringLiteral("Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));

    mnuHelp = AddMenu(*this, "mnuHelp", "Help");
    helpItems = AddHelpMenuItems(*mnuHelp, state, host);

    // Added after Help so it stands after the menus, and hidden until Shortcut Editing Mode shows
    // it.
    mnuShortcutsWarning = addAction(ShortcutsWarningCaption());
    mnuShortcutsWarning->setObjectName(QStringLiteral("mnuShortcutsWarning"));
    mnuShortcutsWarning->setVisible(false);
}

}  // namespace korvane
