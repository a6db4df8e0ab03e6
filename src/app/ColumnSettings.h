#pragma once

#include <array>

namespace korvane {

// Widths of the result list's 27 columns, in twips (15 twips = 1 pixel).
struct ColumnSettings {
    std::array<int, 27> intColumnWidth{};

    // The result list's sort as the options give it at start: the column, 0 ascending or
    // 1 descending, and whether the list sorts at all.
    int intSortKey = 0;
    int intSortOrder = 0;
    bool blnSorted = false;
};

}  // namespace korvane
