/*
 * Turns the static MenuCommand tables into QActions appended to the menus the menu bar hands in.
 * Each action's trigger calls the table's handler with the state and the host. Both are captured
 * by reference, and the menu is the connection's context.
 */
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
    // The handler is copied into the lambda, so the table entry need not stay reachable once the
    // action exists.
    const auto handler = command.handler;
    QObject::connect(action, &QAction::triggered, &menu,
                     [handler, &state, &host] { handler(state, host); });
    return action;
}

template <size_t N>
std::vector<QAction*> AddCommands(QMenu& menu, const std::array<MenuCommand, N>& commands,
                                  AppState& state, MenuHost& host) {
    std::vector<QAction*> actions;
    for (const MenuCommand& command : commands) {
        actions.push_back(AddCommand(menu, command, state, host));
    }
    return actions;
}

}  // namespace

std::vector<QAction*> AddRunMenuItems(QMenu& run, AppState& state, MenuHost& host) {
    return AddCommands(run, kRunMenuCommands, state, host);
}

std::vector<QAction*> AddHelpMenuItems(QMenu& help, AppState& state, MenuHost& host) {
    std::vector<QAction*> actions = AddCommands(help, kHelpMenuCommands, state, host);
    // The first page is the program's help, which the first-run notice offers on F1.
    actions.front()->setShortcut(QKeySequence(Qt::Key_F1));
    // The key works anywhere in the application, not only while the Help menu has focus.
    actions.front()->setShortcutContext(Qt::ApplicationShortcut);
    actions.push_back(
        AddCommand(help, {"mnuHelp_About", "About", &mnuHelp_About_Click}, state, host));
    return actions;
}

std::vector<QAction*> AddToolsViewerItems(QMenu& tools, AppState& state, MenuHost& host) {
    return AddCommands(tools, kToolsViewerCommands, state, host);
}

ToolsCopyIntoBoxItems AddToolsCopyIntoBoxItems(QMenu& tools, AppState& state, MenuHost& host) {
    const std::vector<QAction*> actions =
        AddCommands(tools, kToolsCopyIntoBoxCommands, state, host);
    // Takes the first two table entries in order. `at` throws if the table has fewer than two.
    return {actions.at(0), actions.at(1)};
}

}  // namespace korvane
