#pragma once

// The services, data folder and two logs of a benchmark's AppState, as the program sets them up at
// start: benchmarks time actions with their log lines written, as a user runs them.
#include <QDir>
#include <QString>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FormatLocale.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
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

// The services an action needs, the program's date format and the logs in `dataFolder`.
inline void SetUpActionState(AppState& state, FileSystem& fs, Mounts& mounts, Clock& clock,
                             Prompter& prompter, const QString& dataFolder) {
    state.platform.fs = &fs;
    state.platform.mounts = &mounts;
    state.platform.clock = &clock;
    state.platform.prompter = &prompter;
    state.platform.locale = FormatLocale::EnglishUS();
    OpenLogs(state, dataFolder);
}

}  // namespace korvane::bench
