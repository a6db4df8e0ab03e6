#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "common/platform/Temporaries.h"

namespace korvane {

// Where the file system cannot refuse a taken name (see RenameAfterLook), putting an object under
// a name takes more than one step, and a run killed between two of them leaves what it did so
// far. Each step is known for the program's own by what was made before it:
//
// - A record: an empty file under a temporary name of the run (NewRecordName), made before
//   anything is put under the name, and removed once the object stands there. Its name keeps a
//   key of the name it is for.
// - A placeholder, where the file system renames over a name soundly: the name taken with an
//   exclusive create (an empty file, or an empty folder for a folder) and renamed over. Only an
//   object that holds something is recorded, so an empty file or folder that a record of a run
//   that ended names is that run's placeholder, and goes; an empty object left unrecorded under
//   its name is as good as the one it stood for.
// - A folder put in place part by part: a new folder made under the name, and every part renamed
//   into it. Before the first part moves, the new folder is given a mark that names, beside it,
//   the folder its parts come from and what its mode and times are to be, and that folder a mark
//   of the same token; both go once the last part has. A later run finishes only a placement
//   whose two marks agree, only into the folder the record names, which that run made, and sets
//   the mode and times of no other folder.
//
// A later run that writes into the folder finds the record among its abandoned temporaries
// (RemoveAbandonedTemporaries), and finishes the placement (FinishPlacement) or leaves it and
// says so. Every mark has a name of its own (the token after kPlacementMarkPrefix): a name made
// again right after it was removed is what some file systems mishandle (FAT through FUSE
// corrupts its folder then), and no name of the user's is ever met.

// How the names of the marks begin; no part of a copy bears such a name.
inline constexpr char kPlacementMarkPrefix[] = ".korvane-feeds-";

// What the mark of a folder put in place part by part holds: the token both marks share (which
// names them), the folder its parts come from (a path from the folder that holds it), and its own
// mode and times, which the moving of its parts changes. The mark of the folder the parts come
// from holds the token alone.
struct PlacementMark {
    QByteArray token;
    QByteArray source;
    std::uint32_t mode = 0;
    struct timespec accessed {};
    struct timespec modified {};
};

// A new token for the marks of one placement.
QByteArray NewPlacementToken();
// Writes `mark` into the open folder `folder`: 0, or the errno.
int WritePlacementMark(int folder, const PlacementMark& mark);
// Reads the mark of the new folder open as `folder` (with `names`, what the folder holds, when
// they were read already): false where it holds none, or none written whole. Only a small
// regular file is read, and never in a way that waits.
bool FindPlacementMark(int folder, PlacementMark* mark,
                       const std::vector<QByteArray>* names = nullptr);
// Removes the mark of the token `token` from the open folder `folder`.
void DropPlacementMark(int folder, const QByteArray& token);
// The name of the mark of `token`, and whether `name` is the name of a mark.
QByteArray PlacementMarkName(const QByteArray& token);
bool IsPlacementMarkName(const QByteArray& name);

// Settles the record `record` of a run that ended, in the open folder `folder`, that names
// `reserved` (a path below `folder`; empty when nothing has the name): the placeholder there
// goes, and so does the record. True (the record kept) when `reserved` is a folder that run was
// putting in place part by part, named in `placement`.
bool SettleRecord(int folder, const QByteArray& record, const QByteArray& reserved,
                  FoundPlacement* placement);

// What finishing a placement came to: `folder` (below the folder it was found in) holds all of
// it now (`finished`), or is left as it stands, with the rest at `source`, for the errno of what
// stopped it or `clash`: a name inside the folder that holds another object than the part meant
// for it. `told` is false where there is nothing to tell: no part had been moved yet, and the
// new folder went.
struct PlacementEnd {
    bool finished = false;
    bool told = true;
    int err = 0;
    QByteArray folder;
    QByteArray source;
    QByteArray clash;
};

// Finishes the placement `found` in the open folder `folder`: every part still in the folder the
// marks name is moved into the new folder, never replacing anything; a folder found on both sides
// (one the killed run had begun) is joined the same way. What cannot move stays where it is, and so
// does the record, for the next run to tell again. Once all is in, the new folder takes the mode
// and times its mark keeps.
PlacementEnd FinishPlacement(int folder, const FoundPlacement& found);

}  // namespace korvane
