#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace korvane {

// True when the folder `place` - every link on its way and at its end resolved, as writing into
// it would resolve them - is the folder (device, inode) or lies somewhere below it. Levels of
// `place` that do not exist yet are the ones a copy would make below its deepest existing level.
bool LiesWithinFolder(const QByteArray& place, std::uint64_t device, std::uint64_t inode);

// The names in the open folder `folder` (without "." and ".."), read whole; `err` receives the
// errno of a failure.
std::vector<QByteArray> NamesInFolder(int folder, int* err);

// Renames that never replace an object that has the target name. `from` is a path, or a name in
// the folder `fromFolder` (an open descriptor of it; AT_FDCWD when `from` is a path); `to` is a
// path.

// A rename the kernel refuses when the target name is taken: 0, the errno of a failure, or -1
// where the kernel or the file system cannot refuse a taken name (FAT through FUSE, for one).
int RenameRefusingTaken(const QByteArray& from, const QByteArray& to, int fromFolder = AT_FDCWD);

// Where the record of an object put under a name is kept (see Placements.h).
struct RecordPlace {
    // The object goes into a folder whose placement is recorded already: no record of its own,
    // and a placeholder only where that placement found the file system to take them.
    bool covered = false;
    bool placeholders = false;
    // The folder that keeps the record (an open descriptor); AT_FDCWD: the one that holds the
    // target, which a later run writing there clears.
    int folder = AT_FDCWD;
    // What leads from that folder to the one that holds the target, "/" at its end ("files/").
    QByteArray prefix;

    static RecordPlace Covered(bool placeholders) {
        RecordPlace place;
        place.covered = true;
        place.placeholders = placeholders;
        return place;
    }
};

// A rename once a look found the target name free, for file systems that cannot refuse a taken
// name themselves: 0 or the errno (EEXIST when the name is taken, or was taken by another program
// after the look). The name is taken first with an exclusive create (an empty file, or an empty
// folder for a folder), and the object renamed over that placeholder while it is still the one
// made, so that another program's object is never replaced; a placeholder left by a failure goes.
// Some such file systems lose what a folder holds when the folder is renamed (FAT through FUSE
// does), and corrupt their folders when a name is renamed over: each is found out once, with a
// small folder of our own renamed beside `to`. There the look is the only guard, and a folder is
// renamed part by part - a new folder made under the new name, all inside renamed into
// it, each part with a rename that never replaces, the old one removed - so nothing is lost and
// nothing another program put into the new folder meanwhile is replaced (the rename then fails,
// everything moved goes back, and `clash`, when given, names what was met). What a run killed
// part-way leaves is recorded and marked as `record` says, for a later run to clear or finish
// (see Placements.h).
int RenameAfterLook(const QByteArray& from, const QByteArray& to, int fromFolder = AT_FDCWD,
                    const RecordPlace& record = {}, QByteArray* clash = nullptr);

// How a rename that never replaces ended.
struct RenameOutcome {
    int err = 0;            // 0, or the errno of the failure
    bool isFolder = false;  // the source is a folder (told on a failure)
    bool atSource = false;  // the failure is the source's: it could not be looked at or left
    // A folder put in place part by part met, inside its new name, a name another program took
    // meanwhile (a path relative to where `to` is): nothing was replaced, and err is EEXIST.
    QByteArray clash;
};

// Renames `from` (a name in the open folder `fromFolder`, or a path with AT_FDCWD) to `to`
// (likewise in `toFolder`), never replacing what has that name: a rename the kernel refuses
// for a taken name; where the file system cannot refuse one, a new link and the removal of the
// old name for a file, and without links RenameAfterLook, recorded as `record` says and with its
// clash. `beforeLook`, when given, is called before a look decides.
RenameOutcome RenameWithoutReplacingAt(int fromFolder, const QByteArray& from, int toFolder,
                                       const QByteArray& to, const RecordPlace& record = {},
                                       const std::function<void()>& beforeLook = {});

// For tests, what another program, a kill or another file system would do: `afterLook` is called
// right after a look found a name free (the name, in the open folder `toFolder` or a path with
// AT_FDCWD), before anything is put there, and `afterReserve` once a placeholder holds it; with
// `byParts`, a folder renamed after a look goes part by part, as where renaming a folder loses
// what it holds. Unset, they cost a test each.
struct RenameSeams {
    std::function<void(int toFolder, const QByteArray& to)> afterLook;
    std::function<void(int toFolder, const QByteArray& to)> afterReserve;
    bool byParts = false;
};
void SetRenameSeams(RenameSeams seams);

// Moves a file by a new link at `to` and the removal of its old name `from` (names in open
// folders, or paths with AT_FDCWD): a new link fails on a taken name, which a plain rename would
// replace. A failed link leaves everything as it was, and `noLinks` tells whether it failed
// because the file system has no links; a failed removal takes the new link away again and sets
// `atSource`. 0, or the errno.
int LinkThenUnlinkAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                     bool* noLinks, bool* atSource);

// Some file systems that cannot refuse a taken name also give an object they rename the time of
// the rename (FAT through FUSE does, so a file put on a stick would be dated the day it came):
// the object just renamed to `to` (a path, or a name in the folder open as `toFolder`) is given
// back the times it had `before`, where its modification time no longer equals that one.
void KeepTimesAcrossRename(int toFolder, const QByteArray& to, const struct stat& before);

}  // namespace korvane
