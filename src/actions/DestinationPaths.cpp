/*
 * Builds the destination path of the object the action window is working on, along with the small
 * path helpers it uses. GetDestinationPath takes the first ticked mode and structure buttons from
 * DestinationControls. It reads the object index and destination root index from
 * state.actionWindow, so callers set lngObjectIndex, and intDestRootIndex for Multiple Locations,
 * before calling it. For Up Folder Tree, RenameFolderPrefix fills strFolderPrefix, which
 * GetDestinationPath and the duplicate renaming then put in front of the name. Level counts go
 * through ReadLevelCount, whose failures come back as FsResult values for the caller's error
 * handling. When no mount table is set, an empty FixedMounts table is used.
 */
#include "actions/DestinationPaths.h"

#include <limits>

#include "actions/SpecialRule.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/Mounts.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// These are the error numbers placed in the FsResult that ReadLevelCount hands back.
constexpr int kErrTypeMismatch = 13;
constexpr int kErrOverflow = 6;

// The level count of txtFolderTree as a whole number within `maximum`.
bool ReadLevelCount(const QString& text, long maximum, long* value, FsResult* failure) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The text is trimmed first, so " 3 " reads as 3. An empty text fails the conversion and is
    // reported as a type mismatch.
    const qlonglong number = trimmed.toLongLong(&ok);
    if (!ok) {
        // Digits that do not fit any number overflow; anything else is no number at all.
        bool digits = !trimmed.isEmpty();
        for (const QChar c : trimmed)
            digits = digits && c.isDigit();
        if (failure)
            *failure = digits ? FsFailure(kErrOverflow, QStringLiteral("Overflow"))
                              : FsFailure(kErrTypeMismatch, QStringLiteral("Type mismatch"));
        return false;
    }
    // The accepted range is that of a signed number with this maximum: with 32767, the range is
    // -32768 to 32767. A negative count passes, and the level loops then do not run.
    if (number > maximum || number < -maximum - 1) {
        if (failure)
            *failure = FsFailure(kErrOverflow, QStringLiteral("Overflow"));
        return false;
    }
    *value = static_cast<long>(number);
    return true;
}

// The mount point that holds a path, the empty text for "/" so that it can stand in front of a
// path below it.
QString RootPrefix(const QString& path, const Mounts& mounts) {
    const QString root = GetDriveOrShare(path, mounts);
    // For example, a path under "/" gives the empty text, so Append("", "/home/a") keeps a single
    // leading "/".
    return root == QLatin1String("/") ? QString() : root;
}

// A folder followed by a text that begins with "/", with one "/" between them.
QString Append(const QString& folder, const QString& tail) {
    // For example, both "/mnt/x/" and "/mnt/x" with "/a" give "/mnt/x/a".
    return (folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder) + tail;
}

// Returns -1 when no button is on. That value matches no case in GetDestinationPath, so the empty
// text comes back.
int FirstOn(const std::array<bool, 4>& buttons) {
    for (int i = 0; i < 4; ++i) {
        if (buttons[size_t(i)])
            return i;
    }
    return -1;
}

}  // namespace

// For example, root "/mnt/x" with "Sorted" or "/Sorted" joins "/mnt/x" and "Sorted"; the leading
// "/" is dropped so that JoinPath does not see an absolute part.
QString FolderBelowRoot(const QString& root, const QString& boxText) {
    if (boxText.isEmpty())
        return root;
    return JoinPath(root, boxText.startsWith(QLatin1Char('/')) ? boxText.mid(1) : boxText);
}

// For example, "/abc" gives "abc", and "abc/" gives "/abc".
QString ConvertLeadingSlash(const QString& text) {
    if (text.startsWith(QLatin1Char('/')))
        return text.mid(1);
    return QStringLiteral("/") + text.left(text.size() - 1);
}

QString GetAfterRoot(const QString& path, const Mounts& mounts) {
    const QString root = GetDriveOrShare(path, mounts);
    // Below the root mount "/", the whole path is already the part after it. A path that does not
    // start with its own mount point gives the empty text.
    if (root == QLatin1String("/"))
        return path;
    if (!path.startsWith(root))
        return {};
    return path.mid(root.size());
}

QString ReturnNoSlashOrColon(QString& text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char(':'))
            c = QLatin1Char(' ');
    }
    return text;
}

// Collects the slash positions so the start of the last `levels` names can be found without
// splitting the text.
QString ReturnLastLevels(const QString& path, long& levels) {
    std::vector<qsizetype> slashes;  // positions of every "/", in order
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == QLatin1Char('/'))
            slashes.push_back(i);
    }
    // The names are the slashes plus one, and the first name is the text before the first "/". For
    // example, "/a/b/c" has 3 slashes and so 4 names. With levels 2, index is 2, and the text
    // after the second "/" is "b/c", returned as "b c". A levels of 0 or less gives the whole
    // path.
    const long names = static_cast<long>(slashes.size()) + 1;
    if (levels > names)
        levels = names;
    // The text after the "/" that stands `levels` names from the end; none means the whole path.
    const long index = names - levels;  // counted from 1
    QString text = index >= 1 && index <= static_cast<long>(slashes.size())
                       ? path.mid(slashes[size_t(index - 1)] + 1)
                       : path;
    return ReturnNoSlashOrColon(text);
}

QString GetDestinationPath(AppState& state, const DestinationControls& controls,
                           const QString& name, const QString& pathName, FsResult* failure) {
    ActionWindowState& window = state.actionWindow;
    // Cleared on every call so the flag tells only about this path. blnSpecialRuleFailed is not
    // cleared here and stays set across calls.
    window.blnNoSpecialRuleDest = false;
    if (failure)
        *failure = FsResult::Success();
    const Mounts* mounts = state.platform.mounts;
    static const FixedMounts kRootOnly({});
    const Mounts& table = mounts ? *mounts : static_cast<const Mounts&>(kRootOnly);

    const QString& d = controls.strDirText;
    const int mode = FirstOn(controls.optTo);
    const int structure = FirstOn(controls.optStructure);
    // Gives the current object's path below the search folder, or the empty text when the index
    // lies outside strSelRelPath.
    const auto relative = [&]() -> QString {
        const auto index = static_cast<size_t>(window.lngObjectIndex);
        const auto& rel = state.selection.strSelRelPath;
        return index < rel.size() ? rel[index] : QString();
    };

    switch (mode) {
        case OneLocation:
            // This action works only with no structure. For example, "/m/Artist/Album/t.mp3" with
            // level count 2 has parent "/m/Artist/Album", giving "Artist Album", plus ".mp3",
            // placed in D.
            if (state.action.strAction == QLatin1String("CopyRenameAsFolderName")) {
                if (structure != StructureNone)
                    return {};
                long levels = 0;
                if (!ReadLevelCount(controls.strFolderTreeText, std::numeric_limits<int>::max(),
                                    &levels, failure))
                    return {};
                QString copyName = ReturnLastLevels(GetParentFolder(pathName), levels);
                const QString extension = FileExtension(name);
                if (!extension.isEmpty())
                    copyName += QLatin1Char('.') + extension;
                return JoinPath(d, copyName);
            }
            switch (structure) {
                case StructureNone:
                    return JoinPath(d, name);
                case Mirroring:
                    // Only D's mount point is kept. For example, D "/mnt/b/x" on mount "/mnt/b"
                    // and P "/home/u/f" under "/" give "/mnt/b/home/u/f".
                    return Append(RootPrefix(d, table), GetAfterRoot(pathName, table));
                case FolderToFolder:
                    return JoinPath(d, relative());
                case Backup:
                    // For example, D "/bk" and P "/home/u/f" give "/bk/home/u/f".
                    return Append(d, pathName);
                default:
                    return {};
            }
        case MultipleLocations: {
            // intDestRootIndex is used as it stands to index strDestRoot. An index outside the
            // array gives an empty root.
            const auto index = static_cast<size_t>(window.intDestRootIndex);
            const QString root =
                index < window.strDestRoot.size() ? window.strDestRoot[index] : QString();
            const QString folder = FolderBelowRoot(root, d);
            switch (structure) {
                case StructureNone:
                    return JoinPath(folder, name);
                case Mirroring:
                    // Mirroring uses only the root's mount point; the box text and the rest of the
                    // root are not used.
                    return Append(RootPrefix(root, table), GetAfterRoot(pathName, table));
                case FolderToFolder:
                    return JoinPath(folder, relative());
                case Backup:
                    return Append(folder, pathName);
                default:
                    return {};
            }
        }
        case UpFolderTree: {
            if (structure != StructureNone)
                return {};
            long levels = 0;
            // The cap here is 32767, while the other level counts accept up to the largest int.
            if (!ReadLevelCount(controls.strFolderTreeText, 32767, &levels, failure))
                return {};
            // Up the tree, but never above the mount point that holds the object.
            const QString mountPoint = GetDriveOrShare(pathName, table);
            QString folder = GetParentFolderWithSlash(pathName);
            for (long k = 0; k < levels; ++k) {
                if (RemoveTrailSlash(folder) == mountPoint)
                    break;
                folder = GetParentFolder(folder);
            }
            // A blank prefix gives the plain name. Otherwise the prefix and the name are joined by
            // a space, the same form RenameObjForDuplicate builds.
            if (HasNoValue(LooseValue(window.strFolderPrefix)))
                return JoinPath(folder, name);
            return JoinPath(folder, window.strFolderPrefix + QLatin1Char(' ') + name);
        }
        case SpecialRule: {
            QString rule = d;
            const QString folder = SpecialRuleConvert(state, pathName, rule);
            // Callers tell this "/" + N apart from a real path by blnNoSpecialRuleDest, which
            // ServeRoot and RenameObjForDuplicate check before writing anything.
            if (folder.isEmpty()) {
                window.blnNoSpecialRuleDest = true;
                window.blnSpecialRuleFailed = true;
                return QStringLiteral("/") + name;
            }
            return JoinPath(folder, name);
        }
        default:
            return {};
    }
}

// Clears strFolderPrefix first. If the level count fails, the FsResult is returned and the prefix
// stays empty.
FsResult RenameFolderPrefix(AppState& state, const DestinationControls& controls) {
    ActionWindowState& window = state.actionWindow;
    window.strFolderPrefix.clear();
    const auto index = static_cast<size_t>(window.lngObjectIndex);
    const auto& paths = state.selection.strSelPathName;
    QString current = index < paths.size() ? paths[index] : QString();
    static const FixedMounts kRootOnly({});
    const Mounts& table =
        state.platform.mounts ? *state.platform.mounts : static_cast<const Mounts&>(kRootOnly);
    const QString mountPoint = GetDriveOrShare(current, table);
    QString prefix;
    FsResult failure;
    // The level count is read again on each pass, and the loop ends once k reaches it.
    for (long k = 0;; ++k) {
        long levels = 0;
        if (!ReadLevelCount(controls.strFolderTreeText, std::numeric_limits<int>::max(), &levels,
                            &failure))
            return failure;
        if (k >= levels)
            break;
        // A path with no "/" has no parent. The pass still counts as a level, and current is left
        // as it is.
        if (!current.contains(QLatin1Char('/')))
            continue;
        const QString parent = GetParentFolder(current);
        // The mount point holding the object is as far up as it goes: it names nothing.
        if (RemoveTrailSlash(current) != mountPoint && parent != mountPoint)
            prefix = QLatin1Char(' ') + GetObjectName(parent) + prefix;
        // Once current is the mount point it stays there, so the remaining levels add nothing.
        current = RemoveTrailSlash(current) == mountPoint ? current : parent;
    }
    // Strips the leading blank that each added name brings.
    qsizetype start = 0;
    while (start < prefix.size() && prefix.at(start) == QLatin1Char(' '))
        ++start;
    window.strFolderPrefix = prefix.mid(start);
    return FsResult::Success();
}

}  // namespace korvane
