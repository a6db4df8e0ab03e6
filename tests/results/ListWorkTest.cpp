// Selection, sorting, grouping, the version sort, clearing and the hand-back on activation,
// driven through the result list panel as a user's clicks would drive them, with a host that
// stands for the panels above it.
#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/YieldToEvents.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "results/ColumnWidths.h"
#include "results/ResultList.h"
#include "results/Sorting.h"
#include "results/VersionOrder.h"
#include "results/ui/ResultListPanel.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"

namespace korvane {
namespace {

const QString kFolderType = QStringLiteral("  File Folder");

// The panels above the list: the criteria's two check boxes, the repeated search, the delete and
// shortcut editing, as plain values and counters.
class FakeListHost : public ResultListHost {
public:
    // Answers `FastSortTicked`. While true, sorts leave out the spacer rows and the group label
    // shows 1.
    bool fastSort = false;
    bool repeatTicked = false;
    int searches = 0;
    int deletes = 0;
    int cleared = 0;
    int focused = 0;
    // The last value the panel passed to `ShowEditTargets`.
    bool editTargetsShown = false;

    bool FastSortTicked() const override { return fastSort; }
    bool RepeatSearchTicked() const override { return repeatTicked; }
    void RepeatSearch() override { ++searches; }
    void cmdDeleteSelected_Click() override { ++deletes; }
    void ShowEditTargets(bool shown) override { editTargetsShown = shown; }
    void ListCleared() override { ++cleared; }
    void FocusAfterActivation() override { ++focused; }
    void OpenListedObject(const QString& path, const QString& typeName) override {
        opened << path + QLatin1Char('|') + typeName;
    }
    // Records only where the menu was asked for; no menu is shown.
    void ShowContextMenu(QAbstractItemView&, const ResultListModel&,
                         const QPoint& position) override {
        menus.push_back(position);
    }
    // Records each request. The returned value is `dropListRequests`, and while it is true the
    // panel leaves the list as it is.
    bool DropListRequest(const QString& request) override {
        requests << request;
        return dropListRequests;
    }

    QStringList opened;  // "path|type"
    std::vector<QPoint> menus;
    QStringList requests;
    bool dropListRequests = false;
};

class ListWorkTest : public ::testing::Test {
protected:
    // The fixed clock gives every log line the same time stamp, which `LogEntries` uses to pick
    // out this test's entries.
    ListWorkTest() : clock(QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9))) {
        // The prompter, clock, launcher and file system are put into the state before the log is
        // opened and the panel is built, which reach them through it.
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        state.platform.launcher = &launcher;
        state.platform.fs = &fs;
        // The action log is kept in the test's temporary folder and opened before the panel
        // exists, so the panel's first entries land in it.
        state.paths.strActionLogFile = dir.path() + QStringLiteral("/action.log");
        state.options.blnFileLog = true;
        OpenActionLog(state);
        panel = std::make_unique<ResultListPanel>(state, host);
        state.columns.blnSorted = false;  // rows stand in the order the tests add them
    }

    // The panel owns the model; rows are added straight to it, bypassing any search.
    ResultListModel& Model() { return panel->ResultModel(); }
    QTreeView* List() { return panel->findChild<QTreeView*>(QStringLiteral("lstMain")); }
    QString Label(const char* name) {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    // A file row's folder is `folder`; a folder row's folder is the folder itself, `folder/name`.
    // `relativeCut` is the folder's length plus one, so with "/data" it is 6 and the relative path
    // of "/data/b.lnk" is "b.lnk".
    int Add(const QString& name, bool isFile, qint64 size = 1, const QString& version = {},
            const QString& folder = QStringLiteral("/data")) {
        ResultRow row;
        row.name = name;
        row.kind = isFile ? ResultRow::kFile : ResultRow::kFolder;
        row.folder = Model().InternFolder(isFile ? folder : folder + QLatin1Char('/') + name,
                                          isFile ? folder : folder + QLatin1Char('/') + name);
        row.size = size;
        row.date = 1'700'000'000;
        row.versionText = Model().InternText(version);
        row.relativeCut = static_cast<std::uint16_t>(folder.size() + 1);
        // `AppendRow` returns the new row's index. `FlushPending` runs after each append, so every
        // added row is in the model before the test goes on.
        const int at = Model().AppendRow(std::move(row));
        Model().FlushPending();
        return at;
    }
    int AddFile(const QString& name, qint64 size = 1, const QString& version = {}) {
        return Add(name, true, size, version);
    }

    // Spacer rows have an empty text, so they show as "" in the expected lists.
    QStringList Names() {
        QStringList names;
        for (int row = 0; row < Model().RowCount(); ++row) {
            names << Model().RowText(row);
        }
        return names;
    }
    QStringList Selected() {
        QStringList names;
        for (int row = 0; row < Model().RowCount(); ++row) {
            if (List()->selectionModel()->isRowSelected(row, QModelIndex())) {
                names << Model().RowText(row);
            }
        }
        return names;
    }
    // Adds each row, across all its columns, to the current selection without clearing it.
    void Select(const QList<int>& rows) {
        for (int row : rows) {
            List()->selectionModel()->select(
                Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Keeps only lines that start with the clock's 19-character stamp and drops the stamp, so each
    // entry begins with the space after it.
    QStringList LogEntries() {
        QFile file(state.paths.strActionLogFile);
        QStringList entries;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString& line :
                 QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
                if (line.startsWith(QStringLiteral("12/14/2026 13:05:09"))) {
                    entries << line.mid(19);
                }
            }
        }
        return entries;
    }
    // Regroups the list as it stands, on `column`, as the end of a search does.
    long Regroup(int groupColumn = 1) {
        // `PlacelstMainInArray` gives the row count that `GrouplstMain` works on; `items` returns
        // the rows plus the spacer rows added.
        const long r = panel->PlacelstMainInArray(Model().RowCount());
        long items = 0;
        panel->GrouplstMain(r, items, groupColumn);
        return items;
    }

    QTemporaryDir dir;
    test::FakePrompter prompter;
    FixedClock clock;
    RecordingLauncher launcher;
    FileSystem fs;
    AppState state;
    FakeListHost host;
    std::unique_ptr<ResultListPanel> panel;
};

TEST_F(ListWorkTest, GroupsNeighboursWithEqualKeysBetweenSpacerRows) {
    struct Case {
        QStringList keys;
        QStringList rows;
        long items;
    };
    const QString S;  // a spacer row
    // Only neighbours with equal keys share a group, so "A,B,A" makes three groups. Letter case
    // does not split a group but a trailing space does. Six keys in three groups give 8 items: 6
    // rows and 2 spacers.
    const std::vector<Case> cases = {
        {{}, {}, 0},
        {{"A"}, {"A"}, 1},
        {{"A", "A", "B", "B", "B", "C"}, {"A", "A", S, "B", "B", "B", S, "C"}, 8},
        {{"A", "B", "A"}, {"A", S, "B", S, "A"}, 5},
        {{"Report.txt", "REPORT.TXT"}, {"Report.txt", "REPORT.TXT"}, 2},
        {{"A ", "A"}, {"A ", S, "A"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.join(QLatin1Char(',')).toStdString());
        panel->ClearList();
        for (const QString& key : c.keys) {
            AddFile(key);
        }
        const long items = Regroup();
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(Names(), c.rows);
    }
    // The groups a caller shows: A,A,B,B,B,C gives 3; no rows gives 1.
    EXPECT_EQ(GroupCount(8, 6), 3);
    EXPECT_EQ(GroupCount(0, 0), 1);
}

TEST_F(ListWorkTest, RegroupKeepsSelectionAndNeverSelectsSpacers) {
    AddFile("A");
    AddFile("B");
    AddFile("B");
    AddFile("C");
    // The rows "B" (index 1) and "C" (index 3) are selected. After the regroup the selection
    // follows those rows, not the indexes, and the second "B" stays unselected.
    Select({1, 3});
    Regroup();
    EXPECT_EQ(Names(), (QStringList{"A", "", "B", "B", "", "C"}));
    EXPECT_EQ(Selected(), (QStringList{"B", "C"}));
}

TEST_F(ListWorkTest, HeaderClickSortsOnValuesAndFlipsOnSecondClick) {
    AddFile("small", 5);
    // A thirteen-digit size still sorts last, so sizes are compared as numbers and not as text.
    AddFile("huge", 1'000'000'000'000);  // thirteen digits
    AddFile("b-twenty", 20);
    AddFile("a-twenty", 20);
    // The sort lets the window paint but holds the user's keys and clicks until it is done: a
    // search or an action started halfway would meet rows and selection half moved.
    bool heldDuringSort = false;
    // The zero-delay timer can only run while the sort processes events, so it samples
    // `UserInputHeld` mid-sort.
    QTimer::singleShot(0, [&] { heldDuringSort = UserInputHeld(); });
    panel->lstMain_ColumnClick(SizeSubItem + 1);
    EXPECT_TRUE(heldDuringSort);
    EXPECT_FALSE(UserInputHeld());
    // Ascending by size, the two sizes of 20 share a group, ordered by name; three groups in all.
    EXPECT_EQ(Names(), (QStringList{"small", "", "a-twenty", "b-twenty", "", "huge"}));
    EXPECT_EQ(Label("lblGroups"), QStringLiteral("3"));
    // A second click on the same column reverses the order. Equal sizes keep the name order in
    // both directions.
    panel->lstMain_ColumnClick(SizeSubItem + 1);
    // Reversed, and equal sizes still stand by name.
    EXPECT_EQ(Names(), (QStringList{"huge", "", "a-twenty", "b-twenty", "", "small"}));
    // Each header click is logged with the column's name.
    EXPECT_EQ(LogEntries(), (QStringList{" User selected to sort by column - Size",
                                         " User selected to sort by column - Size"}));

    // Another column keeps the order set: descending stays descending.
    host.fastSort = true;
    panel->lstMain_ColumnClick(NameColumn + 1);
    EXPECT_EQ(Names(), (QStringList{"small", "huge", "b-twenty", "a-twenty"}));
    EXPECT_EQ(Label("lblGroups"), QStringLiteral("1"));
}

// Every search ends with its rows in the stored sort, also after an earlier search's regroup;
// the first click on the sort column then reverses that order.
TEST_F(ListWorkTest, EverySearchEndsSortedOnTheStoredKey) {
    // The stored sort is Name ascending, so the end of each search sorts and groups by name.
    state.columns.intSortKey = NameColumn;
    state.columns.intSortOrder = 0;
    // Two searches in a row check that the second is sorted even though the first left its spacer
    // rows behind.
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        panel->ClearList();
        AddFile("c.txt");
        AddFile("a.txt");
        AddFile("b.txt");
        panel->GroupListAfterSearch();
        EXPECT_EQ(Names(), (QStringList{"a.txt", "", "b.txt", "", "c.txt"}));
        EXPECT_EQ(Label("lblGroups"), QStringLiteral("3"));
    }
    EXPECT_EQ(List()->header()->sortIndicatorSection(), NameColumn);
    EXPECT_EQ(List()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // The first click on the column already sorted on reverses it.
    panel->lstMain_ColumnClick(NameColumn + 1);
    EXPECT_EQ(Names(), (QStringList{"c.txt", "", "b.txt", "", "a.txt"}));

    // With Fast Sort the rows are sorted and not grouped.
    host.fastSort = true;
    panel->ClearList();
    AddFile("b.txt");
    AddFile("a.txt");
    panel->GroupListAfterSearch();
    EXPECT_EQ(Names(), (QStringList{"b.txt", "a.txt"}));  // descending since the click
    EXPECT_EQ(Label("lblGroups"), QStringLiteral("1"));
}

// What one sort keeps for the next (the name order, the Year-Rank cells) follows a rename and
// rows added since.
TEST_F(ListWorkTest, SortsAfterARenameOrNewRowsUseTheNewNames) {
    host.fastSort = true;
    // Stored key Size, so the first click on Name sorts ascending.
    state.columns.intSortKey = SizeSubItem;
    state.columns.intSortOrder = 0;
    AddFile("b 1990.txt");
    AddFile("c 1985.txt");
    AddFile("a 2001.txt");
    panel->lstMain_ColumnClick(NameColumn + 1);
    EXPECT_EQ(Names(), (QStringList{"a 2001.txt", "b 1990.txt", "c 1985.txt"}));
    // Sorting on Year-Rank orders by the year in each name: 1985, 1990, 2001.
    panel->lstMain_ColumnClick(YRYearRank + 1);
    EXPECT_EQ(Names(), (QStringList{"c 1985.txt", "b 1990.txt", "a 2001.txt"}));

    // Row 2 is "a 2001.txt" at this point. The rename has to reach the keys that the next sort
    // reuses.
    Model().SetCellText(2, NameColumn, QStringLiteral("d 1970.txt"));
    panel->lstMain_ColumnClick(YRYearRank + 1);  // the same column: descending
    EXPECT_EQ(Names(), (QStringList{"b 1990.txt", "c 1985.txt", "d 1970.txt"}));
    // Another column keeps the descending order, so the names run d, c, b.
    panel->lstMain_ColumnClick(NameColumn + 1);
    EXPECT_EQ(Names(), (QStringList{"d 1970.txt", "c 1985.txt", "b 1990.txt"}));

    AddFile("a 1999.txt");
    // All sizes are equal, so the rows stand by name ascending, and the added row is placed among
    // them.
    panel->lstMain_ColumnClick(SizeSubItem + 1);  // equal sizes stand by name
    EXPECT_EQ(Names(), (QStringList{"a 1999.txt", "b 1990.txt", "c 1985.txt", "d 1970.txt"}));
}

// Text columns sort in the order of the user's language, names that differ only in letter case
// side by side in one group; the C locale keeps the order of the characters.
TEST_F(ListWorkTest, TextColumnsSortInTheLanguagesOrder) {
    // The default locale is put back when the test ends, even when a check fails midway.
    struct Restore {
        QLocale before = QLocale();
        ~Restore() { QLocale::setDefault(before); }
    } restore;
    const QStringList names = {"Zoë.mp3",   "Édith.mp3", "edith.mp3", "Edith.mp3", "apple.mp3",
                               "Äpfel.mp3", "zed.mp3",   "_x.mp3",    "10.mp3",    "9.mp3"};
    struct Case {
        QLocale locale;
        QStringList grouped;  // after a click on Name, with the spacer rows
        QStringList folders;  // after a click on Path, Fast Sort ticked
    };
    // Under English, punctuation and digits come first and digits compare as text ("10" before
    // "9"). "Edith" and "edith" share a group, while "Édith" has its own. Under the C locale the
    // characters' codes decide, so the accented names come after all ASCII names.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"_x.mp3", "", "10.mp3", "", "9.mp3", "", "Äpfel.mp3", "", "apple.mp3", "", "Edith.mp3",
          "edith.mp3", "", "Édith.mp3", "", "zed.mp3", "", "Zoë.mp3"},
         {"/data/Ärger", "/data/b", "/data/Élan", "/data/f"}},
        {QLocale::c(),
         {"10.mp3", "", "9.mp3", "", "_x.mp3", "", "apple.mp3", "", "Edith.mp3", "edith.mp3", "",
          "zed.mp3", "", "Zoë.mp3", "", "Äpfel.mp3", "", "Édith.mp3"},
         {"/data/b", "/data/f", "/data/Ärger", "/data/Élan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        host.fastSort = false;
        panel->ClearList();
        for (const QString& name : names)
            AddFile(name);
        // Stored key Size, so the click on Name sorts ascending in each round.
        state.columns.intSortKey = SizeSubItem;  // a click on another column sorts ascending
        state.columns.intSortOrder = 0;
        panel->lstMain_ColumnClick(NameColumn + 1);
        EXPECT_EQ(Names(), c.grouped);
        // Ten names with one pair that differ only in case give nine groups.
        EXPECT_EQ(Label("lblGroups"), QStringLiteral("9"));
        // The groups stand in QCollator's order for the locale.
        QStringList groups;
        // The case-folded first name of each group, in list order, has to be already sorted under
        // the locale's `QCollator`.
        for (const QString& name : Names()) {
            if (!name.isEmpty() && (groups.isEmpty() || groups.last() != name.toCaseFolded()))
                groups << name.toCaseFolded();
        }
        QStringList collated = groups;
        const QCollator collator(c.locale);
        std::sort(collated.begin(), collated.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        EXPECT_EQ(groups, collated);
        // The version sort groups the names in the same order.
        panel->cmdDoVersionSort_Click();
        EXPECT_EQ(Names(), c.grouped);

        // Folder rows sorted on Path with Fast Sort, whose order differs between the two locales
        // in the same way as the names.
        host.fastSort = true;
        panel->ClearList();
        for (const char* folder : {"f", "Élan", "b", "Ärger"})
            Add(QString::fromUtf8(folder), false);
        state.columns.intSortKey = SizeSubItem;
        panel->lstMain_ColumnClick(PathSubItem + 1);
        QStringList folders;
        for (int row = 0; row < Model().RowCount(); ++row)
            folders << Model().CellText(row, PathSubItem);
        EXPECT_EQ(folders, c.folders);
    }
}

TEST_F(ListWorkTest, HeaderClickKeepsTheSelectionAndIsIgnoredInPlaylistMode) {
    AddFile("c");
    AddFile("a");
    AddFile("b");
    // Row 0 ("c") is selected, while the current row is row 1 ("a") and stays unselected.
    Select({0});
    List()->selectionModel()->setCurrentIndex(Model().index(1, 0), QItemSelectionModel::NoUpdate);
    panel->lstMain_ColumnClick(NameColumn + 1);
    EXPECT_EQ(Selected(), QStringList{"c"});
    EXPECT_EQ(Label("lblNumOfFilesSelected"), QStringLiteral("1"));
    // The current row goes with its row, through the regroup's added spacer rows and back.
    ASSERT_TRUE(List()->selectionModel()->currentIndex().isValid());
    // The current row is found again by its text after the spacers were added.
    EXPECT_EQ(Model().RowText(List()->selectionModel()->currentIndex().row()), "a");
    host.fastSort = true;
    // Fast Sort drops the spacers and sorts the other way, and the current and selected rows still
    // follow their rows.
    panel->lstMain_ColumnClick(NameColumn + 1);
    EXPECT_EQ(Names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Model().RowText(List()->selectionModel()->currentIndex().row()), "a");
    EXPECT_EQ(Selected(), QStringList{"c"});

    // In playlist mode a header click changes nothing and is not logged, so only the two earlier
    // clicks' entries remain.
    state.automation.blnPlaylistMode = true;
    const QStringList before = Names();
    panel->lstMain_ColumnClick(NameColumn + 1);
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(LogEntries().size(), 2);
}

TEST_F(ListWorkTest, VersionSortPutsHighestVersionFirstWithinEachName) {
    // A negative result puts the first version first. Parts compare as numbers despite leading
    // spaces, so 10 comes before 9, any version comes before an empty one, and "2.0" equals
    // "2.0.0".
    EXPECT_LT(CompareVersionsDescending(ParseVersion(" 10. 0"), ParseVersion(" 9. 0")), 0);
    EXPECT_LT(CompareVersionsDescending(ParseVersion("1.0"), ParseVersion("")), 0);
    EXPECT_EQ(CompareVersionsDescending(ParseVersion("2.0"), ParseVersion("2.0.0")), 0);

    AddFile("a.dll", 1, " 1.0. 0.0");
    AddFile("b.dll", 1, " 2.0. 0.0");
    AddFile("a.dll", 1, "");
    AddFile("A.DLL", 1, " 10.0. 0.0");
    AddFile("a.dll", 1, " 9.0. 0.0");
    Select({1});
    panel->cmdDoVersionSort_Click();
    QStringList shown;
    for (int row = 0; row < Model().RowCount(); ++row) {
        shown << Model().RowText(row) + QLatin1Char('=') + Model().CellText(row, VersionSubItem);
    }
    // Names group regardless of case, highest version first and the empty version last. A spacer
    // row (shown as "=") separates the two names, and the selected "b.dll" row stays selected.
    EXPECT_EQ(shown, (QStringList{"A.DLL= 10.0. 0.0", "a.dll= 9.0. 0.0", "a.dll= 1.0. 0.0",
                                  "a.dll=", "=", "b.dll= 2.0. 0.0"}));
    EXPECT_EQ(Label("lblGroups"), QStringLiteral("2"));
    EXPECT_EQ(Selected(), QStringList{"b.dll"});
    EXPECT_EQ(LogEntries(), QStringList{" User selected to do version sort."});

    // With Fast Sort the version sort adds no spacer and the group label shows 1.
    host.fastSort = true;
    panel->cmdDoVersionSort_Click();
    EXPECT_EQ(Names(), (QStringList{"A.DLL", "a.dll", "a.dll", "a.dll", "b.dll"}));
    EXPECT_EQ(Label("lblGroups"), QStringLiteral("1"));
}

TEST_F(ListWorkTest, SelectionCommandsMarkRowsRebuildAndLog) {
    Add("docs", false);
    AddFile("a.txt", 1000);
    AddFile("b.lnk", 234);
    Add("music", false);
    AddFile("c.txt", 1'000'000);
    state.columns.intSortKey = TypeSubItem;
    // Grouping on the type column puts spacer rows among the five rows, so the selection commands
    // below must pass over them.
    Regroup(TypeSubItem + 1);  // folders, spacer, files: spacer rows in the list
    ASSERT_EQ(Names(), (QStringList{"docs", "", "a.txt", "b.lnk", "", "music", "", "c.txt"}));

    // Select All takes every row except the spacers. The size total 1000 + 234 + 1,000,000 gives
    // "1,001,234".
    panel->cmdSelectAll_Click();
    EXPECT_EQ(Selected(), (QStringList{"docs", "a.txt", "b.lnk", "music", "c.txt"}));
    EXPECT_EQ(Label("lblNumOfFilesSelected"), QStringLiteral("3"));
    EXPECT_EQ(Label("lblNumOfDirsSelected"), QStringLiteral("2"));
    EXPECT_EQ(Label("lblTotalSize"), QStringLiteral("1,001,234"));
    // The Edit Links button is shown while the `.lnk` row is selected, and hidden when it is not.
    EXPECT_TRUE(host.editTargetsShown);
    // `lngSelUBound` is the last index of the arrays, one less than the five selected rows. The
    // arrays follow list order.
    EXPECT_EQ(state.selection.lngSelUBound, 4);
    EXPECT_EQ(state.selection.strSelPathName[1], QStringLiteral("/data/a.txt"));
    EXPECT_FALSE(state.selection.blnSelIsFile[0]);
    EXPECT_EQ(state.selection.strSelRelPath[2], QStringLiteral("b.lnk"));

    panel->cmdSelectAllDirs_Click();
    EXPECT_EQ(Selected(), (QStringList{"docs", "music"}));
    EXPECT_FALSE(host.editTargetsShown);

    panel->cmdSelectAllFiles_Click();
    EXPECT_EQ(Selected(), (QStringList{"a.txt", "b.lnk", "c.txt"}));
    EXPECT_EQ(state.selection.lngSelUBound, 2);

    // Reverse flips the selection over the non-spacer rows only; doing it twice gives the files
    // back.
    panel->cmdSelectReverse_Click();
    EXPECT_EQ(Selected(), (QStringList{"docs", "music"}));
    panel->cmdSelectReverse_Click();
    EXPECT_EQ(Selected(), (QStringList{"a.txt", "b.lnk", "c.txt"}));

    panel->cmdSelectNone_Click();
    EXPECT_TRUE(Selected().isEmpty());
    // With nothing selected the upper bound is -1.
    EXPECT_EQ(state.selection.lngSelUBound, -1);
    EXPECT_EQ(Label("lblNumOfFilesSelected"), QStringLiteral("0"));
    EXPECT_EQ(Label("lblTotalSize"), QStringLiteral("1,001,234"));  // every file row counts

    EXPECT_EQ(LogEntries(), (QStringList{" User selected all files and folders",
                                         " User selected all folders", " User selected all files.",
                                         " User selected to reverse current selection.",
                                         " User selected to reverse current selection."}));
}

// The counters and the Edit Links button follow the selection however it changes: by the keys,
// Ctrl+A in the list and a right click, not only by a left click or a selection button.
TEST_F(ListWorkTest, CountersFollowTheKeysCtrlAAndARightClick) {
    Add("docs", false);
    AddFile("a.txt");
    AddFile("b.lnk");
    Add("music", false);
    AddFile("c.txt");
    state.columns.intSortKey = TypeSubItem;
    Regroup(TypeSubItem + 1);
    ASSERT_EQ(Names(), (QStringList{"docs", "", "a.txt", "b.lnk", "", "music", "", "c.txt"}));
    // The panel is shown so the key and mouse events reach the list.
    panel->show();
    QTreeView* list = List();
    list->setFocus();
    const auto rowCentre = [&](int row) {
        return list->visualRect(Model().index(row, 0)).center();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* files;
        const char* folders;
        bool editTargets;
    };
    // Rows are: 0 docs, 1 spacer, 2 a.txt, 3 b.lnk, 4 spacer, 5 music, 6 spacer, 7 c.txt. The keys
    // step onto spacer rows, so three Shift+Down from row 0 reach b.lnk, and Home, Down, Down
    // reach a.txt. Spacers are never counted.
    const Step steps[] = {
        {"Home selects the first row", [&] { QTest::keyClick(list, Qt::Key_Home); }, "0", "1",
         false},
        {"Shift+Down over a spacer row to the shortcut",
         [&] {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
         },
         "2", "1", true},
        {"Ctrl+Down moves on, Space adds the folder",
         [&] {
             QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
             QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
             QTest::keyClick(list, Qt::Key_Space);
         },
         "2", "2", true},
        {"Ctrl+Space takes the shortcut out",
         [&] {
             for (int i = 0; i < 2; ++i)
                 QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
             QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
         },
         "1", "2", false},
        {"Ctrl+A", [&] { QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier); }, "3", "2", true},
        {"Shift+End from the first file",
         [&] {
             for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down})
                 QTest::keyClick(list, key);
             QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
         },
         "3", "1", true},
        {"a right click on an unselected row selects it alone",
         [&] {
             list->selectionModel()->select(
                 Model().index(7, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
             QTest::mousePress(list->viewport(), Qt::RightButton, {}, rowCentre(7));
             QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, rowCentre(7));
         },
         "1", "0", false},
    };
    // A single answer is queued, since only the first right click brings the warning.
    prompter.Answer(vbOK);  // the context menu's warning at the first right click
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Processes the queued events so that the selection's change reaches the labels before
        // they are read.
        QApplication::processEvents();
        EXPECT_EQ(Label("lblNumOfFilesSelected"), QString::fromLatin1(step.files));
        EXPECT_EQ(Label("lblNumOfDirsSelected"), QString::fromLatin1(step.folders));
        EXPECT_EQ(host.editTargetsShown, step.editTargets);
    }
}

// The counters count each selected row once, whatever ranges the selection holds, and follow the
// list through the changes that move, add, remove or change rows; they read what the rebuild of
// the arrays reads.
TEST_F(ListWorkTest, CountersAgreeWithTheRebuildAfterTheListChanges) {
    Add("docs", false);
    AddFile("b.lnk");
    AddFile("a.txt", 300);
    Add("music", false);
    AddFile("c.txt", 200);
    struct Change {
        const char* what;
        std::function<void()> change;
    };
    // Each change is applied in turn, so later ones act on the list the earlier ones left: sorted
    // twice, without spacers, with a row added, renamed and removed.
    const Change changes[] = {
        {"nothing", [] {}},
        {"a sort with regrouping", [&] { panel->lstMain_ColumnClick(SizeSubItem + 1); }},
        {"the order reversed", [&] { panel->lstMain_ColumnClick(SizeSubItem + 1); }},
        {"the spacer rows removed", [&] { panel->RemoveUnusedListItems(); }},
        {"a row added", [&] { AddFile("d.url"); }},
        {"the shortcut renamed",
         [&] {
             for (int row = 0; row < Model().RowCount(); ++row) {
                 if (Model().RowText(row) == QLatin1String("b.lnk"))
                     Model().SetCellText(row, ExtSubItem, QStringLiteral("txt"));
             }
         }},
        {"a row made neither file nor folder",
         [&] { Model().SetCellColour(0, DateSubItem, kColourBlack); }},
        {"a row removed", [&] { Model().RemoveRowsAt({1}); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // Every row twice, in ranges that overlap and run over spacer rows.
        QItemSelection ranges;
        // A range over the whole table, then each row alone from the last up, so every row lies in
        // two ranges at once.
        const int last = Model().RowCount() - 1;
        const int lastColumn = Model().columnCount() - 1;
        ranges.append(QItemSelectionRange(Model().index(0, 0), Model().index(last, lastColumn)));
        for (int row = last; row >= 0; --row)
            ranges.append(QItemSelectionRange(Model().index(row, 0), Model().index(row, 0)));
        // The first pass selects through the overlapping ranges, the second only the last row;
        // `ClearAndSelect` replaces any earlier selection.
        for (const bool all : {true, false}) {
            List()->selectionModel()->select(
                all ? ranges : QItemSelection(Model().index(last, 0), Model().index(last, 0)),
                QItemSelectionModel::ClearAndSelect);
            QApplication::processEvents();
            // The labels and the Edit Links state are read as the selection's change left them,
            // then compared with what `BuildFileArray` sets from the same selection.
            const QString files = Label("lblNumOfFilesSelected");
            const QString folders = Label("lblNumOfDirsSelected");
            const bool editTargets = host.editTargetsShown;
            panel->BuildFileArray();
            EXPECT_EQ(files, Label("lblNumOfFilesSelected")) << (all ? "all" : "last");
            EXPECT_EQ(folders, Label("lblNumOfDirsSelected")) << (all ? "all" : "last");
            EXPECT_EQ(editTargets, host.editTargetsShown) << (all ? "all" : "last");
        }
    }
}

TEST_F(ListWorkTest, PlaylistModeSelectsOnlyEntriesWhoseFileWasFound) {
    state.automation.blnPlaylistMode = true;
    AddFile("found.mp3");
    const int missing = AddFile("missing.mp3");
    // A `kNoDate` row stands for a playlist entry whose file was not found.
    Model().MutableRow(missing).flags |= ResultRow::kNoDate;
    // In playlist mode Select All leaves out that row and fills no relative paths.
    panel->cmdSelectAll_Click();
    EXPECT_EQ(Selected(), QStringList{"found.mp3"});
    EXPECT_TRUE(state.selection.strSelRelPath.empty());
    // Selected by hand, the missing entry is still handed on, at index 1, with its no-date mark.
    Select({missing});
    panel->BuildFileArray();
    EXPECT_EQ(state.selection.lngSelUBound, 1);
    EXPECT_TRUE(state.selection.blnSelNoDate[1]);
    EXPECT_EQ(state.selection.strSelPathName[1], QStringLiteral("/data/missing.mp3"));
}

// A selected object is handed on as listed, whatever its name holds and whether or not it is
// still there: the action that meets a vanished object reports it, and a click never waits for
// the disk.
TEST_F(ListWorkTest, SelectedObjectsAreHandedOnAsListed) {
    // Only "kept~1.txt" is created on disk. The other rows name files that do not exist and are
    // handed on all the same, with nothing logged.
    QFile(dir.path() + QStringLiteral("/kept~1.txt")).open(QIODevice::WriteOnly);
    Add("kept~1.txt", true, 1, {}, dir.path());
    Add("gone~1.txt", true, 1, {}, dir.path());
    Add("gone.txt", true, 1, {}, dir.path());
    AddFile("plain.txt");
    Select({0, 1, 2, 3});
    panel->BuildFileArray();
    EXPECT_EQ(state.selection.lngSelUBound, 3);
    EXPECT_EQ(state.selection.strSelName[1], QStringLiteral("gone~1.txt"));
    EXPECT_EQ(state.selection.strSelPathName[1], dir.path() + QStringLiteral("/gone~1.txt"));
    EXPECT_EQ(state.selection.strSelPathName[2], dir.path() + QStringLiteral("/gone.txt"));
    EXPECT_EQ(state.selection.strSelName[3], QStringLiteral("plain.txt"));
    EXPECT_EQ(Label("lblNumOfFilesSelected"), QStringLiteral("4"));
    EXPECT_EQ(LogEntries(), QStringList{});
}

TEST_F(ListWorkTest, ClearListResetsTheWindowToItsIdleState) {
    AddFile("a.txt");
    panel->cmdSelectAll_Click();
    auto* version = panel->findChild<QWidget*>(QStringLiteral("cmdDoVersionSort"));
    ASSERT_NE(version, nullptr);
    version->show();
    // A launcher of the delete command, registered as the panel that makes it will.
    auto* deleteButton = new QPushButton(panel.get());
    deleteButton->setObjectName(QStringLiteral("cmdDeleteSelected"));
    deleteButton->hide();
    panel->Switches().shown.push_back(deleteButton);
    host.editTargetsShown = true;
    panel->ClearList();
    EXPECT_EQ(Model().RowCount(), 0);
    EXPECT_EQ(Label("lblNumOfFilesSelected"), QString());
    EXPECT_EQ(Label("lblTotalSize"), QString());
    EXPECT_EQ(Label("lblStatus"), QString());
    EXPECT_TRUE(version->isHidden());
    EXPECT_FALSE(host.editTargetsShown);
    EXPECT_FALSE(deleteButton->isHidden());
    EXPECT_EQ(host.cleared, 1);  // the search's counters are emptied with the list
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("fraSelection"))->isHidden());
}

TEST_F(ListWorkTest, ActivationRepeatsOrEmptiesAfterAnAction) {
    struct Case {
        const char* what;
        bool done, cancelled, repeatTicked, repeatAfterDelete;
        int searches;
        bool emptied;
    };
    // Columns: action done, cancelled, repeat ticked, repeat after delete, expected searches, list
    // emptied. A finished action repeats the search when the box is ticked and empties the list
    // when it is not. A delete repeats only when both its request and the box are on. Copy and
    // cancel change nothing.
    const std::vector<Case> cases = {
        {"move, repeat ticked", true, false, true, false, 1, false},
        {"move, repeat unticked", true, false, false, false, 0, true},
        {"copy", false, false, true, false, 0, false},
        {"cancel", false, true, true, false, 0, false},
        {"delete, repeat ticked", false, false, true, true, 1, false},
        {"delete, repeat unticked", false, false, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->ClearList();
        AddFile("a.txt");
        host.searches = 0;
        state.action.blnActionDone = c.done;
        state.action.blnActionCancelled = c.cancelled;
        state.action.strCreateFileKind = QStringLiteral("Create Txt");
        host.repeatTicked = c.repeatTicked;
        state.action.blnRepeatAfterDelete = c.repeatAfterDelete;
        panel->Form_Activate();
        EXPECT_EQ(host.searches, c.searches);
        EXPECT_EQ(Model().RowCount() == 0, c.emptied);
        // Activation clears the done flag and the file kind to create, but keeps the cancel flag.
        EXPECT_FALSE(state.action.blnActionDone);
        EXPECT_EQ(state.action.blnActionCancelled, c.cancelled);
        EXPECT_TRUE(state.action.strCreateFileKind.isEmpty());
        // The delete's repeat request is used up at this hand-back, honoured or not.
        EXPECT_FALSE(state.action.blnRepeatAfterDelete);
        // A second activation with the box ticked does not search again, since the flags were used
        // up.
        host.repeatTicked = true;
        panel->Form_Activate();
        EXPECT_EQ(host.searches, c.searches);
    }
    // None of these hand-backs asks the user anything.
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(ListWorkTest, ActivationLeavesTheListAloneWhileTheWindowMustKeepIt) {
    // While `DropListRequest` returns true the panel only passes on the request it would have
    // carried out: "Repeat Search" or "Clear List".
    host.dropListRequests = true;
    for (const bool repeatTicked : {true, false}) {
        SCOPED_TRACE(repeatTicked);
        panel->ClearList();
        AddFile("a.txt");
        host.requests.clear();
        host.searches = 0;
        host.repeatTicked = repeatTicked;
        state.action.blnActionDone = true;
        panel->Form_Activate();
        EXPECT_EQ(host.searches, 0);
        EXPECT_EQ(Model().RowCount(), 1);
        EXPECT_EQ(host.requests, QStringList{repeatTicked ? QStringLiteral("Repeat Search")
                                                          : QStringLiteral("Clear List")});
        // The done flag is cleared even though the list was kept.
        EXPECT_FALSE(state.action.blnActionDone);
    }
}

TEST_F(ListWorkTest, ActivationRegroupsOnceAfterTheOptions) {
    AddFile("A");
    AddFile("A");
    AddFile("B");
    Regroup();
    // Returning from the options window with the regroup flag set regroups at that activation.
    state.strActiveForm = QStringLiteral("frmOptions");
    state.blnRegroupAfterOptions = true;
    panel->Form_Activate();
    EXPECT_EQ(Names(), (QStringList{"A", "A", "", "B"}));
    // A later activation from the same window keeps the list as it is.
    panel->Form_Activate();  // back from the still open options window
    EXPECT_EQ(Names(), (QStringList{"A", "A", "", "B"}));

    panel->RemoveUnusedListItems();
    // With Fast Sort the regroup adds no spacer rows to the list stripped of them.
    host.fastSort = true;
    state.blnRegroupAfterOptions = true;
    panel->Form_Activate();
    EXPECT_EQ(Names(), (QStringList{"A", "A", "B"}));
}

TEST_F(ListWorkTest, DoubleClickActsOnTheRowUnderThePointer) {
    panel->show();
    AddFile("a.txt");
    AddFile("b.txt");
    Regroup();
    ASSERT_EQ(Names(), (QStringList{"a.txt", "", "b.txt"}));
    QTreeView* list = List();
    QApplication::processEvents();
    auto at = [&](int row) { return list->visualRect(Model().index(row, 0)).center(); };
    // A double click arrives after the press of its first click.
    auto doubleClick = [&](int row) {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at(row));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at(row));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at(row));
    };
    // A plain click on row 0 first makes it current, so a later double click must act on the row
    // under the pointer and not on the current row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(0));
    doubleClick(2);
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_TRUE(host.opened[0].startsWith(QStringLiteral("/data/b.txt|")))
        << host.opened[0].toStdString();
    // A double click on a spacer row opens nothing.
    doubleClick(1);  // a spacer row
    EXPECT_EQ(host.opened.size(), 1);
}

TEST_F(ListWorkTest, ContextMenuWarningComesOnceAtTheFirstRightClick) {
    panel->show();
    prompter.Answer(vbOK);
    QTreeView* list = List();
    // A point near the bottom of the viewport, below the few rows, so no row is hit.
    const QPoint empty(5, list->viewport()->height() - 5);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, empty);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, empty);
    // The menu itself is the window's: it gets the point under the pointer each time.
    EXPECT_EQ(host.menus, (std::vector<QPoint>{empty, empty}));
    // Two clicks bring one box, an OK-only critical warning.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.Last().style, vbOKOnly + vbCritical);
    EXPECT_TRUE(prompter.Last().text.startsWith(
        QStringLiteral("Taking actions with the context menu may change search results.\r\n\r\n")));
}

TEST_F(ListWorkTest, ProgressWindowDisablesTheMainWindowUntilHidden) {
    panel->show();
    panel->ShowProgress(QStringLiteral("Show"));
    auto* progress = panel->findChild<QWidget*>(QStringLiteral("frmProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(panel->isEnabled());
    // The argument is compared with its exact case, so "hide" leaves the progress window up and
    // the panel disabled.
    panel->ShowProgress(QStringLiteral("hide"));  // only "Hide" hides
    EXPECT_TRUE(progress->isVisible());
    panel->ShowProgress(QStringLiteral("Hide"));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(panel->isEnabled());
}

// The path columns' keys are built from the folder's folded path and the folded name; they must
// be the folded cell texts for every kind of row: the root folder, capitals and letters outside
// ASCII, cuts before, at and past the folder's end, the relative path cut from the short form,
// a cell given its own text, folder rows.
TEST(PathKeysTest, AreTheFoldedCellTexts) {
    ResultListModel model;
    struct Case {
        QString folder;
        QString name;
        int cut;
        bool fromShort;
        bool isFolder;
    };
    // Cuts run from before the folder's end (0) to just after it (10 for "/data/sub") and beyond
    // it (40). Letters outside the basic plane take two UTF-16 units each. Row 6 cuts from the
    // short form, and row 7 is a folder.
    const std::vector<Case> cases = {
        {"/", "Root.TXT", 1, false, false},
        {"/Data/ÄÖ Überall", "Straße É.mp3", 6, false, false},
        {"/data/sub", "b.txt", 0, false, false},
        {"/data/sub", "c.txt", 10, false, false},
        {"/data/sub", "d.txt", 40, false, false},
        {"/DATA/𐐀x", "𐐨Y.txt", 7, false, false},
        {"/Short/F", "e.txt", 3, true, false},
        {"/Data/Folder", "Sub", 6, false, true},
    };
    for (const Case& c : cases) {
        ResultRow row;
        row.name = c.name;
        const QString path = c.isFolder ? c.folder + QLatin1Char('/') + c.name : c.folder;
        row.folder = model.InternFolder(path, path.toLower());
        row.kind = c.isFolder ? ResultRow::kFolder : ResultRow::kFile;
        row.relativeCut = std::uint16_t(c.cut);
        row.relativeFromShort = c.fromShort;
        model.AppendRow(std::move(row));
    }
    model.FlushPending();
    // Row 2 is given its own Path Name text; its key must follow that text, not the folder and
    // name.
    model.SetCellText(2, PathNameSubItem, QStringLiteral("/Own/Text"));
    for (const int column : {PathNameSubItem, PathNameNoSrchSubItem}) {
        const std::vector<CellKey> keys = ColumnKeys(model, column);
        for (int row = 0; row < model.RowCount(); ++row) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(row).arg(column).toStdString());
            EXPECT_EQ(keys[size_t(row)].text, model.CellText(row, column).toCaseFolded());
        }
    }
}

TEST(ColumnWidthsTest, HiddenColumnsWidenPathAndPathName) {
    ColumnWidthInputs base;
    // Column c is stored as 100 × (c + 1), so column 8 (Path) is 900 and column 9 (Path Name) is
    // 1000. Columns 25 and 26 are hidden, and every current width is 7.
    for (int c = 0; c < 27; ++c) {
        base.stored[size_t(c)] = 100 * (c + 1);
        base.shown[size_t(c)] = c <= 24;
        base.current[size_t(c)] = 7;
    }
    struct Case {
        const char* what;
        std::vector<int> hidden;
        bool pathOff;
        int path, pathName;
    };
    // The hidden columns' stored widths go to Path and Path Name. Hiding 2 and 4 adds 300 to Path
    // and 500 to Path Name. With Path turned off and hidden, Path gets 0 and Path Name takes its
    // 900 as well as column 2's 300.
    const std::vector<Case> cases = {
        {"all shown", {}, false, 900, 1000},
        {"2 and 4 hidden", {2, 4}, false, 900 + 300, 1000 + 500},
        {"five hidden", {1, 2, 3, 4, 5}, false, 900 + 200 + 400, 1000 + 300 + 500 + 600},
        {"path off and hidden", {2, 8}, true, 0, 1000 + 300 + 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnWidthInputs in = base;
        in.pathColumnOff = c.pathOff;
        for (int h : c.hidden) {
            in.shown[size_t(h)] = false;
        }
        const auto widths = ComputeColumnWidths(in);
        EXPECT_EQ(widths[8], c.path);
        EXPECT_EQ(widths[9], c.pathName);
        EXPECT_EQ(widths[0], 7);  // the Name column is never changed
        EXPECT_EQ(widths[25], 0);
        EXPECT_EQ(widths[26], 0);
        for (int h : c.hidden) {
            EXPECT_EQ(widths[size_t(h)], 0);
        }
    }

    ColumnWidthInputs locked = base;
    // With widths locked, shown columns keep their current width. A column whose current width is
    // 0 gets its stored width, here 400 for column 3, and a hidden one gets 0.
    locked.lockColumnWidths = true;
    locked.current[3] = 0;  // newly shown
    locked.shown[4] = false;
    const auto widths = ComputeColumnWidths(locked);
    EXPECT_EQ(widths[2], 7);    // the user's width stands
    EXPECT_EQ(widths[3], 400);  // the stored width for a column shown again
    EXPECT_EQ(widths[4], 0);
}

}  // namespace
}  // namespace korvane
