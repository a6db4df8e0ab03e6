#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <sys/stat.h>

#include "common/ErrorHandler.h"
#include "common/platform/Environment.h"
#include "common/platform/FsResult.h"
#include "common/platform/PathBytes.h"
#include "generate/RenameStep.h"
#include "search/SearchEngine.h"
#include "search/SearchParsing.h"
#include "settings/OptionFile.h"
#include "shell/ShellWrappers.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/QtPrinters.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

class NullHost : public SearchHost {
public:
    bool AddFileRow(const SearchHit&) override { return false; }
    bool AddFolderRow(const SearchHit&) override { return false; }
    void ShowCurrentFolder(const QString&, bool) override {}
    void ShowSearchFor(const QString&) override {}
    void ShowExamined(qint64, qint64) override {}
    void ShowFound(qint64, qint64, bool) override {}
    void ShowSearching() override {}
    void SearchEndedEarly(bool) override {}
    void SelectNone() override {}
    void Yield() override {}
    void ShowSkippedNotice(SkippedNotice, const QString&) override {}
};

class SearchParsingTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.AddFolder(QStringLiteral("Data/Sub"));
        tree.AddFolder(QStringLiteral("Data2"));
        // Blanks that begin or end a name, and a folder named as one without its blank.
        tree.AddFolder(QStringLiteral("dir "));
        tree.AddFolder(QStringLiteral("dir"));
        tree.AddFolder(QStringLiteral(" lead"));
        tree.AddFile(QStringLiteral("file.txt"), "x");
        tree.AddLink(QStringLiteral("DataLink"), tree.path(QStringLiteral("Data")));
        // A name with a byte that is not UTF-8, and one holding "|", which separates locations.
        ASSERT_EQ(::mkdir(EncodePathBytes(tree.root() + kRaw).constData(), 0755), 0);
        tree.AddFolder(QStringLiteral("bar|x"));
        tree.AddLink(QStringLiteral("BarLink"), tree.path(QStringLiteral("bar|x")));
        env.process = {{QStringLiteral("KVROOT"), tree.root()},
                       {QStringLiteral("KVEMPTY"), QString()},
                       {QStringLiteral("KVBAR"), tree.path(QStringLiteral("bar|x"))},
                       {QStringLiteral("HOME"), tree.path(QStringLiteral("Data"))}};
        state.platform.env = &env;
        state.platform.prompter = &prompter;
    }

    // The folders of the table below the tree, which is named as the file system spells it.
    QStringList Folders() const {
        const QString root = QFileInfo(tree.root()).canonicalFilePath();
        QStringList folders;
        for (int i = 1; i <= state.searchFolders.intSearchFolderCount; ++i) {
            const QString& folder = state.searchFolders.strSearchFolder[size_t(i)];
            folders << (folder.startsWith(root) ? folder.mid(root.size()) : folder);
        }
        return folders;
    }

    // Parses a location text as leaving the box does, answering one report with OK.
    void Parse(const QString& locations) {
        state.searchFolders.intSearchFolderCount = 5;
        search.blnErrorPreparingForSearch = false;
        search.blnFolderErrorReported = false;
        prompter.asked.clear();
        prompter.answers.assign({vbOK});
        QString text = locations;
        QString box;
        ParseSearchFolder(state, search, text, false, &box);
    }

    QStringList Patterns() const {
        QStringList patterns;
        for (int i = 1; i <= state.searchFor.intSearchForCount; ++i) {
            patterns << state.searchFor.strSearchFor[size_t(i)];
        }
        return patterns;
    }

    const QString kRaw = DecodePathBytes("/raw\xFF");
    test::TempTree tree;
    FakeEnvironment env;
    test::FakePrompter prompter;
    AppState state;
    NullHost host;
    SearchEngine search{state, host};
};

TEST_F(SearchParsingTest, LocationsAreSplitExpandedAndTidied) {
    struct Case {
        QString text;
        QStringList folders;
    };
    const QString r = tree.root();
    const Case cases[] = {
        {r + QStringLiteral("/Data"), {QStringLiteral("/Data")}},
        {QStringLiteral("%KVROOT%/Data2/"), {QStringLiteral("/Data2")}},
        {r + QStringLiteral("/Data||") + r + QStringLiteral("/Data2"),
         {QStringLiteral("/Data"), QStringLiteral("/Data2")}},
        {r + QStringLiteral("/Data|"), {QStringLiteral("/Data")}},
        {r + QStringLiteral("/Data|x"), {QStringLiteral("/Data")}},
        // A lone character, as typed, is no location: dropped without a word.
        {QStringLiteral("x"), {}},
        {r + QStringLiteral("/Data| "), {QStringLiteral("/Data")}},
        {QStringLiteral(" ") + r + QStringLiteral("/data2 "), {QStringLiteral("/Data2")}},
        // One spelling for every folder: doubled "/", "." and ".." and links resolved.
        {r + QStringLiteral("//Data"), {QStringLiteral("/Data")}},
        {r + QStringLiteral("/./Data/../Data2"), {QStringLiteral("/Data2")}},
        {r + QStringLiteral("/DataLink"), {QStringLiteral("/Data")}},
        {r + QStringLiteral("/DataLink/Sub"), {QStringLiteral("/Data/Sub")}},
        // The shell's ways of naming a folder.
        {QStringLiteral("~"), {QStringLiteral("/Data")}},
        {QStringLiteral("~/Sub"), {QStringLiteral("/Data/Sub")}},
        {QStringLiteral("$KVROOT/Data2"), {QStringLiteral("/Data2")}},
        {QStringLiteral("${KVROOT}/Data2|~/Sub"),
         {QStringLiteral("/Data2"), QStringLiteral("/Data/Sub")}},
        {QStringLiteral("/"), {QStringLiteral("/")}},
        // A folder is named byte for byte, whatever its name holds.
        {r + kRaw, {kRaw}},
        {QStringLiteral("~/..") + kRaw + QStringLiteral("/"), {kRaw}},
        // A piece that names an existing folder blanks and all is that folder; blanks typed
        // before a piece, or after one that names no such folder, are stray ones.
        {r + QStringLiteral("/dir "), {QStringLiteral("/dir ")}},
        {r + QStringLiteral("/dir"), {QStringLiteral("/dir")}},
        {r + QStringLiteral("/dir |") + r + QStringLiteral("/dir"),
         {QStringLiteral("/dir "), QStringLiteral("/dir")}},
        {r + QStringLiteral("/ lead"), {QStringLiteral("/ lead")}},
        {QStringLiteral(" ") + r + QStringLiteral("/dir "), {QStringLiteral("/dir ")}},
        {r + QStringLiteral("/Data2  | ") + r + QStringLiteral("/ lead |") + r +
             QStringLiteral("/dir |"),
         {QStringLiteral("/Data2"), QStringLiteral("/ lead"), QStringLiteral("/dir ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Parse(c.text);
        EXPECT_FALSE(search.blnErrorPreparingForSearch);
        EXPECT_EQ(Folders(), c.folders);
        EXPECT_TRUE(prompter.asked.empty());
    }
}

TEST_F(SearchParsingTest, RefusedLocationsLeaveNoFolders) {
    struct Case {
        QString text;
        QString reportStart;
    };
    const QString r = tree.root();
    const Case cases[] = {
        {r + QStringLiteral("/file.txt"), QStringLiteral("This search folder does not exist")},
        // A blank and a character, as typed, are two characters: a location that is missing.
        {r + QStringLiteral("/Data| x"), QStringLiteral("This search folder does not exist")},
        {QStringLiteral("%KVNOWHERE%/x"),
         QStringLiteral("This appears to be an invalid environment variable(s):")},
        {r + QStringLiteral("/Data|") + r + QStringLiteral("/Data/Sub"),
         QStringLiteral("These search folders are NOT mutually exclusive: ")},
        // The same folders spelt another way overlap all the same.
        {r + QStringLiteral("//Data|") + r + QStringLiteral("/Data/Sub"),
         QStringLiteral("These search folders are NOT mutually exclusive: ")},
        {r + QStringLiteral("/./Data|") + r + QStringLiteral("/Data/Sub"),
         QStringLiteral("These search folders are NOT mutually exclusive: ")},
        {r + QStringLiteral("/DataLink|") + r + QStringLiteral("/Data"),
         QStringLiteral("These search folders are NOT mutually exclusive: ")},
        {r + QStringLiteral("/Data/Sub|") + r + QStringLiteral("/DataLink"),
         QStringLiteral("These search folders are NOT mutually exclusive: ")},
        // A variable that is unknown or empty stays as written and is reported as such.
        {QStringLiteral("%KVEMPTY%/Data"),
         QStringLiteral("This appears to be an invalid environment variable(s):")},
        {QStringLiteral("$KVNOWHERE/Data"),
         QStringLiteral("This appears to be an invalid environment variable(s):")},
        {QStringLiteral("${KVEMPTY}/Data"),
         QStringLiteral("This appears to be an invalid environment variable(s):")},
        {QStringLiteral("a|b|c"),
         QStringLiteral("Each search folder must be at least 2 characters")},
        // A folder whose name holds "|" would come back into the box as two locations: the
        // variable that names it is not expanded, and a link to it is refused.
        {QStringLiteral("$KVBAR"),
         QStringLiteral("This appears to be an invalid environment variable(s):")},
        {QStringLiteral("%KVBAR%/"),
         QStringLiteral("This appears to be an invalid environment variable(s):")},
        {r + QStringLiteral("/BarLink"),
         QStringLiteral("This search folder leads to a folder whose name holds \"|\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Parse(c.text);
        EXPECT_TRUE(search.blnErrorPreparingForSearch);
        EXPECT_EQ(state.searchFolders.intSearchFolderCount, 0);
        EXPECT_EQ(prompter.asked.size(), 1u);
        const QString report = prompter.asked.empty() ? QString() : prompter.asked[0].text;
        EXPECT_TRUE(report.startsWith(c.reportStart)) << report.toStdString();
        EXPECT_TRUE(state.error.strErrMessage.isEmpty());
    }
    // A silent parse (the default-search list writer) reports nothing.
    search.blnErrorPreparingForSearch = false;
    QString text = r + QStringLiteral("/nowhere");
    ParseSearchFolder(state, search, text, true, nullptr);
    EXPECT_EQ(state.searchFolders.intSearchFolderCount, 0);
    EXPECT_TRUE(search.blnFolderErrorReported);
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(SearchParsingTest, SameFolderTwiceGivesOneRefusal) {
    const QString r = tree.root();
    Parse(r + QStringLiteral("/Data|") + r + QStringLiteral("//Data/"));
    EXPECT_TRUE(search.blnErrorPreparingForSearch);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text.count(QStringLiteral("NOT mutually exclusive")), 1);
}

// "~", $NAME and %NAME% name the folder the expanded text names: its blanks are decided there.
TEST_F(SearchParsingTest, AVariableOrTildeKeepsTheBlankThatEndsAnExistingFolder) {
    struct Case {
        QString text;
        QStringList exist;  // folders below the home folder
        QString folder;     // the folder searched, below the home folder; empty: refused
    };
    const QStringList twins{QStringLiteral("L/dir"), QStringLiteral("L/dir ")};
    const QStringList blankOnly{QStringLiteral("L/only ")};
    const Case cases[] = {
        {QStringLiteral("~/L/dir "), twins, QStringLiteral("/L/dir ")},
        {QStringLiteral("~/L/dir"), twins, QStringLiteral("/L/dir")},
        {QStringLiteral("~/L/only "), blankOnly, QStringLiteral("/L/only ")},
        {QStringLiteral("$KVHOME/L/dir "), twins, QStringLiteral("/L/dir ")},
        {QStringLiteral("${KVHOME}/L/only "), blankOnly, QStringLiteral("/L/only ")},
        {QStringLiteral("%KVHOME%/L/dir "), twins, QStringLiteral("/L/dir ")},
        {QStringLiteral("%KVHOME%/L/only "), blankOnly, QStringLiteral("/L/only ")},
        // A stray blank before the piece does not change what its end names.
        {QStringLiteral("  ~/L/dir "), twins, QStringLiteral("/L/dir ")},
        {QStringLiteral(" %KVHOME%/L/only "), blankOnly, QStringLiteral("/L/only ")},
        // Blanks after a name that no folder has with them are stray ones.
        {QStringLiteral("~/L/dir  "), twins, QStringLiteral("/L/dir")},
        {QStringLiteral("~/L/only"), blankOnly, QString()},
        {QStringLiteral("$KVHOME/L/none "), twins, QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString home = tree.AddFolder(QStringLiteral("home") + QString::number(++n));
        for (const QString& folder : c.exist)
            tree.AddFolder(QStringLiteral("home") + QString::number(n) + QLatin1Char('/') + folder);
        env.process = {{QStringLiteral("HOME"), home}, {QStringLiteral("KVHOME"), home}};
        Parse(c.text);
        const QString below = QStringLiteral("/home") + QString::number(n);
        if (c.folder.isEmpty()) {
            EXPECT_TRUE(search.blnErrorPreparingForSearch);
            EXPECT_EQ(prompter.asked.size(), 1u);
        } else {
            EXPECT_FALSE(search.blnErrorPreparingForSearch);
            EXPECT_EQ(Folders(), QStringList{below + c.folder});
            EXPECT_TRUE(prompter.asked.empty());
        }
    }
}

TEST_F(SearchParsingTest, PatternsAreWrappedCountedAndQuestioned) {
    struct Case {
        QString text;
        QStringList patterns;
        bool asks;
        bool trash;
    };
    const Case cases[] = {
        {QStringLiteral("abc|*.mp3"), {"*abc*", "*.mp3"}, false, false},
        {QStringLiteral("abc|def"), {"*abc*", "*def*"}, true, false},
        {QStringLiteral("*.mp3|*.wav"), {"*.mp3", "*.wav"}, false, false},
        {QStringLiteral("a#b"), {"*a#b*"}, false, false},
        {QStringLiteral(""), {"*"}, false, false},
        {QStringLiteral("*.txt||*recycler*"), {"*.txt", "*recycler*"}, true, true},
        {QStringLiteral("*Trash*|*.txt"), {"*Trash*", "*.txt"}, true, true},
        {QStringLiteral("a*|*b"), {"a*", "*b"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        prompter.asked.clear();
        search.blnRecycleBinAllowed = false;
        search.blnStopClicked = false;
        if (c.asks)
            prompter.Answer(vbNo);
        bool turnOffNot = false;
        ParseSearchFor(state, search, c.text, false, &turnOffNot);
        EXPECT_EQ(Patterns(), c.patterns);
        EXPECT_EQ(prompter.asked.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(search.blnRecycleBinAllowed, c.trash);
        EXPECT_FALSE(search.blnStopClicked);
    }
    // Yes to the overlap question cancels the search; NOT goes off with several patterns.
    prompter.Answer(vbYes);
    prompter.Answer(vbOK);
    bool turnOffNot = false;
    ParseSearchFor(state, search, QStringLiteral("abc|def"), true, &turnOffNot);
    EXPECT_TRUE(search.blnStopClicked);
    EXPECT_TRUE(turnOffNot);
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral(
                  "Turning off NOT selection. It is not allowed with multiple search strings."));
}

// Every routine that builds a message in the shared text leaves it empty, so the next message
// (here the report on a location that does not exist) never begins with an earlier one.
TEST_F(SearchParsingTest, NoEarlierMessageIsGluedOntoTheLocationReport) {
    auto fail = [this](long number, const char* routine, const char* module) {
        ErrorTail(state, number, QStringLiteral("desc"), QString::fromLatin1(routine),
                  QString::fromLatin1(module), QStringLiteral("a"), QStringLiteral("/p/a"),
                  QStringLiteral("/p"), kKindFile);
    };
    struct Case {
        const char* name;
        int answer;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"System Info without its viewer", vbOK, [&] { StartSysInfo(state); }},
        {"the option file not written", vbOK,
         [&] {
             auto* fs = std::exchange(state.platform.fs, nullptr);
             SaveOptionFile(state);
             state.platform.fs = fs;
         }},
        {"permission denied, retried", vbRetry, [&] { fail(70, "CopyObject", "frmDialog"); }},
        {"a bad name in the walk, not retried", vbNo, [&] { fail(52, "FindFiles", "frmSearch"); }},
        {"an unexpected error", vbOK, [&] { fail(91, "FindFiles", "frmSearch"); }},
        {"a rename from a list that failed", vbOK,
         [&] {
             SourceRenameFailure(state, FsFailure(57, QStringLiteral("I/O error")),
                                 QStringLiteral("RenameFromTextFile"), QStringLiteral("/l.txt"), {},
                                 false);
         }},
        {"a refused location list", vbOK, [&] { Parse(QStringLiteral("a|b|c")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        prompter.answers.assign({c.answer});
        c.run();
        EXPECT_EQ(prompter.asked.size(), 1u);
        EXPECT_TRUE(state.error.strErrMessage.isEmpty());
        Parse(tree.path(QStringLiteral("nowhere")));
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_TRUE(prompter.Last().text.startsWith(
            QStringLiteral("This search folder does not exist, it is a file, or it contains ")))
            << prompter.Last().text.toStdString();
        EXPECT_TRUE(state.error.strErrMessage.isEmpty());
    }
}

TEST_F(SearchParsingTest, SubstituteWildcardWidensQuestionMarks) {
    QString pattern = QStringLiteral("a?b??");
    SubstituteWildcard(pattern);
    EXPECT_EQ(pattern, QStringLiteral("a*b**"));
}

}  // namespace
}  // namespace korvane
