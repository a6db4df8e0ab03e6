#pragma once

#include <QString>

#include <array>

#include "settings/HistoryFiles.h"
#include "shell/MenuHost.h"

namespace korvane {

// The main window's menu commands that carry no feature of their own: the help pages, the
// viewers of the logs and history files, and the two commands that copy the selection into the
// search boxes. None waits for the programs it starts; a program that cannot be started is
// reported.

// Help pages, opened from beside the program or, installed, from its data folder.
void mnuHelp_Help_Click(AppState& state, MenuHost& host);      // Korvane.rtf, rich text
void mnuHelp_Ver_Click(AppState& state, MenuHost& host);       // Version Changes.txt
void mnuHelp_Advanced_Click(AppState& state, MenuHost& host);  // Advanced Functions.txt
void mnuHelp_HotKey_Click(AppState& state, MenuHost& host);    // Internet Shortcut HotKey codes
void mnuHelp_GenInfo_Click(AppState& state, MenuHost& host);   // User Doc.txt

// Viewers of the data files, in the text editor.
void mnuToolViewActionLog_Click(AppState& state, MenuHost& host);
void mnuToolViewAnyActionLog_Click(AppState& state, MenuHost& host);
void mnuToolViewDestinationHistoryFile_Click(AppState& state, MenuHost& host);
void mnuToolViewSearchFolderHistoryFile_Click(AppState& state, MenuHost& host);
void mnuToolViewSearchForHistoryFile_Click(AppState& state, MenuHost& host);

// The selected objects' folders (a file's parent folder, a folder itself), each once, into the
// search-location box; the selected names into the search box; each entry followed by "|".
// With nothing selected they say so and stop. A path or name holding "|" or a line break
// cannot stand in a "|"-list: it is left out with a log line.
void mnuTools_BypassMPL_Click(AppState& state, MenuHost& host);
void mnuTools_NewSearchFor_Click(AppState& state, MenuHost& host);

// The Help menu's pages that the first run offers (the search history's first-run notice).
class HelpMenuPages final : public HelpMenuCommands {
public:
    HelpMenuPages(AppState& state, MenuHost& host) : state_(state), host_(host) {}
    void mnuHelp_Help_Click() override { korvane::mnuHelp_Help_Click(state_, host_); }
    void mnuHelp_GenInfo_Click() override { korvane::mnuHelp_GenInfo_Click(state_, host_); }
    void mnuHelp_Advanced_Click() override { korvane::mnuHelp_Advanced_Click(state_, host_); }

private:
    AppState& state_;
    MenuHost& host_;
};

// The help page files, as the build puts them beside the program and the install in its data
// folder.
inline constexpr std::array<const char*, 5> kHelpPageFiles{
    "Korvane.rtf", "Version Changes.txt", "Advanced Functions.txt",
    "Internet Shortcut HotKey codes.txt", "User Doc.txt"};

// The filters of "View Any Korvane file", as "description|patterns|" pairs, and the one in
// force when the dialog opens (the fifth, from 0: 4).
extern const QString kViewAnyFilters;
inline constexpr int kViewAnySelectedFilter = 4;

// The menus' entries in their order. "About" (a window) comes from shell/ui and follows the
// help pages; the Options item and the action forwarders belong to other menus' owners.
extern const std::array<MenuCommand, 5> kHelpMenuCommands;
extern const std::array<MenuCommand, 5> kToolsViewerCommands;
extern const std::array<MenuCommand, 2> kToolsCopyIntoBoxCommands;

}  // namespace korvane
