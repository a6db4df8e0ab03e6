#pragma once

#include <QString>

#include <vector>

#include "common/platform/FilePlace.h"
#include "common/platform/FsResult.h"

namespace korvane {

// Outcome of sending one object to the trash.
struct TrashOutcome {
    enum Kind { Trashed, NotFound, Refused, Failed };
    Kind kind = Failed;
    int number = 0;       // the program's error number for Failed/Refused
    QString description;  // the system's text or the reason for a refusal
    QString trashedAs;    // where the object went (the files/ entry)
};

// A file the trash keeps for itself (the size list of the folders in it) that it left as it was:
// something else than a regular file has its name, or it is too large, or it could not be read or
// written. The trash goes on without it; its caller tells it.
struct TrashFileNotice {
    QString path;
    FilePlace place;      // what the name holds, when it is not a regular file
    FsResult failure;     // otherwise why the file was left
    bool adding = false;  // folders moved in were to be added (else one put back taken out)
    // Or, in place of all the above, a whole line for the action log (without its time): what a
    // run that ended had left in a trash, finished or left as it was before an object went there.
    QString line;
};

// The freedesktop.org trash. An object is moved into the trash of its own file system with a
// rename; an object whose file system has no usable trash is refused, never deleted.
class Trash {
public:
    virtual ~Trash() = default;
    virtual TrashOutcome MoveToTrash(const QString& path) = 0;
    // Takes an object back out of the trash: `trashedAs` (where MoveToTrash put it) goes back to
    // `path`, never replacing what has that name now, and its entry leaves the trash. On a
    // failure the object stays in the trash as it was.
    virtual FsResult PutBack(const QString& trashedAs, const QString& path) {
        return FsFailure(kErrPathFileAccess, QStringLiteral("This trash gives nothing back"),
                         path.isEmpty() ? trashedAs : path);
    }
    // Writes what the trash keeps for later (the size cache of trashed folders); a command that
    // trashed many objects calls it once at its end.
    virtual void Flush() {}
    // What the trash left of its own files since the last call, for the caller to tell.
    virtual std::vector<TrashFileNotice> TakeNotices() { return {}; }
};

}  // namespace korvane

#include <memory>

namespace korvane {
class Mounts;
// The trash of the running system, for objects on any mount of the given table.
std::unique_ptr<Trash> MakeSystemTrash(const Mounts& mounts);
}  // namespace korvane
