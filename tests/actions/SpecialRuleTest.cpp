/*
 * Tests CheckSpecialRule, which checks a special rule the user typed and stores what it parsed in
 * ActionWindowState, and SpecialRuleConvert, which turns an object's path into a destination
 * folder by that rule. A mark "*n*" is replaced by the character at 1-based position n of the
 * path, and a search set "|start,length|" is replaced by the name of the first existing folder
 * that holds that run of the path's characters. Convert reads what Check stored, so each test
 * checks a rule before converting with it. Each conversion outcome is counted and logged, and
 * ResetSpecialRuleCounters clears those counters between cases.
 */
#include <gtest/gtest.h>

#include "actions/SpecialRule.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

// These texts are compared verbatim with the message the check shows, so any change to a message
// must be made here too.
const QString kNoRule =
    QStringLiteral("You have selected 'Special Rule', yet you have not typed a rule.");
const QString kUnmatched = QStringLiteral("Asterick's do NOT MATCH in Special Rule - example *2*");
const QString kNotNumeric =
    QStringLiteral("Replacement character position is not numeric in Special Rule - example *2*");
const QString kRange = QStringLiteral(
    "Replacement character position must be 1-250 in Special Rule - example *1**250*");
const QString kBadSet = QStringLiteral("Search Set is incorrect in Special Rule - example |2,2|");

class SpecialRuleTest : public test::ActionFixture {
protected:
    // Checks a rule the user typed; the message it showed, empty when none.
    QString Check(const QString& rule, QString* result = nullptr) {
        // Each check starts with no recorded prompts and one OK ready, in case the rule is refused
        // and a box appears.
        prompter.asked.clear();
        prompter.Answer(vbOK);
        const QString outcome = CheckSpecialRule(state, rule);
        if (result)
            *result = outcome;
        const QString message = prompter.asked.empty() ? QString() : prompter.asked[0].text;
        // When nothing was asked, the unused OK is dropped so it cannot answer a later prompt in
        // the same test.
        if (prompter.asked.empty())
            prompter.answers.clear();
        // Ties the result to the message: kRuleOk exactly when no box was shown, kRuleError
        // otherwise.
        EXPECT_EQ(outcome, message.isEmpty() ? kRuleOk : kRuleError) << rule.toStdString();
        return message;
    }

    // Converts with a copy of the rule, so any change the call makes to its rule argument stays
    // out of the caller's string.
    QString Convert(const QString& path, const QString& rule) {
        QString copy = rule;
        return SpecialRuleConvert(state, path, copy);
    }

    // Shortcut to the window state that Check fills and Convert reads.
    ActionWindowState& w = state.actionWindow;
};

TEST_F(SpecialRuleTest, CheckReportsTheFirstFaultOfARule) {
    struct Case {
        const char* rule;
        const QString& message;
    };
    // An empty expected message means the rule is accepted.
    const QString ok;
    // Shows the order in which faults are reported: "**" has no number, so it is not numeric; 0
    // and 251 fall outside 1–250, and so does 12345. A set must stand alone as a path part, so
    // "x|2,2|" and "|2,2|x" are refused. A set also needs two whole numbers separated by a comma,
    // with a start of at least 1.
    const Case cases[] = {
        {"", kNoRule},
        {"/plain/path", kNoRule},
        {"/a/*", kUnmatched},
        {"/a/**", kNotNumeric},
        {"/a/*x*", kNotNumeric},
        {"/a/*0*", kRange},
        {"/a/*251*", kRange},
        {"/a/*12345*", kRange},
        {"/a/*250*", ok},
        {"/a/*1**250*", ok},
        {"|2,2|", ok},
        {"/a/|2,2|/*1*", ok},
        {"/a/|2,2|", ok},
        {"/a/x|2,2|", kBadSet},
        {"/a/|2,2|x", kBadSet},
        {"/a/|22|", kBadSet},
        {"/a/|2,2", kBadSet},
        {"/a/|0,2|", kBadSet},
        {"/a/|2,-1|", kBadSet},
        {"/a/|2.5,2|", kBadSet},
        {"/a/|x,2|", kBadSet},
        {"/a/|,2|", kBadSet},
        {"/a/2,2", kNoRule},            // a comma without bars is part of a name
        {"/Smith, John/*1*", ok},       // ... which can carry marks
        {"/a/*x*/|b,c|", kNotNumeric},  // marks are checked first
    };
    // A failure names the rule, because several cases share the same message.
    for (const Case& c : cases)
        EXPECT_EQ(Check(QString::fromUtf8(c.rule)), c.message) << c.rule;
}

TEST_F(SpecialRuleTest, CheckKeepsWhatItReadForTheConversion) {
    // Leading zeros and blanks inside the set are accepted: the mark reads as 7 and the set is
    // stored in the tidy form "|2,3|".
    Check(QStringLiteral("/sorted/*007*/| 02 ,3 |"));
    EXPECT_TRUE(w.blnRuleHasMarks);
    // One mark gives a vector of size 2: position 1 is its first slot, so the stored marks begin
    // at index 1.
    ASSERT_EQ(w.intRulePosition.size(), 2u);
    EXPECT_EQ(w.intRulePosition[1], 7);
    EXPECT_TRUE(w.blnRuleHasSearchSet);
    EXPECT_EQ(w.intRuleSearchStart, 2);
    EXPECT_EQ(w.intRuleSearchLength, 3);
    EXPECT_EQ(w.strRuleSearchSet, QStringLiteral("|2,3|"));

    // A rule with only a set clears the mark flag left by the previous rule, so every check
    // rewrites these fields.
    Check(QStringLiteral("|4,1|"));
    EXPECT_FALSE(w.blnRuleHasMarks);
    EXPECT_EQ(w.intRuleSearchStart, 4);

    // More than fifty marks are no fault.
    QString many = QStringLiteral("/m/");
    // Sixty marks *1* to *60* give a vector of size 61 with index k holding k, showing the vector
    // grows past fifty.
    for (int k = 1; k <= 60; ++k)
        many += QStringLiteral("*%1*").arg(k);
    Check(many);
    ASSERT_EQ(w.intRulePosition.size(), 61u);
    EXPECT_EQ(w.intRulePosition[60], 60);
    // The set flag from the previous rule is cleared, since this rule has only marks.
    EXPECT_FALSE(w.blnRuleHasSearchSet);
}

// Marks, the built folder's checks and their counters and log lines.
TEST_F(SpecialRuleTest, ConvertReplacesMarksAndCountsEachOutcome) {
    // Each case gives a rule, a path, the expected folder and counts, and the ending of the log
    // line that outcome should write.
    struct Case {
        const char* what;
        const char* rule;
        const char* path;
        const char* folder;  // empty: none
        long success, markTooFar;
        const char* logTail;  // the last log line ends so; empty: no line
    };
    // Traces: on "/photos/x.jpg", *2* is 'p' and *3* is 'h', giving "/backup/p/h", and the rule's
    // outer blanks do not reach the result. "/a.txt" has only 6 characters, so *12* fails. *2* of
    // "/a.txt" gives "a/x", which is not a full path. *2**3* of "/..z" gives "..". *1* of "/a" is
    // '/', so "/x//y" becomes "/x/y".
    const Case cases[] = {
        {"marks only", " /backup/*2*/*3* ", "/photos/x.jpg", "/backup/p/h", 1, 0, ""},
        {"a mark beyond the path", "/d/*12*", "/a.txt", "", 0, 1,
         "/a.txt's full path length is equal to: 6. Position *12* is greater than that."},
        {"not a full path", "*2*/x", "/a.txt", "", 0, 1,
         " this path was created, a/x It does not begin with /, it must be a full path. Skipping "
         "this object."},
        {"a .. folder", "/x/*2**3*/y", "/..z", "", 0, 1,
         " this path was created, /x/../y It has a folder named . or .. which can not be used. "
         "Skipping this object."},
        {"// is repaired", "/x/*1*/y", "/a", "/x/y", 1, 0,
         " after applying the Replacement Characters. Replacing \\\\ with a single \\."},
        {"a colon is a name character", "/x/*2*:", "/b", "/x/b:", 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSpecialRuleCounters(w);
        const QString rule = QString::fromUtf8(c.rule);
        ASSERT_TRUE(Check(rule).isEmpty());
        // Only the skip outcomes show a box; they are found by "Skipping" in the expected log
        // text, and an OK is queued just for them.
        const bool boxed = QString::fromUtf8(c.logTail).contains(QStringLiteral("Skipping"));
        if (boxed)
            prompter.Answer(vbOK);
        // An empty expected folder means the conversion gives no destination.
        EXPECT_EQ(Convert(QString::fromUtf8(c.path), rule), QString::fromUtf8(c.folder));
        EXPECT_EQ(w.lngRuleSuccessCount, c.success);
        EXPECT_EQ(w.lngRuleMarkTooFarCount, c.markTooFar);
        if (boxed) {
            EXPECT_EQ(prompter.Last().style, vbCritical);
            EXPECT_TRUE(prompter.Last().text.endsWith(QString::fromUtf8(c.logTail)));
        }
        // Cases with an empty log ending skip the log check.
        if (*c.logTail) {
            EXPECT_TRUE(Entries().back().endsWith(QString::fromUtf8(c.logTail)))
                << Entries().back().toStdString();
        }
    }
    // The position text is cleared along with the counters, so no earlier case's position is left
    // behind.
    EXPECT_EQ(w.strRuleTooFarPosition, QString());  // cleared with the counters
}

// A blank the path gives the built folder stays where that folder exists.
TEST_F(SpecialRuleTest, ConvertKeepsABlankThatEndsAnExistingFolder) {
    // Both a folder whose name ends in a blank and the same name without the blank exist.
    tree.AddFolder(QStringLiteral("to/a "));
    tree.AddFolder(QStringLiteral("to/a"));
    // *2**3* takes the path's second and third characters; for "/a /x.jpg" these are 'a' and ' ',
    // so the built folder is "to/a " and ends in a blank.
    const QString rule = tree.path(QStringLiteral("to/*2**3*"));
    ASSERT_TRUE(Check(rule).isEmpty());
    // "/a /x.jpg" keeps "to/a " because it exists; "/a/x.jpg" gives 'a','/' and so plain "to/a";
    // "/b /x.jpg" builds "to/b ", which does not exist, so the blank is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"/a /x.jpg", "to/a "},
        {"/a/x.jpg", "to/a"},
        {"/b /x.jpg", "to/b"},  // a folder yet to be made loses it, as before
    };
    for (const auto& [path, folder] : cases) {
        SCOPED_TRACE(path);
        ResetSpecialRuleCounters(w);
        EXPECT_EQ(Convert(QString::fromUtf8(path), rule), tree.path(QString::fromUtf8(folder)));
    }
}

// The search set: the first folder, in name order, whose name holds the path's characters.
TEST_F(SpecialRuleTest, ConvertSearchesTheFolderBeforeTheSet) {
    // Jazz, Music, Museum and Amuse give two folders holding "use", so the name order decides
    // which one is picked.
    for (const char* folder : {"Jazz", "Music", "Museum", "Amuse"})
        tree.AddFolder(QStringLiteral("sorted/m/") + QString::fromUtf8(folder));
    // A file whose name holds "usi" shows that only folders count as matches.
    tree.AddFile(QStringLiteral("sorted/m/ausi.txt"), "a file never matches");
    const QString root = tree.root();
    // *2* chooses the folder under sorted, |3,3| chooses the folder inside it by characters 3 to 5
    // of the path, and "/in" is appended after the match.
    const QString rule = root + QStringLiteral("/sorted/*2*/|3,3|/in");
    ASSERT_TRUE(Check(rule).isEmpty());
    ResetSpecialRuleCounters(w);

    // For "/music/song.mp3", *2* is 'm' and characters 3 to 5 are "usi"; only Music holds them,
    // which gives sorted/m/Music/in.
    EXPECT_EQ(Convert(QStringLiteral("/music/song.mp3"), rule),
              root + QStringLiteral("/sorted/m/Music/in"));
    // For "/muse/song.mp3" the run is "use"; both Amuse and Museum hold it, and Amuse comes first
    // by name.
    EXPECT_EQ(Convert(QStringLiteral("/muse/song.mp3"), rule),
              root + QStringLiteral("/sorted/m/Amuse/in"));
    EXPECT_EQ(w.lngRuleSuccessCount, 2);

    // The same again while the renamer asks a second time: nothing is counted.
    w.blnRuleRecheck = true;
    const int lines = Entries().size();
    EXPECT_EQ(Convert(QStringLiteral("/mzzz/x"), rule), QString());
    EXPECT_EQ(Convert(QStringLiteral("/music/song.mp3"), rule),
              root + QStringLiteral("/sorted/m/Music/in"));
    EXPECT_EQ(w.lngRuleSuccessCount, 2);
    EXPECT_EQ(w.lngRuleNoFolderCount, 0);
    EXPECT_EQ(Entries().size(), lines);
    w.blnRuleRecheck = false;

    struct Case {
        const char* what;
        const char* path;
        long noFolder, setTooFar;
        const char* logTail;
    };
    // "/mzzz/x" gives "zzz", which no folder holds. "/m" is 2 characters, shorter than position 3.
    // "/m/abc" gives "/ab", which contains a slash. "/xyzab" makes *2* 'x', and sorted/x does not
    // exist.
    const Case cases[] = {
        {"nothing holds the characters", "/mzzz/x", 1, 0, " after applying the Search Set."},
        {"the path is too short", "/m", 0, 1,
         "/m's full path length is equal to: 2. Position |3,3| is greater than that."},
        {"the characters hold a /", "/m/abc", 1, 0,
         " this search Set was created, |3,3| It has slashes '\\' which can not be searched for."},
        {"the folder before the set is missing", "/xyzab", 1, 0, " after applying the Search Set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSpecialRuleCounters(w);
        EXPECT_EQ(Convert(QString::fromUtf8(c.path), rule), QString());
        EXPECT_EQ(w.lngRuleNoFolderCount, c.noFolder);
        EXPECT_EQ(w.lngRuleSearchSetTooFarCount, c.setTooFar);
        EXPECT_EQ(w.lngRuleSuccessCount, 0);
        EXPECT_TRUE(Entries().back().endsWith(QString::fromUtf8(c.logTail)))
            << Entries().back().toStdString();
    }
    // The last failed search is kept as a pattern: the folder for 'x' with the run "yza", which is
    // characters 3 to 5 of "/xyzab", between stars.
    EXPECT_EQ(w.strLastFailedSearchPath, root + QStringLiteral("/sorted/x/*yza*"));
}

// The worked example of the help page gives the folders the page names; /home/anna stands in
// the test's tree.
TEST_F(SpecialRuleTest, TheHelpPagesWorkedExampleGivesTheFoldersItNames) {
    // Redirects paths under the home prefix used by the example into the test's tree, so the rule
    // and paths can stay absolute as the example writes them.
    class HomeInTree : public FileSystem {
    public:
        explicit HomeInTree(QString root) : root_(std::move(root)) {}
        // Only folder listing and folder existence are redirected; paths outside the prefix pass
        // through unchanged.
        std::vector<FolderEntry> ListFolder(const QString& path, FsResult* error) const override {
            return FileSystem::ListFolder(InTree(path), error);
        }
        bool FolderExists(const QString& path) const override {
            return FileSystem::FolderExists(InTree(path));
        }

    private:
        // Replaces the prefix with the tree root, keeping the '/' that follows it; a path that
        // merely starts with the same letters is not rewritten.
        QString InTree(const QString& path) const {
            const QString home = QStringLiteral("/home/anna");
            return path.startsWith(home + QLatin1Char('/')) ? root_ + path.mid(home.size()) : path;
        }
        QString root_;
    } home(tree.root());
    // "ABBA Singles" differs from "Abba Gold" only in letter case, and the expected result picks
    // "Abba Gold".
    for (const char* folder : {"Sorted/A/ABBA Singles", "Sorted/A/Abba Gold", "Sorted/A/Aerosmith",
                               "Sorted/Q/Queen Live"}) {
        tree.AddFolder(QString::fromUtf8(folder));
    }
    // Conversion now lists and checks folders through the redirecting file system.
    state.platform.fs = &home;
    // In ".../Music/Abba/Waterloo.mp3", "/home/" plus the home folder and "/Music/" take 17
    // characters, so *18* is 'A' and |18,4| is "Abba"; for Queen the same positions give 'Q' and
    // "Quee".
    const QString rule = QStringLiteral("/home/anna/Sorted/*18*/|18,4|");
    ASSERT_TRUE(Check(rule).isEmpty());
    EXPECT_EQ(Convert(QStringLiteral("/home/anna/Music/Abba/Waterloo.mp3"), rule),
              QStringLiteral("/home/anna/Sorted/A/Abba Gold"));
    EXPECT_EQ(Convert(QStringLiteral("/home/anna/Music/Queen/Innuendo.mp3"), rule),
              QStringLiteral("/home/anna/Sorted/Q/Queen Live"));
}

// A search path over the warning limit is asked about: Skip gives no folder, Continue searches.
TEST_F(SpecialRuleTest, LongSearchPathIsAskedAbout) {
    // Windows path limits make a search path of about 230 characters long enough to trigger the
    // question window.
    state.platform.limits = PathLimits::Windows();
    // 200 'd's plus the tree root make the rule longer than 230 characters, as the assertion below
    // confirms.
    const QString deep = QStringLiteral("d").repeated(200);
    tree.AddFolder(deep + QStringLiteral("/Music"));
    const QString rule = tree.path(deep) + QStringLiteral("/|2,3|");
    ASSERT_GT(rule.size(), 230);
    ASSERT_TRUE(Check(rule).isEmpty());
    ResetSpecialRuleCounters(w);

    // Skip is counted as finding no folder.
    prompter.Answer(LongPathSkip);
    EXPECT_EQ(Convert(QStringLiteral("/music"), rule), QString());
    EXPECT_EQ(prompter.Last().request.window, QStringLiteral("frmAsk259"));
    EXPECT_EQ(w.lngRuleNoFolderCount, 1);

    // A stored Skip does not stop the question: the queued Continue is used and the search finds
    // Music.
    state.answers.bytLongPathAnswer = LongPathSkip;
    prompter.Answer(LongPathContinue);
    EXPECT_EQ(Convert(QStringLiteral("/music"), rule), tree.path(deep) + QStringLiteral("/Music"));
    EXPECT_EQ(w.lngRuleSuccessCount, 1);
}

}  // namespace
}  // namespace korvane
