#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <cstdint>

namespace korvane {

// A folder put in place part by part (see RenameAfterLook) stands split between two names while
// its parts move: some under its final name, the rest still in the temporary folder it was
// copied into. A run killed then leaves that state behind, so before the first part moves, the
// temporary is marked with the final name it feeds: a later run finds the mark, never clears such
// a temporary as an abandoned one, and finishes the placement (FinishPlacement) or leaves it and
// says so.

// The name of the mark inside the temporary folder; no part of a copy bears it (a name of the
// program's own, which copies never make).
inline constexpr char kPlacementMarkName[] = ".korvane-feeds";

// What a mark holds: the name, beside the temporary, that the folder is put in place under, and
// the folder's own mode and times, which the moving of its parts changes.
struct PlacementMark {
    QByteArray finalName;
    std::uint32_t mode = 0;
    struct timespec accessed {};
    struct timespec modified {};
};

// Writes the mark into the temporary folder open as `temporary`: 0, or the errno (EEXIST where
// the copied folder itself holds an object of that name, which is never touched).
int WritePlacementMark(int temporary, const PlacementMark& mark);
// Reads the mark of the temporary `name` in the open folder `folder`: false when it has none, or
// one that was not written whole (a run killed while writing it had moved no part yet).
bool ReadPlacementMark(int folder, const QByteArray& name, PlacementMark* mark);
// Removes the mark from the temporary folder open as `temporary`.
void DropPlacementMark(int temporary);

// What finishing a placement came to: finished (the temporary is gone and the folder whole
// under its final name), or left as it stands, with the errno of what stopped it, or `clash`:
// a name inside the final folder that holds another object than the part meant for it.
struct PlacementEnd {
    bool finished = false;
    int err = 0;
    QByteArray clash;
};

// Finishes the placement the temporary `temporary` (a name in the open folder `folder`, marked
// as `mark` says) was feeding: every part still in it is moved under the final name, never
// replacing anything; a folder found on both sides (one a killed run had begun) is finished the
// same way. What cannot move stays where it is: the temporary is never removed while it holds a
// part. Where the final name holds nothing, the whole temporary goes there.
PlacementEnd FinishPlacement(int folder, const QByteArray& temporary, const PlacementMark& mark);

}  // namespace korvane
