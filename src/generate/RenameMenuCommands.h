#pragma once

#include <QString>

#include <array>

namespace korvane {

struct AppState;

// What the four "Rename objects based on ..." commands need of the program's windows. The main
// window implements it.
class SourceRenameWindows {
public:
    virtual ~SourceRenameWindows() = default;
    // Lays the action window out for the action named in strAction with `mainCaption` in
    // lblMain, lblFolderTree and txtFolderTree hidden, and shows it modally; returns once it has
    // closed.
    virtual void ShowActionWindow(const QString& mainCaption) = 0;
    // Reloads the loaded playlist into the result list (the playlist mode's own command).
    virtual void mnuTools_LoadPlayList_Click() = 0;
};

// The commands of the Actions menu that rename the selection from a source outside the list:
// each names its action, explains it where it needs explaining, opens the action window for it
// and reloads a loaded playlist afterwards; with nothing selected it says so.
void mnuRenameSelFromFile_Click(AppState& state, SourceRenameWindows& windows);
void mnuRenameSelFromTitle_Click(AppState& state, SourceRenameWindows& windows);
void mnuRenameSelFromHTMLSearch_Click(AppState& state, SourceRenameWindows& windows);
void mnuRenameSelFromSelfSearch_Click(AppState& state, SourceRenameWindows& windows);

// The commands as the menu bar shows them, in their order.
struct RenameMenuCommand {
    const char* objectName;
    const char* caption;
    void (*handler)(AppState&, SourceRenameWindows&);
};
extern const std::array<RenameMenuCommand, 4> kRenameMenuCommands;

}  // namespace korvane
