#pragma once

class QMenu;

namespace korvane {

struct AppState;
class MenuHost;

// Puts the shell's entries into menus the menu bar owns, in their order, at the menu's end.
// Each entry is a QAction with the entry's objectName and caption whose trigger calls its
// handler with the state and the host; both must outlive the menu.

// The Run menu's seven entries.
void AddRunMenuItems(QMenu& run, AppState& state, MenuHost& host);
// The five help pages, then "About"; "Help" answers F1.
void AddHelpMenuItems(QMenu& help, AppState& state, MenuHost& host);
// The viewers of the action log, any data file and the three history files.
void AddToolsViewerItems(QMenu& tools, AppState& state, MenuHost& host);
// The two commands that copy the selection into the search boxes.
void AddToolsCopyIntoBoxItems(QMenu& tools, AppState& state, MenuHost& host);

}  // namespace korvane
