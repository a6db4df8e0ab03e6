#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "actions/ActionPress.h"
#include "actions/ActionSummary.h"
#include "actions/Duplicates.h"
#include "actions/Launchers.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

using test::ActionFixture;

// The action window as a press of OK sees it: its controls as plain values, and what the press
// did to it.
class FakePressWindow : public ActionPressWindow {
public:
    DestinationControls controls;
    PolicyBoxes boxes;
    QString caption = QStringLiteral("Copy Files or Folders to:");
    int disabled = 0;
    int enabled = 0;
    int activated = 0;
    int hidden = 0;

    QString DestinationText() const override { return controls.strDirText; }
    void SetDestinationText(const QString& text) override { controls.strDirText = text; }
    QString MainCaption() const override { return caption; }
    DestinationControls ReadDestinationControls() const override { return controls; }
    QString DestinationModeCaption(int mode) const override {
        static const char* kCaptions[] = {"O&ne Location", "M&ultiple Locations", "U&p Folder Tree",
                                          "Specia&l Rule"};
        return QString::fromLatin1(kCaptions[mode]);
    }
    PolicyBoxes ReadPolicyBoxes() const override { return boxes; }
    void FocusFolderTree() override {}
    void EndMplEditor() override {}
    void DisableFormForAction() override { ++disabled; }
    void ReEnableFormForAction() override { ++enabled; }
    void Form_Activate() override { ++activated; }
    void Hide() override { ++hidden; }
    void SetStatus(const QString&) override {}
    void Redraw() override {}
};

// One press of OK over a selection of a source folder, as the main window's launchers hand it.
class CopyMoveRunTest : public ActionFixture {
protected:
    void SetUp() override {
        source = tree.AddFolder(QStringLiteral("src"));
        tree.AddFile(QStringLiteral("src/a.txt"), "a");
        tree.AddFile(QStringLiteral("src/Docs/d.txt"), "d");
        window.controls.optTo[OneLocation] = true;
        window.controls.optStructure[FolderToFolder] = true;
        window.controls.strDirText = tree.path(QStringLiteral("dest"));
    }

    void SelectSource() {
        state.selection = {};
        Select(source + QStringLiteral("/a.txt"), true);
        Select(source + QStringLiteral("/Docs"), false);
    }

    // Presses OK for `action` with one policy box ticked; the confirmation, or the refusal, is
    // answered OK.
    void Press(const QString& actionName, int PolicyBoxes::*box) {
        SelectSource();
        state.action.strAction = actionName;
        state.actionWindow.blnActionIsMove = actionName == QLatin1String("Move");
        window.boxes = {};
        if (box)
            window.boxes.*box = 1;
        window.boxes.rule.text = QStringLiteral("_1");
        prompter.Answer(vbOK);
        RunActionPress(state, window, nullptr);
    }

    QString Dest(const char* relative) const {
        return tree.path(QStringLiteral("dest/") + QString::fromUtf8(relative));
    }

    QString source;
    FakePressWindow window;
};

TEST_F(CopyMoveRunTest, CopyToAMissingFolderMakesItAndBringsEveryObject) {
    Press(QStringLiteral("Copy"), &PolicyBoxes::chkAsk);
    EXPECT_EQ(prompter.asked.front().text,
              "Are you sure you want to Copy Files or Folders to: " + tree.path("dest") +
                  " using folder structure - Folder to Folder ?");
    EXPECT_EQ(Read(Dest("a.txt")), "a");
    EXPECT_EQ(Read(Dest("Docs/d.txt")), "d");
    // A copy to one place ends without a box and with the window hidden.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(window.hidden, 1);
    EXPECT_EQ(window.disabled, 1);
    EXPECT_GE(window.enabled, 1);
    const QStringList log = Entries();
    EXPECT_TRUE(log.contains(" User selected to Copyobjects to folder: " + tree.path("dest") +
                             " Using One Location"));
    EXPECT_TRUE(log.contains(
        " User selected to be asked when duplicates, in the destination are found, at start."));
}

TEST_F(CopyMoveRunTest, RenameAllGivesTheDuplicatesTheRuleText) {
    Press(QStringLiteral("Copy"), &PolicyBoxes::chkAsk);
    Press(QStringLiteral("Copy"), &PolicyBoxes::chkRename);
    EXPECT_EQ(Read(Dest("a_1.txt")), "a");
    EXPECT_EQ(Read(Dest("Docs_1/d.txt")), "d");
    Press(QStringLiteral("Copy"), &PolicyBoxes::chkRename);
    EXPECT_EQ(Read(Dest("a_1_1.txt")), "a");
    EXPECT_TRUE(fs.FolderExists(Dest("Docs_1_1")));
    EXPECT_TRUE(Entries().contains(" User selected to rename all duplicates at start."));
}

TEST_F(CopyMoveRunTest, AskOverwritesIntoTheTrashAndCancelStopsTheRest) {
    Press(QStringLiteral("Copy"), &PolicyBoxes::chkAsk);
    tree.AddFile(QStringLiteral("dest/a.txt"), "old");
    tree.AddFile(QStringLiteral("src/b.txt"), "b");
    SelectSource();
    Select(source + QStringLiteral("/b.txt"), true);
    state.action.strAction = QStringLiteral("Copy");
    window.boxes = {};
    window.boxes.chkAsk = 1;
    prompter.Answer(vbOK);
    prompter.Answer(AskOverwrite);  // a.txt
    prompter.Answer(AskCancel);     // Docs
    RunActionPress(state, window, nullptr);

    auto prompt = std::find_if(prompter.asked.begin(), prompter.asked.end(),
                               [](const auto& asked) { return asked.kind == "Prompt"; });
    ASSERT_NE(prompt, prompter.asked.end());
    const auto& first = *prompt;
    EXPECT_EQ(first.request.caption, "Skip, Replace or  Rename Duplicates?");
    EXPECT_TRUE(first.request.text.startsWith("Duplicate found of File :\r\n\r\n'a.txt'"));
    EXPECT_EQ(Read(Dest("a.txt")), "a");
    ASSERT_EQ(trash.tried.size(), 1u);
    EXPECT_EQ(trash.tried.front(), Dest("a.txt"));
    // Cancel at the folder: b.txt, after it, is not copied.
    EXPECT_FALSE(fs.Exists(Dest("b.txt")));
    const QStringList log = Entries();
    EXPECT_TRUE(
        log.contains(" User selected overwrite in Ask form to object: " + source + "/a.txt"));
    EXPECT_TRUE(log.contains(" User selected cancel to all in Ask form at: " + source + "/Docs"));
}

TEST_F(CopyMoveRunTest, NoPolicyTickedIsRefusedBeforeTheConfirmation) {
    Press(QStringLiteral("Copy"), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked.front().text.startsWith("No choice for duplicates is ticked."));
    EXPECT_FALSE(fs.Exists(tree.path("dest")));
    EXPECT_EQ(window.activated, 1);
    EXPECT_EQ(window.hidden, 0);
}

TEST_F(CopyMoveRunTest, DestinationRefusals) {
    struct Case {
        const char* text;
        const char* message;
    };
    tree.AddFile(QStringLiteral("afile"), "x");
    const Case cases[] = {
        {"/tmp/a*b", "There is an asterick '*' or bar '|' in the destination path."},
        {"/tmp/a|b", "There is an asterick '*' or bar '|' in the destination path."},
        {"x", "It appears you did not select a destination folder. "},
        {"relative", "It appears you did not select a destination folder. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.asked.clear();
        window.controls.strDirText = QString::fromUtf8(c.text);
        Press(QStringLiteral("Copy"), &PolicyBoxes::chkAsk);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked.front().text, QString::fromUtf8(c.message));
    }
    prompter.asked.clear();
    window.controls.strDirText = tree.path("afile");
    Press(QStringLiteral("Copy"), &PolicyBoxes::chkAsk);
    EXPECT_EQ(prompter.Last().text,
              tree.path("afile") + " is a file, you can not copy objects inside it.");
}

TEST_F(CopyMoveRunTest, MoveWithSkipAllMovesAndMarksTheActionDone) {
    tree.AddFile(QStringLiteral("dest/a.txt"), "there");
    window.caption = QStringLiteral("Move Files and\\or Folders to:");
    Press(QStringLiteral("Move"), &PolicyBoxes::chkSkipAll);
    EXPECT_EQ(Read(Dest("a.txt")), "there");
    EXPECT_EQ(Read(source + "/a.txt"), "a");  // skipped, stays
    EXPECT_EQ(Read(Dest("Docs/d.txt")), "d");
    EXPECT_FALSE(fs.Exists(source + "/Docs"));
    EXPECT_TRUE(state.action.blnActionDone);
    EXPECT_TRUE(Entries().contains(" User selected to skip all duplicates at start."));
}

TEST_F(CopyMoveRunTest, OverwriteAllNeverReplacesTheOtherKindAndDiskFullKeepsTheOld) {
    Press(QStringLiteral("Copy"), &PolicyBoxes::chkAsk);
    // a.txt's duplicate is a folder now; Docs meets a file.
    ASSERT_TRUE(QFile::remove(Dest("a.txt")));
    tree.AddFolder(QStringLiteral("dest/a.txt"));
    tree.AddFile(QStringLiteral("src/c.txt"), "new c");
    tree.AddFile(QStringLiteral("dest/c.txt"), "old c");
    SelectSource();
    Select(source + QStringLiteral("/c.txt"), true);
    state.action.strAction = QStringLiteral("Copy");
    window.boxes = {};
    window.boxes.chkOverWrite = 1;
    prompter.Answer(vbOK);
    fs.FailFrom(test::FsStep::CopyData, 1, ENOSPC);
    // The disk-full failure of c.txt is offered to the error handler; it gives up.
    for (int i = 0; i < 4; ++i)
        prompter.Answer(vbCancel);
    RunActionPress(state, window, nullptr);
    fs.Reset();

    EXPECT_TRUE(fs.FolderExists(Dest("a.txt")));
    EXPECT_TRUE(Entries().contains(" Did not overwrite " + Dest("a.txt") + " with " + source +
                                   "/a.txt, as one is a file and the other a folder."));
    EXPECT_EQ(Read(Dest("c.txt")), "old c");
    EXPECT_TRUE(trash.tried.empty());
}

TEST_F(CopyMoveRunTest, AFolderIsNeverCopiedIntoItself) {
    state.selection = {};
    Select(source + QStringLiteral("/Docs"), false);
    state.action.strAction = QStringLiteral("Copy");
    window.controls.strDirText = source + QStringLiteral("/Docs/inner");
    window.controls.optStructure = {};
    window.controls.optStructure[StructureNone] = true;
    window.boxes = {};
    window.boxes.chkSkipAll = 1;
    prompter.Answer(vbOK);
    prompter.Answer(vbOK);  // the refusal
    RunActionPress(state, window, nullptr);
    EXPECT_FALSE(fs.Exists(source + QStringLiteral("/Docs/inner/Docs")));
    EXPECT_TRUE(prompter.Last().text.contains("upon itself or to its own subfolder"));
}

TEST_F(CopyMoveRunTest, RenamedNamesKeepTheLastExtension) {
    const char* names[] = {"archive.tar.gz", ".profile", "README", "b.txt"};
    state.selection = {};
    for (const char* name : names) {
        tree.AddFile(QStringLiteral("src/") + name, "new");
        tree.AddFile(QStringLiteral("dest/") + name, "old");
        Select(source + QStringLiteral("/") + name, true);
    }
    state.action.strAction = QStringLiteral("Copy");
    window.boxes = {};
    window.boxes.chkRename = 1;
    window.boxes.rule.text = QStringLiteral("_1");
    prompter.Answer(vbOK);
    RunActionPress(state, window, nullptr);
    for (const char* renamed : {"archive.tar_1.gz", "_1.profile", "README_1", "b_1.txt"})
        EXPECT_EQ(Read(Dest(renamed)), "new") << renamed;

    // The rule's text before the name.
    state.selection = {};
    Select(source + QStringLiteral("/b.txt"), true);
    window.boxes.rule.atEnd = false;
    window.boxes.rule.atBeginning = true;
    prompter.Answer(vbOK);
    RunActionPress(state, window, nullptr);
    EXPECT_EQ(Read(Dest("_1b.txt")), "new");
}

TEST(DuplicatePromptTest, ButtonsFollowTheKindsAndTheAction) {
    struct Case {
        bool move;
        bool objectIsFile;
        bool duplicateIsFile;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {
        {false,
         true,
         true,
         {"cmdSkip", "cmdOverwrite", "cmdRename", "cmdSkipAll", "cmdOverwriteAll", "cmdRenameAll",
          "cmdCancel"}},
        {false,
         false,
         false,
         {"cmdSkip", "cmdOverwrite", "cmdRename", "cmdSkipAll", "cmdOverwriteAll", "cmdRenameAll",
          "cmdCancel", "cmdDeleteReplace", "cmdDeleteReplaceAll"}},
        {false,
         true,
         false,
         {"cmdSkip", "cmdRename", "cmdSkipAll", "cmdRenameAll", "cmdCancel", "cmdDeleteReplace"}},
        {true, true, true, {"cmdSkip", "cmdRename", "cmdSkipAll", "cmdRenameAll", "cmdCancel"}},
        {true, false, true, {"cmdSkip", "cmdRename", "cmdSkipAll", "cmdRenameAll", "cmdCancel"}},
    };
    for (const Case& c : cases) {
        const PromptRequest request = AskPrompt({}, c.move, c.objectIsFile, c.duplicateIsFile);
        std::vector<QString> names;
        for (const PromptButton& button : request.buttons)
            names.push_back(button.objectName);
        std::vector<QString> expected(c.buttons.begin(), c.buttons.end());
        EXPECT_EQ(names, expected) << c.move << c.objectIsFile << c.duplicateIsFile;
        EXPECT_EQ(request.focusAnswer, AskSkip);
        EXPECT_EQ(request.closeAnswer, AskSkip);
    }
    const PromptRequest fileOverFolder = AskPrompt({}, false, true, false);
    EXPECT_EQ(fileOverFolder.buttons.back().caption,
              "Recycle duplicate folder, then replace with original file.");
}

TEST(LauncherRulesTest, ConfirmationsAndRemoveUn) {
    struct Case {
        long folders;
        long files;
        bool sub;
        bool all;
        bool copy;
        bool move;
    };
    const Case cases[] = {
        {2, 0, true, true, true, true},    {1, 1, true, true, true, false},
        {1, 0, true, true, false, false},  {2, 0, false, true, false, false},
        {2, 3, true, false, false, false},
    };
    for (const Case& c : cases) {
        const LauncherCriteria criteria{c.folders, c.files, c.sub, c.all};
        EXPECT_EQ(CopyConfirmationNeeded(criteria), c.copy) << c.folders << c.files;
        EXPECT_EQ(MoveConfirmationNeeded(criteria), c.move) << c.folders << c.files;
    }
    EXPECT_EQ(RemoveUnDestination("/data/Unsorted/a.txt"), QString("/data/sorted"));
    EXPECT_EQ(RemoveUnDestination("/data/Photos UNSEEN/a.txt"), QString("/data/Photos SEEN"));
    // "un" in folders above, never in the folder's own name: nothing to move to.
    EXPECT_EQ(RemoveUnDestination("/run/media/Sunday/Photos/a.txt"), std::nullopt);
    EXPECT_EQ(CaptionNumber(" 12 "), 12);
    EXPECT_EQ(CaptionNumber("twelve"), 0);
}

TEST(ActionSummaryTest, PolicyTexts) {
    AppState state;
    PolicyBoxes boxes;
    boxes.chkSkipAll = 1;
    EXPECT_EQ(DuplicatePolicyText(state, boxes), " skipped as duplicates.");
    boxes = {};
    boxes.chkAsk = 1;
    state.answers.bytAskAnswer = AskRenameAll;
    EXPECT_EQ(DuplicatePolicyText(state, boxes),
              " acted upon as per the options you chose on the Ask form. (Your last choice was - "
              "rename duplicate(s).)");
    state.answers.bytAskAnswer = AskDeleteReplace;
    state.actionWindow.blnActionIsMove = true;
    EXPECT_TRUE(DuplicatePolicyText(state, boxes).endsWith(" recycle object and move.)"));
}

}  // namespace
}  // namespace korvane
