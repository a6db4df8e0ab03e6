#pragma once

#include <QString>

#include <functional>
#include <vector>

class QItemSelectionModel;

namespace korvane {

struct AppState;
class ResultListModel;

// What the selection rebuild shows besides the arrays.
struct SelectionDisplay {
    bool completed = false;    // false: left on an error; the labels keep what they showed
    long files = 0;            // lblNumOfFilesSelected
    long folders = 0;          // lblNumOfDirsSelected
    QString totalSize;         // lblTotalSize
    bool hasShortcut = false;  // show cmdEditTargets
};

// Turns a path whose text holds "~" into its long form in on-disk case; the empty text when the
// object no longer exists. `isFile` says which kind is looked for.
using ObjectCaseLookup = std::function<QString(const QString& path, bool isFile)>;

// Rebuilds state.selection from the selected rows, in list order: spacer rows are deselected
// and left out; a selected object found gone is left out with an action-log line, so no action
// is handed an empty path. Never yields to events.
SelectionDisplay BuildFileArray(AppState& state, const ResultListModel& model,
                                QItemSelectionModel* selection, const ObjectCaseLookup& lookup);

// The rows the selection commands leave selected, one flag per row.
enum class SelectCommand { All, AllFolders, AllFiles, Reverse };
std::vector<char> RowsToSelect(const ResultListModel& model, SelectCommand command,
                               const std::vector<char>& selectedNow, bool playlistMode);

// The action-log text of a selection command (each begins with a blank).
QString SelectCommandLogText(SelectCommand command);

}  // namespace korvane
