/*
 * Tests the three history lists behind the Search For, Folders and Destinations boxes. The fixture
 * wires a fixed clock and a fake environment into an AppState. Lists are seeded through
 * AddBuiltInSearchPatterns, InsertPinnedItem and InsertHistoryItem, the Update*History functions
 * are driven as a box would drive them, and each list is read back as "text@when" strings. Each
 * list keeps parallel items and dates vectors, with pinned entries ahead of intFirstHistoryIndex.
 * The cases cover clean-up of typed text, skipping default entries, length and UTF-8 limits,
 * eviction when a list is full, and sorted insertion.
 */
#include <gtest/gtest.h>

#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/PathBytes.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"

namespace korvane {
namespace {

// Fixed reference time returned by the fixture's clock, so an entry stamped by an update compares
// equal to kNow and Described prints it as "now".
const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 0, 0));

// DaysAgo(3) is kNow minus three days; Described turns it back into "3" through daysTo.
QDateTime DaysAgo(int days) {
    return kNow.addDays(-days);
}

enum class Box { SearchFor, Folders, Destinations };

// A list as a test sets it up: pinned items first (undated), then history items with their
// dates (0 for a blank date, else days before now).
struct Item {
    QString text;
    int daysAgo = 0;
};

class HistoryListsTest : public ::testing::Test {
protected:
    // state.platform keeps raw pointers to clock and env; both are declared before state, so they
    // are built before it and destroyed after it.
    HistoryListsTest() : clock(kNow) {
        state.platform.clock = &clock;
        state.platform.env = &env;
        // HOME is the only variable, so "%HOME%" in the cases expands to this folder.
        env.process = {{QStringLiteral("HOME"), QStringLiteral("/home/anna")}};
    }

    HistoryList& List(Box box) {
        switch (box) {
            case Box::SearchFor:
                return state.histories.searchFor;
            case Box::Folders:
                return state.histories.folders;
            default:
                return state.histories.destinations;
        }
    }

    // Built-ins go in first for Search For, so they lead the list ahead of pinned and history
    // items. A daysAgo of 0 becomes an invalid QDateTime, which Described prints as "-".
    void Fill(Box box, const QStringList& pinned, const std::vector<Item>& history) {
        HistoryList& list = List(box);
        if (box == Box::SearchFor) {
            AddBuiltInSearchPatterns(list);
        }
        for (const QString& text : pinned) {
            InsertPinnedItem(list, text, kNow);
        }
        for (const Item& item : history) {
            InsertHistoryItem(list, item.text,
                              item.daysAgo == 0 ? QDateTime() : DaysAgo(item.daysAgo));
        }
    }

    // The update functions take the box text by reference and may rewrite it, for example "
    // *.LNK" becomes "*.LNK". Copying it lets the test compare what the box shows afterwards.
    QString Use(Box box, const QString& text) {
        QString boxText = text;
        switch (box) {
            case Box::SearchFor:
                UpdateSearchForHistory(state, boxText);
                break;
            case Box::Folders:
                UpdateFolderHistory(state, boxText);
                break;
            default:
                UpdateDirHistory(state, boxText);
        }
        return boxText;
    }

    // "text@days" per item, "@now" for an item stamped now and "@-" for a blank date.
    QStringList Described(Box box) {
        const HistoryList& list = List(box);
        QStringList out;
        // items[i] and dates[i] describe the same entry, so both are read with one index.
        for (size_t i = 0; i < list.items.size(); ++i) {
            const QDateTime& date = list.dates[i];
            // An entry 3 days before kNow gives daysTo 3, so "b*" prints as "b*@3"; an invalid
            // date is checked first and prints "-".
            const QString when = !date.isValid() ? QStringLiteral("-")
                                 : date == kNow  ? QStringLiteral("now")
                                                 : QString::number(date.daysTo(kNow));
            out << list.items[i] + QLatin1Char('@') + when;
        }
        return out;
    }

    FixedClock clock;
    FakeEnvironment env;
    AppState state;
};

TEST_F(HistoryListsTest, UsesStampAddOrLeaveTheListsAsTheBoxesRecordThem) {
    // Built-ins keep their two leading blanks and a blank date, and come first in every expected
    // Search For list.
    const QStringList builtIns = {"  *.lnk@-", "  *.mpl@-", "  *.url@-"};
    struct Case {
        const char* what;
        Box box;
        QStringList pinned;
        std::vector<Item> history;
        QString typed;
        QString shown;  // the box text afterwards
        QStringList after;
    };
    // Expected lists show built-ins and pinned titles first, then history sorted without regard to
    // case: "A*@now" comes before "b*@3" although it was added later.
    const std::vector<Case> cases = {
        {"a built-in marker is removed, the built-ins are never stored",
         Box::SearchFor,
         {},
         {},
         "  *.LNK",
         "*.LNK",
         builtIns},
        {"a new pattern sorts into the history, trailing blanks kept in the box only",
         Box::SearchFor,
         {},
         {{"b*", 3}},
         "A*  ",
         "A*  ",
         builtIns + QStringList{"A*@now", "b*@3"}},
        {"an equal pattern (case not significant) is stamped and keeps its case",
         Box::SearchFor,
         {},
         {{"Report*", 3}},
         "  report*",
         "report*",
         builtIns + QStringList{"Report*@now"}},
        {"an empty text changes nothing",
         Box::SearchFor,
         {},
         {{"a", 3}},
         "",
         "",
         builtIns + QStringList{"a@3"}},
        {"a location's trailing '/' goes; the same folder is one entry",
         Box::Folders,
         {},
         {{"/music", 5}},
         "/music/",
         "/music/",
         {"/music@now"}},
        {"two spellings are two folders",
         Box::Folders,
         {},
         {{"/music", 5}},
         "/Music",
         "/Music",
         {"/music@5", "/Music@now"}},
        {"%NAME% is stored expanded while the box shows it as typed",
         Box::Folders,
         {},
         {},
         "%HOME%/Music",
         "%HOME%/Music",
         {"/home/anna/Music@now"}},
        {"a trailing and a leading '|' go",
         Box::Folders,
         {},
         {},
         "|/a|/b|",
         "|/a|/b|",
         {"/a|/b@now"}},
        {"'|' alone is empty once cleaned and is not stored", Box::Folders, {}, {}, "|", "|", {}},
        {"the root stays the root", Box::Folders, {}, {}, "/", "/", {"/@now"}},
        {"a default entry's title is neither stored nor stamped",
         Box::Folders,
         {" Home Folder "},
         {{"/x", 2}},
         " home folder ",
         " home folder ",
         {" Home Folder @now", "/x@2"}},
        {"a destination's trailing '/' goes and its entry is stamped",
         Box::Destinations,
         {},
         {{"/backup", 9}},
         "/backup/",
         "/backup/",
         {"/backup@now"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty lists so that entries from an earlier case cannot match or
        // be stamped.
        state.histories = {};
        Fill(c.box, c.pinned, c.history);
        EXPECT_EQ(Use(c.box, c.typed), c.shown);
        EXPECT_EQ(Described(c.box), c.after);
    }
}

TEST_F(HistoryListsTest, DefaultEntriesFolderListsAreNeverStored) {
    // Slot 0 is compared after expansion and clean-up: "%HOME%/Documents|" loses its "|" and
    // matches the first typed path. Its title "Docs" matches "DOCS" without regard to case.
    state.options.strDefSearchFolder[0] = QStringLiteral("%HOME%/Documents|");
    state.options.strDefSearchFolderTitle[0] = QStringLiteral("Docs");
    state.options.strDefSearchFolder[20] = QStringLiteral("/|/media/usb");
    // Slot 20 counts only while the last index in use reaches it.
    state.defaultSearch.bytLastDefSearchIndex = 20;
    for (const char* typed : {"/home/anna/Documents", "/|/media/usb|", "DOCS"}) {
        SCOPED_TRACE(typed);
        UpdateFolderHistory(state, QString::fromLatin1(typed));
        EXPECT_TRUE(state.histories.folders.items.empty());
    }
    // Slots above the last one in use are left from an earlier build and do not count.
    state.defaultSearch.bytLastDefSearchIndex = 19;
    UpdateFolderHistory(state, QStringLiteral("/|/media/usb"));
    EXPECT_EQ(Described(Box::Folders), QStringList{"/|/media/usb@now"});
}

TEST_F(HistoryListsTest, TextsFrom1024CharactersAndBlankTextsAreNotStored) {
    const QString long1023(1023, QLatin1Char('a'));
    const QString long1024(1024, QLatin1Char('b'));
    // A slash plus 1022 characters gives 1023 characters, which is stored. The next call gives
    // 1024, which is refused.
    UpdateFolderHistory(state, QLatin1Char('/') + long1023.left(1022));
    UpdateFolderHistory(state, QLatin1Char('/') + long1024.left(1023));
    // The length counts after the clean-up: a trailing "|" does not push a text over.
    UpdateFolderHistory(state, QLatin1Char('/') + long1023.left(1022) + QLatin1Char('|'));
    UpdateFolderHistory(state, QStringLiteral("12:00:00 AM"));
    ASSERT_EQ(state.histories.folders.items.size(), 1u);
    EXPECT_EQ(state.histories.folders.items[0].size(), 1023);

    // The three trailing blanks are dropped from the stored item, so the 1023 characters still
    // fit.
    QString pattern = long1023 + QStringLiteral("   ");
    UpdateSearchForHistory(state, pattern);
    ASSERT_EQ(state.histories.searchFor.items.size(), 1u);
    EXPECT_EQ(state.histories.searchFor.items[0], long1023);
}

// A history file is UTF-8 text: a folder whose name holds bytes that are not UTF-8 would come
// back from it as another folder ("fold?"), so it is not kept; its Latin-1 look-alike is.
TEST_F(HistoryListsTest, TextsWithBytesThatAreNotUtf8AreNotStored) {
    // DecodePathBytes gives a text whose bytes are not UTF-8; none of the three boxes stores it.
    UpdateFolderHistory(state, DecodePathBytes("/a/fold\xff|"));
    UpdateDirHistory(state, DecodePathBytes("/a/fold\xff"));
    QString pattern = DecodePathBytes("bad\xff*");
    UpdateSearchForHistory(state, pattern);
    EXPECT_TRUE(state.histories.folders.items.empty());
    EXPECT_TRUE(state.histories.destinations.items.empty());
    EXPECT_TRUE(state.histories.searchFor.items.empty());
    // The same look as a proper character (U+00FF) is valid UTF-8 and is kept.
    UpdateFolderHistory(state, QStringLiteral("/a/fold\u00FF"));
    EXPECT_EQ(state.histories.folders.items, std::vector<QString>{QStringLiteral("/a/fold\u00FF")});
}

TEST_F(HistoryListsTest, AFullListGivesUpItsOldestHistoryEntryNeverAPinnedOne) {
    // Search For: 3 built-ins and 197 patterns; the two oldest share a date: the later goes.
    std::vector<Item> patterns;
    for (int i = 0; i < 197; ++i) {
        // Ages run from 1 to 30 days, except p010 and p150 at 90 days. These two are the oldest,
        // and the tie goes against the later entry, p150.
        patterns.push_back({QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')),
                            i == 10 || i == 150 ? 90 : 1 + i % 30});
    }
    Fill(Box::SearchFor, {}, patterns);
    Use(Box::SearchFor, QStringLiteral("new"));
    const HistoryList& searchFor = state.histories.searchFor;
    // 3 built-ins plus 197 patterns fill the list to 200; adding "new" evicts p150, so the size
    // stays at 200.
    EXPECT_EQ(searchFor.items.size(), 200u);
    EXPECT_EQ(FindHistoryItem(searchFor, QStringLiteral("p150"), Qt::CaseSensitive, 0, 200), -1);
    EXPECT_GE(FindHistoryItem(searchFor, QStringLiteral("p010"), Qt::CaseSensitive, 0, 200), 0);
    EXPECT_EQ(searchFor.items[0], QStringLiteral("  *.lnk"));

    // Locations: 5 titles and 196 history entries; a title is never the oldest.
    std::vector<Item> folders;
    for (int i = 0; i < 196; ++i) {
        folders.push_back(
            {QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0')), i == 42 ? 400 : 2});
    }
    // 5 pinned titles plus 196 entries give 201 items; /f042, at 400 days, is the oldest history
    // entry.
    Fill(Box::Folders, {" A ", " B ", " C ", " D ", " E "}, folders);
    // Index 0 is the pinned " A ". Its 1000-day date is older than anything else, yet it still is
    // not evicted.
    state.histories.folders.dates[0] = DaysAgo(1000);
    Use(Box::Folders, QStringLiteral("/new"));
    const HistoryList& locations = state.histories.folders;
    EXPECT_EQ(locations.items.size(), 201u);
    EXPECT_EQ(locations.items[0], QStringLiteral(" A "));
    EXPECT_EQ(FindHistoryItem(locations, QStringLiteral("/f042"), Qt::CaseSensitive, 0, 201), -1);

    // Destinations without a single date: the last entry gives way, so the box stays at 200.
    std::vector<Item> undated;
    // All 200 entries are undated. "/a" sorts to the front and pushes out the last entry, /d199,
    // leaving /d198 at the back.
    for (int i = 0; i < 200; ++i) {
        undated.push_back({QStringLiteral("/d%1").arg(i, 3, 10, QLatin1Char('0')), 0});
    }
    Fill(Box::Destinations, {}, undated);
    Use(Box::Destinations, QStringLiteral("/a"));
    const HistoryList& destinations = state.histories.destinations;
    EXPECT_EQ(destinations.items.size(), 200u);
    EXPECT_EQ(destinations.items.front(), QStringLiteral("/a"));
    EXPECT_EQ(destinations.items.back(), QStringLiteral("/d198"));
}

TEST_F(HistoryListsTest, SortedInsertionIgnoresCaseAndKeepsPinnedItemsInFront) {
    HistoryList list;
    InsertHistoryItem(list, QStringLiteral("beta"), DaysAgo(1));
    InsertHistoryItem(list, QStringLiteral("Alpha"), DaysAgo(2));
    InsertHistoryItem(list, QStringLiteral(" blank first"), DaysAgo(3));
    // "ALPHA" equals "Alpha" when case is ignored, and is placed after the entry already there.
    InsertHistoryItem(list, QStringLiteral("ALPHA"), DaysAgo(4));  // after its equal
    InsertPinnedItem(list, QStringLiteral("zz pinned"), kNow);
    // Pinned items stay ahead of all history entries, in their own sorted order: " a pinned"
    // before "zz pinned".
    InsertPinnedItem(list, QStringLiteral(" a pinned"), kNow);
    EXPECT_EQ(list.items, (std::vector<QString>{" a pinned", "zz pinned", " blank first", "Alpha",
                                                "ALPHA", "beta"}));
    EXPECT_EQ(list.dates[3], DaysAgo(2));
    EXPECT_EQ(list.dates[4], DaysAgo(4));
    // Two pinned items, so history starts at index 2.
    EXPECT_EQ(list.intFirstHistoryIndex, 2);
    // Entries dated now or later never count as the oldest.
    list.dates[5] = kNow.addDays(1);
    // "beta" now has a future date and is not a candidate. Among the rest, "ALPHA" at index 4, 4
    // days old, is the oldest.
    EXPECT_EQ(OldestHistoryEntry(list, kNow), 4);
}

}  // namespace
}  // namespace korvane
