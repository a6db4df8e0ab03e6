#include "results/YearRank.h"

#include <QStringList>

#include <array>
#include <vector>

namespace korvane {

namespace {

enum class Accept { Year1, YearLast4, Year2, Year3, Always, Decade1, NotAtStart };

struct YearRankRow {
    QString pattern;  // upper case
    QString output;
    Accept accept;
    QStringList runs;  // the pattern's runs of literal characters; a text without one can't match
};

const std::vector<YearRankRow>& YearRankTable() {
    static const std::vector<YearRankRow> table = [] {
        static const std::array<const char*, 12> months = {
            "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        std::vector<YearRankRow> rows;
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
            rows.push_back({upper, QString::fromLatin1(output), accept, runs});
        };
        auto L = [](const char* text) { return QString::fromLatin1(text); };
        add(L("########"), "1234-56", Accept::Year1);
        add(L("####-###"), "12345678", Accept::Year1);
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
        add(L("###_"), "123?", Accept::Decade1);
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

bool IsYear(int value, int intYearLimit) {
    return value > 1450 && value < intYearLimit;
}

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
            return decade > 145 && decade < intYearLimit / 10;
        }
        case Accept::NotAtStart:
            return start > 0;
    }
    return false;
}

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
bool NameLike(const QString& text, const QString& pattern) {
    // Patterns here hold at most one "*", at the start or the end.
    if (pattern.startsWith(QLatin1Char('*'))) {
        const QString tail = pattern.mid(1);
        if (text.size() < tail.size())
            return false;
        return NameLike(text.right(tail.size()), tail);
    }
    if (pattern.endsWith(QLatin1Char('*'))) {
        const QString head = pattern.left(pattern.size() - 1);
        if (text.size() < head.size())
            return false;
        return NameLike(text.left(head.size()), head);
    }
    if (text.size() != pattern.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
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
    if (NameLike(name, QStringLiteral("####-###*")))
        return name.left(8);
    for (int n = 4; n >= 1; --n) {
        const QString pattern = QStringLiteral("*####-###.") + QString(n, QLatin1Char('?'));
        if (NameLike(name, pattern))
            return name.mid(name.size() - n - 1 - 8, 8);
    }
    if (folderRule && NameLike(name, QStringLiteral("*####-###")))
        return name.right(8);
    return {};
}

QString Qualified(const QString& candidate, int intYearLimit) {
    if (candidate.size() < 4)
        return {};
    const int year = DigitsValue(candidate, 0, 4);
    if (year < 0)
        return candidate;
    return IsYear(year, intYearLimit) ? candidate : QString();
}

QString RowYearRank(const QString& name, const QString& place, bool folderRule, int intYearLimit) {
    QString candidate = NameRuleCandidate(name, folderRule);
    if (candidate.isEmpty())
        candidate = MakeYearRank(name, intYearLimit);
    if (candidate.isEmpty())
        candidate = MakeYearRank(place, intYearLimit);
    return Qualified(candidate, intYearLimit);
}

// Upper case one character at a time, so every position of the text keeps its place: "ß" and
// ligatures, which upper-case to two letters as a whole text, stay as they are.
QString UpperCasePerCharacter(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

}  // namespace

QString MakeYearRank(const QString& text, int intYearLimit) {
    const QString upper = UpperCasePerCharacter(text);
    // Every row but the last three needs at least three digits; most names have none.
    int digits = 0;
    for (QChar c : text)
        digits += IsAsciiDigit(c) ? 1 : 0;
    const auto& table = YearRankTable();
    const size_t firstRow = digits >= 3 ? 0 : table.size() - 3;
    for (size_t r = firstRow; r < table.size(); ++r) {
        const auto& row = table[r];
        bool possible = true;
        for (const QString& run : row.runs) {
            if (!upper.contains(run)) {
                possible = false;
                break;
            }
        }
        if (!possible)
            continue;
        const int length = row.pattern.size();
        for (int start = text.size() - length; start >= 0; --start) {
            if (WindowMatches(upper, start, row.pattern) &&
                Accepted(row, text, start, intYearLimit)) {
                return BuildOutput(row.output, text, start);
            }
        }
    }
    return {};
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

QString FolderYearRank(const QString& name, const QString& path, int intYearLimit) {
    return RowYearRank(name, path, true, intYearLimit);
}

}  // namespace korvane
