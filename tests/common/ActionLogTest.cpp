#include <QFileInfo>
#include <QSet>

#include <iterator>

#include "LogFixture.h"
#include "common/platform/PathBytes.h"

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

// An entry's stamp may be kept for the second it names, never across a change of the
// separators or of what the clock says of that second.
TEST_F(LogFixture, EntriesAreStampedWithTheTimeAndSeparatorsOfTheirOwn) {
    const QDateTime utc(QDate(2026, 12, 13), QTime(22, 45, 10), Qt::UTC);
    clock.Set(utc);
    EXPECT_EQ(LogTime(state), QStringLiteral("12/13/2026 22:45:10"));
    // The same second, told in another offset.
    clock.Set(utc.toOffsetFromUtc(3600));
    EXPECT_EQ(LogTime(state), QStringLiteral("12/13/2026 23:45:10"));

    SystemClock system;
    state.platform.clock = &system;
    for (const auto& [date, time] : {std::pair{'/', ':'}, std::pair{'.', '-'}}) {
        state.platform.locale.dateSeparator = QLatin1Char(date);
        state.platform.locale.timeSeparator = QLatin1Char(time);
        const auto now = [&] {
            return FormatDate(QDateTime::currentDateTime(), QStringLiteral("mm/dd/yyyy hh:mm:ss"),
                              state.platform.locale);
        };
        QString expected;
        QString stamp;
        do {  // read again where a second ended meanwhile
            expected = now();
            stamp = LogTime(state);
        } while (now() != expected);
        EXPECT_EQ(stamp, expected);
        EXPECT_EQ(stamp.count(QLatin1Char(date)), 2) << stamp.toStdString();
    }
}

TEST_F(LogFixture, ActionLogHasItsHeaderEntriesAndFooter) {
    state.options.blnFileLog = true;
    OpenActionLog(state);
    WriteToActionLog(state, QStringLiteral("0123456789"));
    // Each entry is on disk as soon as it is written.
    EXPECT_TRUE(Read(state.paths.strActionLogFile).endsWith(QStringLiteral("----------\r\n\r\n")));
    WriteToActionLog(state, QStringList{QStringLiteral("0123"), QStringLiteral("6789")});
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

// A name may hold line breaks and backslashes of its own. Its entry stays one line whatever the
// name holds, and no two names log alike: a line break is written as an escape, and a run of
// backslashes that would read as part of one is doubled. An entry of several lines gives its
// own lines apart; a name inside one of them is escaped the same way.
TEST_F(LogFixture, NamesKeepTheirEntryOnOneLineAndNeverLogAlike) {
    struct Case {
        QString name;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("two\r\nlines"), QStringLiteral(R"(two\r\nlines)")},
        {QStringLiteral("cr\rname"), QStringLiteral(R"(cr\rname)")},
        {QStringLiteral("lf\nname"), QStringLiteral(R"(lf\nname)")},
        {QStringLiteral(R"(lf\nname)"), QStringLiteral(R"(lf\\nname)")},  // the two characters
        {QStringLiteral("lf\\\nname"), QStringLiteral(R"(lf\\\nname)")},  // a backslash, a LF
        {QStringLiteral(R"(lf\\nname)"), QStringLiteral(R"(lf\\\\nname)")},
        {QStringLiteral("\n\r"), QStringLiteral(R"(\n\r)")},
        {QStringLiteral(R"(\n\r)"), QStringLiteral(R"(\\n\\r)")},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("name"), QStringLiteral(R"(nul\0name)")},
        {QStringLiteral(R"(nul\0name)"), QStringLiteral(R"(nul\\0name)")},  // the two characters
        // Backslashes before anything else stay as they are.
        {QStringLiteral(R"(a\b\\c\)"), QStringLiteral(R"(a\b\\c\)")},
        // A byte that is not UTF-8 is written as an escape: "bad?.wav" is another file.
        {DecodePathBytes("bad\xff.wav"), QStringLiteral(R"(bad\xFF.wav)")},
        {QStringLiteral("bad?.wav"), QStringLiteral("bad?.wav")},
        // The four characters "\xFF" of a name are not that byte.
        {QStringLiteral(R"(bad\xFF.wav)"), QStringLiteral(R"(bad\\xFF.wav)")},
        {QStringLiteral("\\") + DecodePathBytes("\x80"), QStringLiteral(R"(\\\x80)")},
        {QStringLiteral(R"(\x)"), QStringLiteral(R"(\\x)")},
        // Characters beyond the first 65,536 and U+FEFF are characters like any other.
        {QString::fromUcs4(U"\U00010080\U0001F3B5"), QString::fromUcs4(U"\U00010080\U0001F3B5")},
        {QStringLiteral("\uFEFFbom.wav"), QStringLiteral("\uFEFFbom.wav")},
    };
    state.options.blnFileLog = true;
    OpenActionLog(state);
    const QString header = Read(state.paths.strActionLogFile);
    QString expected;
    QSet<QString> written;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        const QString line = QStringLiteral(" Copy /a/") + c.name + QStringLiteral(" -- to -- /b");
        WriteToActionLog(state, line);
        EXPECT_EQ(EscapeLineBreaks(line),
                  QStringLiteral(" Copy /a/") + c.written + QStringLiteral(" -- to -- /b"));
        expected += EscapeLineBreaks(line) + kCrLf +
                    QString(UnderlineLength(EscapeLineBreaks(line)), QLatin1Char('-')) + kCrLf +
                    kCrLf;
        written.insert(c.written);
    }
    EXPECT_EQ(written.size(), qsizetype(std::size(cases)));
    WriteToActionLog(state, QStringList{QStringLiteral(" Folder: "), QString(),
                                        QStringLiteral("/a/two\r\nlines"), QString()});
    const QString folderEntry = QStringLiteral(" Folder: \r\n\r\n/a/two\\r\\nlines\r\n");
    expected += folderEntry + kCrLf + QString(UnderlineLength(folderEntry), QLatin1Char('-')) +
                kCrLf + kCrLf;
    EXPECT_EQ(Read(state.paths.strActionLogFile), header + expected);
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
