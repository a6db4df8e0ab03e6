/*
 * Checks that a shown main window, given a fake prompter through its state, has the object name
 * frmSearch and a title containing the program name.
 */
#include <gtest/gtest.h>

#include "app/ui/frmSearch.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"

namespace korvane {
namespace {

TEST(frmSearchTest, OpensWithTheProgramName) {
    test::FakePrompter prompter;
    AppState state;
    state.platform.prompter = &prompter;
    frmSearch window(state);
    window.show();
    EXPECT_EQ(window.objectName(), QStringLiteral("frmSearch"));
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Korvane")));
}

}  // namespace
}  // namespace korvane
