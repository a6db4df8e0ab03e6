#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>

#include "app/ui/frmSearch.h"
#include "results/ResultList.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"

namespace korvane {
namespace {

TEST(frmSearchListTest, TheListShowsTheModelInReportStyle) {
    test::FakePrompter prompter;
    AppState state;
    state.platform.prompter = &prompter;
    state.options.blnListItems[SizeSubItem] = true;
    state.options.blnListItems[PathSubItem] = true;
    frmSearch window(state);
    auto* list = window.findChild<QTreeView*>(QStringLiteral("lstMain"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model(), &window.ResultList().ResultModel());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->model()->headerData(9, Qt::Horizontal).toString(), "Path\\Name");
    EXPECT_FALSE(list->isColumnHidden(NameColumn));
    EXPECT_FALSE(list->isColumnHidden(SizeSubItem));
    EXPECT_TRUE(list->isColumnHidden(DateSubItem));
    EXPECT_TRUE(list->isColumnHidden(ShortPathSubItem));
    EXPECT_TRUE(list->isColumnHidden(SearchFolderIndexSubItem));
    EXPECT_EQ(list->columnWidth(PathSubItem), 3764 / 15);

    // Options read after the window was built are applied when the list is shown.
    list->hide();
    state.options.blnListItems[DateSubItem] = true;
    window.show();
    list->show();
    EXPECT_FALSE(list->isColumnHidden(DateSubItem));
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

TEST(ColumnSettingsTest, WidthsStartAtTheColumnDefaults) {
    const ColumnSettings columns;
    for (int column = 0; column < kListColumnCount; ++column) {
        EXPECT_EQ(columns.intColumnWidth[size_t(column)], DefaultColumnWidth(column)) << column;
    }
}

}  // namespace
}  // namespace korvane
