#include "shell/ExternalProgramsLookup.h"

#include "state/AppState.h"

namespace korvane {

void FindNotepad(AppState&) {}
void FindWordPad(AppState&) {}
void FindWinAmp(AppState&) {}
void FindVLC(AppState&) {}

void FindShellVerbFallbacks(AppState& state) {
    state.programs.blnStarShellFound = false;
    state.programs.blnUnknownShellFound = false;
}

}  // namespace korvane
