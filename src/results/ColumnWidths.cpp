/*
 * Converts stored column widths in twips to pixels and back, and recomputes widths when the set of
 * shown columns changes. With widths locked, shown columns keep their current width and only newly
 * shown ones get their stored width back. Otherwise every shown column takes its stored width, and
 * the widths of hidden columns up to Path are shared out by SplitColumnWidth between Path and
 * Path\Name.
 */
#include "results/ColumnWidths.h"

#include <cmath>

namespace korvane {

namespace {
constexpr int kPathColumn = 8;
constexpr int kPathNameColumn = 9;
// No column after this one ever gets a width, whatever the inputs say.
constexpr int kLastShownColumn = 24;  // 25 and 26 carry keys for the readers and are never shown
constexpr int kColumnCount = 26;
}  // namespace

ColumnScale ColumnScale::ForSizeSample(int samplePixels) {
    // A sample of 139 pixels gives 0.1 pixels per twip, so a 1390-twip column becomes 139 pixels;
    // a sample of zero or less keeps the default of 1/15.
    constexpr double kSizeColumnTwips = 1390.0;
    ColumnScale scale;
    if (samplePixels > 0)
        scale.pixelsPerTwip = samplePixels / kSizeColumnTwips;
    return scale;
}

int ColumnScale::ToPixels(int twips) const {
    return int(std::lround(twips * pixelsPerTwip));
}

int ColumnScale::ToTwips(int pixels) const {
    return int(std::lround(pixels / pixelsPerTwip));
}

void SplitColumnWidth(long& total1, long& total2, int& counter, int width) {
    // Hidden widths of 100, 200, 300, 400 and 500 twips in that order give total1 = 400 (calls 1
    // and 3) and total2 = 1100.
    ++counter;
    if (counter % 2 == 1 && counter <= 4) {
        total1 += width;
    } else {
        total2 += width;
    }
}

std::array<int, 27> ComputeColumnWidths(const ColumnWidthInputs& in) {
    std::array<int, 27> widths = in.current;
    if (in.lockColumnWidths) {
        // The user's widths stand: only newly shown columns get their stored width back.
        for (int c = 1; c <= kLastShownColumn; ++c) {
            if (!in.shown[c]) {
                widths[c] = 0;
            } else if (in.current[c] == 0) {
                widths[c] = in.stored[c];
            }
        }
    } else {
        long total1 = 0;
        long total2 = 0;
        int counter = 0;
        // The loop runs through Path itself, so a hidden Path column passes its own stored width
        // on as well.
        for (int c = 1; c <= kPathColumn; ++c) {
            if (in.shown[c]) {
                widths[c] = in.stored[c];
            } else {
                widths[c] = 0;
                SplitColumnWidth(total1, total2, counter, in.stored[c]);
            }
        }
        if (in.shown[kPathColumn] && !in.pathColumnOff) {
            widths[kPathColumn] = static_cast<int>(in.stored[kPathColumn] + total1);
        }
        if (in.shown[kPathNameColumn]) {
            long width = in.stored[kPathNameColumn] + total2;
            // With the Path column switched off, the share meant for Path goes to Path\Name as
            // well.
            if (in.pathColumnOff) {
                width += total1;
            }
            widths[kPathNameColumn] = static_cast<int>(width);
        } else {
            widths[kPathNameColumn] = 0;
        }
        for (int c = kPathNameColumn + 1; c <= kLastShownColumn; ++c) {
            widths[c] = in.shown[c] ? in.stored[c] : 0;
        }
    }
    for (int c = kLastShownColumn + 1; c <= kColumnCount; ++c) {
        widths[c] = 0;
    }
    return widths;
}

}  // namespace korvane
