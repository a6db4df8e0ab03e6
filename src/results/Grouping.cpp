#include "results/Grouping.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include "common/YieldToEvents.h"
#include "results/ResultList.h"

namespace korvane {

std::vector<char> SelectedRowFlags(const ResultListModel& model,
                                   const QItemSelectionModel* selection) {
    std::vector<char> flags(static_cast<size_t>(model.RowCount()), 0);
    if (!selection || !selection->hasSelection()) {
        return flags;
    }
    for (const QItemSelectionRange& range : selection->selection()) {
        const int bottom = std::min(range.bottom(), model.RowCount() - 1);
        for (int row = std::max(0, range.top()); row <= bottom; ++row) {
            // A range may span spacer rows; they cannot be selected.
            flags[static_cast<size_t>(row)] = !model.Row(row).name.isEmpty();
        }
    }
    return flags;
}

void ApplyRowSelection(const ResultListModel& model, QItemSelectionModel* selection,
                       const std::vector<char>& flags) {
    if (!selection) {
        return;
    }
    // One range per run of selected rows, a run going on across spacer rows (which cannot be
    // selected): "All" on a grouped list is one range, not one per group. The selection model
    // compares ranges pairwise, so few ranges keep 250,000 rows fast.
    QItemSelection runs;
    const int rows = std::min<int>(model.rowCount(), static_cast<int>(flags.size()));
    const int lastColumn = model.columnCount() - 1;
    auto isSpacer = [&](int row) { return model.Row(row).name.isEmpty(); };
    int row = 0;
    while (row < rows) {
        if (!flags[static_cast<size_t>(row)]) {
            ++row;
            continue;
        }
        const int first = row;
        int last = row;
        ++row;
        while (row < rows && (flags[static_cast<size_t>(row)] || isSpacer(row))) {
            if (flags[static_cast<size_t>(row)]) {
                last = row;
            }
            ++row;
        }
        runs.append(QItemSelectionRange(model.index(first, 0), model.index(last, lastColumn)));
    }
    if (selection->hasSelection()) {
        selection->clearSelection();
    }
    if (!runs.isEmpty()) {
        selection->select(runs, QItemSelectionModel::Select);
    }
}

long PlacelstMainInArray(const ResultListModel& model, const QItemSelectionModel* selection,
                         long rowCount, ListSnapshot& snapshot, const ListProgress& progress) {
    snapshot.Clear();
    const long count = std::clamp<long>(rowCount, 0, model.RowCount());
    const std::vector<char> flags = SelectedRowFlags(model, selection);
    snapshot.rows.reserve(static_cast<size_t>(count));
    snapshot.selected.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        snapshot.rows.push_back(static_cast<int>(i));
        snapshot.selected.push_back(flags[static_cast<size_t>(i)]);
        if ((i & 0x3FFF) == 0 && progress) {
            progress(i);
        }
    }
    YieldToEvents();
    return count;
}

std::vector<int> GroupedOrder(const std::vector<int>& rows, const std::vector<CellKey>& keys,
                              long& itemCount) {
    std::vector<int> order;
    order.reserve(rows.size() + rows.size() / 8 + 1);
    itemCount = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        ++itemCount;
        if (r > 0 && CompareKeys(keys[static_cast<size_t>(rows[r])],
                                 keys[static_cast<size_t>(rows[r - 1])]) != 0) {
            ++itemCount;
            order.push_back(-1);
        }
        order.push_back(rows[r]);
    }
    return order;
}

namespace {

// The selection is put back run by run once the rows stand in their new order. Left in place,
// the selection model would follow each selected row through the move on its own, which on a
// list of 250,000 selected rows costs more than the sort. Quiet, as a new list starts without a
// selection: the views paint every row again after the move anyway.
void ClearSelectionBeforeMove(QItemSelectionModel* selection) {
    if (selection && selection->hasSelection()) {
        const QSignalBlocker quiet(selection);
        selection->clearSelection();
    }
}

}  // namespace

void RearrangeKeepingSelection(ResultListModel& model, QItemSelectionModel* selection,
                               const std::vector<int>& order) {
    const std::vector<char> before = SelectedRowFlags(model, selection);
    std::vector<char> after(order.size(), 0);
    bool any = false;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] >= 0 && before[static_cast<size_t>(order[i])]) {
            after[i] = 1;
            any = true;
        }
    }
    ClearSelectionBeforeMove(selection);
    model.Rearrange(order);
    if (selection) {
        if (any) {
            ApplyRowSelection(model, selection, after);
        } else if (selection->hasSelection()) {
            selection->clearSelection();
        }
    }
}

long GrouplstMain(ResultListModel& model, QItemSelectionModel* selection,
                  const ListSnapshot& snapshot, int groupColumn, const std::vector<CellKey>* keys) {
    std::vector<CellKey> ownKeys;
    if (!keys) {
        ownKeys = ColumnKeys(model, std::max(0, groupColumn - 1));
        keys = &ownKeys;
    }
    long itemCount = 0;
    const std::vector<int> order = GroupedOrder(snapshot.rows, *keys, itemCount);
    std::vector<char> after(order.size(), 0);
    for (size_t i = 0, r = 0; i < order.size(); ++i) {
        if (order[i] >= 0) {
            after[i] = snapshot.selected[r++];
        }
    }
    ClearSelectionBeforeMove(selection);
    model.Rearrange(order);
    if (selection) {
        ApplyRowSelection(model, selection, after);
    }
    return itemCount;
}

void RemoveUnusedListItems(ResultListModel& model, QItemSelectionModel* selection) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(model.RowCount()));
    for (int row = 0; row < model.RowCount(); ++row) {
        if (!model.Row(row).name.isEmpty()) {
            order.push_back(row);
        }
    }
    if (static_cast<int>(order.size()) != model.RowCount()) {
        RearrangeKeepingSelection(model, selection, order);
    }
}

long GroupCount(long itemCount, long rowCount) {
    return itemCount >= 1 ? itemCount - rowCount + 1 : 1;
}

}  // namespace korvane
