#include "common/platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <utility>

#include "common/platform/AccessLists.h"
#include "common/platform/ContentCheck.h"
#include "common/platform/FilePlace.h"
#include "common/platform/LineBreaks.h"
#include "common/platform/Placements.h"
#include "common/platform/RegularFiles.h"
#include "common/platform/RenameWithoutReplacing.h"
#include "common/platform/SparseCopy.h"
#include "common/platform/WriterCheck.h"

namespace korvane {

namespace {

QByteArray Encode(const QString& path) {
    return EncodePathBytes(path);
}

QDateTime FromTimestamp(std::int64_t seconds, std::uint32_t nanoseconds) {
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000);
}

// The last name of a path; what decides whether an object counts as hidden.
QString LastName(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

QString JoinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

ObjectKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return ObjectKind::File;
    if (S_ISDIR(mode))
        return ObjectKind::Folder;
    if (S_ISLNK(mode))
        return ObjectKind::Link;
    return ObjectKind::Other;
}

// A pipe, a socket or a device.
bool IsSpecialFile(mode_t mode) {
    return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

bool IsFolderMode(const QString& path, bool follow) {
    struct stat st {};
    const QByteArray encoded = Encode(path);
    const int rc = follow ? ::stat(encoded.constData(), &st) : ::lstat(encoded.constData(), &st);
    return rc == 0 && S_ISDIR(st.st_mode);
}

// Writes all of `size` bytes, retrying short writes.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The process's file-creation mask, read without changing it.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022;
}

}  // namespace

int MapAttributes(const QString& name, std::uint32_t mode, bool sparse, bool compressed) {
    int attributes = 0;
    const std::uint32_t type = mode & S_IFMT;
    if (type != S_IFLNK && (mode & S_IWUSR) == 0)
        attributes |= kAttrReadOnly;
    if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") &&
        name != QLatin1String(".."))
        attributes |= kAttrHidden;
    switch (type) {
        case S_IFREG:
            attributes |= kAttrArchive;
            break;
        case S_IFDIR:
            attributes |= kAttrDirectory;
            break;
        case S_IFLNK:
            attributes |= kAttrAlias;
            break;
        case S_IFCHR:
        case S_IFBLK:
            attributes |= kAttrSystem | kAttrDevice;
            break;
        case S_IFIFO:
        case S_IFSOCK:
            attributes |= kAttrSystem;
            break;
        default:
            break;
    }
    if (sparse)
        attributes |= kAttrSparse;
    if (compressed)
        attributes |= kAttrCompressed;
    return attributes;
}

bool FileHasHole(int folderFd, const char* name) {
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool hole = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        hole = HoleBeforeEnd(fd, st.st_size);
    ::close(fd);
    return hole;
}

QString DecodeText(const QByteArray& bytes) {
    // A byte-order mark some editors put first is not part of the text.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    return DecodeUtf8(QByteArrayView(bytes).sliced(marked ? 3 : 0), NotUtf8::AsLatin1);
}

ObjectInfo FileSystem::Stat(const QString& path, FsResult* error) const {
    ObjectInfo info;
    const QByteArray encoded = Encode(path);
    struct statx stx {};
    if (::statx(AT_FDCWD, encoded.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) {
        if (error)
            *error = FsErrorFromErrno(errno, false, path);
        return info;
    }
    const mode_t mode = stx.stx_mode;
    info.kind = KindOfMode(mode);
    info.size = static_cast<qint64>(stx.stx_size);
    info.modified = FromTimestamp(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    info.accessed = FromTimestamp(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    info.created = (stx.stx_mask & STATX_BTIME)
                       ? FromTimestamp(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec)
                       : info.modified;
    const bool compressed = (stx.stx_attributes_mask & STATX_ATTR_COMPRESSED) &&
                            (stx.stx_attributes & STATX_ATTR_COMPRESSED);
    const bool sparse = IsSparseFile(mode, info.size, static_cast<std::int64_t>(stx.stx_blocks),
                                     [&] { return FileHasHole(AT_FDCWD, encoded.constData()); });
    info.attributes = MapAttributes(LastName(path), mode, sparse, compressed);
    info.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    info.inode = stx.stx_ino;
    info.mode = mode;
    info.accessedNs =
        static_cast<std::int64_t>(stx.stx_atime.tv_sec) * 1'000'000'000 + stx.stx_atime.tv_nsec;
    info.modifiedNs =
        static_cast<std::int64_t>(stx.stx_mtime.tv_sec) * 1'000'000'000 + stx.stx_mtime.tv_nsec;
    if (info.kind == ObjectKind::Link)
        info.linkToFolder = IsFolderMode(path, true);
    if (error)
        *error = FsResult::Success();
    return info;
}

ObjectInfo StatThroughLinks(const QString& path) {
    ObjectInfo info;
    struct stat st {};
    if (path.isEmpty() || ::stat(Encode(path).constData(), &st) != 0)
        return info;
    info.kind = KindOfMode(st.st_mode);
    info.size = static_cast<qint64>(st.st_size);
    info.mode = st.st_mode;
    info.device = st.st_dev;
    info.inode = st.st_ino;
    return info;
}

bool FileSystem::Exists(const QString& path) const {
    struct stat st {};
    return !path.isEmpty() && ::lstat(Encode(path).constData(), &st) == 0;
}

bool FileSystem::FolderExists(const QString& path) const {
    return !path.isEmpty() && IsFolderMode(path, true);
}

bool FileSystem::FileExists(const QString& path) const {
    struct stat st {};
    return !path.isEmpty() && ::lstat(Encode(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<FolderEntry> FileSystem::ListFolder(const QString& path, FsResult* error) const {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(Encode(path).constData());
    if (!dir) {
        if (error)
            *error = FsErrorFromErrno(errno, true, path);
        return entries;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0 && error)
                *error = FsErrorFromErrno(errno, true, path);
            else if (error)
                *error = FsResult::Success();
            break;
        }
        const char* raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        FolderEntry item;
        item.name = DecodePathBytes(QByteArray(raw));
        switch (entry->d_type) {
            case DT_REG:
                item.kind = ObjectKind::File;
                break;
            case DT_DIR:
                item.kind = ObjectKind::Folder;
                break;
            case DT_LNK:
                item.kind = ObjectKind::Link;
                break;
            case DT_UNKNOWN: {
                // Some file systems give no type in the listing; ask without following links.
                struct stat st {};
                if (::fstatat(::dirfd(dir), raw, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    item.kind = KindOfMode(st.st_mode);
                break;
            }
            default:
                item.kind = ObjectKind::Other;
                break;
        }
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return entries;
}

FsResult FileSystem::SetAttributes(const QString& path, int attributes) {
    const QByteArray encoded = Encode(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0)
        return FsErrorFromErrno(errno, false, path);
    // A link carries no permissions of its own.
    if (S_ISLNK(st.st_mode))
        return FsResult::Success();
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadOnly) {
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else if ((mode & S_IWUSR) == 0) {
        mode |= S_IWUSR;
    }
    if (mode == (st.st_mode & 07777))
        return FsResult::Success();
    if (::chmod(encoded.constData(), mode) != 0)
        return FsErrorFromErrno(errno, S_ISDIR(st.st_mode), path);
    return FsResult::Success();
}

namespace {

// How far a copy follows a file that grows while it is copied, past the size it had when it was
// opened.
constexpr qint64 kGrowthFollowed = qint64(64) << 20;

// How often a source that changed while it was copied is copied again before the copy fails.
constexpr int kCopyTries = 3;

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct timespec Timespec(std::int64_t ns) {
    struct timespec t {};
    t.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    t.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    if (t.tv_nsec < 0) {
        t.tv_nsec += 1'000'000'000;
        --t.tv_sec;
    }
    return t;
}

// True when a failure with `err` says the destination cannot hold `what` at all, as a file
// system without Unix modes says of a mode; `what` is then named in `unkept`, when given.
bool Unkept(int err, const QString& what, QStringList* unkept) {
    if (unkept == nullptr || (err != EPERM && err != ENOSYS && err != EOPNOTSUPP))
        return false;
    if (!unkept->contains(what))
        unkept->append(what);
    return true;
}

// Moves a file by a new link and the removal of its old name: see LinkThenUnlinkAt.
FsResult LinkThenUnlink(int fromFolder, const QByteArray& from, const QString& source,
                        const QByteArray& to, const QString& target) {
    bool atSource = false;
    const int err = LinkThenUnlinkAt(fromFolder, from, AT_FDCWD, to, nullptr, &atSource);
    return err == 0 ? FsResult::Success() : FsErrorFromErrno(err, false, atSource ? source : target);
}

// Renames `from` (a path, or a name in the folder open as `fromFolder`) to `target`, never
// replacing what has that name: see FileSystem::Rename. `beforeLook` is called before a look
// decides (see RenameWithoutReplacingAt).
FsResult RenameWithoutReplacing(int fromFolder, const QByteArray& from, const QString& source,
                                const QString& target, const std::function<void()>& beforeLook) {
    const RenameOutcome renamed = RenameWithoutReplacingAt(
        fromFolder, from, AT_FDCWD, EncodePathBytes(target), RecordPlace(), beforeLook);
    if (renamed.err == 0)
        return FsResult::Success();
    if (!renamed.clash.isEmpty()) {
        // Not a taken name for the duplicate rules: the name was free when the folder took it.
        return FsFailure(kErrPathFileAccess,
                         QStringLiteral("Another program made ") +
                             DecodePathBytes(renamed.clash) +
                             QStringLiteral(" while the folder was being put in place there, and "
                                            "nothing of it was replaced"));
    }
    if (renamed.atSource)
        return FsErrorFromErrno(renamed.err, false, source);
    if (renamed.isFolder && renamed.err == EINVAL) {
        return FsFailure(kErrPathFileAccess, QStringLiteral("The folder cannot go into itself"),
                         target);
    }
    return FsErrorFromErrno(renamed.err, renamed.isFolder, target);
}

// Makes a pipe, socket or device `name` (in the open folder `folder`, or a path with AT_FDCWD), a
// new name: 0, or -1 with errno set. Some file systems that cannot hold one refuse it and yet
// leave an empty file under its name (FAT and exFAT through FUSE answer EIO so): that file, which
// only the refused call can have made, goes at once.
int MakeSpecialAt(int folder, const char* name, std::uint32_t mode, std::uint64_t device) {
    if (::mknodat(folder, name, static_cast<mode_t>(mode), static_cast<dev_t>(device)) == 0)
        return 0;
    const int err = errno;
    struct stat st {};
    if (err != EEXIST && ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_size == 0 && st.st_uid == ::geteuid())
        ::unlinkat(folder, name, 0);
    errno = err;
    return -1;
}

// The folder that holds a path; "/" for a name in the root.
QString FolderOf(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}


}  // namespace

FsResult FileSystem::OpenForReading(const QString& path, int* fd, OpenFileStatus* status) {
    struct stat st {};
    int err = 0;
    const int in = OpenRegularFileAt(AT_FDCWD, Encode(path), false, &st, &err);
    if (in < 0) {
        return err != 0 ? FsErrorFromErrno(err, false, path)
                        : FsFailure(kErrPathFileAccess, QStringLiteral("Not a regular file"), path);
    }
    if (status) {
        status->mode = st.st_mode;
        status->size = st.st_size;
        status->accessedNs = Nanoseconds(st.st_atim);
        status->modifiedNs = Nanoseconds(st.st_mtim);
        status->changedNs = Nanoseconds(st.st_ctim);
        status->device = st.st_dev;
        status->inode = st.st_ino;
        status->owner = st.st_uid;
        status->group = st.st_gid;
        status->links = st.st_nlink;
        status->lookedNs = NowNs();
    }
    const bool holesPossible =
        IsSparseFile(st.st_mode, st.st_size, st.st_blocks, [] { return true; });
    shortOfBlocks_ = holesPossible ? in : -1;
    *fd = in;
    return FsResult::Success();
}

FsResult FileSystem::CreateTemporaryObject(const QString& folder, QString* path,
                                           const std::function<int(int, const char*)>& makeAt,
                                           int* made, bool afresh) {
    const QByteArray bytes = Encode(folder);
    ClearAbandoned(bytes);
    // The temporary is made in the folder held open, and stays found through it.
    QByteArray madePath;
    int place = -1;
    int result = -1;
    for (bool again = afresh;; again = true) {
        place = temporaries_.OpenFolder(bytes, again);
        if (place < 0)
            return FsErrorFromErrno(errno, true, folder);
        // The temporary is renamed on through the path, links on the way followed: a folder held
        // since an earlier temporary must still be where the path leads (not renamed aside, nor
        // a link put at its name since), or the temporary would be made somewhere else.
        if (!again && !temporaries_.StillWherePathLeads(place)) {
            temporaries_.Drop(place);
            continue;
        }
        result = MakeUnderTemporaryName(bytes, &madePath, [&](const char* candidate) {
            return makeAt(place, std::strrchr(candidate, '/') + 1);
        });
        const int err = errno;
        if (result >= 0)
            break;
        temporaries_.Drop(place);
        // A folder held open since an earlier temporary may have gone since: opened again once.
        if (err != ENOENT || again)
            return FsErrorFromErrno(err, true, folder);
    }
    *path = DecodePathBytes(madePath);
    temporaries_.Keep(*path, place, madePath.mid(madePath.lastIndexOf('/') + 1));
    if (made)
        *made = result;
    return FsResult::Success();
}

void FileSystem::ClearAbandoned(const QByteArray& folder) {
    std::vector<FoundPlacement> placements;
    abandoned_.RemoveOnce(folder, &placements);
    for (FoundPlacement& found : placements)
        unfinished_.emplace_back(folder, std::move(found));
}

void FileSystem::FinishPlacements(const std::function<void(const UnfinishedPlacement&)>& told) {
    const auto waiting = std::move(unfinished_);
    unfinished_.clear();
    for (const auto& [folder, found] : waiting) {
        const int place = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (place < 0)
            continue;
        const PlacementEnd end = FinishPlacement(place, found);
        ::close(place);
        if (end.told)
            told(UnfinishedFrom(DecodePathBytes(folder), end));
    }
}

UnfinishedPlacement UnfinishedFrom(const QString& folder, const PlacementEnd& end) {
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    UnfinishedPlacement placement;
    placement.folder = base + DecodePathBytes(end.folder);
    placement.waiting = QDir::cleanPath(base + DecodePathBytes(end.source));
    placement.finished = end.finished;
    if (!end.clash.isEmpty()) {
        placement.why = base + DecodePathBytes(end.clash) +
                        QStringLiteral(" holds another object than the part meant for it");
    } else if (end.err == EBADMSG) {
        placement.why = placement.waiting + QStringLiteral(" is not what was being put there");
    } else if (!end.finished) {
        placement.why = FsErrorFromErrno(end.err, true).description;
    }
    return placement;
}

QString PlacementNote(const UnfinishedPlacement& placement, const QString& into) {
    if (placement.finished) {
        return QStringLiteral(" Put the rest of ") + placement.folder + QStringLiteral(" ") + into +
               QStringLiteral(" from ") + placement.waiting +
               QStringLiteral(", where a run that ended before it was done had left it.");
    }
    return QStringLiteral(" ") + placement.folder +
           QStringLiteral(" holds only part of what was put there: the rest waits at ") +
           placement.waiting + QStringLiteral(", left as it is, as ") + placement.why +
           QStringLiteral(".");
}

FsResult FileSystem::CreateTemporaryFile(const QString& folder, std::uint32_t mode, QString* path,
                                         int* fd) {
    bool listsPassed = true;
    bool modesKept = false;
    const FsResult made = CreateTemporaryObject(
        folder, path,
        [this, mode, &listsPassed, &modesKept](int place, const char* name) {
            listsPassed = !temporaries_.PassesOnNoLists(place);
            modesKept = temporaries_.KeepsModesAsSet(place);
            return ::openat(place, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                            mode & 07777);
        },
        fd);
    madeWithoutLists_ = made.ok() && !listsPassed ? *path : QString();
    madeKeepingModes_ = made.ok() && modesKept ? *path : QString();
    return made;
}

FsResult FileSystem::CreateTemporaryFolder(const QString& folder, QString* path) {
    // What goes into a temporary folder is made through its path: the folder must be made
    // where that path leads now.
    return CreateTemporaryObject(
        folder, path, [](int place, const char* name) { return ::mkdirat(place, name, 0700); },
        nullptr, true);
}

FsResult FileSystem::CreateTemporaryLink(const QString& folder, const QByteArray& target,
                                         QString* path) {
    return CreateTemporaryObject(folder, path, [&target](int place, const char* name) {
        return ::symlinkat(target.constData(), place, name);
    });
}

FsResult FileSystem::CreateTemporarySpecialFile(const QString& folder, std::uint32_t mode,
                                                std::uint64_t device, QString* path) {
    return CreateTemporaryObject(folder, path, [mode, device](int place, const char* name) {
        return MakeSpecialAt(place, name, mode, device);
    });
}

FsResult FileSystem::CreateFileExclusive(const QString& path, std::uint32_t mode, int* fd) {
    const int out = ::open(Encode(path).constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
    if (out < 0)
        return FsErrorFromErrno(errno, false, path);
    *fd = out;
    return FsResult::Success();
}

FsResult FileSystem::CopyData(int in, int out, qint64 size, const QString& source,
                              const QString& target) {
    // Shared blocks cost nothing and cannot fail part-way; many file systems decline, and then
    // they decline for every file between the same two folders.
    const QString from = FolderOf(source);
    const QString to = FolderOf(target);
    if (from != noCloneFrom_ || to != noCloneTo_) {
        if (::ioctl(out, FICLONE, in) == 0)
            return FsResult::Success();
        noCloneFrom_ = from;
        noCloneTo_ = to;
    }
    // A file with holes is copied around them, which the copies below would fill. Asking moves
    // the file's position, which they start from.
    if (in == shortOfBlocks_) {
        shortOfBlocks_ = -1;
        if (HoleBeforeEnd(in, size))
            return CopyKeepingHoles(in, out, size + kGrowthFollowed, source, target);
        ::lseek(in, 0, SEEK_SET);
    }
    // The copy goes to the end the file has now: its size when it was opened may be out of date
    // (another program writes it) or say nothing (files the kernel makes up report 0). The size
    // seen is copied inside the kernel where it can be; what lies beyond it, if anything, is read
    // (a read finds the end far more cheaply than another copy call). A file that grows faster
    // than it is copied is not followed for ever; the caller finds it changed.
    bool kernelCopy = true;
    qint64 copiedSoFar = 0;
    const qint64 limit = size + kGrowthFollowed;
    while (copiedSoFar < limit) {
        kernelCopy = kernelCopy && copiedSoFar < size;
        const size_t wanted = static_cast<size_t>(
            std::min<qint64>((kernelCopy ? size : limit) - copiedSoFar, 1 << 30));
        if (kernelCopy) {
            const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, wanted, 0);
            if (copied > 0) {
                copiedSoFar += copied;
                continue;
            }
            if (copied == 0) {
                kernelCopy = false;  // an early end: the read below confirms it
                continue;
            }
            if (errno == EINTR)
                continue;
            if (!KernelCopyRefused(errno))
                return FsErrorFromErrno(errno, false, target);
            kernelCopy = false;  // not between these two file systems: copy through a buffer
        }
        char buffer[1 << 16];
        const ssize_t got = ::read(in, buffer, std::min<size_t>(sizeof buffer, wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FsErrorFromErrno(errno, false, source);
        }
        if (got == 0)
            return FsResult::Success();
        if (!WriteAll(out, buffer, static_cast<size_t>(got)))
            return FsErrorFromErrno(errno, false, target);
        copiedSoFar += got;
    }
    return FsResult::Success();
}

FsResult FileSystem::SetModeAndTimes(int fd, std::uint32_t mode, std::int64_t accessedNs,
                                     std::int64_t modifiedNs, const QString& path,
                                     QStringList* unkept) {
    // The file was made with this mode; only what the creation mask took, and the special bits,
    // need setting again.
    static const mode_t mask = CurrentUmask();
    const mode_t wanted = mode & 07777;
    if (((wanted & mask) != 0 || (wanted & 07000) != 0) && ::fchmod(fd, wanted) != 0 &&
        !Unkept(errno, QStringLiteral("the mode"), unkept))
        return FsErrorFromErrno(errno, false, path);
    const struct timespec times[2] = {Timespec(accessedNs), Timespec(modifiedNs)};
    if (::futimens(fd, times) != 0 && !Unkept(errno, QStringLiteral("the times"), unkept))
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::SetMode(int fd, std::uint32_t mode, const QString& path, QStringList* unkept) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) == (mode & 07777))
        return FsResult::Success();
    if (::fchmod(fd, mode & 07777) != 0 && !Unkept(errno, QStringLiteral("the mode"), unkept))
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::SetFolderModeAndTimes(const QString& path, std::uint32_t mode,
                                           std::int64_t accessedNs, std::int64_t modifiedNs,
                                           QStringList* unkept) {
    const QByteArray encoded = Encode(path);
    if (::chmod(encoded.constData(), mode & 07777) != 0 &&
        !Unkept(errno, QStringLiteral("the mode"), unkept))
        return FsErrorFromErrno(errno, true, path);
    const struct timespec times[2] = {Timespec(accessedNs), Timespec(modifiedNs)};
    ::utimensat(AT_FDCWD, encoded.constData(), times, 0);  // dates of a folder are a courtesy
    return FsResult::Success();
}

FsResult FileSystem::Flush(int fd, const QString& path) {
    if (::fsync(fd) != 0)
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::CloseFile(int fd, const QString& path) {
    if (::close(fd) != 0)
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::ReadLink(const QString& path, QByteArray* target) {
    QByteArray buffer(PATH_MAX + 1, '\0');
    const ssize_t length =
        ::readlink(Encode(path).constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (length < 0)
        return FsErrorFromErrno(errno, false, path);
    buffer.truncate(length);
    *target = buffer;
    return FsResult::Success();
}

FsResult FileSystem::CreateLink(const QByteArray& target, const QString& path) {
    if (::symlink(target.constData(), Encode(path).constData()) != 0)
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::CreateHardLink(const QString& existing, const QString& path) {
    if (::link(Encode(existing).constData(), Encode(path).constData()) != 0)
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::CreateSpecialFile(const QString& path, std::uint32_t mode,
                                       std::uint64_t device) {
    if (MakeSpecialAt(AT_FDCWD, Encode(path).constData(), mode, device) != 0)
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

namespace {

// The extended attributes a copy takes: the user's, the security labels, the trusted ones (which
// only a privileged run sees) and the access lists that go with the mode. An integrity signature
// holds only for its own object, and other systems' access lists mean nothing to this one.
bool KeptAttribute(const char* name) {
    const auto startsWith = [name](const char* prefix) {
        return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
    };
    if (std::strcmp(name, "security.evm") == 0)
        return false;
    return startsWith("user.") || startsWith("security.") || startsWith("trusted.") ||
           std::strcmp(name, kAccessListAttribute) == 0 ||
           std::strcmp(name, kDefaultListAttribute) == 0;
}

// Reads what `read` gives (a list of names or a value) into `bytes`, asking its size first and
// again when it grew in between. False, with errno set, when it cannot be read.
template <typename Read>
bool ReadSized(const Read& read, QByteArray* bytes) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        bytes->resize(size);
        const ssize_t got = read(bytes->data(), static_cast<size_t>(size));
        if (got >= 0) {
            bytes->truncate(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

}  // namespace

FsResult FileSystem::SetOwner(int fd, const QString& path, std::uint32_t owner,
                              std::uint32_t group) {
    const QByteArray name = fd >= 0 ? QByteArray() : Encode(path);
    const auto change = [fd, &name](uid_t user, gid_t to) {
        return fd >= 0 ? ::fchown(fd, user, to) : ::lchown(name.constData(), user, to);
    };
    if (change(owner, group) == 0)
        return FsResult::Success();
    const int err = errno;
    if (err == EPERM && ::geteuid() != 0) {
        change(static_cast<uid_t>(-1), group);
        return FsResult::Success();
    }
    // A file system without owners of its own may show the wanted ones already.
    struct stat st {};
    const int looked = fd >= 0 ? ::fstat(fd, &st) : ::lstat(name.constData(), &st);
    if (looked == 0 && st.st_uid == owner && st.st_gid == group)
        return FsResult::Success();
    return FsErrorFromErrno(err, false, path);
}

FsResult FileSystem::CopyExtendedAttributes(int from, const QString& source, int to,
                                            const QString& target, std::uint32_t mode,
                                            QStringList* unkept) {
    const QByteArray sourceName = from >= 0 ? QByteArray() : Encode(source);
    const auto list = [from, &sourceName](char* names, size_t size) {
        return from >= 0 ? ::flistxattr(from, names, size)
                         : ::llistxattr(sourceName.constData(), names, size);
    };
    const QByteArray targetName = to >= 0 ? QByteArray() : Encode(target);
    // What is made where no access list is passed on holds only the lists given below.
    const qsizetype made = madeWithoutLists_.size();
    const bool inherited = made == 0 || !target.startsWith(madeWithoutLists_) ||
                           (target.size() != made && target[made] != QLatin1Char('/'));
    // Most objects have none, which this one call tells; a file system without extended
    // attributes has none to copy. Either way the copy may hold access lists its folder passed
    // on, which its source has not.
    const ssize_t size = list(nullptr, 0);
    if (size == 0 || (size < 0 && errno == ENOTSUP)) {
        const int err = inherited ? DropInheritedAccessLists(to, targetName, mode, {}) : 0;
        return err == 0 ? FsResult::Success() : FsErrorFromErrno(err, false, target);
    }
    QByteArray names;
    int failed = ReadSized(list, &names) ? 0 : errno;
    const bool named = failed == 0;
    AccessListsHeld lists;
    bool widened = false;
    for (qsizetype at = 0; at < names.size();) {
        const char* name = names.constData() + at;
        at += qsizetype(std::strlen(name)) + 1;
        if (!KeptAttribute(name))
            continue;
        QByteArray value;
        const bool read = ReadSized(
            [from, &sourceName, name](char* bytes, size_t length) {
                return from >= 0 ? ::fgetxattr(from, name, bytes, length)
                                 : ::lgetxattr(sourceName.constData(), name, bytes, length);
            },
            &value);
        if (!read) {
            if (errno != ENODATA)  // one taken away meanwhile is not lost
                failed = errno;
            continue;
        }
        lists.Note(name);
        const auto set = [to, &targetName, name, &value] {
            const auto length = static_cast<size_t>(value.size());
            return to >= 0
                       ? ::fsetxattr(to, name, value.constData(), length, 0)
                       : ::lsetxattr(targetName.constData(), name, value.constData(), length, 0);
        };
        int done = set();
        int err = errno;
        // The owner of a read-only file may set its user's attributes only while it can be
        // written.
        if (done != 0 && err == EACCES && to >= 0 && (mode & S_IWUSR) == 0 && !widened) {
            widened = ::fchmod(to, (mode | S_IWUSR) & 07777) == 0;
            if (widened) {
                done = set();
                err = errno;
            }
        }
        if (done != 0) {
            failed = err;
            continue;
        }
        // Some file systems take a list and keep nothing of it: a list is read back.
        const bool list = std::strcmp(name, kAccessListAttribute) == 0 ||
                          std::strcmp(name, kDefaultListAttribute) == 0;
        QByteArray back;
        if (list && (!ReadSized(
                         [to, &targetName, name](char* bytes, size_t length) {
                             return to >= 0 ? ::fgetxattr(to, name, bytes, length)
                                            : ::lgetxattr(targetName.constData(), name, bytes,
                                                          length);
                         },
                         &back) ||
                     back != value) &&
            !Unkept(EOPNOTSUPP, QStringLiteral("the access lists"), unkept))
            failed = EOPNOTSUPP;
    }
    // Only a source whose names were read is known to lack a list.
    if (named && inherited) {
        if (const int err = DropInheritedAccessLists(to, targetName, mode, lists); err != 0)
            failed = err;
    }
    if (widened)
        ::fchmod(to, mode & 07777);
    return failed != 0 ? FsErrorFromErrno(failed, false, target) : FsResult::Success();
}

FsResult FileSystem::RemoveTemporary(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString folder = FolderOf(path);
    // Only an object of our own making may go this way: its name says so, or it lies inside a
    // temporary folder of ours.
    if (!name.startsWith(QLatin1String(kTemporaryPrefix)) &&
        !folder.contains(QStringLiteral("/") + QLatin1String(kTemporaryPrefix)))
        return FsFailure(kErrPathFileAccess, QStringLiteral("Not a temporary object"), path);
    // Removed where it is now, in the folder it was made in, whatever that folder is called by
    // now.
    const TemporaryPlaces::Place place = temporaries_.Find(path, Encode(path));
    // A temporary removed is one that failed: its folder is opened afresh for the next one.
    temporaries_.Drop(place.folder);
    const int err = RemoveOwnTreeAt(place.folder, place.name);
    if (err != 0)
        return FsErrorFromErrno(err, false, path);
    temporaries_.Forget(path);
    return FsResult::Success();
}

FsResult FileSystem::FlushFolder(const QString& path) {
    const int fd = ::open(Encode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FsErrorFromErrno(errno, true, path);
    const FsResult flushed = Flush(fd, path);
    ::close(fd);
    return flushed;
}

namespace {

using CreateCopy = std::function<FsResult(std::uint32_t, QString*, int*)>;

// The record of a folder, link, pipe, socket or device, looked at before it is copied. Where its
// times cannot show a change, what it holds is summed now, before the copy reads it: a change
// after this point shows when it is compared again.
CopiedState StateOf(const QByteArray& path, const struct stat& st) {
    CopiedState state{
        path, st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim),
        std::nullopt};
    // One that cannot be read cannot be copied either.
    std::uint64_t sum = 0;
    if (!TimesShowChanges(state.modifiedNs, state.changedNs) && SumOfObject(path, &sum) == 0)
        state.contents = sum;
    return state;
}

CopiedState StateOf(const QByteArray& path, const OpenFileStatus& status) {
    return {path,        status.device,     status.inode,     status.size,
            status.modifiedNs, status.changedNs, status.copiedContents};
}

// True when the name `source` still leads to the file opened there as `in`, and the file is as
// it was when it was opened: written through any name, it shows other times; replaced, another
// object. Where its times cannot show a change, it is read again (through `in`, which sees every
// write another program makes to it) for the sum its copy has.
bool UnchangedSinceOpened(const QByteArray& source, int in, const OpenFileStatus& opened) {
    struct stat now {};
    if (::lstat(source.constData(), &now) != 0 || now.st_ino != opened.inode ||
        !StateOf(source, opened).SameAs(now))
        return false;
    std::uint64_t sum = 0;
    return !opened.copiedContents ||
           (SumOfOpenFile(in, &sum) == 0 && sum == *opened.copiedContents);
}

// Tells the caller of a copy what the destination could not hold of `source`.
void TellUnkept(const CopyOptions& options, const QString& source, const QStringList& unkept) {
    if (options.unkept) {
        for (const QString& what : unkept)
            options.unkept(source, what);
    }
}

// What a copy made by name (a folder, a link, a pipe, a socket or a device) keeps of its source
// besides its mode and times; what the destination cannot take is noted.
void KeepOwnerAndAttributes(FileSystem& fs, const QString& from, const QString& to,
                            const struct stat& st, const CopyOptions& options) {
    if (options.moving && !fs.SetOwner(-1, to, st.st_uid, st.st_gid).ok() && options.unkept)
        options.unkept(from, QStringLiteral("the owner and group"));
    QStringList unkept;
    if (!fs.CopyExtendedAttributes(-1, from, -1, to, st.st_mode, &unkept).ok() && options.unkept)
        options.unkept(from, QStringLiteral("the extended attributes"));
    TellUnkept(options, from, unkept);
}

// A destination may take a mode and keep another (NTFS through FUSE without permissions takes any
// and keeps none): the mode of the copy, open as `fd` or else named `path`, is read back, and one
// that is not the mode of `source` is noted. A file system made for this system keeps any mode
// (`keeps`), but for the set-user and set-group bits, which the kernel may take off.
void ReadBackMode(int fd, const QString& path, std::uint32_t mode, const QString& source,
                  const CopyOptions& options, bool keeps = false) {
    if (!options.unkept || (keeps && (mode & (S_ISUID | S_ISGID)) == 0))
        return;
    struct stat st {};
    const int looked = fd >= 0 ? ::fstat(fd, &st) : ::lstat(EncodePathBytes(path).constData(), &st);
    if (looked == 0 && (st.st_mode & 07777) != (mode & 07777))
        options.unkept(source, QStringLiteral("the mode"));
}

// A stick that fills up may say so as a refusal (FAT through FUSE answers EPERM): a failure to
// write `size` bytes into `made` where its file system has less room than that left says that
// it is full.
FsResult WhenFull(const FsResult& failure, const QString& made, qint64 size) {
    if (failure.ok() || (failure.sysErrno != EPERM && failure.sysErrno != EIO))
        return failure;
    struct statvfs room {};
    if (::statvfs(EncodePathBytes(FolderOf(made)).constData(), &room) != 0 ||
        qint64(room.f_bavail) * qint64(room.f_frsize) >= size)
        return failure;
    return FsErrorFromErrno(ENOSPC, false, made);
}

// A link copied to `to` keeps its own times, as a copied file keeps its, once nothing else is
// set on it. Like a folder's, they are a courtesy: what the destination cannot hold is noted,
// and the copy goes on.
void KeepLinkTimes(const QString& from, const QString& to, const struct stat& st,
                   const CopyOptions& options) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    QStringList unkept;
    if (::utimensat(AT_FDCWD, EncodePathBytes(to).constData(), times, AT_SYMLINK_NOFOLLOW) != 0 &&
        Unkept(errno, QStringLiteral("the times"), &unkept))
        TellUnkept(options, from, unkept);
}

// An open regular file copied into a file that `create` makes with its mode: data, times and,
// when asked, the flush, each through its own step. Closes `in`. `changed`, when given, tells
// whether the source changed meanwhile; it is asked after the flush, so what is found unchanged
// is what is on the disk. Where the source's times cannot show a change, what the copy holds is
// summed into `status`: whatever way the data went (shared blocks, a copy inside the kernel, a
// buffer), the sum is of what the copy holds. Whether another program writes the file is asked
// before the data of a move is copied and, for every copy that wants to know, once the copy is
// whole.
FsResult CopyOpenFile(FileSystem& fs, int in, OpenFileStatus& status, const QString& source,
                      const CopyOptions& options, const CreateCopy& create, QString* made,
                      bool* changed) {
    if (options.moving && AskForWriter(in) == WriterAnswer::Writing) {
        ::close(in);
        return FsFailure(kErrPathFileAccess, StillWrittenText(source));
    }
    int out = -1;
    FsResult result = create(status.mode, made, &out);
    if (!result.ok()) {
        ::close(in);
        return result;
    }
    result = fs.CopyData(in, out, status.size, source, *made);
    // Summed before its times are set, which reading it could change.
    status.copiedContents.reset();
    if (result.ok() && !LaterChangesShow(status.modifiedNs, status.changedNs, status.lookedNs)) {
        std::uint64_t sum = 0;
        if (const int err = SumOfOpenFile(out, &sum); err != 0)
            result = FsErrorFromErrno(err, false, *made);
        status.copiedContents = sum;
    }
    // Handing the copy to its owner clears a set-user-ID bit: the mode is set afterwards.
    if (result.ok() && options.moving &&
        !fs.SetOwner(out, *made, status.owner, status.group).ok() && options.unkept)
        options.unkept(source, QStringLiteral("the owner and group"));
    QStringList unkept;
    if (result.ok()) {
        result = fs.SetModeAndTimes(out, status.mode, status.accessedNs, status.modifiedNs, *made,
                                    &unkept);
        TellUnkept(options, source, unkept);
    }
    // ... and drops file capabilities: the attributes come last.
    unkept.clear();
    if (result.ok() &&
        !fs.CopyExtendedAttributes(in, source, out, *made, status.mode, &unkept).ok() &&
        options.unkept)
        options.unkept(source, QStringLiteral("the extended attributes"));
    TellUnkept(options, source, unkept);
    if (result.ok())
        ReadBackMode(out, *made, status.mode, source, options, fs.KeepsModesOf(*made));
    if (result.ok() && options.flush)
        result = fs.Flush(out, *made);
    if (result.ok() && changed)
        *changed = !UnchangedSinceOpened(EncodePathBytes(source), in, status);
    // Asked as the source is let go, before the copy can take its name: a writer between two
    // writes changes nothing a comparison sees.
    bool written = false;
    if (result.ok() && (options.moving || options.beingWritten))
        written = AskForWriterAndClose(in) == WriterAnswer::Writing;
    else
        ::close(in);
    if (written && options.moving)
        result = FsFailure(kErrPathFileAccess, StillWrittenText(source));
    else if (written && !(changed && *changed))
        options.beingWritten(source);  // of the copy that stands, not of one made again
    const FsResult closed = fs.CloseFile(out, *made);
    if (result.ok())
        result = closed;
    return WhenFull(result, *made, status.size);
}

// One regular file copied into a file that `create` makes, and copied again from its name while
// it changes during the copy; `in`, when open, is the file already opened from `source`. `copied`
// receives the record of the file as it was copied.
FsResult CopyOneFile(FileSystem& fs, const QString& source, const CopyOptions& options,
                     const CreateCopy& create, QString* made, OpenFileStatus* copied,
                     int in = -1) {
    for (int attempt = 1;; ++attempt) {
        FsResult result;
        if (in < 0) {
            result = fs.OpenForReading(source, &in, copied);
            if (!result.ok())
                return result;
        }
        bool changed = false;
        result = CopyOpenFile(fs, in, *copied, source, options, create, made, &changed);
        in = -1;
        if (!result.ok() || !changed)
            return result;
        fs.RemoveTemporary(*made);
        made->clear();
        if (attempt == kCopyTries) {
            return FsFailure(kErrPathFileAccess,
                             QStringLiteral("The file kept changing while it was copied"), source);
        }
    }
}

// The copies made of files with more than one name, by the device and inode of their source.
using CopiedLinks = std::map<std::pair<std::uint64_t, std::uint64_t>, QString>;

// True for an error by which a file system says it has no second names for files.
bool NoHardLinksHere(int err) {
    return err == EPERM || err == EMLINK || err == ENOTSUP || err == ENOSYS;
}

// A pipe, socket or device made again by `make`, which names it in `to`, with the mode, times,
// owner and extended attributes of the one at `from` (`st`). One that cannot be made fails the
// copy, which says what it is.
FsResult CopySpecialFile(FileSystem& fs, const QString& from, const struct stat& st,
                         const CopyOptions& options,
                         const std::function<FsResult(QString* to)>& make, QString* to) {
    FsResult result = make(to);
    if (!result.ok()) {
        const QString what = S_ISFIFO(st.st_mode)   ? QStringLiteral("pipe")
                             : S_ISSOCK(st.st_mode) ? QStringLiteral("socket")
                                                    : QStringLiteral("device");
        const QString why = result.sysErrno != 0
                                ? QString::fromLocal8Bit(std::strerror(result.sysErrno))
                                : result.description;
        result.description = QStringLiteral("The ") + what +
                             QStringLiteral(" could not be made at the destination (") + why +
                             QStringLiteral("): ") + from;
        return result;
    }
    KeepOwnerAndAttributes(fs, from, *to, st, options);
    result = fs.SetFolderModeAndTimes(*to, st.st_mode, Nanoseconds(st.st_atim),
                                      Nanoseconds(st.st_mtim));
    if (result.ok())
        ReadBackMode(-1, *to, st.st_mode, from, options);
    return result;
}

// Copies the contents of the folder `source` into the new folder `target`, then gives `target`
// the mode and times of `source`; `looked` is the record of `source`, taken before it is read.
// `copied` receives the record of every source object as it was when it was copied (a file's
// when it was opened, a folder's before it was read): compared with the records once the whole
// tree is copied, they tell whether anything changed meanwhile. With `links`, a file met under a
// second name inside the tree becomes a second name of its copy.
FsResult CopyTree(FileSystem& fs, const QString& source, const struct stat& looked,
                  const QString& target, const CopyOptions& options,
                  std::vector<CopiedState>* copied, CopiedLinks* links) {
    FsResult result;
    copied->push_back(StateOf(EncodePathBytes(source), looked));
    const std::vector<FolderEntry> entries = fs.ListFolder(source, &result);
    if (!result.ok())
        return result;
    for (const FolderEntry& entry : entries) {
        const QString from = JoinPath(source, entry.name);
        const QString to = JoinPath(target, entry.name);
        switch (entry.kind) {
            case ObjectKind::Folder: {
                struct stat st {};
                if (::lstat(EncodePathBytes(from).constData(), &st) != 0) {
                    result = FsErrorFromErrno(errno, false, from);
                    break;
                }
                result = fs.CreateFolder(to);
                if (result.ok())
                    result = CopyTree(fs, from, st, to, options, copied, links);
                break;
            }
            case ObjectKind::File: {
                // Whether it changed is asked of the whole tree once it is copied.
                int in = -1;
                OpenFileStatus status;
                result = fs.OpenForReading(from, &in, &status);
                const bool named = result.ok() && links && status.links > 1;
                const auto earlier =
                    named ? links->find({status.device, status.inode}) : CopiedLinks::iterator();
                if (named && earlier != links->end()) {
                    result = fs.CreateHardLink(earlier->second, to);
                    if (result.ok()) {
                        // The copy is the one made from the first name; where the times cannot
                        // show a change, the file is summed as it is now.
                        std::uint64_t sum = 0;
                        if (!LaterChangesShow(status.modifiedNs, status.changedNs,
                                              status.lookedNs) &&
                            SumOfOpenFile(in, &sum) == 0)
                            status.copiedContents = sum;
                        ::close(in);
                        copied->push_back(StateOf(EncodePathBytes(from), status));
                        break;
                    }
                    if (!NoHardLinksHere(result.sysErrno)) {
                        ::close(in);
                        break;
                    }
                    // Where there are no second names, the name gets a copy of its own.
                    if (options.unkept)
                        options.unkept(from, QStringLiteral("the hard links"));
                    result = FsResult::Success();
                }
                QString made;
                if (result.ok()) {
                    result = CopyOpenFile(
                        fs, in, status, from, options,
                        [&fs, &to](std::uint32_t mode, QString* path, int* fd) {
                            *path = to;
                            return fs.CreateFileExclusive(to, mode, fd);
                        },
                        &made, nullptr);
                }
                if (result.ok())
                    copied->push_back(StateOf(EncodePathBytes(from), status));
                if (result.ok() && named && earlier == links->end())
                    links->emplace(std::make_pair(status.device, status.inode), to);
                break;
            }
            case ObjectKind::Link: {
                QByteArray linkTarget;
                const QByteArray path = EncodePathBytes(from);
                struct stat st {};
                if (::lstat(path.constData(), &st) != 0) {
                    result = FsErrorFromErrno(errno, false, from);
                    break;
                }
                CopiedState record = StateOf(path, st);
                result = fs.ReadLink(from, &linkTarget);
                if (result.ok())
                    result = fs.CreateLink(linkTarget, to);
                if (result.ok()) {
                    KeepOwnerAndAttributes(fs, from, to, st, options);
                    KeepLinkTimes(from, to, st, options);
                    copied->push_back(std::move(record));
                }
                break;
            }
            default: {
                // Pipes, sockets and devices are no data to copy; a move makes them again.
                if (!options.moving) {
                    if (options.skipped)
                        options.skipped(from);
                    break;
                }
                const QByteArray path = EncodePathBytes(from);
                struct stat st {};
                if (::lstat(path.constData(), &st) != 0) {
                    result = FsErrorFromErrno(errno, false, from);
                    break;
                }
                // Replaced since the folder was read: the folder's record tells, and the tree is
                // copied again.
                if (!IsSpecialFile(st.st_mode))
                    break;
                QString made;
                result = CopySpecialFile(
                    fs, from, st, options,
                    [&](QString* named) {
                        *named = to;
                        return fs.CreateSpecialFile(to, st.st_mode, st.st_rdev);
                    },
                    &made);
                if (result.ok())
                    copied->push_back(StateOf(path, st));
                break;
            }
        }
        if (!result.ok())
            return result;
        if (options.progress)
            options.progress();
    }
    KeepOwnerAndAttributes(fs, source, target, looked, options);
    QStringList unkept;
    result = fs.SetFolderModeAndTimes(target, looked.st_mode, Nanoseconds(looked.st_atim),
                                      Nanoseconds(looked.st_mtim), &unkept);
    TellUnkept(options, source, unkept);
    if (result.ok())
        ReadBackMode(-1, target, looked.st_mode, source, options);
    if (result.ok() && options.flush)
        result = fs.FlushFolder(target);
    return result;
}

}  // namespace

bool CopiedState::SameAs(const struct stat& now) const {
    if (contents)
        return now.st_dev == device && (S_ISDIR(now.st_mode) || now.st_size == size);
    return now.st_dev == device && now.st_ino == inode && now.st_size == size &&
           Nanoseconds(now.st_mtim) == modifiedNs && Nanoseconds(now.st_ctim) == changedNs;
}

QString FirstChanged(const CopiedSource& copied, const QString& movedTo) {
    if (copied.empty())
        return {};
    const QByteArray& from = copied.front().path;
    const QByteArray to = movedTo.isEmpty() ? from : EncodePathBytes(movedTo);
    const bool renamed = to != from;
    for (const CopiedState& state : copied) {
        if (state.leased)
            continue;
        // What lies inside a source that was renamed is found below its new name.
        const QByteArray now = renamed ? to + state.path.mid(from.size()) : state.path;
        struct stat st {};
        if (::lstat(now.constData(), &st) != 0)
            return DecodePathBytes(state.path);
        if (&state == &copied.front() && renamed)
            st.st_ctim = Timespec(state.changedNs);
        if (!state.SameAs(st))
            return DecodePathBytes(state.path);
        std::uint64_t sum = 0;
        if (state.contents && (SumOfObject(now, &sum) != 0 || sum != *state.contents))
            return DecodePathBytes(state.path);
    }
    return {};
}

FsResult FileSystem::CopyToTemporary(const QString& source, const QString& folder,
                                     const CopyOptions& options, QString* temporary,
                                     const ObjectInfo* known, CopiedSource* copied) {
    temporary->clear();
    if (copied)
        copied->clear();
    if (options.unfinished) {
        ClearAbandoned(Encode(folder));
        if (!unfinished_.empty())
            FinishPlacements(options.unfinished);
    }
    const auto createTemporary = [this, &folder](std::uint32_t mode, QString* path, int* fd) {
        return CreateTemporaryFile(folder, mode, path, fd);
    };
    QString made;
    FsResult result;
    OpenFileStatus status;
    if (!known) {
        // Most objects are files: opened straight away, they need no look-up of their own.
        int in = -1;
        result = OpenForReading(source, &in, &status);
        if (result.ok()) {
            result = CopyOneFile(*this, source, options, createTemporary, &made, &status, in);
            if (!result.ok()) {
                if (!made.isEmpty())
                    RemoveTemporary(made);
                return result;
            }
            *temporary = made;
            if (copied)
                copied->push_back(StateOf(Encode(source), status));
            return result;
        }
        // A failure other than meeting a link or another kind of object is the copy's failure.
        if (result.sysErrno != ELOOP && result.sysErrno != 0)
            return result;
    }
    const ObjectInfo info = known ? *known : Stat(source, &result);
    if (!known && !result.ok())
        return result;
    result = FsResult::Success();
    switch (info.kind) {
        case ObjectKind::File:
            result = CopyOneFile(*this, source, options, createTemporary, &made, &status);
            if (result.ok() && copied)
                copied->push_back(StateOf(Encode(source), status));
            break;
        case ObjectKind::Link: {
            // A link is copied as a link: what it points to is not this object.
            QByteArray linkTarget;
            struct stat looked {};
            if (::lstat(Encode(source).constData(), &looked) != 0)
                return FsErrorFromErrno(errno, false, source);
            CopiedState record = StateOf(Encode(source), looked);
            result = ReadLink(source, &linkTarget);
            if (result.ok())
                result = CreateTemporaryLink(folder, linkTarget, &made);
            if (result.ok()) {
                KeepOwnerAndAttributes(*this, source, made, looked, options);
                KeepLinkTimes(source, made, looked, options);
            }
            if (result.ok() && copied)
                copied->push_back(std::move(record));
            break;
        }
        case ObjectKind::Folder:
            // A folder copied into itself would copy its own copy without end; a link on the
            // way to the destination may lead there as well as its spelling.
            if (LiesWithin(folder, source))
                return FsFailure(kErrPathFileAccess,
                                 QStringLiteral("Cannot copy a folder into itself"), folder);
            // Every object is looked at once more when the whole tree is copied: one that
            // changed after its own copy was made has a stale copy. Each attempt looks at the
            // folder afresh: its copy takes the mode and times the folder has then.
            for (int attempt = 1;; ++attempt) {
                CopiedSource records;
                CopiedLinks links;
                result = CreateTemporaryFolder(folder, &made);
                struct stat looked {};
                if (result.ok() && ::lstat(Encode(source).constData(), &looked) != 0)
                    result = FsErrorFromErrno(errno, true, source);
                // A copy's folders take their lists only once their contents are made: where the
                // new folder took none to pass on, nothing made in the tree takes one.
                madeWithoutLists_ = result.ok() && !PassesOnLists(Encode(made)) ? made : QString();
                if (result.ok())
                    result = CopyTree(*this, source, looked, made, options, &records,
                                      options.moving ? &links : nullptr);
                if (!result.ok())
                    break;
                const QString changed = FirstChanged(records);
                if (changed.isEmpty()) {
                    if (copied)
                        *copied = std::move(records);
                    break;
                }
                RemoveTemporary(made);
                made.clear();
                if (attempt == kCopyTries) {
                    result = FsFailure(
                        kErrPathFileAccess,
                        QStringLiteral("The folder kept changing while it was copied"), changed);
                    break;
                }
            }
            break;
        case ObjectKind::Other:
            // A pipe, socket or device is no data to copy; a move makes it again, as it does
            // inside a folder.
            if (options.moving) {
                struct stat looked {};
                if (::lstat(Encode(source).constData(), &looked) != 0)
                    return FsErrorFromErrno(errno, false, source);
                // Made again from what it is now, which must still be one.
                if (!IsSpecialFile(looked.st_mode))
                    return FsFailure(kErrPathFileAccess,
                                     QStringLiteral("Replaced while it was copied"), source);
                result = CopySpecialFile(
                    *this, source, looked, options,
                    [&](QString* named) {
                        return CreateTemporarySpecialFile(folder, looked.st_mode, looked.st_rdev,
                                                          named);
                    },
                    &made);
                if (result.ok() && copied)
                    copied->push_back(StateOf(Encode(source), looked));
                break;
            }
            [[fallthrough]];
        default:
            return FsFailure(kErrPathFileAccess, QStringLiteral("Not a regular file"), source);
    }
    if (!result.ok()) {
        if (!made.isEmpty())
            RemoveTemporary(made);
        return result;
    }
    *temporary = made;
    return result;
}

FsResult FileSystem::CopyFile(const QString& source, const QString& target) {
    struct stat st {};
    if (::lstat(Encode(source).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return FsFailure(kErrFileNotFound, QStringLiteral("Is a folder, not a file"), source);
    if (Exists(target))
        return FsErrorFromErrno(EEXIST, false, target);
    return CopyIntoPlace(source, target);
}

FsResult FileSystem::CopyFolder(const QString& source, const QString& target) {
    struct stat st {};
    if (::lstat(Encode(source).constData(), &st) != 0)
        return FsErrorFromErrno(errno, true, source);
    if (!S_ISDIR(st.st_mode))
        return FsFailure(kErrPathNotFound, QStringLiteral("Not a folder"), source);
    if (Exists(target))
        return FsErrorFromErrno(EEXIST, true, target);
    return CopyIntoPlace(source, target);
}

FsResult FileSystem::CopyIntoPlace(const QString& source, const QString& target) {
    QString temporary;
    FsResult result = CopyToTemporary(source, FolderOf(target), {}, &temporary);
    if (!result.ok())
        return result;
    result = Rename(temporary, target);
    if (!result.ok())
        RemoveTemporary(temporary);
    return result;
}

FsResult FileSystem::Rename(const QString& source, const QString& target) {
    // A temporary of ours goes from where it is now.
    const TemporaryPlaces::Place from = temporaries_.Find(source, Encode(source));
    // Where the name is taken after a look, what a killed run left in the folder is cleared
    // first: a placeholder of its own may stand under the name.
    const FsResult renamed = RenameWithoutReplacing(from.folder, from.name, source, target, [&] {
        ClearAbandoned(Encode(FolderOf(target)));
        if (!unfinished_.empty() && placementsTold_)
            FinishPlacements(placementsTold_);
    });
    if (renamed.ok()) {
        temporaries_.Forget(source);
    } else {
        // A temporary that cannot go on may be in a folder renamed or removed since it was
        // made: the next temporary opens its folder afresh.
        temporaries_.Drop(from.folder);
    }
    return renamed;
}

FsResult FileSystem::RenameTemporaryOver(const QString& temporary, const QString& target) {
    const TemporaryPlaces::Place from = temporaries_.Find(temporary, Encode(temporary));
    // Looked at once more right before the rename, so that a pipe or device that took the
    // file's name since it was decided on is not destroyed.
    const QByteArray to = Encode(target);
    struct stat st {};
    const bool existed = ::lstat(to.constData(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        FilePlace place;
        place.object = target;
        place.mode = st.st_mode;
        return NotAFileFailure(target, place);
    }
    // The file written anew stands for the old one: it holds the access lists the old one held,
    // not those the folder passes on to new files.
    if (existed && S_ISREG(st.st_mode)) {
        const int fd = ::openat(from.folder, from.name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat made {};
        int err = fd < 0 ? (errno == ELOOP ? 0 : errno) : 0;
        if (fd >= 0 && ::fstat(fd, &made) != 0)
            err = errno;
        else if (fd >= 0)
            err = TakeAccessListsOf(to, fd, made.st_mode);
        if (fd >= 0)
            ::close(fd);
        if (err != 0)
            return FsErrorFromErrno(err, false, target);
    }
    if (::renameat(from.folder, from.name.constData(), AT_FDCWD, to.constData()) != 0)
        return FsErrorFromErrno(errno, false, target);
    temporaries_.Forget(temporary);
    return FsResult::Success();
}

FsResult FileSystem::MoveAsideToTemporary(const QString& source, const QString& folder,
                                          QString* temporary) {
    const int place = temporaries_.OpenFolder(Encode(folder), true);
    if (place < 0)
        return FsErrorFromErrno(errno, true, folder);
    // A name of the program's, without the mark of a run: what waits there is the object itself.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    FsResult result =
        FsFailure(kErrFileAlreadyExists, QStringLiteral("No free temporary name"), folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = kTemporaryPrefix;
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(62)];
        const QString candidate = JoinPath(folder, DecodePathBytes(name));
        result = Rename(source, candidate);
        if (result.ok()) {
            // Kept with the folder it went to, unless that folder was renamed at this very moment.
            struct stat st {};
            if (::fstatat(place, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                temporaries_.Keep(candidate, place, name);
            else
                temporaries_.Drop(place);
            *temporary = candidate;
            return result;
        }
        if (result.sysErrno != EEXIST && result.sysErrno != ENOTEMPTY)
            break;
    }
    temporaries_.Drop(place);
    return result;
}

FsResult ReadAll(int fd, const QString& path, QByteArray* bytes) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FsErrorFromErrno(errno, false, path);
        }
        if (got == 0)
            return FsResult::Success();
        bytes->append(buffer, got);
    }
}

FsResult RenameFileByLink(const QString& source, const QString& target) {
    return LinkThenUnlink(AT_FDCWD, Encode(source), source, Encode(target), target);
}

FsResult FileSystem::DeleteFile(const QString& path) {
    const QByteArray encoded = Encode(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0)
        return FsErrorFromErrno(errno, false, path);
    if (S_ISDIR(st.st_mode))
        return FsFailure(kErrFileNotFound, QStringLiteral("Is a folder, not a file"), path);
    if (::unlink(encoded.constData()) != 0)
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::DeleteFolder(const QString& path) {
    const QByteArray encoded = Encode(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0)
        return FsErrorFromErrno(errno, true, path);
    if (!S_ISDIR(st.st_mode)) {
        // A link to a folder goes, never what it points to.
        if (S_ISLNK(st.st_mode) && ::unlink(encoded.constData()) == 0)
            return FsResult::Success();
        return FsFailure(kErrPathNotFound, QStringLiteral("Not a folder"), path);
    }
    FsResult listError;
    const std::vector<FolderEntry> entries = ListFolder(path, &listError);
    if (!listError.ok())
        return listError;
    for (const FolderEntry& entry : entries) {
        const QString child = JoinPath(path, entry.name);
        if (entry.kind == ObjectKind::Folder) {
            const FsResult step = DeleteFolder(child);
            if (!step.ok())
                return step;
        } else if (::unlink(Encode(child).constData()) != 0) {
            return FsErrorFromErrno(errno, false, child);
        }
    }
    if (::rmdir(encoded.constData()) != 0)
        return FsErrorFromErrno(errno, true, path);
    return FsResult::Success();
}

FsResult FileSystem::CreateFolder(const QString& path) {
    if (::mkdir(Encode(path).constData(), 0777) != 0)
        return FsErrorFromErrno(errno, true, path);
    return FsResult::Success();
}

FsResult FileSystem::CreateFolderPath(const QString& path) {
    if (FolderExists(path))
        return FsResult::Success();
    qsizetype from = path.startsWith(QLatin1Char('/')) ? 1 : 0;
    for (;;) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), from);
        const QString level = slash < 0 ? path : path.left(slash);
        if (!level.isEmpty() && !level.endsWith(QLatin1Char('/')) && !FolderExists(level)) {
            if (::mkdir(Encode(level).constData(), 0777) != 0 &&
                !(errno == EEXIST && FolderExists(level)))
                return FsErrorFromErrno(errno == EEXIST ? ENOTDIR : errno, true, level);
        }
        if (slash < 0)
            break;
        from = slash + 1;
    }
    return FsResult::Success();
}

FsResult FileSystem::ReadTextFile(const QString& path, QString* text) const {
    // A pipe or a device at the name is refused without being opened.
    struct stat st {};
    int err = 0;
    const int fd = OpenRegularFileAt(AT_FDCWD, Encode(path), true, &st, &err);
    if (fd < 0) {
        return err != 0 ? FsErrorFromErrno(err, false, path)
                        : FsFailure(kErrPathFileAccess, QStringLiteral("Not a regular file"), path);
    }
    QByteArray bytes;
    const FsResult read = ReadAll(fd, path, &bytes);
    ::close(fd);
    if (!read.ok())
        return read;
    if (text)
        *text = DecodeText(bytes);
    return FsResult::Success();
}

FsResult FileSystem::ReadTextLines(const QString& path, QStringList* lines) const {
    QString text;
    const FsResult result = ReadTextFile(path, &text);
    if (!result.ok())
        return result;
    if (lines)
        *lines = SplitTextLines(text);
    return result;
}

FsResult FileSystem::WriteTextFile(const QString& path, const QString& text) {
    // Written beside the target and renamed into place, so a failed write leaves the old file.
    // The file a link points to is the one the user means.
    const FilePlace place = LookAtFilePlace(path);
    if (place.kind == PlaceKind::NullDevice)
        return FsResult::Success();  // the user keeps none of this file
    if (place.kind == PlaceKind::NotAFile)
        return NotAFileFailure(path, place);
    const bool existed = place.kind == PlaceKind::File;
    // A file made read-only stays as it is, as writing into it would be refused.
    if (existed && (place.mode & S_IWUSR) == 0)
        return FsErrorFromErrno(EACCES, false, path);
    const QString& finalPath = place.object;
    const qsizetype slash = finalPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".")
                                     : (slash == 0 ? QStringLiteral("/") : finalPath.left(slash));
    QString tempName;
    int fd = -1;
    const FsResult made = FileSystem::CreateTemporaryFile(folder, 0600, &tempName, &fd);
    if (!made.ok())
        return FsErrorFromErrno(made.sysErrno, false, finalPath);
    const QByteArray bytes = Utf8AtFileStart(text);
    FsResult result;
    if (!WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())))
        result = FsErrorFromErrno(errno, false, finalPath);
    // A drive without Unix modes (a portable copy's data folder on a FAT stick) cannot hold
    // one: the file is kept all the same.
    QStringList unkept;
    if (result.ok())
        result = SetMode(fd, existed ? (place.mode & 07777) : (0666 & ~CurrentUmask()), finalPath,
                         &unkept);
    if (result.ok() && ::fsync(fd) != 0)
        result = FsErrorFromErrno(errno, false, finalPath);
    if (::close(fd) != 0 && result.ok())
        result = FsErrorFromErrno(errno, false, finalPath);
    if (result.ok())
        result = RenameTemporaryOver(tempName, finalPath);
    if (!result.ok())
        FileSystem::RemoveTemporary(tempName);
    return result;
}

bool FileSystem::SameObject(const QString& a, const QString& b) const {
    struct stat first {};
    struct stat second {};
    if (::stat(Encode(a).constData(), &first) != 0 || ::stat(Encode(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool FileSystem::LiesWithin(const QString& place, const QString& object) const {
    struct stat held {};
    if (place.isEmpty() || ::lstat(Encode(object).constData(), &held) != 0 ||
        !S_ISDIR(held.st_mode))
        return false;
    return LiesWithinFolder(Encode(place), held.st_dev, held.st_ino);
}

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const LineBreak end = FindLineBreak(text, start);
        if (end.at < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, end.at - start));
        start = end.at + end.width;
    }
    return lines;
}

}  // namespace korvane
