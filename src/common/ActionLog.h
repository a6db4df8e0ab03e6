#pragma once

#include <QString>

namespace korvane {

struct AppState;

// The current time as action-log entries begin with it: "mm/dd/yyyy hh:mm:ss".
QString LogTime(const AppState& state);

// Opens the run's action log (state.paths.strActionLogFile) and writes its header.
void OpenActionLog(AppState& state);
// Writes one entry (text, underline, empty line) while action logging is on; every entry is
// flushed at once. Callers pass LogTime(state) + " text".
void WriteToActionLog(AppState& state, const QString& text);
// Writes the footer and closes the log.
void CloseActionLog(AppState& state);

}  // namespace korvane
