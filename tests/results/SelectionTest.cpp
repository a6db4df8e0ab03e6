// The selection arrays built straight from the list's rows, as the copy and move actions read
// them.
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include "results/ResultList.h"
#include "results/Selection.h"
#include "state/AppState.h"

namespace korvane {
namespace {

class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() : selection(&model) {}

    void AddFile(const QString& folder, const QString& name, int searchFolderIndex) {
        ResultRow row;
        row.name = name;
        row.kind = ResultRow::kFile;
        row.folder = model.InternFolder(folder, folder);
        row.date = 1'700'000'000;
        row.searchFolderIndex = std::uint16_t(searchFolderIndex);
        const QString& searchFolder =
            state.searchFolders.strSearchFolder[size_t(searchFolderIndex)];
        row.relativeCut =
            std::uint16_t(searchFolder == QLatin1String("/") ? 1 : searchFolder.size() + 1);
        const int at = model.AppendRow(std::move(row));
        model.FlushPending();
        selection.select(model.index(at, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    AppState state;
    ResultListModel model;
    QItemSelectionModel selection;
};

// A relative path rebuilt from the full path drops the search folder and its "/" only, also
// when the search folder is the root.
TEST_F(SelectionTest, RebuiltRelativePathsKeepWholeNames) {
    state.searchFolders.strSearchFolder[1] = QStringLiteral("/");
    state.searchFolders.strSearchFolder[2] = QStringLiteral("/srv");
    AddFile(QStringLiteral("/"), QStringLiteral("etc~1"), 1);
    AddFile(QStringLiteral("/etc"), QStringLiteral("pass~1"), 1);
    AddFile(QStringLiteral("/srv/data"), QStringLiteral("a~1.txt"), 2);
    const SelectionDisplay shown = BuildFileArray(state, model, &selection);
    ASSERT_TRUE(shown.completed);
    ASSERT_EQ(state.selection.lngSelUBound, 2);
    EXPECT_EQ(state.selection.strSelRelPath[0], QStringLiteral("etc~1"));
    EXPECT_EQ(state.selection.strSelRelPath[1], QStringLiteral("etc/pass~1"));
    EXPECT_EQ(state.selection.strSelRelPath[2], QStringLiteral("data/a~1.txt"));
}

// A selected file is a shortcut by its name's ending, whatever the letter case; the rebuild and
// the counters' tally tell alike.
TEST_F(SelectionTest, AShortcutIsKnownByItsNamesEnding) {
    struct Case {
        const char16_t* name;
        bool shortcut;
    };
    const Case cases[] = {
        {u"Readme.LNK", true},  {u"a.url", true},      {u"a.Url", true},
        {u"x.lnkx", false},     {u"lnk", false},       {u"a.txt", false},
        {u".lnk", true},        {u"a.ln\u212A", true},  // the Kelvin sign folds to "k"
        {u"a.l\u00F1k", false},
    };
    SelectionTally tally;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        model.Clear();
        AddFile(QStringLiteral("/data"), name, 0);
        EXPECT_EQ(BuildFileArray(state, model, &selection).hasShortcut, c.shortcut);
        EXPECT_EQ(tally.Count(model, &selection).hasShortcut, c.shortcut);
    }
}

}  // namespace
}  // namespace korvane
