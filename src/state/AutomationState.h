#pragma once

#include <QString>

namespace korvane {

// Flags of the list-file driven runs and the playlist duplicate mode.
struct AutomationState {
    bool blnAutoMove = false;
    bool blnAutoPlaylist = false;
    bool blnPlaylistMode = false;
    // The destination of the automated move's current step, and the duplicate policy the run
    // asks for (the first one set wins).
    QString strAutoDestLine;
    bool blnPresetOverwrite = false;
    bool blnPresetSkipAll = false;
    bool blnPresetAsk = false;
    bool blnPresetRenameAll = false;
    // A step of the automated move was skipped because its destination could not be used.
    bool blnAutoMoveFailed = false;
    // The default destination the runs propose (shown in the main window's lblDetailedStatus);
    // the launchers put it into the action window's destination box.
    QString strDefaultDestination;

    // An automated playlist run writes local (names-only) or full-path playlists; exactly one
    // is set for the whole run.
    bool blnAutoPlaylistLocal = false;
    bool blnAutoPlaylistFullPath = false;
    // The full-path run that writes every playlist into one folder, and that folder (without a
    // trailing "/").
    bool blnAutoPlaylistFull = false;
    QString strAutoPlaylistFolder;
};

}  // namespace korvane
