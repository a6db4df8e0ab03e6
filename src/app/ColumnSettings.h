#pragma once

#include <array>

namespace korvane {

// Widths of the result list's 27 columns, in twips (15 twips = 1 pixel). A width of 0 for a
// column the user may show means the column's default width (DefaultColumnWidth).
struct ColumnSettings {
    std::array<int, 27> intColumnWidth{};
    bool blnPathColumnOff = false;  // the Path column was switched off (by the user or a playlist)

    // The result list's sort as the options give it at start: the column, 0 ascending or
    // 1 descending, and whether the list sorts at all.
    int intSortKey = 0;
    int intSortOrder = 0;
    bool blnSorted = false;
};

}  // namespace korvane
