/*
 * Tests how IsHiddenOrSystem decides whether a hidden object, here a dot-named file or folder, is
 * kept out of an action, and how PerformMoveOrCopy treats such an object during a move. Each test
 * creates objects in the fixture's tree and sets the shared state, such as the action name, the
 * standing override answer, the move flag or auto mode. It then queues answers on the fake
 * prompter and checks the result, what was asked and the log lines Entries() returns. A true
 * result means the object stays protected and the action leaves it alone; false means the action
 * may go ahead.
 */
#include <gtest/gtest.h>

#include "actions/CopyMove.h"
#include "actions/ProtectedObjects.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

using test::ActionFixture;

// Adds a helper that builds the exact override question text, so each test can compare prompts
// verbatim.
class ProtectedObjectsTest : public ActionFixture {
protected:
    // Puts the path first, then the fixed attribute sentence, then the kind word and the action's
    // own ending. For example, ("/t/.profile", "File ", "was not overwritten. ...") yields
    // "/t/.profile\r\n has the attribute(s) system or hidden. \r\nFile was not overwritten. ...".
    QString Question(const QString& path, const char* kind, const char* tail) {
        return path + QStringLiteral("\r\n has the attribute(s) system or hidden. \r\n") +
               QString::fromUtf8(kind) + QString::fromUtf8(tail);
    }
};

TEST_F(ProtectedObjectsTest, OnlyADotNameIsProtected) {
    const QString plain = tree.AddFile("plain.txt", "x");
    // Mode 0444 makes the file read-only; the test shows read-only alone does not make an object
    // protected.
    tree.SetMode("plain.txt", 0444);
    // The fourth argument is true for a file and false for a folder, matching the "File "/"Folder
    // " word in the prompts checked below.
    EXPECT_FALSE(IsHiddenOrSystem(state, plain, plain, true, true));
    const QString folder = tree.AddFolder("Music");
    EXPECT_FALSE(IsHiddenOrSystem(state, folder, folder, false, true));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(Entries().isEmpty());
}

// Overwriting or deleting a hidden object asks; each answer is logged and decides the result;
// an answer for all stands for the rest of the action without a window or a line.
TEST_F(ProtectedObjectsTest, OverrideAnswersAndStandingAnswers) {
    // The leading dot is what marks this file as hidden.
    const QString hidden = tree.AddFile(".profile", "x");
    struct Case {
        int answer;
        bool result;
        const char* line;
    };
    const Case cases[] = {
        {No, true, " User selected do not override to: "},
        {Yes, false, " User selected override to: "},
        {NoToAll, true, " User selected do not override to all at: "},
        {YesToAll, false, " User selected override to all at: "},
        {Cancel, true, " User selected cancel to all in override form at: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The standing answer is reset to No before each case, so a YesToAll or NoToAll left by
        // the previous case cannot stop the prompt from showing.
        state.answers.bytOverrideAnswer = No;
        prompter.asked.clear();
        prompter.Answer(c.answer);
        // The log size is taken here so that mid(before) compares only the line this call adds.
        const qsizetype before = Entries().size();
        EXPECT_EQ(IsHiddenOrSystem(state, hidden, hidden, true, true), c.result);
        // The chosen answer is stored as the standing override answer; that is what lets a later
        // call skip the window after an answer for all.
        EXPECT_EQ(state.answers.bytOverrideAnswer, c.answer);
        ASSERT_EQ(prompter.asked.size(), 1u);
        const PromptRequest& request = prompter.asked.front().request;
        EXPECT_EQ(request.window, "frmOverrideDialog");
        EXPECT_EQ(request.caption, "Override System/Hidden Exclusion?");
        EXPECT_EQ(request.text,
                  Question(hidden, "File ",
                           "was not overwritten. \r\n\r\nWould you like to overwrite anyway?"));
        EXPECT_EQ(request.textColour, 255);
        // Focus and the close box both give No, so dismissing the window counts as not overriding
        // and the object stays protected.
        EXPECT_EQ(request.focusAnswer, No);
        EXPECT_EQ(request.closeAnswer, No);
        // Each answer adds exactly one log line, its fixed prefix followed by the path; Cancel
        // gives true, like No.
        EXPECT_EQ(Entries().mid(before), QStringList{QString::fromUtf8(c.line) + hidden});
    }
    // The window's five buttons, as the user sees them.
    const auto& buttons = prompter.asked.front().request.buttons;
    // The order matters: the caption and answer of button i are compared pairwise with the
    // expected table.
    ASSERT_EQ(buttons.size(), 5u);
    const std::pair<const char*, int> expected[] = {{"&Yes", Yes},
                                                    {"&No", No},
                                                    {"Y&esToAll", YesToAll},
                                                    {"N&o to all", NoToAll},
                                                    {"&Cancel", Cancel}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i].caption, expected[i].first);
        EXPECT_EQ(buttons[i].answer, expected[i].second);
    }

    // NoToAll keeps the object protected (true), YesToAll releases it (false); in neither case is
    // a window shown or a line logged.
    for (const auto& [standing, result] : {std::pair{NoToAll, true}, std::pair{YesToAll, false}}) {
        state.answers.bytOverrideAnswer = standing;
        prompter.asked.clear();
        const qsizetype before = Entries().size();
        EXPECT_EQ(IsHiddenOrSystem(state, hidden, hidden, true, true), result);
        EXPECT_TRUE(prompter.asked.empty());
        EXPECT_EQ(Entries().size(), before);
    }
}

TEST_F(ProtectedObjectsTest, DeletingAHiddenFolderAsksInItsOwnWords) {
    const QString hidden = tree.AddFolder(".cache");
    // The action name picks the verb of the question: for Delete the folder "was not deleted"
    // instead of "was not overwritten".
    state.action.strAction = "Delete";
    prompter.Answer(No);
    EXPECT_TRUE(IsHiddenOrSystem(state, hidden, hidden, false, false));
    EXPECT_EQ(
        prompter.Last().request.text,
        Question(hidden, "Folder ", "was not deleted.\r\n\r\nWould you like to delete anyway?"));
}

// A move copies a protected object and warns once per run; a copy neither asks nor warns, and
// neither does a step of the automated move.
TEST_F(ProtectedObjectsTest, AMoveWarnsOnceAndCopiesInstead) {
    // Two hidden sources show that the warning appears for the first one only.
    const QString first = tree.AddFile("src/.a", "a");
    const QString second = tree.AddFile("src/.b", "b");
    tree.AddFolder("dst");
    // Both the move flag and the action name are set, as the action window would set them for a
    // move.
    state.actionWindow.blnActionIsMove = true;
    state.action.strAction = "Move";
    // One OK is queued for the single warning box; a second prompt would find no answer, and
    // prompter.asked would grow.
    prompter.Answer(vbOK);
    Select(first, true);
    state.actionWindow.strDestPath = tree.path("dst/.a");
    // The result is Done even though the source stays, because the protected object is copied
    // rather than moved.
    EXPECT_EQ(PerformMoveOrCopy(action), ObjectOutcome::Done);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.Last().kind, "MsgBox");
    EXPECT_EQ(prompter.Last().text,
              first + "\r\n\r\n has the attribute(s) system or hidden. \r\n\r\nFile " + first +
                  ", and all others like it, will be copied and the original will still "
                  "exist.\r\nAssuming there are no other errors.\r\n\r\nYou will not see this "
                  "warning again this session.");
    // The flag set by the first warning is what suppresses the warning for the second object.
    EXPECT_TRUE(state.answers.blnSysHiddenWarned);
    Select(second, true);
    state.actionWindow.strDestPath = tree.path("dst/.b");
    EXPECT_EQ(PerformMoveOrCopy(action), ObjectOutcome::Done);
    EXPECT_EQ(prompter.asked.size(), 1u);
    // Both were copied: the sources stay.
    EXPECT_EQ(Read(first), "a");
    EXPECT_EQ(Read(tree.path("dst/.a")), "a");
    EXPECT_EQ(Read(second), "b");
    EXPECT_EQ(Read(tree.path("dst/.b")), "b");

    // Clearing the flag lets the loop show that copy-type actions neither warn nor set the flag
    // again.
    state.answers.blnSysHiddenWarned = false;
    for (const char* copying : {"Copy", "Automated Move", "CopyRenameAsFolderName"}) {
        state.action.strAction = QString::fromUtf8(copying);
        // Each of these actions reports the object as protected without a prompt; the single
        // prompt counted afterwards is still the move's warning.
        EXPECT_TRUE(IsHiddenOrSystem(state, first, first, true, false)) << copying;
    }
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(state.answers.blnSysHiddenWarned);
}

TEST_F(ProtectedObjectsTest, AVanishedObjectIsToldAndNotProtected) {
    const QString gone = tree.path(".gone");
    prompter.Answer(vbOK);
    // A path that does not exist is not treated as protected, and a message box names it.
    EXPECT_FALSE(IsHiddenOrSystem(state, gone, gone, true, true));
    EXPECT_EQ(prompter.Last().text,
              " Unable to get attributes for: \r\n\r\n" + gone +
                  "\r\n\r\nMost likely open or has special attributes or security lock or is "
                  "missing.");
    // In auto mode no box is shown: the failure goes to the log only, and no error message is left
    // in the state.
    state.options.blnAutoMode = true;
    // Appending "dir" gives a second path that does not exist, this time checked as a folder.
    EXPECT_FALSE(IsHiddenOrSystem(state, gone + "dir", gone + "dir", false, true));
    EXPECT_EQ(Entries().back(), " Unable to get object: ");
    EXPECT_TRUE(state.error.strErrMessage.isEmpty());
}

}  // namespace
}  // namespace korvane
