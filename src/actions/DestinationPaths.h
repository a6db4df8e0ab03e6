#pragma once

#include <QString>

#include "common/platform/FsResult.h"

namespace korvane {

class Mounts;
struct AppState;
struct DestinationControls;

// The full path an object gets at the destination root state.actionWindow.intDestRootIndex,
// by the window's destination mode and folder structure (the first button on of each):
//   One Location:        none D/N · Mirroring: mount point of D + P below its own mount point
//                        · Folder to folder D/R · Backup D + the whole P
//   Multiple Locations:  the same with T & D in place of D (Mirroring: the mount point of T)
//   Up Folder Tree:      the folder the given number of levels above the object, never above
//                        the mount point that holds it, + "/" + (prefix + " ") + N
//   Special Rule:        the folder the rule gives + "/" + N
// (D the destination box, T the root, N the name, P the path, R the path below the search
// folder.) "CopyRenameAsFolderName" names the copy after the innermost folders of P. An
// unsupported combination gives the empty text. When the rule gives no folder, "/" + N comes
// back with blnNoSpecialRuleDest and blnSpecialRuleFailed set. A level count that is not a
// whole number in range gives the empty text and `failure` (13 or 6) for the caller's error
// handling.
QString GetDestinationPath(AppState& state, const DestinationControls& controls,
                           const QString& name, const QString& pathName,
                           FsResult* failure = nullptr);

// The folder below a Multiple Locations root that the destination box names: the box holds a
// part of a path below every root, "Sorted" and "/Sorted" alike; an empty box names the root.
// Where the objects of that root go, so every text that names it comes from here.
QString FolderBelowRoot(const QString& root, const QString& boxText);

// Sets strFolderPrefix for the object lngObjectIndex: the names of the folders it moves past
// going up the tree, outermost first, joined by blanks.
FsResult RenameFolderPrefix(AppState& state, const DestinationControls& controls);

// "/x" gives "x"; any other text "/" + the text without its last character.
QString ConvertLeadingSlash(const QString& text);
// The part of a path below the mount point that holds it, beginning with "/" (the empty text
// for the mount point itself).
QString GetAfterRoot(const QString& path, const Mounts& mounts);
// The last `levels` names of a path with "/" and ":" turned into blanks; `levels` is lowered to
// the number of names (+1 for the text before the first "/") when it is larger.
QString ReturnLastLevels(const QString& path, long& levels);
// Turns every "/" and ":" of the text into a blank, in place, and returns it.
QString ReturnNoSlashOrColon(QString& text);

}  // namespace korvane
