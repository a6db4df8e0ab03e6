#pragma once

#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace korvane {

struct AppState;
class CreateFileHost;

// The create-file commands' menu items, in their order, at the end of the menus the menu bar
// owns: the seven "as a ..." items into `createFile` (the Actions menu's submenu "Create a File
// Based on Selected Objects") and "Create Multiple Path List from 'Search Location(s)' Box",
// "Create Numeric Incremented Text File" and "Create Folders" into `tools`. Each is a QAction
// with the command's objectName and caption whose trigger runs the command with the state and
// the host; both must outlive the menus. The items made are returned in their order.
struct CreateFileMenuActions {
    std::vector<QAction*> createFile;
    std::vector<QAction*> tools;
    // The item that runs `command`; null when none does.
    QAction* ItemOf(void (*command)(AppState&, CreateFileHost&)) const;
    std::vector<std::pair<void (*)(AppState&, CreateFileHost&), QAction*>> byCommand;
};
CreateFileMenuActions AddCreateFileMenuItems(QMenu& createFile, QMenu& tools, AppState& state,
                                             CreateFileHost& host);

}  // namespace korvane
