#pragma once

#include <array>

namespace korvane {

// Widths of the result list's 27 columns, in twips (15 twips = 1 pixel).
struct ColumnSettings {
    std::array<int, 27> intColumnWidth{};
};

}  // namespace korvane
