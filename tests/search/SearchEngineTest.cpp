/*
 * Drives SearchEngine end to end over a small temporary tree, with RecordingHost standing in for
 * the result list. Each test sets criteria, search folders and patterns through SearchFor, which
 * runs RunSearchLoops. It then checks the rows the host received, the engine's counters and the
 * action log. The fixture points XDG_DATA_HOME at the tree for the length of each test, which
 * makes the tree's share/Trash the home trash. It also gives the state a fake prompter and a fixed
 * clock, so prompts are answered without a user. Some tests compare the plain walk with the
 * read-ahead workers by setting intReadAheadThreads.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Clock.h"
#include "results/VirtualStore.h"
#include "search/SearchEngine.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/PermissionsBind.h"
#include "support/QtPrinters.h"
#include "support/TempTree.h"

// Lets gtest print a QStringList in failure messages as its items joined by " | ".
static void PrintTo(const QStringList& list, std::ostream* out) {
    *out << list.join(QStringLiteral(" | ")).toStdString();
}

namespace korvane {
namespace {

// Records what a search lists and lets a test stop it after so many rows. As the result list
// does, it notes an object a further pattern finds again in the row that lists it; any other
// second row of one path is recorded, and the test fails on it.
class RecordingHost : public SearchHost {
public:
    // Every row the host accepted, in the order the engine handed them over.
    std::vector<SearchHit> rows;
    int endedEarly = 0;
    // When zero or more, the host sets the engine's stop flag once this many rows are held; -1
    // turns this off.
    int stopAfterRows = -1;
    // Must be set before stopAfterRows or stopAfterYields is used, because both write through it;
    // SetUp sets it.
    SearchEngine* engine = nullptr;

    bool AddFileRow(const SearchHit& object) override { return Add(object); }
    bool AddFolderRow(const SearchHit& object) override { return Add(object); }
    void ShowCurrentFolder(const QString&, bool) override {}
    void ShowSearchFor(const QString&) override {}
    void ShowExamined(qint64, qint64) override {}
    void ShowFound(qint64, qint64, bool) override {}
    void ShowSearching() override {}
    // Counts the calls, so a test can check that an early end was reported at least once.
    void SearchEndedEarly(bool) override { ++endedEarly; }
    void SelectNone() override {}
    void Yield() override {
        // ++yields runs only when a limit is set, because && short-circuits, so yields stays 0
        // otherwise.
        if (stopAfterYields >= 0 && ++yields >= stopAfterYields)
            engine->blnStopClicked = true;
    }
    int stopAfterYields = -1;
    int yields = 0;
    void ShowSkippedNotice(SkippedNotice kind, const QString& text) override {
        notices.emplace_back(kind, text);
    }
    std::vector<std::pair<SkippedNotice, QString>> notices;

private:
    // Scans every held row for the same path. A repeat found by a later pattern (searchForIndex
    // above 1) is refused with false and not stored. Any other repeat raises a test failure but is
    // still stored, so the test sees both rows.
    bool Add(const SearchHit& object) {
        for (const SearchHit& row : rows) {
            if (row.path != object.path)
                continue;
            if (object.searchForIndex > 1)
                return false;
            ADD_FAILURE() << "listed twice: " << object.path.toStdString();
        }
        rows.push_back(object);
        // The stop is only requested here; the engine acts on it at its next check, after this row
        // has been stored.
        if (stopAfterRows >= 0 && int(rows.size()) >= stopAfterRows)
            engine->blnStopClicked = true;
        return true;
    }
};

// A small tree with the cases the walk must handle: nested levels, empty files and folders, a
// hidden file, a link back to the root (a loop), the home trash, lost+found and nested
// recovery folders.
class SearchEngineTest : public ::testing::Test {
protected:
    // Builds the tree before the engine runs: nested levels, empty files and folders, a hidden
    // file, a link back to the root, and the trash, lost+found and recovery folders.
    void SetUp() override {
        tree.AddFile(QStringLiteral("a.txt"), "a");
        tree.AddFile(QStringLiteral("b.mp3"), "b");
        tree.AddFile(QStringLiteral(".hidden.txt"), "h");
        tree.AddFile(QStringLiteral("empty.txt"));
        tree.AddFile(QStringLiteral("Sub1/c.txt"), "c");
        tree.AddFile(QStringLiteral("Sub1/zero.dat"));
        tree.AddFile(QStringLiteral("Sub1/Deep/d.txt"), "d");
        tree.AddFolder(QStringLiteral("Sub1/EmptyDeep"));
        tree.AddFile(QStringLiteral("Sub2/e.TXT"), "e");
        // Sub2/loop points back at the root, so a walk that followed folder links would never end.
        tree.AddLink(QStringLiteral("Sub2/loop"), tree.root());
        tree.AddFolder(QStringLiteral("EmptyTop"));
        tree.AddFile(QStringLiteral("lost+found/x.txt"), "x");
        tree.AddFile(QStringLiteral("share/Trash/files/t.txt"), "t");
        tree.AddFile(QStringLiteral("recovery-mode/g.txt"), "g");
        tree.AddFile(QStringLiteral("recovery-mode/Recovery-Mode/f.txt"), "f");
        // Kept so TearDown can restore it after this test's redirection.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(tree.path(QStringLiteral("share"))));

        // The engine asks and reads through these, so the fake prompter answers any prompt and the
        // clock stays fixed.
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        // File logging is on, with the log in its own temporary folder, so tests can read
        // ActionLog() for the lines the engine wrote.
        state.options.blnFileLog = true;
        state.paths.strActionLogFile = logDir.path() + QStringLiteral("/action.log");
        OpenActionLog(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
        host.engine = &engine;
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedDataHome); }

    // Sets the criteria and the 1-based search folder and pattern slots with their counts, then
    // runs the whole search and keeps its end state in lastEnd. With no folders given, it searches
    // the tree root.
    void SearchFor(FilesVsDirs kind, bool subFolders, const QStringList& patterns,
                   const QStringList& folders = {}) {
        SearchCriteria criteria;
        criteria.kind = kind;
        criteria.includeSubFolders = subFolders;
        criteria.attributeStates = attributes;
        engine.SetCriteria(criteria);
        // Slot 0 of both arrays is left unused; entries from 1 up to the count are the ones set.
        const QStringList searchFolders = folders.isEmpty() ? QStringList{tree.root()} : folders;
        for (int i = 0; i < searchFolders.size(); ++i)
            state.searchFolders.strSearchFolder[size_t(i + 1)] = searchFolders[i];
        state.searchFolders.intSearchFolderCount = int(searchFolders.size());
        for (int i = 0; i < patterns.size(); ++i)
            state.searchFor.strSearchFor[size_t(i + 1)] = patterns[i];
        state.searchFor.intSearchForCount = int(patterns.size());
        lastEnd = engine.RunSearchLoops();
    }

    // Gives each row's path relative to the root, with "/" added for folders, then sorts, so tests
    // do not depend on walk order. For example, the folder "<root>/Sub1/Deep" becomes
    // "Sub1/Deep/".
    QStringList Listed() const {
        QStringList listed;
        for (const SearchHit& row : host.rows) {
            listed << row.path.mid(tree.root().size() + 1) +
                          (row.isFile ? QString() : QStringLiteral("/"));
        }
        listed.sort();
        return listed;
    }

    QString ActionLog() const {
        QFile file(state.paths.strActionLogFile);
        // An unreadable log gives an empty string, which makes any contains check fail.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::TempTree tree;
    QTemporaryDir logDir;
    test::FakePrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 30))};
    AppState state;
    RecordingHost host;
    // Members are built in declaration order, so state and host already exist when the engine
    // takes references to them.
    SearchEngine engine{state, host};
    // The same states as the "defaults" row of the attribute test, which refuses hidden, read-only
    // and link objects. That is why .hidden.txt and Sub2/loop are missing from the plain listings.
    std::array<int, kAttributeBoxCount> attributes{0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
    SearchEnd lastEnd = SearchEnd::Normal;
    QByteArray savedDataHome;
};

struct KindCase {
    const char* what;
    FilesVsDirs kind;
    bool subFolders;
    QStringList patterns;
    QStringList expected;
};

TEST_F(SearchEngineTest, EachKindWithAndWithoutSubfolders) {
    // No listing holds lost+found, share/Trash or recovery-mode/Recovery-Mode, though "share/" and
    // "recovery-mode/g.txt" are kept. The pattern "[*" is read literally and no name starts with
    // "[", so only b.mp3 is found in the last row.
    const KindCase cases[] = {
        {"files below",
         FindFiles,
         true,
         {QStringLiteral("*.txt")},
         {"Sub1/Deep/d.txt", "Sub1/c.txt", "Sub2/e.TXT", "a.txt", "empty.txt",
          "recovery-mode/g.txt"}},
        {"files of the folder only",
         FindFiles,
         false,
         {QStringLiteral("*.txt")},
         {"a.txt", "empty.txt"}},
        {"empty files below",
         FindEmptyFiles,
         true,
         {QStringLiteral("*")},
         {"Sub1/zero.dat", "empty.txt"}},
        {"empty files of the folder only",
         FindEmptyFiles,
         false,
         {QStringLiteral("*")},
         {"empty.txt"}},
        {"folders below",
         FindFolders,
         true,
         {QStringLiteral("*deep*")},
         {"Sub1/Deep/", "Sub1/EmptyDeep/"}},
        {"direct folders",
         FindFolders,
         false,
         {QStringLiteral("*")},
         {"EmptyTop/", "Sub1/", "Sub2/", "recovery-mode/", "share/"}},
        {"empty folders below",
         FindEmptyFolders,
         true,
         {QStringLiteral("*")},
         {"EmptyTop/", "Sub1/EmptyDeep/"}},
        {"direct empty folders", FindEmptyFolders, false, {QStringLiteral("*")}, {"EmptyTop/"}},
        {"all objects of the folder",
         FindAllObjects,
         false,
         {QStringLiteral("*")},
         {"EmptyTop/", "Sub1/", "Sub2/", "a.txt", "b.mp3", "empty.txt", "recovery-mode/",
          "share/"}},
        {"all objects below",
         FindAllObjects,
         true,
         {QStringLiteral("*e*")},
         {"EmptyTop/", "Sub1/Deep/", "Sub1/EmptyDeep/", "Sub1/zero.dat", "Sub2/e.TXT", "empty.txt",
          "recovery-mode/", "share/"}},
        {"two patterns, one of them with a bracket",
         FindFiles,
         true,
         {QStringLiteral("*.mp3"), QStringLiteral("[*")},
         {"b.mp3"}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine and host outlive each case, so the rows and found counts are cleared first;
        // otherwise the host would report paths from earlier cases as listed twice.
        host.rows.clear();
        engine.ResetFound();
        SearchFor(c.kind, c.subFolders, c.patterns);
        EXPECT_EQ(lastEnd, SearchEnd::Normal);
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(Listed(), expected);
    }
}

// Builds the folder table alone, without a search, to check its shape. The root is at index 0,
// each entry's parent has a lower index, and depths never decrease, so folders are tabled level by
// level.
TEST_F(SearchEngineTest, WalkTablesLevelByLevelAndSkipsTrashLostFoundAndNestedRecovery) {
    SearchCriteria criteria;
    criteria.includeSubFolders = true;
    engine.SetCriteria(criteria);
    engine.SetSearchRoot(tree.root());
    // Needs the criteria and search root set just before it.
    engine.BuildSubFoldersArray();
    const auto& table = engine.FolderTable();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].path, tree.root());
    QStringList tabled;
    std::vector<int> depth;
    for (size_t i = 1; i < table.size(); ++i) {
        const QString relative = table[i].path.mid(tree.root().size() + 1);
        tabled << relative;
        depth.push_back(int(relative.count(QLatin1Char('/'))));
        // Every entry is its parent's path, "/" and its own name.
        EXPECT_TRUE(
            table[i].path.startsWith(table[size_t(table[i].parent)].path + QLatin1Char('/')));
        EXPECT_LT(table[i].parent, int(i));
    }
    EXPECT_TRUE(std::is_sorted(depth.begin(), depth.end()))
        << tabled.join(QLatin1Char(' ')).toStdString();
    QStringList sorted = tabled;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"EmptyTop", "Sub1", "Sub1/Deep", "Sub1/EmptyDeep", "Sub2",
                                   "recovery-mode", "share"}));
    // lngLastFolderIndex holds the index of the last entry, not the count.
    EXPECT_EQ(engine.lngLastFolderIndex, qint64(table.size()) - 1);
    EXPECT_TRUE(ActionLog().contains(
        QStringLiteral("as nested Recovery-Mode folders are not allowed (Ubuntu).")));
    // The counts of the root: its files and its subfolders, the skipped ones included.
    EXPECT_EQ(table[0].filesInFolder, 4);
    // For example, the 4 files are a.txt, b.mp3, .hidden.txt and empty.txt. The 6 folders are
    // Sub1, Sub2, EmptyTop, lost+found, share and recovery-mode, though only four of these are
    // tabled below the root.
    EXPECT_EQ(table[0].foldersInFolder, 6);
}

TEST_F(SearchEngineTest, TrashAndLostFoundAreSearchedWhenAskedFor) {
    // This one flag lifts both skips: the trash file and the lost+found file are both listed.
    engine.blnRecycleBinAllowed = true;
    SearchFor(FindFiles, true, {QStringLiteral("*.txt")});
    EXPECT_TRUE(Listed().contains(QStringLiteral("share/Trash/files/t.txt")));
    EXPECT_TRUE(Listed().contains(QStringLiteral("lost+found/x.txt")));
}

TEST_F(SearchEngineTest, LinkToAFolderIsListedButNeverWalked) {
    // Grey on the link box lets links be listed; with the default states they are refused.
    attributes[kBoxAlias] = AttribGrey;
    SearchFor(FindAllObjects, true, {QStringLiteral("*")});
    EXPECT_EQ(lastEnd, SearchEnd::Normal);
    const QStringList listed = Listed();
    EXPECT_TRUE(listed.contains(QStringLiteral("Sub2/loop")));
    // Nothing is listed under the link, so the walk did not enter it even though it points at a
    // folder.
    EXPECT_EQ(listed.filter(QStringLiteral("loop/")).size(), 0);
    EXPECT_EQ(listed.count(QStringLiteral("a.txt")), 1);
}

TEST_F(SearchEngineTest, ASearchFolderThatIsALinkIsReadThroughIt) {
    // The listed paths keep the link's spelling, not the target's.
    const QString link =
        tree.AddLink(QStringLiteral("Sub1Link"), tree.path(QStringLiteral("Sub1")));
    SearchFor(FindFiles, true, {QStringLiteral("*.txt")}, {link});
    EXPECT_EQ(lastEnd, SearchEnd::Normal);
    EXPECT_EQ(Listed(), (QStringList{"Sub1Link/Deep/d.txt", "Sub1Link/c.txt"}));
}

TEST_F(SearchEngineTest, AFolderMetTwiceInOneSearchIsReadOnce) {
    // The same folder as two search folders, spelt alike and spelt two ways.
    for (const QString& second :
         {tree.path(QStringLiteral("Sub1")), tree.root() + QStringLiteral("//Sub1")}) {
        SCOPED_TRACE(second.toStdString());
        host.rows.clear();
        SearchFor(FindFiles, true, {QStringLiteral("*.txt")},
                  {tree.path(QStringLiteral("Sub1")), second});
        EXPECT_EQ(Listed(), (QStringList{"Sub1/Deep/d.txt", "Sub1/c.txt"}));
        // The skip line quotes the folder as it was given.
        EXPECT_TRUE(ActionLog().contains(
            QStringLiteral(" Skipped ") + second +
            QStringLiteral(" as the same folder was already searched under another path.")));
    }
}

TEST_F(SearchEngineTest, ErrorLogIsNamedOnlyWhenItGotARecord) {
    state.paths.strErrorLogFile = logDir.path() + QStringLiteral("/error.log");
    OpenProgramErrorFile(state);
    state.options.blnAutoMode = true;
    const QString locked = tree.AddFolder(QStringLiteral("Sub1/Locked"));
    tree.AddFile(QStringLiteral("Sub1/Locked/l.txt"), "l");
    // Mode 0 makes the folder unreadable, so the walk must skip it and go on.
    tree.SetMode(QStringLiteral("Sub1/Locked"), 0);
    const QString skipped = QStringLiteral(" Skipped ") + locked +
                            QStringLiteral(" as it could not be read: Permission denied.");
    struct Case {
        bool skipSecurityWarnings;
        bool recorded;
    };
    // With blnSkipNTFS set, the skip goes to the action log and no error is recorded. Without it,
    // blnSearchHadErrors is set and no such action-log line is added.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.skipSecurityWarnings);
        state.options.blnSkipNTFS = c.skipSecurityWarnings;
        engine.blnSearchHadErrors = false;
        host.rows.clear();
        // The action log grows across both passes, so each pass counts only the lines it added.
        const qsizetype skippedBefore = ActionLog().count(skipped);
        {
            // Held only for the search, and released before the checks below.
            test::PermissionsBind bind;
            SearchFor(FindFiles, true, {QStringLiteral("*.txt")},
                      {tree.path(QStringLiteral("Sub1"))});
        }
        EXPECT_EQ(lastEnd, SearchEnd::Normal);
        EXPECT_EQ(Listed(), (QStringList{"Sub1/Deep/d.txt", "Sub1/c.txt"}));
        EXPECT_EQ(engine.blnSearchHadErrors, c.recorded);
        EXPECT_EQ(ActionLog().count(skipped) - skippedBefore, c.recorded ? 0 : 1);
    }
    // Gives the folder its mode back once both passes are done.
    tree.SetMode(QStringLiteral("Sub1/Locked"), 0755);
    CloseProgramErrorFile(state);
}

// Workers reading folders ahead change nothing a search gives: the same rows in the same order
// with the same facts, the same counters and the same log lines as the walk on its own thread,
// over links, folders that may not be read, names that cannot be decoded and several patterns.
TEST_F(SearchEngineTest, ReadAheadGivesWhatThePlainWalkGives) {
    // Forty sibling folders give the workers more than 40 folders to read ahead, which the
    // EXPECT_GT below relies on.
    for (int i = 0; i < 40; ++i)
        tree.AddFile(QStringLiteral("Wide/f%1/n%1.txt").arg(i), "n");
    tree.AddFolder(QStringLiteral("Sub1/Locked/Inner"));
    tree.AddFile(QStringLiteral("Sub1/Locked/l.txt"), "l");
    tree.SetMode(QStringLiteral("Sub1/Locked"), 0);
    tree.AddFolder(QStringLiteral("Wide/f3/NoEntry"));
    tree.SetMode(QStringLiteral("Wide/f3/NoEntry"), 0);
    tree.AddLink(QStringLiteral("Wide/f1/to-a.txt"), tree.path(QStringLiteral("a.txt")));
    tree.AddLink(QStringLiteral("Wide/f2/to-Sub1"), tree.path(QStringLiteral("Sub1")));
    // These names are made with ::open on raw bytes, because their bytes cannot be written as a
    // decoded QString path.
    const QByteArray badNames[] = {QFile::encodeName(tree.root()) + "/bad\xff.txt",
                                   QFile::encodeName(tree.root()) + "/Wide/f5/\xfe\xfd"};
    for (const QByteArray& bad : badNames) {
        const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    state.options.blnAutoMode = true;
    state.options.blnSkipNTFS = true;
    attributes[kBoxAlias] = AttribGrey;

    struct Outcome {
        QStringList rows;
        std::vector<qint64> counters;
        QStringList log;
    };
    // Runs one search with the given worker count. It gathers every fact of each row, the six
    // counters and only the log text written during this search, sliced off at the log's size
    // before the search.
    auto search = [&](int threads, FilesVsDirs kind, const QStringList& patterns) {
        engine.intReadAheadThreads = threads;
        host.rows.clear();
        engine.ResetFound();
        const qsizetype logBefore = ActionLog().size();
        {
            test::PermissionsBind bind;
            SearchFor(kind, true, patterns);
        }
        Outcome outcome;
        for (const SearchHit& row : host.rows) {
            outcome.rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                                .arg(row.path)
                                .arg(row.isFile)
                                .arg(row.info.size)
                                .arg(row.date.toSecsSinceEpoch())
                                .arg(row.info.attributes)
                                .arg(row.searchForIndex)
                                .arg(row.filesInFolder)
                                .arg(row.foldersInFolder);
        }
        outcome.counters = {engine.lngFilesFound,         engine.lngFoldersFound,
                            engine.lngFilesExaminedShown, engine.lngFoldersExaminedShown,
                            engine.lngFilesSearched,      engine.lngLastFolderIndex};
        // Log lines are split on "\r\n", the line ending the log is written with.
        outcome.log = ActionLog().mid(logBefore).split(QStringLiteral("\r\n"));
        return outcome;
    };
    struct Case {
        FilesVsDirs kind;
        QStringList patterns;
    };
    const Case cases[] = {
        {FindFiles, {"*"}},      {FindAllObjects, {"*"}}, {FindFiles, {"*.txt", "[n]*", "*a*"}},
        {FindEmptyFiles, {"*"}}, {FindFolders, {"*"}},    {FindEmptyFolders, {"*"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.patterns.join(' ').toStdString());
        // Each case runs twice, plain and then with four workers, and the two outcomes must be
        // equal field by field.
        const Outcome plain = search(0, c.kind, c.patterns);
        EXPECT_EQ(engine.lngFoldersReadAhead, 0);
        const Outcome ahead = search(4, c.kind, c.patterns);
        EXPECT_GT(engine.lngFoldersReadAhead, 40);
        EXPECT_EQ(ahead.rows, plain.rows);
        EXPECT_EQ(ahead.counters, plain.counters);
        EXPECT_EQ(ahead.log, plain.log);
        EXPECT_EQ(lastEnd, SearchEnd::Normal);
        // The name and permission log lines are checked only in the single-pattern file search,
        // which visits every file.
        if (c.kind == FindFiles && c.patterns.size() == 1) {
            EXPECT_GT(plain.rows.size(), 40);
            // The name check logs each improper name with its bytes escaped.
            EXPECT_TRUE(plain.log.join('\n').contains(QStringLiteral("bad\\xFF.txt")));
            EXPECT_TRUE(plain.log.join('\n').contains(QStringLiteral("Wide/f5.")));
            EXPECT_TRUE(plain.log.join('\n').contains(
                QStringLiteral("Locked as it could not be read: Permission denied.")));
        }
    }
    tree.SetMode(QStringLiteral("Sub1/Locked"), 0755);
    tree.SetMode(QStringLiteral("Wide/f3/NoEntry"), 0755);
    for (const QByteArray& bad : badNames)
        ::unlink(bad.constData());
}

// U+FEFF is a character of a name like any other, first or inside it: "\uFEFFbom.wav" and
// "bom.wav" are two files, each listed by its own path, by the plain walk and the read-ahead;
// a name with no twin is listed too.
TEST_F(SearchEngineTest, NamesHoldingUPlusFeffAreListedByTheirOwnPaths) {
    const QByteArray root = QFile::encodeName(tree.path(QStringLiteral("Sub1/Deep")));
    const QList<QByteArray> names = {"\357\273\277bom.wav", "bom.wav",
                                     "\357\273\277alone.wav", "a\357\273\277b.wav"};
    for (const QByteArray& name : names) {
        const int fd = ::open((root + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    for (const int threads : {0, 4}) {
        SCOPED_TRACE(threads);
        engine.intReadAheadThreads = threads;
        host.rows.clear();
        SearchFor(FindFiles, true, {QStringLiteral("*.wav")});
        QList<QByteArray> listed;
        for (const SearchHit& row : host.rows) {
            listed << EncodePathBytes(row.path);
            // Joining the row's folder and name must give the same bytes as its path, so the
            // character is neither dropped nor added on either side.
            EXPECT_EQ(EncodePathBytes(JoinPath(row.folder, row.name)), listed.back());
        }
        std::sort(listed.begin(), listed.end());
        QList<QByteArray> expected;
        // The expected paths are built from the raw bytes, so each listed path must encode back to
        // exactly these bytes.
        for (const QByteArray& name : names)
            expected << root + '/' + name;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
    }
}

// Stop while the workers read ahead ends them with the walk: the search ends at its next check.
TEST_F(SearchEngineTest, StopEndsTheReadAheadWithTheWalk) {
    for (int i = 0; i < 200; ++i)
        tree.AddFolder(QStringLiteral("Many/f%1/g").arg(i));
    engine.intReadAheadThreads = 4;
    // The host's Yield sets the stop flag on its 60th call. The search must then end as Stopped,
    // long before all 200 folders are examined.
    host.stopAfterYields = 60;
    SearchFor(FindFiles, true, {QStringLiteral("*")});
    EXPECT_EQ(lastEnd, SearchEnd::Stopped);
    EXPECT_LT(engine.lngFoldersExaminedShown, 200);
}

TEST_F(SearchEngineTest, HiddenObjectsFollowTheHiddenBox) {
    // A checked box makes the bit required, so of the root's files only .hidden.txt passes.
    attributes[kBoxHidden] = AttribChecked;
    SearchFor(FindFiles, false, {QStringLiteral("*")});
    EXPECT_EQ(Listed(), QStringList{QStringLiteral(".hidden.txt")});
}

// The 512 box decides on files with a hole; a file listed carries its sparse bit whether the box
// decided on it or not, also when the workers looked it up ahead of the walk.
TEST_F(SearchEngineTest, SparseFilesFollowThe512BoxAndEveryListedFileShowsItsBit) {
    const int fd = ::open(
        QFile::encodeName(tree.AddFile(QStringLiteral("Big/holes.bin"))).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // ftruncate extends the empty file to 10 << 20 = 10,485,760 bytes without writing data,
    // leaving it as a hole. full.bin gets 65,536 written bytes.
    ASSERT_EQ(::ftruncate(fd, 10 << 20), 0);
    ::close(fd);
    tree.AddFile(QStringLiteral("Big/full.bin"), QByteArray(65536, 'f'));
    struct Case {
        int box;
        QStringList listed;
    };
    const Case cases[] = {
        {AttribUnchecked, {"Big/full.bin"}},
        {AttribChecked, {"Big/holes.bin"}},
        {AttribGrey, {"Big/full.bin", "Big/holes.bin"}},
    };
    for (const int threads : {0, 4}) {
        engine.intReadAheadThreads = threads;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "box " << c.box << ", " << threads << " workers");
            attributes[kBox512] = c.box;
            host.rows.clear();
            SearchFor(FindFiles, true, {QStringLiteral("*.bin")});
            EXPECT_EQ(Listed(), c.listed);
            for (const SearchHit& row : host.rows) {
                // The sparse bit must be set exactly on holes.bin, whichever box state chose the
                // rows.
                EXPECT_EQ((row.info.attributes & kAttrSparse) != 0, row.name == "holes.bin")
                    << row.name.toStdString();
            }
        }
    }
}

TEST_F(SearchEngineTest, RowLimitStopsTheSearchAndKeepsTheRows) {
    engine.lngRowLimit = 3;
    // The prompt is answered OK in advance; exactly one prompt must appear, and the three rows
    // already listed stay.
    prompter.Answer(vbOK);
    SearchFor(FindFiles, true, {QStringLiteral("*")});
    EXPECT_EQ(lastEnd, SearchEnd::Stopped);
    EXPECT_EQ(host.rows.size(), 3u);
    EXPECT_TRUE(engine.blnStopClicked);
    EXPECT_GE(host.endedEarly, 1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral(" You are about to run out of memory this application can use, "
                             "stopping the search at 250,000 objects in the list."));
}

TEST_F(SearchEngineTest, RowLimitInAutomaticModeIsLoggedNotAsked) {
    state.options.blnAutoMode = true;
    // In automatic mode the same limit writes its message to the action log, and the prompter is
    // never asked.
    engine.lngRowLimit = 2;
    SearchFor(FindAllObjects, true, {QStringLiteral("*")});
    EXPECT_EQ(lastEnd, SearchEnd::Stopped);
    EXPECT_EQ(host.rows.size(), 2u);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(ActionLog().contains(QStringLiteral("stopping the search at 250,000 objects")));
}

TEST_F(SearchEngineTest, StopEndsTheSearchAtTheNextCheck) {
    // The stop is set at the first row, so the second pattern never adds a row.
    host.stopAfterRows = 1;
    SearchFor(FindFiles, true, {QStringLiteral("*"), QStringLiteral("*.txt")});
    EXPECT_EQ(lastEnd, SearchEnd::Stopped);
    EXPECT_EQ(host.rows.size(), 1u);
}

// The program's own data folder in a protected place is searched as the program's folder only
// where a store of redirected copies exists; this system has none.
TEST_F(SearchEngineTest, TheDataFolderCountsAsTheProgramsOnlyWithAStore) {
    // Exists always answers false, so this store only shows whether any store is given at all.
    class Store : public VirtualStore {
    public:
        QString StoreForm(const QString& path) const override { return "/store" + path; }
        bool Exists(const QString&) const override { return false; }
    } store;
    state.paths.strDataFolder = tree.root();
    state.paths.blnAppInProtectedFolder = true;
    state.systemInfo.intWinBuild = 7000;
    for (const VirtualStore* given :
         {static_cast<const VirtualStore*>(nullptr), static_cast<const VirtualStore*>(&store)}) {
        engine.virtualStore = given;
        host.rows.clear();
        SearchFor(FindFiles, false, {QStringLiteral("*.txt")});
        // blnSearchInAppFolder follows whether a store is given, while blnSearchIsAppFolder stays
        // false in both passes.
        EXPECT_EQ(engine.blnSearchInAppFolder, given != nullptr);
        EXPECT_FALSE(engine.blnSearchIsAppFolder);
    }
}

TEST_F(SearchEngineTest, RefreshIntervalFollowsTheExaminedCount) {
    struct Case {
        qint64 examined;
        bool size;
        qint64 interval;
    };
    // The interval steps up as the examined count grows: 0 at 100, 9 at 5,000 and 99 at 10,000.
    // With size or date mode on, each count gets one step lower: 9 at 10,000 and 0 at 5,000.
    const Case cases[] = {
        {100, false, 0}, {5000, false, 9}, {10000, false, 99}, {10000, true, 9}, {5000, true, 0}};
    for (const Case& c : cases) {
        SearchCriteria criteria;
        criteria.sizeDate.intSizeDateMode = c.size ? 1 : 0;
        engine.SetCriteria(criteria);
        engine.lngFilesSearched = c.examined;
        engine.SetRefreshCounters();
        EXPECT_EQ(engine.lngRefreshInterval, c.interval) << c.examined;
    }
}

TEST_F(SearchEngineTest, ExaminedCounterNeverShowsFewerFilesThanFound) {
    SearchFor(FindFiles, true, {QStringLiteral("*")});
    // The examined counters shown are checked against the found count after a full search of every
    // file.
    EXPECT_GE(engine.lngFilesExaminedShown, engine.lngFilesFound);
    EXPECT_GT(engine.lngFoldersExaminedShown, 0);
}

}  // namespace
}  // namespace korvane
