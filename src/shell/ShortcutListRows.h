#pragma once

#include <vector>

#include "shell/ShortcutRows.h"

namespace korvane {

class ResultListModel;

// The result list's rows as Shortcut Editing Mode reads them, one per list row in list order
// (spacer rows included, so indexes pair with list rows); `selectedRows` are the list's selected
// row numbers.
std::vector<ShortcutRow> ShortcutRowsOfModel(const ResultListModel& model,
                                             const std::vector<int>& selectedRows);

// Puts back what the mode changed: the names and cells 9, 11, 12 to 19 that differ, and the size
// and date of the rows it found again after a save. Returns the rows to be selected afterwards.
std::vector<int> ApplyShortcutRowsToModel(ResultListModel& model,
                                          const std::vector<ShortcutRow>& rows);

}  // namespace korvane
