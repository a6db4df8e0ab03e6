#pragma once

#include <QString>

namespace korvane {

struct AppState;

// The version line of the option file: the program's major, minor and revision numbers.
QString OptionFileVersionText();

// Reads the option file into state.options (defaults where the file or a key is missing), sets
// the sort of the result list in state.columns, builds the environment-variable table with the
// saved include flags, and copies a file that was read without error to the backup. A damaged
// line is skipped with one error-log record; its key takes the default of a missing key.
void OpenOptionFile(AppState& state);

// Writes the error records of the last read that came before the error log was open; the
// start-up calls it once both logs are open.
void WritePendingOptionFileRecords(AppState& state);

// The whole option file as SaveOptionFile writes it.
QString OptionFileText(AppState& state);

// Writes state.options to the option file (through a temporary file renamed into place); false
// when it could not be written, after telling the user. The old file then stays as it was.
bool SaveOptionFile(AppState& state);

}  // namespace korvane
