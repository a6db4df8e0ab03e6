#include "common/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    flags |= exclusive ? O_EXCL : O_TRUNC;
    const QByteArray name = EncodePathBytes(path);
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
