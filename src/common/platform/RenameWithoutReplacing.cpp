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

// The names in the open folder `folder`, read whole before anything in it is renamed.
std::vector<QByteArray> NamesIn(int folder, int* err) {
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

// Renames the folder `from` to the free name `to` part by part: a new folder is made under the
// new name (which refuses a taken name), everything inside is renamed into it - folders the same
// way - and the emptied old folder goes. On a failure what was moved goes back; what cannot stays
// where it is, so nothing is lost either way. 0 or the errno.
int RenameFolderByParts(int fromFolder, const QByteArray& from, int toFolder,
                        const QByteArray& to) {
    struct stat st {};
    if (::fstatat(fromFolder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (::mkdirat(toFolder, to.constData(), 0700) != 0)
        return errno;
    const int source =
        ::openat(fromFolder, from.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int target =
        ::openat(toFolder, to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = source < 0 || target < 0 ? errno : 0;
    std::vector<std::pair<QByteArray, bool>> moved;  // name, is a folder
    if (err == 0) {
        for (const QByteArray& name : NamesIn(source, &err)) {
            struct stat inner {};
            if (::fstatat(source, name.constData(), &inner, AT_SYMLINK_NOFOLLOW) != 0) {
                err = errno;
                break;
            }
            const bool folder = S_ISDIR(inner.st_mode);
            if (folder) {
                err = RenameFolderByParts(source, name, target, name);
            } else if (::renameat(source, name.constData(), target, name.constData()) != 0) {
                err = errno;
            }
            if (err != 0)
                break;
            moved.emplace_back(name, folder);
        }
    }
    if (err == 0) {
        // Where the file system holds them; a courtesy, as for any folder copied.
        ::fchmod(target, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(target, times);
        if (::unlinkat(fromFolder, from.constData(), AT_REMOVEDIR) != 0)
            err = errno;
    }
    if (err != 0 && target >= 0 && source >= 0) {
        for (const auto& [name, folder] : moved) {
            if (folder)
                RenameFolderByParts(target, name, source, name);
            else
                ::renameat(target, name.constData(), source, name.constData());
        }
    }
    if (source >= 0)
        ::close(source);
    if (target >= 0)
        ::close(target);
    if (err != 0)
        ::unlinkat(toFolder, to.constData(), AT_REMOVEDIR);  // goes only when empty again
    return err;
}

// True when renaming a folder on the file system of `folder` keeps what the folder holds. Some do
// not (FAT through FUSE leaves a renamed folder empty, its contents lost), so each file system
// that cannot refuse a taken name is asked once, with a small folder of our own renamed in
// `folder`. Where it cannot be asked, the answer is no: renaming part by part is safe anywhere.
bool FolderRenameKeepsContents(const QByteArray& folder) {
    static std::mutex guard;
    static std::map<dev_t, bool> known;
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return false;
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto it = known.find(st.st_dev); it != known.end())
        return it->second;
    const int place = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (place < 0)
        return false;
    QByteArray made;
    const int madeFolder = MakeUnderTemporaryName(folder, &made, [place](const char* candidate) {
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
        const QByteArray second = LastName(NewTemporaryPath(folder));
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
                const std::vector<QByteArray> names = NamesIn(renamedFolder, &err);
                keeps = err == 0 && names.size() == 1 && names.front() == "kept";
                ::close(renamedFolder);
            }
        }
        RemoveOwnTreeAt(place, renamed ? second : first);
    }
    ::close(place);
    if (asked)
        known[st.st_dev] = keeps;
    return keeps;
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
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, fromFolder, from.constData(), AT_FDCWD, to.constData(),
                  1 /* RENAME_NOREPLACE */) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return errno;
    }
#endif
    return -1;
}

int RenameAfterLook(const QByteArray& from, const QByteArray& to, int fromFolder) {
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        return EEXIST;
    }
    const bool looked = ::fstatat(fromFolder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (looked && S_ISDIR(st.st_mode) && !FolderRenameKeepsContents(FolderOf(to))) {
        // A folder never goes into itself, as the system's own rename refuses too.
        if (LiesWithinFolder(FolderOf(to), st.st_dev, st.st_ino))
            return EINVAL;
        return RenameFolderByParts(fromFolder, from, AT_FDCWD, to);
    }
    if (::renameat(fromFolder, from.constData(), AT_FDCWD, to.constData()) != 0)
        return errno;
    if (looked)
        KeepTimesAcrossRename(AT_FDCWD, to, st);
    return 0;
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
