#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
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

// A plain rename once a look found the target name free, for file systems that cannot refuse a
// taken name themselves: 0 or the errno (EEXIST when the name is taken). Another program could
// take the name between the look and the rename. Some such file systems lose what a folder holds
// when the folder is renamed (FAT through FUSE does): each is found out once, with a small folder
// of our own renamed beside `to`, and there a folder is renamed part by part - a new folder made
// under the new name, all inside renamed into it, each part with a rename that never replaces,
// the old one removed - so nothing is lost and nothing another program put into the new folder
// meanwhile is replaced (the rename then fails, everything moved goes back, and `clash`, when
// given, names what was met). A run killed part-way leaves the objects shared between the two
// names; where `placing` and `from` is a temporary this run made beside `to`, it is marked first
// so that a later run finishes the placement (see Placements.h).
int RenameAfterLook(const QByteArray& from, const QByteArray& to, int fromFolder = AT_FDCWD,
                    bool placing = false, QByteArray* clash = nullptr);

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
// old name for a file, and without links a rename once a look found the name free
// (RenameAfterLook, with `placing` and its clash).
RenameOutcome RenameWithoutReplacingAt(int fromFolder, const QByteArray& from, int toFolder,
                                       const QByteArray& to, bool placing = false);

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
