#include "common/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/FilePlace.h"
#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

FsResult FailureFromErrno(int err, const QString& path) {
    FsResult failure = FsErrorFromErrno(err, false, path);
    failure.sysErrno = err;
    if (failure.number == kErrNone) {
        failure.number = kErrPathFileAccess;
    }
    if (failure.description.isEmpty()) {
        failure.description = QString::fromLocal8Bit(std::strerror(err));
    }
    return failure;
}

}  // namespace

std::unique_ptr<QFile> OpenLogFile(const QString& path, bool exclusive, FsResult* failure) {
    // Only a regular file is ever a log: a pipe at the name would hold the start until some
    // program read it, and a device would take the lines. Either is looked at without being
    // opened, and what was opened is looked at again before it is emptied.
    const QByteArray name = EncodePathBytes(path);
    const auto notAFile = [&](std::uint32_t mode) {
        if (failure) {
            FilePlace place;
            place.mode = mode;
            *failure = NotAFileFailure(path, place);
            failure->sysErrno = EEXIST;  // taken by something else: another name may do
        }
        return nullptr;
    };
    struct stat st {};
    if (!exclusive && ::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISLNK(st.st_mode)) {
        return notAFile(st.st_mode);
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (exclusive) {
        flags |= O_EXCL;
    }
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (failure) {
            *failure = FailureFromErrno(errno, path);
        }
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFile(st.st_mode);
    }
    // A log made read-only is left as it is, also where the process could write it all the
    // same; a log another running copy holds open (and locked) is never emptied under it. Both
    // names are taken as locked ones are, and the log goes under another. A file system without
    // locks holds no lock to find.
    int taken = 0;
    if (!exclusive && (st.st_mode & S_IWUSR) == 0) {
        taken = EACCES;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        taken = EBUSY;
    }
    if (taken != 0) {
        ::close(fd);
        if (failure) {
            *failure = FailureFromErrno(taken, path);
        }
        return nullptr;
    }
    if ((!exclusive && ::ftruncate(fd, 0) != 0) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        if (failure) {
            *failure = FailureFromErrno(err, path);
        }
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    file->setFileName(path);
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (failure) {
            *failure = FailureFromErrno(EIO, path);
        }
        return nullptr;
    }
    if (failure) {
        *failure = FsResult::Success();
    }
    return file;
}

FsResult WriteLogText(QFile& file, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const int handle = file.handle();
    if (handle < 0) {
        return FailureFromErrno(EBADF, file.fileName());
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(handle, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FailureFromErrno(errno, file.fileName());
        }
        done += n;
    }
    return FsResult::Success();
}

bool LogNameUnusable(const FsResult& failure) {
    switch (failure.sysErrno) {
        case EACCES:
        case EPERM:
        case ETXTBSY:
        case EBUSY:
        case EEXIST:
        case EISDIR:
        case ELOOP:
            return true;
        default:
            return failure.number == kErrPermissionDenied;
    }
}

}  // namespace korvane
