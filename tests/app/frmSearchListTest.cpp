/*
 * Checks the result list of the main search window: the tree view shows the result model as a
 * multi-select report whose columns follow the per-column options, the default column widths scale
 * with the application font, and the file and folder counter labels sit in two captioned rows at
 * the bottom. Each test builds its own AppState with a FakePrompter as the prompter, builds a
 * frmSearch from it, and finds child widgets by object name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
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
    // Only Size and Path are switched on, so Date, ShortPath and SearchFolderIndex are expected
    // hidden, and Name is expected shown with no option of its own.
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

    // Options read after the window was built are applied when the list is shown.
    list->hide();
    // The list was hidden before this option changed, so showing it again must pick up the new
    // Date setting; this checks that column visibility is applied on show and not only when the
    // window is built.
    state.options.blnListItems[DateSubItem] = true;
    window.show();
    list->show();
    EXPECT_FALSE(list->isColumnHidden(DateSubItem));
}

// The default widths were laid out for a small dialog font: in the font the list uses, small or
// large, the Size and Date cells show whole, and every width keeps its share of the Size width.
TEST(frmSearchListTest, DefaultWidthsShowSizeAndDateWholeInTheListsFont) {
    // Each pass sets a global font, so the original is kept and put back after the loop.
    const QFont before = QApplication::font();
    for (const int points : {7, 10, 18}) {
        SCOPED_TRACE(points);
        QFont font = before;
        font.setPointSize(points);
        QApplication::setFont(font);
        test::FakePrompter prompter;
        AppState state;
        state.platform.prompter = &prompter;
        state.options.blnListItems[SizeSubItem] = true;
        state.options.blnListItems[DateSubItem] = true;
        frmSearch window(state);
        // The widths are set explicitly before measuring, so the checks read the default widths
        // under the font just set.
        window.ResultList().SetColumnWidths();
        auto* list = window.findChild<QTreeView*>(QStringLiteral("lstMain"));
        ASSERT_NE(list, nullptr);
        // Cell padding is taken as the style's focus-frame margin plus one pixel, on each side, so
        // a column must fit its text plus twice that.
        const int margins =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const QFontMetrics metrics = list->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("000,000,001,234")) + margins,
                  list->columnWidth(SizeSubItem));
        EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("2026/12/14 16:05:09")) + margins,
                  list->columnWidth(DateSubItem));
        // The Date width must keep the ratio 1720 to 1390 to the Size width, within a pixel: a
        // Size width of 139 needs a Date width between 171 and 173.
        EXPECT_NEAR(list->columnWidth(DateSubItem),
                    list->columnWidth(SizeSubItem) * 1720.0 / 1390.0, 1.0);
    }
    // Without this, later tests in the same process would run under the last size set, 18 points.
    QApplication::setFont(before);
}

// The two counter rows stand at the window's bottom, each counter after its caption, files in
// the first row and folders in the second; hiding the list for a search moves neither.
TEST(frmSearchListTest, CounterRowsStandCaptionedAtTheBottom) {
    test::FakePrompter prompter;
    AppState state;
    state.platform.prompter = &prompter;
    frmSearch window(state);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    auto label = [&](const char* name) {
        auto* found = window.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    // Origins are mapped into window coordinates, so labels under different parent widgets can be
    // compared by row and order.
    auto top = [&](const char* name) { return label(name)->mapTo(&window, QPoint(0, 0)).y(); };
    auto left = [&](const char* name) { return label(name)->mapTo(&window, QPoint(0, 0)).x(); };
    const std::vector<std::pair<const char*, const char*>> files = {
        {"Label4", "lblNumOfFilesFound"},
        {"Label7", "lblNumOfFilesAttrib"},
        {"Label6", "lblNumOfFilesSelected"},
        {"Label10", "lblTotalSize"}};
    const std::vector<std::pair<const char*, const char*>> folders = {
        {"Label9", "lblNumOfDirsFound"},
        {"Label8", "lblNumOfDirsAttrib"},
        {"Label5", "lblNumOfDirsSelected"},
        {"lblGroup", "lblGroups"}};
    EXPECT_EQ(label("Label4")->text(), QStringLiteral("Matching files found"));
    EXPECT_EQ(label("Label7")->text(), QStringLiteral("Files in Search Folder found"));
    EXPECT_EQ(label("Label6")->text(), QStringLiteral("Files Selected"));
    EXPECT_EQ(label("Label10")->text(), QStringLiteral("Bytes"));
    EXPECT_EQ(label("Label9")->text(), QStringLiteral("Matching folders Found"));
    EXPECT_EQ(label("Label8")->text(), QStringLiteral("Folders in Search Folder found"));
    EXPECT_EQ(label("Label5")->text(), QStringLiteral("Folders Selected"));
    EXPECT_EQ(label("lblGroup")->text(), QStringLiteral("Groups:"));
    // Each row's position comes from its first caption and is reused after the list is hidden, to
    // show that nothing moved.
    const int firstRow = top("Label4");
    const int secondRow = top("Label9");
    EXPECT_GT(secondRow, firstRow);
    for (const auto& [caption, counter] : files) {
        EXPECT_EQ(top(caption), firstRow) << caption;
        EXPECT_EQ(top(counter), firstRow) << counter;
        EXPECT_LT(left(caption), left(counter)) << counter;
    }
    for (const auto& [caption, counter] : folders) {
        EXPECT_EQ(top(caption), secondRow) << caption;
        EXPECT_EQ(top(counter), secondRow) << counter;
        EXPECT_LT(left(caption), left(counter)) << counter;
    }
    auto* list = window.findChild<QTreeView*>(QStringLiteral("lstMain"));
    ASSERT_NE(list, nullptr);
    list->show();
    QApplication::processEvents();
    EXPECT_LE(list->mapTo(&window, QPoint(0, list->height())).y(), top("Label4"));
    EXPECT_GE(top("Label9") + label("Label9")->height(), window.height() - 40);
    // Hiding the list as a search does must leave both rows where they were measured.
    window.ResultList().ShowList(false);
    QApplication::processEvents();
    EXPECT_EQ(top("Label4"), firstRow);
    EXPECT_EQ(top("Label9"), secondRow);
}

}  // namespace
}  // namespace korvane
