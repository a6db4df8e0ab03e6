#pragma once

#include <QString>

namespace korvane {

// The programs the program starts for the user: found flags and their command lines.
struct ExternalPrograms {
    bool blnNotepadFound = false;
    QString strNotepad;
    bool blnWordPadFound = false;
    QString strWordPad;
    bool blnWinAmpFound = false;
    QString strWinAmp;
    bool blnVLCFound = false;
    QString strVLC;
    QString strBrowser;
    // Fallbacks for opening objects without an association.
    bool blnStarShellFound = false;
    bool blnUnknownShellFound = false;
};

}  // namespace korvane
