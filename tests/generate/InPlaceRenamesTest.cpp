/*
 * Runs the rename actions end to end through RunHandOffRoad, with a real InPlaceRenames built on
 * fake rename options and a fake duplicate rule, and checks the road's ending, the action flags,
 * the log and the renamed files. Prompter answers are queued before each press, in the order the
 * questions come.
 */
#include <gtest/gtest.h>

#include "generate/ActionNames.h"
#include "generate/GenerateFixture.h"
#include "generate/HandOff.h"
#include "generate/InPlaceRenames.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

// The hand-off roads with the renames themselves: the road confirms and logs, the routine
// renames, and the road ends the press by what happened.
class InPlaceRenamesTest : public test::GenerateFixture {
protected:
    // Builds its own context so the road works with renames_ rather than the fixture's.
    RoadEnding Press(const QString& action) {
        state.action.strAction = action;
        GenerateContext real{state, window, shortcuts, playlist, renames_};
        return RunHandOffRoad(real).value();
    }

    test::FakeRenameOptions options;
    test::FakeDuplicateRule rule;
    InPlaceRenames renames_{options, rule};
};

TEST_F(InPlaceRenamesTest, RenameRenamesAndCancelAtAClashKeepsTheWindowOpen) {
    const QString file = tree.AddFile("in/img_1.jpg");
    Select(file, true);
    options.Replace("img", "Photo", FirstOccurrence);
    window.findReplace = true;
    window.find = "img";
    window.replace = "Photo";
    prompter.Answer(vbOK);
    EXPECT_EQ(Press(kRename), RoadEnding::Finished);
    EXPECT_TRUE(state.action.blnActionDone);
    EXPECT_TRUE(
        LogEntries().contains(" Renamed " + file + " -- as -- " + tree.path("in/Photo_1.jpg")));

    // Clears the selection and the done flag so the second press starts from nothing.
    state.selection = SelectionArrays{};
    state.action.blnActionDone = false;
    Select(tree.AddFile("in/a_b.txt"), true);
    tree.AddFile("in/a-b.txt");
    options.Replace("_", "-", FirstOccurrence);
    prompter.Answer(vbOK);      // sure?
    // Cancel at the clash with the existing a-b.txt ends the road with EnableOnly, keeping the
    // window open, and does not count as cancelling the rename.
    prompter.Answer(vbCancel);  // the clash
    EXPECT_EQ(Press(kRename), RoadEnding::EnableOnly);
    EXPECT_FALSE(state.actionWindow.blnRenameCancelled);
    EXPECT_FALSE(state.action.blnActionDone);
}

TEST_F(InPlaceRenamesTest, ASourceRenameReadsTheFileTheDestinationBoxNames) {
    Select(tree.AddFile("in/one.txt"), true);
    Select(tree.AddFolder("in/two"), false);
    // The names go to the selected objects in selection order, up to '*EOF'; the file keeps its
    // extension and the folder takes its name as given.
    window.destination = tree.AddFile("names.txt", "A\r\nB\r\n*EOF");
    prompter.Answer(vbOK);  // sure?
    prompter.Answer(vbOK);  // the summary
    EXPECT_EQ(Press(kRenameFromTextFile), RoadEnding::Finished);
    EXPECT_TRUE(fs.Exists(tree.path("in/A.txt")));
    EXPECT_TRUE(fs.FolderExists(tree.path("in/B")));
}

}  // namespace
}  // namespace korvane
