/*
 * Tests for MakeFolders, which makes subfolders in the window's destination either from a numeric
 * or alphanumeric range given through prompts or from a text file that lists names. Each test
 * queues answers on the fixture's prompter before calling MakeFolders(context), and they are
 * consumed in order: the open-file dialog first, then the kind, start and count questions, then
 * one vbOK for each message shown. Afterwards the tests check the folders made, the prompts
 * recorded in questions.asked, the fixture's log entries and the window counters such as hidden
 * and progress. Lists are checked for trimming, nesting, refusal of full paths, links leading out,
 * overlong or NUL names, and the *EOF end mark.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/BoundedReads.h"
#include "generate/GenerateFixture.h"
#include "generate/MakeFolders.h"
#include "support/MountsTable.h"

namespace korvane {
namespace {

// Fixture that points the destination at "made" inside the temporary tree and sends every prompt
// to questions, so no run waits on a real dialog.
class MakeFoldersTest : public test::GenerateFixture {
protected:
    // The target folder is not created here; tests that need it call mkpath, and the cancel test
    // relies on it staying absent.
    MakeFoldersTest() {
        target = tree.path(QStringLiteral("made"));
        window.destination = target;
        state.platform.prompter = &questions;
    }

    // Lists one level only, sorted by name, so a nested line such as Beta/Gamma shows as Beta
    // alone.
    QStringList Made() const {
        QDir dir(target);
        return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // No list file: the kind question, then the answers given.
    void Answer(std::initializer_list<const char*> answers) {
        questions.AnswerText(QString());  // the open-file dialog is cancelled
        for (const char* answer : answers)
            questions.AnswerText(QString::fromLatin1(answer));
    }

    // The destination path; a test that changes it must also set window.destination, as the cancel
    // test does.
    QString target;
    // Queued answers are taken in order; asked records each prompt's kind and text, and defaults
    // records the default each question offered.
    test::DefaultsPrompter questions;
};

// range is the text the log shows, with start and end padded to the pattern's width: start 1 with
// count 100 gives four digits (0001 to 0100), while start 9998 with count 3 gives five, since
// 10000 needs five. Alphanumeric answers are made upper case and padded to three in the log, and
// "z" to "10" is base-36 35 to 36. An end before the start, or a count of 0, makes nothing but is
// still logged.
TEST_F(MakeFoldersTest, MakesTheRangesAsked) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> answers;
        QStringList folders;
        const char* range;
    };
    QStringList hundred;
    for (int i = 1; i <= 100; ++i)
        hundred << QString::asprintf("%04d", i);
    const Case cases[] = {
        {"numbers 1 to 100", {"N", "1", "100"}, hundred, "0001 -- to -- 0100"},
        {"one folder 9", {"n", "9", "1"}, {QStringLiteral("0009")}, "0009 -- to -- 0009"},
        {"count 0", {"N", "1", "0"}, {}, "0001 -- to -- 0000"},
        {"wide numbers", {"N", "9998", "3"}, {"09998", "09999", "10000"}, "09998 -- to -- 10000"},
        {"a to c", {"a", "a", "c"}, {"A", "B", "C"}, "00A -- to -- 00C"},
        {"z and 10", {"A", "z", "10"}, {"10", "Z"}, "00Z -- to -- 010"},
        {"ZZ to Z: none", {"A", "ZZ", "Z"}, {}, "0ZZ -- to -- 00Z"},
    };
    // Each case starts from an empty target with hidden reset, so hidden must reach exactly 1 and
    // every queued text must be used up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        window.hidden = 0;
        Answer(c.answers);
        MakeFolders(context);
        EXPECT_EQ(Made(), c.folders);
        EXPECT_EQ(window.hidden, 1);
        EXPECT_TRUE(questions.texts.empty());
        EXPECT_EQ(LogEntries().last(), QStringLiteral(" User selected to create folders ") +
                                           QString::fromLatin1(c.range) +
                                           QStringLiteral(" in folder: ") + target);
    }
    // asked accumulates over all cases; index 1 is the first run's kind question, since index 0 is
    // its open-file dialog.
    EXPECT_EQ(questions.asked[1].text,
              QStringLiteral("Numeric or Alphanumeric folder names(N,A)?"));
    EXPECT_EQ(questions.defaults.mid(0, 3),
              (QStringList{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("100")}));
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
}

// Each refusal shows a message, answered by one of the four vbOKs, then asks the kind again: "x"
// is not N or A, "12a" is not a number, 2147483648 is too big, and 2147483000 with 649 would end
// at 2147483649. Only the last set, 2147483000 with 2, makes folders.
TEST_F(MakeFoldersTest, RefusesAnswersThenAsksTheKindAgain) {
    QDir().mkpath(target);
    Answer({"x", "N", "12a", "N", "2147483648", "N", "2147483000", "649", "N", "2147483000", "2"});
    for (int i = 0; i < 4; ++i)
        questions.Answer(vbOK);
    MakeFolders(context);
    QStringList messages;
    QStringList boxes;
    for (const auto& asked : questions.asked) {
        if (asked.kind == QLatin1String("MsgBox"))
            messages << asked.text;
        else if (asked.kind == QLatin1String("InputBox"))
            boxes << asked.text;
    }
    EXPECT_EQ(messages, (QStringList{
                            QStringLiteral("\"x\" is not valid response."),
                            QStringLiteral("\"12a\" is not numeric."),
                            QStringLiteral("\"2147483648\" is to big a number limited to "
                                           "2,147,483,648"),
                            QStringLiteral("Biggest numeric name - \"2147483649\" is to big a "
                                           "number limited to 2,147,483,648"),
                        }));
    // After each refusal the kind question comes again, never the number's own question.
    EXPECT_EQ(boxes[2], QStringLiteral("Numeric starting point for folder names?"));
    // The InputBoxes ran kind ("x"), kind ("N"), start ("12a"); the fourth is the kind again, not
    // the start.
    EXPECT_EQ(boxes[3], QStringLiteral("Numeric or Alphanumeric folder names(N,A)?"));
    // Ten digits already fill these names, so no padding is added.
    EXPECT_EQ(Made(), (QStringList{QStringLiteral("2147483000"), QStringLiteral("2147483001")}));
}

// An empty Answer cancels the file dialog and nullopt cancels the kind question; the "Canceled"
// message takes the queued vbOK.
TEST_F(MakeFoldersTest, CancelAndExistingFolders) {
    Answer({});
    questions.AnswerText(std::nullopt);
    questions.Answer(vbOK);
    MakeFolders(context);
    EXPECT_EQ(questions.Last().text, QStringLiteral("Canceled"));
    EXPECT_EQ(window.reEnabled, 1);
    EXPECT_EQ(window.hidden, 1);
    EXPECT_FALSE(fs.Exists(target));

    // A missing destination is made with its levels; a folder there already is reported.
    target = tree.path(QStringLiteral("new/levels"));
    window.destination = target;
    Answer({"N", "1", "3"});
    MakeFolders(context);
    EXPECT_EQ(Made(), (QStringList{QStringLiteral("0001"), QStringLiteral("0002"),
                                   QStringLiteral("0003")}));
    EXPECT_TRUE(
        LogEntries().contains(QStringLiteral(" Created ") + tree.path(QStringLiteral("new"))));
    // Start 2 with count 1 meets the 0002 made by the run before; the report takes the vbOK, and
    // an empty answers queue shows that it was shown.
    Answer({"N", "2", "1"});
    questions.Answer(vbOK);
    MakeFolders(context);
    EXPECT_EQ(questions.Last().text,
              QStringLiteral("Folder: \r\n\r\n") + target + QStringLiteral("/0002 already exists"));
    EXPECT_TRUE(questions.answers.empty());
}

// The missing, empty and too-large files are each refused with a message and the browse dialog
// returns, so asked runs browse, message, browse, message, browse, message; the four vbOKs cover
// those three plus the final *EOF message. In the good list "  Alpha  " is trimmed, /etc/x and
// out/escape are refused, ../up never appears above the target, and the Latin-1 bytes read as été.
TEST_F(MakeFoldersTest, MakesTheFoldersAListNamesAndRepairsIt) {
    tree.AddFolder(QStringLiteral("made"));
    tree.AddFolder(QStringLiteral("elsewhere"));
    tree.AddLink(QStringLiteral("made/out"), tree.path(QStringLiteral("elsewhere")));
    const QByteArray bytes =
        "  Alpha  \r\nBeta/Gamma\r\n/etc/x\r\n../up\r\nout/escape\r\n\xe9t\xe9\r\n";
    const QString list = tree.AddFile(QStringLiteral("names.txt"), bytes);
    const QString missing = tree.path(QStringLiteral("gone.txt"));
    const QString empty = tree.AddFile(QStringLiteral("empty.txt"));
    const QString huge = tree.AddFileOfSize(QStringLiteral("huge.txt"), kMaxListBytes + 1);
    questions.AnswerText(missing);
    questions.AnswerText(empty);
    questions.AnswerText(huge);
    questions.AnswerText(list);
    for (int i = 0; i < 4; ++i)
        questions.Answer(vbOK);
    MakeFolders(context);

    EXPECT_EQ(questions.asked[0].text,
              QStringLiteral("Browse for text file listing New Folder names."));
    EXPECT_EQ(questions.asked[1].text, QStringLiteral("file missing"));
    EXPECT_EQ(questions.asked[3].text, QStringLiteral("file is empty"));
    EXPECT_EQ(questions.asked[5].text, ListTooLargeText(huge));
    EXPECT_EQ(questions.Last().text,
              QStringLiteral("*EOF missing from end of text file. Ending folder creation. Adding "
                             "*EOF mark for next usage."));
    // out is the link made before the run; it is listed because it leads to a folder, not because
    // a line made it.
    EXPECT_EQ(Made(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                   QStringLiteral("out"), QStringLiteral("été")}));
    EXPECT_TRUE(fs.FolderExists(target + QStringLiteral("/Beta/Gamma")));
    // Nothing was created through the link out.
    EXPECT_TRUE(QDir(tree.path(QStringLiteral("elsewhere"))).isEmpty());
    EXPECT_FALSE(fs.Exists(tree.path(QStringLiteral("up"))));
    // The list keeps every byte it had and gains the mark, without an empty entry before it.
    EXPECT_EQ(Read(list), bytes + "*EOF");
    const QStringList entries = LogEntries();
    EXPECT_TRUE(entries.contains(QStringLiteral(" The line /etc/x of ") + list +
                                 QStringLiteral(" was not made a folder: it is a full path, not a "
                                                "name inside ") +
                                 target + QStringLiteral(".")));
    EXPECT_TRUE(entries.contains(QStringLiteral(" The line out/escape of ") + list +
                                 QStringLiteral(" was not made a folder: it would lead out of ") +
                                 target + QStringLiteral(" through a link.")));
    EXPECT_EQ(entries.last(),
              QStringLiteral(" User selected to create folders. They were named using file: \r\n") +
                  list + QStringLiteral(" in folder: ") + target +
                  QStringLiteral(".\r\n*EOF missing from end of text file, added *EOF mark for "
                                 "next usage."));
    EXPECT_EQ(window.hidden, 1);

    // Used again, the list ends at its mark and needs no repair.
    tree.AddFile(QStringLiteral("names.txt"), "Delta\r\n*EOF\r\nEpsilon\r\n");
    // The rewritten list stops at *EOF, so Epsilon is not made, no message needs an answer, and
    // the log line has no repair note.
    questions.AnswerText(list);
    MakeFolders(context);
    EXPECT_TRUE(fs.FolderExists(target + QStringLiteral("/Delta")));
    EXPECT_FALSE(fs.Exists(target + QStringLiteral("/Epsilon")));
    EXPECT_EQ(LogEntries().last(),
              QStringLiteral(" User selected to create folders. They were named "
                             "using file: ") +
                  list + QStringLiteral(" in folder: ") + target + QStringLiteral("."));
}

// A line that cannot name a folder is refused with its log line, written on one line whatever it
// holds, and the lines after it are made.
TEST_F(MakeFoldersTest, ALineThatCannotBeAFolderIsRefusedAndTheRestMade) {
    tree.AddFolder(QStringLiteral("made"));
    const QByteArray longest(255, 'a');
    // Names of three- and four-byte characters at the bound and one byte past it: a name's
    // length is counted in bytes, however few characters it has.
    QByteArray threes;
    // 85 three-byte characters are 255 bytes, the bound; the case that adds "x" has 256.
    for (int i = 0; i < 85; ++i)
        threes += "\xe2\x82\xac";  // the euro sign
    QByteArray fours("abc");
    // 3 + 63 × 4 = 255 bytes; the case that drops "abc" and adds one more note has 64 × 4 = 256.
    for (int i = 0; i < 63; ++i)
        fours += "\xf0\x9f\x8e\xb5";  // a musical note
    struct Case {
        QByteArray line;
        QString logged;  // the line as the log shows it; empty: the folder is made
        const char* why;
    };
    const QString tooLong = QStringLiteral(
        "a folder name in it is longer than the 255 bytes a "
        "name can hold.");
    // The NUL case is logged with a backslash and a zero, which keeps the log on one line and free
    // of NUL bytes, as the check on the log file reads.
    const Case cases[] = {
        {QByteArray(256, 'b'), QString(256, QLatin1Char('b')), "one name too long"},
        {"c/" + QByteArray(256, 'd') + "/e",
         QStringLiteral("c/") + QString(256, QLatin1Char('d')) + QStringLiteral("/e"),
         "a level too long"},
        // 128 characters of two bytes each, read from Latin-1.
        {QByteArray(128, '\xe9'), QString(128, QChar(0xe9)), "too long in bytes"},
        {QByteArray("nul\0name", 8), QStringLiteral(R"(nul\0name)"), "a NUL"},
        {threes + "x", QString::fromUtf8(threes + "x"), "three-byte characters, 256 bytes"},
        {fours.mid(3) + "\xf0\x9f\x8e\xb5", QString::fromUtf8(fours.mid(3) + "\xf0\x9f\x8e\xb5"),
         "four-byte characters, 256 bytes"},
        {longest, {}, "the longest name"},
        {threes, {}, "three-byte characters, 255 bytes"},
        {fours, {}, "four-byte characters, 255 bytes"},
        {"After", {}, "a line after them"},
    };
    // One list of every case, ended by *EOF so no repair message is shown and no vbOK is needed.
    QByteArray bytes;
    for (const Case& c : cases)
        bytes += c.line + "\r\n";
    const QString list = tree.AddFile(QStringLiteral("names.txt"), bytes + "*EOF\r\n");
    questions.AnswerText(list);
    MakeFolders(context);

    const QStringList entries = LogEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // An empty logged value marks a line that must be made, looked up by its UTF-8 name.
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(fs.FolderExists(target + QLatin1Char('/') + QString::fromUtf8(c.line)));
            continue;
        }
        const QString why = c.line.contains('\0')
                                ? QStringLiteral("a folder name cannot hold a NUL character.")
                                : tooLong;
        EXPECT_TRUE(entries.contains(QStringLiteral(" The line ") + c.logged +
                                     QStringLiteral(" of ") + list +
                                     QStringLiteral(" was not made a folder: ") + why));
    }
    // The four made are the longest name, the two 255-byte names and "After".
    EXPECT_EQ(Made().size(), 4);
    // Refused lines are logged but do not count as errors of the action.
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_FALSE(Read(state.paths.strActionLogFile).contains('\0'));
    EXPECT_EQ(window.hidden, 1);
}

// A list another program wrote keeps a name's raw bytes: a line whose bytes name a folder that
// is there already means that folder, not its Latin-1 look-alike; a line naming none is read as
// written where "é" is one byte.
TEST_F(MakeFoldersTest, ALineNamesTheFolderItsBytesNameElseItsLatin1Reading) {
    const QByteArray made = QFile::encodeName(tree.AddFolder(QStringLiteral("made")));
    // A raw mkdir makes a name holding byte 0xFF, which is not valid UTF-8 and so cannot come from
    // a Qt path.
    ASSERT_EQ(::mkdir((made + "/old\xff").constData(), 0755), 0);
    // With auto mode on, no vbOK is queued and the already-exists report is checked in the log
    // file.
    state.options.blnAutoMode = true;
    questions.AnswerText(
        tree.AddFile(QStringLiteral("names.txt"), "old\xff\r\nnew\xe9\r\n*EOF\r\n"));
    MakeFolders(context);
    // The Latin-1 look-alike of the existing folder must not be made beside it.
    EXPECT_FALSE(fs.Exists(target + QStringLiteral("/old\u00FF")));
    EXPECT_TRUE(fs.FolderExists(target + QStringLiteral("/new\u00E9")));
    // The log shows the raw byte written as \xFF.
    EXPECT_TRUE(Read(state.paths.strActionLogFile)
                    .contains(target.toUtf8() + "/old\\xFF already exists"));
}

// out and inner/up lead to elsewhere, gone points at nothing, and near points back inside the
// target. A leading "./" does not hide a link, a dangling link is refused without creating its
// target, and near/x is allowed and lands in inner/sub.
TEST_F(MakeFoldersTest, ListLinesNeverLeadOutOfTheFolderThroughALink) {
    tree.AddFolder(QStringLiteral("made/inner/sub"));
    const QString elsewhere = tree.AddFolder(QStringLiteral("elsewhere"));
    tree.AddLink(QStringLiteral("made/out"), elsewhere);
    tree.AddLink(QStringLiteral("made/inner/up"), elsewhere);
    tree.AddLink(QStringLiteral("made/gone"), tree.path(QStringLiteral("nowhere")));
    tree.AddLink(QStringLiteral("made/near"), tree.path(QStringLiteral("made/inner/sub")));
    struct Case {
        const char* line;
        const char* made;  // the folder made below D, or nothing
    };
    const Case cases[] = {
        {"out/x", nullptr},          {"out/x/y", nullptr},
        {"inner/up/x", nullptr},     {"./out/x", nullptr},
        {"gone/x", nullptr},         {"near/x", "inner/sub/x"},
        {"inner/new/x", "inner/new/x"},
    };
    QByteArray bytes;
    for (const Case& c : cases)
        bytes += QByteArray(c.line) + "\r\n";
    questions.AnswerText(tree.AddFile(QStringLiteral("links.txt"), bytes + "*EOF\r\n"));
    MakeFolders(context);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.made)
            EXPECT_TRUE(fs.FolderExists(target + QLatin1Char('/') + QString::fromLatin1(c.made)));
        else
            EXPECT_TRUE(LogEntries().contains(QStringLiteral(" The line ") +
                                              QString::fromLatin1(c.line) + QStringLiteral(" of ") +
                                              tree.path(QStringLiteral("links.txt")) +
                                              QStringLiteral(" was not made a folder: it would "
                                                             "lead out of ") +
                                              target + QStringLiteral(" through a link.")));
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_FALSE(fs.Exists(tree.path(QStringLiteral("nowhere"))));
}

// The window answers Stop on its third look, so each run makes three folders and logs the stop.
// The first progress report is {1, total}: total is the count for a numbered range, 36³ = 46656
// for 0 to ZZZ, and 0 for a list whose length is not known.
TEST_F(MakeFoldersTest, LongRangesShowTheirProgressAndStopWhenAsked) {
    const QString list =
        tree.AddFile(QStringLiteral("names.txt"), "One\r\nTwo\r\nThree\r\n*EOF\r\n");
    struct Case {
        const char* what;
        QString file;  // the list chosen, or none
        std::initializer_list<const char*> answers;
        QStringList made;
        qint64 total;  // 0: the length of a list is not known
    };
    const Case cases[] = {
        {"numbered, the largest count", {}, {"N", "1", "2147483647"},
         {"0000000001", "0000000002", "0000000003"}, 2147483647},
        {"alphanumeric", {}, {"A", "0", "ZZZ"}, {"0", "1", "2"}, 46656},
        {"a list", list, {}, {"One", "Three", "Two"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        window.progress.clear();
        window.progressEnded = 0;
        window.hidden = 0;
        window.stopLooks = 0;
        window.stopAtLook = 3;
        if (c.file.isEmpty()) {
            Answer(c.answers);
        } else {
            questions.AnswerText(c.file);
        }
        MakeFolders(context);
        EXPECT_EQ(Made(), c.made);
        ASSERT_FALSE(window.progress.empty());
        EXPECT_EQ(window.progress.front(), (std::pair<qint64, qint64>{1, c.total}));
        EXPECT_EQ(window.progressEnded, 1);
        EXPECT_EQ(window.hidden, 1);
        EXPECT_TRUE(LogEntries().last().startsWith(
            QStringLiteral(" User stopped the creation of folders in folder: ") + target +
            QStringLiteral(" after ")));
    }
    // A list stopped before its end gets no mark added.
    EXPECT_EQ(Read(list), "One\r\nTwo\r\nThree\r\n*EOF\r\n");
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
}

// Folders made on a stick that is pulled part way, its bare mount point left: the rest are not
// made on the disk beneath it, and each says why.
TEST_F(MakeFoldersTest, AStickPulledPartWayGetsNoFoldersBeneathItsMountPoint) {
    // The table registers the target as a FUSE FAT mount, and Forget drops the cached mounts so
    // the run reads this table.
    QDir().mkpath(target);
    test::MountsTable table;
    table.Mount(target, 50, "fuse.fusefat fusefat");
    state.actionWindow.destinationMounts.Forget();
    state.options.blnAutoMode = true;
    // At the third look the stick's folder is moved aside, a bare folder takes its place and the
    // mount is removed, so 0001 to 0003 end up in the moved folder.
    window.onLook = [&](int look) {
        if (look != 3)
            return;
        ASSERT_TRUE(QDir().rename(target, target + "-pulled"));
        ASSERT_TRUE(QDir().mkdir(target));
        table.Unmount(target);
    };
    Answer({"N", "1", "5"});
    MakeFolders(context);
    EXPECT_EQ(Made(), QStringList());
    EXPECT_EQ(QDir(target + "-pulled").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"0001", "0002", "0003"}));
    const QString reason = ". The drive that held " + target + " is no longer there.";
    const QStringList entries = LogEntries();
    // 0004 and 0005 are refused with the drive reason instead of being made on the disk beneath,
    // and that counts as an error of the action.
    EXPECT_TRUE(entries.contains(" Was unable to create folder " + target + "/0004" + reason))
        << entries.join('\n').toStdString();
    EXPECT_TRUE(entries.contains(" Was unable to create folder " + target + "/0005" + reason));
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
}

// Alphanumeric names are base-36 values printed without leading zeros: index 10 is A, index 36 is
// "10", and "0Z0" gives "Z0". 000 to ZZZ gives every value from 0 to 46655.
TEST(MakeFolderNames, PatternsAndBase36) {
    EXPECT_EQ(NumericFolderPattern(1, 100), QStringLiteral("000#"));
    EXPECT_EQ(NumericFolderPattern(1, 9999), QStringLiteral("0000#"));
    EXPECT_EQ(NumericFolderPattern(5000, 10), QStringLiteral("000#"));
    const std::vector<QString> all =
        AlphanumericFolderNames(QStringLiteral("000"), QStringLiteral("ZZZ"));
    ASSERT_EQ(all.size(), 36u * 36u * 36u);
    EXPECT_EQ(all[0], QStringLiteral("0"));
    EXPECT_EQ(all[10], QStringLiteral("A"));
    EXPECT_EQ(all[36], QStringLiteral("10"));
    EXPECT_EQ(all.back(), QStringLiteral("ZZZ"));
    EXPECT_EQ(AlphanumericFolderNames(QStringLiteral("0Z0"), QStringLiteral("0Z0")),
              std::vector<QString>{QStringLiteral("Z0")});
    EXPECT_FALSE(IsReservedDeviceName(QStringLiteral("CON")));
}

}  // namespace
}  // namespace korvane
