#pragma once

namespace korvane {

struct AppState;

// Loads the action window once, hidden, so that it only needs to be shown later. Until the
// action window exists this leaves what its load would leave: no action done or cancelled.
void PreloadActionWindow(AppState& state);
// Closes the action window at exit (it saves the destination history then).
void UnloadActionWindow(AppState& state);

}  // namespace korvane
