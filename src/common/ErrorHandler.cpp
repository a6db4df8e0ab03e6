// Interim error handler: records the failure and gives up the object. The error-handling work
// replaces it with the full handler.
#include "common/ErrorHandler.h"

#include "app/AppState.h"
#include "common/platform/FsResult.h"

namespace korvane {

void HandleError(AppState& state, const QString&, const QString&, const QString&, const QString&,
                 int) {
    state.error.intErrAction = GiveUp;
    state.error.strErrMessage.clear();
}

int ErrorTail(AppState& state, long number, const QString& description, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind) {
    state.error.lngErrNumber = number;
    state.error.strErrDescription = description;
    state.error.strErrMessage = procedure + QStringLiteral(" has not proceeded as expected.");
    HandleError(state, module, object, path, searchOrDestination, objectKind);
    return state.error.intErrAction;
}

int ErrorTail(AppState& state, const FsResult& failure, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind) {
    return ErrorTail(state, failure.number, failure.description, procedure, module, object, path,
                     searchOrDestination, objectKind);
}

void LogError(AppState&, long, const QString&, const QString&, const QString&, const QString&,
              const QString&, int, const QString&, const QString&, int) {}

}  // namespace korvane
