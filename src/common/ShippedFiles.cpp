/*
 * Finds a file shipped with the program: first beside the program, then in the installed data
 * folder derived from the program folder; an empty program folder or no match gives the empty
 * text.
 */
#include "common/ShippedFiles.h"

#include <QDir>
#include <QFileInfo>

#include "common/PathHelpers.h"

namespace korvane {

QString InstalledDataFolder(const QString& programFolder) {
    if (programFolder.isEmpty()) {
        return {};
    }
    // KORVANE_DATA_FROM_PROGRAM is set by the build from the install layout: "../share/korvane".
    return QDir::cleanPath(programFolder + QLatin1Char('/') +
                           QStringLiteral(KORVANE_DATA_FROM_PROGRAM));
}

QString FindShippedFile(const QString& programFolder, const QString& name) {
    if (programFolder.isEmpty()) {
        return {};
    }
    // The program folder is checked first, so a copy beside the program takes precedence over the
    // installed one.
    for (const QString& folder : {programFolder, InstalledDataFolder(programFolder)}) {
        const QString file = JoinPath(folder, name);
        if (QFileInfo(file).isFile()) {
            return file;
        }
    }
    return {};
}

}  // namespace korvane
