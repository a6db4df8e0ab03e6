#include <gtest/gtest.h>

#include "generate/RenameAsTitle.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

using test::RenameFixture;

QByteArray Page(const QByteArray& title) {
    return "<html>\r\n<head><title>" + title + "</title></head>\r\n<body></body></html>\r\n";
}

class RenameAsTitleTest : public RenameFixture {
protected:
    RenameAsTitleTest() { state.action.strAction = "RenameAsTitle"; }
    void Run() {
        RenameContext context = Context();
        RenameAsTitle(context);
    }
};

TEST_F(RenameAsTitleTest, ThePageTitleIsReadAcrossLines) {
    const QString longLine(70000, 'x');
    struct Case {
        const char* label;
        QString page;
        QString title;
        bool tooLong = false;
    };
    const Case cases[] = {
        {"one line", "<TITLE>Home</TITLE>", "Home"},
        {"attributes and case", "x\n<Title lang=en>Big Day</tItLe>\n", "Big Day"},
        {"over two lines", "<head><title>Big\r\nDay</title>", "BigDay"},
        {"tag over two lines", "<title\r\n>Trip</title>", "Trip"},
        {"closing tag over two lines", "<title>Trip</ti\r\ntle>", "Trip"},
        {"the first title counts", "<title>One</title><title>Two</title>", "One"},
        {"none", "<html><body>text</body></html>", ""},
        {"never closes", "<title>Lost\r\nin the page\r\n", ""},
        {"closes before its >", "<title</title>", ""},
        {"after a long line", longLine + "\n<title>Far</title>", "Far"},
        {"longer than 64 KiB", "<title>" + longLine + "</title>", "", true},
        {"open past 64 KiB", "<title>" + longLine + "\n" + longLine + "\n", "", true},
        {"tag open past 64 KiB", "<title" + longLine + "\n" + longLine + "\n>x</title>", "", true},
    };
    for (const Case& c : cases) {
        const PageTitleScan scan = PageTitle(c.page);
        EXPECT_EQ(scan.title, c.title) << c.label;
        EXPECT_EQ(scan.tooLong, c.tooLong) << c.label;
    }
}

// A page takes its own title; another file the title of a page beside it whose name holds its
// base name; a folder the title of a page inside it.
TEST_F(RenameAsTitleTest, EachObjectFindsItsPage) {
    SelectFile("site/page.htm", Page("Home"));
    SelectFile("site/notes.txt", "text");
    tree.AddFile("site/notes.html", Page("Notes"));
    tree.AddFile("site/a.htm", Page("First"));
    SelectFolder("Trip");
    tree.AddFile("Trip/Trip-summer.htm", Page("Holiday"));
    tree.AddFile("Trip/aaa.htm", Page("Other"));
    Run();
    EXPECT_EQ(Names("site"),
              QStringList({"Home page.htm", "Notes notes.txt", "a.htm", "notes.html"}));
    EXPECT_TRUE(fs.Exists(tree.path("Holiday Trip/Trip-summer.htm")));
    EXPECT_TRUE(prompter.asked.empty());
}

// "First" is the first page in name order; files without pages of their own share it.
TEST_F(RenameAsTitleTest, WithoutAMatchingPageTheFirstPageOfTheFolderCounts) {
    SelectFile("f/one.txt");
    SelectFile("f/two.txt");
    tree.AddFile("f/b.html", Page("Second"));
    tree.AddFile("f/A.htm", Page("First"));
    tree.AddFile("f/c.htm/index", "a folder named like a page is no page");
    SelectFolder("Empty");
    tree.AddFile("Empty/z.HTM", Page("Zed"));
    Run();
    EXPECT_EQ(Names("f"),
              QStringList({"A.htm", "First one.txt", "First two.txt", "b.html", "c.htm"}));
    EXPECT_TRUE(fs.Exists(tree.path("Zed Empty")));
}

// A capital extension is not the file's own page; the look-up of its folder finds it by name.
TEST_F(RenameAsTitleTest, ACapitalExtensionIsFoundByTheLookUp) {
    SelectFile("f/PAGE.HTM", Page("Caps"));
    Run();
    EXPECT_EQ(Names("f"), QStringList{"Caps PAGE.HTM"});
}

// Titles are cleaned of the characters no name holds; a blank title leaves the object silently;
// no page, no title, or a title that never closes are logged and the next object follows.
TEST_F(RenameAsTitleTest, TitlesThatGiveNoNameAreLoggedAndPassedOver) {
    const QString clean = SelectFile("a/x.htm", Page("What? A/B: test"));
    const QString blank = SelectFile("b/x.htm", Page("   "));
    const QString none = SelectFile("c/x.txt");
    const QString untitled = SelectFile("d/x.htm", "<html><body></body></html>");
    const QString unclosed = SelectFile("e/x.htm", "<title>Never\r\nends");
    SelectFile("f/x.htm", Page("Later"));
    Run();
    EXPECT_EQ(Names("a"), QStringList{"What  A B  test x.htm"});
    EXPECT_EQ(Names("b"), QStringList{"x.htm"});
    EXPECT_EQ(Names("f"), QStringList{"Later x.htm"});
    EXPECT_TRUE(Logged(" Was unable to rename " + none + " since no Html file was found."));
    EXPECT_TRUE(Logged(" Was unable to rename " + untitled +
                       " since no <TITLE> was found in the html file."));
    EXPECT_TRUE(Logged(" Was unable to rename " + unclosed +
                       " since no <TITLE> was found in the html file."));
    EXPECT_FALSE(Logged(" Was unable to rename " + blank +
                        " since no <TITLE> was found in the html "
                        "file."));
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(prompter.asked.empty());
}

// A page is read once and only as far as its title: a title that never closes is given up after
// a bounded stretch, however long the page, and a title is found where the reading cuts a long
// line into pieces.
TEST_F(RenameAsTitleTest, LongPagesAreReadOnlyAsFarAsTheirTitle) {
    QByteArray manyLines = "<html><title>Never closes\r\n";
    for (int k = 0; k < 20000; ++k)
        manyLines += "a line of the page that goes on\r\n";
    const QString unclosed = SelectFile("a/x.htm", manyLines);
    SelectFile("b/x.htm", QByteArray(65533, 'x') + "<title>Cut</title>");
    SelectFile("c/x.htm", QByteArray(65536 * 3, 'x') + "\n<title>Far</title>\n" +
                              QByteArray(65536 * 3, 'y'));
    Run();
    EXPECT_TRUE(Logged(" Was unable to rename " + unclosed +
                       " since the <TITLE> of the html file is longer than 64 KiB."));
    EXPECT_EQ(Names("a"), QStringList{"x.htm"});
    EXPECT_EQ(Names("b"), QStringList{"Cut x.htm"});
    EXPECT_EQ(Names("c"), QStringList{"Far x.htm"});
}

// The rename offers Stop while it runs; Stop ends it after the object in hand, with a log line.
TEST_F(RenameAsTitleTest, StopEndsTheRenameBetweenObjects) {
    SelectFile("a/x.htm", Page("One"));
    SelectFile("b/x.htm", Page("Two"));
    SelectFile("c/x.htm", Page("Three"));
    view.stopAfterStatuses = 1;
    Run();
    EXPECT_EQ(Names("a"), QStringList{"One x.htm"});
    EXPECT_EQ(Names("b"), QStringList{"x.htm"});
    EXPECT_EQ(Names("c"), QStringList{"x.htm"});
    EXPECT_TRUE(Logged(" User selected to stop renaming."));
    EXPECT_EQ(view.stopOffers, QList<bool>({true, false}));
}

// A taken new name gets the rename text after it, whatever the duplicates frame says.
TEST_F(RenameAsTitleTest, ATakenNameGetsTheRenameTextAfterIt) {
    SelectFile("f/x.htm", Page("Home"));
    tree.AddFile("f/Home x.htm");
    rule.end = 0;
    Run();
    EXPECT_EQ(Names("f"), QStringList({"Home x.htm", "Home x_1.htm"}));
}

// A page over 64 MiB is not read.
TEST_F(RenameAsTitleTest, AnOverlargePageIsNotRead) {
    const QString big = tree.AddFileOfSize("f/big.htm", (qint64(64) << 20) + 1);
    Select(big, true);
    Run();
    EXPECT_TRUE(Logged(" Was unable to rename " + big + " since the html file " + big +
                       " is larger than 64 MiB and was not read."));
    EXPECT_TRUE(fs.Exists(big));
}

// Under the Windows limits a look-up pattern over 200 characters is asked about: Skip leaves the
// object; Continue goes on with the folder as it is, which is short enough.
TEST_F(RenameAsTitleTest, LongLookUpPatternsAreAskedAbout) {
    state.platform.limits = PathLimits::Windows();
    // The pattern is the folder, "/", "*", "x", "*.htm*": 10 characters after the folder.
    const QString folder = QString(195 - int(tree.root().size()) - 1, 'f');
    const QString object = SelectFile(folder + "/x.txt");
    tree.AddFile(folder + "/x.htm", Page("Home"));
    prompter.Answer(LongPathSkip);
    Run();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].request.text.contains("Routine - RenameAsTitle"));
    EXPECT_TRUE(fs.Exists(object));

    prompter.asked.clear();
    state.answers.bytLongPathAnswer = 0;
    prompter.Answer(LongPathContinue);
    Run();
    EXPECT_EQ(Names(folder), QStringList({"Home x.txt", "x.htm"}));
}

}  // namespace
}  // namespace korvane
