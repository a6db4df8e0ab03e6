#pragma once

#include <optional>

#include "common/platform/DesktopEntry.h"

namespace korvane {

struct AppState;

// Looks up, once at start, the programs the program starts for the user and fills
// state.programs: the text editor (the default application for plain text), the rich-text
// application (the default for rich text, else the text editor), the media players vlc and
// audacious, and the fallback for objects without an association. A program that is not
// installed is not found; its users fall back as they must.
void FindNotepad(AppState& state);
void FindWordPad(AppState& state);
void FindWinAmp(AppState& state);
void FindVLC(AppState& state);
void FindShellVerbFallbacks(AppState& state);

// The application for an object that has no association of its own: the one registered for
// unknown content when there is one, else the text editor; nothing when neither exists.
std::optional<DesktopEntry> FindAlternateFileType(const AppState& state);

}  // namespace korvane
