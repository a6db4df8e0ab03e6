#pragma once

namespace korvane {

struct AppState;

// Loads the action window once, hidden, so that it only needs to be shown later. Until the
// action window exists this leaves what its load would leave: no action done or cancelled, and
// the destination history read. False when the program must end at once (a damaged destination
// history the user chose to repair by hand).
bool PreloadActionWindow(AppState& state);
// Closes the action window at exit; the destination history is saved then.
void UnloadActionWindow(AppState& state);

}  // namespace korvane
