#include "common/PathCase.h"

#include <QStringList>

#include "common/PathHelpers.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kMaxLevels = 100;

// Removes one final quote, one leading quote, then a final "/".
void CleanPath(QString& path) {
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    path = RemoveTrailSlash(path);
}

// A leading %NAME% expanded from the environment; unknown names stay as written.
QString ExpandLeadingVariable(const AppState& state, const QString& path) {
    if (!path.startsWith(QLatin1Char('%')))
        return path;
    const int end = int(path.indexOf(QLatin1Char('%'), 1));
    if (end < 2 || !state.platform.env)
        return path;
    const QString name = path.mid(1, end - 1);
    if (!state.platform.env->Contains(name))
        return path;
    return state.platform.env->Value(name) + path.mid(end + 1);
}

// The name of `name` inside `folder` as stored: the exact name when it exists, else the one
// entry that matches it without regard to case; empty when there is none or several.
QString StoredName(const FileSystem& fs, const QString& folder, const QString& name) {
    const QString exact = GetFolderWithSlash(folder) + name;
    if (fs.Exists(exact))
        return name;
    QString found;
    for (const auto& entry : fs.ListFolder(folder.isEmpty() ? QStringLiteral("/") : folder)) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (!found.isEmpty())
                return {};  // ambiguous: two names differ only in case
            found = entry.name;
        }
    }
    return found;
}

// Rebuilds the names after the kept first part; false when a level cannot be found.
bool RebuildLevels(const AppState& state, const QString& given, const QString& working,
                   QString* result) {
    const int firstGiven = int(given.indexOf(QLatin1Char('/')));
    if (firstGiven < 0)
        return false;
    // The levels are counted in the path as given; their names are looked up in the working
    // path, whose leading part may be an expanded variable.
    const int levels = int(given.mid(firstGiven + 1).count(QLatin1Char('/'))) + 1;
    if (levels > kMaxLevels + 1)
        return false;
    const QStringList parts = working.split(QLatin1Char('/'));
    if (parts.size() <= levels)
        return false;
    QString folder = parts.mid(0, parts.size() - levels).join(QLatin1Char('/'));
    QString rebuilt = given.left(firstGiven);
    for (const QString& name : parts.mid(parts.size() - levels)) {
        const QString stored = StoredName(FileSystemOf(state), folder, name);
        if (stored.isEmpty())
            return false;
        folder += QLatin1Char('/') + stored;
        rebuilt += QLatin1Char('/') + stored;
    }
    *result = rebuilt;
    return true;
}

}  // namespace

const FileSystem& FileSystemOf(const AppState& state) {
    static const FileSystem real;
    return state.platform.fs ? *state.platform.fs : real;
}

QString FixPathCase(AppState& state, QString& path) {
    const QString given = path;
    CleanPath(path);
    if (!path.contains(QLatin1Char('/')) || path == QLatin1String("/"))
        return given;
    const QString working = ExpandLeadingVariable(state, path);
    QString result;
    if (!RebuildLevels(state, path, working, &result))
        return given;
    if (result.size() > state.platform.limits.maxPath)
        return path;
    return result;
}

QString GetObjectCase(AppState& state, QString& path, QString& kind) {
    const QString given = path;
    CleanPath(path);
    if (!path.contains(QLatin1Char('/')))
        return {};
    if (path == QLatin1String("/"))
        return given;
    QString result;
    if (!RebuildLevels(state, path, path, &result))
        return {};
    if (kind.isEmpty()) {
        const ObjectInfo info = FileSystemOf(state).Stat(result);
        if (!info.exists())
            return {};
        kind = info.isFolder() ? QStringLiteral("Folder") : QStringLiteral("File");
    } else {
        // The object must be of the kind asked for.
        const ObjectInfo info = FileSystemOf(state).Stat(result);
        const bool folder = info.isFolder();
        if (!info.exists() || (kind == QLatin1String("File") && folder) ||
            (kind == QLatin1String("Folder") && !folder) ||
            (kind != QLatin1String("File") && kind != QLatin1String("Folder"))) {
            return {};
        }
    }
    return result;
}

}  // namespace korvane
