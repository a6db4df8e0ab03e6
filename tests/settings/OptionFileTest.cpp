#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

#include "common/BoundedReads.h"
#include "common/EnvVars.h"
#include "common/ErrorHandler.h"
#include "common/platform/Environment.h"
#include "settings/OptionDefaults.h"
#include "settings/OptionFile.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/FaultyFileSystem.h"
#include "support/NotAFile.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

const QString kHeader = QStringLiteral(
    "Korvane Settings - Version\r\n1.0.0\r\n"
    "DO NOT EDIT WHILE KORVANE IS RUNNING, edits will be lost at close.\r\n");

class OptionFileTest : public ::testing::Test {
protected:
    OptionFileTest() {
        state.platform.fs = &fs;
        state.platform.env = &env;
        state.platform.prompter = &prompter;
        state.paths.strDataFolder = tree.root();
        state.paths.strOptionFile = tree.path(QStringLiteral("KVOptionFile.txt"));
        state.paths.strOptionBackupFile = tree.path(QStringLiteral("KVOptionFile.bak"));
        home = tree.AddFolder(QStringLiteral("home"));
        work = tree.AddFolder(QStringLiteral("work"));
        env.process = {{QStringLiteral("HOME"), home}, {QStringLiteral("WORK"), work}};
    }

    void WriteOptionFile(const QString& body) {
        tree.AddFile(QStringLiteral("KVOptionFile.txt"), body.toUtf8());
    }
    QByteArray FileBytes(const QString& name) const {
        QFile file(tree.path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool FileExists(const QString& name) const { return QFile::exists(tree.path(name)); }

    test::TempTree tree;
    test::FaultyFileSystem fs;
    FakeEnvironment env;
    test::FakePrompter prompter;
    AppState state;
    QString home, work;
};

// Options that differ from every default, so a field that is not written or not read back
// shows up.
void SetUnusualOptions(OptionSettings& o) {
    o.blnAllowAll = true;
    o.blnAllowUserSelectSubfolders = true;
    o.blnDefaultToIncludeSubfolders = true;
    o.blnAutoOptions = false;
    o.blnSkipNTFS = false;
    o.bytFilesVsDirs = 3;
    o.bytReadOnly = 1;
    o.bytHidden = 2;
    o.bytSystem = 1;
    o.bytArchive = 0;
    o.byt64 = 2;
    o.byt128 = 1;
    o.byt256 = 2;
    o.byt512 = 1;
    o.bytAlias = 2;
    o.bytCompressed = 1;
    o.strDefSearchFolder[0] = QStringLiteral("%HOME%/Documents");
    o.strDefSearchFolder[1] = QStringLiteral("/srv/a [old]|/srv/b");
    o.strDefSearchFolderTitle[1] = QStringLiteral(" Servers");
    o.strDefSearchFolder[18] = QStringLiteral("/last");
    o.strDefSearchFolderTitle[18] = QStringLiteral("Last = one");
    for (int column = 1; column <= 24; ++column) {
        o.blnListItems[column] = column % 3 != 0;
        o.shortcutColumnsChosen[column] = o.blnListItems[column];
    }
    o.blnLockColumnWidths = true;
    o.bytSortBy = 12;
    o.blnSort = true;
    o.blnListDupsWhenSearchStringsNotExclusive = true;
    o.blnNoContextMenuWarning = true;
    o.blnNoColumnWarning = true;
    o.blnErrorLog = false;
    o.blnFileLog = false;
    o.blnAutoMode = true;
    o.sngDefWebSeconds = 2.5F;
    o.strDefWebSize = QStringLiteral("X - Maximimed");
    o.blnAskWebTime = false;
    o.blnAskWebSize = true;
    o.blnAutoEnvVar = true;
    o.blnRemoveEnvVar = true;
}

void ExpectSameOptions(const OptionSettings& a, const OptionSettings& b) {
    EXPECT_EQ(a.blnAllowAll, b.blnAllowAll);
    EXPECT_EQ(a.blnAllowUserSelectSubfolders, b.blnAllowUserSelectSubfolders);
    EXPECT_EQ(a.blnDefaultToIncludeSubfolders, b.blnDefaultToIncludeSubfolders);
    EXPECT_EQ(a.blnAutoOptions, b.blnAutoOptions);
    EXPECT_EQ(a.blnSkipNTFS, b.blnSkipNTFS);
    EXPECT_EQ(a.bytFilesVsDirs, b.bytFilesVsDirs);
    for (const auto& attrib : kAttribOptions) {
        EXPECT_EQ(a.*attrib.member, b.*attrib.member) << attrib.key;
    }
    for (int slot = 0; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        EXPECT_EQ(a.strDefSearchFolder[slot], b.strDefSearchFolder[slot]) << slot;
        EXPECT_EQ(a.strDefSearchFolderTitle[slot], b.strDefSearchFolderTitle[slot]) << slot;
    }
    for (int column = 1; column <= 24; ++column) {
        EXPECT_EQ(a.blnListItems[column], b.blnListItems[column]) << column;
    }
    for (int column = 12; column <= 18; ++column) {
        EXPECT_EQ(a.shortcutColumnsChosen[column], b.shortcutColumnsChosen[column]) << column;
    }
    EXPECT_EQ(a.blnLockColumnWidths, b.blnLockColumnWidths);
    EXPECT_EQ(a.bytSortBy, b.bytSortBy);
    EXPECT_EQ(a.blnSort, b.blnSort);
    EXPECT_EQ(a.blnListDupsWhenSearchStringsNotExclusive,
              b.blnListDupsWhenSearchStringsNotExclusive);
    EXPECT_EQ(a.blnNoContextMenuWarning, b.blnNoContextMenuWarning);
    EXPECT_EQ(a.blnNoColumnWarning, b.blnNoColumnWarning);
    EXPECT_EQ(a.blnErrorLog, b.blnErrorLog);
    EXPECT_EQ(a.blnFileLog, b.blnFileLog);
    EXPECT_EQ(a.blnAutoMode, b.blnAutoMode);
    EXPECT_EQ(a.sngDefWebSeconds, b.sngDefWebSeconds);
    EXPECT_EQ(a.strDefWebSize, b.strDefWebSize);
    EXPECT_EQ(a.blnAskWebTime, b.blnAskWebTime);
    EXPECT_EQ(a.blnAskWebSize, b.blnAskWebSize);
    EXPECT_EQ(a.blnAutoEnvVar, b.blnAutoEnvVar);
    EXPECT_EQ(a.blnRemoveEnvVar, b.blnRemoveEnvVar);
}

TEST_F(OptionFileTest, WritesTheExactFileAndReadsItBackUnchanged) {
    SetUnusualOptions(state.options);
    state.envVars.strEnvVarName = {QStringLiteral("WORK"), QStringLiteral("HOME")};
    state.envVars.strEnvVarValue = {work, home};
    state.envVars.blnEnvVarInclude = {true, false};
    state.envVars.bytEnvVarCount = 2;
    state.envVars.intEnvVarLast = 1;
    ASSERT_TRUE(SaveOptionFile(state));

    const QString expected =
        kHeader + QStringLiteral(
                      "blnAllowAll = True\r\n"
                      "blnAllowUserSelectSubfolders = True\r\n"
                      "blnDefaultToIncludeSubfolders = True\r\n"
                      "blnAutoOptions = False\r\n"
                      "blnSkipNTFS = False\r\n"
                      "bytFilesVsDirs = 3\r\n"
                      "bytReadOnly = 1\r\n"
                      "bytSystem = 1\r\n"
                      "bytHidden = 2\r\n"
                      "bytArchive = 0\r\n"
                      "byt64 = 2\r\n"
                      "byt128 = 1\r\n"
                      "byt256 = 2\r\n"
                      "byt512 = 1\r\n"
                      "bytAlias = 2\r\n"
                      "bytCompressed = 1\r\n"
                      "strDefSearchFolder(0) = %HOME%/Documents[\r\n"
                      "strDefSearchFolder(1) = /srv/a [old]|/srv/b[ Servers\r\n"
                      "strDefSearchFolder(2) = [\r\n"
                      "strDefSearchFolder(3) = [\r\n"
                      "strDefSearchFolder(4) = [\r\n"
                      "strDefSearchFolder(5) = [\r\n"
                      "strDefSearchFolder(6) = [\r\n"
                      "strDefSearchFolder(7) = [\r\n"
                      "strDefSearchFolder(8) = [\r\n"
                      "strDefSearchFolder(9) = [\r\n"
                      "strDefSearchFolder(10) = [\r\n"
                      "strDefSearchFolder(11) = [\r\n"
                      "strDefSearchFolder(12) = [\r\n"
                      "strDefSearchFolder(13) = [\r\n"
                      "strDefSearchFolder(14) = [\r\n"
                      "strDefSearchFolder(15) = [\r\n"
                      "strDefSearchFolder(16) = [\r\n"
                      "strDefSearchFolder(17) = [\r\n"
                      "strDefSearchFolder(18) = /last[Last = one\r\n"
                      "blnListItems (SizeSubItem) = True\r\n"
                      "blnListItems (DateSubItem) = True\r\n"
                      "blnListItems (TypeSubItem) = False\r\n"
                      "blnListItems (ExtSubItem) = True\r\n"
                      "blnListItems (VersionSubItem) = True\r\n"
                      "blnListItems (ExeTypeSubItem) = False\r\n"
                      "blnListItems (OSSubItem) = True\r\n"
                      "blnListItems (AttributesSubItem) = True\r\n"
                      "blnListItems (PathSubItem) = True\r\n"
                      "blnListItems (PathNameSubItem) = False\r\n"
                      "blnListItems (PathNameNoSrchSubItem) = True\r\n"
                      "blnListItems (TargetPathOfLinkSubItem) = False\r\n"
                      "blnListItems (TargetArgumentsOfLink) = True\r\n"
                      "blnListItems (WorkingDirOfLinkSubItem) = True\r\n"
                      "blnListItems (HotKeyOfLink) = False\r\n"
                      "blnListItems (WindowStyleOfLink) = True\r\n"
                      "blnListItems (DescriptionOfLink) = True\r\n"
                      "blnListItems (IconPathNameOfLinkSubItem) = False\r\n"
                      "blnListItems (PathNameLengthSubItem) = True\r\n"
                      "blnListItems (FilesInFolder) = True\r\n"
                      "blnListItems (FoldersInFolder) = False\r\n"
                      "blnListItems (PathLevels) = True\r\n"
                      "blnListItems (YRYearRank) = True\r\n"
                      "blnListItems (SearchForEntry) = False\r\n"
                      "blnLockColumnWidths = True\r\n"
                      "bytSortBy = 12\r\n"
                      "blnSort = True\r\n"
                      "blnListDupsWhenSearchStringsNotExclusive = True\r\n"
                      "blnNoContextMenuWarning = True\r\n"
                      "blnNoColumnWarning = True\r\n"
                      "blnErrorLog = False\r\n"
                      "blnFileLog = False\r\n"
                      "blnAutoMode = True\r\n"
                      "sngDefWebSeconds = 2.5\r\n"
                      "strDefWebSize = X - Maximimed\r\n"
                      "blnAskWebTime = False\r\n"
                      "blnAskWebSize = True\r\n"
                      "blnAutoEnvVar = True\r\n"
                      "blnRemoveEnvVar = True\r\n"
                      "Include WORK 00\r\n"
                      "Exclude HOME 01\r\n"
                      "*EOF");
    const QByteArray written = FileBytes(QStringLiteral("KVOptionFile.txt"));
    EXPECT_EQ(QString::fromUtf8(written), expected);
    EXPECT_EQ(written.count("\r\n"), 79);

    AppState again;
    again.platform = state.platform;
    again.paths = state.paths;
    OpenOptionFile(again);
    ExpectSameOptions(again.options, state.options);
    EXPECT_EQ(again.envVars.strEnvVarName, state.envVars.strEnvVarName);
    EXPECT_EQ(again.envVars.blnEnvVarInclude, state.envVars.blnEnvVarInclude);
    EXPECT_EQ(again.columns.intSortKey, 12);
    EXPECT_EQ(again.columns.intSortOrder, 1);
    EXPECT_TRUE(again.columns.blnSorted);
    EXPECT_TRUE(prompter.asked.empty());
    // A clean read leaves a byte-identical backup, and writing again changes nothing.
    EXPECT_EQ(FileBytes(QStringLiteral("KVOptionFile.bak")), written);
    ASSERT_TRUE(SaveOptionFile(again));
    EXPECT_EQ(FileBytes(QStringLiteral("KVOptionFile.txt")), written);
}

TEST_F(OptionFileTest, NoFileGivesTheFirstStartDefaultsAndNoBackup) {
    OpenOptionFile(state);
    const OptionSettings& o = state.options;
    EXPECT_FALSE(o.readerMarks.blnOptionFileFound);
    EXPECT_FALSE(FileExists(QStringLiteral("KVOptionFile.bak")));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_FALSE(o.blnAllowUserSelectSubfolders);
    EXPECT_TRUE(o.readerMarks.includeSubFoldersEnabled);  // the box is disabled
    EXPECT_TRUE(o.blnAutoOptions);
    EXPECT_TRUE(o.blnSkipNTFS);
    EXPECT_TRUE(o.readerMarks.filesVsDirs);
    EXPECT_EQ(o.bytFilesVsDirs, 0);
    EXPECT_EQ(o.bytArchive, AttribGrey);
    EXPECT_EQ(o.bytReadOnly, AttribUnchecked);
    EXPECT_EQ(o.strDefSearchFolder[0], DefaultDocumentsFolder());
    EXPECT_TRUE(o.strDefSearchFolderTitle[0].isEmpty());
    for (int column = 1; column <= 24; ++column) {
        EXPECT_TRUE(o.blnListItems[column]) << column;
    }
    EXPECT_TRUE(o.blnErrorLog);
    EXPECT_TRUE(o.blnFileLog);
    EXPECT_EQ(o.sngDefWebSeconds, 8.0F);
    EXPECT_EQ(o.strDefWebSize, QStringLiteral("R - Normal"));
    EXPECT_TRUE(o.blnAskWebTime);
    EXPECT_TRUE(o.blnAskWebSize);
    EXPECT_FALSE(o.blnNoContextMenuWarning);
    EXPECT_EQ(state.columns.intSortOrder, 0);
    EXPECT_TRUE(state.columns.blnSorted);
    // The environment table is still built: every variable new, flag off.
    ASSERT_EQ(state.envVars.bytEnvVarCount, 2);
    EXPECT_EQ(state.envVars.blnEnvVarInclude, (std::vector<bool>{false, false}));

    // The next exit writes a complete file.
    ASSERT_TRUE(SaveOptionFile(state));
    EXPECT_TRUE(FileBytes(QStringLiteral("KVOptionFile.txt")).endsWith("\r\n*EOF"));
}

// The first search of a fresh home must find a folder: without a documents folder the first
// default entry is the home folder.
TEST(FirstDefaultSearchFolderTest, IsHomeUntilTheDocumentsFolderExists) {
    test::TempTree home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.root()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path(QStringLiteral(".config"))));
    OptionSettings options;
    NoFileDefaults(options);
    EXPECT_EQ(options.strDefSearchFolder[0], home.root());
    const QString documents = home.AddFolder(QStringLiteral("Documents"));
    NoFileDefaults(options);
    EXPECT_EQ(options.strDefSearchFolder[0], documents);
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(OptionFileTest, MissingKeysTakeTheirOwnDefaults) {
    WriteOptionFile(kHeader + QStringLiteral("blnAllowAll = True\r\n"
                                             "strDefSearchFolder(3) = /kept[Kept\r\n"
                                             "*EOF"));
    OpenOptionFile(state);
    const OptionSettings& o = state.options;
    EXPECT_TRUE(o.readerMarks.blnOptionFileFound);
    EXPECT_TRUE(o.blnAllowAll);
    EXPECT_TRUE(o.blnAutoOptions);
    EXPECT_TRUE(o.blnSkipNTFS);
    EXPECT_TRUE(o.blnErrorLog);
    EXPECT_TRUE(o.blnFileLog);
    EXPECT_EQ(o.bytArchive, AttribGrey);
    EXPECT_EQ(o.bytHidden, AttribUnchecked);
    EXPECT_EQ(o.sngDefWebSeconds, 8.0F);
    EXPECT_EQ(o.strDefWebSize, QStringLiteral("R"));
    EXPECT_FALSE(o.blnAskWebTime);
    EXPECT_FALSE(o.blnAskWebSize);
    for (int column = 1; column <= 24; ++column) {
        EXPECT_TRUE(o.blnListItems[column]) << column;
    }
    // Only the first entry takes its default; the entries the file names are kept.
    EXPECT_EQ(o.strDefSearchFolder[0], DefaultDocumentsFolder());
    EXPECT_EQ(o.strDefSearchFolder[3], QStringLiteral("/kept"));
    EXPECT_EQ(o.strDefSearchFolderTitle[3], QStringLiteral("Kept"));
    // Controls the file does not speak for are left alone.
    EXPECT_FALSE(o.readerMarks.includeSubFoldersEnabled);
    EXPECT_FALSE(o.readerMarks.filesVsDirs);
    EXPECT_EQ(FileBytes(QStringLiteral("KVOptionFile.bak")),
              FileBytes(QStringLiteral("KVOptionFile.txt")));
}

TEST_F(OptionFileTest, AFileOfOneLineHasNoVersionToCompare) {
    WriteOptionFile(QStringLiteral("Korvane Settings - Version\r\n"));
    OpenOptionFile(state);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(state.options.readerMarks.blnOptionFileFound);
    EXPECT_EQ(state.options.strDefWebSize, QStringLiteral("R"));
}

TEST_F(OptionFileTest, OnlyTheNamedColumnIsShown) {
    WriteOptionFile(kHeader + QStringLiteral("blnListItems (SizeSubItem) = True\r\n*EOF"));
    OpenOptionFile(state);
    EXPECT_TRUE(state.options.blnListItems[1]);
    for (int column = 2; column <= 24; ++column) {
        EXPECT_FALSE(state.options.blnListItems[column]) << column;
    }
}

TEST_F(OptionFileTest, AnotherVersionIsCopiedAndReportedThenReadCompletely) {
    const QString v238(238, QLatin1Char('v'));
    struct Case {
        QString versionLine;
        QString copyName;  // empty: cut to fit, so only its beginning is known
    };
    const std::vector<Case> cases = {
        {QStringLiteral("0.9.3"), QStringLiteral("KVOptionFile_0.9.3.txt")},
        // Line 2 cannot lead the copy out of the data folder.
        {QStringLiteral("../up/x"), QStringLiteral("KVOptionFile_.._up_x.txt")},
        // The longest line 2 whose name fits keeps it whole; a longer one is cut to fit, at a
        // character boundary.
        {v238, QStringLiteral("KVOptionFile_") + v238 + QStringLiteral(".txt")},
        {v238 + QLatin1Char('w'), {}},
        {QString(150, QChar(0xe9)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionLine.toStdString());
        prompter.asked.clear();
        for (const QString& old : QDir(tree.root()).entryList({QStringLiteral("KVOptionFile_*")}))
            QFile::remove(tree.path(old));
        const QString body =
            QStringLiteral("Korvane Settings - Version\r\n") + c.versionLine +
            QStringLiteral("\r\nold\r\nblnAutoMode = True\r\nbytSortBy = 4\r\n*EOF");
        WriteOptionFile(body);
        prompter.Answer(vbOK);
        OpenOptionFile(state);
        const QStringList copies =
            QDir(tree.root()).entryList({QStringLiteral("KVOptionFile_*")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        const QString copyName = copies.first();
        if (!c.copyName.isEmpty()) {
            EXPECT_EQ(copyName, c.copyName);
        } else {
            EXPECT_LE(copyName.toUtf8().size(), 255);
            EXPECT_GE(copyName.toUtf8().size(), 252);
            EXPECT_TRUE(
                copyName.startsWith(QStringLiteral("KVOptionFile_") + c.versionLine.left(100)));
            EXPECT_TRUE(copyName.endsWith(QStringLiteral(".txt")));
        }
        ASSERT_EQ(prompter.asked.size(), 1U);
        EXPECT_EQ(prompter.Last().text,
                  QStringLiteral("Since you have upgraded Korvane or possibly editted your options "
                                 "manually, a backup named:\r\n\r\n") +
                      tree.path(copyName) + QStringLiteral(" was created."));
        EXPECT_EQ(prompter.Last().style, vbOKOnly);
        EXPECT_EQ(FileBytes(copyName), body.toUtf8());
        EXPECT_TRUE(state.options.blnAutoMode);
        EXPECT_EQ(state.options.bytSortBy, 4);
        EXPECT_EQ(FileBytes(QStringLiteral("KVOptionFile.bak")), body.toUtf8());
    }
}

// The file is rewritten at exit, so a copy that cannot be made must be on record, also for error
// 52, which "Skip security access warnings" keeps out of the log otherwise; the backup is made.
TEST_F(OptionFileTest, AFailedUpgradeCopyIsLoggedWhateverTheSkipOptionSays) {
    const QString body =
        QStringLiteral("Korvane Settings - Version\r\n0.9\r\nold\r\nblnSkipNTFS = True\r\n*EOF");
    WriteOptionFile(body);
    fs.failWrite[tree.path(QStringLiteral("KVOptionFile_0.9.txt"))] = kErrBadFileName;
    OpenOptionFile(state);
    EXPECT_TRUE(state.options.blnSkipNTFS);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(FileBytes(QStringLiteral("KVOptionFile.bak")), body.toUtf8());

    state.paths.strErrorLogFile = tree.path(QStringLiteral("KVProgramError.log"));
    OpenProgramErrorFile(state);
    state.logs.strLogsReady = QStringLiteral("Yes");
    WritePendingOptionFileRecords(state);
    const QString log = QString::fromUtf8(FileBytes(QStringLiteral("KVProgramError.log")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Error Number = 52\r\nError Desc: The copy of the "
                                    "option file from another version could not be made")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Path = ") +
                             tree.path(QStringLiteral("KVOptionFile_0.9.txt"))));
    CloseProgramErrorFile(state);
}

// No option file the program writes comes near 8 MiB: one over it is not read but renamed
// beside itself, and the program starts as without a file.
TEST_F(OptionFileTest, AFileTooLargeToBeOneOfOursIsSetAsideAndTheDefaultsApply) {
    constexpr qint64 kTooLarge = (qint64(8) << 20) + 1;
    tree.AddFileOfSize(QStringLiteral("KVOptionFile.txt"), kTooLarge);
    OpenOptionFile(state);
    EXPECT_FALSE(state.options.readerMarks.blnOptionFileFound);
    EXPECT_TRUE(state.options.blnAskWebTime);  // the no-file default
    EXPECT_EQ(state.options.strDefWebSize, QStringLiteral("R - Normal"));
    EXPECT_FALSE(FileExists(QStringLiteral("KVOptionFile.txt")));
    EXPECT_FALSE(FileExists(QStringLiteral("KVOptionFile.bak")));
    EXPECT_EQ(QFileInfo(tree.path(QStringLiteral("KVOptionFile (too large).txt"))).size(),
              kTooLarge);
    // Told once the logs are open (and Automatic Mode is known).
    EXPECT_TRUE(prompter.asked.empty());
    ASSERT_EQ(state.logs.waitingNotices.size(), 1);
    EXPECT_TRUE(state.logs.waitingNotices.first().endsWith(
        QStringLiteral("Korvane starts with its default options.")));
}

TEST_F(OptionFileTest, DamagedLinesAreSkippedAndTheRestStillApplies) {
    // The backup of an earlier good file must survive a damaged one.
    tree.AddFile(QStringLiteral("KVOptionFile.bak"), "good");
    WriteOptionFile(kHeader + QStringLiteral("blnAutoOptions = Yes\r\n"  // no truth value
                                             "bytArchive = 7\r\n"        // no attribute state
                                             "strDefSearchFolder(x) = /a[A\r\n"
                                             "Include WORK\r\n"  // no position
                                             "bytHidden = 1\r\n"
                                             "blnAllowUserSelectSubfolders = True\r\n"
                                             "bytSortBy = 3\r\n"
                                             "blnSort = True\r\n"
                                             "Include HOME 01\r\n"
                                             "*EOF"));
    OpenOptionFile(state);
    const OptionSettings& o = state.options;
    EXPECT_TRUE(o.blnAutoOptions);          // key-missing default
    EXPECT_EQ(o.bytArchive, AttribGrey);    // key-missing default
    EXPECT_EQ(o.bytHidden, AttribChecked);  // lines after the damage still read
    EXPECT_TRUE(o.blnAllowUserSelectSubfolders);
    EXPECT_EQ(o.strDefWebSize, QStringLiteral("R"));
    EXPECT_EQ(state.columns.intSortKey, 3);
    EXPECT_EQ(state.columns.intSortOrder, 1);
    // The damaged Include line still counts, so HOME keeps its saved position 1 and flag.
    ASSERT_EQ(state.envVars.strEnvVarName,
              (std::vector<QString>{QStringLiteral("HOME"), QStringLiteral("WORK")}));
    EXPECT_EQ(state.envVars.blnEnvVarInclude, (std::vector<bool>{true, false}));
    EXPECT_EQ(FileBytes(QStringLiteral("KVOptionFile.bak")), QByteArray("good"));
    EXPECT_TRUE(prompter.asked.empty());

    // One record per damaged line, written once the error log is open.
    ASSERT_EQ(state.options.readerMarks.pendingRecords.size(), 4U);
    state.paths.strErrorLogFile = tree.path(QStringLiteral("KVProgramError.log"));
    OpenProgramErrorFile(state);
    state.logs.strLogsReady = QStringLiteral("Yes");
    WritePendingOptionFileRecords(state);
    EXPECT_TRUE(state.options.readerMarks.pendingRecords.empty());
    const QString log = QString::fromUtf8(FileBytes(QStringLiteral("KVProgramError.log")));
    EXPECT_EQ(log.count(QStringLiteral(" Routine : OpenOptionFile")), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("No truth value in line 4: blnAutoOptions = Yes")));
    EXPECT_TRUE(log.contains(QStringLiteral("No environment position in line 7: Include WORK")));
}

TEST_F(OptionFileTest, LineFormsReadAsTheWriterMeantThem) {
    struct Case {
        QString line;
        std::function<void(const OptionSettings&)> check;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("strDefSearchFolder(0) = /a[b]/c[Title"),
         [](const OptionSettings& o) {
             EXPECT_EQ(o.strDefSearchFolder[0], QStringLiteral("/a[b]/c"));
             EXPECT_EQ(o.strDefSearchFolderTitle[0], QStringLiteral("Title"));
         }},
        {QStringLiteral("strDefSearchFolder(0) = [Ignored"),
         [](const OptionSettings& o) {
             EXPECT_EQ(o.strDefSearchFolder[0], DefaultDocumentsFolder());
             EXPECT_TRUE(o.strDefSearchFolderTitle[0].isEmpty());
         }},
        {QStringLiteral("sngDefWebSeconds = 2,5"),
         [](const OptionSettings& o) { EXPECT_EQ(o.sngDefWebSeconds, 2.5F); }},
        {QStringLiteral("sngDefWebSeconds = 12.25"),
         [](const OptionSettings& o) { EXPECT_EQ(o.sngDefWebSeconds, 12.25F); }},
        {QStringLiteral("blnAutoMode=True"),  // no blank: no key
         [](const OptionSettings& o) { EXPECT_FALSE(o.blnAutoMode); }},
        {QStringLiteral("blnautomode = True"),  // keys are exact
         [](const OptionSettings& o) { EXPECT_FALSE(o.blnAutoMode); }},
        {QStringLiteral("blnListItems (ShortPathSubItem) = False"),  // column 25 is never stored
         [](const OptionSettings& o) {
             for (int column = 1; column <= 24; ++column) {
                 EXPECT_FALSE(o.blnListItems[column]) << column;
             }
         }},
        {QStringLiteral("strDefWebSize = N - Minimized "),
         [](const OptionSettings& o) {
             EXPECT_EQ(o.strDefWebSize, QStringLiteral("N - Minimized "));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        state.options = {};
        WriteOptionFile(kHeader + c.line + QStringLiteral("\r\n*EOF"));
        OpenOptionFile(state);
        c.check(state.options);
    }
}

TEST_F(OptionFileTest, EnvironmentPositionsComeBackFromTheFile) {
    const QString extra = tree.AddFolder(QStringLiteral("extra"));
    env.process.insert(env.process.begin(), {QStringLiteral("EXTRA"), extra});
    // Positions are whole numbers; a file cut short before "*EOF" keeps only position 0.
    WriteOptionFile(
        kHeader + QStringLiteral("Exclude GONE 00\r\nInclude WORK 01\r\nExclude HOME 02\r\n*EOF"));
    OpenOptionFile(state);
    EXPECT_EQ(state.envVars.strEnvVarName,
              (std::vector<QString>{QStringLiteral("WORK"), QStringLiteral("HOME"),
                                    QStringLiteral("EXTRA")}));
    EXPECT_EQ(state.envVars.blnEnvVarInclude, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(state.envVars.intEnvVarLast, 2);

    WriteOptionFile(kHeader + QStringLiteral("Include HOME 00\r\nInclude WORK 01\r\n"));
    OpenOptionFile(state);
    EXPECT_EQ(state.envVars.strEnvVarName,
              (std::vector<QString>{QStringLiteral("HOME"), QStringLiteral("EXTRA"),
                                    QStringLiteral("WORK")}));
    EXPECT_EQ(state.envVars.blnEnvVarInclude, (std::vector<bool>{true, false, false}));
}

TEST_F(OptionFileTest, TheHundredAndFirstEntryKeepsItsPosition) {
    // 101 folders: position 100 is written with three digits and read back as 100, not 0.
    env.process.clear();
    for (int i = 0; i < 101; ++i) {
        env.process.emplace_back(QStringLiteral("V%1").arg(i),
                                 tree.AddFolder(QStringLiteral("v%1").arg(i)));
    }
    BuildEnvVarTable(state, SavedEnvList{});
    ASSERT_EQ(state.envVars.bytEnvVarCount, 101);
    state.envVars.blnEnvVarInclude[100] = true;
    NoFileDefaults(state.options);
    ASSERT_TRUE(SaveOptionFile(state));
    EXPECT_TRUE(FileBytes(QStringLiteral("KVOptionFile.txt")).endsWith("Include V100 100\r\n*EOF"));

    AppState again;
    again.platform = state.platform;
    again.paths = state.paths;
    OpenOptionFile(again);
    ASSERT_EQ(again.envVars.bytEnvVarCount, 101);
    EXPECT_EQ(again.envVars.strEnvVarName[100], QStringLiteral("V100"));
    EXPECT_TRUE(again.envVars.blnEnvVarInclude[100]);
    EXPECT_FALSE(again.envVars.blnEnvVarInclude[0]);
}

TEST_F(OptionFileTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    WriteOptionFile(QStringLiteral("old contents"));
    NoFileDefaults(state.options);
    struct Case {
        int error;
        bool autoMode;
        QString message;  // empty: no box
    };
    const QString rebuild =
        QStringLiteral("Having trouble rebuilding new option file. \r\n\r\nBackup copy is - ") +
        tree.root() +
        QStringLiteral(
            "/KVOptionFile.bak\r\n\r\nTo restore it first be sure 'Korvane' is no "
            "longer running.\r\n\r\nSecond change the extension from .bak to .txt "
            "\r\n\r\nIf your options are not that important to you next time you run "
            "the program, a new blank Option file will be generated.");
    const std::vector<Case> cases = {
        {kErrPermissionDenied, false, rebuild},
        {kErrPermissionDenied, true, rebuild},  // shown in Automatic mode too
        {kErrDiskFull, false,
         QStringLiteral("SaveOptionFile has not proceeded as expected. unexpected error 61 "
                        "injected")},
        {kErrDiskFull, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        prompter.asked.clear();
        state.options.blnAutoMode = c.autoMode;
        fs.failWrite[state.paths.strOptionFile] = c.error;
        if (!c.message.isEmpty()) {
            prompter.Answer(vbOK);
        }
        EXPECT_FALSE(SaveOptionFile(state));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter.asked.empty());
        } else {
            ASSERT_EQ(prompter.asked.size(), 1U);
            EXPECT_EQ(prompter.Last().text, c.message);
            EXPECT_EQ(prompter.Last().style, vbOKOnly);
        }
        EXPECT_EQ(FileBytes(QStringLiteral("KVOptionFile.txt")), QByteArray("old contents"));
    }
}

TEST_F(OptionFileTest, AnUnreadableFileRunsOnTheDefaultsWithoutBackup) {
    WriteOptionFile(kHeader + QStringLiteral("blnAllowAll = True\r\n*EOF"));
    fs.failRead[state.paths.strOptionFile] = kErrPermissionDenied;
    prompter.Answer(vbRetry);  // read again: fails again
    prompter.Answer(vbCancel);
    OpenOptionFile(state);
    ASSERT_EQ(prompter.asked.size(), 2U);
    EXPECT_TRUE(prompter.Last().text.startsWith(
        QStringLiteral("OpenOptionFile has not proceeded as expected.")));
    EXPECT_FALSE(state.options.readerMarks.blnOptionFileFound);
    EXPECT_FALSE(state.options.blnAllowAll);
    EXPECT_TRUE(state.options.blnAskWebTime);
    EXPECT_FALSE(FileExists(QStringLiteral("KVOptionFile.bak")));
}

// An option file (or its backup) that is a pipe, a socket, a device or a folder, or a link to
// one, is neither read nor replaced: the defaults apply, the user is told once (when the logs are
// open), and no save of the run writes it. The null device keeps no options without a word.
TEST_F(OptionFileTest, AnythingButAFileIsToldOnceAndNeverReplaced) {
    int number = 0;
    for (const test::StandIn& standIn : test::StandIns(true)) {
        for (const bool backup : {false, true}) {
            SCOPED_TRACE(std::string(standIn.name) + (backup ? " as the backup" : ""));
            const QString folder = QStringLiteral("run%1/").arg(++number);
            const QString name =
                backup ? QStringLiteral("KVOptionFile.bak") : QStringLiteral("KVOptionFile.txt");
            const QString object = tree.path(folder + name);
            if (!test::PutStandIn(tree, folder + name, standIn))
                continue;  // no privilege to make a device here
            const test::Footing before = test::FootingOf(object);
            state.paths.strOptionFile = tree.path(folder + QStringLiteral("KVOptionFile.txt"));
            state.paths.strOptionBackupFile =
                tree.path(folder + QStringLiteral("KVOptionFile.bak"));
            if (backup)
                tree.AddFile(folder + QStringLiteral("KVOptionFile.txt"),
                             (kHeader + QStringLiteral("blnAllowAll = True\r\n*EOF")).toUtf8());
            state.options = {};
            state.logs.ownFilesTold.clear();
            prompter.asked.clear();
            prompter.Answer(vbOK);

            OpenOptionFile(state);
            EXPECT_EQ(state.options.blnAllowAll, backup);  // the defaults, or the file's
            const bool saved = SaveOptionFile(state);      // OK in the options window
            EXPECT_EQ(SaveOptionFile(state), saved);       // the exit
            EXPECT_TRUE(prompter.asked.empty()) << "told only once the logs are open";
            TellWaitingNotices(state);

            EXPECT_EQ(test::FootingOf(object), before);
            if (standIn.standing == test::Standing::NullDevice) {
                EXPECT_TRUE(saved);
                EXPECT_TRUE(prompter.asked.empty());
                continue;
            }
            EXPECT_EQ(saved, backup);
            ASSERT_EQ(prompter.asked.size(), 1u);
            const QString& told = prompter.Last().text;
            EXPECT_TRUE(told.startsWith(object + (standIn.throughLink ? QStringLiteral(" leads to ")
                                                                      : QStringLiteral(" is "))))
                << told.toStdString();
            EXPECT_TRUE(told.endsWith(
                backup ? QStringLiteral("No backup of the options was made.")
                       : QStringLiteral(
                             "Korvane starts with its default options and does not save them.")));
        }
    }
}

}  // namespace
}  // namespace korvane
