#pragma once

namespace korvane {

struct AppState;

// Builds the default search folders, the drive table and any missing default-search list files.
// Nothing is built yet: the location box offers only what the user types.
void UpdateDefSearchFolders(AppState& state);

}  // namespace korvane
