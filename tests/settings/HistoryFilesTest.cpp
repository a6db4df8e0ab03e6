/*
 * Tests the readers and savers of the three history files (search patterns, search locations and
 * destinations) against a fake platform: a fixed clock, a file system that can be told to fail
 * writes, a scripted prompter and a trash that records paths. Each test fills a HistoryList
 * through InsertHistoryItem or writes a file by hand, then saves or reads it and checks the exact
 * bytes, the items and dates, what the prompter asked and what the logs received. The fixture
 * opens the action and error logs before each test and closes them after, so warnings can be
 * checked by reading the log files back. Tests that build a second AppState copy its platform and
 * paths, so a read sees what the first state wrote.
 */
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "settings/HistoryFiles.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/FakeTrash.h"
#include "support/FaultyFileSystem.h"
#include "support/NotAFile.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// The fixed clock reads kNow; undated items are saved with this time, so expected bytes show it in
// the fixed month/day/year, 12-hour form.
const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 0, 0));
// Closing sentence of every corruption question; tests append it to the opening that names the
// file.
const QString kAsk = QStringLiteral("Would you like to fix it manually, and try again?");

// Records which help documents the first run opened.
class RecordingHelp : public HelpMenuCommands {
public:
    // Each handler appends one name in call order, and the first-run test compares the whole list,
    // so both order and count are checked.
    QStringList opened;
    void mnuHelp_Help_Click() override { opened << QStringLiteral("Help"); }
    void mnuHelp_GenInfo_Click() override { opened << QStringLiteral("GenInfo"); }
    void mnuHelp_Advanced_Click() override { opened << QStringLiteral("Advanced"); }
};

class HistoryFilesTest : public ::testing::Test {
protected:
    // Every platform service points at a fixture member. Members are destroyed in reverse
    // declaration order and state is declared last, so it goes first and never holds a dangling
    // pointer.
    HistoryFilesTest() : clock(kNow) {
        state.platform.clock = &clock;
        state.platform.fs = &fs;
        state.platform.env = &env;
        state.platform.prompter = &prompter;
        state.platform.trash = &trash;
        state.platform.locale = FormatLocale::EnglishUS();
        // All three history files live in a fresh temp tree, so each test starts with no history
        // files; the first-run test relies on this.
        state.paths.strDataFolder = tree.root();
        state.paths.strSearchForHistoryFile =
            tree.path(QStringLiteral("KVFSSearchHistoryFile.txt"));
        state.paths.strFolderHistoryFile = tree.path(QStringLiteral("KVFSFolderHistoryFile.txt"));
        state.paths.strDestHistoryFile = tree.path(QStringLiteral("KVFDFolderHistoryFile.txt"));
        state.paths.strActionLogFile = tree.path(QStringLiteral("KVAction.log"));
        state.paths.strErrorLogFile = tree.path(QStringLiteral("KVProgramError.log"));
        // File logging is on and both logs are opened here, so failures and notices land in files
        // that tests can read with Bytes.
        state.options.blnFileLog = true;
        OpenActionLog(state);
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
    }
    // Closes the logs while the file system and temp tree they write into still exist.
    ~HistoryFilesTest() override {
        CloseActionLog(state);
        CloseProgramErrorFile(state);
    }

    // ASSERT_TRUE inside a void helper returns only from the helper, so a failed open marks the
    // test failed but does not stop its remaining steps.
    void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as "<missing>", so an expectation of QByteArray()
        // proves an empty file exists rather than no file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    const QString& SearchFile() const { return state.paths.strSearchForHistoryFile; }
    const QString& FolderFile() const { return state.paths.strFolderHistoryFile; }
    const QString& DestFile() const { return state.paths.strDestHistoryFile; }

    // Leaves out entries before intFirstHistoryIndex, such as the built-in search patterns, so
    // expectations list only user entries.
    static std::vector<QString> Items(const HistoryList& list) {
        return {list.items.begin() + list.intFirstHistoryIndex, list.items.end()};
    }

    test::TempTree tree;
    FixedClock clock;
    test::FaultyFileSystem fs;
    FakeEnvironment env;
    test::FakePrompter prompter;
    test::FakeTrash trash;
    // Help object passed where a test does not inspect help; the last test checks that it stays
    // empty.
    RecordingHelp firstRunHelp;
    AppState state;
};

// Saves one list and reads it back under a German locale, checking that the fixed date form
// survives the locale change.
TEST_F(HistoryFilesTest, SavedFilesHoldPairsInTheFixedDateFormAndReadBack) {
    HistoryList& list = state.histories.searchFor;
    AddBuiltInSearchPatterns(list);
    InsertHistoryItem(list, QStringLiteral("AC/DC*"),
                      QDateTime(QDate(2016, 4, 14), QTime(15, 25, 7)));
    // An invalid QDateTime is expected to be written as kNow, the clock's time.
    InsertHistoryItem(list, QStringLiteral("b*"), QDateTime());  // undated: saved as used now
    InsertHistoryItem(list, QStringLiteral("c*"), QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    // An entry with a line break would split into two lines; the error log must name it, and it
    // must not appear among the expected bytes.
    InsertHistoryItem(list, QStringLiteral("d\nd"), kNow);  // cannot stand on one line
    // The blank item is left out of the file, yet the entries inserted after it are still written.
    InsertHistoryItem(list, QString(), kNow);               // a blank item stops nothing
    InsertHistoryItem(list, QStringLiteral("ü*"),
                      QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    // Each pair is the entry line then its date line, both ending in CRLF, and "*EOF" closes the
    // file. A midnight time is written as the date alone, as "c*" shows.
    SaveSearchHistoryFile(state);
    const QByteArray expected =
        "AC/DC*\r\n4/14/2016 3:25:07 PM\r\n"
        "b*\r\n5/4/2026 10:00:00 AM\r\n"
        "c*\r\n1/2/2020\r\n"
        "\xc3\xbc*\r\n12/31/2025 11:59:59 PM\r\n"
        "*EOF\r\n";
    EXPECT_EQ(Bytes(SearchFile()), expected);
    EXPECT_TRUE(QString::fromUtf8(Bytes(state.paths.strErrorLogFile))
                    .contains(QStringLiteral("holds a line break and was not saved: d\nd")));

    // Read back under another locale: the fixed form is understood everywhere.
    AppState again;
    again.platform = state.platform;
    again.platform.locale = FormatLocale::FromQLocale(QLocale(QLocale::German, QLocale::Germany));
    again.paths = state.paths;
    // The German locale would print and read dates differently, so reading the fixed form here
    // shows the reader does not depend on the locale.
    ASSERT_TRUE(OpenSearchHistoryFile(again, firstRunHelp));
    const HistoryList& read = again.histories.searchFor;
    EXPECT_EQ(Items(read), (std::vector<QString>{"AC/DC*", "b*", "c*", "ü*"}));
    // Index 3 is the first user entry: the three built-in patterns fill indexes 0 to 2, and dates
    // are indexed like items, so dates[5] belongs to "c*".
    EXPECT_EQ(read.dates[3], QDateTime(QDate(2016, 4, 14), QTime(15, 25, 7)));
    EXPECT_EQ(read.dates[5], QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    // The file existed, so no first-run questions were asked.
    EXPECT_TRUE(prompter.asked.empty());
}

// U+FEFF is a character of an entry wherever it stands, also first in the file: the file then
// begins with a byte-order mark, which the reader takes off, and the entry keeps its own.
TEST_F(HistoryFilesTest, EntriesKeepUPlusFeffWhereverItStands) {
    HistoryList& list = state.histories.searchFor;
    AddBuiltInSearchPatterns(list);
    const QDateTime date(QDate(2020, 1, 2), QTime(0, 0));
    InsertHistoryItem(list, QStringLiteral("\uFEFFbom*"), date);
    InsertHistoryItem(list, QStringLiteral("\uFEFFmusic/a\uFEFFb"), date);
    // Octal 357 273 277 is U+FEFF in UTF-8. Two lead the file because the first entry begins with
    // it; the file of the first test, whose first entry does not, starts with no mark at all.
    SaveSearchHistoryFile(state);
    EXPECT_EQ(Bytes(SearchFile()),
              "\357\273\277\357\273\277bom*\r\n1/2/2020\r\n"
              "\357\273\277music/a\357\273\277b\r\n1/2/2020\r\n*EOF\r\n");
    AppState again;
    again.platform = state.platform;
    again.paths = state.paths;
    // The reader removes only the single leading mark, so both entries come back with every U+FEFF
    // they had.
    ASSERT_TRUE(OpenSearchHistoryFile(again, firstRunHelp));
    EXPECT_EQ(Items(again.histories.searchFor),
              (std::vector<QString>{QStringLiteral("\uFEFFbom*"),
                                    QStringLiteral("\uFEFFmusic/a\uFEFFb")}));
}

// ReadHistoryDate tells a date line from a blank time-only line and from text that is no date,
// accepting the fixed form or the given locale's own.
TEST_F(HistoryFilesTest, DateLinesReadInTheFixedFormOrTheLocalesOwn) {
    const FormatLocale german =
        FormatLocale::FromQLocale(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* line;
        HistoryDateLine kind;
        QDateTime date;
    };
    // Leading and trailing spaces are trimmed; a time with no date, "12:00:00 AM", counts as Blank
    // rather than as a date; month 13 and an empty line are no date.
    const Case cases[] = {
        {"4/14/2016 3:25:07 PM", HistoryDateLine::Date, {QDate(2016, 4, 14), QTime(15, 25, 7)}},
        {" 4/14/2016 ", HistoryDateLine::Date, {QDate(2016, 4, 14), QTime(0, 0)}},
        {"14.04.2016 15:25:07", HistoryDateLine::Date, {QDate(2016, 4, 14), QTime(15, 25, 7)}},
        {"14.04.2016", HistoryDateLine::Date, {QDate(2016, 4, 14), QTime(0, 0)}},
        {"12:00:00 AM", HistoryDateLine::Blank, {}},
        {"/music", HistoryDateLine::NotADate, {}},
        {"13/14/2016", HistoryDateLine::NotADate, {}},
        {"", HistoryDateLine::NotADate, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QDateTime date;
        EXPECT_EQ(ReadHistoryDate(QString::fromUtf8(c.line), german, &date), c.kind);
        // The output date is compared only for Date results, since Blank and NotADate leave it
        // undefined to this test.
        if (c.kind == HistoryDateLine::Date) {
            EXPECT_EQ(date, c.date);
        }
    }
}

TEST_F(HistoryFilesTest, ReadersPairLinesByPositionAndSkipWhatIsNoEntry) {
    // Of the pairs before "*EOF" only three survive: the time-only entry, the second "/music", the
    // default title and the default folders are skipped; "/MUSIC" stays because case makes it
    // another folder, and nothing after "*EOF" is read.
    Write(FolderFile(),
          "/music\r\n1/1/2026\r\n"
          "12:00:00 AM\r\n1/2/2026\r\n"  // no entry: skipped with its date
          "/MUSIC\r\n1/3/2026\r\n"       // another spelling, another folder
          "/music\r\n1/4/2026\r\n"       // listed already
          "*.lnk\r\n1/5/2026\r\n"        // a location like any other
          " Docs \r\n1/6/2026\r\n"       // a default entry's title
          "/srv|/opt\r\n1/7/2026\r\n"    // a default entry's folders, once tidied
          "*EOF\r\n/after\r\n1/8/2026\r\n");
    // Default folders are stored untidied with empty parts; the reader must match the file's
    // "/srv|/opt" against the tidied form and write that form back into the options.
    state.options.strDefSearchFolder[3] = QStringLiteral("|/srv||/opt");
    // The title differs from " Docs " in case only, and the pair is still skipped, so titles match
    // without regard to case.
    state.options.strDefSearchFolderTitle[5] = QStringLiteral(" docs ");
    ASSERT_TRUE(OpenFolderHistoryFile2(state));
    EXPECT_EQ(Items(state.histories.folders), (std::vector<QString>{"*.lnk", "/music", "/MUSIC"}));
    // dates[1] belongs to "/music", the second item, and holds the first pair's date: the later
    // duplicate did not replace it.
    EXPECT_EQ(state.histories.folders.dates[1], QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(state.options.strDefSearchFolder[3], QStringLiteral("/srv|/opt"));

    // Patterns may hold "/"; the built-in patterns are no entries; a pattern may come twice.
    Write(SearchFile(),
          "AC/DC*\r\n1/1/2026\r\n"
          "*.LNK\r\n1/2/2026\r\n"
          "ac/dc*\r\n1/3/2026\r\n"
          "*EOF\r\n");
    // "*.LNK" matches a built-in pattern and is skipped, while "AC/DC*" and "ac/dc*" are both
    // kept: search patterns are not merged by case.
    ASSERT_TRUE(OpenSearchHistoryFile(state, firstRunHelp));
    EXPECT_EQ(Items(state.histories.searchFor), (std::vector<QString>{"AC/DC*", "ac/dc*"}));

    // A file cut short keeps what was read, without a word.
    Write(DestFile(), "/a\r\n1/1/2026\r\n/b\r\n");
    ASSERT_TRUE(OpenFolderHistoryFile2(state, FolderHistoryOwner::frmDialog));
    EXPECT_EQ(Items(state.histories.destinations), std::vector<QString>{"/a"});
    EXPECT_TRUE(prompter.asked.empty());
}

// Very short files count as holding nothing: their entries are not taken, and the next save
// replaces them.
TEST_F(HistoryFilesTest, FilesUpToTheirThresholdHoldNothingAndAreRewrittenAtExit) {
    struct Case {
        QString path;
        QByteArray bytes;
        size_t taken;
    };
    // "a\r\n1/1/2020\r\n" is 1+2+8+2 = 13 bytes and yields nothing, one more byte yields an entry;
    // the folder file takes its 13-byte pair, so the two files have different thresholds.
    const Case cases[] = {
        {SearchFile(), "a\r\n1/1/2020\r\n", 0},   // 13 bytes
        {SearchFile(), "ab\r\n1/1/2020\r\n", 1},  // 14 bytes
        {FolderFile(), "/\r\n1", 0},              // 4 bytes: never read
        {FolderFile(), "/\r\n1/1/2020\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        // Lists are reset each case so counts from an earlier read do not add up.
        state.histories = {};
        Write(c.path, c.bytes);
        if (c.path == SearchFile()) {
            ASSERT_TRUE(OpenSearchHistoryFile(state, firstRunHelp));
            EXPECT_EQ(Items(state.histories.searchFor).size(), c.taken);
        } else {
            ASSERT_TRUE(OpenFolderHistoryFile2(state));
            EXPECT_EQ(Items(state.histories.folders).size(), c.taken);
        }
    }
    state.histories = {};
    Write(FolderFile(), "/\r\n1");
    // With an empty list, the 4-byte file is not merged or kept: it is replaced by a file holding
    // only the end mark.
    SaveFolderHistoryFile2(state);
    EXPECT_EQ(Bytes(FolderFile()), QByteArray("*EOF\r\n"));
}

TEST_F(HistoryFilesTest, ADamagedFileIsLeftForTheUserOrTrashedAndStartedAnew) {
    // "/c" is followed by "/d" where a date belongs, which makes the file damaged.
    const QByteArray damaged = "/a\r\n1/1/2026\r\n/b\r\n1/2/2026\r\n/c\r\n/d\r\n*EOF\r\n";
    const QString question =
        QStringLiteral("Your 'Search Folder' History file is corrupted. ") + kAsk;

    // Yes: the start ends; the file stays as it is, whatever runs later.
    Write(FolderFile(), damaged);
    prompter.Answer(vbYes);
    // Answering Yes makes the read return false, telling the caller to end the start; the later
    // save must then leave the file byte for byte and trash nothing.
    EXPECT_FALSE(OpenFolderHistoryFile2(state));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.Last().text, question);
    EXPECT_EQ(prompter.Last().style, vbYesNo + vbQuestion);
    SaveFolderHistoryFile2(state);
    EXPECT_EQ(Bytes(FolderFile()), damaged);
    EXPECT_TRUE(trash.tried.empty());

    // No: the file goes to the trash, an empty one takes its place, the pairs read stay.
    state.histories = {};
    // Answering No trashes the damaged file, leaves an empty one in its place and keeps the two
    // pairs read before the damage.
    prompter.Answer(vbNo);
    EXPECT_TRUE(OpenFolderHistoryFile2(state));
    EXPECT_EQ(trash.tried, std::vector<QString>{FolderFile()});
    EXPECT_EQ(Bytes(FolderFile()), QByteArray());
    EXPECT_EQ(Items(state.histories.folders), (std::vector<QString>{"/a", "/b"}));

    // A blank date is no date for a reader either; the destination file names itself.
    Write(DestFile(), "/x\r\n12:00:00 AM\r\n*EOF\r\n");
    prompter.Answer(vbNo);
    EXPECT_TRUE(OpenFolderHistoryFile2(state, FolderHistoryOwner::frmDialog));
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("Your 'Destination Folder' History file is corrupted. ") + kAsk);
    EXPECT_TRUE(state.histories.destinations.items.empty());
}

// With no search file the first run shows a warning, opens help, then offers two more files; the
// queued answers are OK, Yes, then No.
TEST_F(HistoryFilesTest, TheFirstRunWarnsOffersHelpAndHappensOncePerDataFolder) {
    RecordingHelp help;
    prompter.Answer(vbOK);
    prompter.Answer(vbYes);
    prompter.Answer(vbNo);
    ASSERT_TRUE(OpenSearchHistoryFile(state, help));
    ASSERT_EQ(prompter.asked.size(), 3u);
    const QString br = QStringLiteral("\r\n");
    EXPECT_EQ(
        prompter.asked[0].text,
        QStringLiteral("WARNING - Using this program carelessly can make your computer not "
                       "function if used improperly!!!") +
            br + br +
            QStringLiteral("It gives you the power to rearrange ALMOST ANY file on your pc "
                           "including Linux system files.") +
            br + br +
            QStringLiteral("Be sure to read the section labeled 'Who is Korvane for?' in "
                           "help(F1).") +
            br + br +
            QStringLiteral("I recommend reading 'Advanced Functions List' in the help menu "
                           "fully to begin to understand. That will explain all the changes "
                           "I made during development and some the dangers.") +
            br + br +
            QStringLiteral("1. Do not turn on Expert Mode in Option until you have a strong "
                           "understanding of Linux.") +
            br +
            QStringLiteral(
                "2. Work with files in your Documents folder. (Default search folder).") +
            br +
            QStringLiteral("3. Backup everything until you have firm understanding of the "
                           "use of Korvane. In fact ALWAYS backup everything.") +
            br + br +
            QStringLiteral("I offer no guarantees, results are ENTIRELY based on your actions.") +
            br + br + QStringLiteral("The help file will now open."));
    EXPECT_EQ(prompter.asked[0].style, vbOKOnly + vbCritical);
    EXPECT_EQ(prompter.asked[1].text,
              QStringLiteral("Would you like to see the General Information file?"));
    EXPECT_EQ(prompter.asked[2].text,
              QStringLiteral("Would you like to see the Advanced Functions file?"));
    EXPECT_EQ(prompter.asked[2].style, vbYesNo + vbQuestion);
    // Help opens after the warning whatever the answers, General Information after Yes, and
    // Advanced is skipped after No.
    EXPECT_EQ(help.opened, (QStringList{"Help", "GenInfo"}));
    // The first run leaves an empty search file behind, which later starts take as "not a first
    // run"; the list holds only the three built-ins.
    EXPECT_EQ(Bytes(SearchFile()), QByteArray());
    EXPECT_EQ(state.histories.searchFor.items,
              (std::vector<QString>{"  *.lnk", "  *.mpl", "  *.url"}));

    // The other readers make their files silently; the next start asks nothing.
    ASSERT_TRUE(OpenFolderHistoryFile2(state));
    ASSERT_TRUE(OpenFolderHistoryFile2(state, FolderHistoryOwner::frmDialog));
    EXPECT_EQ(Bytes(FolderFile()), QByteArray());
    EXPECT_EQ(Bytes(DestFile()), QByteArray());
    // The empty file now exists, so this read asks nothing: the question count stays at 3 and help
    // opened twice in all.
    state.histories = {};
    ASSERT_TRUE(OpenSearchHistoryFile(state, help));
    EXPECT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(help.opened.size(), 2);
}

// Before writing, the saver merges entries found in the file, up to the list's capacity; an entry
// in both keeps the list's date.
TEST_F(HistoryFilesTest, TheMergeAddsAnotherCopysEntriesWithinCapacityAndTheListsDatesWin) {
    HistoryList& list = state.histories.destinations;
    InsertHistoryItem(list, QStringLiteral("/mine"), kNow.addDays(-1));
    InsertHistoryItem(list, QStringLiteral("/both"), kNow.addDays(-2));
    // Another copy saved meanwhile, with "/both" of a later date and no end mark.
    Write(DestFile(), "/theirs\r\n4/1/2026 8:00:00 AM\r\n/both\r\n5/3/2026\r\n");
    SaveFolderHistoryFile2(state, FolderHistoryOwner::frmDialog);
    EXPECT_EQ(Bytes(DestFile()),
              QByteArray("/both\r\n5/2/2026 10:00:00 AM\r\n/mine\r\n5/3/2026 10:00:00 AM\r\n"
                         "/theirs\r\n4/1/2026 8:00:00 AM\r\n*EOF\r\n"));

    // 200 listed destinations, all newer than the file's ten: none of these is taken.
    state.histories = {};
    QByteArray older;
    for (int i = 0; i < 10; ++i) {
        older += "/old" + QByteArray::number(i) + "\r\n1/1/2020\r\n";
    }
    Write(DestFile(), older + "*EOF\r\n");
    for (int i = 0; i < 200; ++i) {
        InsertHistoryItem(list, QStringLiteral("/new%1").arg(i), kNow.addSecs(-i));
    }
    SaveFolderHistoryFile2(state, FolderHistoryOwner::frmDialog);
    EXPECT_EQ(list.items.size(), 200u);
    EXPECT_FALSE(Bytes(DestFile()).contains("/old"));
    // 200 pairs give 400 CRLFs, plus one for the "*EOF" line: 401.
    EXPECT_EQ(Bytes(DestFile()).count("\r\n"), 401);
}

// The folder list holds 200 entries; past that, a pair is weighed against the oldest listed one.
TEST_F(HistoryFilesTest, ALongLocationFileFillsTheListThenOnlyNewerPairsComeIn) {
    // 250 pairs: the first 200 are taken; of the rest only a pair newer than the oldest listed
    // one comes in, the first without eviction (201 items), each later one evicting the oldest.
    QByteArray bytes;
    for (int i = 0; i < 250; ++i) {
        // Pairs 0 to 199 get rising dates, pairs 200 to 249 an older date, except 220, 230 and
        // 240, which are newer than all.
        const bool newer = i == 220 || i == 230 || i == 240;
        const QDate date = newer     ? QDate(2026, 4, 1)
                           : i < 200 ? QDate(2025, 1, 1).addDays(i)
                                     : QDate(2020, 1, 1);
        bytes += "/f" + QByteArray::number(1000 + i) + "\r\n" +
                 date.toString(QStringLiteral("M/d/yyyy")).toUtf8() + "\r\n";
    }
    Write(FolderFile(), bytes + "*EOF\r\n");
    ASSERT_TRUE(OpenFolderHistoryFile2(state));
    const std::vector<QString> items = Items(state.histories.folders);
    EXPECT_EQ(items.size(), 201u);
    const auto has = [&items](int i) {
        return std::find(items.begin(), items.end(), QStringLiteral("/f%1").arg(1000 + i)) !=
               items.end();
    };
    // Pair 220 raises the list to 201 without eviction; 230 evicts pair 0 and 240 evicts pair 1,
    // the oldest, so pair 2 stays; pair 219 is too old to enter.
    EXPECT_TRUE(has(220) && has(230) && has(240));
    EXPECT_FALSE(has(0) || has(1) || has(219));
    EXPECT_TRUE(has(2) && has(199));

    // A hand-made search-for file of 300 pairs leaves the list at its 200 items.
    QByteArray patterns;
    // All 300 pairs share one date, so none past capacity is newer than the oldest listed one.
    for (int i = 0; i < 300; ++i) {
        patterns += "p" + QByteArray::number(i) + "\r\n1/1/2026\r\n";
    }
    Write(SearchFile(), patterns + "*EOF\r\n");
    ASSERT_TRUE(OpenSearchHistoryFile(state, firstRunHelp));
    // The whole vector is counted, including the three built-ins at its front, so capacity covers
    // them too.
    EXPECT_EQ(state.histories.searchFor.items.size(), 200u);
    EXPECT_EQ(state.histories.searchFor.items[0], QStringLiteral("  *.lnk"));

    // Past the first 500 pairs of a hand-made file nothing is weighed: the newest pair there
    // stays out.
    QByteArray many;
    // 501 pairs with rising dates: pair 500 is the newest in the file, but lies past the first
    // 500.
    for (int i = 0; i <= 500; ++i) {
        many += "/m" + QByteArray::number(i) + "\r\n" +
                QDate(2020, 1, 1).addDays(i).toString(QStringLiteral("M/d/yyyy")).toUtf8() + "\r\n";
    }
    Write(DestFile(), many + "*EOF\r\n");
    ASSERT_TRUE(OpenFolderHistoryFile2(state, FolderHistoryOwner::frmDialog));
    const std::vector<QString> destinations = Items(state.histories.destinations);
    EXPECT_EQ(destinations.size(), 200u);
    // "/m499" is the 500th pair and newer than anything listed, so it comes in; "/m500" is never
    // weighed.
    EXPECT_NE(std::find(destinations.begin(), destinations.end(), QStringLiteral("/m499")),
              destinations.end());
    EXPECT_EQ(std::find(destinations.begin(), destinations.end(), QStringLiteral("/m500")),
              destinations.end());
}

// Savers replace a damaged or cut-short file, and keep the old file when the write fails.
TEST_F(HistoryFilesTest, SaversRewriteFilesCutShortOrDamagedAndKeepTheOldFileOnFailure) {
    HistoryList& list = state.histories.folders;
    InsertHistoryItem(list, QStringLiteral("/mine"), kNow);

    // A damaged file meets the merge: it goes to the trash and the list is written anew.
    Write(FolderFile(), "/x\r\n1/1/2026\r\n/y\r\nnot a date\r\n/z\r\n1/2/2026\r\n*EOF\r\n");
    SaveFolderHistoryFile2(state);
    EXPECT_EQ(trash.tried, std::vector<QString>{FolderFile()});
    EXPECT_EQ(Bytes(FolderFile()),
              QByteArray("/mine\r\n5/4/2026 10:00:00 AM\r\n/x\r\n1/1/2026\r\n*EOF\r\n"));

    // A blank date drops its pair without a word.
    Write(FolderFile(), "/blank\r\n12:00:00 AM\r\n*EOF\r\n");
    SaveFolderHistoryFile2(state);
    EXPECT_FALSE(Bytes(FolderFile()).contains("/blank"));

    // A write that fails leaves the file as it was.
    state.options.blnAutoMode = true;
    const QByteArray before = Bytes(FolderFile());
    InsertHistoryItem(list, QStringLiteral("/later"), kNow);
    // FaultyFileSystem fails every write to this path with the given error code.
    fs.failWrite[FolderFile()] = kErrDiskFull;
    SaveFolderHistoryFile2(state);
    EXPECT_EQ(Bytes(FolderFile()), before);
    // The error log names the routine that failed, so the save failure is traceable.
    EXPECT_TRUE(QString::fromUtf8(Bytes(state.paths.strErrorLogFile))
                    .contains(QStringLiteral(" Routine : SaveFolderHistoryFile2")));
    EXPECT_TRUE(prompter.asked.empty());
}

// A kErrBadFileName write failure on the destination file must first report "File not found."
// before anything else.
TEST_F(HistoryFilesTest, TheDestinationSaverSaysFileNotFoundFirst) {
    InsertHistoryItem(state.histories.destinations, QStringLiteral("/d"), kNow);
    fs.failWrite[DestFile()] = kErrBadFileName;
    state.options.blnAutoMode = true;
    SaveFolderHistoryFile2(state, FolderHistoryOwner::frmDialog);
    // In auto mode the message goes to the action log prefixed with LogTime.
    EXPECT_TRUE(QString::fromUtf8(Bytes(state.paths.strActionLogFile))
                    .contains(LogTime(state) + QStringLiteral("File not found.")));

    state.options.blnAutoMode = false;
    // Eight No answers are queued so any questions after the first are answered; only the first is
    // checked.
    for (int i = 0; i < 8; ++i) {
        prompter.Answer(vbNo);
    }
    SaveFolderHistoryFile2(state, FolderHistoryOwner::frmDialog);
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked[0].text, QStringLiteral("File not found."));
    EXPECT_EQ(prompter.asked[0].style, vbOKOnly);
}

// No history file the program writes comes near 1 MiB; one over it (150 MB made the window take
// 40 s to appear) is never read: it is renamed beside itself, and the list starts empty.
TEST_F(HistoryFilesTest, AFileTooLargeToBeOneOfOursIsSetAsideAndItsListStartsEmpty) {
    // 1 << 20 is 1,048,576 bytes, one MiB; adding 1 gives the smallest size the bound rejects.
    constexpr qint64 kTooLarge = (qint64(1) << 20) + 1;
    struct Case {
        const char* name;
        HistoryList* list;
        // Each case carries the read and save for its own file; the lambdas capture the fixture by
        // reference and run inside the loop only.
        std::function<bool()> read;
        std::function<void()> save;
        const char* startsEmpty;
    };
    const Case cases[] = {
        {"KVFSSearchHistoryFile", &state.histories.searchFor,
         [&] { return OpenSearchHistoryFile(state, firstRunHelp); },
         [&] { SaveSearchHistoryFile(state); }, "The Search For history starts empty."},
        {"KVFSFolderHistoryFile", &state.histories.folders,
         [&] { return OpenFolderHistoryFile2(state); }, [&] { SaveFolderHistoryFile2(state); },
         "The Search Location(s) history starts empty."},
        {"KVFDFolderHistoryFile", &state.histories.destinations,
         [&] { return OpenFolderHistoryFile2(state, FolderHistoryOwner::frmDialog); },
         [&] { SaveFolderHistoryFile2(state, FolderHistoryOwner::frmDialog); },
         "The destination history starts empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // The file is made just over the bound, and its aside name is "<name> (too large).txt"
        // beside it.
        const QString file = tree.AddFileOfSize(name + QStringLiteral(".txt"), kTooLarge);
        const QString aside = tree.path(name + QStringLiteral(" (too large).txt"));
        prompter.asked.clear();
        // One OK answers the single notice; a second question would find no answer queued.
        prompter.Answer(vbOK);
        EXPECT_TRUE(c.read());
        EXPECT_TRUE(Items(*c.list).empty());
        // Told once, and no first-run questions: the file was there.
        ASSERT_EQ(prompter.asked.size(), 1U);
        EXPECT_TRUE(
            prompter.Last().text.startsWith(file + QStringLiteral(" is larger than 1 MiB")));
        EXPECT_TRUE(prompter.Last().text.endsWith(QString::fromLatin1(c.startsEmpty)));
        EXPECT_TRUE(
            QString::fromUtf8(Bytes(state.paths.strActionLogFile)).contains(prompter.Last().text));
        EXPECT_EQ(QFileInfo(aside).size(), kTooLarge);
        // The path must hold an empty file after the read, so the next start does not take it for
        // a first run.
        EXPECT_EQ(Bytes(file), QByteArray()) << "an empty file tells the next start it is no first";

        // One that grew past the bound meanwhile is set aside at exit too, and the list is
        // written anew.
        InsertHistoryItem(*c.list, QStringLiteral("/mine"), kNow);
        // The file grows past the bound again; the first aside name is taken, so the save must use
        // the "_1" name.
        tree.AddFileOfSize(name + QStringLiteral(".txt"), kTooLarge);
        // Auto mode is on for the save only, and is turned off so the next case's read runs
        // interactively.
        state.options.blnAutoMode = true;
        c.save();
        state.options.blnAutoMode = false;
        EXPECT_EQ(QFileInfo(tree.path(name + QStringLiteral(" (too large)_1.txt"))).size(),
                  kTooLarge);
        EXPECT_EQ(Bytes(file), QByteArray("/mine\r\n5/4/2026 10:00:00 AM\r\n*EOF\r\n"));
    }
}

// A history file that is a pipe, a socket, a device or a folder (or a link to one) holds no
// history: its list starts empty, the user is told once, when it is first met, and the object
// survives the run. The null device is the user's way of keeping no history: not a word, and
// nothing is written.
// Two running copies closing at once: a save waits for another copy's save of the same history
// and merges what it wrote, so both new entries are kept. A copy that holds on is waited for a
// bounded time only, and a lock that cannot be taken (something else than a file at its name,
// left as it is) never stops the save.
TEST_F(HistoryFilesTest, CopiesSavingAtOnceKeepEachOthersEntries) {
    // Three kinds of case: a copy that saves while holding the lock, one that holds it longer than
    // the saver waits, and, for each object test::StandIns(true) yields, that object at the lock's
    // name with no holder.
    enum class Other { SavesMeanwhile, HoldsOn, None };
    struct Case {
        std::string name;
        Other other;
        std::optional<test::StandIn> standIn;
    };
    std::vector<Case> cases = {{"another copy saving meanwhile", Other::SavesMeanwhile, {}},
                               {"another copy holding on", Other::HoldsOn, {}}};
    for (const test::StandIn& standIn : test::StandIns(true)) {
        cases.push_back({std::string("the lock's name holding ") + standIn.name, Other::None,
                         standIn});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so no lock, object or history file from one case is left
        // for the next.
        test::TempTree folder;
        state.paths.strSearchForHistoryFile = folder.path(QStringLiteral("KVFSSearchHistoryFile.txt"));
        const QString lock = SearchFile() + QStringLiteral(".lock");
        if (c.standIn && !test::PutStandIn(folder, QStringLiteral("KVFSSearchHistoryFile.txt.lock"),
                                           *c.standIn)) {
            continue;  // no privilege to make a device here
        }
        // Recorded before the save, so the object at the lock's name can be shown unchanged after
        // it.
        const test::Footing before = test::FootingOf(lock);
        state.histories = {};
        AddBuiltInSearchPatterns(state.histories.searchFor);
        InsertHistoryItem(state.histories.searchFor, QStringLiteral("mine*"), kNow);
        Write(SearchFile(), "older*\r\n5/1/2026\r\n*EOF\r\n");

        int held = -1;
        std::thread copy;
        if (c.other != Other::None) {
            // Takes an exclusive flock on "<history file>.lock", the lock the saver must wait on.
            held = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            // The thread gets the descriptor by value; closing it at the end releases the lock and
            // lets the waiting save go on.
            copy = std::thread([&, held] {
                if (c.other == Other::SavesMeanwhile) {
                    // After 300 ms it writes a version holding "theirs*" and renames it over the
                    // history file, so the saver, once let in, must read and merge that version.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    // Written beside and renamed into place, as a save does.
                    const QString theirs = folder.AddFile(
                        QStringLiteral("theirs"),
                        "older*\r\n5/1/2026\r\ntheirs*\r\n5/4/2026 9:00:00 AM\r\n*EOF\r\n");
                    ::rename(QFile::encodeName(theirs).constData(),
                             QFile::encodeName(SearchFile()).constData());
                } else {
                    // 3500 ms outlasts the saver's wait: the save must give up and write within
                    // 3000 ms, without "theirs*".
                    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
                }
                ::close(held);
            });
        }
        const auto start = std::chrono::steady_clock::now();
        SaveSearchHistoryFile(state);
        const auto took = std::chrono::steady_clock::now() - start;
        // Joined before reading, so a thread's rename is done before the bytes are checked.
        if (copy.joinable()) {
            copy.join();
        }
        const QByteArray saved = Bytes(SearchFile());
        EXPECT_TRUE(saved.contains("mine*\r\n")) << saved.constData();
        EXPECT_TRUE(saved.contains("older*\r\n")) << saved.constData();
        EXPECT_EQ(saved.contains("theirs*\r\n"), c.other == Other::SavesMeanwhile)
            << saved.constData();
        // The saver must not wait for the whole hold: under 3 s when another copy holds on, under
        // 1.5 s otherwise.
        EXPECT_LT(took, std::chrono::milliseconds(c.other == Other::HoldsOn ? 3000 : 1500));
        if (c.standIn) {
            // The save must leave an object at the lock's name exactly as it found it.
            EXPECT_EQ(test::FootingOf(lock), before);
        }
    }
}

// Puts each kind of non-file object at all three history paths and checks reads, saves and
// notices.
TEST_F(HistoryFilesTest, AnythingButAFileIsToldOnceAndSurvivesTheRun) {
    int number = 0;
    for (const test::StandIn& standIn : test::StandIns(true)) {
        SCOPED_TRACE(standIn.name);
        // Each kind gets its own subfolder, run1/, run2/ and so on, so objects of one kind never
        // meet another's.
        const QString folder = QStringLiteral("run%1/").arg(++number);
        const QString names[] = {QStringLiteral("KVFSSearchHistoryFile.txt"),
                                 QStringLiteral("KVFSFolderHistoryFile.txt"),
                                 QStringLiteral("KVFDFolderHistoryFile.txt")};
        std::vector<test::Footing> before;
        bool made = true;
        for (const QString& name : names) {
            // Once one object fails to be made, made stays false and the kind is skipped below.
            made = made && test::PutStandIn(tree, folder + name, standIn);
            before.push_back(test::FootingOf(tree.path(folder + name)));
        }
        if (!made)
            continue;  // no privilege to make a device here
        state.paths.strSearchForHistoryFile = tree.path(folder + names[0]);
        state.paths.strFolderHistoryFile = tree.path(folder + names[1]);
        state.paths.strDestHistoryFile = tree.path(folder + names[2]);
        state.histories = {};
        // The record of files already told is cleared so each kind is told anew, once per file.
        state.logs.ownFilesTold.clear();
        prompter.asked.clear();
        // One OK per history file; saves must add no questions, since each file is told when first
        // met.
        for (int i = 0; i < 3; ++i)
            prompter.Answer(vbOK);

        ASSERT_TRUE(OpenSearchHistoryFile(state, firstRunHelp));
        ASSERT_TRUE(OpenFolderHistoryFile2(state));
        ASSERT_TRUE(OpenFolderHistoryFile2(state, FolderHistoryOwner::frmDialog));
        EXPECT_TRUE(Items(state.histories.searchFor).empty());
        InsertHistoryItem(state.histories.searchFor, QStringLiteral("*.flac"), kNow);
        InsertHistoryItem(state.histories.folders, QStringLiteral("/music"), kNow);
        InsertHistoryItem(state.histories.destinations, QStringLiteral("/stick"), kNow);
        // Saves run in another order than the reads; the notices still appear in read order,
        // proving saves told nothing new.
        SaveFolderHistoryFile2(state, FolderHistoryOwner::frmDialog);
        SaveSearchHistoryFile(state);
        SaveFolderHistoryFile2(state);

        EXPECT_TRUE(firstRunHelp.opened.isEmpty());
        // The null device keeps no history: no notices, and it stays untouched like the rest.
        const bool keepsNone = standIn.standing == test::Standing::NullDevice;
        ASSERT_EQ(prompter.asked.size(), keepsNone ? 0u : 3u);
        for (int i = 0; i < 3; ++i) {
            const QString file = tree.path(folder + names[i]);
            // Footing compares the object before and after, so nothing was replaced or written
            // through it.
            EXPECT_EQ(test::FootingOf(file), before[size_t(i)]) << names[i].toStdString();
            if (keepsNone)
                continue;
            const QString& told = prompter.asked[size_t(i)].text;
            // An object reached through a link is described with "leads to", one met directly with
            // "is".
            EXPECT_TRUE(told.startsWith(file + (standIn.throughLink ? QStringLiteral(" leads to ")
                                                                    : QStringLiteral(" is "))))
                << told.toStdString();
            EXPECT_TRUE(
                told.contains(QStringLiteral(", not a file; Korvane neither reads nor "
                                             "replaces it. ")));
            EXPECT_TRUE(told.endsWith(QStringLiteral(" starts empty and is not saved.")));
            EXPECT_TRUE(QString::fromUtf8(Bytes(state.paths.strActionLogFile)).contains(told));
        }
    }
}

}  // namespace
}  // namespace korvane
