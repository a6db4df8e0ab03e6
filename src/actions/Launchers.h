#pragma once

#include <QString>

#include <optional>

namespace korvane {

struct AppState;

// What the launchers' confirmations look at: the selection's counts (lblNumOfDirsSelected,
// lblNumOfFilesSelected read as numbers) and two criteria of the main window.
struct LauncherCriteria {
    long selectedFolders = 0;
    long selectedFiles = 0;
    bool includeSubFolders = false;  // chkIncludeSubFolders ticked
    bool allObjects = false;         // optFilesVsDirs(2), All Objects, chosen
};

// Copy and the folder summary ask first when several folders, or folders and files, are
// selected with their subfolders as All Objects; Move and Remove Un and Move only for several
// folders.
bool CopyConfirmationNeeded(const LauncherCriteria& criteria);
bool MoveConfirmationNeeded(const LauncherCriteria& criteria);

// The two questions (OK and Cancel, Cancel the default); the button pressed, 1 OK or 2 Cancel.
int ConfirmCopyMultipleFolders(AppState& state);
int ConfirmMoveMultipleFolders(AppState& state);

// The destination of Remove Un and Move for the first selected object: its folder, renamed by
// removing the first "Un" (any case) of that folder's own name, beside it. Nothing when the
// folder's name holds no "Un".
std::optional<QString> RemoveUnDestination(const QString& objectPath);

// A caption read as a whole number; anything else counts as 0.
long CaptionNumber(const QString& caption);

}  // namespace korvane
