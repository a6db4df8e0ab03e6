#include "common/platform/FileSystem.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>

#include "common/platform/LineBreaks.h"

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

// Appends one code point decoded from valid UTF-8 at `bytes[i]`, or returns 0 when the bytes
// there are not a valid, shortest-form UTF-8 sequence.
int DecodeUtf8Sequence(const unsigned char* bytes, qsizetype available, char32_t* codePoint) {
    const unsigned char lead = bytes[0];
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[k] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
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
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t at = ::lseek(fd, 0, SEEK_HOLE);
        hole = at >= 0 && at < st.st_size;
    }
    ::close(fd);
    return hole;
}

QString DecodeText(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype size = bytes.size();
    qsizetype i = 0;
    // A byte-order mark some editors put first is not part of the text.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        i = 3;
    QString text;
    text.reserve(size - i);
    while (i < size) {
        const unsigned char byte = data[i];
        if (byte < 0x80) {
            text.append(QLatin1Char(static_cast<char>(byte)));
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const int length = DecodeUtf8Sequence(data + i, size - i, &codePoint);
        if (length == 0) {
            text.append(QChar(static_cast<char16_t>(byte)));  // Latin-1
            ++i;
            continue;
        }
        const char32_t one[1] = {codePoint};
        text.append(QString::fromUcs4(one, 1));
        i += length;
    }
    return text;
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

// Opens an existing regular file for reading. What the name holds is looked at before anything
// is opened: opening a device or a pipe can act on it (rewind a tape, start a watchdog, release a
// writer waiting on the pipe), so nothing but a regular file is opened. Should another object
// take the name between the look and the open, the open does not wait for it and the object
// opened must be the one looked at. On failure `err` is the errno, or 0 when the object is no
// regular file; a link at the name is ELOOP unless `follow`.
int OpenRegularFile(const QByteArray& path, bool follow, struct stat* st, int* err) {
    const int looked = follow ? ::stat(path.constData(), st) : ::lstat(path.constData(), st);
    if (looked != 0) {
        *err = errno;
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        *err = S_ISLNK(st->st_mode) ? ELOOP : 0;
        return -1;
    }
    const int fd =
        ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    const dev_t device = st->st_dev;
    const ino_t inode = st->st_ino;
    if (::fstat(fd, st) != 0 || st->st_dev != device || st->st_ino != inode ||
        !S_ISREG(st->st_mode)) {
        // Replaced between the look and the open: gone, as far as this copy is concerned.
        ::close(fd);
        *err = ENOENT;
        return -1;
    }
    *err = 0;
    return fd;
}

}  // namespace

FsResult FileSystem::OpenForReading(const QString& path, int* fd, OpenFileStatus* status) {
    struct stat st {};
    int err = 0;
    const int in = OpenRegularFile(Encode(path), false, &st, &err);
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
    }
    *fd = in;
    return FsResult::Success();
}

FsResult FileSystem::OpenTemporaryFile(const QString& folder, std::uint32_t mode, QByteArray* path,
                                       int* fd) {
    const QByteArray bytes = Encode(folder);
    abandoned_.RemoveOnce(bytes);
    const int out = CreateTemporaryFileIn(bytes, mode, path);
    if (out < 0)
        return FsErrorFromErrno(errno, true, folder);
    *fd = out;
    return FsResult::Success();
}

FsResult FileSystem::CreateTemporaryFile(const QString& folder, std::uint32_t mode, QString* path,
                                         int* fd) {
    QByteArray made;
    const FsResult result = OpenTemporaryFile(folder, mode, &made, fd);
    if (result.ok())
        *path = DecodePathBytes(made);
    return result;
}

FsResult FileSystem::CreateTemporaryObject(const QString& folder, QString* path,
                                           const std::function<int(const char*)>& make) {
    const QByteArray bytes = Encode(folder);
    abandoned_.RemoveOnce(bytes);
    QByteArray made;
    if (MakeUnderTemporaryName(bytes, &made, make) < 0)
        return FsErrorFromErrno(errno, true, folder);
    *path = DecodePathBytes(made);
    return FsResult::Success();
}

FsResult FileSystem::CreateTemporaryFolder(const QString& folder, QString* path) {
    return CreateTemporaryObject(folder, path,
                                 [](const char* candidate) { return ::mkdir(candidate, 0700); });
}

FsResult FileSystem::CreateTemporaryLink(const QString& folder, const QByteArray& target,
                                         QString* path) {
    return CreateTemporaryObject(folder, path, [&target](const char* candidate) {
        return ::symlink(target.constData(), candidate);
    });
}

FsResult FileSystem::CreateFileExclusive(const QString& path, std::uint32_t mode, int* fd) {
    const int out = ::open(Encode(path).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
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
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
                errno != EBADF)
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
                                     std::int64_t modifiedNs, const QString& path) {
    // The file was made with this mode; only what the creation mask took, and the special bits,
    // need setting again.
    static const mode_t mask = CurrentUmask();
    const mode_t wanted = mode & 07777;
    if (((wanted & mask) != 0 || (wanted & 07000) != 0) && ::fchmod(fd, wanted) != 0)
        return FsErrorFromErrno(errno, false, path);
    const struct timespec times[2] = {Timespec(accessedNs), Timespec(modifiedNs)};
    if (::futimens(fd, times) != 0)
        return FsErrorFromErrno(errno, false, path);
    return FsResult::Success();
}

FsResult FileSystem::SetFolderModeAndTimes(const QString& path, std::uint32_t mode,
                                           std::int64_t accessedNs, std::int64_t modifiedNs) {
    const QByteArray encoded = Encode(path);
    if (::chmod(encoded.constData(), mode & 07777) != 0)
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

FsResult FileSystem::RemoveTemporary(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString folder = FolderOf(path);
    // Only an object of our own making may go this way: its name says so, or it lies inside a
    // temporary folder of ours.
    if (!name.startsWith(QLatin1String(kTemporaryPrefix)) &&
        !folder.contains(QStringLiteral("/") + QLatin1String(kTemporaryPrefix)))
        return FsFailure(kErrPathFileAccess, QStringLiteral("Not a temporary object"), path);
    const int err = RemoveOwnTree(Encode(path));
    if (err != 0)
        return FsErrorFromErrno(err, false, path);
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

// What the record of a source object said when it was copied. Writing, shortening or replacing
// a file changes its size, times or identity; adding to or taking from a folder changes its times.
struct CopiedState {
    QByteArray path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool SameAs(const struct stat& now) const {
        return now.st_dev == device && now.st_ino == inode && now.st_size == size &&
               Nanoseconds(now.st_mtim) == modifiedNs && Nanoseconds(now.st_ctim) == changedNs;
    }
};

CopiedState StateOf(const QByteArray& path, const struct stat& st) {
    return {path,          st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
}

CopiedState StateOf(const QByteArray& path, const OpenFileStatus& status) {
    return {path,        status.device,     status.inode,
            status.size, status.modifiedNs, status.changedNs};
}

// True when the name `source` still leads to the file opened there, and the file is as it was
// when it was opened: written through any name, it shows other times; replaced, another object.
bool UnchangedSinceOpened(const QByteArray& source, const OpenFileStatus& opened) {
    struct stat now {};
    return ::lstat(source.constData(), &now) == 0 && StateOf(source, opened).SameAs(now);
}

// The first object of a copied tree whose record changed after it was copied; empty when none.
QString FirstChanged(const std::vector<CopiedState>& copied) {
    for (const CopiedState& state : copied) {
        struct stat now {};
        if (::lstat(state.path.constData(), &now) != 0 || !state.SameAs(now))
            return DecodePathBytes(state.path);
    }
    return {};
}

// An open regular file copied into a file that `create` makes with its mode: data, times and,
// when asked, the flush, each through its own step. Closes `in`. `changed`, when given, tells
// whether the source changed meanwhile; it is asked after the flush, so what is found unchanged
// is what is on the disk.
FsResult CopyOpenFile(FileSystem& fs, int in, const OpenFileStatus& status, const QString& source,
                      const CopyOptions& options, const CreateCopy& create, QString* made,
                      bool* changed) {
    int out = -1;
    FsResult result = create(status.mode, made, &out);
    if (!result.ok()) {
        ::close(in);
        return result;
    }
    result = fs.CopyData(in, out, status.size, source, *made);
    if (result.ok())
        result = fs.SetModeAndTimes(out, status.mode, status.accessedNs, status.modifiedNs, *made);
    if (result.ok() && options.flush)
        result = fs.Flush(out, *made);
    if (result.ok() && changed)
        *changed = !UnchangedSinceOpened(EncodePathBytes(source), status);
    ::close(in);
    const FsResult closed = fs.CloseFile(out, *made);
    if (result.ok())
        result = closed;
    return result;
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

// Copies the contents of the folder `source` into the new folder `target`, then gives `target`
// the mode and times of `source`; `looked` is the record of `source`, taken before it is read.
// `copied` receives the record of every source object as it was when it was copied (a file's
// when it was opened, a folder's before it was read): compared with the records once the whole
// tree is copied, they tell whether anything changed meanwhile.
FsResult CopyTree(FileSystem& fs, const QString& source, const struct stat& looked,
                  const QString& target, const CopyOptions& options,
                  std::vector<CopiedState>* copied) {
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
                    result = CopyTree(fs, from, st, to, options, copied);
                break;
            }
            case ObjectKind::File: {
                // Whether it changed is asked of the whole tree once it is copied.
                int in = -1;
                OpenFileStatus status;
                result = fs.OpenForReading(from, &in, &status);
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
                result = fs.ReadLink(from, &linkTarget);
                if (result.ok())
                    result = fs.CreateLink(linkTarget, to);
                if (result.ok())
                    copied->push_back(StateOf(path, st));
                break;
            }
            default:
                // Pipes, sockets and devices are no data to copy.
                if (options.skipped)
                    options.skipped(from);
                break;
        }
        if (!result.ok())
            return result;
        if (options.progress)
            options.progress();
    }
    result = fs.SetFolderModeAndTimes(target, looked.st_mode, Nanoseconds(looked.st_atim),
                                      Nanoseconds(looked.st_mtim));
    if (result.ok() && options.flush)
        result = fs.FlushFolder(target);
    return result;
}

}  // namespace

FsResult FileSystem::CopyToTemporary(const QString& source, const QString& folder,
                                     const CopyOptions& options, QString* temporary,
                                     const ObjectInfo* known) {
    temporary->clear();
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
            break;
        case ObjectKind::Link: {
            // A link is copied as a link: what it points to is not this object.
            QByteArray linkTarget;
            result = ReadLink(source, &linkTarget);
            if (result.ok())
                result = CreateTemporaryLink(folder, linkTarget, &made);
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
                std::vector<CopiedState> copied;
                result = CreateTemporaryFolder(folder, &made);
                struct stat looked {};
                if (result.ok() && ::lstat(Encode(source).constData(), &looked) != 0)
                    result = FsErrorFromErrno(errno, true, source);
                if (result.ok())
                    result = CopyTree(*this, source, looked, made, options, &copied);
                if (!result.ok())
                    break;
                const QString changed = FirstChanged(copied);
                if (changed.isEmpty())
                    break;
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
    const QByteArray from = Encode(source);
    const QByteArray to = Encode(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return FsResult::Success();
    const int err = errno;
    // Only a failure needs to know what the source is.
    struct stat st {};
    if (::lstat(from.constData(), &st) != 0)
        return FsErrorFromErrno(errno, false, source);
    const bool isFolder = S_ISDIR(st.st_mode);
    if (err != EINVAL && err != ENOSYS)
        return FsErrorFromErrno(err, isFolder, target);
    if (isFolder) {
        if (Exists(target))
            return FsErrorFromErrno(EEXIST, true, target);
        // Either the folder would go into itself or the file system cannot rename without the
        // risk of replacing: both are refused.
        return FsFailure(
            kErrPathFileAccess,
            QStringLiteral("The folder cannot be renamed without replacing or into itself"),
            target);
    }
    return RenameFileByLink(source, target);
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
    // A new link fails on an existing name, which a plain rename would replace.
    const QByteArray from = Encode(source);
    const QByteArray to = Encode(target);
    if (::link(from.constData(), to.constData()) != 0)
        return FsErrorFromErrno(errno, false, target);
    if (::unlink(from.constData()) != 0) {
        const int unlinkErr = errno;
        ::unlink(to.constData());
        return FsErrorFromErrno(unlinkErr, false, source);
    }
    return FsResult::Success();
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
    const int fd = OpenRegularFile(Encode(path), true, &st, &err);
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
    QString finalPath = path;
    struct stat st {};
    bool existed = false;
    if (::lstat(Encode(path).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // The file a link points to is the one the user means.
            char resolved[PATH_MAX];
            if (::realpath(Encode(path).constData(), resolved)) {
                finalPath = DecodePathBytes(QByteArray(resolved));
                existed = ::stat(resolved, &st) == 0;
            }
        } else {
            existed = true;
        }
        if (existed && S_ISDIR(st.st_mode))
            return FsErrorFromErrno(EISDIR, false, path);
        // A file made read-only stays as it is, as writing into it would be refused.
        if (existed && (st.st_mode & S_IWUSR) == 0)
            return FsErrorFromErrno(EACCES, false, path);
    }
    const qsizetype slash = finalPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".")
                                     : (slash == 0 ? QStringLiteral("/") : finalPath.left(slash));
    QByteArray tempName;
    int fd = -1;
    const FsResult made = OpenTemporaryFile(folder, 0600, &tempName, &fd);
    if (!made.ok())
        return FsErrorFromErrno(made.sysErrno, false, finalPath);
    const QByteArray bytes = text.toUtf8();
    int err = 0;
    if (!WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())))
        err = errno;
    const mode_t mode = existed ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (err == 0 && ::fchmod(fd, mode) != 0)
        err = errno;
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(tempName.constData(), Encode(finalPath).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tempName.constData());
        return FsErrorFromErrno(err, false, finalPath);
    }
    return FsResult::Success();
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
    // The deepest level of `place` there is, with every link resolved; what lies below it has
    // yet to be made and so cannot lead anywhere else.
    QByteArray level = Encode(place);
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
        if (::lstat(walk.constData(), &st) == 0 && st.st_dev == held.st_dev &&
            st.st_ino == held.st_ino)
            return true;
        const qsizetype slash = walk.lastIndexOf('/');
        if (slash < 0 || walk == "/")
            return false;
        walk = slash == 0 ? QByteArray("/") : walk.left(slash);
    }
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
