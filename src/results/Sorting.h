#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace korvane {

class ResultListModel;

// The value a cell sorts and groups by. Counting columns (sizes, lengths, counts, levels, the
// search folder index) and the date sort on their numbers, so 13-digit sizes and 4-digit lengths
// keep numeric order; the Name column on the number of its folded name in name order (rows
// whose names differ only in letter case share it); every other column on its text, folded to
// one letter case, in the order of the user's language (Collation), texts that the language
// ranks alike in the order of their characters.
struct CellKey {
    bool numeric = false;
    qint64 number = 0;  // numeric cells; kEmptyNumber for an empty cell
    QString text;       // other cells, case-folded
    // The collation key of `text` (of what follows the folders every text of the column
    // begins with): its first 24 bytes packed, so most pairs compare as numbers, and the rest.
    std::array<quint64, 3> prefix{};
    std::string orderTail;
    // In a column of few distinct texts, the same number for the same text (in the keys of one
    // ColumnKeys call); else -1.
    std::int32_t textNumber = -1;
};
constexpr qint64 kEmptyNumber = std::numeric_limits<qint64>::min();

bool IsNumericColumn(int column);

// Whether a row's Date cell is empty (spacer rows, playlist entries whose file is missing),
// without formatting the date.
bool DateCellEmpty(const ResultListModel& model, int row);

// The sort and group key of every row for one column, in row order.
std::vector<CellKey> ColumnKeys(const ResultListModel& model, int column);

// < 0, 0, > 0 as `a` sorts before, with or after `b`; 0 also means "same group". Both keys come
// from one call of ColumnKeys.
int CompareKeys(const CellKey& a, const CellKey& b);

// Called between stages of long list work: lets the window repaint and shows progress.
using ListProgress = std::function<void(long value)>;

// The rows that are not spacer rows, in list order.
std::vector<int> RowsWithText(const ResultListModel& model);

// `rows` sorted on `column` (ascending unless `descending`; `keys` by model row), ties broken
// on the name (folded, in the language's order, then as written), then on the folder, so the
// order is the same on every run. The name order is worked out once and kept in the model until
// rows are added or changed. Yields to events as it goes.
std::vector<int> SortedRowOrder(const ResultListModel& model, int column, bool descending,
                                const std::vector<CellKey>& keys, std::vector<int> rows);

// The version sort's order of `rows`: name ascending, then within one name the version from the
// highest down (part by part as numbers, empty versions last), then the folder. Hands back the
// Name column's keys (by model row) when asked, for grouping on the name.
std::vector<int> VersionSortOrder(const ResultListModel& model, std::vector<int> rows,
                                  std::vector<CellKey>* nameKeys = nullptr);

}  // namespace korvane
