/*
 * Checks the action window's input helpers as plain functions: each box's character filter, the
 * cut of deviation text, which browse control an action and destination mode get, the file dialog
 * setups, the part of a picked folder below the first root, and the reading of multiple path list
 * files. Most tests walk a table of cases under SCOPED_TRACE, so a failure names its case. The
 * list tests go through MultiplePathListTest, which writes the contents to one file in the
 * fixture's tree and reads it with the fixture's state, so fakes hung on that state, such as an
 * environment, take part in the read.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "actions/ActionWindowInput.h"
#include "actions/DestinationBrowse.h"
#include "actions/MultiplePathLists.h"
#include "common/BoundedReads.h"
#include "common/platform/Environment.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

using test::ActionFixture;

// Each filter keeps a different set: Destination drops *, |, ", ?, < and > but keeps "/", ":" and
// "\"; DestinationSpecialRule also keeps "*", "|" and ","; NamePart drops "/", "\" and ":" as
// well; Digits keeps only 0 to 9, so blanks, "-" and "." go.
TEST(ActionWindowInputTest, EachBoxRefusesItsCharactersHoweverTheyArrive) {
    struct Case {
        BoxFilter filter;
        const char* text;
        const char* kept;
    };
    const Case cases[] = {
        {BoxFilter::Destination, R"(/a*b|c"d?e<f>g:h\i)", R"(/abcdefg:h\i)"},
        {BoxFilter::DestinationSpecialRule, R"(/a*2*|1,2|"?<>)", "/a*2*|1,2|"},
        {BoxFilter::NamePart, R"(_a\b/c:d"e*f?g<h>i|j)", "_abcdefghij"},
        {BoxFilter::Digits, "1a2 3-4.5", "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DropRefusedCharacters(QString::fromUtf8(c.text), c.filter),
                  QString::fromUtf8(c.kept));
    }
}

// The last digit is dropped until the value fits a signed 32-bit int (at most 2147483647):
// 99999999999 loses one digit to 9999999999, still too big, then another to 999999999. The value
// decides, not the length, so twenty characters of zeros ending in 1 stay whole; empty and
// non-numeric text come back unchanged.
TEST(ActionWindowInputTest, TheDeviationIsCutUntilThePlaylistWriterCanReadIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"9999999999", "999999999"},                       // ten nines: nine
        {"2147483647", "2147483647"},                      // the largest number stays
        {"2147483648", "214748364"},                       // one above it
        {"21474836470", "2147483647"},                     // eleven digits: ten, which fit
        {"99999999999", "999999999"},                      // eleven, then ten, then nine
        {"00000000000000000001", "00000000000000000001"},  // leading zeros are no size
        {"", ""},
        {"12a", "12a"},  // not a number: left alone
    };
    for (const auto& [text, cut] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CutDeviationText(QString::fromLatin1(text)), QString::fromLatin1(cut));
    }
}

// Mirroring, for Move or CopyRenameAsFolderName, gets the drive picker while Folder to Folder and
// the special rule get the folder picker; multiple locations browse relative to a root;
// up-folder-tree, Rename and Delete get nothing; "Names Only" and RenameFromSelfSearch open a file
// dialog.
TEST(ActionWindowInputTest, BrowseOffersWhatTheActionAndModeNeed) {
    struct Case {
        const char* action;
        int mode;
        int structure;
        BrowseKind kind;
    };
    const Case cases[] = {
        {"Copy", OneLocation, FolderToFolder, BrowseKind::FolderPicker},
        {"Move", OneLocation, Mirroring, BrowseKind::DrivePicker},
        {"CopyRenameAsFolderName", OneLocation, Mirroring, BrowseKind::DrivePicker},
        {"Copy", SpecialRule, StructureNone, BrowseKind::FolderPicker},
        {"Copy", MultipleLocations, Mirroring, BrowseKind::RootRelative},
        {"Move", UpFolderTree, StructureNone, BrowseKind::Nothing},
        {"MakeFolders", OneLocation, StructureNone, BrowseKind::FolderPicker},
        {"Names Only", OneLocation, StructureNone, BrowseKind::FileDialog},
        {"RenameFromSelfSearch", OneLocation, StructureNone, BrowseKind::FileDialog},
        {"Rename", OneLocation, StructureNone, BrowseKind::Nothing},
        {"Delete", OneLocation, StructureNone, BrowseKind::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(BrowseKindFor(QString::fromLatin1(c.action), c.mode, c.structure), c.kind);
    }
}

TEST(ActionWindowInputTest, FileDialogsTakeTheirTitleFiltersAndProposedName) {
    const QStringList all = {"All Files (*)"};
    // The last entry matches all three list extensions at once; selectedFilter counts from zero
    // over this list, so 1 is text, 2 playlist, 3 MPL and 4 the combined one.
    const QStringList lists = {"All Files (*)", "Text Files (*.txt)", "Playlist Files (*.m3u)",
                               "Multiple Path List Files (*.mpl)", "(*.txt *.m3u *.mpl)"};
    const QStringList text = all + QStringList{"Text Files (*.txt)"};
    const QStringList html = all + QStringList{"Html Files (*.htm*)"};
    struct Case {
        const char* kind;
        const char* action;
        const char* title;
        QStringList filters;
        int selected;
        const char* name;
    };
    // A kind such as "Create M3u" selects its own filter (2) whatever the action; with no kind the
    // action decides, so "Path and Names" selects the combined 4 while "Names Only" gets a list
    // whose combined entry, at 3, lacks *.mpl. The three Rename-from actions pick an existing file
    // and propose no name.
    const Case cases[] = {
        {"Create MPL", "Path and Names", "MPL File to create.", lists, 3,
         "New Multiple Path List File.mpl"},
        {"Create M3u", "Names Only", "Playlist File to create.", lists, 2, "New Playlist.m3u"},
        {"Create Txt", "Path and Names", "Text File to create.", lists, 1, "New Text File.txt"},
        {"",
         "Names Only",
         "Playlist File to create.",
         {"All Files (*)", "Text Files (*.txt)", "Playlist Files (*.m3u)", "(*.txt *.m3u)"},
         3,
         "New Playlist.m3u"},
        {"", "Path and Names", "MPL File to create.", lists, 4, "New Multiple Path List File.mpl"},
        {"", "Target Paths", "Target Path List File to create.", text, 1,
         "New Target Path List.txt"},
        {"", "CreateHTML", "HTML File to create.", html, 1, "New Web Page.htm"},
        {"", "Create MPL From Combo Box", "MPL File to create.",
         all + QStringList{"Multiple Path List Files (*.mpl)"}, 1,
         "New Multiple Path List File.mpl"},
        {"", "Numeric Increment", "Numeric Increment File to create.", text, 1,
         "New Numeric Increment List.txt"},
        {"", "RenameFromTextFile", "Select a valid 'new names' list file.", text, 1, ""},
        {"", "RenameFromHTMLSearch", "Select a valid webpage.", html, 1, ""},
        {"", "RenameFromSelfSearch", "Select a valid 'prefix search string' list file.", text, 1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.action);
        const BrowseFileDialogSetup setup =
            BrowseFileDialog(QString::fromLatin1(c.kind), QString::fromLatin1(c.action));
        EXPECT_EQ(setup.title, QString::fromLatin1(c.title));
        EXPECT_EQ(setup.filters, c.filters);
        EXPECT_EQ(setup.selectedFilter, c.selected);
        EXPECT_EQ(setup.proposedName, QString::fromLatin1(c.name));
    }
}

// The remainder keeps its leading "/"; the root itself with a trailing "/" gives an empty string,
// not nullopt. Roots match whole path parts, so /srv/Backup2 is not below /srv/Backup; a pick
// above the root or an empty root gives nullopt, and a root of "/" gives the whole pick.
TEST(ActionWindowInputTest, APickBelowTheFirstRootGivesThePartBelowIt) {
    struct Case {
        const char* root;
        const char* picked;
        std::optional<QString> below;
    };
    const Case cases[] = {
        {"/srv/Backup", "/srv/Backup/Music/Rock", QStringLiteral("/Music/Rock")},
        {"/srv/Backup", "/srv/Backup/", QString()},
        {"/srv/Backup", "/srv/Backup2/Music", std::nullopt},  // whole names only
        {"/srv/Backup", "/srv", std::nullopt},
        {"/", "/home/anna", QStringLiteral("/home/anna")},
        {"", "/home", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        EXPECT_EQ(BelowFirstRoot(QString::fromLatin1(c.root), QString::fromLatin1(c.picked)),
                  c.below);
    }
}

class MultiplePathListTest : public ActionFixture {
protected:
    // listed stands for roots already listed, which the read leaves out; maxRoots defaults to
    // 1000, far above any case here except the refusal test's limit of 2.
    MultiplePathListRead Read(const QByteArray& contents, const QStringList& listed = {},
                              int maxRoots = 1000) {
        const QString file = tree.AddFile(QStringLiteral("data/Lists.mpl"), contents);
        return ReadMultiplePathList(state, file, listed, maxRoots);
    }
};

TEST_F(MultiplePathListTest, LinesBecomeRootsUpToTheEndMark) {
    FakeEnvironment env;
    // Expanded from %KORVANE_TEST_ROOT% in the "environment variables" case, giving /srv/x.
    env.process = {{QStringLiteral("KORVANE_TEST_ROOT"), QStringLiteral("/srv")}};
    state.platform.env = &env;
    struct Case {
        const char* name;
        QByteArray contents;
        QStringList listed;
        QStringList roots;
        bool endMark;
    };
    // Lines after *EOF are ignored; doubled slashes collapse and a trailing "/" goes, so "/a/"
    // repeats "/a" and is dropped; without *EOF every line counts and endMarkFound is false; bytes
    // are read as Latin-1, and "/" alone stays a root.
    const Case cases[] = {
        {"CR LF with end mark", "/a\r\n/b/\r\n*EOF\r\n/after\r\n", {}, {"/a", "/b"}, true},
        {"LF only", "/a\n/b\n*EOF\n", {}, {"/a", "/b"}, true},
        {"doubled slashes", "/a//b/\r\n*EOF\r\n", {}, {"/a/b"}, true},
        // A blank after a "/" begins a name; a blank line names nothing.
        {"blanks inside", "/music/a /b\r\n/ lead/x\r\n   \r\n*EOF\r\n", {},
         {"/music/a /b", "/ lead/x"}, true},
        {"empty and repeated lines are no roots",
         "/a\r\n\r\n/a/\r\n/b\r\n*EOF\r\n",
         {},
         {"/a", "/b"},
         true},
        {"roots listed before are no new roots",
         "/a\r\n/c\r\n*EOF\r\n",
         {"/a", "/b"},
         {"/c"},
         true},
        {"no end mark: every line", "/a\r\n/b", {}, {"/a", "/b"}, false},
        {"Latin-1 bytes",
         "/Gr\xfc\xdf"
         "e\r\n*EOF\r\n",
         {},
         {QStringLiteral("/Grüße")},
         true},
        {"environment variables", "%KORVANE_TEST_ROOT%/x\r\n*EOF\r\n", {}, {"/srv/x"}, true},
        {"the root of roots", "/\r\n*EOF\r\n", {}, {"/"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MultiplePathListRead read = Read(c.contents, c.listed);
        EXPECT_TRUE(read.ok) << read.message.toStdString();
        EXPECT_EQ(read.roots, c.roots);
        EXPECT_EQ(read.endMarkFound, c.endMark);
    }
}

// Blanks at the end of a line stay only where they end the name of an existing folder, as in
// a typed destination; blanks before a line's first "/" are stray ones.
TEST_F(MultiplePathListTest, ALineKeepsOnlyTheBlanksThatEndAnExistingFolder) {
    // Both "dir " and "dir" exist, so a blank wrongly kept or dropped still lands on a real folder
    // and shows up as the wrong root.
    const QString music = tree.AddFolder(QStringLiteral("Music"));
    const QString twin = tree.AddFolder(QStringLiteral("dir "));
    tree.AddFolder(QStringLiteral("dir"));
    FakeEnvironment env;
    env.process = {{QStringLiteral("KVROOT"), tree.root()}};
    state.platform.env = &env;
    const QString r = tree.root();
    // "dir " stays because that folder exists; "dir  " does not, so its whole run of trailing
    // blanks goes, giving "dir", not "dir "; blanks before the first "/" or after a final "/" go
    // too; in "new /" the blank is followed by "/", so it stays though "new " does not exist.
    const std::pair<QString, QString> cases[] = {
        {music + QStringLiteral("/  "), music},
        {QStringLiteral("  ") + music, music},
        {QStringLiteral("  ") + music + QStringLiteral("/  "), music},
        {twin, twin},
        {QStringLiteral(" ") + twin, twin},
        {QStringLiteral("%KVROOT%/dir "), twin},
        {twin + QStringLiteral(" "), r + QStringLiteral("/dir")},
        {r + QStringLiteral("/new "), r + QStringLiteral("/new")},
        // A "/" after the blank keeps it, as the list writer may write it.
        {r + QStringLiteral("/new /"), r + QStringLiteral("/new ")},
    };
    for (const auto& [line, root] : cases) {
        SCOPED_TRACE(line.toStdString());
        const MultiplePathListRead read = Read(line.toUtf8() + "\r\n*EOF\r\n");
        EXPECT_TRUE(read.ok) << read.message.toStdString();
        EXPECT_EQ(read.roots, QStringList{root});
    }
}

TEST_F(MultiplePathListTest, AFileWithABadLineOrTooManyRootsIsRefusedWhole) {
    const QString file = tree.path(QStringLiteral("data/Lists.mpl"));
    struct Case {
        QByteArray contents;
        int maxRoots;
        QString message;
    };
    const Case cases[] = {
        {"/a\r\nMusic\r\n*EOF\r\n", 1000,
         "Line 2 of the multiple path list " + file +
             " is not a full folder path without \".\" or \"..\": Music\r\n\r\nThe file was not "
             "used."},
        {"/a\r\n/a/../etc\r\n", 1000,
         "Line 2 of the multiple path list " + file +
             " is not a full folder path without \".\" or \"..\": /a/../etc\r\n\r\nThe file was "
             "not used."},
        {"\r\n/a/./b\r\n", 1000,
         "Line 2 of the multiple path list " + file +
             " is not a full folder path without \".\" or \"..\": /a/./b\r\n\r\nThe file was not "
             "used."},
        {"/a\r\n/b\r\n/c\r\n*EOF\r\n", 2,
         "The multiple path lists picked name more than 2 destination folders; " + file +
             " was not used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents.toStdString());
        const MultiplePathListRead read = Read(c.contents, {}, c.maxRoots);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.roots.isEmpty());
        EXPECT_EQ(read.message, c.message);
    }
}

TEST_F(MultiplePathListTest, AnUnreadableOrTooLargeFileSaysSo) {
    const QString file = tree.AddFile(QStringLiteral("data/Lists.mpl"), "/a\r\n*EOF\r\n");
    // The first open for reading fails with EACCES; the error text sits between a fixed start and
    // end, so only both ends are checked.
    fs.FailNth(test::FsStep::OpenForReading, 1, EACCES);
    MultiplePathListRead read = ReadMultiplePathList(state, file, {}, 1000);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.message.startsWith("The multiple path list " + file + " could not be read"));
    EXPECT_TRUE(read.message.endsWith("The destination folders were left as they were."));

    // One byte past kMaxListBytes makes the read refuse the file by size alone.
    ASSERT_TRUE(QFile::resize(file, kMaxListBytes + 1));
    read = ReadMultiplePathList(state, file, {}, 1000);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, ListTooLargeText(file));
}

}  // namespace
}  // namespace korvane
