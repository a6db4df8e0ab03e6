/*
 * Decides where the program keeps its data and derives every data-file path from that folder.
 * ChooseDataFolder prefers the program's own folder, and otherwise falls back to a korvane folder
 * under the user's data home, creating it; a non-empty problem tells the caller not to start.
 * BuildDataFilePaths needs the chosen folder in paths.strDataFolder before it runs.
 */
#include "app/StartUp.h"

#include <QDir>

#include <unistd.h>

#include "common/ActionLog.h"
#include "common/ProgramVersion.h"
#include "common/ShippedFiles.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "state/AppState.h"

namespace korvane {

namespace {

bool WritableFolder(const QString& folder) {
    // Write permission alone is not enough: creating entries in a folder also needs search (X)
    // permission, and the path is checked in its raw bytes.
    return StatThroughLinks(folder).isFolder() && ::access(EncodePathBytes(folder).constData(), W_OK | X_OK) == 0;
}

QString UserDataHome(const Environment* env) {
    // A null env reads the process environment; a given one lets the lookup be fed other values.
    const auto value = [env](const char* name) {
        return env ? env->Value(QString::fromLatin1(name)) : qEnvironmentVariable(name);
    };
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    const QString xdg = value("XDG_DATA_HOME");
    if (xdg.startsWith(QLatin1Char('/'))) {
        // cleanPath drops doubled and trailing separators: "/home/u//data/" becomes
        // "/home/u/data".
        return QDir::cleanPath(xdg);
    }
    const QString home = value("HOME");
    if (home.startsWith(QLatin1Char('/'))) {
        // With HOME=/home/u this gives /home/u/.local/share.
        return QDir::cleanPath(home + QStringLiteral("/.local/share"));
    }
    // Neither variable is absolute, so the caller reports that no data folder can be made.
    return {};
}

}  // namespace

DataFolderChoice ChooseDataFolder(const QString& programFolder, const Environment* env,
                                  const FolderWritable& canWrite) {
    // An empty canWrite falls back to the system check above.
    const FolderWritable writable = canWrite ? canWrite : FolderWritable(WritableFolder);
    DataFolderChoice choice;
    const QString own = QDir::cleanPath(programFolder);
    const bool installed =
        !programFolder.isEmpty() && StatThroughLinks(InstalledDataFolder(own)).isFolder();
    // The own folder is used only when it is known, not an installed copy's, and writable.
    if (!programFolder.isEmpty() && !installed && writable(own)) {
        choice.strDataFolder = own;
        return choice;
    }
    // Set for every other outcome, failures included.
    choice.blnAppInProtectedFolder = true;
    const QString base = UserDataHome(env);
    if (base.isEmpty()) {
        choice.problem = QStringLiteral(
            "Neither the program's folder nor a home folder can hold "
            "Korvane's data (HOME is not set).");
        return choice;
    }
    // E.g. /home/u/.local/share/korvane.
    choice.strDataFolder = base + QStringLiteral("/korvane");
    // HOME and XDG_DATA_HOME may hold any bytes: the folder is made of the very bytes they hold.
    if (!FileSystem().CreateFolderPath(choice.strDataFolder).ok()) {
        choice.problem = QStringLiteral("Korvane could not create its data folder ") +
                         choice.strDataFolder + QLatin1Char('.');
    } else if (!writable(choice.strDataFolder)) {
        choice.problem = QStringLiteral("Korvane cannot write to its data folder ") +
                         choice.strDataFolder + QLatin1Char('.');
    }
    return choice;
}

void BuildDataFilePaths(DataFilePaths& paths, const QDateTime& start) {
    const QString& folder = paths.strDataFolder;
    paths.strDestHistoryFile = folder + QStringLiteral("/KVFDFolderHistoryFile.txt");
    paths.strSearchForHistoryFile = folder + QStringLiteral("/KVFSSearchHistoryFile.txt");
    paths.strFolderHistoryFile = folder + QStringLiteral("/KVFSFolderHistoryFile.txt");
    paths.strTargetPathFile = folder + QStringLiteral("/KVTargetPathFile.txt");
    // Only the action log name depends on start; the other seven names are fixed.
    paths.strActionLogFile = ActionLogName(folder, start);
    paths.strErrorLogFile = folder + QStringLiteral("/KVProgramError.log");
    paths.strOptionFile = folder + QStringLiteral("/KVOptionFile.txt");
    paths.strOptionBackupFile = folder + QStringLiteral("/KVOptionFile.bak");
}

QString MainCaption() {
    return QStringLiteral("Search Form - Korvane v") + ProgramVersionText() +
           QStringLiteral("  -  free software, provided as is, without any warranty");
}

}  // namespace korvane
