#pragma once

// The data folder and the two logs of a benchmark's AppState, as the program opens them at start:
// benchmarks time actions with their log lines written, as a user runs them.
#include <QDir>
#include <QString>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "state/AppState.h"

namespace korvane::bench {

// `state.platform.clock` must be set.
inline void OpenLogs(AppState& state, const QString& dataFolder) {
    state.options.blnFileLog = true;
    state.paths.strDataFolder = dataFolder;
    QDir().mkpath(dataFolder);
    state.paths.strActionLogFile = ActionLogName(dataFolder, state.platform.clock->Now());
    state.paths.strErrorLogFile = dataFolder + QStringLiteral("/KVProgramError.log");
    OpenActionLog(state);
    OpenProgramErrorFile(state);
    state.logs.strLogsReady = QStringLiteral("Yes");
}

}  // namespace korvane::bench
