#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <fcntl.h>
#include <sys/types.h>

#include <functional>
#include <set>
#include <vector>

#include "common/platform/Mounts.h"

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

// The name of a record of this run beside the object it is about to put under `reserved` (a
// name, or a path below the record's folder): a temporary's name with a number drawn from
// `reserved` after it. See Placements.h.
QByteArray NewRecordName(const QByteArray& reserved);
// The number a record's name keeps of what it reserves.
QByteArray RecordKey(const QByteArray& reserved);

// An unfinished placement a record stands for: the record's name and the path (below the folder
// it was found in) of the folder put in place part by part.
struct FoundPlacement {
    QByteArray record;
    QByteArray folder;
};

// Removes what runs of this program that are gone left behind in `folder`: only objects whose
// name bears the mark of a run on this system (same boot, same process namespace), that belong
// to this user, and whose process has ended. Another program's files, the temporaries of a
// live run and those of another machine or container are never touched, nor is a temporary
// folder marked as feeding a folder put in place part by part (see Placements.h), which holds
// parts of that folder. A record of such a run is settled (SettleRecord): the placeholder it
// stands for goes with it; an unfinished placement is added to `placements`, when given, and
// otherwise waits with its record. A record may name what lies in one of the folders `within`
// (names in `folder`), as a trash's do.
void RemoveAbandonedTemporaries(const QByteArray& folder,
                                std::vector<FoundPlacement>* placements = nullptr,
                                const std::vector<QByteArray>& within = {});

// RemoveAbandonedTemporaries for each folder a writer is about to put a temporary in, the first
// time only: what the folder holds after that is this run's own or a live run's. Once anything
// was mounted or unmounted, a folder met before may lie on another stick: each is cleared again.
class AbandonedTemporaries {
public:
    void RemoveOnce(const QByteArray& folder, std::vector<FoundPlacement>* placements = nullptr,
                    const std::vector<QByteArray>& within = {});

private:
    std::set<QByteArray> cleared_;
    std::uint64_t mounts_ = 0;                // MountFacts::Changes when they were cleared
    std::int64_t mountsAsked_ = -1'000'000;  // when that was last asked, in milliseconds
};

// Removes a file, link or folder tree of our own making, making its folders writable first so
// that a copy of a read-only folder can go too. 0, or the errno of the failure. `name` is a path,
// or a name in the folder open as `folder`.
int RemoveOwnTree(const QByteArray& path);
int RemoveOwnTreeAt(int folder, const QByteArray& name);

// The temporaries a writer made and has neither renamed on nor removed yet, each with the folder
// it was made in, held open: should another program rename that folder meanwhile, the temporary
// is still found where it is now, and never left behind under a name nobody looks for.
class TemporaryPlaces {
public:
    // Where an object is: a kept temporary's folder and its name there, or for any other object
    // AT_FDCWD and its path.
    struct Place {
        int folder = AT_FDCWD;
        QByteArray name;
    };

    TemporaryPlaces() = default;
    ~TemporaryPlaces();
    TemporaryPlaces(const TemporaryPlaces&) = delete;
    TemporaryPlaces& operator=(const TemporaryPlaces&) = delete;

    // The folder `folder` open for making a temporary in: -1 with errno set when it cannot be
    // opened. While folders are held, the one last opened stays open for the next temporary made
    // there, so a command copying many objects into one folder opens it once; `afresh` opens it
    // again all the same (the one held may have been renamed or removed since).
    int OpenFolder(const QByteArray& folder, bool afresh = false);
    // False when `folder`, the folder held and handed out again by OpenFolder, is no longer the
    // one its path leads to (renamed aside, or a link put at its name since, every link followed
    // as opening the path would follow it). A folder just opened is where its path leads.
    bool StillWherePathLeads(int folder) const;
    // True when `folder` is the folder held, handed out again by OpenFolder, and has no default
    // access list: an object made in it takes no list from it. Asked once for each folder held,
    // the first time it is handed out again (a folder that takes one object is not asked).
    bool PassesOnNoLists(int folder);
    // True when `folder` is the folder held, handed out again by OpenFolder, on a file system made
    // for this system, which keeps whatever mode a file is given (FAT, exFAT and NTFS, in the
    // kernel or through FUSE, may take one and keep another). Asked once for each folder held.
    bool KeepsModesAsSet(int folder);
    // Folders are held from the first Hold to the last LetGo: an open folder keeps its file
    // system busy, so a command lets go when it ends.
    void Hold() { ++holds_; }
    void LetGo();
    // The open folder `folder` (from OpenFolder) is wanted for no new temporary: one that failed
    // to be made there, or a folder that may be out of date. It is closed once no kept temporary
    // is in it.
    void Drop(int folder);

    // Keeps the temporary `path`, made as `name` in the folder from OpenFolder.
    void Keep(const QString& path, int folder, const QByteArray& name);
    // Where `path` is now; `encoded` is its bytes, for an object that is not kept.
    Place Find(const QString& path, const QByteArray& encoded) const;
    // The temporary `path` was renamed on or removed.
    void Forget(const QString& path);

private:
    // Closes an open folder that no kept temporary is in and that is not held.
    void Release(int folder);

    QHash<QString, Place> kept_;
    QHash<int, int> users_;  // open folder -> the temporaries kept in it
    int holds_ = 0;
    int heldFolder_ = -1;
    QByteArray heldPath_;
    bool heldReused_ = false;     // handed out by the last OpenFolder without opening it
    MountIdentity heldMount_;     // which folder it is, read once when it was opened
    std::uint64_t heldInode_ = 0;
    bool heldListsAsked_ = false;  // whether it passes on access lists, once asked
    bool heldWithoutLists_ = false;
    int heldKeepsModes_ = -1;      // KeepsModesAsSet, once asked
};

}  // namespace korvane
