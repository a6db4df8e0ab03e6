#include "common/platform/SparseCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korvane {

namespace {

// Copies `length` bytes at `offset` in `in` to the same place in `out`, inside the kernel while
// `kernelCopy` holds (cleared when the kernel cannot), else through a buffer. Stops early where
// `in` ends.
FsResult CopyStretch(int in, int out, off_t offset, off_t length, bool* kernelCopy,
                     const QString& source, const QString& target) {
    off_t from = offset;
    off_t to = offset;
    const off_t end = offset + length;
    while (from < end) {
        const auto wanted = static_cast<size_t>(std::min<off_t>(end - from, 1 << 30));
        if (*kernelCopy) {
            const ssize_t copied = ::copy_file_range(in, &from, out, &to, wanted, 0);
            if (copied > 0)
                continue;
            if (copied == 0)
                return FsResult::Success();
            if (errno == EINTR)
                continue;
            if (!KernelCopyRefused(errno))
                return FsErrorFromErrno(errno, false, target);
            *kernelCopy = false;
        }
        char buffer[1 << 16];
        const ssize_t got = ::pread(in, buffer, std::min(sizeof buffer, wanted), from);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FsErrorFromErrno(errno, false, source);
        }
        if (got == 0)
            return FsResult::Success();
        for (ssize_t written = 0; written < got;) {
            const ssize_t step = ::pwrite(out, buffer + written, size_t(got - written), to);
            if (step < 0) {
                if (errno == EINTR)
                    continue;
                return FsErrorFromErrno(errno, false, target);
            }
            written += step;
            to += step;
        }
        from += got;
    }
    return FsResult::Success();
}

}  // namespace

bool KernelCopyRefused(int err) {
    return err == EXDEV || err == ENOSYS || err == EINVAL || err == EOPNOTSUPP || err == EBADF;
}

bool HoleBeforeEnd(int fd, off_t size) {
    const off_t at = ::lseek(fd, 0, SEEK_HOLE);
    return at >= 0 && at < size;
}

FsResult CopyKeepingHoles(int in, int out, qint64 limit, const QString& source,
                          const QString& target) {
    bool kernelCopy = true;
    off_t at = 0;
    while (at < limit) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)  // nothing but a hole from here to the end
                break;
            return FsErrorFromErrno(errno, false, source);
        }
        if (data >= limit)
            break;
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            return FsErrorFromErrno(errno, false, source);
        const off_t end = std::min<off_t>(hole, limit);
        const FsResult copied = CopyStretch(in, out, data, end - data, &kernelCopy, source, target);
        if (!copied.ok())
            return copied;
        at = end;
    }
    // A hole at the end gives the file its size, which nothing written gave the copy. Some file
    // systems refuse to make a file longer by truncating it (FAT through FUSE), but take a write
    // beyond its end; those without holes fill the gap with zeros.
    struct stat st {};
    if (::fstat(in, &st) != 0)
        return FsErrorFromErrno(errno, false, source);
    const off_t size = std::min<off_t>(st.st_size, limit);
    if (size == at || ::ftruncate(out, size) == 0)
        return FsResult::Success();
    const int err = errno;
    if (size > at && ::pwrite(out, "", 1, size - 1) == 1)
        return FsResult::Success();
    return FsErrorFromErrno(size > at ? errno : err, false, target);
}

}  // namespace korvane
