#pragma once

#include <QFile>
#include <QString>

#include <memory>

#include "common/platform/FsResult.h"

namespace korvane {

inline const QString kCrLf = QStringLiteral("\r\n");

// Opens a log file for writing, unbuffered, without following a link at its name. `exclusive`
// refuses an existing file; otherwise an existing file is emptied. Anything but a regular file
// at the name (a pipe, a device, a folder) is left as it is and refused as a name taken
// (LogNameUnusable), so the log goes under another; so is a read-only file, and a log another
// running copy of the program holds open: an open log is locked until it is closed.
std::unique_ptr<QFile> OpenLogFile(const QString& path, bool exclusive, FsResult* failure);

// Writes text as UTF-8 straight to the file; a failure carries the error number and the system's
// text.
FsResult WriteLogText(QFile& file, const QString& text);

// True when opening failed because the name cannot be used for a new log (locked, protected,
// taken by something else), so another name may work.
bool LogNameUnusable(const FsResult& failure);

struct AppState;

// Tells the user once that a log could not be opened, written or closed ("unexpected error N
// text", then what follows for the run) and passes a record to the error log.
void ReportLogFailure(AppState& state, const FsResult& failure, const QString& routine,
                      const QString& path, const QString& consequence);

// How often a log is tried under a new name before the run goes on without it.
inline constexpr int kLogOpenAttempts = 5;

}  // namespace korvane
