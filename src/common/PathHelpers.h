#pragma once

#include <QString>

#include <optional>

#include "common/platform/FsResult.h"

namespace korvane {

struct AppState;
class FileSystem;
class Mounts;

// The text after the last "." anywhere in the text (a "." in a folder name counts); empty when
// there is no "." or it is the last character.
QString FileExtension(const QString& text);

// The last name of a path ("/a/b/" gives "b", "/" gives the empty text).
QString GetObjectName(const QString& path);

// The folder that holds the path; the path itself when it has no "/" or no parent ("/").
QString GetParentFolder(const QString& path);

// The parent folder followed by one "/" ("/a" gives "/", "/a/b" gives "/a/"); the path itself
// when it has no "/".
QString GetParentFolderWithSlash(const QString& path);

// The text followed by "/" unless it already ends with one; the empty text gives "/". The way to
// put a name after a folder: GetFolderWithSlash(folder) + name works for "/" too.
QString GetFolderWithSlash(const QString& text);
// The folder followed by "/" and the name (one "/" also after the root).
QString JoinPath(const QString& folder, const QString& name);

// The text without one trailing "/"; the root "/" itself stays.
QString RemoveTrailSlash(const QString& text);

// The number of "/" in the text: the depth of a path.
int CountBackslashes(const QString& text);

// The mount point that holds the path ("/" is the root of roots); where a walk up the folder
// tree stops: at the folder for which GetDriveOrShare(folder) == RemoveTrailSlash(folder). A
// relative path gives its first name.
QString GetDriveOrShare(const QString& path, const Mounts& mounts);

// True when the path is the root of a drive: a mount point, "/" included.
bool IsRootPath(const QString& path, const Mounts& mounts);

// Tidies a typed path: removes blanks at both ends and around "|" (a blank next to "/" may be
// part of a name). With `slashFlag` also collapses runs of "/" into one and drops one trailing
// "/" (never the root "/" itself). Changes `text` and returns it.
QString TrimPathSpaces(QString& text, bool slashFlag);

// The same for folders the user names (search locations, destinations, the lines of batch and
// multiple-path lists, the Special Rule's folder), as a folder's own name may end in a blank: a
// "|"-piece keeps the blanks that end it when, without the blanks before it and with "~", $NAME
// and %NAME% expanded, it is the full path of an existing folder exactly. The text keeps its
// variables as typed.
QString TrimLocationSpaces(const AppState& state, QString& text, bool slashFlag);

// true for a file (a link counts as one), false for a folder, nothing when neither can be told
// (missing, or the look-up failed).
std::optional<bool> GetObjectType(const QString& path);
std::optional<bool> GetObjectType(const FileSystem& fs, const QString& path);

// Puts the attribute value on the object unless `skip` is set.
FsResult ChangeAttributes(FileSystem& fs, const QString& path, int attributes, bool skip);

// Merges the attributes of two objects: read-only, hidden, system and archive set in either;
// every other bit is dropped.
int CombineAttributes(int first, int second);

}  // namespace korvane
