#include "common/PathHelpers.h"

#include <sys/stat.h>

#include <functional>

#include "common/EnvVars.h"
#include "common/PathCase.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

const QChar kSlash = QLatin1Char('/');

// The path without trailing "/" (but "/" itself stays), as the folder parts below are taken.
QString WithoutTrailingSlashes(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == kSlash)
        --end;
    return path.left(end);
}

// The parent part of a path, empty when it has none.
QString ParentPart(const QString& path) {
    const QString trimmed = WithoutTrailingSlashes(path);
    if (trimmed == QLatin1String("/"))
        return {};
    qsizetype slash = trimmed.lastIndexOf(kSlash);
    if (slash < 0)
        return {};
    while (slash > 0 && trimmed.at(slash - 1) == kSlash)
        --slash;  // "a//b" has the parent "a"
    return slash == 0 ? QStringLiteral("/") : trimmed.left(slash);
}

}  // namespace

QString FileExtension(const QString& text) {
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == text.size() - 1)
        return {};
    return text.mid(dot + 1);
}

QString GetObjectName(const QString& path) {
    const QString trimmed = WithoutTrailingSlashes(path);
    if (trimmed == QLatin1String("/"))
        return {};
    return trimmed.mid(trimmed.lastIndexOf(kSlash) + 1);
}

QString GetParentFolder(const QString& path) {
    if (!path.contains(kSlash))
        return path;
    const QString parent = ParentPart(path);
    return parent.isEmpty() ? path : parent;
}

QString GetParentFolderWithSlash(const QString& path) {
    if (!path.contains(kSlash))
        return path;
    return GetFolderWithSlash(ParentPart(path));
}

QString GetFolderWithSlash(const QString& text) {
    return text.endsWith(kSlash) ? text : text + kSlash;
}

QString JoinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString RemoveTrailSlash(const QString& text) {
    if (text.size() > 1 && text.endsWith(kSlash))
        return text.chopped(1);
    return text;
}

int CountBackslashes(const QString& text) {
    return static_cast<int>(text.count(kSlash));
}

QString GetDriveOrShare(const QString& path, const Mounts& mounts) {
    // A relative path has no mount; its first name stands for the root, so walks up it stop.
    if (!path.startsWith(kSlash))
        return path.left(path.indexOf(kSlash));
    return mounts.MountOf(path).mountPoint;
}

bool IsRootPath(const QString& path, const Mounts& mounts) {
    return mounts.IsRoot(path);
}

namespace {

// TrimPathSpaces and TrimLocationSpaces. Blanks before a piece are always stray ones (no path
// begins with a blank); the blanks that end it stay where `keepsEnd`, given the piece from its
// first non-blank on, says they are part of the name it gives.
QString TidyPathText(QString& text, bool slashFlag,
                     const std::function<bool(const QString&)>& keepsEnd) {
    QString result;
    result.reserve(text.size());
    // Blanks go at both ends and around every "|".
    const QStringList parts = text.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += QLatin1Char('|');
        const QString& part = parts.at(i);
        qsizetype start = 0;
        qsizetype end = part.size();
        while (start < end && part.at(start) == QLatin1Char(' '))
            ++start;
        while (end > start && part.at(end - 1) == QLatin1Char(' '))
            --end;
        if (end < part.size() && end > start && keepsEnd && keepsEnd(part.mid(start)))
            end = part.size();
        result += QStringView(part).mid(start, end - start);
    }
    if (slashFlag) {
        QString collapsed;
        collapsed.reserve(result.size());
        for (const QChar c : std::as_const(result)) {
            if (c == kSlash && collapsed.endsWith(kSlash))
                continue;
            collapsed += c;
        }
        result = RemoveTrailSlash(collapsed);
    }
    text = result;
    return text;
}

}  // namespace

QString TrimPathSpaces(QString& text, bool slashFlag) {
    return TidyPathText(text, slashFlag, {});
}

QString TrimLocationSpaces(const AppState& state, QString& text, bool slashFlag) {
    const FileSystem& fs = FileSystemOf(state);
    // Decided on the piece as it will be used: "~", $NAME and %NAME% expanded.
    return TidyPathText(text, slashFlag, [&](const QString& piece) {
        const QString folder = ExpandedForLookUp(state, piece);
        return folder.startsWith(kSlash) && fs.FolderExists(folder);
    });
}

std::optional<bool> GetObjectType(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::lstat(EncodePathBytes(path).constData(), &st) != 0)
        return std::nullopt;
    return !S_ISDIR(st.st_mode);
}

std::optional<bool> GetObjectType(const FileSystem& fs, const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const ObjectInfo info = fs.Stat(path);
    if (!info.exists())
        return std::nullopt;
    return !info.isFolder();
}

FsResult ChangeAttributes(FileSystem& fs, const QString& path, int attributes, bool skip) {
    if (skip)
        return FsResult::Success();
    return fs.SetAttributes(path, attributes);
}

int CombineAttributes(int first, int second) {
    constexpr int kKept = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
    return (first | second) & kKept;
}

}  // namespace korvane
