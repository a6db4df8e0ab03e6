/*
 * Tests the string helpers for names, parents, extensions, slashes and mount roots, and the
 * helpers that read or change objects on a real temporary tree. ExpectEach runs a one-argument
 * helper over input and expected pairs. The table-driven cases pin down edge inputs: the root,
 * empty strings, relative names and doubled slashes.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

using Pairs = std::vector<std::pair<QString, QString>>;

// Takes the helper by pointer and names it and its input in any failure message.
void ExpectEach(const Pairs& cases, QString (*helper)(const QString&), const char* name) {
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(helper(input), expected) << name << "('" << input.toStdString() << "')";
}

// Takes the text after the last "." anywhere in the path, so a dot in a folder name yields "b/c"
// and ".profile" yields "profile".
TEST(PathHelpers, FileExtension) {
    ExpectEach({{"song.mp3", "mp3"},
                {"archive.tar.gz", "gz"},
                {"name.", ""},
                {"README", ""},
                {".profile", "profile"},
                {"/a.b/c", "b/c"},  // a "." in a folder name counts
                {"", ""}},
               &FileExtension, "FileExtension");
}

TEST(PathHelpers, NamesAndParents) {
    ExpectEach({{"/music/a.mp3", "a.mp3"},
                {"/music/sub/", "sub"},
                {"/", ""},
                {"name.txt", "name.txt"},
                {"", ""}},
               &GetObjectName, "GetObjectName");
    // The root stays the root, and a name with no slash is its own parent. In "/a//b" the doubled
    // slash goes with the name, giving "/a".
    ExpectEach({{"/music/a.mp3", "/music"},
                {"/music/sub/", "/music"},
                {"/music", "/"},
                {"/", "/"},
                {"name.txt", "name.txt"},
                {"/a//b", "/a"},
                {"rel/name", "rel"}},
               &GetParentFolder, "GetParentFolder");
    ExpectEach({{"/music/a.mp3", "/music/"}, {"/music", "/"}, {"/", "/"}, {"name.txt", "name.txt"}},
               &GetParentFolderWithSlash, "GetParentFolderWithSlash");
}

TEST(PathHelpers, TrailingSlashes) {
    ExpectEach({{"/a", "/a/"}, {"/a/", "/a/"}, {"", "/"}, {"/", "/"}}, &GetFolderWithSlash,
               "GetFolderWithSlash");
    // Only one trailing slash is removed ("/a//" gives "/a/"), and "/" is kept whole.
    ExpectEach({{"/a/", "/a"}, {"/a//", "/a/"}, {"/a", "/a"}, {"/", "/"}, {"", ""}},
               &RemoveTrailSlash, "RemoveTrailSlash");
    // Putting a name after any folder, the root too, gives one "/".
    EXPECT_EQ(GetFolderWithSlash(RemoveTrailSlash(QStringLiteral("/"))) + QStringLiteral("x"),
              QStringLiteral("/x"));
}

TEST(PathHelpers, CountBackslashesCountsSlashes) {
    // Counts '/' characters: three in this path, and a backslash counts as none.
    EXPECT_EQ(CountBackslashes(QStringLiteral("/home/anna/music")), 3);
    EXPECT_EQ(CountBackslashes(QStringLiteral("back\\slash")), 0);
    EXPECT_EQ(CountBackslashes(QString()), 0);
}

TEST(PathHelpers, TrimPathSpacesKeepsBlanksInsideNames) {
    struct Case {
        const char* input;
        bool slashFlag;
        const char* expected;
    };
    // With the flag true, outer spaces are trimmed, runs of slashes are collapsed and a trailing
    // slash is dropped, except on the root; spaces inside names stay. With it false, only blanks
    // at the ends and around each "|" go, and slashes are left alone.
    const Case cases[] = {
        {"  /My Folder /sub  ", true, "/My Folder /sub"},
        {"/home/ anna /", true, "/home/ anna "},
        {"/dir//sub///", true, "/dir/sub"},
        {"//server/share/", true, "/server/share"},
        {"/", true, "/"},
        {"  ///  ", true, "/"},
        {"/a/ ", true, "/a"},
        {" /a/ | /b// ", false, "/a/|/b//"},
        {"*.mp3 |  *.wav", false, "*.mp3|*.wav"},
        {"   ", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.input);
        const QString result = TrimPathSpaces(text, c.slashFlag);
        EXPECT_EQ(result, QString::fromUtf8(c.expected)) << "'" << c.input << "' " << c.slashFlag;
        // The argument is trimmed in place and ends equal to the returned text.
        EXPECT_EQ(text, result) << "the argument holds the same text";
    }
}

TEST(PathHelpers, DriveOrShareIsTheMountPoint) {
    const FixedMounts mounts({
        {QStringLiteral("/"), QStringLiteral("/dev/sda1"), QStringLiteral("ext4"), DriveKind::Fixed,
         false},
        {QStringLiteral("/mnt/nas"), QStringLiteral("//nas/media"), QStringLiteral("cifs"),
         DriveKind::Network, false},
    });
    const std::pair<const char*, const char*> cases[] = {
        {"/mnt/nas/a/b", "/mnt/nas"},
        {"/mnt/nas/", "/mnt/nas"},
        {"/mnt/nasty", "/"},
        {"/", "/"},
        {"/home/a", "/"},
    };
    for (const auto& [path, drive] : cases)
        EXPECT_EQ(GetDriveOrShare(QString::fromUtf8(path), mounts), QString::fromUtf8(drive))
            << path;

    // A walk up the tree stops exactly at the root of its drive.
    const std::pair<const char*, QStringList> walks[] = {
        {"/mnt/nas/a/b/", {"/mnt/nas/a/b", "/mnt/nas/a", "/mnt/nas"}},
        {"/home/anna", {"/home/anna", "/home", "/"}},
        {"rel/a/", {"rel/a", "rel"}},
        {"name", {"name"}},
    };
    // Each folder is recorded, and the walk stops when GetDriveOrShare returns that folder itself;
    // guard caps it at ten steps. For relative paths it stops at the first name with no slash,
    // which GetDriveOrShare returns as its own drive.
    for (const auto& [start, expected] : walks) {
        QStringList visited;
        QString folder = RemoveTrailSlash(QString::fromUtf8(start));
        for (int guard = 0; guard < 10; ++guard) {
            visited.append(folder);
            if (GetDriveOrShare(folder, mounts) == RemoveTrailSlash(folder))
                break;
            folder = GetParentFolder(folder);
        }
        EXPECT_EQ(visited, expected) << start;
        // IsRootPath is checked only for absolute walks: the last folder visited is a root, the
        // first is not.
        if (visited.front().startsWith(QLatin1Char('/'))) {
            EXPECT_TRUE(IsRootPath(visited.back(), mounts));
            EXPECT_FALSE(IsRootPath(visited.front(), mounts));
        }
    }
}

TEST(PathHelpers, GetObjectTypeTellsFilesFromFolders) {
    TempTree tree;
    tree.AddFile(QStringLiteral("file.txt"));
    tree.AddFolder(QStringLiteral("folder"));
    tree.AddLink(QStringLiteral("link to folder"), tree.path(QStringLiteral("folder")));
    tree.AddLink(QStringLiteral("dangling"), tree.path(QStringLiteral("nothing")));
    const FileSystem fs;
    // true is a file and false a folder; links count as files even when they point at a folder or
    // at nothing. A missing path, a path below a file and an empty string give nullopt, and both
    // overloads must agree.
    const std::pair<QString, std::optional<bool>> cases[] = {
        {tree.path(QStringLiteral("file.txt")), true},
        {tree.path(QStringLiteral("folder")), false},
        {tree.path(QStringLiteral("folder/")), false},
        {tree.path(QStringLiteral("link to folder")), true},
        {tree.path(QStringLiteral("dangling")), true},
        {tree.path(QStringLiteral("missing")), std::nullopt},
        {tree.path(QStringLiteral("file.txt/below")), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(GetObjectType(path), expected) << path.toStdString();
        EXPECT_EQ(GetObjectType(fs, path), expected) << path.toStdString();
    }
}

TEST(PathHelpers, CombineAttributesKeepsOnlyTheMergeableBits) {
    // 33 and 6 give their union, 39, while 16, 128 and 64 are dropped entirely; so are kAttrAlias
    // and kAttrSparse beside kAttrArchive.
    const std::tuple<int, int, int> cases[] = {
        {33, 6, 39},
        {16, 0, 0},
        {128, 64, 0},
        {1, 1, 1},
        {kAttrAlias | kAttrArchive, kAttrSparse, kAttrArchive},
    };
    for (const auto& [first, second, expected] : cases)
        EXPECT_EQ(CombineAttributes(first, second), expected) << first << " " << second;
}

TEST(PathHelpers, ChangeAttributesHonoursTheSkipFlag) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"));
    tree.SetMode(QStringLiteral("a.txt"), 0644);
    FileSystem fs;
    // With the skip flag true the read-only bit is not applied; with it false it is.
    EXPECT_TRUE(ChangeAttributes(fs, file, kAttrReadOnly, true).ok());
    EXPECT_FALSE(fs.Stat(file).attributes & kAttrReadOnly);
    EXPECT_TRUE(ChangeAttributes(fs, file, kAttrReadOnly | kAttrArchive, false).ok());
    EXPECT_TRUE(fs.Stat(file).attributes & kAttrReadOnly);
    // A missing file fails with number 53 rather than ok.
    EXPECT_EQ(ChangeAttributes(fs, tree.path(QStringLiteral("gone")), 0, false).number, 53);
}

}  // namespace
}  // namespace korvane
