/*
 * Builds the create-file menu items from CreateFileMenuItems. An item whose menu is "Tools" goes
 * into tools, and every other item goes into the create-file submenu. Each action is recorded both
 * in its menu's list and in byCommand, which lets ItemOf find it by command.
 */
#include "generate/ui/CreateFileMenus.h"

#include <QAction>
#include <QMenu>

#include "generate/CreateFileCommands.h"

namespace korvane {

CreateFileMenuActions AddCreateFileMenuItems(QMenu& createFile, QMenu& tools, AppState& state,
                                             CreateFileHost& host) {
    CreateFileMenuActions actions;
    for (const CreateFileMenuItem& item : CreateFileMenuItems()) {
        const bool inTools = item.menu == QLatin1String("Tools");
        QMenu& menu = inTools ? tools : createFile;
        QAction* action = menu.addAction(item.caption);
        action->setObjectName(item.objectName);
        const auto command = item.command;
        // The menu is the connection's context, so the connection ends with the menu. state and
        // host are captured by reference.
        QObject::connect(action, &QAction::triggered, &menu,
                         [command, &state, &host] { command(state, host); });
        (inTools ? actions.tools : actions.createFile).push_back(action);
        actions.byCommand.emplace_back(command, action);
    }
    return actions;
}

QAction* CreateFileMenuActions::ItemOf(void (*command)(AppState&, CreateFileHost&)) const {
    // This is a linear search, and the first item with a matching command is returned.
    for (const auto& [itemCommand, action] : byCommand) {
        if (itemCommand == command)
            return action;
    }
    return nullptr;
}

}  // namespace korvane
