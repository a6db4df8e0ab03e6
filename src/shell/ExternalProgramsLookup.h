#pragma once

namespace korvane {

struct AppState;

// Look up the programs the program starts for the user (text editor, word processor, audio
// players) and the fallback for objects without an association. Until the lookups are written
// nothing is found, which the callers treat as "not installed".
void FindNotepad(AppState& state);
void FindWordPad(AppState& state);
void FindWinAmp(AppState& state);
void FindVLC(AppState& state);
void FindShellVerbFallbacks(AppState& state);

}  // namespace korvane
