#pragma once

#include <QString>

namespace korvane {

// Flags of the list-file driven runs (the automated move and the two playlist runs) and of the
// playlist duplicate mode. A run's menu handler sets them; the search driver, the move and
// playlist requests, the action window and the playlist writer read them while a step runs.
struct AutomationState {
    // A run is under way: an automated move, or a playlist run of either kind.
    bool blnAutoMove = false;
    bool blnAutoPlaylist = false;
    // At least one step of the current move run had an unusable destination or errors.
    bool blnAutoMoveFailed = false;
    bool blnPlaylistMode = false;
    // The line last read from the search list, and from the destination list: the destination
    // of the current step (the folder searched in the local playlist run).
    QString strAutoSearchLine;
    QString strAutoDestLine;
    // The duplicate policy the run asks for (the first one set wins).
    bool blnPresetOverwrite = false;
    bool blnPresetSkipAll = false;
    bool blnPresetAsk = false;
    bool blnPresetRenameAll = false;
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

    // The main window's part of a run: the search list's file name (shown in the banner), the
    // repeat of the whole batch for files after the pass over folders, and the removal of empty
    // folders after all passes.
    QString strAutoSearchFile;
    bool blnRepeatForFiles = false;
    bool blnRemoveEmptyFoldersAfterSort = false;
};

}  // namespace korvane
