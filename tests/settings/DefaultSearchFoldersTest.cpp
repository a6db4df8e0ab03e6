/*
 * Checks how the default search location entries are built from the mount table, the XDG user
 * folders and the program's own folders. Each entry is a slot pair of folder and title; the tests
 * also check the .mpl list files written for the entries and the titles put at the front of the
 * folder history box. The fixture points HOME and XDG_CONFIG_HOME at temporary folders, and wires
 * a fixed clock, an environment, a prompter, a mount table and the real file system into AppState.
 * It then opens both logs. FakeLocationParser reads location lists without looking at the disk,
 * and a test can make it refuse a folder or run code in the middle of a parse.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "settings/DefaultSearchFolders.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Serves both as the clock's time and as the base for the history dates in the tests.
const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 0, 0));

// Reads a location list as the search would, without looking at the disk: every folder is
// taken unless the test refuses it.
class FakeLocationParser : public LocationListParser {
public:
    // If any folder in a list is here, the whole list counts zero folders, as when the search
    // refuses a location.
    std::set<QString> refuse;
    std::function<void()> duringParse;  // runs while a list is parsed
    // Counts parses, so a test can tell that a list was never handed to the parser.
    int calls = 0;

    // The table is filled from index 1 because of the pre-increment. "/a|/b" gives [1]="/a",
    // [2]="/b" and a count of 2. Empty parts between bars are skipped. A refused folder sets the
    // count to 0 and returns, leaving the slots already written as they are.
    void ParseLocationList(AppState&, const QString& list, SearchFolderTable& table) override {
        ++calls;
        if (duringParse) {
            duringParse();
        }
        int count = 0;
        for (const QString& folder : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (refuse.count(folder) != 0) {
                table.intSearchFolderCount = 0;
                return;
            }
            table.strSearchFolder[size_t(++count)] = folder;
        }
        table.intSearchFolderCount = count;
    }
};

MountEntry Mount(const char* point, const char* type, DriveKind kind) {
    MountEntry entry;
    entry.mountPoint = QString::fromUtf8(point);
    entry.fsType = QString::fromUtf8(type);
    entry.kind = kind;
    return entry;
}

// Points HOME and XDG_CONFIG_HOME at a test's folders and puts them back afterwards.
class ScopedEnv {
public:
    // The old value and whether the variable was set at all are saved before qputenv, so the
    // destructor can tell an empty value from an unset one.
    ScopedEnv(const char* name, const QString& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name_, QFile::encodeName(value));
    }
    // Puts the saved value back, or unsets the variable if it was not set before.
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    // Only the pointer is kept. The callers pass string literals, which live as long as the
    // program.
    const char* name_;
    QByteArray old_;
    bool had_;
};

class DefaultSearchFoldersTest : public ::testing::Test {
protected:
    // Members start in declaration order. tree comes before clock and home, and home before
    // homeEnv, so the folder exists and its path is known before HOME is pointed at it.
    DefaultSearchFoldersTest()
        : clock(kNow),
          home(tree.AddFolder(QStringLiteral("home"))),
          homeEnv("HOME", home),
          configEnv("XDG_CONFIG_HOME", tree.AddFolder(QStringLiteral("config"))) {
        state.platform.clock = &clock;
        state.platform.fs = &fs;
        state.platform.env = &env;
        state.platform.prompter = &prompter;
        state.platform.mounts = &mounts;
        // A fixed English locale keeps the formatted log text the same on any machine.
        state.platform.locale = FormatLocale::EnglishUS();
        state.paths.strAppFolder = tree.AddFolder(QStringLiteral("app"));
        state.paths.strDataFolder = tree.AddFolder(QStringLiteral("data"));
        state.paths.strActionLogFile = tree.path(QStringLiteral("data/KVAction.log"));
        state.paths.strErrorLogFile = tree.path(QStringLiteral("data/KVProgramError.log"));
        state.options.blnFileLog = true;
        // Both logs are opened after the paths are set. strLogsReady is set last, so logging is
        // marked ready only once the files are open.
        OpenActionLog(state);
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
    }
    // Closes both logs opened in the constructor.
    ~DefaultSearchFoldersTest() override {
        CloseActionLog(state);
        CloseProgramErrorFile(state);
    }

    QString ActionLog() const {
        QFile file(state.paths.strActionLogFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // "<missing>" is returned when the file cannot be opened, so an absent file differs from an
    // empty one.
    QByteArray Mpl(const QString& name) const {
        QFile file(state.paths.strDataFolder + QLatin1Char('/') + name + QStringLiteral(".mpl"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The exact log text written when a list file is created for an entry.
    QString Selected(const QString& name) const {
        return QStringLiteral(" Korvane selected to Create MPL From Default Search list: ") +
               state.paths.strDataFolder + QLatin1Char('/') + name + QStringLiteral(".mpl");
    }
    // Joins a slot's folder and title with '['. An unused slot gives just "[".
    QString Slot(int i) const {
        return state.options.strDefSearchFolder[size_t(i)] + QLatin1Char('[') +
               state.options.strDefSearchFolderTitle[size_t(i)];
    }

    test::TempTree tree;
    FixedClock clock;
    QString home;
    ScopedEnv homeEnv;
    ScopedEnv configEnv;
    FileSystem fs;
    FakeEnvironment env;
    test::FakePrompter prompter;
    FixedMounts mounts{{Mount("/", "ext4", DriveKind::Fixed)}};
    FakeLocationParser parser;
    AppState state;
};

TEST_F(DefaultSearchFoldersTest, DriveEntriesComeFromTheMountTable) {
    // Seven mounts. The tmpfs at /run has DriveKind::None and is dropped, leaving six drives. The
    // nested mount with no file system type is shown as "None".
    mounts = FixedMounts({
        Mount("/", "ext4", DriveKind::Fixed),
        Mount("/home", "ext4", DriveKind::Fixed),
        Mount("/media/cdrom", "iso9660", DriveKind::CdRom),
        Mount("/media/anna/USB STICK", "vfat", DriveKind::Removable),
        Mount("/net/share", "nfs", DriveKind::Network),
        Mount("/run", "tmpfs", DriveKind::None),
        Mount("/media/anna/USB STICK/inner", "", DriveKind::Removable),
    });
    UpdateDefSearchFolders(state, &parser);

    const DriveTable& drives = state.drives;
    ASSERT_EQ(drives.intDriveCount, 6);
    const QStringList expected = {"/=ext4",
                                  "/home=ext4",
                                  "/media/cdrom=iso9660",
                                  "/media/anna/USB STICK=vfat",
                                  "/net/share=nfs",
                                  "/media/anna/USB STICK/inner=None"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(drives.strDriveInfo[size_t(i)][1] + QLatin1Char('=') +
                      drives.strDriveInfo[size_t(i)][2],
                  expected[i]);
    }
    EXPECT_EQ(drives.intCDDriveCount, 1);
    // CD drives are numbered from 1.
    EXPECT_EQ(drives.strCDDrives[1], QStringLiteral("/media/cdrom"));

    // A mount inside another of the same entry is walked through the outer one.
    EXPECT_EQ(Slot(19), QStringLiteral("/[ All hard drives "));
    EXPECT_EQ(Slot(20), QStringLiteral("/[ All hard drives and CD/DVD's "));
    EXPECT_EQ(Slot(21),
              QStringLiteral("/media/cdrom|/media/anna/USB STICK[ All CD/DVD's and Removables"));
    // Unlike entry 21, the removable list keeps the nested mount.
    EXPECT_EQ(state.defaultSearch.strRemovableDrives,
              QStringLiteral("/media/cdrom|/media/anna/USB STICK|/media/anna/USB STICK/inner All "
                             "CD/DVD's and Removables"));

    // List file names put '-' where a title has '/': the title "All CD/DVD's and Removables" gives
    // "All CD-DVD's and Removables.mpl". Each folder is on its own CRLF line, and the file ends
    // with "*EOF".
    EXPECT_EQ(Mpl(QStringLiteral("All hard drives")), QByteArray("/\r\n*EOF\r\n"));
    EXPECT_EQ(Mpl(QStringLiteral("All hard drives and CD-DVD's")), QByteArray("/\r\n*EOF\r\n"));
    EXPECT_EQ(Mpl(QStringLiteral("All CD-DVD's and Removables")),
              QByteArray("/media/cdrom\r\n/media/anna/USB STICK\r\n*EOF\r\n"));
    EXPECT_EQ(ActionLog().count(Selected(QStringLiteral("All CD-DVD's and Removables"))), 1);
}

TEST_F(DefaultSearchFoldersTest, BuiltInFoldersFollowWithoutGapsEachOnlyWhenItExists) {
    for (const char* folder : {"Desktop", "Docs", "Videos", "Public"}) {
        tree.AddFolder(QStringLiteral("home/") + QString::fromLatin1(folder));
    }
    // Downloads and Templates point at HOME itself, Pictures repeats Docs, and Music does not
    // exist. None of them adds an entry, so each existing folder is listed once, under its first
    // title.
    tree.AddFile(QStringLiteral("config/user-dirs.dirs"),
                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                 "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                 "XDG_DOWNLOAD_DIR=\"$HOME/\"\n"
                 "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                 "XDG_PICTURES_DIR=\"$HOME/Docs\"\n"
                 "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n"
                 "XDG_TEMPLATES_DIR=\"$HOME\"\n"
                 "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n");
    state.paths.blnAppInProtectedFolder = true;
    // The release "6.1.0-18-amd64" becomes major 6, minor 1 and build 0, as checked at the end.
    env.kernelRelease = QStringLiteral("6.1.0-18-amd64");
    const int listed = UpdateDefSearchFolders(state, &parser);

    QStringList expected = {
        home + QStringLiteral("[ Home Folder "),
        home + QStringLiteral("/Desktop[ Desktop Folder "),
        home + QStringLiteral("/Docs[ Documents Folder "),
        home + QStringLiteral("/Videos[ Videos Folder "),
        home + QStringLiteral("/Public[ Public Folder "),
    };
    // The machine's own /media and /mnt decide these two.
    if (QFileInfo::exists(QStringLiteral("/media"))) {
        expected << QStringLiteral("/media[ Media Folder ");
    }
    if (QFileInfo::exists(QStringLiteral("/mnt"))) {
        expected << QStringLiteral("/mnt[ Mount Folder ");
    }
    const QString app = state.paths.strAppFolder;
    const QString data = state.paths.strDataFolder;
    expected << app + QStringLiteral("[ Korvane Application Path ")
             << data + QStringLiteral("[ Korvane Data Folder ")
             << data + QLatin1Char('|') + app +
                    QStringLiteral("[ Korvane Application Path AND Data Folder ");
    // Without optical or removable mounts entry 21 keeps its place, untitled.
    EXPECT_EQ(Slot(21), QStringLiteral("["));
    QStringList built;
    for (int i = 22; i <= state.defaultSearch.bytLastDefSearchIndex; ++i) {
        built << Slot(i);
    }
    EXPECT_EQ(built, expected);
    // Entries 19, 20 and 21 plus the n built-in ones. With neither /media nor /mnt, n is 8, giving
    // a count of 11 and a last index of 29.
    EXPECT_EQ(state.defaultSearch.intBuiltInSearchCount, 3 + expected.size());
    EXPECT_EQ(state.defaultSearch.bytLastDefSearchIndex, 21 + expected.size());
    // The slot after the last built-in entry is left empty.
    EXPECT_EQ(Slot(state.defaultSearch.bytLastDefSearchIndex + 1), QStringLiteral("["));
    // The hard-drive entries and every built-in folder are listed; entry 21 is not.
    EXPECT_EQ(listed, 2 + expected.size());
    // The combined entry lists the data folder before the application folder.
    EXPECT_EQ(Mpl(QStringLiteral("Korvane Application Path AND Data Folder")),
              (data + QStringLiteral("\r\n") + app + QStringLiteral("\r\n*EOF\r\n")).toUtf8());

    EXPECT_EQ(state.systemInfo.bytWinMajor, 6);
    EXPECT_EQ(state.systemInfo.bytWinMinor, 1);
    EXPECT_EQ(state.systemInfo.intWinBuild, 0);
}

TEST_F(DefaultSearchFoldersTest, TitlesLeadTheLocationListAndHistoryKeepsItsDates) {
    HistoryList& box = state.histories.folders;
    InsertHistoryItem(box, QStringLiteral("/b"), kNow.addDays(-3));
    InsertHistoryItem(box, QStringLiteral("/a"), kNow.addDays(-5));
    // A user title without a leading blank is listed as given. The title of slot 1, all blanks,
    // keeps that entry out of the box.
    state.options.strDefSearchFolder[0] = home;
    state.options.strDefSearchFolderTitle[0] = QStringLiteral("Mine");  // no leading blank
    state.options.strDefSearchFolder[1] = QStringLiteral("/x");
    state.options.strDefSearchFolderTitle[1] = QStringLiteral("  ");  // not listed
    // Slot 30 lies beyond the last built-in entry and is cleared by each update.
    state.options.strDefSearchFolder[30] = QStringLiteral("/left/over");
    state.options.strDefSearchFolderTitle[30] = QStringLiteral(" Left over ");
    std::vector<QString> titles = {" All hard drives ", " All hard drives and CD/DVD's ",
                                   " Home Folder ", " Korvane Application Path "};
    for (const char* folder : {"/media", "/mnt"}) {
        if (QFileInfo::exists(QString::fromLatin1(folder))) {
            titles.push_back(folder == QByteArray("/media") ? " Media Folder " : " Mount Folder ");
        }
    }
    titles.push_back("Mine");
    // The second run, a minute later, must give the same box: the titles are not added twice and
    // the history items keep their dates.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        clock.AddSeconds(60);  // the second run is the options window's OK
        const int listed = UpdateDefSearchFolders(state, &parser);
        ASSERT_EQ(listed, static_cast<int>(titles.size()));
        // History starts right after the titles.
        EXPECT_EQ(box.intFirstHistoryIndex, listed);
        std::vector<QString> expected = titles;
        // History is listed oldest first: "/a", five days back, comes before "/b", three days
        // back.
        expected.push_back("/a");
        expected.push_back("/b");
        EXPECT_EQ(box.items, expected);
        EXPECT_EQ(box.dates[size_t(listed)], kNow.addDays(-5));
        EXPECT_EQ(box.dates[size_t(listed) + 1], kNow.addDays(-3));
        EXPECT_TRUE(state.options.strDefSearchFolder[30].isEmpty());
    }

    // A full box: each title put in front pushes out the oldest history entry.
    state.histories = {};
    // 201 history entries whose dates rise with their numbers, so "/h000" is the oldest.
    for (int i = 0; i < 201; ++i) {
        InsertHistoryItem(box, QStringLiteral("/h%1").arg(i, 3, 10, QLatin1Char('0')),
                          kNow.addSecs(-1000 + i));
    }
    const int listed = UpdateDefSearchFolders(state, &parser);
    // The box stays at 201 items. With listed titles in front, the oldest listed entries are
    // pushed out, so if listed were 5, item 5 would be "/h005".
    EXPECT_EQ(box.items.size(), 201u);
    EXPECT_EQ(box.items[size_t(listed)],
              QStringLiteral("/h%1").arg(listed, 3, 10, QLatin1Char('0')));
}

TEST_F(DefaultSearchFoldersTest, ListFilesAreWrittenOnceAndNeverReplaced) {
    UpdateDefSearchFolders(state, &parser);
    const QString first = ActionLog();
    EXPECT_EQ(first.count(Selected(QStringLiteral("All hard drives"))), 1);
    EXPECT_EQ(first.count(Selected(QStringLiteral("Home Folder"))), 1);

    // The user edited one; the next run writes and logs nothing.
    QFile edited(state.paths.strDataFolder + QStringLiteral("/Home Folder.mpl"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("/mine\r\n*EOF\r\n");
    edited.close();
    // The edited list file is not overwritten, and because nothing else is due, the log is byte
    // for byte unchanged.
    UpdateDefSearchFolders(state, &parser);
    EXPECT_EQ(ActionLog(), first);
    EXPECT_EQ(Mpl(QStringLiteral("Home Folder")), QByteArray("/mine\r\n*EOF\r\n"));

    // A file that appears while the list is parsed (another copy of the program) is kept.
    QFile::remove(state.paths.strDataFolder + QStringLiteral("/All hard drives.mpl"));
    // Runs during the parse, after the update has found the file absent and before it writes its
    // own.
    parser.duringParse = [this] {
        QFile other(state.paths.strDataFolder + QStringLiteral("/All hard drives.mpl"));
        // The file is created only if it is absent, so later parses leave the first content alone.
        if (!other.exists() && other.open(QIODevice::WriteOnly)) {
            other.write("/theirs\r\n*EOF\r\n");
        }
    };
    UpdateDefSearchFolders(state, &parser);
    // The content written during the parse remains.
    EXPECT_EQ(Mpl(QStringLiteral("All hard drives")), QByteArray("/theirs\r\n*EOF\r\n"));
    // No temporary is left behind.
    const QStringList left =
        QDir(state.paths.strDataFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_FALSE(left.join(QLatin1Char(' ')).contains(QStringLiteral(".korvane")))
        << left.join(QLatin1Char(' ')).toStdString();
}

// A title as long as the options window lets it be still names a list file the file system
// takes, the same one at every run.
TEST_F(DefaultSearchFoldersTest, ALongTitleGivesAListFileWhoseNameFits) {
    // 300 characters of U+00E9, two UTF-8 bytes each, make 600 bytes, well over the 255 a file
    // name may take.
    const QString title(300, QChar(0xe9));
    state.options.strDefSearchFolder[5] = QStringLiteral("/x");
    state.options.strDefSearchFolderTitle[5] = title;
    state.defaultSearch.bytDefSearchIndex = 5;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        CreateMPLFromDefaultSearch(state, parser, title);
        const QStringList lists =
            QDir(state.paths.strDataFolder).entryList({QStringLiteral("*.mpl")}, QDir::Files);
        ASSERT_EQ(lists.size(), 1);
        // The name is shortened to fit in 255 bytes but keeps at least the first 100 characters of
        // the title.
        EXPECT_LE(lists.first().toUtf8().size(), 255);
        EXPECT_TRUE(lists.first().startsWith(title.left(100)));
        EXPECT_EQ(Mpl(lists.first().chopped(4)), QByteArray("/x\r\n*EOF\r\n"));
        // One log line after both runs: the second run finds the same file name and writes
        // nothing.
        EXPECT_EQ(ActionLog().count(QStringLiteral(" Korvane selected to Create MPL From Default "
                                                   "Search list: ") +
                                    state.paths.strDataFolder + QLatin1Char('/') + lists.first()),
                  1);
    }
}

TEST_F(DefaultSearchFoldersTest, AListTheSearchRefusesOrAnEntryWithoutTitleLogsUnable) {
    const QString unable =
        QStringLiteral(" Korvane was unable to Create MPL From Default Search list: ") +
        state.paths.strDataFolder + QStringLiteral("/Home Folder.mpl") +
        QStringLiteral(" Folders are unavailable at this time.");
    // The parser refuses the home folder, so the Home Folder list is not written and the unable
    // line is logged with a timestamp.
    parser.refuse = {home};
    UpdateDefSearchFolders(state, &parser);
    EXPECT_EQ(ActionLog().count(LogTime(state) + unable), 1);
    EXPECT_EQ(Mpl(QStringLiteral("Home Folder")), QByteArray("<missing>"));
    // Tried again at the next run.
    UpdateDefSearchFolders(state, &parser);
    // The list is tried again at every run, so the unable line appears twice.
    EXPECT_EQ(ActionLog().count(unable), 2);

    state.options.strDefSearchFolder[5] = QStringLiteral("/x");
    state.options.strDefSearchFolderTitle[5].clear();
    state.defaultSearch.bytDefSearchIndex = 5;
    const int calls = parser.calls;
    // With an empty title the list is never parsed. The log names "/.mpl", and no such file is
    // made.
    CreateMPLFromDefaultSearch(state, parser, QString());
    EXPECT_EQ(parser.calls, calls);
    EXPECT_TRUE(
        ActionLog().contains(QStringLiteral(" Korvane was unable to Create MPL From Default "
                                            "Search list: ") +
                             state.paths.strDataFolder + QStringLiteral("/.mpl")));
    EXPECT_FALSE(QFile::exists(state.paths.strDataFolder + QStringLiteral("/.mpl")));
}

TEST_F(DefaultSearchFoldersTest, ParseDefSearchFolderKeepsTheFoldersThatExist) {
    const QString a = tree.AddFolder(QStringLiteral("a"));
    const QString b = tree.AddFolder(QStringLiteral("b"));
    // env.process gives TREE a value, so "%TREE%/b" expands to the folder b.
    env.process = {{QStringLiteral("TREE"), tree.root()}};
    struct Case {
        QString list;
        QString found;
    };
    // Relative "x" and the missing "gone" are dropped. The folders left keep their order and their
    // '|' separators. An empty list stays empty.
    const Case cases[] = {
        {QStringLiteral("/"), QStringLiteral("/")},
        {a + QStringLiteral("|/"), a + QStringLiteral("|/")},
        {QStringLiteral("x"), QString()},
        {QString(), QString()},
        {a + QStringLiteral("|") + tree.path(QStringLiteral("gone")) + QStringLiteral("|") + b,
         a + QStringLiteral("|") + b},
        {a + QStringLiteral("|x"), a},
        {QStringLiteral("%TREE%/b"), b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(ParseDefSearchFolder(state, c.list), c.found);
    }
}

}  // namespace
}  // namespace korvane
