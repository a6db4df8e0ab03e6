#pragma once

#include <QString>

#include <functional>

#include "actions/ActionContext.h"

namespace korvane {

// Copying and moving one selected object. Nothing is ever replaced implicitly: a copy is made
// under a marked temporary name in the destination's folder (".korvane-…") and renamed into place
// without replacing, so a final name never holds a partial copy; a folder is built under a
// temporary sibling the same way. Every object gets an action-log line, success or failure.

// Copies one file, link or folder to `destination`, the name exactly as the duplicate test looked
// it up (rewritten only to the form used for a long path). `mode` is
// the empty text or "overwrite". Overwriting copies to the temporary and flushes it, sends the
// old object to the trash (no question), then renames the copy into place; a refused trash
// leaves the old object and counts as failed. A plain copy onto an existing name gives Exists.
// A folder that holds the object (by device and inode) is never overwritten: that is a failure.
ObjectOutcome CopyObject(ActionContext& action, const QString& sourcePath,
                         const QString& workingPath, QString& destination, bool isFile,
                         const QString& mode);

// Moves one object to `destination` (rewritten) with one rename on its own file system. Across
// file systems it copies (flushed), renames the copy into place and then sends the source to
// the trash; a refused trash leaves both. `rename` tells that the object is renamed in place
// (only the status and log texts differ); `logNote` is added to the success line.
ObjectOutcome MoveObject(ActionContext& action, const QString& displayPath,
                         const QString& workingPath, QString& destination, bool isFile, bool rename,
                         const QString& logNote);

// Recycle and replace, for one object whose destination holds a duplicate it may replace (a file
// or a folder, of either kind). The replacement is made ready beside the duplicate first: a copy
// is made and flushed under a temporary name in the destination's folder, and a move renames the
// object to a temporary name there (across file systems it copies, and the object goes to the
// trash only at the end). Only then does the duplicate go to the trash (" Recycled " line), and
// the replacement takes its name. When the trash refuses the duplicate, `retryRefusedTrash` is
// asked: true tries the trash again, false undoes the preparation (the object back in its place,
// the duplicate untouched) and gives Skipped. A protected object of a move is copied, its source
// staying; a destination over the length rule is asked about first. A duplicate folder that
// holds the object is never replaced: that is a failure.
ObjectOutcome ReplaceDuplicate(ActionContext& action, const QString& displayPath,
                               const QString& workingPath, QString& destination, bool isFile,
                               bool move, const std::function<bool()>& retryRefusedTrash);

// The long-destination rule of a copy, move or rename: a destination longer than `threshold` is
// asked about (NotifyPathTooLong, naming `routine`); going on needs a short form within the
// threshold, which a missing folder part never has here, so the "... folder portion does not
// exist" text follows (logged; shown too outside Automatic Mode, where it cancels the action).
// False when the object is skipped or the action cancelled (bytLongPathAnswer tells which).
bool LongDestinationAllowed(AppState& state, const QString& routine, const QString& displayPath,
                            QString& destination, int threshold);

// Copies or moves the object lngObjectIndex of the selection to strDestPath: nothing when the
// Special Rule found no folder for it; a protected object is copied, also in a move.
ObjectOutcome PerformMoveOrCopy(ActionContext& action);

// Counts one object; every intDoEventsInterval objects the window is redrawn and events run.
void CountDoEvents(ActionContext& action);

// The number of objects between two redraws for a selection of that many files and folders:
// objects / 1000 + 1, to the nearest whole number, halves to the even one.
int DoEventsInterval(long selectedObjects);

// Empty while the folder `folder`, made or still to be made, lies on the drive the running
// command found there when it first wrote under that drive's top folder; once that drive was
// pulled or another mounted in its place, why nothing may be made there: "The drive that held
// <top folder> is no longer there." Each object of a copy, move or rename asks once before
// anything is made for it, and so does CreateMissingFolder.
QString DriveGoneReason(ActionContext& action, const QString& folder);

// Makes a missing folder and every missing level above it, one " Created " line each: the path
// itself with `isFolder`, else the folder that holds it. `path` becomes the folder worked on.
// Sets blnFolderWasCreated, or blnFolderAlreadyExisted when it was there. A level that is a file
// and other failures are reported (HandleError); false when the folder is still missing. Nothing
// is made where the command's drive is no longer there (DriveGoneReason): that is logged.
bool CreateMissingFolder(ActionContext& action, QString& path, bool isFolder);

}  // namespace korvane
