#include <QDir>

#include <gtest/gtest.h>

#include "common/platform/Environment.h"
#include "search/SearchEngine.h"
#include "search/SearchParsing.h"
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
        tree.AddFile(QStringLiteral("file.txt"), "x");
        env.process = {{QStringLiteral("KVROOT"), tree.root()}};
        state.platform.env = &env;
        state.platform.prompter = &prompter;
    }

    QStringList Folders() const {
        QStringList folders;
        for (int i = 1; i <= state.searchFolders.intSearchFolderCount; ++i) {
            folders << state.searchFolders.strSearchFolder[size_t(i)].mid(tree.root().size());
        }
        return folders;
    }

    QStringList Patterns() const {
        QStringList patterns;
        for (int i = 1; i <= state.searchFor.intSearchForCount; ++i) {
            patterns << state.searchFor.strSearchFor[size_t(i)];
        }
        return patterns;
    }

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
        {QStringLiteral(" ") + r + QStringLiteral("/data2 "), {QStringLiteral("/Data2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        search.blnErrorPreparingForSearch = false;
        QString text = c.text;
        QString box;
        ParseSearchFolder(state, search, text, false, &box);
        EXPECT_FALSE(search.blnErrorPreparingForSearch);
        EXPECT_EQ(Folders(), c.folders);
    }
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(SearchParsingTest, RefusedLocationsLeaveNoFolders) {
    struct Case {
        QString text;
        QString reportStart;
    };
    const QString r = tree.root();
    const Case cases[] = {
        {r + QStringLiteral("/file.txt"), QStringLiteral("This search folder does not exist")},
        {QStringLiteral("%KVNOWHERE%/x"),
         QStringLiteral("This appears to be an invalid environment variable(s):")},
        {r + QStringLiteral("/Data|") + r + QStringLiteral("/Data/Sub"),
         QStringLiteral("These search folders are NOT mutually exclusive: ")},
        {QStringLiteral("a|b|c"),
         QStringLiteral("Each search folder must be at least 2 characters")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        state.searchFolders.intSearchFolderCount = 5;
        search.blnErrorPreparingForSearch = false;
        search.blnFolderErrorReported = false;
        prompter.asked.clear();
        prompter.Answer(vbOK);
        QString text = c.text;
        QString box;
        ParseSearchFolder(state, search, text, false, &box);
        EXPECT_TRUE(search.blnErrorPreparingForSearch);
        EXPECT_EQ(state.searchFolders.intSearchFolderCount, 0);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_TRUE(prompter.asked[0].text.startsWith(c.reportStart))
            << prompter.asked[0].text.toStdString();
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

TEST_F(SearchParsingTest, SubstituteWildcardWidensQuestionMarks) {
    QString pattern = QStringLiteral("a?b??");
    SubstituteWildcard(pattern);
    EXPECT_EQ(pattern, QStringLiteral("a*b**"));
}

}  // namespace
}  // namespace korvane
