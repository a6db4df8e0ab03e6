#pragma once

#include <QString>

#include "common/platform/DesktopEntry.h"

namespace korvane {

// The programs the program starts for the user, looked up once at start: a found flag and how
// to start each. A flag stays false when the program is not installed; each user then falls
// back as it must.
struct ExternalPrograms {
    // The text editor: the default application for plain text.
    bool blnNotepadFound = false;
    DesktopEntry strNotepadCommand;
    // The rich-text application: the default for rich text, else the text editor.
    bool blnWordPadFound = false;
    DesktopEntry strWordPadCommand;
    // The media players, by their programs' paths: vlc and audacious.
    bool blnVLCFound = false;
    QString strVLCCommand;
    bool blnWinAmpFound = false;
    QString strWinAmpCommand;
    // The file name of the web browser's program, set by every browser look-up that finds one.
    QString strBrowserExe;
    // Fallbacks for objects without an association: an application registered for unknown
    // content (blnUnknownShellFound); blnStarShellFound has no counterpart and stays false.
    bool blnStarShellFound = false;
    bool blnUnknownShellFound = false;
};

}  // namespace korvane
