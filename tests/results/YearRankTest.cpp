/*
 * Checks MakeYearRank, which finds a year-like pattern in a name and writes it in a normal form.
 * It is tested against fixed cases and against YearRankWalkedInFull, a slow reference that tries
 * each table row in order and each window from right to left. FileYearRank and FolderYearRank are
 * checked for taking the name before the folder and for dropping years out of range. Every call
 * passes 2046 as the limit, the exclusive upper bound of an accepted year.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <cstdint>
#include <iterator>
#include <vector>

#include "results/YearRank.h"

namespace korvane {
namespace {

struct YearRankCase {
    const char* text;
    const char* expected;
};

// A year is accepted only strictly between 1450 and the limit: "Song 1451" and "Song 2045" give a
// year, "Song 1450", "Song 2046" and "Track (1066)" give nothing. "1970 Song 1985" gives 1985
// because each row is tried on windows from the right.
TEST(MakeYearRankTest, FindsTheFirstAcceptedPatternInNormalForm) {
    const YearRankCase cases[] = {
        {"1985-012 Artist - Title", "1985-012"},
        {"19850512 x", "1985-05"},
        {"198505 Song", "1985-05"},
        {"051985 Song", "1985-05"},
        {"Jan 1985 x", "1985-01"},
        {"1985 Jan x", "1985-01"},
        {"Dec-1999", "1999-12"},
        {"dEc-1999", "1999-12"},
        {"Song (1999)", "1999"},
        {"Song {1999}", "1999"},
        {"Track (1066)", ""},
        {"Song 2045", "2045"},
        {"Song 2046", ""},
        {"Song 1451", "1451"},
        {"Song 1450", ""},
        {"Song 500 BC", "BC 0500"},
        {"2000BC", "BC 2000"},
        {"BC 2000 x", "BC 2000"},
        {"Song 1985ish", "1985ish"},
        {"x 1985_", "1985+"},
        {"Artist 1985+", "1985+"},
        {"Song 199_", "199?"},
        {"Song 203_", "203?"},
        {"Song 146_", "146?"},
        {"Song 204_", ""},
        {"Song 145_", ""},
        {"Song ().mp3", "Unknown"},
        {"Song [] x", "Unknown"},
        {"() Song", ""},
        {"1970 Song 1985", "1985"},
        {"x 2012 07", "2012-07"},
        {"x 7 2012", "2012-07"},
        {"", ""},
        {"abc", ""},
        {"1985MAR", "1985-03"},
        {"Mar1985", "1985-03"},
        // Letters whose capitals are longer than they are keep every position in its place.
        {"Straße 1985", "1985"},
        {"Große Jan 1985", "1985-01"},
        {"ﬁnale (1999)", "1999"},
        {"ŉ 500 BC", "BC 0500"},
        {"ß1985", "1985"},
        // A name's own "#" match the pattern's as they stand, also with fewer than three digits.
        {"bc###+", "bc 0###"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text goes in as UTF-8, so the cases with ß, ﬁ and ŉ reach MakeYearRank as single
        // characters.
        EXPECT_EQ(MakeYearRank(QString::fromUtf8(c.text), 2046), QString::fromUtf8(c.expected));
    }
}

// Texts shorter than the patterns, or made of the patterns' own characters, give nothing: a
// "#" or "?" in a name is no digit and no wildcard.
TEST(MakeYearRankTest, ShortAndPatternLikeTextsGiveNothing) {
    // "ü1985x" still finds 1985, so a non-ASCII letter before the digits does not stop the bare
    // four-digit row.
    const YearRankCase cases[] = {
        {"#", ""},      {"##", ""},     {"(", ""},          {"()", ""},       {"B", ""},
        {"BC", ""},     {"####", ""},   {"{####}", ""},     {"########", ""}, {"?", ""},
        {"x ????", ""}, {"x ###_", ""}, {"ü1985x", "1985"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeYearRank(QString::fromUtf8(c.text), 2046), QString::fromUtf8(c.expected));
    }
}

// The table walked as written, row by row and window by window from the right, with no short
// cuts: what every quicker way of finding the Year-Rank must agree with.
QString YearRankWalkedInFull(const QString& text, int limit) {
    // One table row: a pattern where "#" is a digit and "?" any character, an output template, and
    // which check the matched digits must pass.
    struct Row {
        QString pattern;
        QString output;
        int accept;  // 0 year at 1, 1 year at the last four, 2 at 2, 3 at 3, 4 always, 5 decade,
                     // 6 not at the start
    };
    std::vector<Row> rows;
    const QStringList months = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Rows are tried in the order pushed, and the first row with an accepted window returns. An
    // earlier row therefore wins over a later row that would match further right.
    rows.push_back({"########", "1234-56", 0});
    rows.push_back({"####-###", "12345678", 0});
    for (const QString& m : months)
        rows.push_back({m + "?####", "5678-123##", 1});
    for (const QString& m : months)
        rows.push_back({"####?" + m, "1234-678##", 0});
    for (const QString& m : months)
        rows.push_back({m + "####", "4567-123##", 1});
    for (const QString& m : months)
        rows.push_back({"####" + m, "1234-567##", 0});
    const Row rest[] = {
        {"{####}.", "2345", 2},    {"(####).", "2345", 2},    {" {####}", "3456", 3},
        {" (####)", "3456", 3},    {"####?##", "1234-67", 0}, {"##?####", "4567-12", 1},
        {"####?BC", "67 1234", 4}, {"BC?####", "12 4567", 4}, {"####ISH", "1234567", 0},
        {"######", "1234-56", 0},  {"######", "3456-12", 1},  {"####BC", "56 1234", 4},
        {"BC####", "12 3456", 4},  {"###?BC", "56 0123", 4},  {"BC?###", "12 0456", 4},
        {"{####}", "2345", 2},     {"(####)", "2345", 2},     {"####?#", "1234-6", 0},
        {"#?####", "3456-01", 1},  {"####_", "1234+", 0},     {"####+", "1234+", 0},
        {"###BC", "45 0123", 4},   {"BC###", "12 0345", 4},   {"####", "1234", 0},
        {"###_", "123?", 5},       {"()", "Unknown", 6},      {"{}", "Unknown", 6},
        {"[]", "Unknown", 6}};
    rows.insert(rows.end(), std::begin(rest), std::end(rest));
    // QChar::toUpper maps each character to one character, so positions in upper line up with
    // text. The Straße and ß cases need this, because a whole-string upper-casing would turn ß
    // into two letters and shift every later position.
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    // Reads the original text, not upper. Returns -1 if any character in the window is not an
    // ASCII digit, and year then rejects -1.
    auto digits = [&](int at, int count) {
        int value = 0;
        for (int i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i].unicode() - '0');
        }
        return value;
    };
    // Both bounds are exclusive: with limit 2046, 1451 through 2045 pass.
    auto year = [&](int value) { return value > 1450 && value < limit; };
    for (const Row& row : rows) {
        const int length = int(row.pattern.size());
        // Windows run from the rightmost start down to 0, so within one row the match nearest the
        // end of the text wins.
        for (int start = int(text.size()) - length; start >= 0; --start) {
            bool equal = true;
            bool wild = true;
            // A window matches if it equals the pattern literally or under the wildcards. The
            // literal test is why a name's own "#" matches the pattern's "#": "bc###+" equals
            // "BC###" upper-cased and gives "bc 0###".
            for (int i = 0; i < length; ++i) {
                const QChar t = upper[start + i];
                const QChar p = row.pattern[i];
                equal = equal && t == p;
                if (p == '#')
                    wild = wild && t >= '0' && t <= '9';
                else if (p != '?')
                    wild = wild && t == p;
            }
            if (!equal && !wild)
                continue;
            bool accepted = false;
            // Kinds 0 to 3 check four digits at different offsets in the window, kind 4 accepts
            // any window, kind 5 checks three digits as a decade, and kind 6 needs the window not
            // to open the text.
            switch (row.accept) {
                case 0:
                    accepted = year(digits(start, 4));
                    break;
                case 1:
                    accepted = year(digits(start + length - 4, 4));
                    break;
                case 2:
                    accepted = year(digits(start + 1, 4));
                    break;
                case 3:
                    accepted = year(digits(start + 2, 4));
                    break;
                case 4:
                    accepted = true;
                    break;
                // With limit 2046 the decade must lie from 146 through 203, which is why "146_"
                // and "203_" give a result and "145_" and "204_" do not.
                case 5: {
                    const int decade = digits(start, 3);
                    accepted = decade > 145 && decade < limit / 10;
                    break;
                }
                // Kind 6 is the empty bracket pair, refused at start 0, so "() Song" gives nothing
                // while "Song ().mp3" gives "Unknown".
                default:
                    accepted = start > 0;
                    break;
            }
            if (!accepted)
                continue;
            QString result;
            // Template digits 1 to 8 copy the text character at that offset in the window, and
            // other characters copy as they stand. Example: "Jan 1985" matches "JAN?####" with
            // template "5678-123##", which builds "1985-Jan".
            for (QChar c : row.output) {
                if (c == '#') {
                    // At the first "#" the output ends. If its last three characters name a month,
                    // in any case, they become the month's two-digit number, so "1985-Jan" becomes
                    // "1985-01" and "dEc-1999" becomes "1999-12".
                    const int m = int(months.indexOf(result.right(3).toUpper()));
                    if (m >= 0) {
                        result.chop(3);
                        result += QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
                    }
                    return result;
                }
                // Characters come from text, not upper, so letters keep their case, as "bc 0###"
                // shows.
                result += c >= '1' && c <= '8' ? text[start + (c.unicode() - '1')] : c;
            }
            return result;
        }
    }
    return {};
}

// Names made of the pieces the table looks for, in every order, give what walking the whole table
// gives: the quick rejections never drop a row that would have matched.
TEST(MakeYearRankTest, AgreesWithTheTableWalkedInFull) {
    // The pieces are fragments of the table's patterns plus near misses such as "14", "204", "-0",
    // "#", "?" and ß, so random joins land on the edges of the quick rejections.
    const char* pieces[] = {"1", "19", "198", "1985", "2001", "0",    "7",   "12",  "-",
                            "_", "+",  " ",   "(",    ")",    ").",   "{",   "}",   "}.",
                            "[", "]",  "BC",  "bc",   "ish",  "Jan",  "may", "DEC", "sep",
                            "#", "?",  "ß",   "ﬁ",    "x",    ".mp3", "-0",  "14",  "204"};
    // A fixed-seed linear congruential generator makes the 4000 texts the same on every run. The
    // shift drops the weakest low bits.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 4000; ++i) {
        QString text;
        // Zero to six pieces, so the empty text is among the inputs.
        const int count = int(next() % 7);
        for (int k = 0; k < count; ++k)
            text += QString::fromUtf8(pieces[next() % std::size(pieces)]);
        // ASSERT stops at the first disagreement and prints the text that caused it.
        ASSERT_EQ(MakeYearRank(text, 2046), YearRankWalkedInFull(text, 2046)) << text.toStdString();
    }
}

TEST(RowYearRankTest, NameRulesComeFirstAndYearsOutsideTheLimitsAreDropped) {
    // The name's year-and-number pattern is taken before anything in the folder, whether it stands
    // at the front or at the end of the name.
    EXPECT_EQ(FileYearRank("2004-017 Some Title.mp3", "/music", 2046), "2004-017");
    EXPECT_EQ(FileYearRank("Title 1999-003.flac", "/music", 2046), "1999-003");
    EXPECT_EQ(FileYearRank("Title 1999-003.m", "/music", 2046), "1999-003");
    // 1300 is below the lower bound, so nothing is returned even though the pattern matches.
    EXPECT_EQ(FileYearRank("1300-001 Old.mp3", "/music", 2046), "");
    // The name has no year, so the folder path's "(1999)" gives the rank. With neither giving one
    // the result is empty.
    EXPECT_EQ(FileYearRank("Plain.mp3", "/music/Best of (1999)", 2046), "1999");
    EXPECT_EQ(FileYearRank("Plain.mp3", "/music", 2046), "");
    // A candidate that does not start with four digits is written as found.
    EXPECT_EQ(FileYearRank("Song 500 BC.mp3", "/music", 2046), "BC 0500");

    // A folder's own name comes first; only "Disc", which has none, falls back to the path, whose
    // "Jan 1985" gives "1985-01".
    EXPECT_EQ(FolderYearRank("1998-044 Live", "/music/1998-044 Live", 2046), "1998-044");
    EXPECT_EQ(FolderYearRank("Best of 2001-007", "/music/Best of 2001-007", 2046), "2001-007");
    EXPECT_EQ(FolderYearRank("Disc", "/music/Jan 1985/Disc", 2046), "1985-01");
}

}  // namespace
}  // namespace korvane
