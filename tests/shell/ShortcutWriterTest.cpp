/*
 * Tests ShortcutWriter. SaveToLinkFiles compares each selected row with the file at its original
 * path, rewrites changed fields through ShortcutFiles::Replace, renames, refreshes the row and
 * logs each save. WriteInternetShortcut rewrites a .url's icon and hot key lines, and ReNameLink
 * moves a file to a name that is free. The fixture's Row builds a row from a file as the list
 * shows it after a search. Save fills the session's original paths and names, paired by index with
 * the rows.
 */
#include "shell/InternetShortcut.h"
#include "shell/LinkBytes.h"
#include "shell/ShortcutFixture.h"
#include "shell/ShortcutWriter.h"
#include "support/FatMount.h"

namespace korvane {
namespace {

using test::MakeLink;

// The action-log endings for a saved shortcut and for an internet shortcut rewritten to hold its
// icon.
constexpr char kSaved[] = " shortcut was updated in Shortcut Edit mode";
constexpr char kIconSaved[] =
    " internet shortcut was updated in order to save the icon information.";

class ShortcutWriterTest : public test::ShortcutFixture {
protected:
    // A row for a shortcut file as the list shows it after a search.
    ShortcutRow Row(const QString& path) {
        ShortcutRow row;
        row.selected = true;
        row.name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        // The extension is the lower-cased text after the last dot. pathNameNoSrch cuts the tree
        // root and its slash from the path.
        row.ext = row.name.mid(row.name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        row.folder = path.left(path.lastIndexOf(QLatin1Char('/')));
        row.pathName = path;
        row.pathNameNoSrch = path.mid(tree.root().size() + 1);
        row.pathNameLength = QString::number(path.size());
        row.shortPath = row.folder;
        if (row.ext == QLatin1String("lnk")) {
            const ShellLink link = ShellLink::Parse(ReadBytes(path));
            row.target = link.Target().value_or(QString());
            row.arguments = link.Text(LinkText::Arguments).value_or(QString());
            row.workingDir = link.Text(LinkText::WorkingDir).value_or(QString());
            row.hotKey = HotKeyText(link.HotKey().value_or(0));
            // Masking the show command with 7 keeps the index inside the eight style names.
            row.windowStyle = state.strWindowStyleName[link.ShowCommand().value_or(0) & 7];
            row.description = link.Text(LinkText::Description).value_or(QString());
            row.iconLocation = link.IconLocation().value_or(QString());
        } else {
            const auto text = InternetShortcutText::Parse(ReadBytes(path));
            row.target = text.Url();
            row.hotKey = text.HotKey();
            row.iconLocation = text.Icon().value_or(QString());
        }
        return row;
    }

    // Saves the rows as the read-back hands them over: every row's old path is its path now.
    bool Save(std::vector<ShortcutRow>& rows, const std::vector<QString>& oldPaths) {
        session.strEditOrigPathName = oldPaths;
        session.strEditOrigName.clear();
        for (const QString& path : oldPaths)
            session.strEditOrigName.push_back(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        return ShortcutWriter(state, files).SaveToLinkFiles(rows, session, host);
    }

    ShortcutEditSession session;
    test::RecordingEditHost host;
};

TEST_F(ShortcutWriterTest, SavedRowsRewriteChangedFieldsRenameAndRefresh) {
    const QString a = AddLink(
        QStringLiteral("a.lnk"),
        MakeLink(QStringLiteral("/usr/bin/gimp"), QStringLiteral("old"), QStringLiteral("-x"),
                 QStringLiteral("/tmp"), QStringLiteral("/i/g.png,1"), 1, 0x0646));
    const QString keep = AddLink(QStringLiteral("keep.lnk"), MakeLink(QStringLiteral("/bin/ls")));
    const QString readOnly = AddLink(QStringLiteral("ro.lnk"), MakeLink(QStringLiteral("/bin/ro")));
    tree.SetMode(QStringLiteral("ro.lnk"), 0444);
    const QString gone = AddLink(QStringLiteral("gone.lnk"), MakeLink(QStringLiteral("/bin/x")));
    const QString web = tree.AddFile(QStringLiteral("w.url"),
                                     "[InternetShortcut]\r\nURL=http://old/\r\nHotKey=1\r\n");
    const QByteArray keepBytes = ReadBytes(keep);

    // a is renamed and given a new description and hot key. keep changes nothing. The read-only
    // file gets a new style and a cleared icon. gone is deleted before the save. The internet
    // shortcut gets a new URL, hot key and icon.
    std::vector<ShortcutRow> rows = {Row(a), Row(keep), Row(readOnly), Row(gone), Row(web)};
    rows[0].description = QStringLiteral("new words");
    rows[0].name = QStringLiteral("b.lnk");
    rows[0].pathName = tree.path(QStringLiteral("b.lnk"));
    rows[0].pathNameNoSrch = QStringLiteral("b.lnk");
    rows[0].hotKey = QStringLiteral("shift+f5");
    rows[2].windowStyle = QStringLiteral("Maximized");
    rows[2].iconLocation.clear();
    rows[4].target = QStringLiteral("https://new.example/");
    rows[4].hotKey = QStringLiteral("1602");
    rows[4].iconLocation = QStringLiteral("/i/w.ico,3");
    // Removed after Row has read it, so the save finds no file for this row, refreshes nothing and
    // logs nothing for it.
    QFile::remove(gone);

    ASSERT_TRUE(Save(rows, {a, keep, readOnly, gone, web}));

    const QString b = tree.path(QStringLiteral("b.lnk"));
    EXPECT_FALSE(QFile::exists(a));
    const ShellLink saved = ShellLink::Parse(ReadBytes(b));
    EXPECT_EQ(saved.Text(LinkText::Description), QStringLiteral("new words"));
    EXPECT_EQ(saved.Text(LinkText::Arguments), QStringLiteral("-x"));
    EXPECT_EQ(saved.Target(), QStringLiteral("/usr/bin/gimp"));
    EXPECT_EQ(HotKeyText(*saved.HotKey()), QStringLiteral("Shift+F5"));
    EXPECT_EQ(ReadBytes(keep), keepBytes);  // nothing changed: not written
    const ShellLink ro = ShellLink::Parse(ReadBytes(readOnly));
    EXPECT_EQ(ro.ShowCommand(), 3u);
    // A cleared icon is saved as ",0", and the file keeps its 0444 mode after the rewrite.
    EXPECT_EQ(ro.IconLocation(), QStringLiteral(",0"));
    EXPECT_EQ(Mode(readOnly), 0444u);
    EXPECT_EQ(ReadBytes(web), QByteArray("[InternetShortcut]\r\nURL=https://new.example/\r\n"
                                         "HotKey=1602\r\nIconIndex=3\r\nIconFile=/i/w.ico\r\n"));
    EXPECT_EQ(files.replaceCalls, 3);

    EXPECT_EQ(rows[0].name, QStringLiteral("b.lnk"));
    EXPECT_EQ(rows[0].pathName, b);
    EXPECT_TRUE(rows[0].refreshed);
    EXPECT_EQ(rows[0].size, QFileInfo(b).size());
    EXPECT_FALSE(rows[3].refreshed);
    // The only status set during the save is an empty one.
    EXPECT_EQ(host.statuses, QStringList{QString()});

    // Entries follow row order. The rename follows its row's saved entry, and the internet
    // shortcut gets both a saved entry and an icon entry.
    EXPECT_EQ(ActionEntries(),
              (QStringList{QLatin1Char(' ') + a + QLatin1String(kSaved),
                           QStringLiteral(" Renamed ") + a + QStringLiteral(" as ") + b +
                               QStringLiteral(" in Shortcut Editing Mode."),
                           QLatin1Char(' ') + keep + QLatin1String(kSaved),
                           QLatin1Char(' ') + readOnly + QLatin1String(kSaved),
                           QLatin1Char(' ') + web + QLatin1String(kSaved),
                           QLatin1Char(' ') + web + QLatin1String(kIconSaved)}));
}

TEST_F(ShortcutWriterTest, ANewTargetInPercentFormKeepsTheFormAndTheExpandedPath) {
    const QString docs = tree.AddFolder(QStringLiteral("Docs"));
    // With DOCS in the process environment, the new percent-form target is stored expanded. The
    // HasExpString flag is set and the percent form is kept in the file as UTF-16.
    env.process = {{QStringLiteral("DOCS"), docs}};
    const QString path = AddLink(QStringLiteral("t.lnk"), MakeLink(QStringLiteral("/old/a")));
    std::vector<ShortcutRow> rows = {Row(path)};
    rows[0].target = QStringLiteral("%DOCS%/new.txt");
    ASSERT_TRUE(Save(rows, {path}));
    const ShellLink link = ShellLink::Parse(ReadBytes(path));
    EXPECT_EQ(link.Target(), docs + QStringLiteral("/new.txt"));
    EXPECT_TRUE(link.Flags() & ShellLink::HasExpString);
    EXPECT_TRUE(ReadBytes(path).contains(test::Utf16Le(QStringLiteral("%DOCS%/new.txt"), true)));

    // Shown in percent form and left as it was: the file keeps its bytes.
    state.options.blnAutoEnvVar = true;
    state.envVars.strEnvVarName = {QStringLiteral("DOCS")};
    state.envVars.strEnvVarValue = {docs};
    state.envVars.blnEnvVarInclude = {true};
    state.envVars.bytEnvVarCount = 1;
    const QString plain =
        AddLink(QStringLiteral("p.lnk"), MakeLink(docs + QStringLiteral("/p.txt")));
    const QByteArray before = ReadBytes(plain);
    std::vector<ShortcutRow> shown = {Row(plain)};
    shown[0].target = QStringLiteral("%DOCS%/p.txt");
    ASSERT_TRUE(Save(shown, {plain}));
    // The row shows the same percent form the file's target gives under these options, so nothing
    // counts as changed.
    EXPECT_EQ(ReadBytes(plain), before);
}

TEST_F(ShortcutWriterTest, AFailedRewriteLeavesTheOldBytesAndEndsTheSave) {
    const QString first = AddLink(QStringLiteral("1.lnk"), MakeLink(QStringLiteral("/a")));
    const QString second = AddLink(QStringLiteral("2.lnk"), MakeLink(QStringLiteral("/b")));
    const QByteArray firstBytes = ReadBytes(first);
    const QByteArray secondBytes = ReadBytes(second);
    // Every rewrite of the first file fails with permission denied.
    files.failReplace[first] = kErrPermissionDenied;
    std::vector<ShortcutRow> rows = {Row(first), Row(second)};
    rows[0].description = QStringLiteral("x");
    rows[1].description = QStringLiteral("y");
    // Retry is carried out, at most three times; then Cancel ends the save.
    for (int i = 0; i < 4; ++i)
        prompter.Answer(vbRetry);
    EXPECT_FALSE(Save(rows, {first, second}));
    // Four calls are the first try plus three retries, all on the first file. The second file is
    // never written.
    EXPECT_EQ(files.replaceCalls, 4);
    EXPECT_EQ(ReadBytes(first), firstBytes);
    EXPECT_EQ(ReadBytes(second), secondBytes);
    EXPECT_TRUE(ActionEntries().isEmpty());
    EXPECT_TRUE(host.statuses.isEmpty());
}

TEST_F(ShortcutWriterTest, BracketsInAHotKeyAreToldAndTheKeyRefused) {
    const QString path = AddLink(QStringLiteral("k.lnk"), MakeLink(QStringLiteral("/a")));
    const QByteArray before = ReadBytes(path);
    std::vector<ShortcutRow> rows = {Row(path)};
    // The open bracket is refused with one message, even in Automatic Mode, and the file keeps its
    // bytes.
    rows[0].hotKey = QStringLiteral("Ctrl+[]");
    state.options.blnAutoMode = true;  // told also in Automatic Mode
    prompter.Answer(vbOK);
    EXPECT_FALSE(Save(rows, {path}));
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral("The '[' (open bracket) can not be inserted into a shortcut hotkey "
                             "using this method, do it manually."));
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(
        ErrorLog().contains(QStringLiteral("SaveToLinkFiles has not proceeded as expected.")));
}

TEST_F(ShortcutWriterTest, RenamesNeverReplaceAndTheRowNamesTheFinalFile) {
    const QString old = AddLink(QStringLiteral("old.lnk"), MakeLink(QStringLiteral("/a")));
    const QString taken = tree.AddFile(QStringLiteral("new.lnk"), "someone else's");
    tree.AddFile(QStringLiteral("new_1.lnk"), "another one");
    // new.lnk and new_1.lnk are both taken. Each try adds "_1" to the previous name's stem, so the
    // file ends as new_1_1.lnk, and every path field of the row follows it.
    std::vector<ShortcutRow> rows = {Row(old)};
    rows[0].name = QStringLiteral("new.lnk");
    rows[0].pathName = taken;
    rows[0].pathNameNoSrch = QStringLiteral("new.lnk");
    ASSERT_TRUE(Save(rows, {old}));
    const QString final = tree.path(QStringLiteral("new_1_1.lnk"));
    EXPECT_EQ(ReadBytes(taken), QByteArray("someone else's"));
    EXPECT_TRUE(ShellLink::Parse(ReadBytes(final)).IsIntact());
    EXPECT_EQ(rows[0].name, QStringLiteral("new_1_1.lnk"));
    EXPECT_EQ(rows[0].pathName, final);
    EXPECT_EQ(rows[0].pathNameNoSrch, QStringLiteral("new_1_1.lnk"));
    EXPECT_EQ(rows[0].pathNameLength, QString::number(final.size()));
    EXPECT_EQ(ActionEntries().last(), QStringLiteral(" Renamed ") + old + QStringLiteral(" as ") +
                                          final + QStringLiteral(" forced."));

    ShortcutWriter writer(state, files);
    struct Case {
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {{"x.url", "y", "y_1"}, {"p.lnk", "q.tar.lnk", "q.tar_1.lnk"}};
    for (const Case& c : cases) {
        const QString from = tree.AddFile(QString::fromLatin1(c.from), "f");
        tree.AddFile(QString::fromLatin1(c.to), "taken");
        QString to = tree.path(QString::fromLatin1(c.to));
        ASSERT_TRUE(writer.ReNameLink(from, to));
        EXPECT_EQ(to, tree.path(QString::fromLatin1(c.result)));
    }
    // A name at the limit still finds a free one: cut to fit, never past NAME_MAX.
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".lnk");
    tree.AddFile(longName, "taken");
    const QString from = tree.AddFile(QStringLiteral("m.lnk"), "f");
    QString to = tree.path(longName);
    ASSERT_TRUE(writer.ReNameLink(from, to));
    const QString name = to.mid(to.lastIndexOf(QLatin1Char('/')) + 1);
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.startsWith(QString(200, QLatin1Char('n'))) &&
                name.endsWith(QStringLiteral(".lnk")));
    EXPECT_EQ(ReadBytes(to), QByteArray("f"));
    EXPECT_EQ(ReadBytes(tree.path(longName)), QByteArray("taken"));
}

TEST_F(ShortcutWriterTest, AFailedRenameLeavesTheRowOnTheOldFile) {
    const QString old = AddLink(QStringLiteral("o.lnk"), MakeLink(QStringLiteral("/a")));
    std::vector<ShortcutRow> rows = {Row(old)};
    rows[0].name = QStringLiteral("n.lnk");
    // The rename cannot work because the folder does not exist. The save still succeeds, the row
    // goes back to the old file's name and paths, and the error log records the failed move.
    rows[0].pathName = tree.path(QStringLiteral("missing folder/n.lnk"));
    rows[0].pathNameNoSrch = QStringLiteral("n.lnk");
    ASSERT_TRUE(Save(rows, {old}));
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(rows[0].name, QStringLiteral("o.lnk"));
    EXPECT_EQ(rows[0].pathName, old);
    EXPECT_EQ(rows[0].pathNameNoSrch, QStringLiteral("o.lnk"));
    EXPECT_TRUE(ErrorLog().contains(
        QStringLiteral("ReNameLink has not proceeded as expected, move did not occur.")));
}

TEST_F(ShortcutWriterTest, InternetShortcutLinesFollowTheirRules) {
    // Missing lines are appended after the section's last line in the order IconIndex, IconFile,
    // HotKey, and a HotKey line is written even when empty. An existing line is replaced in place,
    // and only the last of two duplicates changes. An empty icon blanks both icon lines. Other
    // sections stay untouched. LF breaks become CR LF, and the line bytes are kept. An icon with
    // no comma keeps the index line.
    struct Case {
        const char* what;
        QByteArray before;
        QString icon;
        QString hotKey;
        QByteArray after;
    } cases[] = {
        {"missing lines appended in order", "[InternetShortcut]\r\nURL=http://a/\r\n", "/i/a.ico,2",
         "5",
         "[InternetShortcut]\r\nURL=http://a/\r\nIconIndex=2\r\nIconFile=/i/a.ico\r\nHotKey=5\r\n"},
        {"a hot key keeps its place; no icon adds none",
         "[InternetShortcut]\r\nHotKey=1\r\nURL=x\r\n", "", "9",
         "[InternetShortcut]\r\nHotKey=9\r\nURL=x\r\n"},
        {"the last of two lines is replaced",
         "[InternetShortcut]\r\nIconIndex=1\r\nIconIndex=2\r\nIconFile=a\r\nHotKey=\r\n", "b,7", "",
         "[InternetShortcut]\r\nIconIndex=1\r\nIconIndex=7\r\nIconFile=b\r\nHotKey=\r\n"},
        {"no icon empties the icon lines",
         "[InternetShortcut]\r\nURL=x\r\nIconFile=a\r\nIconIndex=3\r\n", "", "",
         "[InternetShortcut]\r\nURL=x\r\n\r\n\r\nHotKey=\r\n"},
        {"other sections and their keys stay",
         "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,11\r\n[InternetShortcut]\r\nURL="
         "x\r\n"
         "\r\n[Other]\r\nHotKey=keep\r\n",
         "f,1", "3",
         "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,11\r\n[InternetShortcut]\r\nURL="
         "x\r\n"
         "IconIndex=1\r\nIconFile=f\r\nHotKey=3\r\n\r\n[Other]\r\nHotKey=keep\r\n"},
        {"lines keep their bytes", "[InternetShortcut]\nURL=caf\xe9\nModified=0\n", "", "",
         "[InternetShortcut]\r\nURL=caf\xe9\r\nModified=0\r\nHotKey=\r\n"},
        {"an icon file alone keeps the index line",
         "[InternetShortcut]\r\nIconIndex=4\r\nIconFile=a\r\n", "/b.ico", "",
         "[InternetShortcut]\r\nIconIndex=4\r\nIconFile=/b.ico\r\nHotKey=\r\n"},
    };
    ShortcutWriter writer(state, files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = tree.AddFile(QStringLiteral("x.url"), c.before);
        // Success returns "OK" and logs the icon entry for each file.
        EXPECT_EQ(writer.WriteInternetShortcut(path, c.icon, c.hotKey), QStringLiteral("OK"));
        EXPECT_EQ(ReadBytes(path), c.after);
        EXPECT_EQ(ActionEntries().last(), QLatin1Char(' ') + path + QLatin1String(kIconSaved));
    }

    // A read-only internet shortcut stays read-only.
    const QString readOnly =
        tree.AddFile(QStringLiteral("ro.url"), "[InternetShortcut]\r\nURL=x\r\n");
    // The rewrite keeps the 0444 mode and appends the hot key line.
    tree.SetMode(QStringLiteral("ro.url"), 0444);
    EXPECT_EQ(writer.WriteInternetShortcut(readOnly, QString(), QStringLiteral("2")),
              QStringLiteral("OK"));
    EXPECT_EQ(Mode(readOnly), 0444u);
    EXPECT_TRUE(ReadBytes(readOnly).endsWith("HotKey=2\r\n"));
}

TEST_F(ShortcutWriterTest, InternetShortcutsThatCannotBeRewrittenStayAsTheyWere) {
    // A section of 500 keys and a non-numeric icon index are both refused. An empty file and a
    // missing file give messages that name SaveToLinkFiles.
    QByteArray many = "[InternetShortcut]\r\n";
    for (int i = 0; i < 500; ++i)
        many += "K" + QByteArray::number(i) + "=v\r\n";
    const QString big = tree.AddFile(QStringLiteral("big.url"), many);
    const QString bad = tree.AddFile(QStringLiteral("bad.url"), "[InternetShortcut]\r\nURL=x\r\n");
    const QString empty = tree.AddFile(QStringLiteral("empty.url"));
    struct Case {
        QString path;
        QString icon;
        QString told;  // the start of the message shown
    } cases[] = {
        {big, QString(), QStringLiteral("WriteInternetShortcut has not proceeded as expected.")},
        {bad, QStringLiteral("a.ico,one"),
         QStringLiteral("WriteInternetShortcut has not proceeded as expected.")},
        {empty, QString(),
         QStringLiteral(
             "ERROR shortcut file is empty was previously written in 'SaveToLinkFiles'.")},
        {tree.path(QStringLiteral("none.url")), QString(),
         QStringLiteral("ERROR shortcut is missing was previously written in 'SaveToLinkFiles'.")},
    };
    ShortcutWriter writer(state, files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = ReadBytes(c.path);
        // Each case shows one message, so one OK is queued per case. Each returns empty text,
        // calls no Replace and logs nothing.
        prompter.Answer(vbOK);
        EXPECT_EQ(writer.WriteInternetShortcut(c.path, c.icon, QStringLiteral("1")), QString());
        EXPECT_EQ(ReadBytes(c.path), before);
        EXPECT_TRUE(prompter.Last().text.startsWith(c.told)) << prompter.Last().text.toStdString();
    }
    EXPECT_EQ(files.replaceCalls, 0);
    EXPECT_TRUE(ActionEntries().isEmpty());
}

// A FAT stick through FUSE gives every file one mode and cannot be given another: a shortcut
// there is rewritten all the same (it used to fail on its mode, with only the error log told).
TEST(ShortcutFilesFat, AShortcutOnAStickIsRewritten) {
    test::FatMount fat;
    // The test is skipped, with the reason shown, where no FAT mount can be made.
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    const QString path = fat.root() + QStringLiteral("/site.url");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[InternetShortcut]\r\nURL=https://example.org/\r\n");
    }
    ShortcutFiles files;
    const QByteArray bytes = "[InternetShortcut]\r\nURL=https://example.org/\r\nHotKey=1601\r\n";
    // Replace must succeed on a file whose mode cannot be changed and leave exactly the new bytes.
    const FsResult replaced = files.Replace(path, bytes);
    ASSERT_TRUE(replaced.ok()) << replaced.description.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

}  // namespace
}  // namespace korvane
