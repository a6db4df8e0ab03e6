/*
 * Tests the Shortcut Edit mode round trip. OpenTargetPathFile writes "Label = value" records for
 * the selected rows that have a target, then locks the window and hands the file to an editor.
 * SaveTargetPathFile asks a Yes/No question and then reads the file back into the rows and the
 * shortcut files, renaming a file whose Name line changed. The fixture builds five rows over a
 * links tree, and the prompter's answers are queued before each call. Each test checks the written
 * bytes, the host's lock, unlock and status records, the questions asked, and that a refused
 * read-back leaves rows and files as they were. ReadTargetPathRecords is also called directly to
 * check length limits and short path forms.
 */
#include <QDir>

#include "common/platform/ShortNames.h"
#include "shell/ShortcutEditFile.h"
#include "shell/ShortcutFixture.h"
#include "shell/ShortcutTargetFilter.h"
#include "support/NotAFile.h"

namespace korvane {
namespace {

using test::MakeLink;

// Short forms of chosen folders, as a file system with short names would give them.
class FakeShortNames : public ShortNames {
public:
    // Maps an exact path string to the short form the test chooses for it; a lookup matches only
    // the whole string.
    std::map<QString, QString> forms;
    // Returns the chosen form when the path is a key. Otherwise it returns the path itself if it
    // exists, or an empty string if it does not, so an unmapped missing path has no short form.
    QString ShortPathName(const QString& path) const override {
        const auto it = forms.find(path);
        if (it != forms.end())
            return it->second;
        return QFileInfo::exists(path) ? path : QString();
    }
};

class ShortcutEditFileTest : public test::ShortcutFixture {
protected:
    // Builds five rows: 0 is a.lnk with every field, 1 is c.txt with no target, 2 is b.url, 3 is
    // d.lnk whose link has an empty target, and 4 is e.lnk with a target.
    ShortcutEditFileTest() {
        // a.lnk carries a show command of 3, which the save test later finds unchanged in the
        // rewritten link.
        a = AddLink(QStringLiteral("Links/a.lnk"),
                    MakeLink(QStringLiteral("/usr/bin/gimp"), QStringLiteral("Image editor"),
                             QStringLiteral("-n"), QStringLiteral("/home/anna"),
                             QStringLiteral("/i/gimp.png,2"), 3, 0x0646));
        // b.url is written raw with CRLF line ends. Its row keeps the hot key as the number 1601,
        // while a.lnk's row holds the text form "Ctrl+Alt+F".
        b = tree.AddFile(QStringLiteral("Links/b.url"),
                         "[InternetShortcut]\r\nURL=https://example.org/\r\nHotKey=1601\r\n");
        // Row 2 passes an empty icon, which still produces an "Icon = " line in the edit file.
        rows = {Row(a, QStringLiteral("/usr/bin/gimp"), QStringLiteral("-n"),
                    QStringLiteral("/home/anna"), QStringLiteral("Ctrl+Alt+F"),
                    QStringLiteral("Maximized"), QStringLiteral("Image editor"),
                    QStringLiteral("/i/gimp.png,2")),
                Row(tree.AddFile(QStringLiteral("Links/c.txt"), "text")),
                Row(b, QStringLiteral("https://example.org/"), {}, {}, QStringLiteral("1601"), {},
                    {}, QString()),
                Row(AddLink(QStringLiteral("Links/d.lnk"), MakeLink(QString()))),
                Row(AddLink(QStringLiteral("Links/e.lnk"), MakeLink(QStringLiteral("/bin/e"))),
                    QStringLiteral("/bin/e"))};
        // Row 4 has a target but is not selected, so Open must skip it; kTwelveLines therefore
        // holds records only for a.lnk and b.url.
        rows[4].selected = false;
    }

    // Fills the cells as a search would list a file directly under Links, with every row starting
    // out selected.
    ShortcutRow Row(const QString& path, const QString& target = {}, const QString& arguments = {},
                    const QString& workingDir = {}, const QString& hotKey = {},
                    const QString& style = {}, const QString& description = {},
                    const QString& icon = {}) {
        ShortcutRow row;
        row.selected = true;
        // For ".../Links/a.lnk" this gives the name "a.lnk", the ext "lnk", the folder as
        // everything before the last slash, and the length as the decimal string of the full
        // path's size.
        row.name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        row.ext = row.name.mid(row.name.lastIndexOf(QLatin1Char('.')) + 1);
        row.folder = path.left(path.lastIndexOf(QLatin1Char('/')));
        row.pathName = path;
        // The path without the search root is always "Links/" plus the name, so it is only right
        // for files directly in Links.
        row.pathNameNoSrch = QStringLiteral("Links/") + row.name;
        row.pathNameLength = QString::number(path.size());
        row.target = target;
        row.arguments = arguments;
        row.workingDir = workingDir;
        row.hotKey = hotKey;
        row.windowStyle = style;
        row.description = description;
        row.iconLocation = icon;
        return row;
    }

    QByteArray EditFile() const { return ReadBytes(state.paths.strTargetPathFile); }
    // Stands in for the user saving in the editor by truncating and rewriting the file. A failing
    // ASSERT returns only from this helper, not from the test.
    void SetEditFile(const QByteArray& text) {
        QFile file(state.paths.strTargetPathFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Open and SaveBack share the same rows, session and host, so what Open records in the
    // session, such as original names and paths, is there when SaveBack runs.
    void Open() { OpenTargetPathFile(state, rows, session, host); }
    void SaveBack() {
        SaveTargetPathFile(state, rows, session, host, tree.root(), DateType::Modified, files);
    }

    // Compares the selection, the names and paths, the seven data cells and the length. It ignores
    // ext, folder and refreshed, so a refused save is judged on these fields alone.
    static bool SameRows(const std::vector<ShortcutRow>& x, const std::vector<ShortcutRow>& y) {
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            const ShortcutRow& p = x[i];
            const ShortcutRow& q = y[i];
            if (p.selected != q.selected || p.name != q.name || p.pathName != q.pathName ||
                p.pathNameNoSrch != q.pathNameNoSrch || p.target != q.target ||
                p.arguments != q.arguments || p.workingDir != q.workingDir ||
                p.hotKey != q.hotKey || p.windowStyle != q.windowStyle ||
                p.description != q.description || p.iconLocation != q.iconLocation ||
                p.pathNameLength != q.pathNameLength)
                return false;
        }
        return true;
    }

    // Full paths of a.lnk and b.url, used to check the files after a save.
    QString a, b;
    std::vector<ShortcutRow> rows;
    // Carries blnLinkEditError, blnNoLinksToEdit and the original names and paths from Open to
    // SaveBack.
    ShortcutEditSession session;
    // Counts locks and unlocks and records each status text.
    test::RecordingEditHost host;
};

// A .lnk record has eight lines (Name, Target, Arguments, Start in, HotKey, Window Style,
// Description, Icon) and a .url record has four (Name, Target, HotKey, Icon), so 8 + 4 = 12 lines.
// Every line ends with CRLF, and the label is separated from the value by " = " even when the
// value is empty.
const QByteArray kTwelveLines =
    "Name = a.lnk\r\nTarget = /usr/bin/gimp\r\nArguments = -n\r\nStart in = /home/anna\r\n"
    "HotKey = Ctrl+Alt+F\r\nWindow Style = Maximized\r\nDescription = Image editor\r\n"
    "Icon = /i/gimp.png,2\r\n"
    "Name = b.url\r\nTarget = https://example.org/\r\nHotKey = 1601\r\nIcon = \r\n";

TEST_F(ShortcutEditFileTest, TheEditFileHoldsARecordForEachSelectedShortcutWithATarget) {
    // Open also clears the selection of the rows it leaves out, takes one window lock and passes
    // the file to the launcher to open.
    Open();
    EXPECT_EQ(EditFile(), kTwelveLines);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_FALSE(rows[1].selected);  // c.txt: no target
    EXPECT_TRUE(rows[2].selected);
    EXPECT_FALSE(rows[3].selected);  // a shortcut without a target
    EXPECT_EQ(host.locks, 1);
    EXPECT_EQ(launcher.opened, QStringList{state.paths.strTargetPathFile});
    EXPECT_FALSE(session.blnLinkEditError);
    EXPECT_FALSE(session.blnNoLinksToEdit);
    // Each action log entry begins with blanks; the second one names the edit file.
    EXPECT_EQ(ActionEntries(),
              (QStringList{QStringLiteral("  User chose to initiate Shortcut Edit mode"),
                           QLatin1Char(' ') + state.paths.strTargetPathFile +
                               QStringLiteral(" file opened properly for Shortcut Edit mode")}));

    // The text editor, once found, gets the file as its one argument.
    state.programs.blnNotepadFound = true;
    // The %F in the editor command is replaced by the file path, given as the only argument.
    state.programs.strNotepadCommand.exec = QStringLiteral("/usr/bin/mousepad %F");
    Open();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, QStringLiteral("/usr/bin/mousepad"));
    EXPECT_EQ(launcher.started[0].arguments, QStringList{state.paths.strTargetPathFile});
}

TEST_F(ShortcutEditFileTest, NothingToEditLeavesAnEmptyFileAndTheWindowUnlocked) {
    // With no targets at all, the file is still created but left empty, the window stays unlocked
    // and nothing is opened.
    for (ShortcutRow& row : rows)
        row.target.clear();
    Open();
    EXPECT_TRUE(session.blnNoLinksToEdit);
    EXPECT_TRUE(QFile::exists(state.paths.strTargetPathFile));
    EXPECT_EQ(EditFile(), QByteArray());
    EXPECT_EQ(host.locks, 0);
    EXPECT_TRUE(launcher.opened.isEmpty());

    // A value that would break the record apart keeps its row out of the file.
    rows = {Row(a, QStringLiteral("/usr/bin/gimp"))};
    // A newline in a value would add a line and shift every later label. The row is therefore
    // deselected and logged, and since it was the only row, blnNoLinksToEdit is set.
    rows[0].description = QStringLiteral("two\nlines");
    Open();
    EXPECT_FALSE(rows[0].selected);
    EXPECT_TRUE(session.blnNoLinksToEdit);
    EXPECT_TRUE(
        ActionLog().contains(a + QStringLiteral(" was left out of the Shortcut Edit file")));
}

TEST_F(ShortcutEditFileTest, AnEditorThatDoesNotStartIsRetriedWhenAsked) {
    // Yes to the first retry question leads to a second failed start, and No to the next question
    // ends the attempt, so two questions are asked.
    launcher.fail = true;
    prompter.Answer(vbYes);  // "Would you like to retry?"
    prompter.Answer(vbNo);
    Open();
    EXPECT_TRUE(session.blnLinkEditError);
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(host.locks, 1);  // locked before the editor: the banner's cancel unlocks
    // The failure sets the unexpected-error action and is written to the error log under
    // OpenTargetPathFile.
    EXPECT_EQ(state.error.intErrAction, int(Unexpected));
    EXPECT_TRUE(
        ErrorLog().contains(QStringLiteral("OpenTargetPathFile has not proceeded as expected.")));
}

TEST_F(ShortcutEditFileTest, SavingTheEditedFileChangesRowsFilesAndNames) {
    // Edits a.lnk's description and name in the file before saving, and keeps a copy of the rows
    // to compare b.url's cells with later.
    Open();
    QByteArray text = EditFile();
    text.replace("Description = Image editor", "Description = Bilder");
    text.replace("Name = a.lnk", "Name = Gimp.lnk");
    SetEditFile(text);
    const std::vector<ShortcutRow> before = rows;
    // Answers the confirmation question, which is asked with the Yes/No buttons and the critical
    // icon.
    prompter.Answer(vbYes);
    SaveBack();

    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral("Are you sure you want to apply these changes to the link files?"));
    EXPECT_EQ(prompter.asked[0].style, vbYesNo + vbCritical);
    // The renamed file stays in the same folder and the old path is gone. The show command stays 3
    // because the Window Style line was unchanged, and the row's name, paths and length follow the
    // new file, with refreshed set.
    const QString renamed = tree.path(QStringLiteral("Links/Gimp.lnk"));
    EXPECT_FALSE(QFile::exists(a));
    const ShellLink link = ShellLink::Parse(ReadBytes(renamed));
    EXPECT_EQ(link.Text(LinkText::Description), QStringLiteral("Bilder"));
    EXPECT_EQ(link.ShowCommand(), 3u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Gimp.lnk"));
    EXPECT_EQ(rows[0].pathName, renamed);
    EXPECT_EQ(rows[0].pathNameNoSrch, QStringLiteral("Links/Gimp.lnk"));
    EXPECT_EQ(rows[0].pathNameLength, QString::number(renamed.size()));
    EXPECT_EQ(rows[0].description, QStringLiteral("Bilder"));
    EXPECT_TRUE(rows[0].refreshed);
    EXPECT_EQ(rows[2].target, before[2].target);
    // Holds one slot per row, filled only for the rows written to the file (a at 0, b at 2); the
    // other slots stay empty.
    EXPECT_EQ(session.strEditOrigPathName, (std::vector<QString>{a, {}, b, {}, {}}));
    EXPECT_EQ(session.strEditOrigName[0], QStringLiteral("a.lnk"));
    // One status is set while updating and then cleared twice. A single unlock pairs with the lock
    // taken by Open.
    EXPECT_EQ(host.statuses,
              (QStringList{QStringLiteral("Updating Shortcuts From List"), QString(), QString()}));
    EXPECT_EQ(host.unlocks, 1);
    EXPECT_FALSE(session.blnLinkEditError);
    const QStringList entries = ActionEntries();
    EXPECT_TRUE(entries.contains(
        QStringLiteral(" User selected to save the files selected for Shortcut Edit mode")));
    EXPECT_TRUE(entries.contains(QLatin1Char(' ') + state.paths.strTargetPathFile +
                                 QStringLiteral(" file changes for Shortcut Edit mode were "
                                                "restored to the main list.")));
}

TEST_F(ShortcutEditFileTest, InternetShortcutsKeepTheirBytesUnlessTheirRecordChanged) {
    // An empty expected value means the file must keep its exact bytes.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* edit;     // replaced in the record, or nothing
        const char* by;
        QByteArray expected;  // empty: the file keeps its bytes
    };
    // The icon keys sit in [Extra], not in [InternetShortcut], and a blank line separates the two
    // sections, so this case shows where an edited line is placed.
    const QByteArray iconElsewhere =
        "[DEFAULT]\r\nBASEURL=https://a.org/\r\n[InternetShortcut]\r\nURL=https://a.org/\r\n"
        "\r\n[Extra]\r\nIconFile=/i/x.ico\r\nIconIndex=3\r\n";
    // The three unedited cases must come back byte for byte, including the LF-only line ends of
    // the second. In the edited case the new HotKey line is inserted at the end of
    // [InternetShortcut], before its blank line, and the [Extra] section is left alone.
    const Case cases[] = {
        {"an icon only in another section, unedited", iconElsewhere, nullptr, nullptr, {}},
        {"no hot-key line, unedited", "[InternetShortcut]\nURL=https://b.org/\n", nullptr,
         nullptr, {}},
        {"icon and hot key in the section, unedited",
         "[InternetShortcut]\r\nURL=https://c.org/\r\nIconFile=/i/y.ico\r\nIconIndex=1\r\n"
         "HotKey=1601\r\n",
         nullptr, nullptr, {}},
        // Edited: the icon of the other section is neither read nor written; the section
        // gets the hot key.
        {"an icon only in another section, hot key edited", iconElsewhere, "HotKey = ",
         "HotKey = 1602",
         "[DEFAULT]\r\nBASEURL=https://a.org/\r\n[InternetShortcut]\r\nURL=https://a.org/\r\n"
         "HotKey=1602\r\n\r\n[Extra]\r\nIconFile=/i/x.ico\r\nIconIndex=3\r\n"},
    };
    // Reads each file the way a search does, so the row and the record written from it match the
    // file's own contents.
    ShortcutTargetFilter reader(state, files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes to the same u.url path.
        const QString path = tree.AddFile(QStringLiteral("Links/u.url"), c.bytes);
        // The row's cells as a search lists the shortcut.
        LinkFields fields;
        ASSERT_TRUE(reader.FoundFileMeetsLinkTargetCriteria(path, QString(), &fields));
        // A .url row fills only the target, hot key and icon cells, matching the four-line record.
        rows = {Row(path, fields.strLinkTarget, {}, {}, fields.strLinkHotKey, {}, {},
                    fields.strLinkIconLocation)};
        Open();
        QByteArray text = EditFile();
        // In the edited case the record's empty "HotKey = " line becomes "HotKey = 1602", because
        // the file had no hot key to read.
        if (c.edit)
            text.replace(c.edit, c.by);
        SetEditFile(text);
        prompter.Answer(vbYes);
        SaveBack();
        EXPECT_FALSE(session.blnLinkEditError);
        EXPECT_EQ(ReadBytes(path), c.expected.isEmpty() ? c.bytes : c.expected);
    }
}

// Covers three endings that change nothing: a No answer, a file holding only CRLF, and a deleted
// file.
TEST_F(ShortcutEditFileTest, NoEmptyOrMissingFileChangesNothing) {
    Open();
    const std::vector<ShortcutRow> before = rows;
    const QByteArray linkBytes = ReadBytes(a);
    struct Case {
        const char* what;
        int answer;
        std::optional<QByteArray> file;  // nothing: the file is gone
        QString told;                    // empty: only the question
        bool error;
        int unlocks;
    } cases[] = {
        {"answered No", vbNo, kTwelveLines, {}, false, 1},
        {"emptied", vbYes, QByteArray("\r\n"),
         QStringLiteral("The Shortcut Edit File is empty, no shortcut files have been updated."),
         false, 1},
        {"deleted", vbYes, std::nullopt,
         QStringLiteral("The Shortcut Edit File does not exist, exiting."), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the host and the error flag so the counts belong to this case alone.
        host = {};
        session.blnLinkEditError = false;
        if (c.file)
            SetEditFile(*c.file);
        else
            QFile::remove(state.paths.strTargetPathFile);
        prompter.asked.clear();
        prompter.Answer(c.answer);
        // An OK answer is queued only when a message follows the question, which makes two
        // questions in that case.
        if (!c.told.isEmpty())
            prompter.Answer(vbOK);
        SaveBack();
        EXPECT_TRUE(SameRows(rows, before));
        EXPECT_EQ(ReadBytes(a), linkBytes);
        EXPECT_EQ(session.blnLinkEditError, c.error);
        // Answering No or emptying the file unlocks the window without an error. A deleted file
        // sets the error and leaves the window locked.
        EXPECT_EQ(host.unlocks, c.unlocks);
        EXPECT_EQ(prompter.asked.size(), c.told.isEmpty() ? 1u : 2u);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(prompter.Last().text, c.told);
        }
    }
}

// Two records can never take 4 MiB, though blank lines after them would read: such a file did not
// come from the program. It is set aside unread and the read-back ends as for a missing file.
TEST_F(ShortcutEditFileTest, AFileFarLargerThanItsRecordsCanBeIsSetAsideAsIfMissing) {
    Open();
    const std::vector<ShortcutRow> before = rows;
    const QByteArray linkBytes = ReadBytes(a);
    // Adds 4 << 20 = 4,194,304 newline bytes after the twelve record lines, far more than two
    // records could need.
    const QByteArray huge = kTwelveLines + QByteArray(4 << 20, '\n');
    SetEditFile(huge);
    prompter.Answer(vbYes);
    prompter.Answer(vbOK);
    SaveBack();
    EXPECT_TRUE(SameRows(rows, before));
    EXPECT_EQ(ReadBytes(a), linkBytes);
    EXPECT_TRUE(session.blnLinkEditError);
    EXPECT_EQ(host.unlocks, 0);
    ASSERT_EQ(prompter.asked.size(), 2u);
    const QString file = state.paths.strTargetPathFile;
    // The message starts with the file's path and " is larger than ", and ends by saying no
    // shortcut files were updated.
    EXPECT_TRUE(prompter.Last().text.startsWith(file + QStringLiteral(" is larger than ")));
    EXPECT_TRUE(
        prompter.Last().text.endsWith(QStringLiteral("No shortcut files have been updated.")));
    // The file is moved aside: chopped(4) drops ".txt" and " (too large).txt" is added, so the
    // original name no longer exists and the bytes are kept unchanged under the new one.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ReadBytes(file.chopped(4) + QStringLiteral(" (too large).txt")), huge);
}

// The edit file must be a file the text editor can open and save. A pipe, a socket, a device
// (the null device too) or a folder under its name, or a link to one, is neither written nor
// read back: the user is told why, no shortcut changes, and the object stays as it was.
TEST_F(ShortcutEditFileTest, AnythingButAFileIsNeverTheEditFile) {
    const QString file = state.paths.strTargetPathFile;
    const QByteArray linkBytes = ReadBytes(a);
    for (const test::StandIn& standIn : test::StandIns(true)) {
        for (const bool atReadBack : {false, true}) {
            SCOPED_TRACE(std::string(standIn.name) + (atReadBack ? " at the read-back" : ""));
            // Removes anything left under the file's name, or under the same name with " object"
            // added, whether it is a file or a folder, so each case starts with neither present.
            QFile::remove(file);
            QDir(file).removeRecursively();
            QFile::remove(file + QStringLiteral(" object"));
            QDir(file + QStringLiteral(" object")).removeRecursively();
            host = {};
            session.blnLinkEditError = false;
            prompter.asked.clear();
            if (atReadBack) {
                // On the read-back path, Open first writes a real file and takes the lock. The
                // file is then removed and Yes is queued for the confirmation, so SaveBack is the
                // call that meets the non-file object.
                Open();  // the mode starts with a file, which is then replaced
                QFile::remove(file);
                prompter.Answer(vbYes);
            }
            const std::vector<ShortcutRow> before = rows;
            if (!test::PutStandIn(tree, QStringLiteral("data/KVTargetPathFile.txt"), standIn))
                continue;  // no privilege to make a device here
            // Records the object's state so the test can show afterward that it was not changed.
            const test::Footing footing = test::FootingOf(file);
            prompter.Answer(vbOK);
            if (atReadBack)
                SaveBack();
            else
                Open();
            EXPECT_TRUE(session.blnLinkEditError);
            // Only the read-back path has taken a lock, through its Open, and neither path unlocks
            // the window.
            EXPECT_EQ(host.locks, atReadBack ? 1 : 0);
            EXPECT_EQ(host.unlocks, 0);
            if (atReadBack) {
                EXPECT_TRUE(SameRows(rows, before));
            }
            EXPECT_EQ(ReadBytes(a), linkBytes);
            EXPECT_EQ(test::FootingOf(file), footing);
            // A message about a link says the name "leads to" the object; otherwise it says the
            // name "is" the object. Either way it ends by saying nothing was updated.
            EXPECT_TRUE(prompter.Last().text.startsWith(file + (standIn.throughLink
                                                                    ? QStringLiteral(" leads to ")
                                                                    : QStringLiteral(" is "))))
                << prompter.Last().text.toStdString();
            EXPECT_TRUE(prompter.Last().text.endsWith(
                QStringLiteral("no shortcut files have been updated.")));
        }
    }
}

TEST_F(ShortcutEditFileTest, AFileThatDoesNotFitTheRowsIsRefusedWhole) {
    Open();
    const std::vector<ShortcutRow> before = rows;
    const QByteArray linkBytes = ReadBytes(a);
    // Most refusals begin with this text about the line count.
    const QString wrongLines = QStringLiteral(
        "The Shortcut Edit File does not have the correct number of lines in it.\r\n"
        "\r\nNo shortcut files have been updated yet. \r\n\r\n");
    const QString unusable = QStringLiteral("Unable to calculate usable path for - ");
    const QString removed =
        wrongLines +
        QStringLiteral("It appears you removed exactly one or more full shortcuts sets, ");
    const QByteArray urlRecord =
        "Name = b.url\r\nTarget = https://example.org/\r\nHotKey = 1601\r\nIcon = \r\n";
    // Cuts the .url record's bytes off the end, leaving only a.lnk's eight lines.
    const QByteArray lnkRecord = kTwelveLines.left(kTwelveLines.size() - urlRecord.size());
    const QString firstPath = a;
    struct Case {
        const char* what;
        QByteArray file;
        QString told;  // the start of the message
        QString ending;
    } cases[] = {
        {"label in lower case", QByteArray(kTwelveLines).replace("Name = a", "name = a"),
         wrongLines,
         QStringLiteral("No shortcut references were completely updated to this list.")},
        {"no blank after =", QByteArray(kTwelveLines).replace("HotKey = 1601", "HotKey =1601"),
         wrongLines,
         firstPath + QStringLiteral(" was the last shortcut reference read completely; no shortcut "
                                    "references were updated to this list.")},
        {"a record removed", lnkRecord, removed, {}},
        {"a record too many", kTwelveLines + urlRecord, wrongLines,
         QStringLiteral(" was the last shortcut reference read completely; no shortcut references "
                        "were updated to this list.")},
        {"name of 176 characters",
         QByteArray(kTwelveLines)
             .replace("Name = b.url", "Name = " + QByteArray(172, 'n') + ".url"),
         unusable + QStringLiteral("Name = ") + QString(172, QLatin1Char('n')) +
             QStringLiteral(".url of: \r\n\r\n") + b +
             QStringLiteral(", cancelling entire operation.\r\n\r\nNo shortcut files have been "
                            "updated yet. \r\n\r\nNo shortcut references were updated to this "
                            "list.\r\n\r\nRemember a Path\\Name can not exceed 4095 characters, "
                            "although an attempt to use a short path form of the path will "
                            "occur. Link names will be limited to 175 characters."),
         {}},
        {"a name with a slash",
         QByteArray(kTwelveLines).replace("Name = a.lnk", "Name = ../a.lnk"),
         unusable,
         {}},
        {"a name of one dot",
         QByteArray(kTwelveLines).replace("Name = a.lnk", "Name = ."),
         unusable,
         {}},
        {"a name of two dots",
         QByteArray(kTwelveLines).replace("Name = a.lnk", "Name = .."),
         unusable,
         {}},
        {"a name over 255 bytes",
         QByteArray(kTwelveLines)
             .replace("Name = a.lnk", "Name = " + QString(128, QChar(0xE9)).toUtf8() + ".lnk"),
         unusable,
         {}},
        {"a .lnk icon without a comma",
         QByteArray(kTwelveLines).replace("Icon = /i/gimp.png,2", "Icon = /i/gimp.png"),
         unusable,
         {}},
    };
    // Each refusal, after Yes and then OK, leaves the rows and a.lnk untouched, sets the error
    // flag and keeps the window locked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = {};
        session.blnLinkEditError = false;
        SetEditFile(c.file);
        prompter.Answer(vbYes);
        prompter.Answer(vbOK);
        SaveBack();
        EXPECT_TRUE(prompter.Last().text.startsWith(c.told)) << prompter.Last().text.toStdString();
        EXPECT_TRUE(prompter.Last().text.endsWith(c.ending)) << prompter.Last().text.toStdString();
        EXPECT_TRUE(SameRows(rows, before));
        EXPECT_EQ(ReadBytes(a), linkBytes);
        EXPECT_TRUE(QFile::exists(a));
        EXPECT_TRUE(session.blnLinkEditError);
        EXPECT_EQ(host.unlocks, 0);
    }
}

TEST_F(ShortcutEditFileTest, ValuesMeetTheLimitsOfTheirKind) {
    Open();
    // Calls the record reader directly on the lines split at CRLF; the final CRLF leaves an empty
    // last element. The result carries either a refusal text or one set of cells per record.
    const auto readBack = [&](const QByteArray& file) {
        return ReadTargetPathRecords(
            state, rows, QString::fromUtf8(file).split(QStringLiteral("\r\n")), tree.root());
    };
    // Names: 175 characters are kept; the icon of a .url may be a path alone; the records may
    // be swapped, each row taking the other's values.
    const QString name175 = QString(171, QLatin1Char('m')) + QStringLiteral(".lnk");
    auto result = readBack(QByteArray(kTwelveLines)
                               .replace("Name = a.lnk", "Name = " + name175.toUtf8())
                               .replace("Icon = \r\n", "Icon = /i/web.ico\r\n"));
    ASSERT_TRUE(result.refusal.isEmpty());
    EXPECT_EQ(result.records[0].cells.name, name175);
    EXPECT_EQ(result.records[0].cells.pathName, tree.path(QStringLiteral("Links/")) + name175);
    EXPECT_EQ(result.records[1].cells.iconLocation, QStringLiteral("/i/web.ico"));

    // With the original platform's limits and short names: a target over 200 characters and a
    // path over 259 take their short forms; one character less stays as typed.
    state.platform.limits = PathLimits::Windows();
    // The state keeps only a pointer, so this object must outlive every read-back below.
    FakeShortNames shortNames;
    state.platform.shortNames = &shortNames;
    // Maps a 100-character folder to "FFFFFF~1", and maps Links to itself so that its own lookup
    // always succeeds.
    const QString longFolder =
        tree.AddFolder(QStringLiteral("Links/") + QString(100, QLatin1Char('f')));
    shortNames.forms[longFolder] = tree.path(QStringLiteral("Links/FFFFFF~1"));
    shortNames.forms[tree.path(QStringLiteral("Links"))] = tree.path(QStringLiteral("Links"));
    // Builds a path inside the long folder, padded with 't' to exactly the given length; the
    // length must exceed the folder prefix.
    const auto target = [&](int length) {
        const QString prefix = longFolder + QLatin1Char('/');
        return prefix + QString(length - prefix.size(), QLatin1Char('t'));
    };
    for (const int length : {200, 201}) {
        SCOPED_TRACE(length);
        result =
            readBack(QByteArray(kTwelveLines)
                         .replace("Target = /usr/bin/gimp", "Target = " + target(length).toUtf8()));
        ASSERT_TRUE(result.refusal.isEmpty());
        // At 200 characters the target stays as typed. At 201 the folder part is replaced by its
        // short form and the file part after it is kept.
        const QString expected = length == 200 ? target(200)
                                               : tree.path(QStringLiteral("Links/FFFFFF~1/")) +
                                                     target(201).mid(longFolder.size() + 1);
        EXPECT_EQ(result.records[0].cells.target, expected);
    }
    // A new name whose path is 260 characters takes the short form of its folder, and cell 11
    // comes from it; 259 characters stay as typed.
    const QString deep = AddLink(
        QStringLiteral("Links/") + QString(100, QLatin1Char('f')) + QStringLiteral("/x.lnk"),
        MakeLink(QStringLiteral("/bin/x")));
    // A row for a link inside the long folder, whose ",0" icon matches the "Icon = ,0" line of
    // each record below.
    rows = {Row(deep, QStringLiteral("/bin/x"))};
    rows[0].iconLocation = QStringLiteral(",0");
    for (const int length : {259, 260}) {
        SCOPED_TRACE(length);
        // Subtracts 5 for the "/" and ".lnk", so the long folder, "/" and the name come to exactly
        // the given length.
        const QString name =
            QString(length - longFolder.size() - 5, QLatin1Char('n')) + QStringLiteral(".lnk");
        const QByteArray record = "Name = " + name.toUtf8() +
                                  "\r\nTarget = /bin/x\r\nArguments = \r\nStart in = \r\n"
                                  "HotKey = \r\nWindow Style = \r\nDescription = \r\nIcon = ,0\r\n";
        result = readBack(record);
        ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
        const ShortcutRow& cells = result.records[0].cells;
        // At 259 characters the long folder is kept. At 260 both path cells use FFFFFF~1, and the
        // length cell follows whichever path was chosen.
        if (length == 259) {
            EXPECT_EQ(cells.pathName, longFolder + QLatin1Char('/') + name);
            EXPECT_EQ(cells.pathNameNoSrch, QStringLiteral("Links/") + name);
        } else {
            EXPECT_EQ(cells.pathName, tree.path(QStringLiteral("Links/FFFFFF~1/")) + name);
            EXPECT_EQ(cells.pathNameNoSrch, QStringLiteral("Links/FFFFFF~1/") + name);
        }
        EXPECT_EQ(cells.pathNameLength, QString::number(cells.pathName.size()));
    }
}

}  // namespace
}  // namespace korvane
