#pragma once

#include <array>

namespace korvane {

// Shares the width of a hidden column out between the Path and Path\Name columns: the first and
// third hidden columns widen Path, every other one Path\Name.
void SplitColumnWidth(long& total1, long& total2, int& counter, int width);

// What the column widths are computed from (widths in twips; column c is list column c).
struct ColumnWidthInputs {
    std::array<bool, 27> shown{};   // blnListItems
    std::array<int, 27> stored{};   // intColumnWidth
    std::array<int, 27> current{};  // the widths the list shows now
    bool pathColumnOff = false;     // blnPathColumnOff
    bool lockColumnWidths = false;  // blnLockColumnWidths
};

// Column widths are kept in twips for the 8-point dialog font the widths were laid out for,
// where 15 twips made a pixel and the Size column's 1390 twips just held "000,000,000,000".
// A list drawn in another font scales them by how wide that sample is there, so every column
// shows what it showed in the font it was laid out for, and stored widths keep their meaning.
struct ColumnScale {
    double pixelsPerTwip = 1.0 / 15.0;

    // `samplePixels`: the width "000,000,000,000" needs in the list's font, cell margins included.
    static ColumnScale ForSizeSample(int samplePixels);
    int ToPixels(int twips) const;
    int ToTwips(int pixels) const;
};

// The widths columns 1 to 26 get when the set of shown columns changed. The Name column (0) is
// never changed: the result keeps `current[0]`.
std::array<int, 27> ComputeColumnWidths(const ColumnWidthInputs& in);

}  // namespace korvane
