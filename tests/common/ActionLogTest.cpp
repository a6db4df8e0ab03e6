#include <QFileInfo>

#include "LogFixture.h"

namespace korvane {
namespace {

using test::LogFixture;
const QString kCrLf = QStringLiteral("\r\n");

TEST(ActionLogNames, RunLogIsNamedAfterTheStartTime) {
    const QDateTime start(QDate(2026, 12, 13), QTime(2, 5, 9));
    EXPECT_EQ(ActionLogName(QStringLiteral("/data"), start),
              QStringLiteral("/data/KVAction 12.13.26 02.05.09.log"));
}

TEST(ActionLogNames, UnderlineIsTwoThirdsForEntriesOfSeveralLines) {
    struct Case {
        QString text;
        int hyphens;
    };
    const Case cases[] = {
        {QStringLiteral("0123456789"), 10},
        {QStringLiteral("0123\r\n6789"), 7},
        {QStringLiteral("ab\r\n"), 3},
        {QStringLiteral("a\nb"), 3},  // a bare LF is not a line break of an entry
        {QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UnderlineLength(c.text), c.hyphens);
    }
}

TEST_F(LogFixture, ActionLogHasItsHeaderEntriesAndFooter) {
    state.options.blnFileLog = true;
    OpenActionLog(state);
    WriteToActionLog(state, QStringLiteral("0123456789"));
    // Each entry is on disk as soon as it is written.
    EXPECT_TRUE(Read(state.paths.strActionLogFile).endsWith(QStringLiteral("----------\r\n\r\n")));
    WriteToActionLog(state, QStringLiteral("0123\r\n6789"));
    CloseActionLog(state);

    const QString expected = QStringLiteral("Opened Log at ") + GeneralNow() + kCrLf + kCrLf +
                             QStringLiteral("Logging is turned on.") + kCrLf + kCrLf +
                             QStringLiteral("0123456789") + kCrLf + QStringLiteral("----------") +
                             kCrLf + kCrLf + QStringLiteral("0123\r\n6789") + kCrLf +
                             QStringLiteral("-------") + kCrLf + kCrLf + kCrLf +
                             QStringLiteral("Closed Log at ") + GeneralNow() + kCrLf;
    EXPECT_EQ(Read(tree.path(QStringLiteral("KVAction 12.13.26 22.45.10.log"))), expected);
    EXPECT_TRUE(prompter.asked.empty());
}

// A name may hold a line break of its own; its entry keeps it as an escape, so every object
// stays on one line. The entries' own CR LF breaks stay as they are.
TEST_F(LogFixture, LineBreaksInsideNamesAreEscaped) {
    struct Case {
        QString text;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral(" Copy /a/two\nlines -- to -- /b/two\nlines "),
         QStringLiteral(" Copy /a/two\\nlines -- to -- /b/two\\nlines ")},
        {QStringLiteral(" Copy /a/cr\rname "), QStringLiteral(" Copy /a/cr\\rname ")},
        {QStringLiteral("\n\r/x\n"), QStringLiteral("\\n\\r/x\\n")},
        {QStringLiteral(" Folder: \r\n\r\n/a/b\n c"),
         QStringLiteral(" Folder: \r\n\r\n/a/b\\n c")},
        // A backslash and an n in a name stay as they are.
        {QStringLiteral("a\\nb"), QStringLiteral("a\\nb")},
    };
    state.options.blnFileLog = true;
    OpenActionLog(state);
    QString expected;
    for (const Case& c : cases) {
        WriteToActionLog(state, c.text);
        expected += c.written + kCrLf + QString(UnderlineLength(c.written), QLatin1Char('-')) +
                    kCrLf + kCrLf;
    }
    const QString log = Read(state.paths.strActionLogFile);
    EXPECT_TRUE(log.endsWith(expected)) << log.toStdString();
}

TEST_F(LogFixture, LoggingOffKeepsOnlyHeaderAndFooterButLaterSwitchingOnWrites) {
    OpenActionLog(state);
    WriteToActionLog(state, QStringLiteral("dropped"));
    state.options.blnFileLog = true;  // switched on in the options window during the run
    WriteToActionLog(state, QStringLiteral("kept"));
    CloseActionLog(state);
    const QString text = Read(state.paths.strActionLogFile);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Opened Log at ") + GeneralNow() + kCrLf + kCrLf +
                                QStringLiteral("Logging is turned off.") + kCrLf + kCrLf +
                                QStringLiteral("kept\r\n----\r\n\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("dropped")));
}

TEST_F(LogFixture, SecondStartInTheSameSecondKeepsTheEarlierLog) {
    const QString first = state.paths.strActionLogFile;
    tree.AddFile(QFileInfo(first).fileName(), "earlier run\r\n");
    OpenActionLog(state);
    CloseActionLog(state);
    EXPECT_EQ(state.paths.strActionLogFile,
              tree.path(QStringLiteral("KVAction 12.13.26 22.45.10_1.log")));
    EXPECT_EQ(Read(first), QStringLiteral("earlier run\r\n"));
    EXPECT_TRUE(Read(state.paths.strActionLogFile).startsWith(QStringLiteral("Opened Log at ")));
}

TEST_F(LogFixture, LogThatCannotBeOpenedIsReportedOnceAndTheRunGoesOn) {
    state.options.blnFileLog = true;
    state.paths.strActionLogFile = tree.path(QStringLiteral("missing/KVAction x.log"));
    prompter.Answer(vbOK);
    OpenActionLog(state);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.Last().text.startsWith(QStringLiteral("unexpected error ")));
    EXPECT_EQ(prompter.Last().style, vbOKOnly);
    for (int i = 0; i < 3; ++i) {
        WriteToActionLog(state, QStringLiteral("entry"));
    }
    CloseActionLog(state);
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST(LineWriters, WriteTextAndOneOrTwoLineEnds) {
    QString out;
    WriteLine(QStringLiteral("a"), out);
    WriteDoubleLine(QStringLiteral("b"), out);
    EXPECT_EQ(out, QStringLiteral("a\r\nb\r\n\r\n"));
}

}  // namespace
}  // namespace korvane
