#include <gtest/gtest.h>

#include "generate/RenameFromHtmlSearch.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

using test::RenameFixture;

class RenameFromHtmlSearchTest : public RenameFixture {
protected:
    RenameFromHtmlSearchTest() { state.action.strAction = "RenameFromHTMLSearch"; }
    void Run(const QByteArray& page) {
        pageFile = tree.AddFile("page.htm", page);
        RenameContext context = Context();
        RenameFromHTMLSearch(context, pageFile);
    }
    // Runs the rename with a page on a fresh selection of `objects` (a trailing "/" marks a
    // folder) in a folder of their own; the names that folder holds afterwards.
    QStringList RunOn(const QStringList& objects, const QByteArray& page) {
        const QString folder = QStringLiteral("case%1/").arg(cases_++);
        state.selection = SelectionArrays{};
        for (const QString& object : objects) {
            if (object.endsWith('/'))
                SelectFolder(folder + object.chopped(1));
            else
                SelectFile(folder + object);
        }
        Run(page);
        return Names(folder);
    }
    QString pageFile;

private:
    int cases_ = 0;
};

TEST_F(RenameFromHtmlSearchTest, ANameMustStandWholeInTheTarget) {
    struct Case {
        const char* target;
        const char* name;
        bool names;
    };
    const Case cases[] = {
        {"music/Track01.mp3", "track01.mp3", true},
        {"data.mp3", "a.mp3", false},
        {"\"a.mp3\"", "a.mp3", true},
        {"'dl/a.mp3'", "a.mp3", true},
        {"a.mp3 title=x", "a.mp3", true},
        {"get?f=a.mp3&y=1", "a.mp3", true},
        {"x\\a.mp3#top", "a.mp3", true},
        {"a.mp3x", "a.mp3", false},
        {"My a.mp3", "a.mp3", false},
        {"data.mp3/a.mp3", "a.mp3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetNames(QString::fromUtf8(c.target), c.name), c.names) << c.target << " / " << c.name;
}

// Each object takes the text of the first link whose target names it; a file keeps its
// extension.
TEST_F(RenameFromHtmlSearchTest, ObjectsTakeTheirLinkText) {
    struct Case {
        const char* object;  // ending in "/" for a folder
        QByteArray page;
        const char* expected;
    };
    const Case cases[] = {
        {"track01.mp3", "<p><a href=music/Track01.mp3>Morning Song</a></p>", "Morning Song.mp3"},
        {"x.mp3", "<A HREF=\"x.mp3\">Morning Song.mp3</A>", "Morning Song.mp3.mp3"},
        {"y.mp3", "<a href=y.mp3>What? A/B</a>", "What! A-B.mp3"},
        {"Photos/", "<A HREF=Photos/index.htm>Holiday Pictures</A>", "Holiday Pictures"},
        {"z.mp3", "<a name=top>Top</a><a href=other.mp3>Other</a> <a href=z.mp3>Zed</a>",
         "Zed.mp3"},
        {"n.mp3", "<a href=n.mp3>Name</b> more", "Name.mp3"},
        {"b.mp3", "<a href=b.mp3>Z</a>", "Z.mp3"},
        {"m.mp3", "<a href=m.mp3>Morning\r\nSong</a>", "MorningSong.mp3"},
        {"a.mp3", "<a href=data.mp3>Data</a> <a href=a.mp3>Ay</a>", "Ay.mp3"},
        {"c.mp3", "<a href=\"get?file=c.mp3&x=1\">  Cee  </a>", "Cee.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(RunOn({QString::fromUtf8(c.object)}, c.page), QStringList{c.expected});
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// The page is read in a circle: a later object's anchor before the previous one's is found
// after the reading has gone on at the page's beginning, also from far down a long page.
TEST_F(RenameFromHtmlSearchTest, TheReadingGoesAroundThePage) {
    SelectFile("r/two.mp3");
    SelectFile("r/one.mp3");
    SelectFile("r/three.mp3");
    const QByteArray padding(3000, 'x');
    Run("<a href=one.mp3>First</a>" + padding + "<a href=two.mp3>Second</a>" + padding +
        "<a href=three.mp3>Third</a>" + padding);
    EXPECT_EQ(Names("r"), QStringList({"First.mp3", "Second.mp3", "Third.mp3"}));
}

// The page is read once: anchors whose tag or text never ends cost no more than reading past
// them, and a link still open 64 KiB after its start is no link. A link's text ends at "</A>"
// when the window of 1000 characters from its start holds one, else at the first "</".
TEST_F(RenameFromHtmlSearchTest, LinksThatNeverEndAreGivenUpAfterABoundedStretch) {
    QByteArray unclosedTags;
    QByteArray unendedTexts;
    for (int k = 0; k < 10000; ++k) {
        unclosedTags += "<a href=x.mp3 ";
        unendedTexts += "<a href=x.mp3>text ";
    }
    struct Case {
        const char* label;
        QByteArray page;
        const char* expected;  // the object a.mp3 afterwards
    };
    const Case cases[] = {
        {"10,000 tags that never close", unclosedTags + "a.mp3", "a.mp3"},
        {"after 10,000 tags, one closing at the end", unclosedTags + "<a href=a.mp3>Ay</a>",
         "Ay.mp3"},
        {"after 10,000 texts that never end", unendedTexts + "<a href=a.mp3>Ay</a>", "Ay.mp3"},
        {"a text ending past 64 KiB", "<a href=a.mp3>" + QByteArray(70000, 'x') + "</a>",
         "a.mp3"},
        {"</A> beyond the window", "<a href=a.mp3>Ay</b>" + QByteArray(2000, 'x') + "</a>",
         "Ay.mp3"},
        {"</A> inside the window", "<a href=a.mp3>Ay</b>xy</a>", "Ay(-b)xy.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RunOn({"a.mp3"}, c.page), QStringList{c.expected});
    }
}

// The rename offers Stop while it runs; Stop ends it after the object in hand, with a log line.
TEST_F(RenameFromHtmlSearchTest, StopEndsTheRenameBetweenObjects) {
    SelectFile("s/a.mp3");
    SelectFile("s/b.mp3");
    view.stopAfterStatuses = 1;
    Run("<a href=a.mp3>Ay</a><a href=b.mp3>Bee</a>");
    EXPECT_EQ(Names("s"), QStringList({"Ay.mp3", "b.mp3"}));
    EXPECT_TRUE(Logged(" User selected to stop renaming."));
    EXPECT_EQ(view.stopOffers, QList<bool>({true, false}));
}

// One anchor may name two objects; the second takes a free variant of the name. The second
// object tries the anchors that followed inside the window first, else that anchor again, and
// an anchor after the window only after the reading has gone on at the page's beginning.
TEST_F(RenameFromHtmlSearchTest, OneAnchorMayNameTwoObjects) {
    const QByteArray both = "<a href=\"p.mp3/q.mp3\">Both</a>";
    const QByteArray padding(3000, 'x');
    struct Case {
        const char* label;
        QByteArray page;
        QStringList expected;
    };
    const Case cases[] = {
        {"alone", both, {"Both.mp3", "Both_1.mp3"}},
        {"another inside the window", both + "<a href=q.mp3>Cue</a>", {"Both.mp3", "Cue.mp3"}},
        {"another after the window", both + padding + "<a href=q.mp3>Cue</a>",
         {"Both.mp3", "Both_1.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RunOn({"p.mp3", "q.mp3"}, c.page), c.expected);
    }
}

// An object no anchor names is passed over after one turn of the page, with a log line; an
// empty page renames nothing and says nothing.
TEST_F(RenameFromHtmlSearchTest, AnObjectNoAnchorNamesIsPassedOver) {
    const QString lost = SelectFile("t/lost.mp3");
    SelectFile("t/f.mp3");
    Run("<a href=other.mp3>Other</a><a href=f.mp3>Found</a><a>no target</a>");
    EXPECT_EQ(Names("t"), QStringList({"Found.mp3", "lost.mp3"}));
    EXPECT_TRUE(Logged(" Was unable to rename " + lost + " since no link of the page names it."));

    state.selection = SelectionArrays{};
    SelectFile("u/a.mp3");
    const qsizetype before = Entries().size();
    Run("");
    EXPECT_EQ(Names("u"), QStringList{"a.mp3"});
    EXPECT_EQ(Entries().size(), before);
    EXPECT_TRUE(prompter.asked.empty());
}

// A link text that is no usable name is refused; the object keeps its name.
TEST_F(RenameFromHtmlSearchTest, ALinkTextBlankAfterCleaningIsRefused) {
    const QString object = SelectFile("v/a.mp3");
    Run("<a href=a.mp3>\r\n\t </a>");
    EXPECT_EQ(Names("v"), QStringList{"a.mp3"});
    EXPECT_TRUE(Logged(" Was unable to rename " + object +
                       " as .mp3 since the new name is empty but for its extension."));
}

TEST_F(RenameFromHtmlSearchTest, MissingAndOverlargePagesAreRefused) {
    SelectFile("w/a.mp3");
    prompter.Answer(vbOK);
    RenameContext context = Context();
    RenameFromHTMLSearch(context, tree.path("missing.htm"));
    EXPECT_EQ(prompter.Last().text, "File not found");

    const QString big = tree.AddFileOfSize("big.htm", (qint64(64) << 20) + 1);
    prompter.Answer(vbOK);
    RenameFromHTMLSearch(context, big);
    EXPECT_EQ(prompter.Last().text,
              big + " is larger than 64 MiB; it was not read and nothing was renamed.");
    EXPECT_EQ(Names("w"), QStringList{"a.mp3"});
}

}  // namespace
}  // namespace korvane
