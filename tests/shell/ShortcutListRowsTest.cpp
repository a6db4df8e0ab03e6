/*
 * Checks how ShortcutRow values pair with ResultListModel rows. ShortcutRowsOfModel gives one row
 * for each model row, spacers included, and marks as selected the indexes it is given.
 * ApplyShortcutRowsToModel writes edited rows back and returns the indexes of the rows it changed.
 */
#include <gtest/gtest.h>

#include "results/ResultList.h"
#include "shell/ShortcutListRows.h"

namespace korvane {
namespace {

int AddFile(ResultListModel& model, const QString& name) {
    ResultRow row;
    row.name = name;
    row.folder = model.InternFolder(QStringLiteral("/data"), QStringLiteral("/data"));
    row.size = 1;
    row.date = 1'700'000'000;
    row.relativeCut = 6;
    return model.AppendRow(std::move(row));
}

TEST(ShortcutListRowsTest, RowsPairWithListRowsAndOnlyChangesGoBack) {
    ResultListModel model;
    const int link = AddFile(model, QStringLiteral("a.lnk"));
    model.SetCellText(link, TargetPathOfLinkSubItem, QStringLiteral("/usr/bin/gimp"));
    model.SetCellText(link, DescriptionOfLink, QStringLiteral("old"));
    AddFile(model, QStringLiteral("b.txt"));
    model.FlushPending();
    // The spacer goes in at index 1 after the pending rows are flushed, pushing b.txt to index 2,
    // so the selection {0, 2} covers both files.
    model.InsertSpacerRow(1);

    std::vector<ShortcutRow> rows = ShortcutRowsOfModel(model, {0, 2});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_TRUE(rows[0].IsShortcut());
    EXPECT_EQ(rows[0].pathName, QStringLiteral("/data/a.lnk"));
    EXPECT_EQ(rows[0].pathNameNoSrch, QStringLiteral("a.lnk"));
    EXPECT_EQ(rows[0].folder, QStringLiteral("/data"));
    EXPECT_EQ(rows[0].target, QStringLiteral("/usr/bin/gimp"));
    EXPECT_EQ(rows[0].description, QStringLiteral("old"));
    EXPECT_FALSE(rows[1].selected);  // the spacer keeps its place
    EXPECT_FALSE(rows[1].IsShortcut());
    EXPECT_TRUE(rows[2].selected);
    EXPECT_EQ(rows[2].ext, QStringLiteral("txt"));

    rows[0].name = QStringLiteral("c.lnk");
    rows[0].pathName = QStringLiteral("/data/c.lnk");
    rows[0].pathNameNoSrch = QStringLiteral("c.lnk");
    rows[0].description = QStringLiteral("new");
    rows[0].refreshed = true;
    rows[0].size = 42;
    rows[0].date = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    // Only unselecting row 2 does not count as a change, so the returned list holds row 0 alone.
    rows[2].selected = false;
    EXPECT_EQ(ApplyShortcutRowsToModel(model, rows), std::vector<int>{0});
    EXPECT_EQ(model.RowText(0), QStringLiteral("c.lnk"));
    EXPECT_EQ(model.CellText(0, PathNameSubItem), QStringLiteral("/data/c.lnk"));
    EXPECT_EQ(model.CellText(0, PathNameNoSrchSubItem), QStringLiteral("c.lnk"));
    EXPECT_EQ(model.CellText(0, DescriptionOfLink), QStringLiteral("new"));
    // A field the edit left alone keeps its cell text.
    EXPECT_EQ(model.CellText(0, TargetPathOfLinkSubItem), QStringLiteral("/usr/bin/gimp"));
    // The refreshed row's size and date, the date as seconds since the epoch, are copied to the
    // model row.
    EXPECT_EQ(model.Row(0).size, 42);
    EXPECT_EQ(model.Row(0).date, 1'800'000'000);
    // A row the mode did not change stores nothing extra.
    EXPECT_EQ(model.Row(2).extra, nullptr);
    EXPECT_EQ(model.Kind(1), RowKind::Spacer);
}

}  // namespace
}  // namespace korvane
