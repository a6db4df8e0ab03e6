#pragma once

namespace korvane {

// Flags of the list-file driven runs and the playlist duplicate mode.
struct AutomationState {
    bool blnAutoMove = false;
    bool blnAutoPlaylist = false;
    bool blnPlaylistMode = false;
};

}  // namespace korvane
