/*
 * Tests the error tail and the program error log. The first part checks how each error number,
 * module, routine and mode choose whether the user is asked, with which style and title, which
 * recovery code comes back and whether a record is logged. It goes through LogFixture's shared
 * state, its prompter, whose Answer sets replies and whose asked list records each question, and
 * its Read. The rest checks the log file itself: the record layout, writing only once strLogsReady
 * is "Yes", moving to a numbered name when the usual one is a folder, a pipe, a device, held open
 * or read-only, and writing nothing when the name leads to the null device.
 */
#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LogFixture.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "support/NotAFile.h"

namespace korvane {
namespace {

using test::LogFixture;
// Message and record lines end in CR LF, so expected texts are built with kBr.
const QString kBr = QStringLiteral("\r\n");

class ErrorHandlerTest : public LogFixture {
protected:
    // The logs are opened in the constructor, so every test can read the error log from its first
    // call.
    ErrorHandlerTest() { OpenLogs(); }

    // Runs one failure through the error tail of `routine`.
    int Fail(long number, const QString& routine, const QString& module, const QString& object,
             const QString& path = QStringLiteral("/data/a"),
             const QString& sod = QStringLiteral("/data"), int kind = kKindFile) {
        // Forwards to ErrorTail with the shared state and a fixed description, and returns the
        // recovery code.
        return ErrorTail(state, number, QStringLiteral("desc"), routine, module, object, path, sod,
                         kind);
    }

    // Tests compare the size before and after one call to isolate what that call appended.
    QString ErrorLog() { return Read(state.paths.strErrorLogFile); }
};

TEST_F(ErrorHandlerTest, EveryRowAsksAsItShouldAndReturnsItsCode) {
    struct Case {
        const char* name;
        long number;
        const char* module;
        const char* routine;
        const char* object;
        bool autoMode;
        bool skipNTFS;
        int answer;  // 0: no box expected
        int style;
        const char* title;
        // code is the recovery code, both returned and stored in intErrAction. Codes in the table:
        // 62 asks even in auto mode, with style 0 and no title, and gives 1. 70 Retry gives 2 and
        // writes no record. 75 gives 4 silently, as do 76 outside the dialog. An unexpected number
        // informs with style 16 and gives 1.
        int code;
        bool recorded;
    };
    // Error 53 asks Yes/No unless in auto mode: Yes gives 2, No gives 4. In search, 52 asks unless
    // in auto mode, but from ParseSearchFolder it asks even in auto mode. With blnSkipNTFS set and
    // the object "Dir function not performed yet", nothing is asked or recorded and 5 comes back.
    // 52 in the dialog only informs and gives 1. ParseDefSearchFolder gives 3.
    const Case cases[] = {
        {"53 yes", 53, "frmDialog", "CopyObject", "a", false, false, vbYes, 308, "File not found",
         2, true},
        {"53 no", 53, "frmSearch", "FindFiles", "a", false, false, vbNo, 308, "File not found", 4,
         true},
        {"53 auto", 53, "frmDialog", "CopyObject", "a", true, false, 0, 0, "", 4, true},
        {"52 search yes", 52, "frmSearch", "FindFiles", "a", false, false, vbYes, 308,
         "Bad File or Folder Name", 2, true},
        {"52 search no", 52, "frmSearch", "FindFiles", "a", false, false, vbNo, 308,
         "Bad File or Folder Name", 4, true},
        {"52 skip before listing", 52, "frmSearch", "FindFiles", "Dir function not performed yet",
         false, true, 0, 0, "", 5, false},
        {"52 auto", 52, "frmSearch", "FindFiles", "a", true, false, 0, 0, "", 4, true},
        {"52 parse in auto", 52, "frmSearch", "ParseSearchFolder", "a", true, false, vbNo, 308,
         "Bad File or Folder Name", 4, true},
        {"52 dialog", 52, "frmDialog", "CopyObject", "a", false, false, vbOK, 48,
         "Bad File or Folder Name", 1, true},
        {"52 dialog auto", 52, "frmDialog", "CopyObject", "a", true, false, 0, 0, "", 1, true},
        {"52 default folders", 52, "Module1", "ParseDefSearchFolder", "a", false, false, 0, 0, "",
         3, true},
        {"52 other shared", 52, "Module1", "WriteToActionLog", "a", false, false, 0, 0, "", 4,
         true},
        {"network denied", -2147024831L, "frmDialog", "CopyObject", "a", false, false, vbOK, 48,
         "Automation error - Network access is denied", 4, true},
        {"network denied auto", -2147024831L, "frmDialog", "CopyObject", "a", true, false, 0, 0, "",
         4, true},
        {"62 even in auto", 62, "Module1", "OpenSearchHistoryFile", "list.mpl", true, false, vbOK,
         0, "", 1, true},
        {"70 retry", 70, "frmDialog", "CopyObject", "a", false, false, vbRetry, 53,
         "Permission denied", 2, false},
        {"70 cancel", 70, "frmDialog", "CopyObject", "a", false, false, vbCancel, 53,
         "Permission denied", 4, true},
        {"70 auto", 70, "frmDialog", "CopyObject", "a", true, false, 0, 0, "", 4, true},
        {"75", 75, "frmDialog", "CopyObject", "a", false, false, 0, 0, "", 4, true},
        {"76 dialog", 76, "frmDialog", "CopyObject", "a", false, false, vbOK, 48, "Path not found",
         4, true},
        {"76 search", 76, "frmSearch", "FindFiles", "a", false, false, 0, 0, "", 4, true},
        {"76 shared", 76, "Module1", "GetObjectType", "a", false, false, 0, 0, "", 4, true},
        {"unexpected", 91, "frmSearch", "FindFiles", "a", false, false, vbOK, 16,
         "Client Error Message", 1, true},
        {"unexpected auto", 91, "frmSearch", "FindFiles", "a", true, false, 0, 0, "", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.options.blnAutoMode = c.autoMode;
        state.options.blnSkipNTFS = c.skipNTFS;
        state.error.intErrAction = 99;  // a stale code must never survive
        prompter.asked.clear();
        // Only rows that expect a box get an answer; for the others the asked list must stay
        // empty.
        if (c.answer != 0) {
            prompter.Answer(c.answer);
        }
        // mid(before) below is then exactly what this call appended.
        const qsizetype before = ErrorLog().size();
        // lngErrorRecords must rise by one only when a record is written.
        const qint64 recordsBefore = state.logs.lngErrorRecords;
        const int code = Fail(c.number, QString::fromLatin1(c.routine),
                              QString::fromLatin1(c.module), QString::fromLatin1(c.object));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(state.error.intErrAction, c.code);
        if (c.answer != 0) {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.Last().style, c.style);
            EXPECT_EQ(prompter.Last().title, QString::fromLatin1(c.title));
        } else {
            EXPECT_TRUE(prompter.asked.empty());
        }
        const QString added = ErrorLog().mid(before);
        EXPECT_EQ(!added.isEmpty(), c.recorded);
        EXPECT_EQ(state.logs.lngErrorRecords - recordsBefore, c.recorded ? 1 : 0);
        if (c.recorded) {
            // Each record starts with its number line and names the routine and the recovery code.
            EXPECT_TRUE(added.startsWith(QStringLiteral("Error Number = ") +
                                         QString::number(c.number) + kBr));
            EXPECT_TRUE(added.contains(QStringLiteral(" Routine : ") +
                                       QString::fromLatin1(c.routine) + kBr));
            EXPECT_TRUE(
                added.contains(QStringLiteral(" Recovery : ") + QString::number(c.code) + kBr));
        }
        // Whatever the answer, the texts are spent: a retry included.
        EXPECT_TRUE(state.error.strErrMessage.isEmpty());
        EXPECT_TRUE(state.error.strMsgTitle.isEmpty());
        EXPECT_EQ(state.error.intMsgStyle, 0);
    }
}

TEST_F(ErrorHandlerTest, FileNotFoundExplainsAndAsks) {
    // The text names the routine, the destination, the path and the object, set off by blank
    // lines, and ends with the retry question that Yes/No answers.
    prompter.Answer(vbNo);
    Fail(53, QStringLiteral("CopyObject"), QStringLiteral("frmDialog"), QStringLiteral("a.txt"),
         QStringLiteral("/src/a.txt"), QStringLiteral("/dest"));
    EXPECT_EQ(prompter.Last().text, QStringLiteral("CopyObject has not proceeded as expected.") +
                                        kBr + kBr + "File or Folder is most likely already open" +
                                        kBr + "Or has special attributes or security lock." + kBr +
                                        kBr + "Search folder or destination = " + kBr + "/dest" +
                                        kBr + kBr + kBr + "Path = /src/a.txt" + kBr + kBr + kBr +
                                        "File = a.txt" + kBr + kBr + "Would you like to retry?");
}

TEST_F(ErrorHandlerTest, BadNameInTheSearchNamesTheFileSystem) {
    // FixedMounts decides which file system holds each path. The wording after "security access"
    // follows it: NTFS for the ntfs3 mount, FAT or other for the ext4 root, and nothing for the
    // network share.
    FixedMounts mounts({{QStringLiteral("/"), QStringLiteral("/dev/sda1"), QStringLiteral("ext4"),
                         DriveKind::Fixed, false},
                        {QStringLiteral("/mnt/win"), QStringLiteral("/dev/sdb1"),
                         QStringLiteral("ntfs3"), DriveKind::Fixed, false},
                        {QStringLiteral("/mnt/share"), QStringLiteral("//srv/s"),
                         QStringLiteral("cifs"), DriveKind::Network, false}});
    // The state holds only a pointer, so mounts must outlive every Fail call in this test.
    state.platform.mounts = &mounts;
    const QString intro = QStringLiteral("FindFiles has not proceeded as expected.") + kBr + kBr +
                          "Likely you need to put in a CD or make network connection." + kBr +
                          "Search folder = /mnt" + kBr + "Path = " + kBr + kBr;
    struct Case {
        QString path;
        QString wording;
    };
    const Case cases[] = {
        {QStringLiteral("/mnt/win/x"), QStringLiteral(" and it is in a NTFS filesystem.")},
        {QStringLiteral("/home/x"), QStringLiteral(" and it is in a FAT or other filesystem.")},
        {QStringLiteral("/mnt/share/x"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompter.Answer(vbNo);
        Fail(52, QStringLiteral("FindFiles"), QStringLiteral("frmSearch"), QStringLiteral("x"),
             c.path, QStringLiteral("/mnt"));
        EXPECT_EQ(prompter.Last().text,
                  intro + c.path + kBr + kBr + " File = " + kBr + kBr + "x" + kBr + kBr +
                      "Or you do not have security access to this folder or file" + c.wording +
                      kBr + kBr +
                      "If it's a network location a net device or pc may be turned off." + kBr +
                      kBr + "also possible another program may have moved, deleted or renamed it." +
                      kBr + kBr + "Would you like to retry?");
    }
}

TEST_F(ErrorHandlerTest, OtherExplanationsHaveTheirExactTexts) {
    // Cancel answers the permission question; the object and the destination appear in one
    // sentence.
    prompter.Answer(vbCancel);
    Fail(70, QStringLiteral("CopyObject"), QStringLiteral("frmDialog"), QStringLiteral("a"),
         QStringLiteral("/p"), QStringLiteral("/dest"));
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("CopyObject has not proceeded as expected.") + kBr + kBr +
                  "Permission denied on a or /dest action not performed." + kBr + kBr +
                  "If action was copy folder\\file most likely open." + kBr + kBr +
                  "Also write to device/folder may not be allowed." + kBr + kBr +
                  "ex. CD/DVD device or full or write protected.");

    prompter.Answer(vbOK);
    // With kKindUnknown and destination /dest/sub, the message names /dest rather than the full
    // destination.
    Fail(76, QStringLiteral("MoveObject"), QStringLiteral("frmDialog"), QStringLiteral("b"),
         QStringLiteral("/p"), QStringLiteral("/dest/sub"), kKindUnknown);
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("MoveObject has not proceeded as expected.") + kBr + kBr +
                  "Folder or drive: " + kBr + kBr + "/dest" + kBr + kBr + "or  error b" + kBr +
                  kBr + " is not valid." + kBr + kBr +
                  "Or its a folder that contains objects whose path length exceed 4095 "
                  "characters.");

    // With blnFileLog on, error 62 also writes a line to the action log. Closing that log before
    // reading makes the line readable.
    state.options.blnFileLog = true;
    prompter.Answer(vbOK);
    Fail(62, QStringLiteral("OpenOptionFile"), QStringLiteral("Module1"),
         QStringLiteral("/data/list.txt"));
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("*EOF missing from end of text file: ") + kBr + kBr +
                  "/data/list.txt" + kBr + kBr +
                  ", system files will be corrected upon proper program exit.");
    // Error 62 asks with no title.
    EXPECT_TRUE(prompter.Last().title.isEmpty());
    CloseActionLog(state);
    // The line is followed by dashes of its own length and a blank line: a line of n characters
    // gets n '-' characters.
    const QString line =
        LogTime(state) + " *EOF missing from end of text file: /data/list.txt, ended reading.";
    EXPECT_TRUE(Read(state.paths.strActionLogFile)
                    .contains(line + kBr + QString(line.size(), QLatin1Char('-')) + kBr + kBr));
}

TEST_F(ErrorHandlerTest, UnexpectedErrorReportsRecordsAndKeepsEveryCopy) {
    // One answer for each of the two calls below, since each shows the report.
    prompter.Answer(vbOK);
    prompter.Answer(vbOK);
    ErrorTail(state, 91, QStringLiteral("Object variable not set"), QStringLiteral("FindFiles"),
              QStringLiteral("frmSearch"), QStringLiteral("a"), QStringLiteral("/p"),
              QStringLiteral("/s"), kKindFolder);
    // The report carries the code, description, time, module - routine, object, path, destination
    // and kind text. The same text goes into the record's Message field.
    const QString report = QStringLiteral("FindFiles has not proceeded as expected.") + kBr + kBr +
                           kBr + kBr + "ERROR CODE:  91" + kBr +
                           "ERROR DESC:  Object variable not set" + kBr + "Time: " + GeneralNow() +
                           kBr + "LOCATION:  frmSearch - FindFiles" + kBr + "Object : a" + kBr +
                           "Path : /p" + kBr + "Search Folder or Destination: /s" + kBr +
                           "Type:  folder " + kBr + kBr + "OK returns you to the active form.";
    EXPECT_EQ(prompter.Last().text, report);
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral(" Message : ") + report + kBr + kBr));

    // A second one in the same second keeps the first copy beside the new one.
    ErrorTail(state, 91, QStringLiteral("again"), QStringLiteral("FindFiles"),
              QStringLiteral("frmSearch"), QStringLiteral("a"), {}, {}, kKindFolder);
    // Both calls fall in the same second, so both copies carry the same stamp. The second gets the
    // _1 suffix instead of replacing the first.
    const QString first =
        tree.path(QStringLiteral("KVProgramError._unexpected_error_12.13.26_22.45.10.log"));
    const QString second =
        tree.path(QStringLiteral("KVProgramError._unexpected_error_12.13.26_22.45.10_1.log"));
    // The first copy is not overwritten: it lacks the second call's description.
    EXPECT_FALSE(Read(first).contains(QStringLiteral("again")));
    EXPECT_TRUE(Read(second).contains(QStringLiteral("Error Desc: again")));
}

// The data folder may be named in any bytes (HOME may hold them): the error log there is found
// again, and an unexpected error's copy is made beside it.
TEST_F(LogFixture, ErrorLogInAFolderNamedInAnyBytes) {
    int k = 0;
    for (const QByteArray& odd : {QByteArray("\xff"), QByteArray("\357\273\277")}) {
        SCOPED_TRACE(odd.toHex().constData());
        // The folder's name maps back to the raw bytes, counter included.
        const QString folder = tree.AddFolder(DecodePathBytes(odd + "data" + QByteArray::number(k++)));
        state.paths.strErrorLogFile = folder + QStringLiteral("/KVProgramError.log");
        // Cutting the root and its separator gives the path relative to the tree. An old file is
        // put at the log's name, so opening must find it there.
        tree.AddFile(state.paths.strErrorLogFile.mid(tree.root().size() + 1), "old run");
        OpenProgramErrorFile(state);
        // Holds the found log's file name without its folder.
        EXPECT_EQ(state.logs.strErrorLogFound, QStringLiteral("KVProgramError.log"));
        // Records are written only once strLogsReady is "Yes".
        state.logs.strLogsReady = QStringLiteral("Yes");
        LogError(state, 91, QStringLiteral("unexpected"), {}, {}, {}, {}, 0, {}, {}, kKindFile);
        // The copy is read only when a name came back, so an empty result fails the check above
        // without reading a missing file.
        const QString copy = UnexpectedErrorCopy(state);
        EXPECT_EQ(copy, folder + "/KVProgramError._unexpected_error_12.13.26_22.45.10.log");
        if (!copy.isEmpty())
            EXPECT_TRUE(Read(copy).contains(QStringLiteral("Error Desc: unexpected")));
        CloseProgramErrorFile(state);
    }
}

TEST_F(LogFixture, ErrorLogRecordLayout) {
    // Nothing is written before the start-up says the logs are ready.
    OpenProgramErrorFile(state);
    // Logged before strLogsReady is "Yes", so no "early" record appears in the expected text.
    LogError(state, 53, QStringLiteral("early"), {}, {}, {}, {}, 0, {}, {}, kKindFile);
    state.logs.strLogsReady = QStringLiteral("Yes");
    // A negative number, a two-line message and a folder kind. The message is written as given,
    // its CR LF included, and the record is followed by blank lines before the closing line.
    LogError(state, -2147024831L, QStringLiteral("Network access is denied"),
             QStringLiteral("CopyObject"), QStringLiteral("frmDialog"), QStringLiteral("a.txt"),
             QStringLiteral("/src/a.txt"), 4, QStringLiteral("two\r\nlines"),
             QStringLiteral("/dest"), kKindFolder);
    CloseProgramErrorFile(state);
    const QString br = QStringLiteral("\r\n");
    EXPECT_EQ(Read(state.paths.strErrorLogFile),
              QStringLiteral("Opened Error Log at ") + GeneralNow() + br + br +
                  "Error Number = -2147024831" + br + "Error Desc: Network access is denied" + br +
                  " Time: " + GeneralNow() + br + " Search or Desination = /dest" + br +
                  " Object = a.txt" + br + " Object Type =  folder " + br + " Path = /src/a.txt" +
                  br + " Routine : CopyObject" + br + " Module frmDialog" + br + " Recovery : 4" +
                  br + " Message : two\r\nlines" + br + br + br + "Closed Error Log at " +
                  GeneralNow() + br);
}

TEST_F(LogFixture, ErrorLogIsEmptiedAtStartAndMovesAsideWhenItsNameIsUnusable) {
    // After open and close the old file starts with the opening line, so "old run" is gone.
    tree.AddFile(QStringLiteral("KVProgramError.log"), "old run");
    OpenProgramErrorFile(state);
    CloseProgramErrorFile(state);
    EXPECT_TRUE(Read(state.paths.strErrorLogFile).startsWith(QStringLiteral("Opened Error Log")));

    QFile::remove(tree.path(QStringLiteral("KVProgramError.log")));
    // A folder at that name cannot be opened as a file, so the log moves to KVProgramError_1.log
    // and nobody is asked.
    tree.AddFolder(QStringLiteral("KVProgramError.log"));
    OpenProgramErrorFile(state);
    EXPECT_EQ(state.paths.strErrorLogFile, tree.path(QStringLiteral("KVProgramError_1.log")));
    CloseProgramErrorFile(state);
    EXPECT_TRUE(prompter.asked.empty());
}

// A pipe at the log's name would hold the start until something read it, and a device would
// take the records; each is left as it is and the log goes under the next name, as for a name
// that is locked.
TEST_F(LogFixture, ErrorLogLeavesAnythingButAFileForTheNextName) {
    for (const test::StandIn& standIn : test::StandIns(false)) {
        SCOPED_TRACE(standIn.name);
        test::TempTree folder;
        state.paths.strErrorLogFile = folder.path(QStringLiteral("KVProgramError.log"));
        if (!test::PutStandIn(folder, QStringLiteral("KVProgramError.log"), standIn))
            continue;  // no privilege to make a device here
        // Records what stands at the name, so the test can show it was left unchanged.
        const test::Footing before = test::FootingOf(state.paths.strErrorLogFile);
        // A program reading the pipe, so that a log opened on it would not wait.
        int reader = -1;
        // For a pipe, a non-blocking reader is opened on the pipe itself (the "object" name when
        // it is reached through a link), so an open for writing there would not block.
        if (standIn.standing == test::Standing::Fifo) {
            const QString pipe =
                folder.path(standIn.throughLink ? QStringLiteral("KVProgramError.log object")
                                                : QStringLiteral("KVProgramError.log"));
            reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        }
        OpenProgramErrorFile(state);
        CloseProgramErrorFile(state);
        // Closed only after the log has been closed.
        if (reader >= 0)
            ::close(reader);
        // Asserted: reading a pipe that took the log would wait for ever.
        ASSERT_EQ(state.paths.strErrorLogFile, folder.path(QStringLiteral("KVProgramError_1.log")));
        EXPECT_TRUE(Read(state.paths.strErrorLogFile).startsWith(QStringLiteral("Opened Error")));
        EXPECT_EQ(test::FootingOf(folder.path(QStringLiteral("KVProgramError.log"))), before);
        EXPECT_TRUE(prompter.asked.empty());
    }
}

// A log another running copy holds open, and a log made read-only, are left as they are: this
// run's log goes under the next free name, and the other copy's records and closing line stay
// whole in its own.
TEST_F(LogFixture, ErrorLogNeverEmptiesALogItMayNotWrite) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held open by another copy" : "read-only");
        test::TempTree folder;
        const QString log = folder.path(QStringLiteral("KVProgramError.log"));
        // A second AppState stands for the other running copy and shares the platform services.
        AppState first;
        first.platform = state.platform;
        first.paths.strErrorLogFile = log;
        if (held) {
            // Held case: the other copy opens the log and is ready to write before this run tries
            // the same name.
            OpenProgramErrorFile(first);
            first.logs.strLogsReady = QStringLiteral("Yes");
        } else {
            // Read-only case: a file with mode 0444 that this run may not write.
            folder.AddFile(QStringLiteral("KVProgramError.log"), "kept as it is");
            folder.SetMode(QStringLiteral("KVProgramError.log"), 0444);
        }
        state.paths.strErrorLogFile = log;
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
        ASSERT_EQ(state.paths.strErrorLogFile, folder.path(QStringLiteral("KVProgramError_1.log")));
        LogError(state, 53, QStringLiteral("second's"), {}, {}, {}, {}, 0, {}, {}, kKindFile);
        // Both write after this run has moved on, so each record must land in its own file.
        LogError(first, 53, QStringLiteral("first's"), {}, {}, {}, {}, 0, {}, {}, kKindFile);
        // This run closes first, so the held log ends with the other copy's closing line.
        CloseProgramErrorFile(state);
        CloseProgramErrorFile(first);
        const QString own = Read(log);
        const QString next = Read(state.paths.strErrorLogFile);
        if (held) {
            EXPECT_TRUE(own.startsWith(QStringLiteral("Opened Error Log at "))) << own.toStdString();
            EXPECT_TRUE(own.contains(QStringLiteral("Error Desc: first's")));
            EXPECT_TRUE(own.endsWith(QStringLiteral("Closed Error Log at ") + GeneralNow() + kBr));
            // Exactly two occurrences, the other copy's opening and closing lines, so this run
            // never wrote into it.
            EXPECT_EQ(own.count(QStringLiteral("Error Log at ")), 2);
        } else {
            EXPECT_EQ(own, QStringLiteral("kept as it is"));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &st), 0);
            // The mode masked with 07777 is still 0444: the file's permissions were not changed so
            // that it could be written.
            EXPECT_EQ(st.st_mode & 07777, 0444u);
        }
        EXPECT_TRUE(next.startsWith(QStringLiteral("Opened Error Log at ")));
        EXPECT_TRUE(next.contains(QStringLiteral("Error Desc: second's")));
        EXPECT_FALSE(next.contains(QStringLiteral("first's")));
        EXPECT_TRUE(prompter.asked.empty());
    }
}

// The null device at the log's name, or a link to it, is the user's way of keeping none: no
// log is written there or under another name, no copy is made of it, and nothing is said.
TEST_F(LogFixture, ErrorLogKeepsNoneWhereItsNameLeadsToTheNullDevice) {
    for (const test::StandIn& standIn : test::StandIns(true)) {
        if (standIn.standing != test::Standing::NullDevice)
            continue;
        SCOPED_TRACE(standIn.name);
        test::TempTree folder;
        const QString log = folder.path(QStringLiteral("KVProgramError.log"));
        if (!test::PutStandIn(folder, QStringLiteral("KVProgramError.log"), standIn))
            continue;  // no privilege to make a device here
        const test::Footing before = test::FootingOf(log);
        // Lists hidden and system entries too, so any new file, such as a numbered log or a copy,
        // would show.
        const QStringList names = QDir(folder.root()).entryList(QDir::AllEntries | QDir::System |
                                                                QDir::Hidden | QDir::NoDotAndDotDot);
        state.paths.strErrorLogFile = log;
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
        LogError(state, 91, QStringLiteral("unexpected"), {}, {}, {}, {}, 0, {}, {}, kKindFile);
        // An empty name means no copy was made.
        EXPECT_TRUE(UnexpectedErrorCopy(state).isEmpty());
        CloseProgramErrorFile(state);
        // The log's name is not moved to a numbered one.
        EXPECT_EQ(state.paths.strErrorLogFile, log);
        EXPECT_EQ(test::FootingOf(log), before);
        EXPECT_EQ(QDir(folder.root()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                QDir::NoDotAndDotDot),
                  names);
        EXPECT_TRUE(prompter.asked.empty());
    }
}

TEST(KindTextTest, KindsAreNamedWithTheirBlanks) {
    // Folder and file are padded with blanks on both sides, the other two only in front; an
    // unknown value such as 7 gives " unknown".
    EXPECT_EQ(KindText(kKindFolder), QStringLiteral(" folder "));
    EXPECT_EQ(KindText(kKindFile), QStringLiteral(" file "));
    EXPECT_EQ(KindText(kKindNoType), QStringLiteral(" no type"));
    EXPECT_EQ(KindText(kKindUnknown), QStringLiteral(" unknown"));
    EXPECT_EQ(KindText(7), QStringLiteral(" unknown"));
}

}  // namespace
}  // namespace korvane
