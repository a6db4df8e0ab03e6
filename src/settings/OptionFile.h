#pragma once

namespace korvane {

struct AppState;

// Reads the option file into state.options (defaults where the file or a key is missing) and
// makes the backup copy.
void OpenOptionFile(AppState& state);
// Writes state.options to the option file; false when it could not be written.
bool SaveOptionFile(AppState& state);

}  // namespace korvane
