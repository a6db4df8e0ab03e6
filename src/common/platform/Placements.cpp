#include "common/platform/Placements.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "common/platform/RenameWithoutReplacing.h"

namespace korvane {

namespace {

// The mark's first line: mode, the two times and the length of the final name, which follows
// as it is (a name may hold any byte but "/" and NUL) with a line end after it, so that a mark
// cut short by a kill is never taken for a whole one.
QByteArray MarkText(const PlacementMark& mark) {
    char head[160];
    std::snprintf(head, sizeof head, "%o %lld %ld %lld %ld %lld\n", unsigned(mark.mode),
                  static_cast<long long>(mark.accessed.tv_sec), mark.accessed.tv_nsec,
                  static_cast<long long>(mark.modified.tv_sec), mark.modified.tv_nsec,
                  static_cast<long long>(mark.finalName.size()));
    return QByteArray(head) + mark.finalName + '\n';
}

// Gives the folder open as `folder` the mode and times `mark` keeps; a courtesy, as for any
// folder copied.
void GiveModeAndTimes(int folder, std::uint32_t mode, const struct timespec& accessed,
                      const struct timespec& modified) {
    ::fchmod(folder, mode & 07777);
    const struct timespec times[2] = {accessed, modified};
    ::futimens(folder, times);
}

int OpenFolderAt(int folder, const QByteArray& name) {
    return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Moves every part of the open folder `from` that `to` lacks into it, never replacing; folders
// on both sides are joined the same way, and a file with a second name on both (a link the killed
// run made before removing the old name) loses the old name. `skip` is a name left where it is.
// The first errno met, EEXIST with `clash` (a path inside `to`) for a name that holds another
// object; what cannot move stays.
int JoinInto(int from, int to, const QByteArray& skip, QByteArray* clash) {
    int first = 0;
    const auto met = [&](int err, const QByteArray& name) {
        if (first == 0) {
            first = err;
            if (err == EEXIST)
                *clash = name;
        }
    };
    int listed = 0;
    for (const QByteArray& name : NamesInFolder(from, &listed)) {
        if (name == skip)
            continue;
        struct stat mine {};
        struct stat theirs {};
        if (::fstatat(from, name.constData(), &mine, AT_SYMLINK_NOFOLLOW) != 0) {
            met(errno, name);
            continue;
        }
        if (::fstatat(to, name.constData(), &theirs, AT_SYMLINK_NOFOLLOW) != 0) {
            const RenameOutcome moved = RenameWithoutReplacingAt(from, name, to, name);
            if (moved.err != 0)
                met(moved.err, moved.clash.isEmpty() ? name : moved.clash);
        } else if (S_ISDIR(mine.st_mode) && S_ISDIR(theirs.st_mode)) {
            const int inner = OpenFolderAt(from, name);
            const int joined = OpenFolderAt(to, name);
            QByteArray innerClash;
            int err = inner < 0 || joined < 0 ? errno : JoinInto(inner, joined, {}, &innerClash);
            if (err == 0) {
                // Its times changed as its parts left; the mode is its own.
                GiveModeAndTimes(joined, mine.st_mode, mine.st_atim, mine.st_mtim);
                if (::unlinkat(from, name.constData(), AT_REMOVEDIR) != 0)
                    err = errno;
            }
            if (inner >= 0)
                ::close(inner);
            if (joined >= 0)
                ::close(joined);
            if (err != 0)
                met(err, innerClash.isEmpty() ? name : name + '/' + innerClash);
        } else if (!S_ISDIR(mine.st_mode) && mine.st_dev == theirs.st_dev &&
                   mine.st_ino == theirs.st_ino) {
            if (::unlinkat(from, name.constData(), 0) != 0)
                met(errno, name);
        } else {
            met(EEXIST, name);
        }
    }
    return first != 0 ? first : listed;
}

}  // namespace

int WritePlacementMark(int temporary, const PlacementMark& mark) {
    const int fd = ::openat(temporary, kPlacementMarkName,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const QByteArray text = MarkText(mark);
    qsizetype done = 0;
    int err = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        DropPlacementMark(temporary);
    return err;
}

bool ReadPlacementMark(int folder, const QByteArray& name, PlacementMark* mark) {
    const QByteArray path = name + '/' + kPlacementMarkName;
    const int fd = ::openat(folder, path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray text;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() > 8192)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    const qsizetype end = text.indexOf('\n');
    if (end < 0)
        return false;
    unsigned mode = 0;
    long long accessed = 0;
    long accessedNs = 0;
    long long modified = 0;
    long modifiedNs = 0;
    long long length = 0;
    if (std::sscanf(text.left(end).constData(), "%o %lld %ld %lld %ld %lld", &mode, &accessed,
                    &accessedNs, &modified, &modifiedNs, &length) != 6 ||
        length <= 0 || text.size() != end + 1 + length + 1 || !text.endsWith('\n'))
        return false;
    mark->finalName = text.mid(end + 1, length);
    if (mark->finalName.contains('/') || mark->finalName.contains('\0') ||
        mark->finalName == "." || mark->finalName == "..")
        return false;
    mark->mode = mode;
    mark->accessed = {static_cast<time_t>(accessed), accessedNs};
    mark->modified = {static_cast<time_t>(modified), modifiedNs};
    return true;
}

void DropPlacementMark(int temporary) {
    ::unlinkat(temporary, kPlacementMarkName, 0);
}

PlacementEnd FinishPlacement(int folder, const QByteArray& temporary, const PlacementMark& mark) {
    PlacementEnd end;
    struct stat there {};
    if (::fstatat(folder, mark.finalName.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        // Killed before the final folder was made, or it went since: made anew, never over
        // anything that took the name meanwhile.
        if (errno != ENOENT || ::mkdirat(folder, mark.finalName.constData(), 0700) != 0) {
            end.err = errno;
            return end;
        }
    } else if (!S_ISDIR(there.st_mode)) {
        end.err = ENOTDIR;
        return end;
    }
    const int from = OpenFolderAt(folder, temporary);
    const int to = OpenFolderAt(folder, mark.finalName);
    if (from < 0 || to < 0) {
        end.err = errno;
    } else {
        end.err = JoinInto(from, to, kPlacementMarkName, &end.clash);
        if (!end.clash.isEmpty())
            end.clash = mark.finalName + '/' + end.clash;
    }
    if (end.err == 0) {
        GiveModeAndTimes(to, mark.mode, mark.accessed, mark.modified);
        DropPlacementMark(from);
        if (::unlinkat(folder, temporary.constData(), AT_REMOVEDIR) != 0)
            end.err = errno;
        end.finished = end.err == 0;
    }
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ::close(to);
    return end;
}

}  // namespace korvane
