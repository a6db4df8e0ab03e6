/*
 * Reads and rewrites shortcut files through POSIX calls. Read opens the path without blocking,
 * accepts only a regular file and loads it into a buffer capped one byte past the limit, so a file
 * that grows while it is read is still refused. Replace resolves the path to its regular file and
 * writes the new bytes to a temporary that temporaries_ makes in that file's folder. It then
 * copies the owner and mode, syncs and renames the temporary over the target. On any failure the
 * temporary is removed and the target keeps its old contents.
 */
#include "shell/ShortcutFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>

#include "common/platform/FilePlace.h"

namespace korvane {

namespace {

QByteArray Encode(const QString& path) {
    return EncodePathBytes(path);
}

}  // namespace

ShortcutFiles& ShortcutFiles::System() {
    static ShortcutFiles files;
    return files;
}

FsResult ShortcutFiles::Read(const QString& path, QByteArray* bytes, qsizetype limit) const {
    // O_NONBLOCK keeps open from waiting on a pipe that has no writer; the regular-file check
    // below then refuses it.
    const int fd = ::open(Encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FsErrorFromErrno(errno, false, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FsFailure(kErrPathFileAccess, QStringLiteral("Not a regular file"), path);
    }
    if (st.st_size > limit) {
        ::close(fd);
        return FsFailure(kErrInvalidFileFormat,
                         QStringLiteral("The file is larger than a shortcut can be"), path);
    }
    // The size may change while reading: the buffer grows, but never past the limit.
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        // The buffer starts one byte above the reported size, so the end is only seen when a read
        // returns 0. A full buffer doubles, capped at limit + 1: with limit 100 and size 10 it
        // grows 11, 22, 44, 88, 101, and a full 101-byte buffer stops the loop.
        if (got == data.size()) {
            if (got > limit)
                break;
            data.resize(std::min(limit + 1, 2 * data.size()));
        }
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return FsErrorFromErrno(err, false, path);
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    // got can pass the limit only by filling limit + 1 bytes, which proves the file is too large.
    if (got > limit)
        return FsFailure(kErrInvalidFileFormat,
                         QStringLiteral("The file is larger than a shortcut can be"), path);
    data.truncate(got);
    *bytes = data;
    return FsResult::Success();
}

FsResult ShortcutFiles::Replace(const QString& path, const QByteArray& bytes) {
    // A link is followed to its file; only a regular file is ever replaced.
    const FilePlace place = LookAtFilePlace(path);
    if (place.kind == PlaceKind::Missing)
        return FsErrorFromErrno(ENOENT, false, path);
    if (place.kind != PlaceKind::File)
        return NotAFileFailure(path, place);
    const QByteArray target = Encode(place.object);
    struct stat st {};
    if (::stat(target.constData(), &st) != 0)
        return FsErrorFromErrno(errno, false, path);
    // "/a/b.lnk" gives the folder "/a", "/b.lnk" gives "/", and a name without a slash gives ".".
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : target.left(slash));
    QString made;
    int fd = -1;
    const FsResult created =
        temporaries_.CreateTemporaryFile(DecodePathBytes(folder), 0600, &made, &fd);
    if (!created.ok())
        return FsErrorFromErrno(created.sysErrno, false, path);
    int err = 0;
    {
        // errno is cleared so that a QFile failure which sets no errno is reported as EIO, not as
        // a stale code.
        errno = 0;
        QFile out;
        if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) ||
            out.write(bytes) != bytes.size() || !out.flush())
            err = errno != 0 ? errno : EIO;
    }
    // The owner is kept where the system allows it; the mode wherever the drive holds one.
    if (err == 0 && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)::fchown(fd, st.st_uid, st.st_gid);
    // A drive without Unix modes (FAT) gives every file the same one: the shortcut is written
    // all the same.
    QStringList unkept;
    // The target's own mode is copied, so a read-only shortcut stays read-only; a mode the drive
    // cannot hold does not fail the save.
    FsResult result = err == 0 ? temporaries_.SetMode(fd, st.st_mode, path, &unkept)
                               : FsErrorFromErrno(err, false, path);
    // The data is synced before the rename, so the renamed file already holds the new bytes on
    // disk.
    if (result.ok() && ::fsync(fd) != 0)
        result = FsErrorFromErrno(errno, false, path);
    if (::close(fd) != 0 && result.ok())
        result = FsErrorFromErrno(errno, false, path);
    if (result.ok())
        result = temporaries_.RenameTemporaryOver(made, DecodePathBytes(target));
    // The temporary is removed on every failure, and a failure that carries a system error number
    // is reported against the caller's path.
    if (!result.ok()) {
        temporaries_.RemoveTemporary(made);
        if (result.sysErrno != 0)
            return FsErrorFromErrno(result.sysErrno, false, path);
    }
    return result;
}

}  // namespace korvane
