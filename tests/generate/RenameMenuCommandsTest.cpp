/*
 * Checks the rename menu commands against the RenameFixture state, prompter and log. Each entry of
 * kRenameMenuCommands is run through its handler with RecordingWindows, which notes every
 * action-window showing and every playlist reload. The tests check four things: the action name
 * stored in state, the main caption passed to the window, the log line, and whether an OK/Cancel
 * explanation box is asked. Answers are queued on the prompter before a handler runs, because the
 * handler asks during the call. Cancel, an empty selection and playlist mode each change whether
 * the window opens or a reload follows.
 */
#include <gtest/gtest.h>

#include "generate/RenameMenuCommands.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

using test::RenameFixture;

// Records what the commands ask of the windows.
struct RecordingWindows : SourceRenameWindows {
    QStringList shown;  // lblMain's caption at each showing
    QStringList actions;
    int reloads = 0;
    // Set by the fixture constructor; ShowActionWindow reads through it, so the windows object
    // must not be used before that.
    AppState* state = nullptr;
    void ShowActionWindow(const QString& mainCaption) override {
        shown.push_back(mainCaption);
        // Reads strAction when the window opens, so the test sees that the handler names the
        // action before it shows the window.
        actions.push_back(state->action.strAction);
    }
    // Counts reloads only; playlist mode is off in every test but the last.
    void mnuTools_LoadPlayList_Click() override { ++reloads; }
};

class RenameMenuCommandsTest : public RenameFixture {
protected:
    // Points the recorder at the fixture's own state, the same object the handlers are given.
    RenameMenuCommandsTest() { windows.state = &state; }
    RecordingWindows windows;
};

TEST_F(RenameMenuCommandsTest, EachCommandNamesItsActionAndOpensTheWindow) {
    struct Case {
        const char* objectName;
        const char* caption;
        const char* action;
        const char* mainCaption;
        const char* explanationTitle;  // empty when there is no explanation box
        const char* log;
    };
    const Case cases[] = {
        {"mnuRenameSelFromFile", "Rename objects based on 'list of names' text file",
         "RenameFromTextFile", "Rename from text File", "",
         " User clicked the on the 'Rename Objects based on list' menu item which opened the "
         "Action form. "},
        {"mnuRenameSelFromTitle", "Rename objects based on html <title> tag", "RenameAsTitle",
         "Rename as <Title>", "Rename as <Title>",
         " User clicked the on the 'Rename Objects based on Html <title>' menu item which opened "
         "the Action form. "},
        {"mnuRenameSelFromHTMLSearch",
         "Rename Objects based on html link <a Search here>name as this</a>",
         "RenameFromHTMLSearch", "Rename from HTML File: ", "",
         " User clicked the on the 'Rename Objects based on Html link' menu item which opened the "
         "Action form. "},
        {"mnuRenameSelFromSelfSearch",
         "Rename, by adding prefix in (),  based on found string inside file",
         "RenameFromSelfSearch", "Rename from Self Search", "RenameFromSelfSearch",
         " User clicked the on the 'Rename by adding prefix' menu item which opened the Action "
         "form. "},
    };
    SelectFile("a.txt");
    // Walks the table by its own size, so cases must list the commands in the table's order and
    // count.
    for (size_t k = 0; k < kRenameMenuCommands.size(); ++k) {
        const Case& c = cases[k];
        const RenameMenuCommand& command = kRenameMenuCommands[k];
        SCOPED_TRACE(c.objectName);
        EXPECT_STREQ(command.objectName, c.objectName);
        EXPECT_STREQ(command.caption, c.caption);
        // Cleared for each command so every check sees only this handler's requests.
        prompter.asked.clear();
        windows.shown.clear();
        windows.actions.clear();
        // An empty title marks a command with no explanation box; RenameAsTitle and
        // RenameFromSelfSearch have one, so OK is queued for them.
        const bool explained = *c.explanationTitle != '\0';
        if (explained)
            prompter.Answer(vbOK);
        command.handler(state, windows);
        EXPECT_EQ(windows.shown, QStringList{c.mainCaption});
        EXPECT_EQ(windows.actions, QStringList{c.action});
        EXPECT_TRUE(Logged(c.log));
        // ASSERT rather than EXPECT, so asked[0] is never read when no box was asked.
        ASSERT_EQ(prompter.asked.size(), explained ? 1u : 0u);
        if (explained) {
            EXPECT_EQ(prompter.asked[0].title, c.explanationTitle);
            EXPECT_EQ(prompter.asked[0].style, vbOKCancel);
        }
    }
    // No command reloads the playlist here, because playlist mode was never set.
    EXPECT_EQ(windows.reloads, 0);
}

TEST_F(RenameMenuCommandsTest, TheExplanationBoxesSayWhatWillHappen) {
    SelectFile("a.txt");
    // Cancel answers the explanation box, so the window must not open.
    prompter.Answer(vbCancel);
    mnuRenameSelFromTitle_Click(state, windows);
    EXPECT_EQ(prompter.Last().text,
              "If you have selected a set of files, first the program will check if the file "
              "itself is an .htm(l). If so, it uses its own title tag to rename. If not, second "
              "the program will look for an .htm(l), in the same folder, with a matching name and "
              "use it's title tag. If no match is found it will use the title tag of the first "
              ".htm(l) in the same folder. When the object is a folder the same steps are taken "
              "except working inside the folder and a folder can NOT be an html.\r\n\r\nThe "
              "<Title> will be added to the beginning of the current name.");
    prompter.Answer(vbCancel);
    mnuRenameSelFromSelfSearch_Click(state, windows);
    EXPECT_EQ(prompter.Last().text,
              "You MUST have already created a file of possible prefixes \r\nto search for within "
              "the files to be renamed.\r\n\r\nIf the text prefix is found within the file, it "
              "will be renamed \r\nwith that prefix in parentheses. ex - (Prefix)old "
              "filename.ext");
    // Cancel ends the command; the action is named all the same.
    EXPECT_TRUE(windows.shown.isEmpty());
    // The action name survives the cancel because it is set before the box is asked.
    EXPECT_EQ(state.action.strAction, "RenameFromSelfSearch");
}

// With no file selected, the command still names its action and then reports the empty selection
// in a box.
TEST_F(RenameMenuCommandsTest, NothingSelectedIsSaidUnlessARunIsGoing) {
    prompter.Answer(vbOK);
    mnuRenameSelFromFile_Click(state, windows);
    EXPECT_EQ(prompter.Last().text, "Nothing is selected.");
    EXPECT_EQ(state.action.strAction, "RenameFromTextFile");

    prompter.asked.clear();
    // While an automatic move runs, the empty selection is passed over silently: no box and no
    // window.
    state.automation.blnAutoMove = true;
    mnuRenameSelFromHTMLSearch_Click(state, windows);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(windows.shown.isEmpty());
}

TEST_F(RenameMenuCommandsTest, ALoadedPlaylistIsReloadedAfterTheWindowCloses) {
    SelectFile("a.mp3");
    // Playlist mode makes the command reload the playlist once the action window has been shown.
    state.automation.blnPlaylistMode = true;
    mnuRenameSelFromHTMLSearch_Click(state, windows);
    EXPECT_EQ(windows.reloads, 1);
}

}  // namespace
}  // namespace korvane
