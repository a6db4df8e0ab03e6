/*
 * Preload clears the done and cancelled flags, then reads the destination history; unload marks
 * the action cancelled, then saves that history.
 */
#include "actions/ActionWindowPreload.h"

#include "settings/HistoryFiles.h"
#include "state/AppState.h"

namespace korvane {

bool PreloadActionWindow(AppState& state) {
    state.action.blnActionDone = false;
    state.action.blnActionCancelled = false;
    return OpenFolderHistoryFile2(state, FolderHistoryOwner::frmDialog);
}

void UnloadActionWindow(AppState& state) {
    state.action.blnActionCancelled = true;
    SaveFolderHistoryFile2(state, FolderHistoryOwner::frmDialog);
}

}  // namespace korvane
