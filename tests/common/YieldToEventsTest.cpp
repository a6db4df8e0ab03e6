#include <gtest/gtest.h>

#include "common/YieldToEvents.h"

namespace korvane {
namespace {

// Holds nest: the input stays held until the outermost hold ends.
TEST(YieldToEventsTest, HoldsNestAndTheLastEndingReleasesTheInput) {
    EXPECT_FALSE(UserInputHeld());
    {
        const HoldUserInput outer;
        {
            const HoldUserInput inner;
            EXPECT_TRUE(UserInputHeld());
        }
        EXPECT_TRUE(UserInputHeld());
        YieldToEventsNow();
    }
    EXPECT_FALSE(UserInputHeld());
}

}  // namespace
}  // namespace korvane
