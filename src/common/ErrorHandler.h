#pragma once

#include <QString>

namespace korvane {

struct AppState;
struct FsResult;

// The kind of object an error was about, as the error log names it.
enum ErrorObjectKind : int {
    kKindFolder = 0,   // " folder "
    kKindFile = -1,    // " file "
    kKindNoType = 1,   // " no type"
    kKindUnknown = 2,  // " unknown"
};

// The central error handler: explains the failure recorded in state.error, asks where a retry
// makes sense, writes the error-log record and sets state.error.intErrAction (ErrorRecovery).
void HandleError(AppState& state, const QString& module, const QString& object, const QString& path,
                 const QString& searchOrDestination, int objectKind);

// The error tail of a procedure: records the failure (number and description), sets the message
// to "<procedure> has not proceeded as expected.", calls HandleError and returns intErrAction.
int ErrorTail(AppState& state, long number, const QString& description, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind);
int ErrorTail(AppState& state, const FsResult& failure, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind);

// The error tail of a procedure that writes `file`: ErrorTail, and where the handler showed no
// box for the failure (it shows none for error 75, which is also what a file system answers to
// a step it cannot do), a box tells that `file` was not written and why, unless Automatic Mode
// is on: no file fails to be written with only the logs knowing.
int WriterErrorTail(AppState& state, const FsResult& failure, const QString& procedure,
                    const QString& module, const QString& object, const QString& path,
                    const QString& searchOrDestination, int objectKind, const QString& file);

// Writes one record to the error log without the handler.
void LogError(AppState& state, long number, const QString& description, const QString& routine,
              const QString& module, const QString& object, const QString& path, int recovery,
              const QString& message, const QString& searchOrDestination, int objectKind);
// The same for a failure that is written whatever "Skip security access warnings" says, which
// keeps every other error 52 out of the log.
void LogErrorEvenIfSkipped(AppState& state, long number, const QString& description,
                           const QString& routine, const QString& module, const QString& object,
                           const QString& path, int recovery, const QString& message,
                           const QString& searchOrDestination, int objectKind);

// The kind text of an object kind: " folder ", " file ", " no type" or " unknown".
QString KindText(int objectKind);

// The report of an unexpected error: appends it to `message`, sets the box style 16 and the title
// "Client Error Message" and shows it unless Automatic Mode is on.
void UIErrorMsg(AppState& state, long number, const QString& description, QString& message,
                const QString& module, const QString& routine, const QString& object,
                const QString& path, const QString& searchOrDestination, int objectKind);

// Copies the error log beside itself after an unexpected error; returns the copy's path (empty
// when it could not be made). A copy made earlier is never replaced.
QString UnexpectedErrorCopy(AppState& state);

// Opens the error log (state.paths.strErrorLogFile, emptied at every start) and writes its first
// line; closes it with its last line. Only the start-up and the shutdown call them. A log that
// must not be emptied (read-only, or open in another running copy) moves to the next free name;
// where the name leads to the null device, no log is kept, without a word.
void OpenProgramErrorFile(AppState& state);
void CloseProgramErrorFile(AppState& state);

}  // namespace korvane
