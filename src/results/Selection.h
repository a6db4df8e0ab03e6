#pragma once

#include <QString>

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

// Rebuilds state.selection from the selected rows, in list order; spacer rows are left out. Each
// entry is the row's object as listed: there are no short names to turn into long ones, and an
// object that went away since is met by the action that handles it. Never yields to events
// and never looks at the disk.
SelectionDisplay BuildFileArray(AppState& state, const ResultListModel& model,
                                QItemSelectionModel* selection);

// The rows the selection commands leave selected, one flag per row.
enum class SelectCommand { All, AllFolders, AllFiles, Reverse };
std::vector<char> RowsToSelect(const ResultListModel& model, SelectCommand command,
                               const std::vector<char>& selectedNow, bool playlistMode);

// The action-log text of a selection command (each begins with a blank).
QString SelectCommandLogText(SelectCommand command);

}  // namespace korvane
