/*
 * Turns failed file-system calls into FsResult values. ErrorNumberFromErrno maps an errno onto the
 * program's error numbers. Its path-taking form first checks whether a missing file's folder is
 * missing too. FsErrorFromErrno stores that number, the raw errno and strerror's text, with the
 * path added. FsFailure builds the same shape for failures that have no errno.
 */
#include "common/platform/FsResult.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

// The folder part of a path, or empty when the path has no "/" before its last name.
QString ParentOf(const QString& path) {
    QString trimmed = path;
    // Trailing slashes are dropped but one character is kept, so "/a/b/" yields "/a" while "/"
    // stays "/".
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // A slash at index 0, as in "/x", means the parent is the root itself.
    if (slash == 0)
        return QStringLiteral("/");
    return trimmed.left(slash);
}

bool IsExistingFolder(const QString& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder; any stat failure counts as no
    // folder.
    return ::stat(EncodePathBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int ErrorNumberFromErrno(int err, bool isFolder) {
    switch (err) {
        case 0:
            return kErrNone;
        case ENOENT:
            return isFolder ? kErrPathNotFound : kErrFileNotFound;
        case ENOTDIR:
        case ELOOP:
            return kErrPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EBUSY:
            return kErrPermissionDenied;
        case EEXIST:
        case ENOTEMPTY:
            // For a folder, an existing or non-empty target is reported as a path/file access
            // failure rather than "already exists".
            return isFolder ? kErrPathFileAccess : kErrFileAlreadyExists;
        case EXDEV:
            return kErrRenameAcrossDisks;
        case ENAMETOOLONG:
        case EINVAL:
            return kErrBadFileName;
        case ENOSPC:
        case EDQUOT:
            return kErrDiskFull;
        case EIO:
            return kErrDeviceIO;
        default:
            // Anything else the system refuses is an access failure on the object.
            return kErrPathFileAccess;
    }
}

int ErrorNumberFromErrno(int err, bool isFolder, const QString& path) {
    if (err == ENOENT && !isFolder && !path.isEmpty()) {
        // A missing file whose folder is missing too is a missing path.
        const QString parent = ParentOf(path);
        // A bare name has an empty parent and keeps 53. "/gone/f" with /gone absent gives 76,
        // while "/tmp/f" gives 53.
        if (!parent.isEmpty() && !IsExistingFolder(parent))
            return kErrPathNotFound;
    }
    return ErrorNumberFromErrno(err, isFolder);
}

FsResult FsErrorFromErrno(int err, bool isFolder, const QString& path) {
    FsResult result;
    result.number = ErrorNumberFromErrno(err, isFolder, path);
    result.sysErrno = err;
    result.description = QString::fromLocal8Bit(std::strerror(err));
    if (!path.isEmpty())
        result.description += QStringLiteral(": ") + path;
    return result;
}

FsResult FsFailure(int number, const QString& reason, const QString& path) {
    FsResult result;
    result.number = number;
    result.description = path.isEmpty() ? reason : reason + QStringLiteral(": ") + path;
    return result;
}

}  // namespace korvane
