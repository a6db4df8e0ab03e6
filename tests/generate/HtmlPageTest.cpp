/*
 * Checks the HTML page that CopyToTextFile writes for the create-HTML action, and the helpers
 * ConvertPathToURL, EscapeHtml and HtmlLinkKindFromAnswer. The fixture selects files and a folder
 * whose names hold blanks, '#', '&', '%', '?', '<' and '>', plus two shortcuts whose targets come
 * from shortcuts.targets: one a local file, one a web address. The fixture-based tests set a link
 * kind, write the page to window.destination and compare the bytes read back, or the log, with
 * what each kind should produce.
 */
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include "generate/ActionNames.h"
#include "generate/CreateFileCommands.h"
#include "generate/GenerateFixture.h"
#include "generate/HtmlPage.h"
#include "generate/ListWriter.h"

namespace korvane {
namespace {

// Objects are selected in the order the page is expected to list them; the flag given to Select is
// true for each file and false for each folder here.
class HtmlPageTest : public test::GenerateFixture {
protected:
    HtmlPageTest() {
        pages = tree.AddFolder(QStringLiteral("Pages"));
        Select(tree.AddFile(QStringLiteral("Pages/a b#1.mp3")), true);
        Select(tree.AddFile(QStringLiteral("Pages/Sub/R&B 100%?.mp3")), true);
        Select(tree.AddFolder(QStringLiteral("Pages/Sub")), false);
        Select(tree.AddFile(QStringLiteral("Other/x<y>.txt")), true);
        link = tree.AddFile(QStringLiteral("Other/Song.lnk"));
        Select(link, true);
        shortcuts.targets[link] = tree.path(QStringLiteral("Other/My Music/é#.mp3"));
        tree.AddFile(QStringLiteral("Other/My Music/é#.mp3"));
        web = tree.AddFile(QStringLiteral("Other/Site.URL"));
        Select(web, true);
        shortcuts.targets[web] = QStringLiteral("https://example.com/a?b=1&c=2#top");
        state.action.strAction = kCreateHtml;
        // The page lies in Pages, so objects under Pages get addresses relative to it, and the
        // title is the file name without '.htm'.
        window.destination = pages + QStringLiteral("/New Web Page.htm");
    }

    QString pages;
    QString link;
    QString web;
};

TEST_F(HtmlPageTest, WritesThePagePerLinkKind) {
    const QString root = tree.root();
    const QString other = root + QStringLiteral("/Other");
    const QString target = other + QStringLiteral("/My Music/é#.mp3");
    // The local shortcut's address is absolute: 'é' becomes its two UTF-8 bytes %C3%A9, '#'
    // becomes %23 and the blank %20.
    const QString url =
        QStringLiteral("file://") + other + QStringLiteral("/My%20Music/%C3%A9%23.mp3");
    const QString address = QStringLiteral("https://example.com/a?b=1&amp;c=2#top");
    struct Case {
        const char* kind;
        QStringList texts;  // per object, as the page shows them
    };
    // Read across the six objects: N shows names, dropping a shortcut's extension; P shows the
    // folder holding a file, a folder itself, and a shortcut's target; PN adds ' - as - ' and the
    // shortcut's name; F shows the name of the folder holding the object, or the web host; R shows
    // paths under the page's folder relative to it.
    const Case cases[] = {
        {"N",
         {QStringLiteral("a b#1.mp3"), QStringLiteral("R&amp;B 100%?.mp3"), QStringLiteral("Sub"),
          QStringLiteral("x&lt;y&gt;.txt"), QStringLiteral("Song"), QStringLiteral("Site")}},
        {"P",
         {pages, pages + QStringLiteral("/Sub"), pages + QStringLiteral("/Sub"), other, target,
          address}},
        {"PN",
         {pages + QStringLiteral("/a b#1.mp3"), pages + QStringLiteral("/Sub/R&amp;B 100%?.mp3"),
          pages + QStringLiteral("/Sub"), other + QStringLiteral("/x&lt;y&gt;.txt"),
          target + QStringLiteral(" - as - Song"), address + QStringLiteral(" - as - Site")}},
        {"F",
         {QStringLiteral("Pages"), QStringLiteral("Sub"), QStringLiteral("Pages"),
          QStringLiteral("Other"), QStringLiteral("My Music"), QStringLiteral("example.com")}},
        {"R",
         {QStringLiteral("a b#1.mp3"), QStringLiteral("Sub/R&amp;B 100%?.mp3"),
          QStringLiteral("Sub"), other + QStringLiteral("/x&lt;y&gt;.txt"), target, address}},
    };
    // Slashes stay while every other byte of the absolute path, whatever the temporary root holds,
    // is percent-encoded.
    const QString otherHref = QString::fromLatin1(QUrl::toPercentEncoding(other, "/"));
    // The addresses are the same for every kind: relative under Pages, absolute elsewhere, the
    // file URL for the local shortcut and the escaped web address as it stands.
    const QStringList hrefs = {
        QStringLiteral("a%20b%231.mp3"),
        QStringLiteral("Sub/R%26B%20100%25%3F.mp3"),
        QStringLiteral("Sub"),
        otherHref + QStringLiteral("/x%3Cy%3E.txt"),
        url,
        address,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        state.action.strHtmlLinkKind = QString::fromLatin1(c.kind);
        // Confirmed, because each round writes over the page the previous round left at the same
        // destination.
        ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::Confirmed), WriteOutcome::Written);
        QString expected = QStringLiteral(
            "<META charset=\"UTF-8\">\r\n"
            "<HEAD><TITLE>New Web Page</TITLE></HEAD>\r\n\r\n"
            "<CENTER>New Web Page</CENTER><br><br>\r\n\r\n");
        for (int i = 0; i < hrefs.size(); ++i) {
            expected += QStringLiteral("\t<a href=\"") + hrefs[i] + QStringLiteral("\">\r\n\t\t") +
                        c.texts[i] + QStringLiteral("</a><br>\r\n\r\n");
        }
        expected +=
            QStringLiteral(
                "\r\n\r\n\r\n<BR><BR><BR>\r\n<TT>\r\nBrought to you by: Korvane 1.0.0 <BR>\r\n</TT>"
                "\r\n\t<a href=") +
            ProgramSiteAddress() + QStringLiteral(">\r\n\t\tKorvane</a><br>\r\n");
        // The whole page is compared, so any change to line ends, tabs or the header breaks every
        // kind.
        EXPECT_EQ(QString::fromUtf8(Read(window.destination)), expected);
    }
}

TEST_F(HtmlPageTest, LeavesOutAddressesThatAreNotWebOrFileAddresses) {
    // An address that is neither web nor file replaces the web target; under kind N its anchor
    // would have shown 'Site', which the second check looks for.
    shortcuts.targets[web] = QStringLiteral("javascript:alert(1)");
    state.action.strHtmlLinkKind = QStringLiteral("N");
    // NewFileOnly works because the fixture never creates the page, so it does not exist yet.
    ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Written);
    EXPECT_FALSE(Read(window.destination).contains("javascript"));
    EXPECT_FALSE(Read(window.destination).contains(">\r\n\t\tSite</a>"));
    EXPECT_TRUE(
        LogEntries().contains(QStringLiteral(" ") + web +
                              QStringLiteral(" was left out of the page ") + window.destination +
                              QStringLiteral(": its address javascript:alert(1) is no web or "
                                             "file address.")));
}

TEST_F(HtmlPageTest, TheEndMarkFollowsTheBox) {
    // Clearing the selection leaves loud.mp3 as the only link; it is named through tree.path
    // without being created, and still gets its anchor.
    state.selection = {};
    Select(tree.path(QStringLiteral("Pages/loud.mp3")), true);
    state.action.strHtmlLinkKind = QStringLiteral("R");
    // With the box ticked, '*EOF' comes right after the last anchor and its blank line.
    window.addEof = true;
    ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Written);
    const QByteArray page = Read(window.destination);
    EXPECT_TRUE(
        page.contains("\t<a href=\"loud.mp3\">\r\n\t\tloud.mp3</a><br>\r\n\r\n*EOF\r\n\r\n"));
}

// Reads the page as a browser would: every link's address, stripped of the blanks around it and
// resolved against the page's own address, names the object it was written for, and its text
// shows the object's path as it is. Names that look like schemes, hold blanks at their ends or
// characters an address gives a meaning to, and a folder that differs from the page's only in
// letter case must all lead to their own files.
TEST_F(HtmlPageTest, EveryLinkLeadsToItsObject) {
    state.action.strHtmlLinkKind = QStringLiteral("PN");
    state.selection = {};
    // Made but not selected, so PAGES/loud.mp3, which differs only in letter case, has a neighbour
    // its link must not be taken for.
    tree.AddFile(QStringLiteral("Pages/loud.mp3"));
    QStringList objects;
    for (const char* name :
         {"Pages/50% off #1 & more?.mp3", "Pages/Sub/a\"b\".txt", "Other/x <y>.txt",
          "Other/ü ñ.txt", "Pages/javascript:alert(1).mp3", "Pages/Live:Paris.mp3",
          "Pages/ lead blank.mp3", "Pages/trail blank .mp3", "Pages/#top.mp3", "Pages/?q=1.mp3",
          "Pages/%41.mp3", "Pages/Sub/data:text.mp3", "Pages/Öl & Müsli.mp3", "Pages/日本.mp3",
          "Pages/a\\b;c=d,e+f@g$h!i'j.mp3", "PAGES/loud.mp3"}) {
        objects << tree.AddFile(QString::fromUtf8(name));
        Select(objects.back(), true);
    }
    // Only these first entries show their own path; the shortcut shows its target followed by ' -
    // as - Song', so the text check stops here.
    const qsizetype files = objects.size();
    Select(link, true);
    objects << shortcuts.targets[link];
    ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Written);

    // '&amp;' is undone last: undone first, '&amp;lt;' would become '&lt;' and then '<', turning
    // an escaped ampersand into a bracket.
    const auto unescape = [](QString text) {
        return text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    };
    const QString page = QString::fromUtf8(Read(window.destination));
    const QUrl base = QUrl::fromLocalFile(window.destination);
    // Relies on the writer's exact layout of tab, CRLF and two tabs; a page laid out otherwise
    // yields no matches and fails the comparisons.
    static const QRegularExpression anchor(
        QStringLiteral("<a href=\"([^\"]*)\">\r\n\t\t([^\r\n]*)</a>"));
    QStringList reached;
    QStringList shown;
    for (auto it = anchor.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString href = unescape(match.captured(1)).trimmed();
        // StrictMode rejects unencoded characters, and the scheme check fails a name such as
        // 'Live:Paris.mp3' whose bare colon would be read as a scheme.
        const QUrl url(href, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() &&
                    (url.scheme().isEmpty() || url.scheme() == QLatin1String("file")))
            << href.toStdString();
        reached << base.resolved(url).toLocalFile();
        shown << unescape(match.captured(2));
    }
    EXPECT_EQ(reached, objects);
    EXPECT_EQ(shown.mid(0, files), objects.mid(0, files));
}

TEST(ConvertPathToURL, EncodesEveryByteButPlainOnes) {
    struct Case {
        const char* path;
        const char* url;
        const char* after;  // the argument afterwards
    };
    const Case cases[] = {
        {"/Music/My Songs/", "file:///Music/My%20Songs", "/Music/My Songs"},
        {"/a#b/c%d?e&f.mp3", "file:///a%23b/c%25d%3Fe%26f.mp3", "/a#b/c%d?e&f.mp3"},
        {"/Ünïcode", "file:///%C3%9Cn%C3%AFcode", "/Ünïcode"},
        {"relative/x", "file:///relative/x", "relative/x"},
        {"", "file:///", ""},
    };
    for (const Case& c : cases) {
        QString path = QString::fromUtf8(c.path);
        // The path is passed by reference: a trailing slash is taken off the result and the
        // argument alike, as the first case shows.
        EXPECT_EQ(ConvertPathToURL(path), QString::fromUtf8(c.url)) << c.path;
        EXPECT_EQ(path, QString::fromUtf8(c.after));
    }
    // EscapeHtml replaces '<', '>', '"' and '&' with entities and leaves the other characters here
    // unchanged.
    EXPECT_EQ(EscapeHtml(QStringLiteral("<a href=\"x\">&</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"));
}

TEST(HtmlLinkKindFromAnswer, ReducesAnAnswerToOneKind) {
    // Full answers, answers starting with an apostrophe and bare kinds map to N, PN, P, F or R;
    // anything unrecognised, 'FOLDER' and 'PX' included, falls back to PN.
    const std::pair<const char*, const char*> cases[] = {
        {"NAME ONLY", "N"}, {"PATH\\NAME", "PN"}, {"PATH ONLY", "P"}, {"PARENT", "F"},
        {"RELATIVE", "R"},  {"'N", "N"},          {"'PATH\\", "PN"},  {"'PATH", "P"},
        {"'PARE", "F"},     {"'R", "R"},          {"P", "P"},         {"PN", "PN"},
        {"F", "F"},         {"XYZ", "PN"},        {"PX", "PN"},       {"FOLDER", "PN"},
    };
    for (const auto& [answer, kind] : cases)
        EXPECT_EQ(HtmlLinkKindFromAnswer(QString::fromLatin1(answer)), QString::fromLatin1(kind))
            << answer;
}

}  // namespace
}  // namespace korvane
