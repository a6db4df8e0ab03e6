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
};

}  // namespace korvane
