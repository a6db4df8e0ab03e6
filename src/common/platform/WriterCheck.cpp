#include "common/platform/WriterCheck.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "common/platform/ContentCheck.h"
#include "common/platform/FileSystem.h"
#include "common/platform/RegularFiles.h"

namespace korvane {

namespace {

// Descriptors left to the rest of the program while leases are held.
constexpr rlim_t kSpareDescriptors = 256;

void LeaseBroken(int) {}

// A lease this run holds is broken when a program opens the file for writing meanwhile, and the
// kernel tells with SIGIO, whose default ends the program. The lease is given back at once anyway,
// so the signal needs nothing done; a handler (not "ignore", which programs started later would
// inherit) keeps it harmless. A handler someone else set stays.
bool KeepLeaseBreaksHarmless() {
    struct sigaction now {};
    if (::sigaction(SIGIO, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0 ||
        now.sa_handler != SIG_DFL)
        return true;
    struct sigaction action {};
    action.sa_handler = LeaseBroken;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGIO, &action, nullptr);
    return true;
}

// A network file system asks its server for a lease, and refuses one the server does not grant,
// whether anybody writes the file or not.
bool LeaseAnswersForAServer(int fd) {
    struct statfs about {};
    if (::fstatfs(fd, &about) != 0)
        return true;
    switch (static_cast<unsigned long>(about.f_type)) {
        case NFS_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

// Asks for a read lease on `fd` and keeps it when granted (None). `why`, when given, receives
// why a CannotTell could not tell.
WriterAnswer TakeLease(int fd, QString* why = nullptr) {
    static const bool harmless = KeepLeaseBreaksHarmless();
    (void)harmless;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return WriterAnswer::None;
    const int err = errno;
    const bool server = LeaseAnswersForAServer(fd);
    if (err == EAGAIN && !server)
        return WriterAnswer::Writing;
    if (why) {
        *why = server ? QStringLiteral("its file system answers for a server")
               : err == EACCES || err == EPERM ? QStringLiteral("it belongs to another user")
                                               : QStringLiteral("the system does not tell");
    }
    return WriterAnswer::CannotTell;
}

// Asks for a read lease on `fd` and gives it back: by closing `fd` when `close`, else at once.
WriterAnswer AskLease(int fd, bool close) {
    const WriterAnswer answer = TakeLease(fd);
    if (answer == WriterAnswer::None && !close)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    if (close)
        ::close(fd);
    return answer;
}

// True when `now`, the file a lease is asked of, is as `state` recorded it when it was copied:
// read again where the record keeps the sum of its contents.
bool AsCopied(const CopiedState& state, int fd, const struct stat& now) {
    if (!state.SameAs(now))
        return false;
    std::uint64_t sum = 0;
    return !state.contents || (SumOfOpenFile(fd, &sum) == 0 && sum == *state.contents);
}

}  // namespace

WriterAnswer AskForWriter(int fd) {
    return AskLease(fd, false);
}

WriterAnswer AskForWriterAndClose(int fd) {
    return AskLease(fd, true);
}

QString StillWrittenText(const QString& path) {
    return path + QStringLiteral(" is held open for writing by another program");
}

SourceLeases::~SourceLeases() {
    GiveBack();
}

LeaseLook SourceLeases::Take(std::vector<CopiedState>& copied) {
    LeaseLook look;
    struct rlimit limit {};
    const bool known = ::getrlimit(RLIMIT_NOFILE, &limit) == 0;
    // Room for a lease on every object, where the system allows it.
    if (known && limit.rlim_cur < limit.rlim_max &&
        copied.size() + kSpareDescriptors > limit.rlim_cur / 2) {
        struct rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, limit.rlim_cur + copied.size());
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            raised_ = true;
            limit_ = limit.rlim_cur;
            limit.rlim_cur = raised.rlim_cur;
        }
    }
    const rlim_t holdBelow =
        !known || limit.rlim_cur == RLIM_INFINITY ? rlim_t(1) << 20
        : limit.rlim_cur > kSpareDescriptors      ? limit.rlim_cur - kSpareDescriptors
                                                  : 0;
    for (std::size_t i = 0; i < copied.size(); ++i) {
        CopiedState& state = copied[i];
        struct stat st {};
        int err = 0;
        const int fd = OpenRegularFileAt(AT_FDCWD, state.path, false, &st, &err);
        if (fd < 0) {
            // A folder, link or pipe: its record tells once it is in the trash.
            if (err == 0 || err == ELOOP)
                continue;
            look.changed = DecodePathBytes(state.path);
            break;
        }
        QString why;
        const WriterAnswer answer = TakeLease(fd, &why);
        if (answer == WriterAnswer::Writing) {
            look.written = DecodePathBytes(state.path);
            ::close(fd);
            break;
        }
        if (answer == WriterAnswer::CannotTell && look.unasked.isEmpty()) {
            look.unasked = DecodePathBytes(state.path);
            look.why = why;
        }
        if (::fstat(fd, &st) != 0 || !AsCopied(state, fd, st)) {
            look.changed = DecodePathBytes(state.path);
            ::close(fd);
            break;
        }
        if (answer == WriterAnswer::None && rlim_t(fd) < holdBelow) {
            held_.push_back({i, fd});
            state.leased = true;
            continue;
        }
        if (answer == WriterAnswer::None)
            askAgain_.push_back(i);
        // Compared again in the trash, where a rename may have given it new times (FAT through
        // FUSE does): where they could not show a rewrite, the contents tell, as they are now.
        std::uint64_t sum = 0;
        if (!state.contents && !TimesShowChanges(state.modifiedNs, state.changedNs) &&
            SumOfOpenFile(fd, &sum) == 0)
            state.contents = sum;
        ::close(fd);
    }
    if (!look.written.isEmpty() || !look.changed.isEmpty())
        GiveBack();
    return look;
}

LeaseBreak SourceLeases::FirstBroken(const std::vector<CopiedState>& copied,
                                     const QString& movedTo) const {
    LeaseBreak found;
    if (copied.empty())
        return found;
    const QByteArray& from = copied.front().path;
    const QByteArray to = movedTo.isEmpty() ? from : EncodePathBytes(movedTo);
    const auto placeOf = [&](const CopiedState& state) {
        return to == from ? state.path : to + state.path.mid(from.size());
    };
    // A lease that is no longer held was broken: a program opened the file for writing and
    // waits, or the system took the lease back after waiting for it long enough.
    for (const Held& held : held_) {
        if (::fcntl(held.fd, F_GETLEASE) != F_RDLCK) {
            found.path = DecodePathBytes(copied[held.record].path);
            found.opened = true;
            return found;
        }
    }
    for (const std::size_t record : askAgain_) {
        struct stat st {};
        int err = 0;
        const int fd = OpenRegularFileAt(AT_FDCWD, placeOf(copied[record]), false, &st, &err);
        if (fd >= 0 && AskForWriterAndClose(fd) == WriterAnswer::Writing) {
            found.path = DecodePathBytes(copied[record].path);
            found.opened = true;
            return found;
        }
    }
    // The name may have been given to another file before the source went.
    for (const Held& held : held_) {
        struct stat mine {};
        struct stat there {};
        if (::fstat(held.fd, &mine) != 0 ||
            ::lstat(placeOf(copied[held.record]).constData(), &there) != 0 ||
            mine.st_dev != there.st_dev || mine.st_ino != there.st_ino) {
            found.path = DecodePathBytes(copied[held.record].path);
            return found;
        }
    }
    return found;
}

void SourceLeases::GiveBack() {
    for (const Held& held : held_)
        ::close(held.fd);
    held_.clear();
    askAgain_.clear();
    if (raised_) {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            limit.rlim_cur = limit_;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        raised_ = false;
    }
}

}  // namespace korvane
