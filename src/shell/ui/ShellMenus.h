#pragma once

#include <vector>

class QAction;
class QMenu;

namespace korvane {

struct AppState;
class MenuHost;

// Puts the shell's entries into menus the menu bar owns, in their order, at the menu's end.
// Each entry is a QAction with the entry's objectName and caption whose trigger calls its
// handler with the state and the host; both must outlive the menu. The entries made are
// returned in their order, for the menu bar to enable and disable.

// The Run menu's seven entries.
std::vector<QAction*> AddRunMenuItems(QMenu& run, AppState& state, MenuHost& host);
// The five help pages, then "About"; "Help" answers F1.
std::vector<QAction*> AddHelpMenuItems(QMenu& help, AppState& state, MenuHost& host);
// The viewers of the action log, any data file and the three history files.
std::vector<QAction*> AddToolsViewerItems(QMenu& tools, AppState& state, MenuHost& host);

// The two commands that copy the selection into the search boxes (the playlist mode disables
// them).
struct ToolsCopyIntoBoxItems {
    QAction* mnuTools_BypassMPL = nullptr;
    QAction* mnuTools_NewSearchFor = nullptr;
};
ToolsCopyIntoBoxItems AddToolsCopyIntoBoxItems(QMenu& tools, AppState& state, MenuHost& host);

}  // namespace korvane
