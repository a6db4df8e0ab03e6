/*
 * Tests FixPathCase and GetObjectCase against a real temporary tree, with a fake environment
 * supplying the Profile variable. Paths are typed in the wrong case, and each test checks that the
 * names stored on disk come back. It also checks how the argument itself is rewritten, and what
 * happens when the object is missing or ambiguous.
 */
#include <gtest/gtest.h>

#include "common/PathCase.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "state/AppState.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

class PathCaseTest : public ::testing::Test {
protected:
    // state holds pointers to fs and env, members of the same fixture that outlive it because
    // state is declared last.
    PathCaseTest() {
        state.platform.fs = &fs;
        state.platform.env = &env;
        tree.AddFile("Program Files/Common Files/Readme.TXT");
        env.process.push_back({"Profile", tree.root()});
    }
    test::TempTree tree;
    FileSystem fs;
    FakeEnvironment env;
    AppState state;
};

TEST_F(PathCaseTest, FixPathCaseTakesEachNameFromDisk) {
    QString path = tree.root() + "/program files/common files/";
    EXPECT_EQ(FixPathCase(state, path), tree.path("Program Files/Common Files"));
    // The argument is rewritten too: its trailing slash goes, but its case stays as typed.
    EXPECT_EQ(path, tree.root() + "/program files/common files");

    // A leading variable stays as typed; the names after it come from the expanded path.
    path = "%Profile%/program files";
    EXPECT_EQ(FixPathCase(state, path), "%Profile%/Program Files");

    // Quotes and a final "/" are removed; a missing object gives the path back as given.
    path = "\"" + tree.root() + "/program files/\"";
    EXPECT_EQ(FixPathCase(state, path), tree.path("Program Files"));
    const QString missing = "\"" + tree.root() + "/nothing here/\"";
    path = missing;
    // A missing object returns the original string, quotes and all, while the argument loses its
    // quotes and trailing slash.
    EXPECT_EQ(FixPathCase(state, path), missing);
    EXPECT_EQ(path, tree.root() + "/nothing here");
}

TEST_F(PathCaseTest, AnExactNameWinsAndAmbiguousNamesAreNotGuessed) {
    tree.AddFolder("Data");
    tree.AddFolder("data");
    QString path = tree.root() + "/data";
    // "data" matches one folder exactly and wins; "DATA" matches both only ignoring case, so it is
    // returned unchanged.
    EXPECT_EQ(FixPathCase(state, path), tree.path("data"));
    path = tree.root() + "/DATA";
    EXPECT_EQ(FixPathCase(state, path), tree.root() + "/DATA");  // two candidates: as given
}

TEST_F(PathCaseTest, GetObjectCaseFindsTheKind) {
    QString kind;
    QString path = tree.root() + "/program files/common files/readme.txt";
    EXPECT_EQ(GetObjectCase(state, path, kind), tree.path("Program Files/Common Files/Readme.TXT"));
    EXPECT_EQ(kind, "File");
    kind.clear();
    path = tree.root() + "/PROGRAM FILES";
    EXPECT_EQ(GetObjectCase(state, path, kind), tree.path("Program Files"));
    EXPECT_EQ(kind, "Folder");
    // A preset kind restricts the match: asking for a File where a folder exists gives "".
    kind = "File";
    path = tree.root() + "/program files";
    EXPECT_EQ(GetObjectCase(state, path, kind), "");
    kind.clear();
    path = tree.root() + "/missing";
    EXPECT_EQ(GetObjectCase(state, path, kind), "");
    path = "bare name";
    EXPECT_EQ(GetObjectCase(state, path, kind), "");
}

}  // namespace
}  // namespace korvane
