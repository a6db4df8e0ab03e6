/*
 * Tests ShortcutTargetFilter::FoundFileMeetsLinkTargetCriteria. It reads a .lnk or .url file into
 * LinkFields and passes the file only when the target holds the text of the target box. The
 * fixture adds a Docs folder holding a link with every field set and an internet shortcut with hot
 * key and icon lines. The helper upper-cases the box text and pre-marks two fields, so a refused
 * file shows which fields it left untouched. The last test covers the .url line readers on their
 * own.
 */
#include "shell/LinkBytes.h"
#include "shell/ShortcutFixture.h"
#include "shell/ShortcutTargetFilter.h"

namespace korvane {
namespace {

using test::MakeLink;

class ShortcutTargetFilterTest : public test::ShortcutFixture {
protected:
    ShortcutTargetFilterTest() {
        docs = tree.AddFolder(QStringLiteral("Docs"));
        lnk = AddLink(QStringLiteral("Docs/report.lnk"),
                      MakeLink(docs + QStringLiteral("/Reports/May.odt"), QStringLiteral("May"),
                               QStringLiteral("--view"), docs + QStringLiteral("/Reports"),
                               docs + QStringLiteral("/icons/r.png,4"), 3, 0x0646));
        url = tree.AddFile(QStringLiteral("Docs/site.url"),
                           "[InternetShortcut]\r\nURL=https://example.org/a\r\nHotKey=1601\r\n"
                           "IconIndex=2\r\nIconFile=" +
                               QFile::encodeName(docs) + "/icons/site.ico\r\n");
    }

    // Runs the filter on fields that start out holding a mark, so untouched fields show.
    bool Filter(const QString& path, const QString& targetBox, LinkFields* fields) {
        fields->strLinkTarget = QStringLiteral("earlier");
        fields->strLinkHotKey = QStringLiteral("earlier");
        // The box text reaches the filter in upper case.
        return ShortcutTargetFilter(state).FoundFileMeetsLinkTargetCriteria(
            path, targetBox.toUpper(), fields);
    }

    // Sets one included variable, DOCS, to the Docs folder in both the option lists and the
    // process environment. Its count is 1 and its last index 0.
    void UseDocsVariable() {
        state.envVars.strEnvVarName = {QStringLiteral("DOCS")};
        state.envVars.strEnvVarValue = {docs};
        state.envVars.blnEnvVarInclude = {true};
        state.envVars.bytEnvVarCount = 1;
        state.envVars.intEnvVarLast = 0;
        env.process = {{QStringLiteral("DOCS"), docs}};
    }

    QString docs, lnk, url;
};

TEST_F(ShortcutTargetFilterTest, WithoutAFilterEveryShortcutIsListedWithItsFields) {
    LinkFields f;
    ASSERT_TRUE(Filter(lnk, QString(), &f));
    EXPECT_EQ(f.strLinkTarget, docs + QStringLiteral("/Reports/May.odt"));
    EXPECT_EQ(f.strLinkArguments, QStringLiteral("--view"));
    EXPECT_EQ(f.strLinkWorkingDir, docs + QStringLiteral("/Reports"));
    EXPECT_EQ(f.strLinkHotKey, QStringLiteral("Ctrl+Alt+F"));
    EXPECT_EQ(f.strLinkWindowStyle, QStringLiteral("Maximized"));
    EXPECT_EQ(f.strLinkDescription, QStringLiteral("May"));
    EXPECT_EQ(f.strLinkIconLocation, docs + QStringLiteral("/icons/r.png,4"));

    ASSERT_TRUE(Filter(url, QString(), &f));
    EXPECT_EQ(f.strLinkTarget, QStringLiteral("https://example.org/a"));
    EXPECT_EQ(f.strLinkHotKey, QStringLiteral("1601"));
    // An internet shortcut's icon location joins the IconFile value and the IconIndex value with a
    // comma.
    EXPECT_EQ(f.strLinkIconLocation, docs + QStringLiteral("/icons/site.ico,2"));
    EXPECT_EQ(f.strLinkArguments, QString());
    EXPECT_EQ(f.strLinkWorkingDir, QString());
    // Fields an internet shortcut has no line for come back empty.
    EXPECT_EQ(f.strLinkWindowStyle, QString());
    EXPECT_EQ(f.strLinkDescription, QString());
    EXPECT_EQ(ErrorRecords(), 0);
}

TEST_F(ShortcutTargetFilterTest, TheTargetBoxKeepsShortcutsWhoseTargetHoldsItsText) {
    const QString other =
        AddLink(QStringLiteral("other.lnk"), MakeLink(QStringLiteral("/usr/bin/vi")));
    struct Case {
        QString path;
        QString box;
        bool passes;
    } cases[] = {
        {lnk, QStringLiteral("reports/m"), true},  // any case
        {lnk, QStringLiteral("/DOCS/REPORTS"), true}, {other, QStringLiteral("reports"), false},
        {url, QStringLiteral("EXAMPLE.org"), true},   {url, QStringLiteral("example.com"), false},
        {lnk, QStringLiteral("*.odt"), false},  // no wildcards: plain text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        LinkFields f;
        EXPECT_EQ(Filter(c.path, c.box, &f), c.passes);
        // A refused file leaves the fields exactly as they were passed in.
        if (!c.passes) {
            EXPECT_EQ(f.strLinkTarget, QStringLiteral("earlier"));
            EXPECT_EQ(f.strLinkHotKey, QStringLiteral("earlier"));
        }
    }
}

TEST_F(ShortcutTargetFilterTest, PercentFormsFollowTheEnvironmentOptions) {
    UseDocsVariable();
    // With automatic percent forms on, the target, working folder and icon show the Docs prefix as
    // %DOCS%. A box written in percent form still passes.
    state.options.blnAutoEnvVar = true;
    LinkFields f;
    ASSERT_TRUE(Filter(lnk, QStringLiteral("%docs%/Reports"), &f));
    EXPECT_EQ(f.strLinkTarget, QStringLiteral("%DOCS%/Reports/May.odt"));
    EXPECT_EQ(f.strLinkWorkingDir, QStringLiteral("%DOCS%/Reports"));
    EXPECT_EQ(f.strLinkIconLocation, QStringLiteral("%DOCS%/icons/r.png,4"));
    ASSERT_TRUE(Filter(url, QString(), &f));
    EXPECT_EQ(f.strLinkIconLocation, QStringLiteral("%DOCS%/icons/site.ico,2"));

    // Expanded instead: a shortcut that keeps its folders in percent form.
    state.options.blnAutoEnvVar = false;
    // With percent forms removed, the link's %DOCS% working folder and icon are expanded through
    // the environment, while the target without a percent form is unchanged.
    state.options.blnRemoveEnvVar = true;
    const QString percent =
        AddLink(QStringLiteral("percent.lnk"),
                MakeLink(QStringLiteral("/bin/true"), {}, {}, QStringLiteral("%DOCS%/Reports"),
                         QStringLiteral("%DOCS%/i.png,0")));
    ASSERT_TRUE(Filter(percent, QString(), &f));
    EXPECT_EQ(f.strLinkTarget, QStringLiteral("/bin/true"));
    EXPECT_EQ(f.strLinkWorkingDir, docs + QStringLiteral("/Reports"));
    EXPECT_EQ(f.strLinkIconLocation, docs + QStringLiteral("/i.png,0"));
}

TEST_F(ShortcutTargetFilterTest, WindowStylesAreNamedUpToSeven) {
    const std::pair<std::uint32_t, const char*> styles[] = {
        {1, "Normal"}, {2, ""}, {3, "Maximized"}, {7, "Minimized"}, {0, ""}, {8, ""}, {0xFFFF, ""}};
    for (const auto& [style, name] : styles) {
        SCOPED_TRACE(style);
        const int before = ErrorRecords();
        const QString path = AddLink(QStringLiteral("style%1.lnk").arg(style),
                                     MakeLink(QStringLiteral("/bin/sh"), {}, {}, {}, {}, style));
        LinkFields f;
        ASSERT_TRUE(Filter(path, QString(), &f));
        EXPECT_EQ(f.strLinkWindowStyle, QString::fromLatin1(name));
        EXPECT_EQ(ErrorRecords() - before, style >= 8 ? 1 : 0);
    }
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("Error Number = 9")));
}

TEST_F(ShortcutTargetFilterTest, EachUnreadableFieldIsLoggedOnceAndLeftEmpty) {
    // Cut inside the description: the target and the header fields still read; the four
    // texts do not.
    test::LinkBytes bytes;
    bytes.linkInfo = test::LocalLinkInfo("/srv/a.txt", "");
    bytes.SetText(0, QStringLiteral("a description"));
    bytes.SetText(2, QStringLiteral("/srv"));
    bytes.SetText(3, QStringLiteral("-a"));
    bytes.SetText(4, QStringLiteral("/srv/i.png"));
    bytes.showCommand = 7;
    const QByteArray whole = bytes.Build();
    const QString cut = tree.AddFile(
        QStringLiteral("cut.lnk"),
        whole.left(whole.indexOf(test::Utf16Le(QStringLiteral("description"), false))));
    const QString text = tree.AddFile(QStringLiteral("notes.lnk"), "not a shortcut at all");
    const QString gone = tree.path(QStringLiteral("gone.url"));

    // Each case gives the expected pass and the number of error records it adds. The cut link logs
    // its four unreadable texts. A file that is not a shortcut logs seven with no box, but only
    // one when a box is set, after which the file is refused. A missing .url logs three.
    struct Case {
        QString path;
        QString box;
        bool passes;
        int records;
    } cases[] = {
        {cut, QString(), true, 4},
        {text, QString(), true, 7},
        {text, QStringLiteral("srv"), false, 1},
        {gone, QString(), true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const int before = ErrorRecords();
        LinkFields f;
        EXPECT_EQ(Filter(c.path, c.box, &f), c.passes);
        EXPECT_EQ(ErrorRecords() - before, c.records);
        if (c.passes) {
            EXPECT_EQ(f.strLinkHotKey, QString());
            EXPECT_EQ(f.strLinkDescription, QString());
            EXPECT_EQ(f.strLinkIconLocation, QString());
        }
    }
    LinkFields f;
    Filter(cut, QString(), &f);
    // The cut link still yields the target and the header's window style.
    EXPECT_EQ(f.strLinkTarget, QStringLiteral("/srv/a.txt"));
    EXPECT_EQ(f.strLinkWindowStyle, QStringLiteral("Minimized"));

    const QString log = ErrorLog();
    EXPECT_TRUE(log.contains(QStringLiteral(" Routine : FoundFileMeetsLinkTargetCriteria")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Module frmSearch")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Message : likely an error reading a shortcut")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Search or Desination = ") + gone));
    EXPECT_TRUE(log.contains(QStringLiteral("Error Number = 53")));
    EXPECT_TRUE(prompter.asked.empty());  // a search is never stopped by a box
}

TEST_F(ShortcutTargetFilterTest, InternetShortcutLineReadersFollowTheirLines) {
    // The readers take the value of the last matching line and trim spaces, so " 4 " becomes 4. An
    // IconIndex with no IconFile gives ",3". Lower-case keys are not matched, and an empty file
    // gives empty text.
    struct Case {
        QByteArray text;
        QString hotKey;
        QString icon;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=x\r\nIconFile=/i/a.ico\r\n", "", "/i/a.ico"},
        {"[InternetShortcut]\r\nIconIndex=3\r\n", "", ",3"},
        {"HotKey=1\nHotKey=2\nIconIndex=1\nIconIndex= 4 \nIconFile=f\n", "2", "f,4"},
        {"hotkey=7\r\niconfile=x\r\n", "", ""},  // the line readers count the case
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString path = tree.AddFile(QStringLiteral("r.url"), c.text);
        EXPECT_EQ(ReadInternetShortcutHotKey(state, path), c.hotKey) << c.text.constData();
        EXPECT_EQ(ReadInternetShortcutIcon(state, path), c.icon) << c.text.constData();
    }
    // Reading a missing file shows a message, so an OK is queued for it.
    prompter.Answer(vbOK);
    EXPECT_EQ(ReadInternetShortcutHotKey(state, tree.path(QStringLiteral("none.url"))), QString());
    EXPECT_EQ(prompter.Last().text, QStringLiteral("ERROR shortcut is missing"));
}

}  // namespace
}  // namespace korvane
