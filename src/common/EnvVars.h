#pragma once

#include <QString>

#include "state/EnvVarTable.h"

namespace korvane {

struct AppState;

// True when the program is a 32-bit process on a 64-bit system; never the case here, but the
// mappings that depend on it are kept in one place.
bool IsCurrentProcessWow64(const AppState& state);

// Builds state.envVars from the process environment, then the system environment, then the
// user environment: variables whose values are existing folders, at most 101 of them, the saved
// ones first at their saved positions with their saved flags, the new ones after them with
// their flags off. Never fails: candidates beyond the table's room are left out.
void BuildEnvVarTable(AppState& state, const SavedEnvList& saved);

// Empties the table, as the options window's rebuild command does before building it again.
void ClearEnvVarTable(EnvVarTable& table);

// Expands the variables of a path from the process environment: "%NAME%", "$NAME", "${NAME}",
// and "~" (the home folder) at the start of the path or of a "|"-separated path. `path` receives
// the expanded text; the result is that text with doubled "/" collapsed (a leading "//" stays),
// or the text as given when an expansion to a full path landed in the middle of another path.
// Unknown and empty variables stay as written; so does a variable whose value holds "|", which
// would be read as two locations, with an action-log line. Nothing is expanded when the text
// names an existing object as written. `kind` ("File", "Folder" or empty) does not change the
// result.
QString RemoveEnvVarAndRestorePath(AppState& state, QString& path, const QString& kind = QString());
QString RemoveEnvVarAndRestorePath(AppState& state, const QString& path);

// The path RemoveEnvVarAndRestorePath gives, without its action-log line: for a look-up made
// before the text itself is used, which expands it again then.
QString ExpandedForLookUp(const AppState& state, const QString& path);

// True when the text holds a variable marker of a form RemoveEnvVarAndRestorePath expands: in
// its result, a variable that could not be expanded.
bool HoldsVariableMarker(const QString& text);

// Writes the leading folder of a path as "%NAME%" of the first included table entry whose
// folder holds it (at a "/" boundary), when the option blnAutoEnvVar is on. Web addresses,
// paths on removable or optical media, paths already in "%NAME%" form and empty paths are
// returned unchanged. `systemRootFirst` tries the entry named SystemRoot first, included or not.
QString ConvertPathToEnvVar(AppState& state, const QString& path, const QString& kind = QString(),
                            bool systemRootFirst = false);

}  // namespace korvane
