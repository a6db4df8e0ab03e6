#include "common/platform/RenameWithoutReplacing.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "common/platform/Mounts.h"
#include "common/platform/Placements.h"
#include "common/platform/Temporaries.h"

namespace korvane {

namespace {

QByteArray LastName(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
}

}  // namespace

std::vector<QByteArray> NamesInFolder(int folder, int* err) {
    std::vector<QByteArray> names;
    const int own = ::dup(folder);
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (dir == nullptr) {
        *err = errno;
        if (own >= 0)
            ::close(own);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

namespace {

// A rename the kernel refuses when the target name is taken: 0, the errno, or -1 where it
// cannot refuse one.
int RenameRefusingTakenAt(int fromFolder, const QByteArray& from, int toFolder,
                          const QByteArray& to) {
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, fromFolder, from.constData(), toFolder, to.constData(),
                  1 /* RENAME_NOREPLACE */) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return errno;
    }
#endif
    return -1;
}

// True when `a` (an open folder) and the folder that holds `to` (a name in the open folder `b`,
// or a path with AT_FDCWD) are one folder.
bool SameFolder(int a, int b, const QByteArray& to) {
    struct stat one {};
    struct stat two {};
    const int looked = b == AT_FDCWD ? ::stat(FolderOf(to).constData(), &two) : ::fstat(b, &two);
    return ::fstat(a, &one) == 0 && looked == 0 && one.st_dev == two.st_dev &&
           one.st_ino == two.st_ino;
}

// Renames the folder `from` to the free name `to` part by part: a new folder is made under the
// new name (which refuses a taken name), everything inside is renamed into it with a rename that
// never replaces - folders the same way - and the emptied old folder goes. Should another program
// have put an object into the new folder under the name of a part meanwhile, that part is not
// moved: the rename fails with EEXIST and `clash` names the object (a path relative to where
// `to` is). On any failure what was moved goes back, so the source is whole again; what cannot
// stays where it is, so nothing is lost either way. With `placing`, the source is first marked
// with the name it feeds (see Placements.h). 0 or the errno.
int RenameFolderByParts(int fromFolder, const QByteArray& from, int toFolder,
                        const QByteArray& to, bool placing, QByteArray* clash) {
    struct stat st {};
    if (::fstatat(fromFolder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const int source =
        ::openat(fromFolder, from.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return errno;
    int err = 0;
    bool marked = false;
    if (placing) {
        PlacementMark mark;
        mark.finalName = LastName(to);
        mark.mode = st.st_mode & 07777;
        mark.accessed = st.st_atim;
        mark.modified = st.st_mtim;
        err = WritePlacementMark(source, mark);
        marked = err == 0;
        // A folder of the user's own that holds an object of the mark's name is put in place
        // without a mark, as before marks were kept: its object is never overwritten.
        if (err == EEXIST)
            err = 0;
    }
    const bool made = err == 0 && ::mkdirat(toFolder, to.constData(), 0700) == 0;
    if (err == 0 && !made)
        err = errno;
    const int target =
        made ? ::openat(toFolder, to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
             : -1;
    if (made && target < 0)
        err = errno;
    std::vector<std::pair<QByteArray, bool>> moved;  // name, is a folder
    if (err == 0) {
        for (const QByteArray& name : NamesInFolder(source, &err)) {
            if (marked && name == kPlacementMarkName)
                continue;
            struct stat inner {};
            if (::fstatat(source, name.constData(), &inner, AT_SYMLINK_NOFOLLOW) != 0) {
                err = errno;
                break;
            }
            const bool folder = S_ISDIR(inner.st_mode);
            QByteArray met;
            err = folder ? RenameFolderByParts(source, name, target, name, false, &met)
                         : RenameWithoutReplacingAt(source, name, target, name).err;
            if (err != 0) {
                if (err == EEXIST && clash)
                    *clash = to + '/' + (met.isEmpty() ? name : met);
                break;
            }
            moved.emplace_back(name, folder);
        }
    }
    if (err == 0) {
        // Where the file system holds them; a courtesy, as for any folder copied.
        ::fchmod(target, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(target, times);
        if (marked) {
            DropPlacementMark(source);
            marked = false;
        }
        if (::unlinkat(fromFolder, from.constData(), AT_REMOVEDIR) != 0)
            err = errno;
    }
    if (err != 0 && target >= 0) {
        for (const auto& [name, folder] : moved) {
            if (folder)
                RenameFolderByParts(target, name, source, name, false, nullptr);
            else
                RenameWithoutReplacingAt(target, name, source, name);
        }
    }
    if (marked)
        DropPlacementMark(source);
    ::close(source);
    if (target >= 0)
        ::close(target);
    if (err != 0 && made)
        ::unlinkat(toFolder, to.constData(), AT_REMOVEDIR);  // goes only when empty again
    return err;
}

// True when renaming a folder in the open folder `place` keeps what the folder holds. Some file
// systems do not (FAT through FUSE leaves a renamed folder empty, its contents lost), so each
// mounted file system that cannot refuse a taken name is asked once, with a small folder of our
// own renamed in `place`. The answer goes with the mount, never with its device number, which
// the next stick plugged in may be given. Where it cannot be asked, the answer is no: renaming
// part by part is safe anywhere.
bool FolderRenameKeepsContents(int place) {
    static MountAnswers known;
    MountFacts& facts = CurrentMountFacts();
    MountIdentity mount;
    if (!facts.Identify(place, {}, &mount) || !mount.known())
        return false;
    if (const std::optional<bool> answer = known.Find(mount))
        return *answer;
    const std::uint64_t changes = facts.Changes();
    // Only the last name of a temporary path is used: the folder is `place` itself.
    const QByteArray here(".");
    QByteArray made;
    const int madeFolder = MakeUnderTemporaryName(here, &made, [place](const char* candidate) {
        return ::mkdirat(place, std::strrchr(candidate, '/') + 1, 0700);
    });
    bool asked = false;
    bool keeps = false;
    if (madeFolder >= 0) {
        const QByteArray first = LastName(made);
        const QByteArray inner = first + "/kept";
        const int fd = ::openat(place, inner.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            ::close(fd);
        const QByteArray second = LastName(NewTemporaryPath(here));
        const bool renamed =
            fd >= 0 && ::renameat(place, first.constData(), place, second.constData()) == 0;
        if (renamed) {
            // Read from the folder itself: a look-up of the name may be answered by the system's
            // cache of names, which moved along with the folder whatever the file system did.
            const int renamedFolder = ::openat(place, second.constData(),
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            int err = 0;
            if (renamedFolder >= 0) {
                asked = true;
                const std::vector<QByteArray> names = NamesInFolder(renamedFolder, &err);
                keeps = err == 0 && names.size() == 1 && names.front() == "kept";
                ::close(renamedFolder);
            }
        }
        RemoveOwnTreeAt(place, renamed ? second : first);
    }
    if (asked)
        known.Keep(mount, keeps, changes);
    return keeps;
}

// RenameAfterLook, `to` a name in the open folder `toFolder` or a path with AT_FDCWD.
int RenameAfterLookAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                      bool placing, QByteArray* clash) {
    struct stat st {};
    if (::fstatat(toFolder, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    const bool looked = ::fstatat(fromFolder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (looked && S_ISDIR(st.st_mode)) {
        const int place =
            toFolder == AT_FDCWD
                ? ::open(FolderOf(to).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                : toFolder;
        const bool keeps = place >= 0 && FolderRenameKeepsContents(place);
        if (place >= 0 && place != toFolder)
            ::close(place);
        if (!keeps) {
            // A folder never goes into itself, as the system's own rename refuses too.
            if (toFolder == AT_FDCWD && LiesWithinFolder(FolderOf(to), st.st_dev, st.st_ino))
                return EINVAL;
            return RenameFolderByParts(fromFolder, from, toFolder, to,
                                       placing && IsOwnTemporaryName(LastName(from)) &&
                                           SameFolder(fromFolder, toFolder, to),
                                       clash);
        }
    }
    if (::renameat(fromFolder, from.constData(), toFolder, to.constData()) != 0)
        return errno;
    if (looked)
        KeepTimesAcrossRename(toFolder, to, st);
    return 0;
}

}  // namespace

bool LiesWithinFolder(const QByteArray& place, std::uint64_t device, std::uint64_t inode) {
    if (place.isEmpty())
        return false;
    // The deepest level of `place` there is, with every link resolved; what lies below it has
    // yet to be made and so cannot lead anywhere else.
    QByteArray level = place;
    char* real = nullptr;
    while ((real = ::realpath(level.constData(), nullptr)) == nullptr) {
        while (level.size() > 1 && level.endsWith('/'))
            level.chop(1);
        const qsizetype slash = level.lastIndexOf('/');
        if (slash < 0 || level == "/")
            return false;
        level = slash == 0 ? QByteArray("/") : level.left(slash);
    }
    QByteArray walk(real);
    ::free(real);
    for (;;) {
        struct stat st {};
        if (::lstat(walk.constData(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
            return true;
        const qsizetype slash = walk.lastIndexOf('/');
        if (slash < 0 || walk == "/")
            return false;
        walk = slash == 0 ? QByteArray("/") : walk.left(slash);
    }
}

int RenameRefusingTaken(const QByteArray& from, const QByteArray& to, int fromFolder) {
    return RenameRefusingTakenAt(fromFolder, from, AT_FDCWD, to);
}

int RenameAfterLook(const QByteArray& from, const QByteArray& to, int fromFolder, bool placing,
                    QByteArray* clash) {
    return RenameAfterLookAt(fromFolder, from, AT_FDCWD, to, placing, clash);
}

int LinkThenUnlinkAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                     bool* noLinks, bool* atSource) {
    if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) != 0) {
        const int err = errno;
        if (noLinks)
            *noLinks = err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
        return err;
    }
    if (::unlinkat(fromFolder, from.constData(), 0) != 0) {
        const int err = errno;
        ::unlinkat(toFolder, to.constData(), 0);
        if (atSource)
            *atSource = true;
        return err;
    }
    return 0;
}

RenameOutcome RenameWithoutReplacingAt(int fromFolder, const QByteArray& from, int toFolder,
                                       const QByteArray& to, bool placing) {
    RenameOutcome outcome;
    const int refused = RenameRefusingTakenAt(fromFolder, from, toFolder, to);
    if (refused == 0)
        return outcome;
    // Only a failure needs to know what the source is.
    struct stat st {};
    if (::fstatat(fromFolder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        outcome.err = errno;
        outcome.atSource = true;
        return outcome;
    }
    outcome.isFolder = S_ISDIR(st.st_mode);
    if (refused > 0) {
        outcome.err = refused;
        return outcome;
    }
    // The file system cannot refuse a taken name itself: a new link can, for a file; without
    // links, a look first.
    if (!outcome.isFolder) {
        bool noLinks = false;
        outcome.err = LinkThenUnlinkAt(fromFolder, from, toFolder, to, &noLinks, &outcome.atSource);
        if (!noLinks)
            return outcome;
    }
    outcome.err = RenameAfterLookAt(fromFolder, from, toFolder, to, placing, &outcome.clash);
    if (outcome.err != EEXIST)
        outcome.clash.clear();
    return outcome;
}

void KeepTimesAcrossRename(int toFolder, const QByteArray& to, const struct stat& before) {
    struct stat after {};
    if (::fstatat(toFolder, to.constData(), &after, AT_SYMLINK_NOFOLLOW) != 0 ||
        (after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
         after.st_mtim.tv_nsec == before.st_mtim.tv_nsec))
        return;
    // A courtesy, as for the times of any copy: the object is in place either way.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(toFolder, to.constData(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace korvane
