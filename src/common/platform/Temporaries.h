#pragma once

#include <QByteArray>

#include <functional>
#include <set>

namespace korvane {

// The short name every temporary object of the program begins with.
inline constexpr char kTemporaryPrefix[] = ".korvane-";

// A path in `folder` for a new temporary object of this run: the prefix, the mark of this run
// and six random characters. The mark names the process that makes the object, so that a later
// run can tell a temporary whose maker is gone (killed in the middle of a copy) from one that
// is still being written.
QByteArray NewTemporaryPath(const QByteArray& folder);

// Makes a new object under such a name in `folder`: `make` makes it at the path it is given,
// failing when anything has that name, and returns -1 with errno set when it cannot; a name taken
// meanwhile is tried again under another. What `make` returned, the path made in `path`; after
// a handful of taken names, -1 with errno EEXIST.
int MakeUnderTemporaryName(const QByteArray& folder, QByteArray* path,
                           const std::function<int(const char*)>& make);

// Creates a new file for writing under such a name in `folder`, exclusively, with `mode` as far
// as the creation mask lets it; a name taken meanwhile is tried again under another. The open
// descriptor, or -1 with errno set.
int CreateTemporaryFileIn(const QByteArray& folder, unsigned mode, QByteArray* path);

// Removes what runs of this program that are gone left behind in `folder`: only objects whose
// name bears the mark of a run on this system (same boot, same process namespace), that belong
// to this user, and whose process has ended. Another program's files, the temporaries of a
// live run and those of another machine or container are never touched.
void RemoveAbandonedTemporaries(const QByteArray& folder);

// RemoveAbandonedTemporaries for each folder a writer is about to put a temporary in, the first
// time only: what the folder holds after that is this run's own or a live run's.
class AbandonedTemporaries {
public:
    void RemoveOnce(const QByteArray& folder) {
        if (cleared_.insert(folder).second)
            RemoveAbandonedTemporaries(folder);
    }

private:
    std::set<QByteArray> cleared_;
};

// Removes a file, link or folder tree of our own making, making its folders writable first so
// that a copy of a read-only folder can go too. 0, or the errno of the failure.
int RemoveOwnTree(const QByteArray& path);

}  // namespace korvane
