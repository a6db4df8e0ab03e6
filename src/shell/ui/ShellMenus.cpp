#include "shell/ui/ShellMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "shell/MainMenus.h"
#include "shell/RunMenu.h"
#include "shell/ui/frmAbout.h"

namespace korvane {

namespace {

QAction* AddCommand(QMenu& menu, const MenuCommand& command, AppState& state, MenuHost& host) {
    QAction* action = menu.addAction(QString::fromUtf8(command.caption));
    action->setObjectName(QLatin1String(command.objectName));
    const auto handler = command.handler;
    QObject::connect(action, &QAction::triggered, &menu,
                     [handler, &state, &host] { handler(state, host); });
    return action;
}

template <size_t N>
void AddCommands(QMenu& menu, const std::array<MenuCommand, N>& commands, AppState& state,
                 MenuHost& host) {
    for (const MenuCommand& command : commands) {
        AddCommand(menu, command, state, host);
    }
}

}  // namespace

void AddRunMenuItems(QMenu& run, AppState& state, MenuHost& host) {
    AddCommands(run, kRunMenuCommands, state, host);
}

void AddHelpMenuItems(QMenu& help, AppState& state, MenuHost& host) {
    for (const MenuCommand& command : kHelpMenuCommands) {
        QAction* action = AddCommand(help, command, state, host);
        // The first page is the program's help, which the first-run notice offers on F1.
        if (&command == &kHelpMenuCommands.front()) {
            action->setShortcut(QKeySequence(Qt::Key_F1));
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
    }
    AddCommand(help, {"mnuHelp_About", "About", &mnuHelp_About_Click}, state, host);
}

void AddToolsViewerItems(QMenu& tools, AppState& state, MenuHost& host) {
    AddCommands(tools, kToolsViewerCommands, state, host);
}

void AddToolsCopyIntoBoxItems(QMenu& tools, AppState& state, MenuHost& host) {
    AddCommands(tools, kToolsCopyIntoBoxCommands, state, host);
}

}  // namespace korvane
