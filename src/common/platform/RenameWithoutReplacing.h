#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

namespace korvane {

// True when the folder `place` - every link on its way and at its end resolved, as writing into
// it would resolve them - is the folder (device, inode) or lies somewhere below it. Levels of
// `place` that do not exist yet are the ones a copy would make below its deepest existing level.
bool LiesWithinFolder(const QByteArray& place, std::uint64_t device, std::uint64_t inode);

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
// under the new name, all inside renamed into it, the old one removed - so nothing is lost, though
// a run killed part-way leaves the objects shared between the two names.
int RenameAfterLook(const QByteArray& from, const QByteArray& to, int fromFolder = AT_FDCWD);

// Some file systems that cannot refuse a taken name also give an object they rename the time of
// the rename (FAT through FUSE does, so a file put on a stick would be dated the day it came):
// the object just renamed to `to` (a path, or a name in the folder open as `toFolder`) is given
// back the times it had `before`, where its modification time no longer equals that one.
void KeepTimesAcrossRename(int toFolder, const QByteArray& to, const struct stat& before);

}  // namespace korvane
