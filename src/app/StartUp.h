#pragma once

#include <QDateTime>
#include <QString>

namespace korvane {

struct AppState;
struct DataFilePaths;
class Environment;

// Where the program keeps its data: its own folder when the user can write there (a build
// tree, a portable copy), else $XDG_DATA_HOME/korvane (~/.local/share/korvane), made with its
// missing levels. `problem` says why neither can be used; the program must not start then.
struct DataFolderChoice {
    QString strDataFolder;
    bool blnAppInProtectedFolder = false;
    QString problem;
};
DataFolderChoice ChooseDataFolder(const QString& programFolder, const Environment* env);

// The eight data-file paths under paths.strDataFolder; the action log is named after `start`.
void BuildDataFilePaths(DataFilePaths& paths, const QDateTime& start);

// The main window's caption: "Search Form - Korvane v1.0.0" (the program's version) and the
// notice at its end.
QString MainCaption();

}  // namespace korvane
