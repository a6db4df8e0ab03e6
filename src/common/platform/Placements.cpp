#include "common/platform/Placements.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "common/platform/RegularFiles.h"
#include "common/platform/RenameWithoutReplacing.h"

namespace korvane {

namespace {

// The first word of every mark: a file of another kind that has the mark's name is never taken
// for one.
constexpr char kMarkWord[] = "korvane-placement";
// A mark is a line or two; anything larger is none.
constexpr qint64 kMarkBytes = 8192;

// A mark's text. The folder's: its first line holds the token, the mode, the two times and the
// length of the path of the source, which follows as it is (a name may hold any byte but "/" and
// NUL) with a line end after it, so that a mark cut short by a kill is never taken for a whole
// one. The source's: the token alone.
QByteArray MarkText(const PlacementMark& mark) {
    if (mark.source.isEmpty())
        return QByteArray(kMarkWord) + ' ' + mark.token + '\n';
    char head[160];
    std::snprintf(head, sizeof head, " %o %lld %ld %lld %ld %lld\n", unsigned(mark.mode),
                  static_cast<long long>(mark.accessed.tv_sec), mark.accessed.tv_nsec,
                  static_cast<long long>(mark.modified.tv_sec), mark.modified.tv_nsec,
                  static_cast<long long>(mark.source.size()));
    return QByteArray(kMarkWord) + ' ' + mark.token + head + mark.source + '\n';
}

bool IsToken(const QByteArray& text) {
    if (text.size() != 16)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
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

// True when the open folder `folder` holds the mark of `token` and nothing else: no part was
// moved into it.
bool HoldsOnlyItsMark(int folder, const QByteArray& token) {
    int err = 0;
    const std::vector<QByteArray> names = NamesInFolder(folder, &err);
    return err == 0 && names.size() == 1 && names.front() == PlacementMarkName(token);
}

// Reads the mark `name` of the open folder `folder`.
bool ReadMark(int folder, const QByteArray& name, PlacementMark* mark) {
    QByteArray text;
    if (ReadSmallFileAt(folder, name, kMarkBytes, &text) != SmallFileRead::Read)
        return false;
    const qsizetype end = text.indexOf('\n');
    if (end < 0 || !text.endsWith('\n'))
        return false;
    const QList<QByteArray> head = text.left(end).split(' ');
    if (head.size() < 2 || head[0] != kMarkWord || !IsToken(head[1]) ||
        name != PlacementMarkName(head[1]))
        return false;
    PlacementMark read;
    read.token = head[1];
    if (head.size() == 2) {
        if (text.size() != end + 1)
            return false;
        *mark = read;
        return true;
    }
    unsigned mode = 0;
    long long accessed = 0;
    long accessedNs = 0;
    long long modified = 0;
    long modifiedNs = 0;
    long long length = 0;
    if (head.size() != 8 ||
        std::sscanf(text.mid(head[0].size() + head[1].size() + 2, end).constData(),
                    "%o %lld %ld %lld %ld %lld", &mode, &accessed, &accessedNs, &modified,
                    &modifiedNs, &length) != 6 ||
        length <= 0 || text.size() != end + 1 + length + 1)
        return false;
    read.source = text.mid(end + 1, length);
    if (read.source.contains('\0') || accessedNs < 0 || accessedNs >= 1000000000 ||
        modifiedNs < 0 || modifiedNs >= 1000000000)
        return false;
    read.mode = mode;
    read.accessed = {static_cast<time_t>(accessed), accessedNs};
    read.modified = {static_cast<time_t>(modified), modifiedNs};
    *mark = read;
    return true;
}

// Moves every part of the open folder `from` that `to` lacks into it, never replacing; folders
// on both sides are joined the same way, and a file with a second name on both (a link the killed
// run made before removing the old name) loses the old name. `skip` is a name left where it is. The
// first errno met, EEXIST with `clash` (a path inside `to`) for a name that holds another object;
// what cannot move stays.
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
            // A file system whose folders go in place part by part takes no placeholders.
            const RenameOutcome moved =
                RenameWithoutReplacingAt(from, name, to, name, RecordPlace::Covered(false));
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
                   mine.st_ino == theirs.st_ino && mine.st_nlink > 1) {
            if (::unlinkat(from, name.constData(), 0) != 0)
                met(errno, name);
        } else {
            met(EEXIST, name);
        }
    }
    return first != 0 ? first : listed;
}

}  // namespace

QByteArray NewPlacementToken() {
    return QByteArray::number(qulonglong(QRandomGenerator::global()->generate64()), 16)
        .rightJustified(16, '0');
}

int WritePlacementMark(int folder, const PlacementMark& mark) {
    const QByteArray name = PlacementMarkName(mark.token);
    const int fd = ::openat(folder, name.constData(),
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
        DropPlacementMark(folder, mark.token);
    return err;
}

bool FindPlacementMark(int folder, PlacementMark* mark, const std::vector<QByteArray>* names) {
    int err = 0;
    const std::vector<QByteArray> read =
        names ? std::vector<QByteArray>() : NamesInFolder(folder, &err);
    for (const QByteArray& name : names ? *names : read) {
        if (IsPlacementMarkName(name) && ReadMark(folder, name, mark) && !mark->source.isEmpty())
            return true;
    }
    return false;
}

QByteArray PlacementMarkName(const QByteArray& token) {
    return kPlacementMarkPrefix + token;
}

void DropPlacementMark(int folder, const QByteArray& token) {
    ::unlinkat(folder, PlacementMarkName(token).constData(), 0);
}

bool IsPlacementMarkName(const QByteArray& name) {
    return name.size() == qsizetype(sizeof kPlacementMarkPrefix - 1) + 16 &&
           name.startsWith(kPlacementMarkPrefix);
}

bool SettleRecord(int folder, const QByteArray& record, const QByteArray& reserved,
                  FoundPlacement* placement) {
    bool waiting = false;
    struct stat st {};
    if (!reserved.isEmpty() &&
        ::fstatat(folder, reserved.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_uid == ::geteuid()) {
        if (S_ISREG(st.st_mode) && st.st_size == 0) {
            ::unlinkat(folder, reserved.constData(), 0);
        } else if (S_ISDIR(st.st_mode)) {
            const int inner = OpenFolderAt(folder, reserved);
            int err = 0;
            const std::vector<QByteArray> names =
                inner >= 0 ? NamesInFolder(inner, &err) : std::vector<QByteArray>();
            PlacementMark mark;
            if (inner >= 0 && err == 0 && names.empty())
                ::unlinkat(folder, reserved.constData(), AT_REMOVEDIR);
            else if (inner >= 0 && FindPlacementMark(inner, &mark, &names))
                waiting = true;
            if (inner >= 0)
                ::close(inner);
        }
    }
    if (waiting) {
        placement->record = record;
        placement->folder = reserved;
    } else {
        ::unlinkat(folder, record.constData(), 0);
    }
    return waiting;
}

PlacementEnd FinishPlacement(int folder, const FoundPlacement& found) {
    PlacementEnd end;
    end.folder = found.folder;
    const qsizetype slash = found.folder.lastIndexOf('/');
    const QByteArray up = slash < 0 ? QByteArray(".") : found.folder.left(slash);
    const QByteArray name = found.folder.mid(slash + 1);
    const int parent = OpenFolderAt(folder, up);
    const int into = parent >= 0 ? OpenFolderAt(parent, name) : -1;
    PlacementMark mark;
    const auto ended = [&](int source) {
        if (source >= 0)
            ::close(source);
        if (into >= 0)
            ::close(into);
        if (parent >= 0)
            ::close(parent);
        return end;
    };
    if (into < 0 || !FindPlacementMark(into, &mark)) {
        // Finished or changed by another run since it was found: nothing here to tell.
        end.told = false;
        return ended(-1);
    }
    end.source = (slash < 0 ? QByteArray() : up + '/') + mark.source;
    // Every part is in: the folder takes its mode and times, which its parts' coming changed -
    // only where the folder its parts came from still bore the mark of the same token, which
    // shows the folder for the one that run made.
    const auto done = [&](bool shown) {
        struct stat was {};
        const bool looked = ::fstat(into, &was) == 0;
        DropPlacementMark(into, mark.token);
        if (shown)
            GiveModeAndTimes(into, mark.mode, mark.accessed, mark.modified);
        else if (looked)
            GiveModeAndTimes(into, was.st_mode, was.st_atim, was.st_mtim);
        ::unlinkat(folder, found.record.constData(), 0);
        end.finished = true;
    };
    // No part had moved yet: the new folder goes, as the object was never put there, and the mark
    // of the folder the parts were to come from (which may have been cut short) with it.
    const auto dissolve = [&](int source) {
        if (source >= 0)
            DropPlacementMark(source, mark.token);
        DropPlacementMark(into, mark.token);
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
        ::unlinkat(folder, found.record.constData(), 0);
        end.told = false;
    };
    const int source = OpenFolderAt(parent, mark.source);
    if (source < 0) {
        end.err = errno;
        if (end.err == ENOENT) {
            end.err = 0;
            // Killed once the last part had left it: all is in.
            if (HoldsOnlyItsMark(into, mark.token))
                dissolve(-1);
            else
                done(false);
        }
        return ended(source);
    }
    struct stat a {};
    struct stat b {};
    PlacementMark sourceMark;
    const bool apart = ::fstat(source, &a) == 0 && ::fstat(into, &b) == 0 && a.st_dev == b.st_dev &&
                       a.st_ino != b.st_ino;
    const bool agree = apart && ReadMark(source, PlacementMarkName(mark.token), &sourceMark) &&
                       sourceMark.source.isEmpty();
    if (!agree) {
        if (apart && HoldsOnlyItsMark(into, mark.token))
            dissolve(source);
        else
            end.err = EBADMSG;
        return ended(source);
    }
    end.err = JoinInto(source, into, PlacementMarkName(mark.token), &end.clash);
    if (end.err == 0) {
        DropPlacementMark(source, mark.token);
        if (::unlinkat(parent, mark.source.constData(), AT_REMOVEDIR) != 0)
            end.err = errno;
        else
            done(true);
    }
    if (!end.clash.isEmpty())
        end.clash = found.folder + '/' + end.clash;
    return ended(source);
}

}  // namespace korvane
