#include <gtest/gtest.h>

#include <cerrno>

#include "actions/NameSplit.h"
#include "common/platform/FileSystem.h"
#include "generate/RenameDuplicateLocal.h"
#include "generate/TakenNames.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

using test::RenameFixture;

class RenameDuplicateLocalTest : public RenameFixture {
protected:
    // Renames `object` for the taken name `proposed` (both in the tree).
    ObjectOutcome RenameFor(const QString& object, const QString& proposed, bool isFile = true) {
        RenameContext context = Context();
        TakenNames names(fs);
        return RenameObjForDuplicateLocal(context, names, object, object, proposed, isFile);
    }
};

TEST_F(RenameDuplicateLocalTest, FindNameAndExtensionSplitsAtTheLastDot) {
    struct Case {
        QString name, base, extension;
    };
    const Case cases[] = {{"archive.tar.gz", "archive.tar", "gz"},
                          {".profile", "", "profile"},
                          {"README", "README", ""},
                          {"name.", "name", ""},
                          {QString(250, '.') + "x", QString(249, '.'), "x"}};
    for (const Case& c : cases) {
        FindNameAndExtension(state.actionWindow, c.name);
        EXPECT_EQ(state.actionWindow.strBaseName, c.base) << c.name.toStdString();
        EXPECT_EQ(state.actionWindow.strExtension, c.extension) << c.name.toStdString();
    }
}

// The rename text is added once more on every try until the name is free; a file keeps its
// extension, a name that differs only in case counts as taken.
TEST_F(RenameDuplicateLocalTest, AddsTheRenameTextUntilTheNameIsFree) {
    struct Case {
        const char* proposed;
        bool isFile;
        const char* text;
        int end;
        QStringList taken;  // besides the proposed name
        const char* expected;
    };
    const Case cases[] = {
        {"report.txt", true, "_1", 1, {}, "report_1.txt"},
        {"report.txt", true, "_1", 1, {"report_1.txt"}, "report_1_1.txt"},
        {"report.txt", true, "_1", 1, {"report_1.txt", "REPORT_1_1.TXT"}, "report_1_1_1.txt"},
        {"report.txt", true, "_1", 0, {}, "_1report.txt"},
        {"report.txt", true, "_1", 0, {"_1report.txt"}, "_1_1report.txt"},
        {"Docs", false, "_1", 1, {}, "Docs_1"},
        {"Docs", false, "_1", 1, {"Docs_1/"}, "Docs_1_1"},
        {"archive.tar.gz", true, "_1", 1, {}, "archive.tar_1.gz"},
        {"README", true, "_1", 1, {}, "README_1"},
        {".profile", true, "_1", 1, {}, "_1.profile"},
        {"x.txt", true, "_1", 1, {".x_1.txt", "x_1.txt/"}, "x_1_1.txt"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const QString folder = QStringLiteral("case%1/").arg(k++);
        const QString object =
            c.isFile ? tree.AddFile(folder + "object", "me") : tree.AddFolder(folder + "object");
        const QString proposed = c.isFile ? tree.AddFile(folder + c.proposed, "taken")
                                          : tree.AddFolder(folder + c.proposed);
        for (const QString& name : c.taken) {
            if (name.endsWith('/'))
                tree.AddFolder(folder + name.chopped(1));
            else
                tree.AddFile(folder + name);
        }
        rule.text = QString::fromUtf8(c.text);
        rule.end = c.end;
        EXPECT_EQ(RenameFor(object, proposed, c.isFile), ObjectOutcome::Done);
        const QString wanted = tree.path(folder + c.expected);
        EXPECT_EQ(Renamed().back(), " Renamed " + object + " -- as -- " + wanted);
        if (c.isFile) {
            EXPECT_EQ(Read(wanted), "me");
        }
    }
}

// The web-page title action always adds the text after the name.
TEST_F(RenameDuplicateLocalTest, TheTitleActionAlwaysAppends) {
    const QString object = tree.AddFile("a.txt");
    const QString proposed = tree.AddFile("Home a.txt");
    rule.end = 0;
    state.action.strAction = "RenameAsTitle";
    EXPECT_EQ(RenameFor(object, proposed), ObjectOutcome::Done);
    EXPECT_TRUE(fs.Exists(tree.path("Home a_1.txt")));
}

// Without a rename text, or once a try would pass 255 bytes, the object keeps its name.
TEST_F(RenameDuplicateLocalTest, TheLoopEndsWhenNoNameCanBeFree) {
    const QString object = tree.AddFile("a.txt");
    const QString proposed = tree.AddFile("b.txt");
    rule.text = "";
    EXPECT_EQ(RenameFor(object, proposed), ObjectOutcome::Skipped);
    EXPECT_TRUE(Logged(" Was unable to rename " + object +
                       " as b.txt since that name is taken and the rename text is empty."));

    rule.text = "_1";
    const QString base(249, 'n');
    const QString full = tree.AddFile(base + ".txt");  // 253 bytes
    tree.AddFile(base + "_1.txt");                     // 255 bytes, the first try
    EXPECT_EQ(RenameFor(object, full), ObjectOutcome::Skipped);
    EXPECT_TRUE(Logged(" Was unable to rename " + object + " as " + base +
                       "_1_1.txt since the new name is longer than 255 bytes."));
    EXPECT_TRUE(fs.Exists(object));
}

// Under the Windows limits a candidate of 260 characters is asked about; with no short form the
// object is skipped interactively, and the whole action ends in Automatic Mode.
TEST_F(RenameDuplicateLocalTest, LongCandidatesAreAskedAbout) {
    state.platform.limits = PathLimits::Windows();
    // The candidate is the folder, "/" and "b_1.txt" (7 characters).
    const QString folder = tree.AddFolder(QString(259 - 8 - int(tree.root().size()), 'f'));
    const QString object = folder + "/a.txt";
    const QString proposed = folder + "/b.txt";
    tree.AddFile(object.mid(tree.root().size() + 1));
    tree.AddFile(proposed.mid(tree.root().size() + 1));
    prompter.Answer(LongPathContinue);
    prompter.Answer(vbOK);
    EXPECT_EQ(RenameFor(object, proposed), ObjectOutcome::Skipped);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(prompter.asked[0].request.text.contains("Routine - RenameObjForDuplicateLocal"));
    EXPECT_EQ(state.answers.bytLongPathAnswer, LongPathSkip);

    prompter.asked.clear();
    state.answers.bytLongPathAnswer = 0;
    state.options.blnAutoMode = true;
    EXPECT_EQ(RenameFor(object, proposed), ObjectOutcome::Skipped);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(state.answers.bytLongPathAnswer, LongPathSkipAll);

    // A candidate of 259 characters passes this step.
    const QString shorter = tree.AddFolder(QString(259 - 8 - int(tree.root().size()) - 1, 'g'));
    tree.AddFile(shorter.mid(tree.root().size() + 1) + "/a.txt");
    tree.AddFile(shorter.mid(tree.root().size() + 1) + "/b.txt");
    state.options.blnAutoMode = false;
    state.answers.bytLongPathAnswer = 0;
    prompter.Answer(LongPathSkip);  // the rename's own, shorter limit asks
    EXPECT_EQ(RenameFor(shorter + "/a.txt", shorter + "/b.txt"), ObjectOutcome::Skipped);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].request.text.contains("Routine - MoveObject"));
}

// A folder that went missing is made once and the look-up tried again; another failure goes to
// the error handler and leaves the object as it is.
TEST_F(RenameDuplicateLocalTest, LookUpFailuresAreHandled) {
    const QString object = tree.AddFile("a.txt", "me");
    state.actionWindow.blnFolderCreatedOnce = false;
    EXPECT_EQ(RenameFor(object, tree.path("gone/b.txt")), ObjectOutcome::Done);
    EXPECT_TRUE(Logged(" Created " + tree.path("gone")));
    EXPECT_EQ(Read(tree.path("gone/b_1.txt")), "me");

    const QString other = tree.AddFile("c.txt", "other");
    tree.AddFile("d.txt");
    fs.FailNth(test::FsStep::List, fs.Calls(test::FsStep::List) + 1, EIO);
    prompter.Answer(vbOK);  // the report of the unexpected error
    EXPECT_EQ(RenameFor(other, tree.path("d.txt")), ObjectOutcome::Failed);
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(ErrorLog().contains(" Routine : RenameObjForDuplicateLocal"));
    EXPECT_EQ(Read(other), "other");
}

}  // namespace
}  // namespace korvane
