#pragma once

#include <QString>

#include <cstdint>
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

// What the selection counters and the Edit Links button show of the rows selected now: how
// many are files and folders, and whether a file among them is a shortcut; the same as
// BuildFileArray finds, without building the arrays. Counted from the selection's ranges over
// running counts of the rows, which are worked out again only after the list changed, so that
// selecting all of 250,000 rows or extending a selection row by row costs no pass over the
// rows.
class SelectionTally {
public:
    struct Counts {
        long files = 0;
        long folders = 0;
        bool hasShortcut = false;
    };
    Counts Count(const ResultListModel& model, const QItemSelectionModel* selection);

private:
    struct Before {
        std::int32_t files = 0;
        std::int32_t folders = 0;
        std::int32_t shortcuts = 0;
    };
    const ResultListModel* model_ = nullptr;
    std::uint64_t changeCount_ = 0;
    std::vector<Before> before_;  // of the rows above each row; one more entry than rows
};

// The rows the selection commands leave selected, one flag per row.
enum class SelectCommand { All, AllFolders, AllFiles, Reverse };
std::vector<char> RowsToSelect(const ResultListModel& model, SelectCommand command,
                               const std::vector<char>& selectedNow, bool playlistMode);

// The action-log text of a selection command (each begins with a blank).
QString SelectCommandLogText(SelectCommand command);

}  // namespace korvane
