#include "common/platform/WriterCheck.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "common/platform/FileSystem.h"

namespace korvane {

namespace {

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

// Asks for a read lease on `fd` and gives it back: by closing `fd` when `close`, else at once.
WriterAnswer AskLease(int fd, bool close) {
    static const bool harmless = KeepLeaseBreaksHarmless();
    (void)harmless;
    WriterAnswer answer = WriterAnswer::Writing;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        if (!close)
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        answer = WriterAnswer::None;
    } else if (errno != EAGAIN || LeaseAnswersForAServer(fd)) {
        answer = WriterAnswer::CannotTell;
    }
    if (close)
        ::close(fd);
    return answer;
}

}  // namespace

WriterAnswer AskForWriter(int fd) {
    return AskLease(fd, false);
}

WriterAnswer AskForWriterAndClose(int fd) {
    return AskLease(fd, true);
}

QString StillWrittenText(const QString& path) {
    return path + QStringLiteral(" is still being written by another program");
}

QString FirstStillWritten(FileSystem& fs, const std::vector<CopiedState>& copied) {
    for (const CopiedState& state : copied) {
        // Only a regular file is opened; anything else at the name is no file being written.
        const QString path = DecodePathBytes(state.path);
        int fd = -1;
        if (!fs.OpenForReading(path, &fd, nullptr).ok())
            continue;
        if (AskForWriterAndClose(fd) == WriterAnswer::Writing)
            return path;
    }
    return {};
}

}  // namespace korvane
