/*
 * Tests for bounded reading. ReadListLines and LineReader split a file into lines under a byte
 * bound, stopping at the first end mark. ReadingOfListLine and ReadingOfLocationLine decide which
 * bytes a list or location line names. ReadOwnFileLines handles a file of the program's own that
 * is over its bound: it renames the file aside unread and gives one notice. The list tests write
 * real files in a TempTree. The own-file cases go through FaultyFileSystem, so a rename can be
 * made to fail, and through LogFixture, whose prompter records every message box.
 */
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LogFixture.h"
#include "common/BoundedReads.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "support/FaultyFileSystem.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

TEST(BoundedReadsTest, ListsAreReadLineByLineUpToTheirMark) {
    // Longer than two pieces, so this one line is put together from three pieces.
    const QByteArray longLine(kMaxLinePieceBytes * 2 + 10, 'x');
    // Two bytes per character; behind the leading x, piece ends fall mid-character.
    QByteArray accented;
    for (int i = 0; i < kMaxLinePieceBytes; ++i)
        accented += "\xc3\xa9";  // é
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
        QString endMark;
    };
    const Case cases[] = {
        {"CR LF, LF and a last line without its end",
         "a\r\nb\nc",
         {"a", "b", "c"},
         {}},
        {"CR alone ends a line too", "cr\ronly\r*EOF\rafter\r", {"cr", "only"}, "*EOF"},
        {"CR alone, then CR LF: two line ends", "a\r\r\nb\r", {"a", "", "b"}, {}},
        {"the first mark ends the list; the lines after it are never read",
         "a\r\n*REPEAT\r\n*EOF\r\nb\r\n",
         {"a"},
         "*REPEAT"},
        {"a mark is the whole line, exact in case", " *EOF\r\n*eof\r\n", {" *EOF", "*eof"}, {}},
        {"a line longer than a piece comes whole", "a\r\n" + longLine + "\r\n*EOF\r\n",
         {"a", QString::fromLatin1(longLine)}, "*EOF"},
        // The pieces' ends fall inside two-byte characters, which stay whole.
        {"characters across the ends of pieces", "x" + accented + "\r\n",
         {QStringLiteral("x") + QString::fromUtf8(accented)}, {}},
        {"empty", "", {}, {}},
        // A byte-order mark is taken off the very start of the file only: U+FEFF that begins
        // or stands inside a later line is part of it (a name in a history, say).
        {"a byte-order mark first",
         "\357\273\277a\r\n\357\273\277b\r\nc\357\273\277d\r\n",
         {"a", QStringLiteral("\uFEFFb"), QStringLiteral("c\uFEFFd")}, {}},
        {"two marks first: one is taken off", "\357\273\277\357\273\277a",
         {QStringLiteral("\uFEFFa")}, {}},
        {"a mark alone", "\xEF\xBB\xBF", {}, {}},
        {"no mark, U+FEFF first in a later line", "a\n\xEF\xBB\xBF",
         {"a", QStringLiteral("\uFEFF")}, {}},
    };
    test::TempTree tree;
    FileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = tree.AddFile(QStringLiteral("list.txt"), c.bytes);
        // Two end marks are passed; endMark reports which one stopped the read, and stays empty
        // when the file simply ends.
        const ListLines read =
            ReadListLines(fs, path, {QStringLiteral("*EOF"), QStringLiteral("*REPEAT")});
        // None of the cases is an error or over the bound; only the lines and the mark differ.
        EXPECT_TRUE(read.result.ok());
        EXPECT_FALSE(read.tooLarge);
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.endMark, c.endMark);
    }
}

TEST(BoundedReadsTest, ACrLfAcrossTheReadersBufferIsOneLineEnd) {
    // The reader takes the file in 64 KiB reads: one of these lines has its CR last in a read and
    // its LF first in the next.
    test::TempTree tree;
    FileSystem fs;
    // Four lengths move the CR LF pair one byte at a time across the read boundary. Every length
    // must give the same four lines, with the empty third line coming only from the doubled CR LF.
    for (int length = kMaxLinePieceBytes - 3; length <= kMaxLinePieceBytes; ++length) {
        SCOPED_TRACE(length);
        const QByteArray first(length, 'x');
        const QString path = tree.AddFile(QStringLiteral("list.txt"), first + "\r\nb\r\n\r\nc\r\n");
        const ListLines read = ReadListLines(fs, path);
        EXPECT_EQ(read.lines, (QStringList{QString::fromLatin1(first), QStringLiteral("b"),
                                           QString(), QStringLiteral("c")}));
    }
}

TEST(BoundedReadsTest, AListTooLargeIsRefusedUnreadAndOneThatGrowsIsCutOff) {
    test::TempTree tree;
    FileSystem fs;
    // Sparse: nothing of it is ever read.
    const QString huge = tree.AddFileOfSize(QStringLiteral("huge.m3u"), kMaxListBytes + 1);
    // The size alone decides: the result is a failure, tooLarge is set and no line is returned.
    const ListLines read = ReadListLines(fs, huge);
    EXPECT_FALSE(read.result.ok());
    EXPECT_TRUE(read.tooLarge);
    EXPECT_TRUE(read.lines.isEmpty());
    EXPECT_EQ(ListTooLargeText(huge),
              huge + QStringLiteral(" is larger than 64 MiB, too large for a list; it was not "
                                    "read."));

    // A list that grows past its bound after it was opened ends with the same failure.
    const QString growing = tree.AddFile(QStringLiteral("growing.txt"), "a\r\n");
    // Bound of 100 bytes. The file has 3 bytes when opened and 203 after the append, so the bound
    // is crossed only while reading.
    LineReader reader(fs, 100);
    ASSERT_TRUE(reader.Open(growing).ok());
    QFile more(growing);
    ASSERT_TRUE(more.open(QIODevice::Append));
    more.write(QByteArray(200, 'b'));
    more.close();
    QString line;
    // Drains the reader; the failure shows only after the loop.
    while (reader.NextLine(&line)) {
    }
    EXPECT_TRUE(reader.TooLarge());
    EXPECT_FALSE(reader.Failure().ok());

    // Unbounded, as the renames read the files they search.
    LineReader unbounded(fs);
    ASSERT_TRUE(unbounded.Open(growing).ok());
    int lines = 0;
    while (unbounded.NextLine(&line))
        ++lines;
    // The two lines are a and the 200 appended bytes, read in full since this reader has no bound.
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(unbounded.Failure().ok());
}

// A list another program wrote (`ls > list.m3u` keeps a name's raw bytes) names the object its
// bytes name where that object exists; a line naming none is read as Latin-1, as a list written
// on a system whose "é" is one byte means it, and so is a name still to be made.
TEST(BoundedReadsTest, ALineNamesTheObjectItsBytesNameAndElseItsLatin1Reading) {
    test::TempTree tree;
    const QByteArray root = QFile::encodeName(tree.root());
    // Creates the files through POSIX open with the raw byte names, so no encoding step alters
    // them.
    for (const QByteArray name : {"bad\xFF.wav", "bad\xC3\xBF.wav", "caf\xC3\xA9.mp3"}) {
        const int fd = ::open((root + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_EQ(::mkdir((root + "/fold\xFF").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/fold\xC3\xBF").constData(), 0755), 0);
    // The first line's bytes name an existing file as they are. The second and third name nothing,
    // so each takes its Latin-1 reading. The fourth is already the UTF-8 name, and the fifth is an
    // absolute path.
    const QString list = tree.AddFile(QStringLiteral("list.m3u"),
                                      "bad\xFF.wav\r\ncaf\xE9.mp3\r\nnew\xE9\r\n"
                                      "caf\xC3\xA9.mp3\r\n" +
                                          root + "/bad\xFF.wav\r\n");
    FileSystem fs;
    // NotUtf8::AsBytes keeps bytes that are not valid UTF-8 recoverable in the QString, so each
    // line can be mapped back to its raw bytes.
    const ListLines read = ReadListLines(fs, list, {}, kMaxListBytes, NotUtf8::AsBytes);
    // Resolves a relative line against the tree root, as a list's lines would be against its
    // folder.
    const auto inRoot = [&](const QString& line) {
        return line.startsWith(QLatin1Char('/')) ? line : tree.root() + QLatin1Char('/') + line;
    };
    QList<QByteArray> meant;
    for (const QString& line : read.lines)
        meant << EncodePathBytes(ReadingOfListLine(fs, line, inRoot)).toHex();
    EXPECT_EQ(meant, (QList<QByteArray>{QByteArray("bad\xFF.wav").toHex(),
                                        QByteArray("caf\xC3\xA9.mp3").toHex(),
                                        QByteArray("new\xC3\xA9").toHex(),
                                        QByteArray("caf\xC3\xA9.mp3").toHex(),
                                        (root + "/bad\xFF.wav").toHex()}));
    // Read leniently, the same list names the look-alikes.
    EXPECT_EQ(ReadListLines(fs, list).lines.first(), QStringLiteral("bad\u00FF.wav"));

    // Locations are taken one by one, as they will be used.
    AppState state;
    state.platform.fs = &fs;
    FakeEnvironment env;
    env.process = {{QStringLiteral("HOME"), tree.root()}};
    state.platform.env = &env;
    const QString raw = DecodePathBytes("/fold\xFF");
    // Three locations separated by "|". The first is an existing raw-named folder and keeps its
    // raw bytes. The second starts with ~ and keeps both the ~ and its trailing space in the
    // result. The third names nothing and takes its Latin-1 reading.
    EXPECT_EQ(ReadingOfLocationLine(state, tree.root() + raw + QStringLiteral("|~") + raw +
                                               QStringLiteral(" |/none") + QChar(0xDCE9)),
              tree.root() + raw + QStringLiteral("|~") + raw + QStringLiteral(" |/none\u00E9"));
}

class OwnFileTest : public test::LogFixture {
protected:
    // File logging is on, so every notice is also written to the action log.
    OwnFileTest() { state.options.blnFileLog = true; }
    test::FaultyFileSystem fs;
};

TEST_F(OwnFileTest, AFileOverItsBoundIsSetAsideUnreadAndToldOnce) {
    constexpr qint64 kBound = 2048;
    struct Case {
        const char* what;
        qint64 size;
        bool asideTaken;  // "own (too large).txt" is there already
        int renameError;
        bool autoMode;
        bool logsOpenFirst;
        const char* asideName;  // empty: the file stays
    };
    const Case cases[] = {
        {"within its bound: read", kBound, false, 0, false, true, ""},
        {"over it: renamed and told", kBound + 1, false, 0, false, true, "own (too large).txt"},
        {"the first free name", kBound + 1, true, 0, false, true, "own (too large)_1.txt"},
        {"Automatic Mode: the log alone", kBound + 1, false, 0, true, true, "own (too large).txt"},
        {"before the logs: told once they are open", kBound + 1, false, 0, false, false,
         "own (too large).txt"},
        {"cannot be renamed: left as it is", kBound + 1, false, EPERM, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempTree folder;
        // Exactly c.size bytes in two lines, so a file within the bound reads as two lines.
        const QByteArray bytes = "a\r\n" + QByteArray(c.size - 3, 'b');
        const QString path = folder.AddFile(QStringLiteral("own.txt"), bytes);
        if (c.asideTaken)
            folder.AddFile(QStringLiteral("own (too large).txt"), "kept");
        state.paths.strDataFolder = folder.root();
        state.paths.strActionLogFile = folder.path(QStringLiteral("KVAction.log"));
        state.paths.strErrorLogFile = folder.path(QStringLiteral("KVProgramError.log"));
        // Forgets the previous case's log handles; each case opens logs in its own folder.
        state.logs = {};
        state.options.blnAutoMode = c.autoMode;
        prompter.asked.clear();
        fs.Reset();
        if (c.renameError)
            fs.FailNth(test::FsStep::Rename, 1, c.renameError);
        if (c.logsOpenFirst)
            OpenLogs();
        const bool over = c.size > kBound;
        if (over && !c.autoMode)
            prompter.Answer(vbOK);

        const OwnFileLines read =
            ReadOwnFileLines(state, fs, path, kBound, QStringLiteral("It starts empty."));
        EXPECT_EQ(read.tooLarge, over);
        // setAside is true exactly when the case expects a new name.
        EXPECT_EQ(read.setAside, QString::fromUtf8(c.asideName) != QString());
        EXPECT_EQ(read.lines.size(), over ? 0 : 2);
        // The file's bytes must be found under the aside name if it moved, and at the old path
        // otherwise.
        const QString aside = c.asideName[0] ? folder.path(QString::fromUtf8(c.asideName)) : path;
        EXPECT_EQ(test::LogFixture::Read(aside).toUtf8(), bytes) << "never lost";
        if (c.asideTaken) {
            EXPECT_EQ(test::LogFixture::Read(folder.path(QStringLiteral("own (too large).txt"))),
                      QStringLiteral("kept"));
        }
        if (!c.logsOpenFirst) {
            // Nothing is asked before the logs open; TellWaitingNotices then delivers the notice
            // that waited.
            EXPECT_TRUE(prompter.asked.empty());
            OpenLogs();
            TellWaitingNotices(state);
        }
        QString text;
        if (over) {
            // The notice names the path, the bound in KiB and what became of the file. When the
            // rename fails it names the target and the system's error, then ends with the caller's
            // text.
            text = path +
                   QStringLiteral(
                       " is larger than 2 KiB, more than Korvane ever writes "
                       "there, and was not read. ") +
                   (read.setAside ? QStringLiteral("It was renamed ") + aside + QStringLiteral(". ")
                                  : QStringLiteral("It could not be renamed out of the way "
                                                   "(Operation not permitted: ") +
                                        folder.path(QStringLiteral("own (too large).txt")) +
                                        QStringLiteral(") and is left as it is. ")) +
                   QStringLiteral("It starts empty.");
        }
        // Automatic Mode writes the notice to the log but never shows a message box.
        ASSERT_EQ(prompter.asked.size(), over && !c.autoMode ? 1U : 0U);
        if (!prompter.asked.empty()) {
            EXPECT_EQ(prompter.Last().text, text);
            EXPECT_EQ(prompter.Last().style, vbOKOnly + vbExclamation);
        }
        const QString log = test::LogFixture::Read(state.paths.strActionLogFile);
        if (over) {
            // The action log holds the notice exactly once, behind its time stamp, whether it was
            // shown at once or after waiting.
            EXPECT_EQ(log.count(QStringLiteral("12/13/2026 22:45:10 ") + text), 1);
        } else {
            EXPECT_FALSE(log.contains(QStringLiteral("larger than")));
        }
        // Told once: nothing waits any more.
        TellWaitingNotices(state);
        EXPECT_EQ(prompter.asked.size(), over && !c.autoMode ? 1U : 0U);
        // Closes both logs so that the next case can open its own in a new folder.
        CloseActionLog(state);
        CloseProgramErrorFile(state);
    }
}

}  // namespace
}  // namespace korvane
