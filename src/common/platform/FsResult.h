#pragma once

#include <QString>

namespace korvane {

// The error numbers the program reports and reacts to. File-system failures are mapped onto
// them from errno so that the error handler can explain them the same way everywhere.
enum ErrorNumber : int {
    kErrNone = 0,
    kErrBadFileName = 52,
    kErrFileNotFound = 53,
    kErrDeviceIO = 57,
    kErrFileAlreadyExists = 58,
    kErrDiskFull = 61,
    kErrInputPastEnd = 62,
    kErrPermissionDenied = 70,
    kErrRenameAcrossDisks = 74,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
};

// Outcome of one file-system operation: the program's error number (0 on success), the errno
// it came from and the system's own text for the logs.
struct FsResult {
    int number = kErrNone;
    int sysErrno = 0;
    QString description;

    bool ok() const { return number == kErrNone; }
    static FsResult Success() { return {}; }
};

// Maps an errno value onto the program's error numbers. `isFolder` tells whether the operation
// was on a folder, which decides between the file and the folder form of some numbers.
int ErrorNumberFromErrno(int err, bool isFolder);
// As above; for a missing file (ENOENT) the path decides between 53 (its folder exists) and
// 76 (its folder is missing too).
int ErrorNumberFromErrno(int err, bool isFolder, const QString& path);

// Builds the failure for errno `err`, keeping strerror's text and the path for the logs.
FsResult FsErrorFromErrno(int err, bool isFolder, const QString& path = {});

// A failure the program itself decides on (no errno), with its reason and the path.
FsResult FsFailure(int number, const QString& reason, const QString& path = {});

}  // namespace korvane
