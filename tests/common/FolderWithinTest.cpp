#include <QDir>

#include <gtest/gtest.h>

#include "common/platform/FileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::FaultyFileSystem;
using test::FsStep;
using test::TempTree;

// A source folder `a` with the links a real tree holds around it: into it, onto it, in a chain,
// relative, dangling, and one inside it that leads back out.
class FolderWithinTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.AddFile(QStringLiteral("a/sub/deep/f.txt"), "f");
        tree.AddFile(QStringLiteral("a/file.txt"), "x");
        tree.AddFolder(QStringLiteral("a2"));  // begins with the source's name
        tree.AddFolder(QStringLiteral("b"));
        tree.AddLink(QStringLiteral("toSub"), tree.path(QStringLiteral("a/sub")));
        tree.AddLink(QStringLiteral("toA"), tree.path(QStringLiteral("a")));
        tree.AddLink(QStringLiteral("chain"), tree.path(QStringLiteral("toSub")));
        tree.AddLink(QStringLiteral("relative"), QStringLiteral("a/sub/deep"));
        tree.AddLink(QStringLiteral("b/up"), QStringLiteral("../a"));
        tree.AddLink(QStringLiteral("dangling"), tree.path(QStringLiteral("a/none")));
        tree.AddLink(QStringLiteral("a/out"), tree.path(QStringLiteral("b")));
    }

    TempTree tree;
};

TEST_F(FolderWithinTest, DecidedAlongTheRealPathByDeviceAndInode) {
    struct Case {
        const char* place;
        const char* object;
        bool within;
    };
    const Case cases[] = {
        {"a", "a", true},
        {"a/sub/deep", "a", true},
        {"a/sub/new/deeper", "a", true},  // levels still to be made
        {"toSub", "a", true},
        {"toSub/new", "a", true},
        {"toA", "a", true},
        {"chain/deep", "a", true},
        {"relative", "a", true},
        {"b/up/sub", "a", true},
        {"a/sub", "a/sub/deep", false},  // above the object
        {".", "a", false},
        {"a2", "a", false},
        {"b", "a", false},
        {"a/out", "a", false},      // spelled inside, leads out
        {"a/out/new", "a", false},  //
        {"dangling/new", "a", false},
        {"toA", "toA", false},  // a link is not a folder that holds anything
        {"a", "a/file.txt", false},
        {"a", "missing", false},
    };
    const FileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " within " + c.object);
        const QString place = c.place == std::string(".") ? tree.root()
                                                           : tree.path(QString::fromUtf8(c.place));
        EXPECT_EQ(fs.LiesWithin(place, tree.path(QString::fromUtf8(c.object))), c.within);
    }
    // The root and a trailing "/" are levels like any other.
    EXPECT_TRUE(fs.LiesWithin(tree.path(QStringLiteral("toSub/")), tree.path(QStringLiteral("a"))));
    EXPECT_FALSE(fs.LiesWithin(QStringLiteral("/"), tree.path(QStringLiteral("a"))));
    EXPECT_TRUE(fs.LiesWithin(tree.path(QStringLiteral("a")), QStringLiteral("/")));
}

// The lowest guard: a folder is never copied into itself, however the destination is spelled,
// and it refuses before anything is made there.
TEST_F(FolderWithinTest, CopyToTemporaryRefusesAFolderIntoItself) {
    for (const char* into : {"a/sub", "toSub", "chain/deep", "relative", "toA"}) {
        SCOPED_TRACE(into);
        FaultyFileSystem fs;
        QString temporary = QStringLiteral("left over");
        const FsResult result = fs.CopyToTemporary(tree.path(QStringLiteral("a")),
                                                   tree.path(QString::fromUtf8(into)), {},
                                                   &temporary);
        EXPECT_EQ(result.number, 75);
        EXPECT_TRUE(
            result.description.startsWith(QStringLiteral("Cannot copy a folder into itself")));
        EXPECT_TRUE(temporary.isEmpty());
        EXPECT_EQ(fs.Calls(FsStep::CreateTemporary), 0);
        EXPECT_EQ(fs.Calls(FsStep::CopyData), 0);
    }
    // Beside itself, or into a link that leads out of it, it is copied.
    FaultyFileSystem fs;
    for (const char* into : {"b", "a/out"}) {
        SCOPED_TRACE(into);
        QString temporary;
        ASSERT_TRUE(fs.CopyToTemporary(tree.path(QStringLiteral("a")),
                                       tree.path(QString::fromUtf8(into)), {}, &temporary)
                        .ok());
        EXPECT_TRUE(QFile::exists(temporary + QStringLiteral("/sub/deep/f.txt")));
        ASSERT_TRUE(fs.RemoveTemporary(temporary).ok());
    }
}

}  // namespace
}  // namespace korvane
