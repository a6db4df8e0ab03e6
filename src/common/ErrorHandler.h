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
void HandleError(AppState& state, const QString& module, const QString& object,
                 const QString& path, const QString& searchOrDestination, int objectKind);

// The error tail of a procedure: records the failure (number and description), sets the message
// to "<procedure> has not proceeded as expected.", calls HandleError and returns intErrAction.
int ErrorTail(AppState& state, long number, const QString& description, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind);
int ErrorTail(AppState& state, const FsResult& failure, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind);

// Writes one record to the error log without the handler.
void LogError(AppState& state, long number, const QString& description, const QString& routine,
              const QString& module, const QString& object, const QString& path, int recovery,
              const QString& message, const QString& searchOrDestination, int objectKind);

}  // namespace korvane
