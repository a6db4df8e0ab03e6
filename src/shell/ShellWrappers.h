#pragma once

#include <QString>

namespace korvane {

struct AppState;

// The folder picker: opens on state.strBrowseStartFolder (its default place when that is
// empty) with the prompt as its title; the chosen folder's path, or the empty text on Cancel.
QString GetBrowseFolder(AppState& state, const QString& prompt);

// The picker gives real folders, and a network place the user bookmarked is reached as its
// mount (under $XDG_RUNTIME_DIR/gvfs): there is no network-places entry to resolve, so the
// path stays as it is.
void LinkTargetOfNetHood(QString& path);

// Starts the system information program (hardinfo). When it is not installed or does not
// start: "System Information Is Unavailable At This Time" (title "0", also in Automatic Mode)
// and a record in the error log.
void StartSysInfo(AppState& state);

}  // namespace korvane
