/*
 * Exercises a press of OK in the action window for Copy and Move against the fixture's real file
 * tree. FakePressWindow gives RunActionPress plain control values and counts what the press does
 * to the window; CopyMoveRunTest builds src with a.txt and Docs/d.txt, selects them, ticks one
 * duplicate policy and queues the prompter's answers in the order the run asks for them. Each test
 * then checks the tree, the prompts asked, the paths handed to the trash and the log lines. The
 * last three tests call the duplicate prompt builder, the launcher rules and the summary's policy
 * text directly.
 */
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "actions/ActionPress.h"
#include "actions/ActionSummary.h"
#include "actions/Duplicates.h"
#include "actions/Launchers.h"
#include "common/platform/Environment.h"
#include "support/ActionFixture.h"
#include "support/PermissionsBind.h"

namespace korvane {
namespace {

using test::ActionFixture;

// The action window as a press of OK sees it: its controls as plain values, and what the press
// did to it.
class FakePressWindow : public ActionPressWindow {
public:
    // Returned whole by ReadDestinationControls; its strDirText is also what DestinationText and
    // SetDestinationText use, so a test sees the box text as the press left it.
    DestinationControls controls;
    PolicyBoxes boxes;
    QString caption = QStringLiteral("Copy Files or Folders to:");
    // Counts of each call the press makes; tests compare them with how the press ended, hidden
    // after a run or activated again after a refusal.
    int disabled = 0;
    int enabled = 0;
    int activated = 0;
    int hidden = 0;

    QString DestinationText() const override { return controls.strDirText; }
    void SetDestinationText(const QString& text) override { controls.strDirText = text; }
    QString MainCaption() const override { return caption; }
    DestinationControls ReadDestinationControls() const override { return controls; }
    // mode must be 0 to 3; it picks a caption by position.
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
    // Each test starts from One Location and Folder to Folder with a destination, dest, that does
    // not exist yet.
    void SetUp() override {
        source = tree.AddFolder(QStringLiteral("src"));
        tree.AddFile(QStringLiteral("src/a.txt"), "a");
        tree.AddFile(QStringLiteral("src/Docs/d.txt"), "d");
        window.controls.optTo[OneLocation] = true;
        window.controls.optStructure[FolderToFolder] = true;
        window.controls.strDirText = tree.path(QStringLiteral("dest"));
    }

    // Clearing first lets a test that already pressed start again from these two objects; Select's
    // second argument tells a file from a folder.
    void SelectSource() {
        state.selection = {};
        Select(source + QStringLiteral("/a.txt"), true);
        Select(source + QStringLiteral("/Docs"), false);
    }

    // Presses OK for `action` with one policy box ticked; the confirmation, or the refusal, is
    // answered OK.
    void Press(const QString& actionName, int PolicyBoxes::*box) {
        // Only one answer is queued below; a run that also meets a duplicate prompt or an error
        // box needs more, so those tests repeat these steps by hand.
        SelectSource();
        state.action.strAction = actionName;
        state.actionWindow.blnActionIsMove = actionName == QLatin1String("Move");
        window.boxes = {};
        if (box)
            window.boxes.*box = 1;
        // Every press gets "_1", the text Rename All adds to a duplicate's name.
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

// The confirmation names the destination and the structure; dest, missing before, is made and Docs
// arrives with its contents.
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

// The first press fills dest; the second meets a.txt and Docs there and adds "_1" before the
// extension or after the folder name; the third also meets a_1.txt, so the rule applies again,
// giving a_1_1.txt and Docs_1_1.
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

// After the first press dest/a.txt is rewritten to "old", and b.txt is selected after Docs.
// Answers go in order: OK to the confirmation, Overwrite at a.txt, Cancel at Docs; Overwrite hands
// the old a.txt to the trash and the new one takes its place.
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

    // The confirmation, of another kind, is asked first, so the first "Prompt" is the duplicate
    // prompt for a.txt.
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

// With no policy ticked the refusal is the only prompt: dest is never made and the window is
// activated again, not hidden.
TEST_F(CopyMoveRunTest, NoPolicyTickedIsRefusedBeforeTheConfirmation) {
    Press(QStringLiteral("Copy"), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked.front().text.startsWith("No choice for duplicates is ticked."));
    EXPECT_FALSE(fs.Exists(tree.path("dest")));
    EXPECT_EQ(window.activated, 1);
    EXPECT_EQ(window.hidden, 0);
}

// prompter.asked is cleared before each press so the one prompt checked is that case's refusal:
// "*" or "|" in the path, or text that is no absolute path; a destination that is a file gets its
// own text.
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

TEST_F(CopyMoveRunTest, MultipleLocationsAsksAboutTheFolderTheObjectsGoTo) {
    // The box holds a part of a path below every listed folder.
    struct Case {
        const char* box;
        const char* below;  // below the first listed folder, where the objects land
    };
    const Case cases[] = {
        {"Kestrel", "/Kestrel"},
        {"/Kestrel", "/Kestrel"},
        {"Kestrel/Owl", "/Kestrel/Owl"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // stick is made afresh each case, so no copy from an earlier case waits there as a
        // duplicate.
        QDir(tree.path(QStringLiteral("stick"))).removeRecursively();
        const QString first = tree.AddFolder(QStringLiteral("stick/Multi"));
        const QString second = tree.AddFolder(QStringLiteral("stick/Other"));
        window.controls.optTo = {};
        window.controls.optTo[MultipleLocations] = true;
        window.controls.optStructure = {};
        window.controls.optStructure[StructureNone] = true;
        window.controls.strDirText = QString::fromUtf8(c.box);
        // The roots fill strDestRoot from index 1; the box text, with or without a leading "/",
        // lands below each root, and an empty box means the roots themselves.
        state.actionWindow.strDestRoot[1] = first;
        state.actionWindow.strDestRoot[2] = second;
        state.actionWindow.intDestRootCount = 2;
        prompter.asked.clear();
        Press(QStringLiteral("Copy"), &PolicyBoxes::chkSkipAll);
        const QString folder = first + QString::fromUtf8(c.below);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.front().text,
                  "Are you sure you want to Copy Files or Folders to: " + folder +
                      " and other destination folders?\r\nUsing folder structure - None ?");
        EXPECT_EQ(Read(folder + QStringLiteral("/a.txt")), "a");
        EXPECT_EQ(Read(second + QString::fromUtf8(c.below) + QStringLiteral("/a.txt")), "a");
    }
}

TEST_F(CopyMoveRunTest, ADestinationWhoseNameEndsInABlankIsTheFolderItNames) {
    // "~", $NAME and %NAME% name the folder the expanded text names: its blanks are decided
    // there.
    FakeEnvironment env;
    // HOME backs "~", and KVTO backs both $KVTO and %KVTO%; all point at "to".
    env.process = {{QStringLiteral("HOME"), tree.path(QStringLiteral("to"))},
                   {QStringLiteral("KVTO"), tree.path(QStringLiteral("to"))}};
    state.platform.env = &env;
    const QString to = tree.path(QStringLiteral("to"));
    // Folders that differ only by blanks, so a blank kept or dropped in error sends the copy into
    // the wrong existing folder.
    const QStringList exist{"out ", "out", " lead", "plain", "only "};
    struct Case {
        QString text;        // as the box holds it
        const char* folder;  // the folder below "to" that receives the copy
    };
    // "out " exists, so its blank is kept, and "out /" keeps the blank before the "/"; "plain  "
    // names no folder, so both blanks go and "plain" receives; "new " names nothing and neither
    // does "new", so "new" is made.
    const Case cases[] = {
        {to + "/out ", "out "},
        {to + "/out", "out"},
        {to + "/out /", "out "},
        {to + "/ lead", " lead"},
        {"~/out ", "out "},
        {"~/only ", "only "},
        {"$KVTO/out ", "out "},
        {"%KVTO%/only ", "only "},
        // Blanks before the path are stray ones, whatever its form.
        {" ~/out ", "out "},
        {"  " + to + "/out ", "out "},
        // Blanks typed after a folder that has no such name are stray ones.
        {to + "/plain  ", "plain"},
        {"~/new ", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The folders are made afresh each case so only this press can fill one.
        QDir(to).removeRecursively();
        for (const QString& name : exist)
            tree.AddFolder("to/" + name);
        const QString folder = to + "/" + c.folder;
        window.controls.strDirText = c.text;
        Press(QStringLiteral("Copy"), &PolicyBoxes::chkAsk);
        // The press writes the folder it chose back into the box, expanded and trimmed.
        EXPECT_EQ(window.controls.strDirText, folder);
        EXPECT_EQ(Read(folder + QStringLiteral("/a.txt")), "a");
        EXPECT_EQ(Read(folder + QStringLiteral("/Docs/d.txt")), "d");
        // Nothing went to the folder the name would be without its blank, or with it.
        QStringList filled;
        // Every folder in "to" starts empty, so a non-empty one received a copy.
        for (const QString& name : QDir(to).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!QDir(to + "/" + name).isEmpty())
                filled << name;
        }
        EXPECT_EQ(filled, QStringList{QString::fromUtf8(c.folder)});
    }
}

TEST_F(CopyMoveRunTest, MoveWithSkipAllMovesAndMarksTheActionDone) {
    // With a.txt already at the destination, Skip All leaves it in src; Docs has no duplicate and
    // moves, so src/Docs is gone, and the action still counts as done.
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
    // c.txt meets an existing file, so Overwrite All would replace it.
    tree.AddFile(QStringLiteral("src/c.txt"), "new c");
    tree.AddFile(QStringLiteral("dest/c.txt"), "old c");
    SelectSource();
    Select(source + QStringLiteral("/c.txt"), true);
    state.action.strAction = QStringLiteral("Copy");
    window.boxes = {};
    window.boxes.chkOverWrite = 1;
    prompter.Answer(vbOK);
    // From its first call CopyData fails with ENOSPC; up to four Cancels answer the error boxes,
    // and fs.Reset ends the failures so the checks can read.
    fs.FailFrom(test::FsStep::CopyData, 1, ENOSPC);
    // The disk-full failure of c.txt is offered to the error handler; it gives up.
    for (int i = 0; i < 4; ++i)
        prompter.Answer(vbCancel);
    RunActionPress(state, window, nullptr);
    fs.Reset();

    EXPECT_TRUE(fs.FolderExists(Dest("a.txt")));
    EXPECT_TRUE(Entries().contains(" Did not overwrite " + Dest("a.txt") + " with " + source +
                                   "/a.txt, as one is a file and the other a folder."));
    // The old c.txt is kept and nothing went to the trash: the failed copy did not cost the
    // duplicate.
    EXPECT_EQ(Read(Dest("c.txt")), "old c");
    EXPECT_TRUE(trash.tried.empty());
}

// Docs is copied with no structure into Docs/inner, a folder below itself; the second OK answers
// the refusal, and nothing is written.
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

// Each name has a duplicate in dest. Rename puts "_1" before the last extension only:
// archive.tar.gz gives archive.tar_1.gz; ".profile" is all extension, giving "_1.profile"; README
// has none and takes it at the end.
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
    // With atBeginning the text goes before the whole name: b.txt gives _1b.txt.
    window.boxes.rule.atEnd = false;
    window.boxes.rule.atBeginning = true;
    prompter.Answer(vbOK);
    RunActionPress(state, window, nullptr);
    EXPECT_EQ(Read(Dest("_1b.txt")), "new");
}

// A rename text holding a line break would give the copy a name no list or log line could hold:
// the duplicate is left where it is, with a log line.
TEST_F(CopyMoveRunTest, ARenameTextWithALineBreakRenamesNothing) {
    // "_\n" would make b.txt into "b_\n.txt"; dest keeps only the old b.txt, and the log line
    // shows the break written out as "\n".
    state.selection = {};
    tree.AddFile(QStringLiteral("src/b.txt"), "new");
    tree.AddFile(QStringLiteral("dest/b.txt"), "old");
    Select(source + QStringLiteral("/b.txt"), true);
    window.boxes = {};
    window.boxes.chkRename = 1;
    window.boxes.rule.text = QStringLiteral("_\n");
    prompter.Answer(vbOK);
    RunActionPress(state, window, nullptr);
    EXPECT_EQ(QDir(tree.path(QStringLiteral("dest"))).entryList(QDir::Files),
              QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(Read(Dest("b.txt")), "old");
    EXPECT_TRUE(Entries().contains(QStringLiteral(" Did not rename ") + source +
                                   QStringLiteral("/b.txt at ") + Dest("b.txt") +
                                   QStringLiteral(": the new name b_\\n.txt is no name.")));
}

// Blanks are ordinary name characters: the duplicate test looks up the very name that is
// written, in every folder-structure mode and under every duplicate policy. What differs from it
// only by blanks - the name without them, a path part without them, or for a name of blanks
// alone the destination folder itself - belongs to someone else and is never touched.
TEST_F(CopyMoveRunTest, BlanksArePartOfTheNameInEveryModeAndPolicy) {
    // Every mix of name, folder structure, duplicate there or not and policy runs in a folder of
    // its own; the source holds "new", the duplicate "old" and each look-alike "other".
    struct Name {
        const char* name;
        bool isFile;
        const char* bare;     // the name without its blanks: empty for a name of blanks alone
        const char* renamed;  // the name Rename All gives it next to its duplicate
    };
    const Name names[] = {
        {"a.txt ", true, "a.txt", "a_1.txt "},
        {" a.txt", true, "a.txt", " a_1.txt"},
        {"   ", true, "", "   _1"},
        {"  lead", false, "lead", "  lead_1"},
        {"trail ", false, "trail", "trail _1"},
    };
    enum Policy { OverwriteAll, RenameAll, SkipAll, AskToReplace };
    const char* policyNames[] = {"Overwrite All", "Rename All", "Skip All", "Ask: replace"};
    const char* structureNames[] = {"none", "Mirroring", "Folder to folder", "Backup"};

    // Writes an object of either kind holding `text`; reads it back.
    const auto put = [&](const QString& path, bool isFile, const QByteArray& text) {
        // A file holds the text itself; a folder holds one file named after the text.
        if (isFile)
            tree.AddFile(path.mid(tree.root().size() + 1), text);
        else
            tree.AddFile(path.mid(tree.root().size() + 1) + "/" + text + ".txt", text);
    };
    // A folder must hold exactly one entry, so anything copied into it beside the expected file
    // fails the check.
    const auto holds = [&](const QString& path, bool isFile, const QByteArray& text) {
        return isFile ? Read(path) == text
                      : Read(path + "/" + text + ".txt") == text &&
                            QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                 QDir::NoDotAndDotDot)
                                    .size() == 1;
    };

    int number = 0;
    for (const Name& n : names) {
        for (int structure = StructureNone; structure <= Backup; ++structure) {
            for (const bool duplicateThere : {false, true}) {
                for (int policy = OverwriteAll; policy <= AskToReplace; ++policy) {
                    const QString name = QString::fromUtf8(n.name);
                    SCOPED_TRACE(QStringLiteral("'%1' %2, duplicate %3, %4")
                                     .arg(name, structureNames[structure],
                                          duplicateThere ? "there" : "not there",
                                          policyNames[policy])
                                     .toStdString());
                    // Each case on two mounts of its own, so Mirroring leaves the source's.
                    const QString base = tree.AddFolder(QStringLiteral("case%1").arg(++number));
                    const QString sourceMount = base + "/m1";
                    const QString destinationMount = base + "/m2";
                    // m1 and m2 are mount points of their own, so Mirroring rebuilds the object's
                    // path below m1 under m2.
                    FixedMounts table(
                        {{"/", {}, "ext4", DriveKind::Fixed, false},
                         {sourceMount, {}, "ext4", DriveKind::Fixed, false},
                         {destinationMount, {}, "ext4", DriveKind::Fixed, false}});
                    state.platform.mounts = &table;
                    const QString searchFolder = sourceMount + "/src";
                    // The object's folder "alb " ends in a blank too, so structure parts of the
                    // path carry one as well.
                    const QString object = searchFolder + "/alb /" + name;
                    put(object, n.isFile, "new");
                    const QString d = destinationMount + "/D";
                    tree.AddFolder(d.mid(tree.root().size() + 1));
                    QString folder;  // where the copy goes
                    // None puts the object in D itself; Mirroring in m2/src/alb ; Folder to Folder
                    // in D/alb ; Backup in D followed by the whole search folder path and "/alb ".
                    switch (structure) {
                        case StructureNone:
                            folder = d;
                            break;
                        case Mirroring:
                            folder = destinationMount + "/src/alb ";
                            break;
                        case FolderToFolder:
                            folder = d + "/alb ";
                            break;
                        case Backup:
                            folder = d + searchFolder + "/alb ";
                            break;
                    }
                    const QString destination = folder + "/" + name;
                    // Everything the blanks could be mistaken for, each with something in it.
                    QStringList others;
                    const QString bare = QString::fromUtf8(n.bare);
                    // For no structure, folder has no "/alb " to change, so bareFolder equals it
                    // and only one "keep" file is made.
                    QString bareFolder = folder;
                    bareFolder.replace("/alb ", "/alb");
                    // A name of blanks alone, without its blanks, would be the folder itself, so a
                    // "keep" file there stands for what must survive.
                    if (bare.isEmpty()) {
                        others = {folder + "/keep"};
                        if (bareFolder != folder)
                            others.push_back(bareFolder + "/keep");
                        for (const QString& other : others)
                            put(other, true, "other");
                    } else {
                        others = {folder + "/" + bare, bareFolder + "/" + bare};
                        for (const QString& other : others)
                            put(other, n.isFile, "other");
                    }
                    if (duplicateThere)
                        put(destination, n.isFile, "old");

                    state.selection = {};
                    Select(object, n.isFile);
                    // The relative path keeps the blank of "alb ", which the structures carry into
                    // the destination folders.
                    state.selection.strSelRelPath.back() = "alb /" + name;
                    state.action.strAction = QStringLiteral("Copy");
                    state.actionWindow.blnActionIsMove = false;
                    window.controls.strDirText = d;
                    window.controls.optStructure = {};
                    window.controls.optStructure[size_t(structure)] = true;
                    window.boxes = {};
                    window.boxes.rule.text = QStringLiteral("_1");
                    (policy == OverwriteAll  ? window.boxes.chkOverWrite
                     : policy == RenameAll   ? window.boxes.chkRename
                     : policy == SkipAll     ? window.boxes.chkSkipAll
                                             : window.boxes.chkAsk) = 1;
                    trash.tried.clear();
                    prompter.answers.clear();
                    prompter.Answer(vbOK);  // the confirmation
                    // A file duplicate is answered Overwrite, a folder duplicate Recycle and
                    // Replace; both send the duplicate to the trash.
                    if (policy == AskToReplace && duplicateThere)
                        prompter.Answer(n.isFile ? AskOverwrite : AskDeleteReplace);
                    RunActionPress(state, window, nullptr);
                    // table lives only in this iteration, so the fixture's mounts are put back
                    // first.
                    state.platform.mounts = &mounts;

                    // Every queued answer was used, so the press asked each prompt the case
                    // expects.
                    EXPECT_TRUE(prompter.answers.empty());
                    for (const QString& other : others) {
                        EXPECT_TRUE(holds(other, other.endsWith("/keep") || n.isFile, "other"))
                            << other.toStdString();
                    }
                    // Only Overwrite All and the Ask answers replace, and only with a duplicate
                    // there: the trash then gets exactly the destination, never a look-alike.
                    const bool replaces =
                        duplicateThere && (policy == OverwriteAll || policy == AskToReplace);
                    EXPECT_EQ(trash.tried, replaces ? std::vector<QString>{destination}
                                                    : std::vector<QString>{});
                    QString written = destination;
                    // Rename All writes beside the duplicate, keeping the blanks: "a.txt " gives
                    // "a_1.txt ".
                    if (duplicateThere && policy == RenameAll)
                        written = folder + "/" + QString::fromUtf8(n.renamed);
                    // Skip All leaves the old duplicate and writes no copy line, so the log check
                    // is skipped.
                    if (duplicateThere && policy == SkipAll) {
                        EXPECT_TRUE(holds(destination, n.isFile, "old"));
                        continue;
                    }
                    EXPECT_TRUE(holds(written, n.isFile, "new")) << written.toStdString();
                    if (written != destination && duplicateThere) {
                        EXPECT_TRUE(holds(destination, n.isFile, "old"));
                    }
                    // The log line starts with the object and the path actually written, blanks
                    // included.
                    const QString line = " Copy " + object + " -- to -- " + written + " ";
                    const QStringList log = Entries();
                    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& entry) {
                        return entry.startsWith(line);
                    })) << line.toStdString();
                }
            }
        }
    }
}

// Every name at and below `folder`, with the contents of its files.
QStringList Contents(const QString& folder) {
    // Each entry is its path after folder, "=" and a file's contents; folders and unreadable files
    // have nothing after "=". Sorting frees the list from the iterator's order, so two snapshots
    // of an unchanged tree compare equal.
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        found.push_back(path.mid(folder.size()) + "=" +
                        (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)
                             ? QString::fromUtf8(file.readAll())
                             : QString()));
    }
    found.sort();
    return found;
}

// The duplicate a copy meets may be a folder that holds the object itself: replacing it
// would send the object - and all beside it - to the trash. It is left, logged and counted.
TEST_F(CopyMoveRunTest, ADuplicateThatHoldsTheObjectIsNeverReplaced) {
    // Every policy or answer that would replace d/y leaves it: the tree is as before, nothing goes
    // to the trash, a log line says why, and the action is marked as having errors. A file object
    // meets d/y as a folder, so only Recycle and Replace applies there.
    struct Case {
        const char* what;
        bool isFile;
        int PolicyBoxes::*box;
        int answer;  // to the duplicate prompt, or -1
        const char* line;
    };
    const Case cases[] = {
        {"Overwrite All", false, &PolicyBoxes::chkOverWrite, -1, " Did not overwrite "},
        {"Ask: overwrite", false, &PolicyBoxes::chkAsk, AskOverwrite, " Did not overwrite "},
        {"Ask: recycle and replace", false, &PolicyBoxes::chkAsk, AskDeleteReplace,
         " Did not replace "},
        {"Ask: recycle and replace all", false, &PolicyBoxes::chkAsk, AskDeleteReplaceAll,
         " Did not replace "},
        {"a file, Ask: replace the folder", true, &PolicyBoxes::chkAsk, AskDeleteReplace,
         " Did not replace "},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // d/y/y, found under the search folder d/y, copied to d with its folder structure: its
        // destination d/y is the folder that holds it.
        const QString d = tree.AddFolder(QStringLiteral("case%1/d").arg(++number));
        const QString object = d + "/y/y";
        if (c.isFile)
            tree.AddFile(object.mid(tree.root().size() + 1), "the object");
        else
            tree.AddFile(object.mid(tree.root().size() + 1) + "/in.txt", "the object");
        tree.AddFile(d.mid(tree.root().size() + 1) + "/y/other.txt", "beside it");
        const QStringList before = Contents(d);

        state.selection = {};
        Select(object, c.isFile);
        state.action.strAction = QStringLiteral("Copy");
        // Cleared first, so the flag checked at the end comes from this press.
        state.actionWindow.blnActionHadErrors = false;
        window.controls.strDirText = d;
        window.boxes = {};
        window.boxes.*c.box = 1;
        trash.tried.clear();
        prompter.answers.clear();
        prompter.Answer(vbOK);
        if (c.answer >= 0)
            prompter.Answer(c.answer);
        RunActionPress(state, window, nullptr);

        EXPECT_TRUE(prompter.answers.empty());
        EXPECT_EQ(Contents(d), before);
        EXPECT_TRUE(trash.tried.empty());
        EXPECT_TRUE(Entries().contains(c.line + d + "/y with " + object +
                                       ", as it holds the object itself."));
        EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    }
}

// A destination reached through a link into the object is inside it all the same: the copy or
// move is refused before anything is written. Links that only look as if they led inside, or
// lead out of it, are ordinary destinations.
TEST_F(CopyMoveRunTest, ADestinationThroughALinkIntoTheObjectIsRefused) {
    // Each case folder holds a/sub/deep/f.txt, a/file.txt, siblings a2 and b, and links: toSub and
    // chain lead into a, toA is a, b/up reaches a by a relative path, same is the case folder,
    // where a copy with no structure would land on a itself, and a/out leads from a into b.
    struct Case {
        const char* destination;  // the text of the destination box, below the case's folder
        int structure;
        bool move;
        bool refused;
        const char* arrives;  // where the object arrives when it is not refused
    };
    const Case cases[] = {
        {"toSub", StructureNone, false, true, nullptr},
        {"toA", StructureNone, false, true, nullptr},
        {"chain/new", StructureNone, false, true, nullptr},
        {"b/up/sub", StructureNone, false, true, nullptr},
        {"same", StructureNone, false, true, nullptr},  // the object itself
        {"toSub", FolderToFolder, false, true, nullptr},
        {"toSub", Backup, false, true, nullptr},
        {"toSub", StructureNone, true, true, nullptr},
        {"a/out/x", StructureNone, false, false, "b/x/a"},
        {"a2", StructureNone, false, false, "a2/a"},
        {"a2", StructureNone, true, false, "a2/a"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.destination) + (c.move ? " move" : " copy") + " structure " +
                     std::to_string(c.structure));
        const QString base = tree.AddFolder(QStringLiteral("case%1").arg(++number));
        const QString rel = base.mid(tree.root().size() + 1) + "/";
        tree.AddFile(rel + "a/sub/deep/f.txt", "f");
        tree.AddFile(rel + "a/file.txt", "x");
        tree.AddFolder(rel + "a2");
        tree.AddFolder(rel + "b");
        tree.AddLink(rel + "toSub", base + "/a/sub");
        tree.AddLink(rel + "toA", base + "/a");
        tree.AddLink(rel + "chain", base + "/toSub");
        tree.AddLink(rel + "b/up", "../a");
        tree.AddLink(rel + "same", base);
        tree.AddLink(rel + "a/out", base + "/b");
        const QString object = base + "/a";
        const QStringList before = Contents(object);

        state.selection = {};
        Select(object, false);
        state.action.strAction = c.move ? QStringLiteral("Move") : QStringLiteral("Copy");
        state.actionWindow.blnActionIsMove = c.move;
        window.controls.strDirText = base + "/" + c.destination;
        window.controls.optStructure = {};
        window.controls.optStructure[size_t(c.structure)] = true;
        window.boxes = {};
        window.boxes.chkSkipAll = 1;
        prompter.answers.clear();
        prompter.Answer(vbOK);  // the confirmation
        // A refusal asks once more, answered OK too.
        if (c.refused)
            prompter.Answer(vbOK);
        RunActionPress(state, window, nullptr);

        EXPECT_TRUE(prompter.answers.empty());
        if (c.refused) {
            EXPECT_EQ(Contents(object), before);
            EXPECT_TRUE(prompter.Last().text.contains("upon itself or to its own subfolder"));
        } else {
            // The arrival holds a's entries unchanged; a copy leaves a, a move removes it.
            EXPECT_EQ(Contents(base + "/" + c.arrives), before);
            EXPECT_EQ(fs.Exists(object), !c.move);
        }
    }
}

// A destination that cannot be looked at (its folder may not be searched) fails that object,
// with its own log line, and the action goes on with the next.
TEST_F(CopyMoveRunTest, ADestinationThatCannotBeLookedAtFailsOnlyItsObject) {
    test::PermissionsBind bind;
    tree.AddFile(QStringLiteral("src/b.txt"), "b");
    const QString closed = tree.AddFolder(QStringLiteral("dest"));
    // 0600 takes away search permission, so looking up a name in dest fails with permission
    // denied; each object's error box is cancelled, so neither is retried.
    tree.SetMode(QStringLiteral("dest"), 0600);
    state.selection = {};
    Select(source + QStringLiteral("/a.txt"), true);
    Select(source + QStringLiteral("/b.txt"), true);
    state.action.strAction = QStringLiteral("Copy");
    window.boxes = {};
    window.boxes.chkOverWrite = 1;
    prompter.Answer(vbOK);      // the confirmation
    prompter.Answer(vbCancel);  // "Permission denied": no retry, for a.txt
    prompter.Answer(vbCancel);  // and for b.txt
    RunActionPress(state, window, nullptr);
    // Search permission is restored before the checks read anything below dest.
    tree.SetMode(QStringLiteral("dest"), 0700);

    EXPECT_TRUE(prompter.answers.empty());
    EXPECT_EQ(prompter.Last().title, "Permission denied");
    const QStringList log = Entries();
    for (const char* name : {"a.txt", "b.txt"}) {
        const QString line = " Copy " + source + "/" + name + " -- to -- " + closed + "/" + name +
                             " did not occur. ";
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const QString& entry) { return entry.startsWith(line); }))
            << name;
    }
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    // The error log names the step that failed, the duplicate lookup.
    EXPECT_TRUE(ErrorLog().contains("DetermineIfDuplicateExists"));
}

TEST(DuplicatePromptTest, ButtonsFollowTheKindsAndTheAction) {
    struct Case {
        bool move;
        bool objectIsFile;
        bool duplicateIsFile;
        std::vector<const char*> buttons;
    };
    // Copying a file over a file offers the seven plain buttons; folder over folder adds both
    // recycle-and-replace buttons; file over folder drops both overwrite buttons and offers only
    // the single recycle-and-replace; a move offers just Skip, Rename, their All forms and Cancel.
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
    // In these cases, with both flags set, two folders need both confirmations, a folder and a
    // file only the copy one, and one folder neither; with either flag cleared neither is needed.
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
    // An "un", in any letter case, comes out of the name of the folder holding the file:
    // "Unsorted" gives "sorted", "Photos UNSEEN" gives "Photos SEEN".
    EXPECT_EQ(RemoveUnDestination("/data/Unsorted/a.txt"), QString("/data/sorted"));
    EXPECT_EQ(RemoveUnDestination("/data/Photos UNSEEN/a.txt"), QString("/data/Photos SEEN"));
    // "un" in folders above, never in the folder's own name: nothing to move to.
    EXPECT_EQ(RemoveUnDestination("/run/media/Sunday/Photos/a.txt"), std::nullopt);
    // A number with blanks around it is read; text that is no number gives 0.
    EXPECT_EQ(CaptionNumber(" 12 "), 12);
    EXPECT_EQ(CaptionNumber("twelve"), 0);
}

// Skip All gives a fixed text; Ask names the last answer given on the Ask form, and for Recycle
// and Replace says "move" when the action is a move.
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
