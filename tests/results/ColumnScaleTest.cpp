#include <gtest/gtest.h>

#include "results/ColumnWidths.h"

namespace korvane {
namespace {

// Widths follow the width of the Size sample in the list's font; stored twips keep their meaning.
TEST(ColumnScaleTest, WidthsFollowTheSizeSample) {
    struct Case {
        int samplePixels;
        int twips;
        int pixels;
    };
    const Case cases[] = {
        {0, 1390, 93},  // no sample: the layout's own 15 twips a pixel
        {0, 3600, 240},
        {139, 1390, 139},  // a font where the sample takes 139 pixels: Size shows it whole
        {139, 1720, 172},  // and Date widens alike
        {139, 0, 0},       // a hidden column stays hidden
        {70, 1390, 70},    // a smaller font narrows them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samplePixels << " " << c.twips);
        const ColumnScale scale = ColumnScale::ForSizeSample(c.samplePixels);
        EXPECT_EQ(scale.ToPixels(c.twips), c.pixels);
        EXPECT_NEAR(scale.ToTwips(c.pixels), c.twips, 10);
    }
}

}  // namespace
}  // namespace korvane
