#include <gtest/gtest.h>

#include "common/ui/ScreenFit.h"

namespace korvane {
namespace {

TEST(ScreenFitTest, AWindowMovesInTheShortestWayAndIsNeverLargerThanTheArea) {
    // The screen's room below a 30-pixel panel.
    const QRect area(0, 30, 1024, 670);
    struct Case {
        const char* what;
        QRect frame;
        QRect fitted;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 744, 440}, {100, 100, 744, 440}},
        {"bottom off: moved up", {140, 280, 744, 440}, {140, 260, 744, 440}},
        {"right off: moved left", {400, 100, 744, 440}, {280, 100, 744, 440}},
        {"under the panel: moved down", {100, 0, 744, 440}, {100, 30, 744, 440}},
        {"left and top off", {-63, -10, 744, 440}, {0, 30, 744, 440}},
        {"exactly the area", {0, 30, 1024, 670}, {0, 30, 1024, 670}},
        {"taller than the area: its top at the area's", {50, 200, 744, 900}, {50, 30, 744, 670}},
        {"wider than the area: its left at the area's", {300, 100, 1200, 400}, {0, 100, 1024, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitIntoArea(c.frame, area), c.fitted);
    }
}

}  // namespace
}  // namespace korvane
