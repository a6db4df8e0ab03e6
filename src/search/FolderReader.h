#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FsResult.h"

namespace korvane {

// One name read from a folder, with the kind the listing gives without a stat (a symbolic
// link is a Link, whatever it points to).
struct ListedName {
    QString name;
    ObjectKind kind = ObjectKind::Other;
};

// Everything one reading of a folder gives: its entries (without "." and ".."), the improper
// names (ClassifyNameBytes), and the folder's own device and inode.
struct FolderListing {
    std::vector<ListedName> entries;
    std::vector<QByteArray> improperNames;  // their bytes, left out of the entries
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Reads a folder once, in the order the system gives its entries. Improper names (bytes that are
// not valid UTF-8, control characters) are not listed: decoding them would name a different,
// unreachable object. A symbolic link is read as the folder it names only with `followLink` (a
// search folder the user named); the walk below it never follows one.
FsResult ReadFolder(const QString& path, FolderListing* listing, bool followLink = false);

// Whether a look-up asks a file whose blocks fall short of its size for a hole, to decide the
// sparse bit (IsSparseFile), or leaves the bit clear and marks the file (ObjectInfo::holeNotAsked)
// for the caller to ask later (FileHasHoleIn), when it needs the bit at all.
enum class HoleLook { Ask, Leave };

// lstat-based look-up of one object (links described, not followed), with its attribute word
// in the program's bits (MapAttributes). Dates are kept in UTC; the caller shows them in local
// time.
FsResult StatObject(const QString& path, ObjectInfo* info, HoleLook holes = HoleLook::Ask);
// The same for the entry `name` of a folder opened with OpenFolderForStat (`path` is its full
// path, for the attribute word and the reports); folderFd -1 looks the path up whole.
FsResult StatObjectIn(int folderFd, const QString& name, const QString& path, ObjectInfo* info,
                      HoleLook holes = HoleLook::Ask);
// Opens a folder for StatObjectIn (O_PATH); -1 when it cannot be opened.
int OpenFolderForStat(const QString& path);
// FileHasHole for the entry `name` of a folder opened with OpenFolderForStat, or for `path`
// whole when folderFd is -1.
bool FileHasHoleIn(int folderFd, const QString& name, const QString& path);

// The attribute bits that the name and the listed kind alone decide, without a stat.
int AttributeBitsWithoutStat();

}  // namespace korvane
