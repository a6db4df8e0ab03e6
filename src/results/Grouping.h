#pragma once

#include <functional>
#include <vector>

#include "results/Sorting.h"

class QItemSelectionModel;

namespace korvane {

class ResultListModel;

// The copy of the list a regroup is built from: the rows in list order (as row numbers of the
// model) and which of them were selected. Rows are referred to, not copied as texts.
struct ListSnapshot {
    std::vector<int> rows;
    std::vector<char> selected;  // per entry of `rows`
    void Clear() {
        rows.clear();
        selected.clear();
    }
};

// Which rows are selected, one flag per model row.
std::vector<char> SelectedRowFlags(const ResultListModel& model,
                                   const QItemSelectionModel* selection);
// Selects exactly the rows flagged (one selection change for the whole list).
void ApplyRowSelection(const ResultListModel& model, QItemSelectionModel* selection,
                       const std::vector<char>& flags);

// Copies rows 0 to rowCount - 1 in list order with their selection; `progress` gets the number
// of rows copied now and then. Returns the number of rows copied.
long PlacelstMainInArray(const ResultListModel& model, const QItemSelectionModel* selection,
                         long rowCount, ListSnapshot& snapshot, const ListProgress& progress);

// The list order with one spacer row (-1) before each row whose key differs from the row
// before it; `itemCount` gets rows plus spacers (n + g - 1, 0 for no rows).
std::vector<int> GroupedOrder(const std::vector<int>& rows, const std::vector<CellKey>& keys,
                              long& itemCount);

// Refills the list from the snapshot, grouped on `groupColumn` (1 is the Name, c + 1 column c),
// and selects again the rows that were selected. `keys`, when given, are the group column's
// keys by model row (saves reading them again). Returns rows plus spacer rows.
long GrouplstMain(ResultListModel& model, QItemSelectionModel* selection,
                  const ListSnapshot& snapshot, int groupColumn,
                  const std::vector<CellKey>* keys = nullptr);

// Puts the rows in `order` (row numbers, -1 for spacers) and keeps their selection.
void RearrangeKeepingSelection(ResultListModel& model, QItemSelectionModel* selection,
                               const std::vector<int>& order);

// Removes every spacer row in one pass, keeping the selection of the other rows.
void RemoveUnusedListItems(ResultListModel& model, QItemSelectionModel* selection);

// Number of groups a regroup leaves: itemCount - rows + 1, or 1 when nothing was grouped.
long GroupCount(long itemCount, long rowCount);

}  // namespace korvane
