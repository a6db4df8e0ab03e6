#include "actions/ActionWindowPreload.h"

#include "state/AppState.h"

namespace korvane {

void PreloadActionWindow(AppState& state) {
    state.action.blnActionDone = false;
    state.action.blnActionCancelled = false;
}

void UnloadActionWindow(AppState& state) {
    state.action.blnActionCancelled = true;
}

}  // namespace korvane
