#include "actions/MultiplePathLists.h"

#include <QDir>
#include <QSet>

#include "common/BoundedReads.h"
#include "common/EnvVars.h"
#include "common/PathHelpers.h"
#include "search/MultiplePathList.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// A root must name one folder by its full path: a relative line would depend on where the
// program happens to run, and "." or ".." would lead somewhere else than the line reads.
bool IsUsableRoot(const QString& root) {
    if (!root.startsWith(QLatin1Char('/'))) {
        return false;
    }
    for (const QString& name : root.split(QLatin1Char('/'))) {
        if (name == QLatin1String(".") || name == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

}  // namespace

MultiplePathListRead ReadMultiplePathList(AppState& state, const QString& file,
                                          const QStringList& listed, int maxRoots) {
    MultiplePathListRead read;
    const MultiplePathListLines list = ReadMultiplePathList(state, *state.platform.fs, file);
    if (!list.result.ok()) {
        read.message = list.tooLarge ? ListTooLargeText(file)
                                     : QStringLiteral("The multiple path list ") + file +
                                           QStringLiteral(" could not be read (") +
                                           list.result.description +
                                           QStringLiteral(
                                               "). The destination folders were left as they "
                                               "were.");
        return read;
    }
    read.endMarkFound = list.endMark;
    QSet<QString> seen(listed.begin(), listed.end());
    for (qsizetype i = 0; i < list.lines.size(); ++i) {
        // Blanks at the end of a line belong to a folder's name only where that folder exists;
        // blanks before its first "/" never do.
        QString root = list.lines[i];
        TrimLocationSpaces(state, root, true);
        if (root.isEmpty()) {
            continue;
        }
        if (root.contains(QLatin1Char('%'))) {
            root = RemoveEnvVarAndRestorePath(state, root);
        }
        if (!IsUsableRoot(root)) {
            read.message = QStringLiteral("Line ") + QString::number(i + 1) +
                           QStringLiteral(" of the multiple path list ") + file +
                           QStringLiteral(" is not a full folder path without \".\" or \"..\": ") +
                           list.lines[i] + QStringLiteral("\r\n\r\nThe file was not used.");
            read.roots.clear();
            return read;
        }
        // Repeated "/" and a trailing "/" name the same folder.
        root = QDir::cleanPath(root);
        if (seen.contains(root)) {
            continue;
        }
        seen.insert(root);
        read.roots.push_back(root);
        if (listed.size() + read.roots.size() > maxRoots) {
            read.message = QStringLiteral("The multiple path lists picked name more than ") +
                           QString::number(maxRoots) + QStringLiteral(" destination folders; ") +
                           file + QStringLiteral(" was not used.");
            read.roots.clear();
            return read;
        }
    }
    read.ok = true;
    return read;
}

}  // namespace korvane
