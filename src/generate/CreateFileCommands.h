#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

struct AppState;

// What the action window shows when a create-file command opens it.
struct ActionWindowSetup {
    QString lblMain;                // the prompt above the destination box
    std::optional<QString> cmbDir;  // the proposed destination; nothing keeps the box's text
    bool hideFolderTree = true;     // lblFolderTree and txtFolderTree hidden; else left alone
    std::optional<bool> chkAddEOF;  // ticked or unticked; nothing leaves the box as it is
};

// What the create-file commands need of the main window and of the action window. The main
// window implements it.
class CreateFileHost {
public:
    virtual ~CreateFileHost() = default;
    // Rebuilds state.selection from the selected rows of the result list.
    virtual void BuildFileArray() = 0;
    virtual QString SearchForText() const = 0;       // cmbSearchFor
    virtual QString SearchLocationText() const = 0;  // the main window's cmbDir
    // ParseSearchFolder on the Search Location(s) text: fills state.searchFolders, may show
    // its own message and rewrites the box. False when it refused the text.
    virtual bool ParseSearchLocations() = 0;
    virtual QString DefaultDestination() const = 0;     // strDefaultDestination
    virtual QString ActionDestinationText() const = 0;  // the action window's cmbDir
    // Fills the action window's controls and shows it modally; returns when it is hidden.
    virtual void ShowActionWindow(const ActionWindowSetup& setup) = 0;
};

// The main window's commands that open the action window to write a file, and the one that
// makes folders. Each fills the action request, rebuilds the selection where it needs one,
// proposes a destination, logs and shows the action window; after it has closed, strPrevAction
// takes the action's name. The writing itself happens when the user presses OK.
void mnuNamesM3u_Click(AppState& state, CreateFileHost& host);
void cmdM3uNamesOnly_Click(AppState& state, CreateFileHost& host);
void mnuPathNamesM3u_Click(AppState& state, CreateFileHost& host);
void mnuPathNamesMPL_Click(AppState& state, CreateFileHost& host);
void cmdCopyNames_Click(AppState& state, CreateFileHost& host);
void mnuNamesTxt_Click(AppState& state, CreateFileHost& host);
void mnuPathNamesTxt_Click(AppState& state, CreateFileHost& host);
void mnuTools_TargetPaths_Click(AppState& state, CreateFileHost& host);
void mnuTools_CreateHtml_Click(AppState& state, CreateFileHost& host);
void mnuTools_CreateMPLfromCombo_Click(AppState& state, CreateFileHost& host);
void mnuTools_NumericIncrement_Click(AppState& state, CreateFileHost& host);
void mnuTools_MakeFolders_Click(AppState& state, CreateFileHost& host);

// The menu items of these commands, in menu order: the menu bar makes one item per entry under
// `menu` with the objectName and caption given and connects it to `command`.
struct CreateFileMenuItem {
    QString menu;  // "Actions" > "Create a File Based on Selected Objects", or "Tools"
    QString objectName;
    QString caption;
    void (*command)(AppState&, CreateFileHost&);
};
const std::vector<CreateFileMenuItem>& CreateFileMenuItems();
inline const QString kCreateFileSubmenu = QStringLiteral("Create a File Based on Selected Objects");

// The link kind of a page from the answer to the link-kind question (already upper-cased).
QString HtmlLinkKindFromAnswer(const QString& upperAnswer);

// The deepest folder that holds every selected object (a folder row itself, a file its
// folder); roots are the mount points, so objects on two mounts have none. `fallback` stands in
// when the shortest folder is empty. Empty when there is none.
QString CommonFolderOfSelection(const AppState& state, const QString& fallback);

// The path of an automated run's playlist in `folder`: S_T.m3u, S the Search For text without
// "*" and "?" made one legal name without leading dots, T the time as hhmmss; the name keeps only
// its last "."; a taken name gets "_1", "_2" ... before ".m3u".
QString AutomatedPlaylistPath(AppState& state, const QString& folder, const QString& searchFor);

}  // namespace korvane
