/*
 * Tests which search folders count as inside or equal to the program's folder, and how ResultRows
 * shows a file that has a copy in the store. FakeStore maps any path to the same path under /store
 * and answers Exists only from its copies set, so each test decides which files have a copy.
 * ComputeAppFolderFlags is checked against a table of folders and builds. Then a ResultRows wired
 * to the fake store adds rows through GetFileInfoForList, and the model's cells are read back.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/platform/FileSystem.h"
#include "results/ResultList.h"
#include "results/ResultRows.h"
#include "results/VirtualStore.h"
#include "state/AppState.h"

namespace korvane {
namespace {

// A store under /store holding copies of a few of the program's files.
class FakeStore : public VirtualStore {
public:
    // Holds paths in store form, the form StoreForm returns, so an entry counts only if it carries
    // the /store prefix.
    std::set<QString> copies;
    QString StoreForm(const QString& path) const override { return "/store" + path; }
    bool Exists(const QString& path) const override { return copies.count(path) > 0; }
};

// The cases show that the folder equal to app sets both flags, and a folder below app or below the
// data folder sets only the first. "/opt/tool", which differs from app only in case, sets neither.
// Build 6000 sets neither where 7000 sets both for the same folder.
TEST(VirtualStoreTest, FlagsPerSearchFolder) {
    FakeStore store;
    const QString app = "/opt/Tool";
    const QString data = "/home/u/.local/share/tool";
    struct Case {
        const char* folder;
        int build;
        bool in, is;
    } cases[] = {
        {"/opt/Tool", 7000, true, true},
        {"/opt/Tool/sub", 7000, true, false},
        {"/home/u/.local/share/tool/x", 7000, true, false},
        {"/opt/tool", 7000, false, false},
        {"/opt/Tool", 6000, false, false},
        {"/srv", 7000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto flags = ComputeAppFolderFlags(c.folder, app, data, c.build, true, &store);
        EXPECT_EQ(flags.blnSearchInAppFolder, c.in);
        EXPECT_EQ(flags.blnSearchIsAppFolder, c.is);
    }
    // With the fifth argument false, even the program folder itself is not flagged.
    EXPECT_FALSE(ComputeAppFolderFlags(app, app, data, 7000, false, &store).blnSearchInAppFolder);
    // This system has no store: nothing is ever redirected.
    EXPECT_FALSE(ComputeAppFolderFlags(app, app, data, 7000, true, nullptr).blnSearchInAppFolder);
}

// data.txt has a copy under /store and other.txt has none, so the two rows show the two ways a row
// can be filled.
TEST(VirtualStoreTest, RowsOfFilesWithACopyShowTheCopy) {
    FakeStore store;
    store.copies.insert("/store/opt/Tool/data.txt");
    AppState state;
    FileSystem fs;
    state.platform.fs = &fs;
    ResultListModel model;
    ResultRows rows(state, model);
    rows.virtualStore = &store;
    rows.intWinBuild = 9200;
    rows.search.blnSearchInAppFolder = true;
    rows.search.blnSearchIsAppFolder = true;
    rows.search.strSearchFolder = "/opt/Tool";
    rows.search.strCurrentFolder = "/opt/Tool";
    // One found object serves both rows: its archive attribute shows as "a" only in the row that
    // keeps its own path.
    const FoundObject found{5, QDateTime::currentDateTime(), kAttrArchive};
    QString folder = "/opt/Tool";
    QString pathName = "/opt/Tool/data.txt";
    EXPECT_TRUE(
        rows.GetFileInfoForList("data.txt", folder, folder, pathName, pathName, true, found).ok());
    EXPECT_TRUE(rows.GetFileInfoForList("other.txt", folder, folder, "/opt/Tool/other.txt",
                                        "/opt/Tool/other.txt", true, found)
                    .ok());
    ASSERT_EQ(model.RowCount(), 2);
    // Row 0 is shown from the store: its folder and full path cells carry the /store form, and its
    // attribute cell is empty.
    EXPECT_EQ(model.CellText(0, PathSubItem), "/store/opt/Tool");
    EXPECT_EQ(model.CellText(0, PathNameSubItem), "/store/opt/Tool/data.txt");
    EXPECT_EQ(model.CellText(0, AttributesSubItem), "");
    EXPECT_EQ(model.CellText(1, PathNameSubItem), "/opt/Tool/other.txt");
    EXPECT_EQ(model.CellText(1, AttributesSubItem), "a");
    EXPECT_EQ(pathName, "/opt/Tool/data.txt");  // the search goes on with its own texts

    // Inside the program folder every entry is checked against full paths.
    rows.search.intSearchForIndex = 1;
    // With the index set to 1, other.txt, which has no copy, is not added again: the count stays
    // at 2.
    EXPECT_TRUE(rows.GetFileInfoForList("other.txt", folder, folder, "/opt/Tool/other.txt",
                                        "/opt/Tool/other.txt", true, found)
                    .ok());
    EXPECT_EQ(model.RowCount(), 2);
}

}  // namespace
}  // namespace korvane
