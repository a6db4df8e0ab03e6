/*
 * Drives ResultRows and ResultListModel together through a fixture that lists real files of a
 * temporary tree, then reads back cell texts, colours, tool tips, sort keys and row kinds.
 * ResultRows turns each found file or folder into a model row and merges hits by several
 * Search-For entries into one row. The model fills costly cells and provider cells only when a
 * cell is first read, and caches what it reads. The later tests drive ResultListModel alone: Qt's
 * model tester across flushes, rearranges and removals, the permutation rules of Rearrange, and
 * the static column table of keys, headers, entry colours and default widths.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTimeZone>

#include "PeBuilder.h"
#include "common/platform/FileSystem.h"
#include "results/ExeInfo.h"
#include "results/ResultList.h"
#include "results/ResultRows.h"
#include "results/Sorting.h"
#include "state/AppState.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Fixture with an English-US locale and the four costly columns switched on. Search-For entry 1
// searches the temp tree's root, and the two counters record each file and folder that ResultRows
// reports as found.
class ResultRowsTest : public ::testing::Test {
protected:
    // rows is declared after state and model, so both already exist when rows is built from them;
    // declaring rows above them would hand it unconstructed objects.
    ResultRowsTest() : rows(state, model) {
        state.platform.fs = &fs;
        state.platform.locale = FormatLocale::EnglishUS();
        model.SetLocale(state.platform.locale);
        model.SetYearLimit(2046);
        // The type, version, exe-type and OS columns count as costly; they start shown here so
        // their cells get values, and TypeAndExtensionCells hides them again.
        for (int c : {TypeSubItem, VersionSubItem, ExeTypeSubItem, OSSubItem})
            state.options.blnListItems[c] = true;
        rows.search.intSearchForIndex = 1;
        rows.search.intSearchFolderIndex = 1;
        rows.search.strSearchFolder = tree.root();
        rows.search.strCurrentFolder = tree.root();
        // Each row that ResultRows adds bumps one of these, so a hit merged into an existing row
        // leaves the count unchanged.
        rows.trackFilesFound = [this] { ++filesCounted; };
        rows.trackDirsFound = [this] { ++foldersCounted; };
    }

    FoundObject Found(qint64 size = 10) {
        // Every listed object gets the same fixed time, which the date cell shows as 2024/03/05
        // 14:07:09.
        return {size, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), -1};
    }

    // Lists a file of the tree found by Search-For entry `entry`.
    void List(const QString& relative, qint64 size = 10, int entry = 1) {
        // For "a/b.txt" under root R this gives path R/a/b.txt, folder R/a and name b.txt; the
        // same path is passed as both long and short form, so ShortPathSubItem equals the full
        // path.
        const QString path = tree.path(relative);
        const int slash = path.lastIndexOf('/');
        const QString folder = path.left(slash);
        const QString name = path.mid(slash + 1);
        // The row takes its Search-For entry from intSearchForIndex, so it is set before the call.
        rows.search.intSearchForIndex = entry;
        EXPECT_TRUE(
            rows.GetFileInfoForList(name, folder, folder, path, path, entry == 1, Found(size))
                .ok());
    }

    QString Cell(int row, int column) const { return model.CellText(row, column); }

    test::TempTree tree;
    FileSystem fs;
    AppState state;
    ResultListModel model;
    ResultRows rows;
    int filesCounted = 0;
    int foldersCounted = 0;
};

TEST_F(ResultRowsTest, FileRowCellsAndColours) {
    tree.AddFile("2004-017 Some Title.mp3", "x");
    List("2004-017 Some Title.mp3", 1234);
    ASSERT_EQ(model.RowCount(), 1);
    const QString full = tree.path("2004-017 Some Title.mp3");
    EXPECT_EQ(Cell(0, NameColumn), "2004-017 Some Title.mp3");
    // The size is zero-padded to twelve digits in groups of three: 1234 becomes 000,000,001,234.
    EXPECT_EQ(Cell(0, SizeSubItem), "000,000,001,234");
    EXPECT_EQ(Cell(0, DateSubItem), "2024/03/05 14:07:09");
    EXPECT_EQ(Cell(0, ExtSubItem), "mp3");
    EXPECT_FALSE(Cell(0, TypeSubItem).isEmpty());
    EXPECT_EQ(Cell(0, VersionSubItem), "");
    EXPECT_EQ(Cell(0, ExeTypeSubItem), "");
    EXPECT_EQ(Cell(0, PathSubItem), tree.root());
    EXPECT_EQ(Cell(0, PathNameSubItem), full);
    EXPECT_EQ(Cell(0, AttributesSubItem), "a");
    // With the search folder at the tree root, the part below it is just the name.
    EXPECT_EQ(Cell(0, PathNameNoSrchSubItem), "2004-017 Some Title.mp3");
    // Length of the full path padded to three digits, levels as the count of "/" padded to two;
    // both depend on where the temp tree lives, so they are computed rather than fixed.
    EXPECT_EQ(Cell(0, PathNameLengthSubItem),
              QStringLiteral("%1").arg(full.size(), 3, 10, QLatin1Char('0')));
    EXPECT_EQ(Cell(0, PathLevels),
              QStringLiteral("%1").arg(full.count('/'), 2, 10, QLatin1Char('0')));
    // The year-rank cell picks "2004-017" out of the name.
    EXPECT_EQ(Cell(0, YRYearRank), "2004-017");
    EXPECT_EQ(Cell(0, SearchForEntry), "01");
    EXPECT_EQ(Cell(0, ShortPathSubItem), full);
    EXPECT_EQ(Cell(0, SearchFolderIndexSubItem), "1");
    // The shortcut columns stay empty because rows.link holds nothing for this file.
    for (int c = TargetPathOfLinkSubItem; c <= IconPathNameOfLinkSubItem; ++c)
        EXPECT_EQ(Cell(0, c), "");
    EXPECT_EQ(Cell(0, FilesInFolder), "");
    // A plain file row draws every column in kColourFile; the size limit and entry colours are the
    // exceptions, shown in later tests.
    for (int c = 0; c < kListColumnCount; ++c)
        EXPECT_EQ(model.CellColour(0, c), kColourFile) << c;
    EXPECT_EQ(model.Kind(0), RowKind::File);
    EXPECT_EQ(model.CellToolTip(0, SearchForEntry), "Search For Entry");
    EXPECT_EQ(model.CellToolTip(0, PathLevels), "Path Levels");
    // The C++ escape yields a single backslash in the tool tip.
    EXPECT_EQ(model.CellToolTip(0, PathNameLengthSubItem), "Path\\Name Length");
    EXPECT_EQ(model.CellToolTip(0, FilesInFolder), "Files in this Folder");
    // Only folder rows carry the folders-in-folder tool tip.
    EXPECT_EQ(model.CellToolTip(0, FoldersInFolder), "");
    EXPECT_EQ(model.ListToolTip(),
              "To adjust columns, click & drag just inside the right edge of the column head.");
    // Without expert mode a row has no tool tip; ExpertModeGivesEachRowItsPath covers the other
    // case.
    EXPECT_EQ(model.RowToolTip(0), "");
    EXPECT_EQ(filesCounted, 1);
}

TEST_F(ResultRowsTest, SizesAroundTheRedLimit) {
    tree.AddFile("a.bin");
    tree.AddFile("b.bin");
    // One below and exactly at 10^12. At thirteen digits the size cell outgrows the twelve-digit
    // padding and turns kColourFolder, while the row's other cells and its kind stay those of a
    // file.
    List("a.bin", 999'999'999'999);
    List("b.bin", 1'000'000'000'000);
    EXPECT_EQ(Cell(0, SizeSubItem), "999,999,999,999");
    EXPECT_EQ(model.CellColour(0, SizeSubItem), kColourFile);
    EXPECT_EQ(Cell(1, SizeSubItem), "1,000,000,000,000");
    EXPECT_EQ(model.CellColour(1, SizeSubItem), kColourFolder);
    EXPECT_EQ(model.CellColour(1, DateSubItem), kColourFile);
    EXPECT_EQ(model.Kind(1), RowKind::File);
}

TEST_F(ResultRowsTest, TypeAndExtensionCells) {
    tree.AddFile("README");
    tree.AddFile("archive.backup");
    tree.AddFile("photo.zzzzz");
    List("README");
    List("archive.backup");
    List("photo.zzzzz");
    // No dot gives an empty extension, and the type falls back to "  Unknown" with two leading
    // spaces.
    EXPECT_EQ(Cell(0, TypeSubItem), "  Unknown");
    EXPECT_EQ(Cell(0, ExtSubItem), "");
    // The extension cell stays empty for the six-letter "backup", while the five-letter "zzzzz" is
    // shown.
    EXPECT_EQ(Cell(1, ExtSubItem), "");
    // An unknown extension gives "<extension> File".
    EXPECT_EQ(Cell(2, TypeSubItem), "zzzzz File");
    EXPECT_EQ(Cell(2, ExtSubItem), "zzzzz");

    // Hidden costly columns are not filled.
    for (int c : {TypeSubItem, VersionSubItem, ExeTypeSubItem, OSSubItem})
        state.options.blnListItems[c] = false;
    // The columns were switched off before listing, so the executable's costly cells remain empty
    // even though its version could be read.
    tree.AddFile("tool.exe", test::BuildPe());
    List("tool.exe");
    EXPECT_EQ(Cell(3, TypeSubItem), "");
    EXPECT_EQ(Cell(3, VersionSubItem), "");
    EXPECT_EQ(Cell(3, ExeTypeSubItem), "");
}

TEST_F(ResultRowsTest, VersionCellsOfAnExecutable) {
    tree.AddFile("tool.exe", test::BuildPe());
    List("tool.exe");
    // Values read from the image written by test::BuildPe; the on-demand test below expects the
    // same version string.
    EXPECT_EQ(Cell(0, VersionSubItem), "6.1.7601.17514");
    EXPECT_EQ(Cell(0, OSSubItem), "NT_WINDOWS32");
    EXPECT_EQ(Cell(0, ExeTypeSubItem), "Win32, v4.00");
}

// The type name, version, OS and exe type are worked out when a cell is first read, never while
// rows are added, and equal what reading each file while listing it gave; once known they stay.
TEST_F(ResultRowsTest, CostlyCellsAreWorkedOutOnDemandAsTheyWereWhileListing) {
    // A 64-byte zero buffer whose first five bytes are replaced; GetFileExeType names it "ELF
    // 64-bit", as checked below.
    QByteArray elf(64, '\0');
    elf.replace(0, 5,
                QByteArray("\x7f"
                           "ELF\x02",
                           5));
    // The array index is the row number: tool.exe at 0 and app at 1 get special content, and every
    // later name gets the same short text.
    const char* names[] = {"tool.exe",       "app",           "notes.txt", "README",
                           "CMakeLists.txt", "backup.tar.gz", "libz.so.1", "Main.C",
                           "main.c",         "photo.zzzzz",   "second.txt"};
    tree.AddFile("tool.exe", test::BuildPe());
    tree.AddFile("app", elf);
    for (size_t i = 2; i < std::size(names); ++i)
        tree.AddFile(names[i], "some text\n");
    // What reading each file while it was listed gave.
    auto eagerType = [](const QString& path) {
        const QString name = path.mid(path.lastIndexOf('/') + 1);
        const int dot = name.lastIndexOf('.');
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        const QString typeName = GetTypeName(path);
        if (typeName.isEmpty() && extension.size() >= 1 && extension.size() <= 5)
            return extension + " File";
        return extension.isEmpty() ? QStringLiteral("  Unknown") : typeName;
    };
    struct Eager {
        QString type, version, os, exe;
    };
    std::vector<Eager> eager;
    // Each file's expected values are taken just before it is listed, while it still holds its
    // original content.
    for (const char* name : names) {
        const QString path = tree.path(name);
        Eager e;
        e.type = eagerType(path);
        GetExeInfo(path, e.version, e.os);
        e.exe = GetFileExeType(path);
        eager.push_back(e);
        List(name);
    }
    EXPECT_EQ(eager[0].version, "6.1.7601.17514");
    EXPECT_EQ(eager[1].exe, "ELF 64-bit");
    EXPECT_EQ(eager[4].type, "CMake source code");  // a whole name, not its extension's type

    // Nothing was read yet: the executable turned into text shows as text.
    tree.AddFile("app", "no longer a program\n");
    // app now holds text, so its expected exe type is cleared; the other files are unchanged and
    // their eager values still hold.
    eager[1].exe.clear();
    for (size_t row = 0; row < std::size(names); ++row) {
        SCOPED_TRACE(names[row]);
        EXPECT_EQ(Cell(int(row), TypeSubItem), eager[row].type);
        EXPECT_EQ(Cell(int(row), VersionSubItem), eager[row].version);
        EXPECT_EQ(Cell(int(row), OSSubItem), eager[row].os);
        EXPECT_EQ(Cell(int(row), ExeTypeSubItem), eager[row].exe);
    }
    // Known cells stay as they were read.
    QFile::remove(tree.path("tool.exe"));
    EXPECT_EQ(Cell(0, VersionSubItem), "6.1.7601.17514");
    EXPECT_EQ(Cell(0, ExeTypeSubItem), "Win32, v4.00");
}

// A provider from a higher floor (the shortcut columns, say) fills its cells the first time one
// of them is read, once per row; cells the search gave their texts already are not asked for.
TEST_F(ResultRowsTest, AProviderOfCellsFillsThemWhenFirstRead) {
    // Claims the two shortcut target columns and wants only non-folder rows ending in .lnk; asked
    // counts calls so the test can see when and how often the model asks.
    class LinkCells : public CellProvider {
    public:
        int asked = 0;
        std::vector<int> Columns() const override {
            return {TargetPathOfLinkSubItem, TargetArgumentsOfLink};
        }
        bool WantsRow(const ProvidedRow& row) const override {
            return !row.isFolder && row.name.endsWith(QLatin1String(".lnk"));
        }
        void ProvideCells(const ProvidedRow& row, ProvidedCells& cells) override {
            ++asked;
            // The argument cell gets the row's full path, which lets the test tell provided text
            // from text the search gave.
            cells.emplace_back(TargetPathOfLinkSubItem, QStringLiteral("/target/of/") + row.name);
            cells.emplace_back(TargetArgumentsOfLink, row.path);
        }
    } links;
    model.AddCellProvider(&links);
    tree.AddFile("a.lnk");
    tree.AddFile("b.lnk");
    tree.AddFile("c.txt");
    List("a.lnk");
    // Set after a.lnk is listed and before b.lnk, so only b.lnk gets a target path from the
    // search; link values are emptied after each file, so c.txt gets none.
    rows.link.strTargetPathOfLink = "/read/by/the/filter";
    List("b.lnk");
    List("c.txt");
    // Listing rows asks the provider nothing.
    EXPECT_EQ(links.asked, 0);
    EXPECT_EQ(Cell(0, TargetArgumentsOfLink), tree.path("a.lnk"));
    EXPECT_EQ(Cell(0, TargetPathOfLinkSubItem), "/target/of/a.lnk");
    // Reading two cells of row 0 cost one call, since one call fills every claimed column of the
    // row.
    EXPECT_EQ(links.asked, 1);
    EXPECT_EQ(Cell(1, TargetPathOfLinkSubItem), "/read/by/the/filter");
    // c.txt is not wanted, so reading its cell asks nothing and it stays empty.
    EXPECT_EQ(Cell(2, TargetPathOfLinkSubItem), "");
    EXPECT_EQ(links.asked, 2);  // b.lnk's arguments were still open
    // links is a local object and the model a fixture member, so the provider is removed before
    // links is destroyed at the end of the body.
    model.RemoveCellProvider(&links);
}

TEST_F(ResultRowsTest, ShortcutValuesGoToTheirCellsAndAreEmptiedAfterEveryFile) {
    tree.AddFile("App.lnk");
    tree.AddFile("plain.txt");
    // Set once, before App.lnk; plain.txt, listed next, shows them emptied.
    rows.link.strTargetPathOfLink = "/opt/app/run";
    rows.link.strTargetArgumentsOfLink = "--fast";
    rows.link.strWorkingDirOfLink = "/opt/app";
    rows.link.strHotKeyOfLink = "Ctrl+Alt+A";
    rows.link.strWindowStyleOfLink = "Maximized";
    rows.link.strDescriptionOfLink = "The app";
    rows.link.strIconPathNameOfLink = "/opt/app/icon.png,0";
    List("App.lnk");
    List("plain.txt");
    EXPECT_EQ(Cell(0, ExtSubItem), "lnk");
    const char* expected[] = {"/opt/app/run", "--fast",  "/opt/app",           "Ctrl+Alt+A",
                              "Maximized",    "The app", "/opt/app/icon.png,0"};
    // The seven shortcut columns are consecutive, so c - TargetPathOfLinkSubItem indexes expected.
    for (int c = TargetPathOfLinkSubItem; c <= IconPathNameOfLinkSubItem; ++c) {
        EXPECT_EQ(Cell(0, c), expected[c - TargetPathOfLinkSubItem]);
        EXPECT_EQ(Cell(1, c), "");
    }
}

TEST_F(ResultRowsTest, AnObjectFoundByTwoEntriesIsListedOnce) {
    tree.AddFile("readme.txt");
    List("readme.txt", 10, 1);
    // Entry 3 hits the same file: no new row, only its number joins the entry cell.
    List("readme.txt", 10, 3);
    List("readme.txt", 10, 3);  // a further hit by a noted entry changes nothing
    ASSERT_EQ(model.RowCount(), 1);
    EXPECT_EQ(Cell(0, SearchForEntry), "01 03");
    EXPECT_EQ(filesCounted, 1);

    // With duplicates wanted each entry gets its own row, in its own colour.
    state.options.blnListDupsWhenSearchStringsNotExclusive = true;
    // With the option on, a further hit by entry 3 gets a second row whose entry cell names only
    // 03.
    List("readme.txt", 10, 3);
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(Cell(1, SearchForEntry), "03");
    // Only the name and entry cells take entry 3's colour from the SearchForEntryColour table; the
    // other cells keep kColourFile.
    EXPECT_EQ(model.CellColour(1, NameColumn), 0x404040u);
    EXPECT_EQ(model.CellColour(1, SearchForEntry), 0x404040u);
    EXPECT_EQ(model.CellColour(1, DateSubItem), kColourFile);
    EXPECT_EQ(model.CellColour(1, PathSubItem), kColourFile);
}

TEST_F(ResultRowsTest, EntryTwelveKeepsTheKindColour) {
    tree.AddFile("x.txt");
    // Entry 12 lies past the entries the colour table test checks, and its row keeps kColourFile.
    List("x.txt", 1, 12);
    EXPECT_EQ(model.CellColour(0, NameColumn), kColourFile);
    EXPECT_EQ(Cell(0, SearchForEntry), "12");
}

TEST_F(ResultRowsTest, FolderRowCellsAndTheDuplicateRule) {
    const QString album = tree.AddFolder("album");
    tree.AddFolder("Best of 2001-007");
    rows.search.intSearchForIndex = 2;
    // Entries 2 and then 5 list the same folder, which holds 7 files and 0 folders; the second
    // call only adds 05 to the entry cell and does not bump foldersCounted.
    rows.AddFolderToListBox("album", album, album, {}, false, 7, 0, Found());
    rows.search.intSearchForIndex = 5;
    rows.AddFolderToListBox("album", album, album, {}, false, 7, 0, Found());
    ASSERT_EQ(model.RowCount(), 1);
    EXPECT_EQ(foldersCounted, 1);
    EXPECT_EQ(Cell(0, NameColumn), "album");
    EXPECT_EQ(Cell(0, TypeSubItem), "  File Folder");
    EXPECT_EQ(Cell(0, PathSubItem), album);
    EXPECT_EQ(Cell(0, PathNameSubItem), album);
    EXPECT_EQ(Cell(0, PathNameNoSrchSubItem), "album");
    // The two counts are padded differently: 7 files show as 00,007 and 0 folders as 00,00.
    EXPECT_EQ(Cell(0, FilesInFolder), "00,007");
    EXPECT_EQ(Cell(0, FoldersInFolder), "00,00");
    EXPECT_EQ(Cell(0, SearchForEntry), "02 05");
    EXPECT_EQ(Cell(0, DateSubItem), "2024/03/05 14:07:09");
    // Each of these column numbers is expected empty on a folder row.
    for (int c : {1, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18})
        EXPECT_EQ(Cell(0, c), "") << c;
    EXPECT_EQ(model.Kind(0), RowKind::Folder);
    // The name and entry cells take entry 2's colour, the first entry that found the folder; the
    // other cells use kColourFolder.
    EXPECT_EQ(model.CellColour(0, NameColumn), 0x000040u);
    EXPECT_EQ(model.CellColour(0, SearchForEntry), 0x000040u);
    EXPECT_EQ(model.CellColour(0, DateSubItem), kColourFolder);
    EXPECT_EQ(model.CellColour(0, PathSubItem), kColourFolder);
    EXPECT_EQ(model.CellToolTip(0, FoldersInFolder), "Folders in this Folder");

    rows.search.intSearchForIndex = 1;
    const QString best = tree.path("Best of 2001-007");
    // The year-rank pattern is also found after other words, not only at the start of the name.
    rows.AddFolderToListBox("Best of 2001-007", best, best, {}, true, 0, 0, Found());
    EXPECT_EQ(Cell(1, YRYearRank), "2001-007");
}

TEST_F(ResultRowsTest, AFolderOverThePathLimitShowsItsAlternativePath) {
    // Windows path limits make the 300-character path (3 + 297) count as too long.
    state.platform.limits = PathLimits::Windows();
    rows.search.strSearchFolder = "/s";
    rows.search.strCurrentFolder = "/s";
    const QString path = "/s/" + QString(297, 'p');
    const QString shortPath = "/s/PPPPPP~1";
    const QString alternative = "/s/" + QString(200, 'a');
    FoundObject found = Found();
    found.attributes = kAttrDirectory;
    // Arguments: name, long path, short path, alternative path, then 1 file and 2 folders inside.
    rows.AddFolderToListBox("deep", path, shortPath, alternative, true, 1, 2, found);
    // The path and path-name cells show the alternative, but the length cell still counts the long
    // path: "/s/" plus 297 gives 300.
    EXPECT_EQ(Cell(0, PathSubItem), alternative);
    EXPECT_EQ(Cell(0, PathNameSubItem), alternative);
    EXPECT_EQ(Cell(0, PathNameLengthSubItem), "300");
    EXPECT_EQ(Cell(0, PathNameNoSrchSubItem), "PPPPPP~1");  // below the search folder, short form
    EXPECT_EQ(Cell(0, ShortPathSubItem), shortPath);
    // Levels count the "/" in the long path: two.
    EXPECT_EQ(Cell(0, PathLevels), "02");
    EXPECT_EQ(Cell(0, AttributesSubItem), "");
}

TEST_F(ResultRowsTest, AFileOverThePathLimitShowsMixedPaths) {
    state.platform.limits = PathLimits::Windows();
    rows.search.strSearchFolder = "/s";
    rows.search.strCurrentFolder = "/s";
    // Long path length: 3 + 200 + 1 + 60 = 264 for the folder, plus 9 for "/name.txt", gives the
    // 273 the length cell shows.
    const QString folder = "/s/" + QString(200, 'p') + "/" + QString(60, 'q');
    const QString shortFolder = "/s/PPPP~1/QQQQ~1";
    FoundObject found = Found();
    found.attributes = kAttrArchive;
    EXPECT_TRUE(rows.GetFileInfoForList("name.txt", folder, shortFolder, folder + "/name.txt",
                                        shortFolder + "/name.txt", true, found)
                    .ok());
    // The shown path swaps only the first long folder for its short form and keeps the
    // 60-character one. The part below the search folder uses short forms throughout.
    EXPECT_EQ(Cell(0, PathSubItem), "/s/PPPP~1/" + QString(60, 'q'));
    EXPECT_EQ(Cell(0, PathNameSubItem), "/s/PPPP~1/" + QString(60, 'q') + "/name.txt");
    EXPECT_EQ(Cell(0, PathNameLengthSubItem), "273");
    EXPECT_EQ(Cell(0, ShortPathSubItem), shortFolder + "/name.txt");
    EXPECT_EQ(Cell(0, PathNameNoSrchSubItem), "PPPP~1/QQQQ~1/name.txt");
    // Four "/" in the long path-name.
    EXPECT_EQ(Cell(0, PathLevels), "04");
}

// A sort reads the numbers of the worked-out number cells without making their texts: each key
// is the number the cell shows, for files, folders, the root folder, long paths and spacers.
TEST_F(ResultRowsTest, SortKeysOfNumberCellsAreTheNumbersShown) {
    state.platform.limits = PathLimits::Windows();
    rows.search.strSearchFolder = "/";
    rows.search.strCurrentFolder = "/";
    FoundObject found = Found();
    found.attributes = kAttrArchive;
    EXPECT_TRUE(
        rows.GetFileInfoForList("passwd", "/etc", "/etc", "/etc/passwd", "/etc/passwd", true, found)
            .ok());
    EXPECT_TRUE(
        rows.GetFileInfoForList("vmlinuz", "/", "/", "/vmlinuz", "/vmlinuz", true, found).ok());
    const QString folder = "/s/" + QString(200, 'p') + "/" + QString(60, 'q');
    EXPECT_TRUE(rows.GetFileInfoForList("name.txt", folder, "/s/PPPP~1/QQQQ~1",
                                        folder + "/name.txt", "/s/PPPP~1/QQQQ~1/name.txt", true,
                                        found)
                    .ok());
    found.attributes = kAttrDirectory;
    rows.AddFolderToListBox("usr", "/usr", "/usr", {}, true, 7, 3, found);
    rows.AddFolderToListBox("empty", "/srv/empty", "/srv/empty", {}, true, 0, 0, found);
    rows.AddFolderToListBox("deep", "/s/" + QString(297, 'p'), "/s/PPPPPP~1",
                            "/s/" + QString(200, 'a'), true, 1, 2, found);
    // Rows appended by ResultRows wait until flushed. Flushing first puts the spacer at row 1,
    // between /etc/passwd and /vmlinuz, as the last two checks expect.
    model.FlushPending();
    model.InsertSpacerRow(1);
    // Three files, three folders and the spacer.
    ASSERT_EQ(model.RowCount(), 7);
    // The key must equal the digits of the shown text, so "00,007" gives 7; a text with no digits,
    // such as a spacer's, must give kEmptyNumber.
    for (const int column : {PathNameLengthSubItem, PathLevels, FilesInFolder, FoldersInFolder}) {
        const std::vector<CellKey> keys = ColumnKeys(model, column);
        for (int row = 0; row < model.RowCount(); ++row) {
            SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
            const QString text = Cell(row, column);
            QString digits;
            for (const QChar ch : text) {
                if (ch.isDigit())
                    digits += ch;
            }
            EXPECT_EQ(keys[size_t(row)].number,
                      digits.isEmpty() ? kEmptyNumber : digits.toLongLong());
        }
    }
    EXPECT_EQ(Cell(0, PathLevels), "02");
    EXPECT_EQ(Cell(2, PathLevels), "01");
}

// A column with few distinct values (types, extensions) sorts as any other: on the value, either
// way, and within one value on the name and then the folder, in both directions.
TEST_F(ResultRowsTest, FewDistinctValuesSortOnTheValueThenTheName) {
    // Four type texts, one empty and two differing only in case. They are spread over 60 rows in
    // three folders, with names like n0 or N7, so ties on type and on name both occur.
    const char* types[] = {"Plain text document", "", "plain TEXT document", "Zip archive"};
    std::vector<ResultRow> batch;
    for (int i = 0; i < 60; ++i) {
        ResultRow row;
        // For i = 5: folder /d2, name N2 (35 % 11), type "" (5 % 4 = 1).
        row.folder = model.InternFolder(QStringLiteral("/d%1").arg(i % 3), {});
        row.name = QStringLiteral("%1name%2").arg(i % 2 ? "N" : "n").arg((i * 7) % 11);
        row.typeText = model.InternText(QString::fromLatin1(types[i % 4]));
        batch.push_back(std::move(row));
    }
    model.AppendRows(std::move(batch));
    model.FlushPending();
    const std::vector<CellKey> keys = ColumnKeys(model, TypeSubItem);
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        const std::vector<int> order =
            SortedRowOrder(model, TypeSubItem, descending, keys, RowsWithText(model));
        ASSERT_EQ(order.size(), 60u);
        for (size_t i = 1; i < order.size(); ++i) {
            const ResultRow& a = model.Row(order[i - 1]);
            const ResultRow& b = model.Row(order[i]);
            // Neighbours must not go against the requested direction by key. On a key tie the
            // case-folded name decides, then the exact name, then the folder path, and these are
            // checked ascending even when sorting descending.
            int c = CompareKeys(keys[size_t(order[i - 1])], keys[size_t(order[i])]);
            EXPECT_TRUE(descending ? c >= 0 : c <= 0) << i;
            if (c != 0)
                continue;
            const int byName = QString::compare(a.name.toCaseFolded(), b.name.toCaseFolded());
            const int exact = QString::compare(a.name, b.name);
            EXPECT_TRUE(byName < 0 || (byName == 0 && exact < 0) ||
                        (byName == 0 && exact == 0 &&
                         model.Folder(a.folder).path < model.Folder(b.folder).path))
                << i << " " << a.name.toStdString() << " " << b.name.toStdString();
        }
        // The empty type text comes first ascending, and "Zip archive" first descending.
        EXPECT_EQ(Cell(order.front(), TypeSubItem), descending ? "Zip archive" : "");
    }
}

// The relative path begins after the search folder and its "/", whatever the folder's length.
TEST_F(ResultRowsTest, PathBelowTheSearchFolderKeepsWholeNames) {
    struct Case {
        const char* searchFolder;
        const char* path;
        bool isFile;
        const char* relative;
    };
    const Case cases[] = {
        {"/", "/etc/passwd", true, "etc/passwd"},
        {"/", "/usr", false, "usr"},
        {"/", "/a", true, "a"},
        {"/s", "/s/a/b.txt", true, "a/b.txt"},
        {"/s", "/s/sub", false, "sub"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        rows.search.strSearchFolder = c.searchFolder;
        rows.search.strCurrentFolder = c.searchFolder;
        const QString path = c.path;
        const int slash = path.lastIndexOf('/');
        // A file directly under the root gets folder "/", not the empty string that left(0) would
        // give.
        const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
        const QString name = path.mid(slash + 1);
        FoundObject found = Found();
        found.attributes = c.isFile ? kAttrArchive : kAttrDirectory;
        if (c.isFile) {
            ASSERT_TRUE(
                rows.GetFileInfoForList(name, folder, folder, path, path, true, found).ok());
        } else {
            rows.AddFolderToListBox(name, path, path, {}, true, 0, 0, found);
        }
        ASSERT_EQ(model.RowCount(), row + 1);
        // With search folder "/" one character is cut, otherwise its length plus one, so
        // /s/a/b.txt keeps a/b.txt.
        EXPECT_EQ(Cell(row, PathNameNoSrchSubItem), c.relative);
        ++row;
    }
}

TEST_F(ResultRowsTest, AVanishedFileIsReportedAndNotListed) {
    const QString path = tree.path("gone.txt");
    // The path was never created, so reading the file fails.
    const FsResult result =
        rows.GetFileInfoForList("gone.txt", tree.root(), tree.root(), path, path, true, Found());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_EQ(filesCounted, 0);
}

TEST_F(ResultRowsTest, ExpertModeGivesEachRowItsPath) {
    state.options.blnAllowAll = true;
    tree.AddFile("x.txt");
    List("x.txt");
    EXPECT_EQ(model.RowToolTip(0), tree.path("x.txt"));
}

TEST(ResultListModelTest, PassesTheModelTesterThroughFillsRegroupsAndRemovals) {
    ResultListModel model;
    // Fatal mode aborts the test at the first broken model rule, checked on every change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto folder = model.InternFolder("/data", "/data");
    for (int i = 0; i < 10; ++i) {
        ResultRow row;
        row.name = QStringLiteral("file%1.txt").arg(i);
        row.folder = folder;
        model.AppendRow(std::move(row));
    }
    // AppendRow only queues: Qt's rowCount() stays 0 while RowCount() already counts the queued
    // rows.
    EXPECT_EQ(model.rowCount(), 0);  // pending until flushed
    EXPECT_EQ(model.RowCount(), 10);
    model.FlushPending();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "file3.txt");
    // Date cells of file rows draw blue.
    EXPECT_EQ(model.data(model.index(3, DateSubItem), Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0, 0, 255));
    EXPECT_EQ(model.headerData(17, Qt::Horizontal).toString(), "Descripton of Link (Comment)");

    // Each -1 makes a spacer row; rows 2 to 4 and 6 to 8 are left out.
    model.Rearrange({9, -1, 0, 1, -1, 5});
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.RowText(0), "file9.txt");
    EXPECT_EQ(model.Kind(1), RowKind::Spacer);
    EXPECT_EQ(model.CellText(1, DateSubItem), "");
    EXPECT_EQ(model.CellColour(1, DateSubItem), kColourBlack);
    // Spacer rows carry no text or colour and cannot be selected.
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsSelectable);
    // Leaves file9, file0, file1, file5.
    model.RemoveSpacerRows();
    EXPECT_EQ(model.rowCount(), 4);
    model.InsertSpacerRow(2);
    // After the spacer goes in at 2, rows 0 and 2 are file9 and the spacer, leaving file0, file1,
    // file5.
    model.RemoveRowsAt({0, 2});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.RowText(0), "file0.txt");
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// The rows are permuted in place: spacer rows anywhere, repeated and unknown row numbers, and
// rows left out must all give the list the order asks for, each row with its own values.
TEST(ResultListModelTest, RearrangeGivesTheAskedOrder) {
    struct Case {
        std::vector<int> order;
        QString expected;  // row texts joined by ",", "-" for a spacer row
    };
    // -1 anywhere gives a spacer, and a repeated row number is kept only the first time. Numbers
    // outside 0 to 5 other than -1, such as 7 and -2, are dropped, and rows not named vanish.
    const std::vector<Case> cases = {
        {{0, 1, 2, 3, 4, 5}, "0,1,2,3,4,5"},
        {{5, 4, 3, 2, 1, 0}, "5,4,3,2,1,0"},
        {{-1, 2, -1, -1, 0, -1}, "-,2,-,-,0,-"},
        {{1, 1, 7, -2, 3, 1}, "1,3"},
        {{4, -1, 5, 0, -1, 1, 2, 3}, "4,-,5,0,-,1,2,3"},
        {{-1, -1}, "-,-"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        ResultListModel model;
        const auto folder = model.InternFolder("/data", "/data");
        for (int i = 0; i < 6; ++i) {
            ResultRow row;
            row.name = QString::number(i);
            row.folder = folder;
            row.size = i * 1000;
            model.AppendRow(std::move(row));
        }
        // A cell text on row 3 only, to check that set texts move with their row.
        model.SetCellText(3, TypeSubItem, QStringLiteral("three"));
        model.Rearrange(c.order);
        QStringList texts;
        for (int r = 0; r < model.RowCount(); ++r) {
            const QString text = model.RowText(r);
            texts << (text.isEmpty() ? QStringLiteral("-") : text);
            if (text.isEmpty()) {
                EXPECT_EQ(model.Kind(r), RowKind::Spacer);
                EXPECT_EQ(model.CellText(r, SizeSubItem), "");
                EXPECT_EQ(model.CellText(r, TypeSubItem), "");
            } else {
                // Row i was given size i*1000, so each kept row must still carry its own size.
                EXPECT_EQ(model.Row(r).size, text.toInt() * 1000);
                EXPECT_EQ(model.CellText(r, TypeSubItem) == "three", text == "3");
            }
        }
        EXPECT_EQ(texts.join(','), c.expected);
        EXPECT_EQ(model.rowCount(), model.RowCount());
    }
}

TEST(ResultListModelTest, ColumnTable) {
    EXPECT_EQ(ColumnKey(SizeSubItem), "SizeSubItem");
    EXPECT_EQ(ColumnKey(SearchFolderIndexSubItem), "SearchFolderIndexSubItem");
    EXPECT_EQ(ColumnHeader(PathNameNoSrchSubItem), "Path\\Name without Search Folder");
    // Expected SearchForEntryColour for entries 1 to 11 on file rows; entries 1 and 11 use the
    // plain file colour.
    const std::uint32_t colours[] = {kColourFile, 0x000040, 0x404040,   0x00FF00,
                                     0x7F00FF,    0xFFFF00, 0x000000,   0x7F003F,
                                     0x007F00,    0x003F7F, kColourFile};
    for (int entry = 1; entry <= 11; ++entry)
        EXPECT_EQ(SearchForEntryColour(entry, false), colours[entry - 1]);
    // With the second argument true, entry 1 gives kColourFolder instead.
    EXPECT_EQ(SearchForEntryColour(1, true), kColourFolder);
}

// The default widths in twips, column 0 to 26, as the result list's design gives them; the
// column table and the settings a run starts with both hold them.
TEST(ResultListModelTest, ColumnsStartAtTheirDesignWidths) {
    // The last two columns start at width 0.
    const int widths[kListColumnCount] = {3600, 1390, 1720, 1850, 605,  1400, 1145, 1655, 3764,
                                          995,  815,  6000, 6000, 3000, 6000, 1700, 1000, 1700,
                                          6000, 1440, 1440, 1440, 1035, 1849, 1400, 0,    0};
    // A default-built ColumnSettings must match DefaultColumnWidth column by column.
    const ColumnSettings start;
    for (int column = 0; column < kListColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(DefaultColumnWidth(column), widths[column]);
        EXPECT_EQ(start.intColumnWidth[size_t(column)], widths[column]);
    }
}

}  // namespace
}  // namespace korvane
