/*
 * Opens and reads files only once a look at the name, which does not follow links, finds a regular
 * file there. OpenRegularFileAt looks with fstatat, opens without blocking, then checks that the
 * device and inode of the open file match the look. ReadSmallFileAt opens through it, never
 * following links, and reads within a byte bound.
 */
#include "common/platform/RegularFiles.h"

#include <cerrno>

#include <unistd.h>

namespace korvane {

int OpenRegularFileAt(int folder, const QByteArray& name, bool follow, struct stat* st, int* err) {
    if (::fstatat(folder, name.constData(), st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        *err = errno;
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        *err = S_ISLNK(st->st_mode) ? ELOOP : 0;
        return -1;
    }
    const int fd = ::openat(folder, name.constData(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    // Saved first, because the fstat below overwrites `st`.
    const dev_t device = st->st_dev;
    const ino_t inode = st->st_ino;
    if (::fstat(fd, st) != 0 || st->st_dev != device || st->st_ino != inode ||
        !S_ISREG(st->st_mode)) {
        // Replaced between the look and the open: what was looked at is gone.
        ::close(fd);
        *err = ENOENT;
        return -1;
    }
    *err = 0;
    return fd;
}

SmallFileRead ReadSmallFileAt(int folder, const QByteArray& name, qint64 maxBytes,
                              QByteArray* content, int* err) {
    int failure = 0;
    const auto fail = [&](SmallFileRead how, int errnum) {
        if (err)
            *err = errnum;
        return how;
    };
    struct stat st {};
    const int fd = OpenRegularFileAt(folder, name, false, &st, &failure);
    if (fd < 0) {
        if (failure == ENOENT)
            return fail(SmallFileRead::Missing, failure);
        // An error of 0 means the name holds something other than a regular file.
        if (failure == 0 || failure == ELOOP)
            return fail(SmallFileRead::NotAFile, failure);
        return fail(SmallFileRead::Failed, failure);
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(SmallFileRead::TooLarge, EFBIG);
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = errno;
            ::close(fd);
            return fail(SmallFileRead::Failed, failure);
        }
        if (n == 0)
            break;
        // The file may grow after the size check: with `maxBytes` 100, 80 bytes read and a next
        // read of 40, 120 > 100 gives TooLarge.
        if (bytes.size() + n > maxBytes) {
            ::close(fd);
            return fail(SmallFileRead::TooLarge, EFBIG);
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    if (content)
        *content = std::move(bytes);
    // Also sets `err` to 0.
    return fail(SmallFileRead::Read, 0);
}

}  // namespace korvane
