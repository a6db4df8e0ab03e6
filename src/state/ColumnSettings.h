#pragma once

#include <array>

namespace korvane {

// Widths of the result list's 27 columns, in twips (15 twips = 1 pixel), starting at the
// columns' default widths (DefaultColumnWidth); a shown column whose width is 0 gets its default.
struct ColumnSettings {
    std::array<int, 27> intColumnWidth{3600, 1390, 1720, 1850, 605,  1400, 1145, 1655, 3764,
                                       995,  815,  6000, 6000, 3000, 6000, 1700, 1000, 1700,
                                       6000, 1440, 1440, 1440, 1035, 1849, 1400, 0,    0};
    bool blnPathColumnOff = false;  // the Path column was switched off (by the user or a playlist)

    // The result list's sort as the options give it at start: the column, 0 ascending or
    // 1 descending, and whether the list sorts at all.
    int intSortKey = 0;
    int intSortOrder = 0;
    bool blnSorted = false;
};

}  // namespace korvane
