/*
 * Tests CopyToTextFile for two actions: the list of shortcut targets and the numeric increment
 * list. Each test queues answers on a prompter and runs the action into a file under a temporary
 * out folder. It then checks the bytes written, the questions and message boxes shown, the log
 * lines and the error flag. A queued answer is used up when a question takes it, so one prompter
 * serves several runs in a row.
 */
#include <gtest/gtest.h>

#include "generate/ActionNames.h"
#include "generate/GenerateFixture.h"
#include "generate/ListWriter.h"

namespace korvane {
namespace {

class TargetsAndNumbersTest : public test::GenerateFixture {
protected:
    TargetsAndNumbersTest() {
        out = tree.AddFolder(QStringLiteral("out"));
        // Every question or box the action raises goes to `questions`, which returns the answers
        // queued with AnswerText and Answer, in order.
        state.platform.prompter = &questions;
    }

    QString out;
    test::DefaultsPrompter questions;
};

TEST_F(TargetsAndNumbersTest, ListsTheTargetsOfShortcutsOnly) {
    const QString song = tree.AddFile(QStringLiteral("Music/Rock/Song.mp3"));
    const QString first = tree.AddFile(QStringLiteral("Links/first.lnk"));
    // The target differs from the song only in letter case, yet the expected list holds `song`,
    // the spelling the file has on disk.
    shortcuts.targets[first] = tree.path(QStringLiteral("music/ROCK/song.mp3"));
    const QString web = tree.AddFile(QStringLiteral("Links/web.URL"));
    shortcuts.targets[web] = QStringLiteral("https://example.com/x");
    const QString empty = tree.AddFile(QStringLiteral("Links/empty.lnk"));
    const QString plain = tree.AddFile(QStringLiteral("Links/plain.txt"));
    // The list follows the selection order (first, web, empty), with plain left out; the unset
    // target of `empty` gives an empty line.
    for (const QString& path : {first, plain, web, empty})
        Select(path, true);
    state.action.strAction = kTargetPaths;
    window.addEof = true;
    window.destination = out + QStringLiteral("/targets.txt");

    ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Written);
    EXPECT_EQ(Read(window.destination),
              song.toUtf8() + "\r\nhttps://example.com/x\r\n\r\n*EOF\r\n");
    EXPECT_TRUE(LogEntries().contains(QStringLiteral(" ") + plain +
                                      QStringLiteral(" was left out of the target list ") +
                                      window.destination + QStringLiteral(": it is no shortcut.")));

    // A shortcut that cannot be read: the error report, and no list.
    shortcuts.failures[web] = kErrPathFileAccess;
    window.destination = out + QStringLiteral("/broken.txt");
    // This OK dismisses the error report box.
    questions.Answer(vbOK);
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Failed);
    EXPECT_TRUE(questions.Last().text.contains(window.destination +
                                               QStringLiteral(" was not written.\r\n\r\n") +
                                               QStringLiteral("unreadable shortcut: ") + web));
    // A failed list leaves no file behind, not even an empty one.
    EXPECT_FALSE(fs.Exists(window.destination));
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
}

TEST_F(TargetsAndNumbersTest, WritesNumberedLines) {
    state.action.strAction = kNumericIncrement;
    struct Case {
        const char* name;
        std::vector<std::optional<QString>> answers;
        bool addEof;
        QByteArray bytes;
    };
    // Case one traced: start 8, end 11, then "1" and the format "000#" pad each number to four
    // digits, and the template a*b gives a0008b up to a0011b. In "5 to 3" the start lies past the
    // end, so only the end marker is written.
    const Case cases[] = {
        {"a*b from 8 to 11",
         {QStringLiteral("8"), QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("000#"),
          QStringLiteral("a*b")},
         false,
         "a0008b\r\na0009b\r\na0010b\r\na0011b\r\n"},
        {"5 to 3",
         {QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("x*")},
         true,
         "*EOF\r\n"},
        {"no star, plain digits, same-length answer asked again",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"),
          QStringLiteral("same")},
         false,
         "same\r\nsame\r\n"},
        {"only the first star",
         {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("*-*")},
         false,
         "9-*\r\n10-*\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& answer : c.answers)
            questions.AnswerText(answer);
        window.addEof = c.addEof;
        window.destination = out + QStringLiteral("/numbers.txt");
        // Confirmed lets each case write over the numbers.txt of the case before it.
        ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::Confirmed), WriteOutcome::Written);
        EXPECT_EQ(Read(window.destination), c.bytes);
        // Each queued answer was taken, so each case asked exactly as many questions as it queued.
        EXPECT_TRUE(questions.texts.empty());
    }
    // The first five questions offer these defaults; the first case is what fills these five.
    EXPECT_EQ(questions.defaults.mid(0, 5),
              (QStringList{QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1"),
                           QStringLiteral("000#"), QStringLiteral("http://www.*.com")}));
    EXPECT_EQ(questions.asked[0].text, QStringLiteral("Numeric Starting Point"));
    EXPECT_EQ(questions.asked[4].text,
              QStringLiteral("Enter Line Text.  Type * where number goes"));
    EXPECT_TRUE(questions.asked[0].title.isEmpty());
}

TEST_F(TargetsAndNumbersTest, RefusesAnswersAndLoopsBack) {
    state.action.strAction = kNumericIncrement;
    window.destination = out + QStringLiteral("/numbers.txt");
    // Three answers are refused: "12a" as the starting point, "x" as the ending point, and the
    // format "00", which has no #; the three OKs below dismiss those boxes.
    for (const char* answer : {"12a", "1", "x", "1", "4", "1", "00", "#", "n*"})
        questions.AnswerText(QString::fromLatin1(answer));
    for (int i = 0; i < 3; ++i)
        questions.Answer(vbOK);
    ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Written);
    EXPECT_EQ(Read(window.destination), "n1\r\nn2\r\nn3\r\nn4\r\n");
    QStringList messages;
    QStringList boxes;
    for (const auto& asked : questions.asked) {
        (asked.kind == QLatin1String("MsgBox") ? messages : boxes).push_back(asked.text);
    }
    EXPECT_EQ(messages[0], QStringLiteral("\"12a\" is not numeric."));
    EXPECT_EQ(messages[1], QStringLiteral("\"x\" is not numeric."));
    EXPECT_TRUE(messages[2].startsWith(
        QStringLiteral("A # symbol is required to represent the number used in the numeric "
                       "increment.\r\nThe zeros represent")));
    // The ending point's refusal starts again at the starting point.
    EXPECT_EQ(boxes[3], QStringLiteral("Numeric Starting Point"));
}

TEST_F(TargetsAndNumbersTest, CancelLeavesTheOldFileAsItWas) {
    state.action.strAction = kNumericIncrement;
    const QString old = tree.AddFile(QStringLiteral("out/numbers.txt"), "old\r\n");
    window.destination = old;
    for (const char* answer : {"1", "3", "0"})
        questions.AnswerText(QString::fromLatin1(answer));
    questions.AnswerText(std::nullopt);  // Cancel at the template
    // This OK dismisses the "Canceled" box.
    questions.Answer(vbOK);
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::Confirmed), WriteOutcome::Cancelled);
    EXPECT_EQ(questions.Last().text, QStringLiteral("Canceled"));
    // The window is hidden once while the questions run and is enabled again once afterwards.
    EXPECT_EQ(window.hidden, 1);
    EXPECT_EQ(window.reEnabled, 1);
    EXPECT_EQ(Read(old), "old\r\n");
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    // Cancelling leaves no temporary file next to the destination.
    EXPECT_TRUE(Temporaries().isEmpty());

    // Stop during the lines: the whole 32-bit range was asked for; the old file stays.
    for (const char* answer : {"1", "2147483647", "0", "n*"})
        questions.AnswerText(QString::fromLatin1(answer));
    // The fake window reports a stop at its third look, so the log names n3 as the last line made.
    window.stopAtLook = 3;
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::Confirmed), WriteOutcome::Cancelled);
    EXPECT_EQ(Read(old), "old\r\n");
    EXPECT_TRUE(Temporaries().isEmpty());
    ASSERT_FALSE(window.progress.empty());
    EXPECT_EQ(window.progress.front(), (std::pair<qint64, qint64>{1, 2147483647}));
    EXPECT_EQ(window.progressEnded, 1);
    EXPECT_EQ(LogEntries().last(), QStringLiteral(" User stopped the numeric increment list ") +
                                       old +
                                       QStringLiteral(" after the line n3; the list was not "
                                                      "written."));
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    // Reset so the next run is not stopped.
    window.stopAtLook = 0;

    // Past the 32-bit range: the error report, and nothing written.
    window.destination = out + QStringLiteral("/big.txt");
    // A starting point of 2147483648, one past the 32-bit maximum, fails at once; the OK dismisses
    // the error report.
    questions.AnswerText(QStringLiteral("2147483648"));
    questions.Answer(vbOK);
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Failed);
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_FALSE(fs.Exists(window.destination));
}

}  // namespace
}  // namespace korvane
