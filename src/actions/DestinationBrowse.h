#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

struct AppState;

// What the Browse button of the action window shows, by action, destination mode and structure.
enum class BrowseKind {
    FileDialog,    // the actions that write or read a file: the file dialog of BrowseFileDialog
    FolderPicker,  // "Select folder", for One Location, Special Rule and MakeFolders
    DrivePicker,   // frmDrive, for One Location with Mirroring
    RootRelative,  // Multiple Locations: a folder below the first destination root
    Nothing,       // Up Folder Tree, and the actions that take no destination
};
BrowseKind BrowseKindFor(const QString& action, int destinationMode, int folderStructure);

// The file dialog of a file action: title, filters in the dialog's form ("All Files (*)",
// "Text Files (*.txt)" ...), the one in force when it opens (from 0) and the name it proposes.
// The list-file kind decides first, then the action.
struct BrowseFileDialogSetup {
    QString title;
    QStringList filters;
    int selectedFilter = 0;
    QString proposedName;
};
BrowseFileDialogSetup BrowseFileDialog(const QString& createFileKind, const QString& action);

// Where a picker starts for a destination text: the folder that holds it (followed by "/" with
// `withSlash`), or, for a blank text, a relative text or a drive's root, the first default search
// folder without a trailing "/".
QString BrowseStartFolder(AppState& state, const QString& destinationText, bool withSlash);

// The part of a picked folder below the first destination root, beginning with "/" (empty for
// the root itself); nothing when the folder does not lie in the root (whole names compared).
std::optional<QString> BelowFirstRoot(const QString& root, const QString& picked);

}  // namespace korvane
