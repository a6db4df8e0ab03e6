#include "search/FolderReader.h"

#include "common/platform/PathBytes.h"
#include "search/SkippedObjects.h"

#include <QTimeZone>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>

namespace korvane {

namespace {

ObjectKind KindFromMode(mode_t mode) {
    if (S_ISDIR(mode))
        return ObjectKind::Folder;
    if (S_ISREG(mode))
        return ObjectKind::File;
    if (S_ISLNK(mode))
        return ObjectKind::Link;
    return ObjectKind::Other;
}

ObjectKind KindFromDirentType(unsigned char type) {
    switch (type) {
        case DT_DIR:
            return ObjectKind::Folder;
        case DT_REG:
            return ObjectKind::File;
        case DT_LNK:
            return ObjectKind::Link;
        case DT_UNKNOWN:
            return ObjectKind::Missing;  // the caller asks lstat
        default:
            return ObjectKind::Other;
    }
}

// The record getdents64 fills (not declared by the C library).
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// A time the file system gives, or an invalid date when it lies beyond what a date can hold
// (a damaged or hand-made time stamp): such a date is never replaced by another one.
QDateTime FromStatxTime(const struct statx_timestamp& ts) {
    // About 292 million years either way: the milliseconds still fit in 64 bits.
    constexpr qint64 kLimit = qint64(9) * 1000 * 1000 * 1000 * 1000 * 1000;
    if (ts.tv_sec > kLimit || ts.tv_sec < -kLimit)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, Qt::UTC);
}

}  // namespace

FsResult ReadFolder(const QString& path, FolderListing* listing, bool followLink) {
    listing->entries.clear();
    listing->improperNames.clear();
    const QByteArray encoded = EncodePathBytes(path);
    const int fd = ::open(encoded.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return FsErrorFromErrno(errno, true, path);
    struct stat folderStat {};
    if (::fstat(fd, &folderStat) == 0) {
        listing->device = folderStat.st_dev;
        listing->inode = folderStat.st_ino;
    }
    // getdents64 straight into a buffer: no DIR stream and its extra calls per folder.
    alignas(8) char buffer[32768];
    int readError = 0;
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            readError = errno;
            break;
        }
        if (got == 0)
            break;
        for (long offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            const size_t length = std::strlen(raw);
            ListedName listed;
            // One scan decides how the name is taken; an improper name is never turned into
            // another one.
            switch (ClassifyNameBytes(raw, length)) {
                case NameBytes::Ascii:
                    listed.name = QString::fromLatin1(raw, qsizetype(length));
                    break;
                case NameBytes::Utf8:
                    listed.name = DecodeValidUtf8(raw, qsizetype(length));
                    break;
                case NameBytes::Improper:
                    listing->improperNames.emplace_back(raw, qsizetype(length));
                    continue;
            }
            listed.kind = KindFromDirentType(entry->d_type);
            if (listed.kind == ObjectKind::Missing) {
                struct stat entryStat {};
                listed.kind = ::fstatat(fd, raw, &entryStat, AT_SYMLINK_NOFOLLOW) == 0
                                  ? KindFromMode(entryStat.st_mode)
                                  : ObjectKind::Other;
            }
            listing->entries.push_back(std::move(listed));
        }
    }
    ::close(fd);
    if (readError != 0)
        return FsErrorFromErrno(readError, true, path);
    return FsResult::Success();
}

int AttributeBitsWithoutStat() {
    // Hidden comes from the name, system, archive and alias from the listed kind. Device needs
    // the mode (a FIFO is system but not device); read-only, sparse and compressed need a stat.
    return kAttrHidden | kAttrSystem | kAttrArchive | kAttrAlias | kAttrNormal | kAttrTemporary;
}

FsResult StatObject(const QString& path, ObjectInfo* info, HoleLook holes) {
    return StatObjectIn(-1, QString(), path, info, holes);
}

int OpenFolderForStat(const QString& path) {
    return ::open(EncodePathBytes(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FsResult StatObjectIn(int folderFd, const QString& name, const QString& path, ObjectInfo* info,
                      HoleLook holes) {
    *info = ObjectInfo{};
    // Relative to the open folder the system looks up one name instead of the whole path.
    const int dirFd = folderFd >= 0 ? folderFd : AT_FDCWD;
    const QByteArray encoded = EncodePathBytes(folderFd >= 0 ? name : path);
    struct statx sx {};
    const int result = ::statx(dirFd, encoded.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                               STATX_BASIC_STATS | STATX_BTIME, &sx);
    if (result != 0)
        return FsErrorFromErrno(errno, false, path);
    info->kind = KindFromMode(sx.stx_mode);
    info->mode = sx.stx_mode;
    info->size = qint64(sx.stx_size);
    info->device = (std::uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    info->inode = sx.stx_ino;
    info->modified = FromStatxTime(sx.stx_mtime);
    // A time the file system does not keep is its modified time; one it keeps is never replaced.
    info->accessed = (sx.stx_mask & STATX_ATIME) ? FromStatxTime(sx.stx_atime) : info->modified;
    info->created = (sx.stx_mask & STATX_BTIME) ? FromStatxTime(sx.stx_btime) : info->modified;
    if (info->kind == ObjectKind::Link) {
        struct stat target {};
        info->linkToFolder =
            ::fstatat(dirFd, encoded.constData(), &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    const bool sparse = IsSparseFile(sx.stx_mode, info->size, std::int64_t(sx.stx_blocks), [&] {
        if (holes == HoleLook::Leave) {
            info->holeNotAsked = true;
            return false;
        }
        return FileHasHole(dirFd, encoded.constData());
    });
    const bool compressed = (sx.stx_attributes_mask & STATX_ATTR_COMPRESSED) &&
                            (sx.stx_attributes & STATX_ATTR_COMPRESSED);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    info->attributes = MapAttributes(path.mid(slash + 1), sx.stx_mode, sparse, compressed);
    return FsResult::Success();
}

bool FileHasHoleIn(int folderFd, const QString& name, const QString& path) {
    return folderFd >= 0 ? FileHasHole(folderFd, EncodePathBytes(name).constData())
                         : FileHasHole(AT_FDCWD, EncodePathBytes(path).constData());
}

}  // namespace korvane
