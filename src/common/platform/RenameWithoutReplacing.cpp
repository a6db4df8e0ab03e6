#include "common/platform/RenameWithoutReplacing.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

// What a test stands in for (see SetRenameSeams).
RenameSeams seams;

// The folder that holds `name` (in the open folder `folder`, or a path with AT_FDCWD), open: that
// folder itself, or one opened here and closed with this.
class HoldingFolder {
public:
    HoldingFolder(int folder, const QByteArray& name)
        : fd_(folder != AT_FDCWD
                  ? folder
                  : ::open(FolderOf(name).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
          own_(folder == AT_FDCWD && fd_ >= 0) {}
    ~HoldingFolder() {
        if (own_)
            ::close(fd_);
    }
    HoldingFolder(const HoldingFolder&) = delete;
    HoldingFolder& operator=(const HoldingFolder&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
    bool own_;
};

// The real path of the folder that holds `name` (in the open folder `folder`, or a path with
// AT_FDCWD); empty when it cannot be told.
QByteArray RealFolderOf(int folder, const QByteArray& name) {
    if (folder == AT_FDCWD) {
        char* real = ::realpath(FolderOf(name).constData(), nullptr);
        const QByteArray path(real ? real : "");
        ::free(real);
        return path;
    }
    char link[PATH_MAX];
    const QByteArray own = "/proc/self/fd/" + QByteArray::number(folder);
    const ssize_t length = ::readlink(own.constData(), link, sizeof link);
    return length > 0 && link[0] == '/' ? QByteArray(link, length) : QByteArray();
}

// The way from the folder that holds `to` to `from` (each a name in its open folder, or a path
// with AT_FDCWD): the name alone when both are in one folder, else a path that climbs with "..";
// empty when it cannot be told.
QByteArray WayFrom(int toFolder, const QByteArray& to, int fromFolder, const QByteArray& from) {
    const QByteArray here = RealFolderOf(toFolder, to);
    const QByteArray there = RealFolderOf(fromFolder, from);
    if (here.isEmpty() || there.isEmpty())
        return {};
    const QList<QByteArray> a = here.split('/');
    const QList<QByteArray> b = there.split('/');
    qsizetype shared = 0;
    while (shared < a.size() && shared < b.size() && a[shared] == b[shared])
        ++shared;
    QByteArray way;
    for (qsizetype i = shared; i < a.size(); ++i) {
        if (!a[i].isEmpty())
            way += "../";
    }
    for (qsizetype i = shared; i < b.size(); ++i) {
        if (!b[i].isEmpty())
            way += b[i] + '/';
    }
    return way + LastName(from);
}

// True when the object `name` in `folder`, looked at as `st`, holds anything: a file with
// something in it, a folder with anything inside, or any other kind of object.
bool HoldsSomething(int folder, const QByteArray& name, const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return st.st_size > 0;
    if (!S_ISDIR(st.st_mode))
        return true;
    const int inner =
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = inner < 0 ? nullptr : ::fdopendir(inner);
    if (dir == nullptr) {
        if (inner >= 0)
            ::close(inner);
        return true;
    }
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

// The record of an object about to be put under a name (see Placements.h), kept for as long as
// this lives.
class Record {
public:
    Record() = default;
    ~Record() {
        if (!name_.isEmpty())
            ::unlinkat(folder_, name_.constData(), 0);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Makes the record for the name `to` where `place` says, `holding` being the open folder that
    // holds `to`: 0 or the errno.
    int Make(const RecordPlace& place, int holding, const QByteArray& to) {
        folder_ = place.folder == AT_FDCWD ? holding : place.folder;
        const QByteArray reserved = place.prefix + LastName(to);
        for (int attempt = 0; attempt < 16; ++attempt) {
            QByteArray name = NewRecordName(reserved);
            const int fd = ::openat(folder_, name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ::close(fd);
                name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

private:
    int folder_ = -1;
    QByteArray name_;
};

// Renames the folder `from` to the free name `to` part by part: a new folder is made under the
// new name (which refuses a taken name), everything inside is renamed into it with a rename that
// never replaces - folders the same way - and the emptied old folder goes. Should another program
// have put an object into the new folder under the name of a part meanwhile, that part is not
// moved: the rename fails with EEXIST and `clash` names the object (a path relative to where
// `to` is). On any failure what was moved goes back, so the source is whole again; what cannot
// stays where it is, so nothing is lost either way. Unless the folder goes into a placement
// recorded already, it is recorded and both folders are marked first, and the marks and the
// record go last (see Placements.h); `holding` is the open folder that holds `to`, and each part
// is taken with a placeholder where `placeholders` says the file system takes them. 0 or the
// errno.
int RenameFolderByParts(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                        const RecordPlace& record, int holding, bool placeholders,
                        QByteArray* clash) {
    struct stat st {};
    if (::fstatat(fromFolder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const int source =
        ::openat(fromFolder, from.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return errno;
    int err = 0;
    Record kept;
    const bool recorded = !record.covered && HoldsSomething(fromFolder, from, st);
    if (recorded)
        err = kept.Make(record, holding, to);
    const bool made = err == 0 && ::mkdirat(toFolder, to.constData(), 0700) == 0;
    if (err == 0 && !made)
        err = errno;
    const int target =
        made ? ::openat(toFolder, to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
             : -1;
    if (made && target < 0)
        err = errno;
    // Both folders are marked before the first part moves; where the way from one to the other
    // cannot be told, the placement goes unmarked, as its record alone cannot finish it.
    PlacementMark mark;
    if (err == 0 && recorded) {
        mark.token = NewPlacementToken();
        mark.source = WayFrom(toFolder, to, fromFolder, from);
        mark.mode = st.st_mode & 07777;
        mark.accessed = st.st_atim;
        mark.modified = st.st_mtim;
        if (!mark.source.isEmpty())
            err = WritePlacementMark(target, mark);
        if (err == 0 && !mark.source.isEmpty()) {
            PlacementMark feeds;
            feeds.token = mark.token;
            err = WritePlacementMark(source, feeds);
            if (err != 0)
                DropPlacementMark(target, mark.token);
        }
        if (err != 0 || mark.source.isEmpty())
            mark.token.clear();
    }
    const bool marked = !mark.token.isEmpty();
    const QByteArray markName = marked ? PlacementMarkName(mark.token) : QByteArray();
    std::vector<std::pair<QByteArray, bool>> moved;  // name, is a folder
    if (err == 0) {
        for (const QByteArray& name : NamesInFolder(source, &err)) {
            if (marked && name == markName)
                continue;
            struct stat inner {};
            if (::fstatat(source, name.constData(), &inner, AT_SYMLINK_NOFOLLOW) != 0) {
                err = errno;
                break;
            }
            const bool folder = S_ISDIR(inner.st_mode);
            QByteArray met;
            const RecordPlace part = RecordPlace::Covered(placeholders);
            err = folder ? RenameFolderByParts(source, name, target, name, part, target,
                                               placeholders, &met)
                         : RenameWithoutReplacingAt(source, name, target, name, part).err;
            if (err != 0) {
                if (err == EEXIST && clash)
                    *clash = to + '/' + (met.isEmpty() ? name : met);
                break;
            }
            moved.emplace_back(name, folder);
        }
    }
    if (err == 0) {
        if (marked)
            DropPlacementMark(source, mark.token);
        if (::unlinkat(fromFolder, from.constData(), AT_REMOVEDIR) != 0) {
            err = errno;
        } else {
            if (marked)
                DropPlacementMark(target, mark.token);
            // Where the file system holds them; a courtesy, as for any folder copied.
            ::fchmod(target, st.st_mode & 07777);
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(target, times);
        }
    }
    if (err != 0 && target >= 0) {
        for (const auto& [name, folder] : moved) {
            const RecordPlace part = RecordPlace::Covered(placeholders);
            if (folder)
                RenameFolderByParts(target, name, source, name, part, source, placeholders,
                                    nullptr);
            else
                RenameWithoutReplacingAt(target, name, source, name, part);
        }
        if (marked) {
            DropPlacementMark(source, mark.token);
            DropPlacementMark(target, mark.token);
        }
    }
    ::close(source);
    if (target >= 0)
        ::close(target);
    if (err != 0 && made)
        ::unlinkat(toFolder, to.constData(), AT_REMOVEDIR);  // goes only when empty again
    return err;
}

// An empty folder of our own made in the open folder `place` for as long as this lives, to ask the
// file system there what it does, whatever `place` holds: in a folder of many entries, FAT
// through FUSE mishandles a rename where the entries meet the end of a cluster.
class Shelter {
public:
    explicit Shelter(int place) : place_(place) {
        QByteArray made;
        if (MakeUnderTemporaryName(".", &made, [place](const char* candidate) {
                return ::mkdirat(place, std::strrchr(candidate, '/') + 1, 0700);
            }) < 0)
            return;
        name_ = LastName(made);
        fd_ = ::openat(place, name_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    ~Shelter() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty())
            RemoveOwnTreeAt(place_, name_);
    }
    Shelter(const Shelter&) = delete;
    Shelter& operator=(const Shelter&) = delete;
    int fd() const { return fd_; }

private:
    int place_;
    int fd_ = -1;
    QByteArray name_;
};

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
    const Shelter shelter(place);
    if (shelter.fd() < 0)
        return false;
    place = shelter.fd();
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

// Takes the free name `to` (in the open folder `toFolder`, or a path with AT_FDCWD) for an object
// looked at as `st`, with an exclusive create of an empty file or folder, and renames `from` over
// it while it is still the one made: another program that takes the name first, or puts another
// object there since, makes the rename fail (EEXIST) and loses nothing. The object is recorded
// first as `record` says, where it holds something, so that a run killed with the placeholder
// still there leaves it known for its own; `holding` is the open folder that holds `to`.
int RenameOverPlaceholder(int fromFolder, const QByteArray& from, int toFolder,
                          const QByteArray& to, const struct stat& st, const RecordPlace& record,
                          int holding) {
    const bool folder = S_ISDIR(st.st_mode);
    Record kept;
    if (!record.covered && HoldsSomething(fromFolder, from, st)) {
        if (const int err = kept.Make(record, holding, to); err != 0)
            return err;
    }
    struct stat made {};
    int err = 0;
    if (folder) {
        if (::mkdirat(toFolder, to.constData(), 0700) != 0 ||
            ::fstatat(toFolder, to.constData(), &made, AT_SYMLINK_NOFOLLOW) != 0)
            err = errno;
    } else {
        const int fd = ::openat(toFolder, to.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || ::fstat(fd, &made) != 0)
            err = errno;
        if (fd >= 0)
            ::close(fd);
    }
    if (err == 0 && seams.afterReserve)
        seams.afterReserve(toFolder, to);
    const auto stillMade = [&] {
        struct stat now {};
        return ::fstatat(toFolder, to.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
               now.st_dev == made.st_dev && now.st_ino == made.st_ino &&
               (folder ? S_ISDIR(now.st_mode) : S_ISREG(now.st_mode) && now.st_size == 0);
    };
    if (err == 0) {
        if (!stillMade())
            err = EEXIST;
        else if (::renameat(fromFolder, from.constData(), toFolder, to.constData()) != 0)
            err = errno;
        // A placeholder left by the failure goes, while it is still ours (a folder only while
        // nothing was put into it).
        if (err != 0 && err != EEXIST && stillMade())
            ::unlinkat(toFolder, to.constData(), folder ? AT_REMOVEDIR : 0);
    }
    if (err == 0)
        KeepTimesAcrossRename(toFolder, to, st);
    return err;
}

// RenameAfterLook, `to` a name in the open folder `toFolder` or a path with AT_FDCWD.
int RenameAfterLookAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                      const RecordPlace& record, QByteArray* clash) {
    struct stat st {};
    if (::fstatat(toFolder, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    if (seams.afterLook)
        seams.afterLook(toFolder, to);
    if (::fstatat(fromFolder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const HoldingFolder place(toFolder, to);
    // A file system whose rename of a folder loses what the folder holds (FAT through FUSE) also
    // corrupts its folders when a name is renamed over, or made again right after its removal,
    // where the entries meet the end of a cluster: the file renamed there is lost. There the look
    // stays the only guard, and a folder goes part by part.
    const bool sound = record.covered ? record.placeholders
                                      : place.fd() >= 0 && FolderRenameKeepsContents(place.fd());
    if (S_ISDIR(st.st_mode) && (!sound || seams.byParts)) {
        // A folder never goes into itself, as the system's own rename refuses too.
        if (toFolder == AT_FDCWD && LiesWithinFolder(FolderOf(to), st.st_dev, st.st_ino))
            return EINVAL;
        if (place.fd() < 0)
            return errno;
        return RenameFolderByParts(fromFolder, from, toFolder, to, record, place.fd(), sound,
                                   clash);
    }
    if (sound)
        return RenameOverPlaceholder(fromFolder, from, toFolder, to, st, record, place.fd());
    if (::renameat(fromFolder, from.constData(), toFolder, to.constData()) != 0)
        return errno;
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

int RenameAfterLook(const QByteArray& from, const QByteArray& to, int fromFolder,
                    const RecordPlace& record, QByteArray* clash) {
    return RenameAfterLookAt(fromFolder, from, AT_FDCWD, to, record, clash);
}

void SetRenameSeams(RenameSeams stand) {
    seams = std::move(stand);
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
                                       const QByteArray& to, const RecordPlace& record,
                                       const std::function<void()>& beforeLook) {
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
    if (beforeLook)
        beforeLook();
    outcome.err = RenameAfterLookAt(fromFolder, from, toFolder, to, record, &outcome.clash);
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
