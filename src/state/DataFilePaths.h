#pragma once

#include <QString>

namespace korvane {

// The data folder and the data files under it, built once at start.
struct DataFilePaths {
    QString strAppFolder;  // the folder of the program itself
    QString strDataFolder;
    QString strDestHistoryFile;            // KVFDFolderHistoryFile.txt
    QString strSearchForHistoryFile;       // KVFSSearchHistoryFile.txt
    QString strFolderHistoryFile;          // KVFSFolderHistoryFile.txt
    QString strTargetPathFile;             // KVTargetPathFile.txt
    QString strActionLogFile;              // KVAction <mm.dd.yy hh.nn.ss>.log
    QString strErrorLogFile;               // KVProgramError.log
    QString strOptionFile;                 // KVOptionFile.txt
    QString strOptionBackupFile;           // KVOptionFile.bak
    bool blnAppInProtectedFolder = false;  // the data lives under $XDG_DATA_HOME/korvane
};

}  // namespace korvane
