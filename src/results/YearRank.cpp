/*
 * Finds a date-like mark in a name or path by trying a fixed, ordered table of wildcard patterns,
 * then rewriting the first acceptable match through that row's output template. The table is built
 * once, on first use. For each text, FactsOf gathers in one pass the literal pieces and digit runs
 * the text holds, so rows that need pieces or longer digit runs are skipped before any window is
 * compared. Within a row, windows are tried from the end of the text backwards, and the first row
 * in table order that gives an accepted match wins. Name rules for a "####-###" mark come before
 * the table, and Qualified drops a result that starts with an out-of-range year.
 */
#include "results/YearRank.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace korvane {

namespace {

// How a row checks a matched window. Year1, YearLast4, Year2 and Year3 need the four digits at the
// window's start, at its end, one place in or two places in to form a year. Decade1 reads three
// digits as a decade. Always accepts. NotAtStart accepts any window that does not begin at
// position 0.
enum class Accept { Year1, YearLast4, Year2, Year3, Always, Decade1, NotAtStart };

// The literal pieces a row may need, as bits: a text that lacks one of a row's pieces cannot
// match the row by its wildcards.
constexpr std::uint32_t kDash = 1u << 0;
constexpr std::uint32_t kOpenBrace = 1u << 1;
constexpr std::uint32_t kCloseBraceDot = 1u << 2;
constexpr std::uint32_t kOpenParen = 1u << 3;
constexpr std::uint32_t kCloseParenDot = 1u << 4;
constexpr std::uint32_t kBlankBrace = 1u << 5;
constexpr std::uint32_t kCloseBrace = 1u << 6;
constexpr std::uint32_t kBlankParen = 1u << 7;
constexpr std::uint32_t kCloseParen = 1u << 8;
constexpr std::uint32_t kBC = 1u << 9;
constexpr std::uint32_t kISH = 1u << 10;
constexpr std::uint32_t kUnderscore = 1u << 11;
constexpr std::uint32_t kPlus = 1u << 12;
constexpr std::uint32_t kParens = 1u << 13;
constexpr std::uint32_t kBraces = 1u << 14;
constexpr std::uint32_t kBrackets = 1u << 15;
constexpr std::uint32_t kFirstMonth = 1u << 16;  // JAN; the eleven months after it follow

// Rows are kept in table order, which is their precedence: an earlier row that matches anywhere
// wins over a later one, so the plain "####" row stands after the forms that contain it.
struct YearRankRow {
    QString pattern;  // upper case
    QString output;
    Accept accept;
    QStringList runs;  // the pattern's runs of literal characters; a text without one can't match
    std::uint32_t pieces = 0;  // the same runs as bits
    int digitRun = 0;          // the longest run of "#" the pattern holds
    int firstDigit = -1;       // the place of the pattern's first "#"; -1 when it has none
    int firstRun = 0;          // the "#" in a row from there
};

constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A run in neither list gives no bit, so the prefilter asks nothing for it and only the window
// comparison tests it. Month bits run upwards from kFirstMonth, JAN lowest, DEC at bit 27.
std::uint32_t PieceBit(const QString& run) {
    static const std::array<std::pair<const char*, std::uint32_t>, 16> kPieces = {{
        {"-", kDash},
        {"{", kOpenBrace},
        {"}.", kCloseBraceDot},
        {"(", kOpenParen},
        {").", kCloseParenDot},
        {" {", kBlankBrace},
        {"}", kCloseBrace},
        {" (", kBlankParen},
        {")", kCloseParen},
        {"BC", kBC},
        {"ISH", kISH},
        {"_", kUnderscore},
        {"+", kPlus},
        {"()", kParens},
        {"{}", kBraces},
        {"[]", kBrackets},
    }};
    for (const auto& [text, bit] : kPieces) {
        if (run == QLatin1String(text))
            return bit;
    }
    for (size_t m = 0; m < kMonths.size(); ++m) {
        if (run == QLatin1String(kMonths[m]))
            return kFirstMonth << m;
    }
    return 0;
}

std::uint32_t PiecesOf(const QStringList& runs) {
    std::uint32_t pieces = 0;
    for (const QString& run : runs)
        pieces |= PieceBit(run);
    return pieces;
}

const std::vector<YearRankRow>& YearRankTable() {
    static const std::vector<YearRankRow> table = [] {
        const auto& months = kMonths;
        std::vector<YearRankRow> rows;
        // Splits the upper-case pattern into literal runs at every "#" and "?", and measures its
        // "#" runs. For "JAN?####" the runs are [JAN], digitRun 4, firstDigit 4, firstRun 4. For
        // "##?####" there are no runs, digitRun 4, firstDigit 0, firstRun 2.
        auto add = [&](const QString& pattern, const char* output, Accept accept) {
            const QString upper = pattern.toUpper();
            QStringList runs;
            QString run;
            for (QChar c : upper) {
                if (c == QLatin1Char('#') || c == QLatin1Char('?')) {
                    if (!run.isEmpty())
                        runs << run;
                    run.clear();
                } else {
                    run += c;
                }
            }
            if (!run.isEmpty())
                runs << run;
            int digitRun = 0;
            int current = 0;
            for (QChar c : upper) {
                current = c == QLatin1Char('#') ? current + 1 : 0;
                digitRun = std::max(digitRun, current);
            }
            const int firstDigit = int(upper.indexOf(QLatin1Char('#')));
            int firstRun = 0;
            while (firstDigit >= 0 && firstDigit + firstRun < upper.size() &&
                   upper[firstDigit + firstRun] == QLatin1Char('#'))
                ++firstRun;
            rows.push_back({upper, QString::fromLatin1(output), accept, runs, PiecesOf(runs),
                            digitRun, firstDigit, firstRun});
        };
        auto L = [](const char* text) { return QString::fromLatin1(text); };
        // In an output template, a digit 1 to 8 copies the window's character at that place,
        // counting from 1. A "#" turns the three letters before it into a two-digit month number
        // and ends the output. Any other character is copied as it is. "19850312" gives "1985-03".
        add(L("########"), "1234-56", Accept::Year1);
        add(L("####-###"), "12345678", Accept::Year1);
        // "Jan 1985" matches "JAN?####": "5678" copies "1985", "123" copies "Jan" from the
        // original text, and "#" turns it into "01", giving "1985-01".
        for (auto m : months)
            add(L(m) + L("?####"), "5678-123##", Accept::YearLast4);
        for (auto m : months)
            add(L("####?") + L(m), "1234-678##", Accept::Year1);
        for (auto m : months)
            add(L(m) + L("####"), "4567-123##", Accept::YearLast4);
        for (auto m : months)
            add(L("####") + L(m), "1234-567##", Accept::Year1);
        add(L("{####}."), "2345", Accept::Year2);
        add(L("(####)."), "2345", Accept::Year2);
        add(L(" {####}"), "3456", Accept::Year3);
        add(L(" (####)"), "3456", Accept::Year3);
        add(L("####?##"), "1234-67", Accept::Year1);
        add(L("##?####"), "4567-12", Accept::YearLast4);
        add(L("####?BC"), "67 1234", Accept::Always);
        add(L("BC?####"), "12 4567", Accept::Always);
        add(L("####ish"), "1234567", Accept::Year1);
        // The same six-digit form twice: first as year then month, and, when the first four digits
        // are no year, as month then year. "198501" gives "1985-01". "011985" fails the first row
        // (0119 is 119) and gives "1985-01" through the second.
        add(L("######"), "1234-56", Accept::Year1);
        add(L("######"), "3456-12", Accept::YearLast4);
        add(L("####BC"), "56 1234", Accept::Always);
        add(L("BC####"), "12 3456", Accept::Always);
        add(L("###?BC"), "56 0123", Accept::Always);
        add(L("BC?###"), "12 0456", Accept::Always);
        add(L("{####}"), "2345", Accept::Year2);
        add(L("(####)"), "2345", Accept::Year2);
        add(L("####?#"), "1234-6", Accept::Year1);
        add(L("#?####"), "3456-01", Accept::YearLast4);
        add(L("####_"), "1234+", Accept::Year1);
        add(L("####+"), "1234+", Accept::Year1);
        add(L("###BC"), "45 0123", Accept::Always);
        add(L("BC###"), "12 0345", Accept::Always);
        add(L("####"), "1234", Accept::Year1);
        // The "?" in this output is copied as a literal: "198_" gives "198?".
        add(L("###_"), "123?", Accept::Decade1);
        // The last three rows need no digits, and a window at the very start of the text is
        // refused: "Song ()" gives "Unknown", while "()" alone gives nothing.
        add(L("()"), "Unknown", Accept::NotAtStart);
        add(L("{}"), "Unknown", Accept::NotAtStart);
        add(L("[]"), "Unknown", Accept::NotAtStart);
        return rows;
    }();
    return table;
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The number written by `count` digits at `start`, or -1 when any of them is not a digit.
int DigitsValue(const QString& text, int start, int count) {
    int value = 0;
    for (int i = start; i < start + count; ++i) {
        if (!IsAsciiDigit(text[i]))
            return -1;
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

// Both bounds are exclusive: 1450 itself and intYearLimit itself are not years.
bool IsYear(int value, int intYearLimit) {
    return value > 1450 && value < intYearLimit;
}

// Two ways to match are tracked together, and the loop gives up as soon as both fail. In the
// first, the window equals the pattern character for character, so a text's own "#" or "?" match
// as they stand. In the second, it matches as wildcards, "#" an ASCII digit and "?" any character.
// Precondition: the window lies within the text.
bool WindowMatches(const QString& upper, int start, const QString& pattern) {
    bool equal = true;
    bool wild = true;
    for (int i = 0; i < pattern.size() && (equal || wild); ++i) {
        const QChar t = upper[start + i];
        const QChar p = pattern[i];
        if (t != p)
            equal = false;
        if (p == QLatin1Char('#')) {
            if (!IsAsciiDigit(t))
                wild = false;
        } else if (p != QLatin1Char('?') && t != p) {
            wild = false;
        }
    }
    return equal || wild;
}

// Reads its digits from the original text at the same places as the upper-case window, since
// upper-casing keeps every position. YearLast4 counts back from the window's end.
bool Accepted(const YearRankRow& row, const QString& text, int start, int intYearLimit) {
    const int length = row.pattern.size();
    switch (row.accept) {
        case Accept::Year1:
            return IsYear(DigitsValue(text, start, 4), intYearLimit);
        case Accept::YearLast4:
            return IsYear(DigitsValue(text, start + length - 4, 4), intYearLimit);
        case Accept::Year2:
            return IsYear(DigitsValue(text, start + 1, 4), intYearLimit);
        case Accept::Year3:
            return IsYear(DigitsValue(text, start + 2, 4), intYearLimit);
        case Accept::Always:
            return true;
        case Accept::Decade1: {
            const int decade = DigitsValue(text, start, 3);
            // The decade bounds are the year bounds divided by ten: with a limit of 2030, decades
            // 146 to 202 pass.
            return decade > 145 && decade < intYearLimit / 10;
        }
        case Accept::NotAtStart:
            return start > 0;
    }
    return false;
}

// The month's letters are replaced by its number only when the three characters before "#" are a
// month name. Otherwise the output is simply cut off at "#".
QString BuildOutput(const QString& output, const QString& text, int start) {
    static const std::array<const char*, 12> months = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QString result;
    for (QChar c : output) {
        if (c == QLatin1Char('#')) {
            const QString last = result.right(3).toUpper();
            for (int m = 0; m < 12; ++m) {
                if (last == QLatin1String(months[size_t(m)])) {
                    result.chop(3);
                    result += QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
                    break;
                }
            }
            return result;
        }
        if (c >= QLatin1Char('1') && c <= QLatin1Char('8')) {
            result += text[start + (c.unicode() - '1')];
        } else {
            result += c;
        }
    }
    return result;
}

// VB-style "Like" for the few name rules: "#" a digit, "?" one character, "*" any run.
bool NameLike(QStringView text, QStringView pattern) {
    // Patterns here hold at most one "*", at the start or the end.
    if (pattern.startsWith(QLatin1Char('*'))) {
        // A leading "*" compares only the text's last characters, as many as the rest of the
        // pattern holds. A trailing "*" compares only the first characters.
        const QStringView tail = pattern.mid(1);
        if (text.size() < tail.size())
            return false;
        return NameLike(text.right(tail.size()), tail);
    }
    if (pattern.endsWith(QLatin1Char('*'))) {
        const QStringView head = pattern.left(pattern.size() - 1);
        if (text.size() < head.size())
            return false;
        return NameLike(text.left(head.size()), head);
    }
    // Without a "*", the lengths must agree and each place is compared. Letters count with their
    // case.
    if (text.size() != pattern.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar p = pattern[i];
        if (p == QLatin1Char('#')) {
            if (!IsAsciiDigit(text[i]))
                return false;
        } else if (p != QLatin1Char('?') && p != text[i]) {
            return false;
        }
    }
    return true;
}

// The "####-###" forms a name carries itself; `folderRule` adds the rule for a trailing one.
QString NameRuleCandidate(const QString& name, bool folderRule) {
    // Every form holds a "-" and eight characters.
    if (name.size() < 8 || !name.contains(QLatin1Char('-')))
        return {};
    // A mark at the start wins over one before an extension. The eight characters come back
    // without a year check, which Qualified applies later.
    if (NameLike(name, u"####-###*"))
        return name.left(8);
    static const std::array<QStringView, 4> kEndings = {u"*####-###.????", u"*####-###.???",
                                                        u"*####-###.??", u"*####-###.?"};
    // The mark ends just before the dot of an n-character extension. For "x1985-012.jpg" (13
    // characters, n = 3) it starts at 13 - 3 - 1 - 8 = 1, giving "1985-012".
    for (int n = 4; n >= 1; --n) {
        if (NameLike(name, kEndings[size_t(4 - n)]))
            return name.mid(name.size() - n - 1 - 8, 8);
    }
    // Only folder rows take a mark at the very end of the name, as in "Album 1985-012".
    if (folderRule && NameLike(name, u"*####-###"))
        return name.right(8);
    return {};
}

// A candidate shorter than four characters is dropped. One that starts with anything but four
// digits is kept as it is ("BC 0500", "199?", "Unknown"). Four leading digits must form a year.
QString Qualified(const QString& candidate, int intYearLimit) {
    if (candidate.size() < 4)
        return {};
    const int year = DigitsValue(candidate, 0, 4);
    if (year < 0)
        return candidate;
    return IsYear(year, intYearLimit) ? candidate : QString();
}

// The place is consulted only when the name gives no candidate at all. A name candidate later
// dropped by Qualified does not fall back to the place.
QString RowYearRank(const QString& name, const QString& place, bool folderRule, int intYearLimit) {
    QString candidate = YearRankOfName(name, folderRule, intYearLimit);
    if (candidate.isEmpty())
        candidate = MakeYearRank(place, intYearLimit);
    return Qualified(candidate, intYearLimit);
}

// Upper case one character at a time, so every position of the text keeps its place: "ß" and
// ligatures, which upper-case to two letters as a whole text, stay as they are.
QString UpperCasePerCharacter(const QString& text) {
    QString upper(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* out = upper.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        // ASCII letters are shifted directly. Other characters go through QChar::toUpper, which
        // always yields a single character.
        out[i] = c < 0x80 ? QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c)
                          : in[i].toUpper();
    }
    return upper;
}

}  // namespace

namespace {

// What a text holds, found in one pass: the pieces of the table's rows, its longest run of
// digits, and whether it holds a "#" or "?" of its own (which can stand for themselves in a
// pattern, so that a row may match without its digits).
struct TextFacts {
    std::uint32_t pieces = 0;
    int digitRun = 0;
    // The count of all digits in the text, which decides whether the digit rows are tried at all.
    int digits = 0;
    bool patternCharacters = false;
};

// A digit extends the current digit run, and any other character resets it. Two-character pieces
// look at the next character, so "()" sets kOpenParen, kParens and kCloseParen.
TextFacts FactsOf(const QString& upper) {
    TextFacts facts;
    const qsizetype n = upper.size();
    const QChar* t = upper.constData();
    int run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ++facts.digits;
            facts.digitRun = std::max(facts.digitRun, ++run);
            continue;
        }
        run = 0;
        const char16_t next = i + 1 < n ? t[i + 1].unicode() : 0;
        switch (c) {
            case u'#':
            case u'?':
                facts.patternCharacters = true;
                break;
            case u'-':
                facts.pieces |= kDash;
                break;
            case u'_':
                facts.pieces |= kUnderscore;
                break;
            case u'+':
                facts.pieces |= kPlus;
                break;
            case u'{':
                facts.pieces |= kOpenBrace | (next == u'}' ? kBraces : 0u);
                break;
            case u'}':
                facts.pieces |= kCloseBrace | (next == u'.' ? kCloseBraceDot : 0u);
                break;
            case u'(':
                facts.pieces |= kOpenParen | (next == u')' ? kParens : 0u);
                break;
            case u')':
                facts.pieces |= kCloseParen | (next == u'.' ? kCloseParenDot : 0u);
                break;
            case u'[':
                facts.pieces |= next == u']' ? kBrackets : 0u;
                break;
            case u' ':
                facts.pieces |= next == u'{' ? kBlankBrace : (next == u'(' ? kBlankParen : 0u);
                break;
            case u'B':
                facts.pieces |= next == u'C' ? kBC : 0u;
                break;
            default:
                break;
        }
        // Letters that start "ISH" or a month's name: J F M A S O N D I.
        constexpr std::uint32_t kFirstLetters =
            1u << ('J' - 'A') | 1u << ('F' - 'A') | 1u << ('M' - 'A') | 1u << ('A' - 'A') |
            1u << ('S' - 'A') | 1u << ('O' - 'A') | 1u << ('N' - 'A') | 1u << ('D' - 'A') |
            1u << ('I' - 'A');
        // A three-letter word needs two more characters after this one. The letter set only spares
        // the month loop for other letters. The text is already upper case, so only upper-case
        // letters are tested.
        if (i + 2 < n && c >= u'A' && c <= u'Z' && (kFirstLetters >> (c - u'A') & 1u)) {
            const char16_t third = t[i + 2].unicode();
            if (c == u'I' && next == u'S' && third == u'H')
                facts.pieces |= kISH;
            for (size_t m = 0; m < kMonths.size(); ++m) {
                const char* month = kMonths[m];
                if (c == char16_t(month[0]) && next == char16_t(month[1]) &&
                    third == char16_t(month[2])) {
                    facts.pieces |= kFirstMonth << m;
                    break;
                }
            }
        }
    }
    return facts;
}

}  // namespace

QString MakeYearRank(const QString& text, int intYearLimit) {
    const QString upper = UpperCasePerCharacter(text);
    const TextFacts facts = FactsOf(upper);
    // Every row but the last three needs at least three digits (or the text's own "#", which
    // match a "#" of the pattern as they stand); most names have none.
    const auto& table = YearRankTable();
    const size_t firstRow = facts.digits >= 3 || facts.patternCharacters ? 0 : table.size() - 3;
    // Each digit's place and the digits in a row from there.
    struct DigitPlace {
        int place;
        int run;
    };
    // Built only when the digit rows are tried. It is filled from the end backwards, so each
    // entry's run counts the digits from its place rightwards, and the entries stand in descending
    // order of place.
    QVarLengthArray<DigitPlace, 32> digitPlaces;
    if (firstRow == 0) {
        int run = 0;
        for (int i = int(upper.size()) - 1; i >= 0; --i) {
            run = IsAsciiDigit(upper[i]) ? run + 1 : 0;
            if (run > 0)
                digitPlaces.push_back({i, run});
        }
    }
    for (size_t r = firstRow; r < table.size(); ++r) {
        const auto& row = table[r];
        // A text holding "#" or "?" can meet a pattern's "#" or "?" without digits, so the bit and
        // digit-run tests would be too strict. Each literal run is searched for as a substring
        // instead.
        if (facts.patternCharacters) {
            // The text's own "#" and "?" may match the pattern's as they stand.
            bool possible = true;
            for (const QString& run : row.runs) {
                if (!upper.contains(run)) {
                    possible = false;
                    break;
                }
            }
            if (!possible)
                continue;
        } else if ((row.pieces & ~facts.pieces) != 0 || row.digitRun > facts.digitRun) {
            continue;
        }
        const int length = row.pattern.size();
        if (!facts.patternCharacters && row.firstDigit >= 0) {
            // Without a "#" or "?" of its own, the text matches a window only by its digits:
            // only the windows whose first run of "#" falls on as many digits need a look, last
            // first.
            for (const DigitPlace& digit : digitPlaces) {
                // A digit's place minus the row's first "#" gives the window start. Places fall,
                // so once a start is negative every later one is too. For "1985 2001" and row
                // "####", place 5 with a run of 4 comes first, and "2001" wins if it is a year.
                const int start = digit.place - row.firstDigit;
                if (start < 0)
                    break;
                if (digit.run >= row.firstRun && start + length <= text.size() &&
                    WindowMatches(upper, start, row.pattern) &&
                    Accepted(row, text, start, intYearLimit)) {
                    return BuildOutput(row.output, text, start);
                }
            }
            continue;
        }
        // Rows without a "#", and texts with their own "#" or "?", are tried at every window from
        // the last to the first.
        for (int start = text.size() - length; start >= 0; --start) {
            if (WindowMatches(upper, start, row.pattern) &&
                Accepted(row, text, start, intYearLimit)) {
                return BuildOutput(row.output, text, start);
            }
        }
    }
    return {};
}

// The name rule's candidate comes back unqualified; RowYearRank qualifies it afterwards.
QString YearRankOfName(const QString& name, bool folderRule, int intYearLimit) {
    const QString candidate = NameRuleCandidate(name, folderRule);
    return candidate.isEmpty() ? MakeYearRank(name, intYearLimit) : candidate;
}

QString YearRankMarkOfName(const QString& name) {
    return NameRuleCandidate(name, false);
}

QString QualifiedYearRank(const QString& candidate, int intYearLimit) {
    return Qualified(candidate, intYearLimit);
}

QString FileYearRank(const QString& name, const QString& folder, int intYearLimit) {
    return RowYearRank(name, folder, false, intYearLimit);
}

// Differs from FileYearRank only in setting folderRule.
QString FolderYearRank(const QString& name, const QString& path, int intYearLimit) {
    return RowYearRank(name, path, true, intYearLimit);
}

}  // namespace korvane
