#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/ui/frmSearch.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Trash.h"
#include "shell/MainMenus.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

const QString kBr = QStringLiteral("\r\n");

QString Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Changes one setting in a saved option file, which must hold it as `from`.
void ChangeSavedOption(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile options(path);
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    QByteArray text = options.readAll();
    options.close();
    ASSERT_TRUE(text.contains(from));
    text.replace(from, to);
    ASSERT_TRUE(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
    options.write(text);
}

class RecordingTrash : public Trash {
public:
    QStringList trashed;
    TrashOutcome MoveToTrash(const QString& path) override {
        trashed << path;
        return {TrashOutcome::Trashed, 0, {}, {}};
    }
};

class StartUpTest : public ::testing::Test {
protected:
    StartUpTest() : clock(QDateTime(QDate(2026, 12, 13), QTime(22, 45, 10))) {
        state.platform.clock = &clock;
        state.platform.prompter = &prompter;
        state.platform.env = &env;
        state.platform.trash = &trash;
        state.platform.fs = &fs;
        state.platform.locale = FormatLocale::EnglishUS();
        state.paths.strAppFolder = tree.root();
        // A data folder past its first run: the start asks nothing.
        tree.AddFile(QStringLiteral("KVFSSearchHistoryFile.txt"));
    }

    QString GeneralNow() const { return FormatGeneralDate(clock.Now(), state.platform.locale); }

    test::TempTree tree;
    FixedClock clock;
    test::FakePrompter prompter;
    FakeEnvironment env;
    RecordingTrash trash;
    FileSystem fs;
    AppState state;
};

TEST_F(StartUpTest, DataFolderIsTheProgramFolderWhenWritableElseTheUserDataFolder) {
    DataFolderChoice own = ChooseDataFolder(tree.root(), &env);
    EXPECT_EQ(own.strDataFolder, tree.root());
    EXPECT_FALSE(own.blnAppInProtectedFolder);
    EXPECT_TRUE(own.problem.isEmpty());

    // A program folder that cannot be used: the data goes under XDG_DATA_HOME, levels made.
    env.process = {{QStringLiteral("XDG_DATA_HOME"), tree.path(QStringLiteral("x/y/share"))},
                   {QStringLiteral("HOME"), tree.path(QStringLiteral("home"))}};
    DataFolderChoice user = ChooseDataFolder(tree.path(QStringLiteral("gone")), &env);
    EXPECT_EQ(user.strDataFolder, tree.path(QStringLiteral("x/y/share/korvane")));
    EXPECT_TRUE(user.blnAppInProtectedFolder);
    EXPECT_TRUE(QFileInfo(user.strDataFolder).isDir());

    // A program folder the user cannot write to (root writes anywhere, so the answer is given),
    // and an installed program, which keeps its data in the user's folder where it could write.
    const QString installed = tree.AddFolder(QStringLiteral("usr/bin"));
    tree.AddFolder(QStringLiteral("usr/share/korvane"));
    const auto canWriteAllBut = [](const QString& refused) {
        return [refused](const QString& folder) { return folder != refused; };
    };
    for (const DataFolderChoice& choice :
         {ChooseDataFolder(tree.root(), &env, canWriteAllBut(tree.root())),
          ChooseDataFolder(installed, &env, canWriteAllBut(QString()))}) {
        EXPECT_EQ(choice.strDataFolder, user.strDataFolder);
        EXPECT_TRUE(choice.blnAppInProtectedFolder);
        EXPECT_TRUE(choice.problem.isEmpty());
    }
    // The user's folder must be writable too.
    EXPECT_FALSE(ChooseDataFolder(installed, &env, canWriteAllBut(user.strDataFolder))
                     .problem.isEmpty());

    // A relative XDG_DATA_HOME is ignored in favour of the home folder's.
    env.process[0].second = QStringLiteral("relative/share");
    EXPECT_EQ(ChooseDataFolder(tree.path(QStringLiteral("gone")), &env).strDataFolder,
              tree.path(QStringLiteral("home/.local/share/korvane")));

    // A file where the folder must go: no data folder, and the reason is given.
    tree.AddFile(QStringLiteral("blocked"));
    env.process[0].second = tree.path(QStringLiteral("blocked/share"));
    EXPECT_FALSE(ChooseDataFolder(tree.path(QStringLiteral("gone")), &env).problem.isEmpty());
}

// HOME may be named in any bytes: the data folder is made of those very bytes and is used, and a
// log name taken in it is told as taken.
TEST_F(StartUpTest, AHomeNamedInAnyBytesHoldsTheDataFolder) {
    int k = 0;
    for (const QByteArray& odd : {QByteArray("\xff"), QByteArray("\357\273\277")}) {
        SCOPED_TRACE(odd.toHex().constData());
        const QString home = tree.path(DecodePathBytes(odd + "home" + odd + QByteArray::number(k++)));
        env.process = {{QStringLiteral("HOME"), home}};
        const DataFolderChoice choice = ChooseDataFolder(tree.path(QStringLiteral("gone")), &env);
        EXPECT_TRUE(choice.problem.isEmpty()) << choice.problem.toStdString();
        EXPECT_EQ(choice.strDataFolder, home + QStringLiteral("/.local/share/korvane"));
        struct stat st {};
        EXPECT_EQ(::stat(EncodePathBytes(choice.strDataFolder).constData(), &st), 0);

        const QString log = choice.strDataFolder + QStringLiteral("/KVAction.log");
        tree.AddFile(log.mid(tree.root().size() + 1), "x");
        EXPECT_EQ(UniqueFileName(log), choice.strDataFolder + QStringLiteral("/KVAction_1.log"));
    }
}

TEST_F(StartUpTest, DataFilePathsAreBuiltUnderTheDataFolder) {
    state.paths.strDataFolder = QStringLiteral("/d");
    BuildDataFilePaths(state.paths, clock.Now());
    const DataFilePaths& p = state.paths;
    EXPECT_EQ(p.strDestHistoryFile, QStringLiteral("/d/KVFDFolderHistoryFile.txt"));
    EXPECT_EQ(p.strSearchForHistoryFile, QStringLiteral("/d/KVFSSearchHistoryFile.txt"));
    EXPECT_EQ(p.strFolderHistoryFile, QStringLiteral("/d/KVFSFolderHistoryFile.txt"));
    EXPECT_EQ(p.strTargetPathFile, QStringLiteral("/d/KVTargetPathFile.txt"));
    EXPECT_EQ(p.strActionLogFile, QStringLiteral("/d/KVAction 12.13.26 22.45.10.log"));
    EXPECT_EQ(p.strErrorLogFile, QStringLiteral("/d/KVProgramError.log"));
    EXPECT_EQ(p.strOptionFile, QStringLiteral("/d/KVOptionFile.txt"));
    EXPECT_EQ(p.strOptionBackupFile, QStringLiteral("/d/KVOptionFile.bak"));
}

TEST_F(StartUpTest, StartAndCloseWriteBothLogsAndTrashAnUnwantedActionLog) {
    // The first start finds no option file (logging on by default) and saves one at exit; the
    // second start reads it with logging switched off.
    for (const bool logging : {true, false}) {
        SCOPED_TRACE(logging);
        trash.trashed.clear();
        QFile::remove(tree.path(QStringLiteral("KVAction 12.13.26 22.45.10.log")));
        if (!logging) {
            ASSERT_NO_FATAL_FAILURE(ChangeSavedOption(tree.path(QStringLiteral("KVOptionFile.txt")),
                                                      "blnFileLog = True", "blnFileLog = False"));
        }
        state.logs.strLogsReady.clear();
        {
            frmSearch window(state);
            ASSERT_TRUE(window.Form_Load(QString()));
            EXPECT_TRUE(
                window.windowTitle().startsWith(QStringLiteral("Search Form - Korvane v1.0.0")));
            EXPECT_EQ(state.logs.strLogsReady, QStringLiteral("Yes"));
            const QString actionLog = tree.path(QStringLiteral("KVAction 12.13.26 22.45.10.log"));
            EXPECT_EQ(state.paths.strActionLogFile, actionLog);
            // The first start with logging on also writes a list file for each default
            // search (in the order of their entries), each with its log entry.
            QString lists;
            for (const QString& title : state.options.strDefSearchFolderTitle) {
                if (!logging || title.trimmed().isEmpty())
                    continue;
                const QString file = tree.path(title.trimmed() + QStringLiteral(".mpl"));
                if (!QFile::exists(file))
                    continue;
                const QString line = QStringLiteral(
                                         "12/13/2026 22:45:10 Korvane selected to "
                                         "Create MPL From Default Search list: ") +
                                     file;
                lists += line + kBr + QString(UnderlineLength(line), QLatin1Char('-')) + kBr + kBr;
            }
            if (logging) {
                EXPECT_TRUE(lists.contains(QStringLiteral("/Home Folder.mpl")));
                EXPECT_TRUE(lists.contains(QStringLiteral("/Korvane Application Path.mpl")));
            }
            EXPECT_EQ(Read(actionLog), QStringLiteral("Opened Log at ") + GeneralNow() + kBr + kBr +
                                           (logging ? QStringLiteral("Logging is turned on.")
                                                    : QStringLiteral("Logging is turned off.")) +
                                           kBr + kBr + lists);
            EXPECT_EQ(Read(tree.path(QStringLiteral("KVProgramError.log"))),
                      QStringLiteral("Opened Error Log at ") + GeneralNow() + kBr + kBr);
            window.close();
            EXPECT_TRUE(Read(actionLog).endsWith(kBr + QStringLiteral("Closed Log at ") +
                                                 GeneralNow() + kBr));
            EXPECT_TRUE(
                Read(tree.path(QStringLiteral("KVProgramError.log")))
                    .endsWith(kBr + QStringLiteral("Closed Error Log at ") + GeneralNow() + kBr));
            EXPECT_EQ(trash.trashed, logging ? QStringList() : QStringList{actionLog});
        }
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// A file of the data folder far larger than the program ever writes (a 150 MB history made the
// window take 40 s to appear) is not read: the window comes up at once with defaults for it, the
// file is renamed beside itself, and each is told once, after the logs are open (by a box, or
// only in the action log in Automatic Mode).
TEST_F(StartUpTest, FilesTooLargeToBeItsOwnAreSetAsideAndToldOnceEach) {
    const qint64 history = (qint64(1) << 20) + 1;
    const QString actionLog = tree.path(QStringLiteral("KVAction 12.13.26 22.45.10.log"));
    const QStringList histories = {QStringLiteral("KVFSSearchHistoryFile"),
                                   QStringLiteral("KVFSFolderHistoryFile"),
                                   QStringLiteral("KVFDFolderHistoryFile")};
    for (const bool autoMode : {false, true}) {
        SCOPED_TRACE(autoMode);
        QFile::remove(actionLog);
        for (const QString& name : histories)
            tree.AddFileOfSize(name + QStringLiteral(".txt"), history);
        QStringList told = {QStringLiteral("The Search For history starts empty."),
                            QStringLiteral("The Search Location(s) history starts empty."),
                            QStringLiteral("The destination history starts empty.")};
        if (autoMode) {
            // The options the first round saved, with Automatic Mode switched on.
            ASSERT_NO_FATAL_FAILURE(ChangeSavedOption(tree.path(QStringLiteral("KVOptionFile.txt")),
                                                      "blnAutoMode = False", "blnAutoMode = True"));
        } else {
            tree.AddFileOfSize(QStringLiteral("KVOptionFile.txt"), (qint64(8) << 20) + 1);
            told.insert(1, QStringLiteral("Korvane starts with its default options."));
        }
        prompter.asked.clear();
        for (int i = 0; !autoMode && i < told.size(); ++i)
            prompter.Answer(vbOK);
        state.logs.strLogsReady.clear();
        state.strActiveForm.clear();  // a new run preloads the action window again
        state.histories = {};
        {
            frmSearch window(state);
            ASSERT_TRUE(window.Form_Load(QString()));
            EXPECT_EQ(state.options.blnAutoMode, autoMode);
            EXPECT_EQ(state.histories.searchFor.items.size(), 3u) << "the built-ins alone";
            EXPECT_EQ(state.histories.folders.intFirstHistoryIndex,
                      int(state.histories.folders.items.size()))
                << "the default titles alone";
            EXPECT_TRUE(state.histories.destinations.items.empty());
            const QString log = Read(actionLog);
            ASSERT_EQ(prompter.asked.size(), autoMode ? 0u : size_t(told.size()));
            for (int i = 0; i < told.size(); ++i) {
                SCOPED_TRACE(told[i].toStdString());
                EXPECT_EQ(log.count(told[i]), 1);
                if (!autoMode) {
                    EXPECT_TRUE(prompter.asked[size_t(i)].text.endsWith(told[i]));
                }
            }
            window.close();
        }
        const QString aside =
            autoMode ? QStringLiteral(" (too large)_1.txt") : QStringLiteral(" (too large).txt");
        for (const QString& name : histories) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(QFileInfo(tree.path(name + aside)).size(), history);
            EXPECT_LT(QFileInfo(tree.path(name + QStringLiteral(".txt"))).size(), 100);
        }
        if (!autoMode) {
            EXPECT_EQ(QFileInfo(tree.path(QStringLiteral("KVOptionFile (too large).txt"))).size(),
                      (qint64(8) << 20) + 1);
        }
    }
}

TEST_F(StartUpTest, InstalledProgramKeepsItsDataInTheUsersFolderFromTheFirstRunOn) {
    // An installed tree: the program in bin, its help pages in share/korvane.
    const QString bin = tree.AddFolder(QStringLiteral("prefix/bin"));
    tree.AddFile(QStringLiteral("prefix/bin/korvane"));
    const QString pages = tree.AddFolder(QStringLiteral("prefix/share/korvane"));
    for (const char* page : kHelpPageFiles) {
        tree.AddFile(QStringLiteral("prefix/share/korvane/") + QString::fromUtf8(page));
    }
    state.paths.strAppFolder = bin;
    env.process = {{QStringLiteral("XDG_DATA_HOME"), tree.path(QStringLiteral("data"))}};
    const QString data = tree.path(QStringLiteral("data/korvane"));
    RecordingLauncher launcher;
    state.platform.launcher = &launcher;

    // The first run warns and offers the help pages, which open from the installed folder.
    prompter.Answer(vbOK);
    prompter.Answer(vbYes);
    prompter.Answer(vbYes);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        state.logs.strLogsReady.clear();
        frmSearch window(state);
        ASSERT_TRUE(window.Form_Load(QString()));
        EXPECT_EQ(state.paths.strDataFolder, data);
        EXPECT_TRUE(state.paths.blnAppInProtectedFolder);
        window.close();
    }
    EXPECT_EQ(prompter.asked.size(), 3u) << "the first-run warning comes once";
    EXPECT_EQ(launcher.opened, (QStringList{pages + QStringLiteral("/Korvane.rtf"),
                                            pages + QStringLiteral("/User Doc.txt"),
                                            pages + QStringLiteral("/Advanced Functions.txt")}));

    // Every data file is in the user's folder, and nothing was written beside the program.
    const QStringList written = QDir(data).entryList(QDir::Files);
    for (const char* name : {"KVFSSearchHistoryFile.txt", "KVFSFolderHistoryFile.txt",
                             "KVFDFolderHistoryFile.txt", "KVOptionFile.txt", "KVOptionFile.bak",
                             "KVProgramError.log", "KVAction 12.13.26 22.45.10.log",
                             "Home Folder.mpl", "Korvane Application Path.mpl"}) {
        EXPECT_TRUE(written.contains(QString::fromUtf8(name))) << name;
    }
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("korvane")});
    EXPECT_EQ(QDir(pages).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
              qsizetype(kHelpPageFiles.size()));
}

TEST_F(StartUpTest, StartFillsChoicesAndPatternsAndAppliesTheCommandLine) {
    const QString music = tree.AddFolder(QStringLiteral("Music"));
    frmSearch window(state);
    ASSERT_TRUE(window.Form_Load(music + QStringLiteral("/")));
    const auto items = [&window](const char* name) {
        QStringList texts;
        if (auto* box = window.findChild<QComboBox*>(QString::fromLatin1(name))) {
            for (int i = 0; i < box->count(); ++i) {
                texts << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString();
            }
        }
        return texts;
    };
    if (window.findChild<QComboBox*>(QStringLiteral("cboSize"))) {
        EXPECT_EQ(items("cboSize"), (QStringList{"At Least=4", "At Most=2", "Range=1"}));
        EXPECT_EQ(items("cboDate"), (QStringList{"Before=32", "Since=16", "Range=8"}));
    }
    if (auto* patterns = window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"))) {
        ASSERT_GE(patterns->count(), 3);
        EXPECT_EQ(patterns->itemText(0), QStringLiteral("  *.lnk"));
        EXPECT_EQ(patterns->itemText(1), QStringLiteral("  *.mpl"));
        EXPECT_EQ(patterns->itemText(2), QStringLiteral("  *.url"));
    }
    if (auto* location = window.findChild<QComboBox*>(QStringLiteral("cmbDir"))) {
        EXPECT_EQ(location->currentText(), music);
        // The box shows its history list: the default search titles first.
        QStringList shown;
        for (int i = 0; i < location->count(); ++i)
            shown << location->itemText(i);
        const std::vector<QString>& listed = state.histories.folders.items;
        EXPECT_EQ(shown, QStringList(listed.begin(), listed.end()));
        EXPECT_TRUE(shown.contains(QStringLiteral(" Home Folder ")));
    }
    // The Browse button starts in its first mode; the conditions start empty.
    EXPECT_EQ(window.Criteria().CurrentBrowseMode(), BrowsePath);
    EXPECT_TRUE(window.Criteria().mnuBrowse_Behave(BrowsePath)->isChecked());
    EXPECT_TRUE(window.findChild<QComboBox*>(QStringLiteral("cboSize"))->currentText().isEmpty());
    EXPECT_TRUE(window.findChild<QComboBox*>(QStringLiteral("cboDate"))->currentText().isEmpty());
    window.close();
}

TEST_F(StartUpTest, UnusableDataFolderEndsTheStartWithOneMessage) {
    tree.AddFile(QStringLiteral("blocked"));
    state.paths.strAppFolder = tree.path(QStringLiteral("gone"));
    env.process = {{QStringLiteral("XDG_DATA_HOME"), tree.path(QStringLiteral("blocked"))}};
    prompter.Answer(vbOK);
    frmSearch window(state);
    EXPECT_FALSE(window.Form_Load(QString()));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.Last().text.endsWith(QStringLiteral("Korvane is ending.")));
    EXPECT_TRUE(state.paths.strActionLogFile.isEmpty());
    window.close();  // nothing to close or save
}

TEST_F(StartUpTest, CommandLineBecomesLocationOrPattern) {
    state.paths.strDataFolder = tree.root();
    BuildDataFilePaths(state.paths, clock.Now());
    state.options.blnFileLog = true;
    OpenActionLog(state);
    OpenProgramErrorFile(state);
    state.logs.strLogsReady = QStringLiteral("Yes");

    const QString music = tree.AddFolder(QStringLiteral("Music"));
    const QString folderMpl = tree.AddFolder(QStringLiteral("Odd.mpl"));
    const QString list = tree.AddFile(QStringLiteral("List.MPL"), "/A\r\n/B\r\n*EOF\r\n/C\r\n");
    const QString open = tree.AddFile(QStringLiteral("Open.mpl"), "/A\n\n/B");
    const QString report = tree.AddFile(QStringLiteral("Docs/Report.doc"));
    // The location box is a "|"-list: a folder named with "|" cannot be put there.
    const QString barFolder = tree.AddFolder(QStringLiteral("Rock|Pop"));

    struct Case {
        QString argument;
        CommandLineResult::Target target;
        QString text;
    };
    const Case cases[] = {
        {QString(), CommandLineResult::None, QString()},
        {music + QStringLiteral("/"), CommandLineResult::Location, music},
        {folderMpl, CommandLineResult::Location, folderMpl},
        {list, CommandLineResult::Location, QStringLiteral("/A|/B|")},
        {open, CommandLineResult::Location, QStringLiteral("/A||/B|")},
        {report, CommandLineResult::Pattern, QStringLiteral("Report.doc")},
        {tree.path(QStringLiteral("two words.txt")), CommandLineResult::None, QString()},
        {barFolder, CommandLineResult::None, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        const CommandLineResult result = CommandLineOptions(state, c.argument);
        EXPECT_EQ(result.target, c.target);
        EXPECT_EQ(result.text, c.text);
    }
    // The list without its end mark gained one, and the repair was logged; the next read
    // needs no repair.
    EXPECT_EQ(Read(open), QStringLiteral("/A\n\n/B\r\n*EOF"));
    const QString entry = LogTime(state) + QStringLiteral(" MPL file: ") + open +
                          QStringLiteral(" was opened, it did not have *EOF.") + kBr +
                          QStringLiteral("Added *EOF mark for next usage.");
    EXPECT_EQ(Read(state.paths.strActionLogFile).count(entry), 1);
    EXPECT_EQ(CommandLineOptions(state, open).text, QStringLiteral("/A||/B|"));
    EXPECT_EQ(Read(state.paths.strActionLogFile).count(entry), 1);
    EXPECT_TRUE(Read(state.paths.strActionLogFile)
                    .contains(QStringLiteral(" ") + barFolder +
                              QStringLiteral(" was left out of the Search Location(s) box: ")));
    // A name that is neither file nor folder is recorded without a box.
    EXPECT_TRUE(Read(state.paths.strErrorLogFile).contains(QStringLiteral(" Recovery : 4")));
    EXPECT_TRUE(prompter.asked.empty());
    CloseActionLog(state);
    CloseProgramErrorFile(state);
}

TEST_F(StartUpTest, CommandLineFillsTheBoxesAndKeysReachTheirButtons) {
    state.paths.strDataFolder = tree.root();
    BuildDataFilePaths(state.paths, clock.Now());
    state.options.blnFileLog = true;
    OpenActionLog(state);
    frmSearch window(state);
    auto* cmbDir = window.findChild<QComboBox*>(QStringLiteral("cmbDir"));
    ASSERT_NE(cmbDir, nullptr);
    window.ApplyCommandLine({CommandLineResult::Location, QStringLiteral("/A|/B|")});
    EXPECT_EQ(cmbDir->currentText(), QStringLiteral("/A|/B|"));

    // Escape stops whichever control has the focus, even with the button disabled, and the
    // control still gets the key. Each command writes one log line per run.
    window.findChild<QPushButton*>(QStringLiteral("cmdStop"))->setEnabled(false);
    window.findChild<QPushButton*>(QStringLiteral("cmdSelectAll"))->setEnabled(false);
    window.show();
    QTest::keyClick(cmbDir, Qt::Key_Escape);
    const auto selectAllLines = [&] {
        return Read(state.paths.strActionLogFile)
            .count(QStringLiteral(" User selected all files and folders"));
    };
    EXPECT_EQ(
        Read(state.paths.strActionLogFile).count(QStringLiteral(" User selected to stop search.")),
        1);
    EXPECT_TRUE(window.Criteria().Search().blnStopClicked);

    // Ctrl+A selects a text box's own text and leaves the rows alone; on any other control it
    // selects every row, as the All button does.
    auto* cmbSearchFor = window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"));
    cmbSearchFor->setEditText(QStringLiteral("*.mp3"));
    struct Case {
        QWidget* control;
        bool textBox;
    };
    const Case cases[] = {
        {cmbSearchFor, true},
        {cmbDir, true},
        {window.findChild<QCheckBox*>(QStringLiteral("chkFastSort")), false},
        {window.findChild<QAbstractItemView*>(QStringLiteral("lstMain")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        const int before = selectAllLines();
        QTest::keyClick(c.control, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(selectAllLines() - before, c.textBox ? 0 : 1);
        if (auto* combo = qobject_cast<QComboBox*>(c.control)) {
            EXPECT_EQ(combo->lineEdit()->selectedText(), combo->currentText());
        }
    }
    CloseActionLog(state);
}

}  // namespace
}  // namespace korvane
