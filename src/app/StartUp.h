#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace korvane {

struct AppState;
struct DataFilePaths;
class Environment;

// Where the program keeps its data: its own folder when the user can write there (a build
// tree, a portable copy), else $XDG_DATA_HOME/korvane (~/.local/share/korvane), made with its
// missing levels. An installed program (one whose installed data folder, PREFIX/share/korvane,
// exists) always keeps its data in the user's folder: PREFIX/bin is no place for logs and
// histories, not in ~/.local and not for root either. `problem` says why no folder can be used; the program must not start
// then. `canWrite` answers whether the user may write to a folder; by default it asks the system.
struct DataFolderChoice {
    QString strDataFolder;
    bool blnAppInProtectedFolder = false;
    QString problem;
};
using FolderWritable = std::function<bool(const QString& folder)>;
DataFolderChoice ChooseDataFolder(const QString& programFolder, const Environment* env,
                                  const FolderWritable& canWrite = {});

// The eight data-file paths under paths.strDataFolder; the action log is named after `start`.
void BuildDataFilePaths(DataFilePaths& paths, const QDateTime& start);

// The main window's caption: "Search Form - Korvane v1.0.0" (the program's version) and the
// notice at its end.
QString MainCaption();

}  // namespace korvane
