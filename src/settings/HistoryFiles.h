#pragma once

namespace korvane {

struct AppState;

// The history files of the search boxes. Until the history lists exist there is nothing to read
// or save: the readers find nothing and the program goes on.

// Reads the search-pattern history; false when the program must end at once (a corrupt file the
// user chose not to repair).
bool OpenSearchHistoryFile(AppState& state);
// Reads the search-location history; false as above.
bool OpenFolderHistoryFile2(AppState& state);
void SaveSearchHistoryFile(AppState& state);
void SaveFolderHistoryFile2(AppState& state);

}  // namespace korvane
