/*
 * Blank tests over LooseValue, plus small text helpers for names, patterns and positions.
 * HasNoValue decides what counts as no value, and IsBlankOrSpaces and IsBlankOrZero widen it with
 * two blanks or a reading of zero. The class tests share AllOf, so empty text is of no class;
 * CleanFileName drives RemoveCharacter in a loop. Positions passed in and returned are 1-based,
 * and 0 means not found.
 */
#include "common/TextHelpers.h"

namespace korvane {

namespace {

// Compared as literal text, not parsed, so only this exact spelling counts as no value; "00:00:00"
// does not.
const QString kZeroTimeText = QStringLiteral("12:00:00 AM");

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

template <typename Pred>
bool AllOf(const QString& text, Pred pred) {
    // Empty text fails every class test instead of passing for want of a character.
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (!pred(c)) {
            return false;
        }
    }
    return true;
}

bool IsZeroDateTime(const QDateTime& moment) {
    // Date and time are compared apart, so the offset or time spec the value carries plays no
    // part.
    return moment.date() == ZeroDateTime().date() && moment.time() == QTime(0, 0);
}

}  // namespace

QDateTime ZeroDateTime() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool HasNoValue(const LooseValue& value) {
    const auto& v = value.Get();
    if (std::holds_alternative<LooseValue::Empty>(v) ||
        std::holds_alternative<LooseValue::Null>(v)) {
        return true;
    }
    if (const auto* text = std::get_if<QString>(&v)) {
        return text->isEmpty() || *text == kZeroTimeText;
    }
    if (const auto* moment = std::get_if<QDateTime>(&v)) {
        // A date-time has no text form only when it is invalid; the zero date-time shows as
        // the bare midnight time, whatever the locale calls it.
        return !moment->isValid() || IsZeroDateTime(*moment);
    }
    return false;  // numbers and Booleans always carry a value
}

bool IsBlankOrSpaces(const LooseValue& value) {
    if (HasNoValue(value)) {
        return true;
    }
    const auto* text = std::get_if<QString>(&value.Get());
    // Exactly two blanks: one or three blanks are a value.
    return text && *text == QLatin1String("  ");
}

bool IsBlankOrZero(const LooseValue& value) {
    if (HasNoValue(value)) {
        return true;
    }
    const auto& v = value.Get();
    if (const auto* whole = std::get_if<qint64>(&v)) {
        return *whole == 0;
    }
    if (const auto* real = std::get_if<double>(&v)) {
        return *real == 0.0;
    }
    if (const auto* flag = std::get_if<bool>(&v)) {
        return !*flag;
    }
    if (const auto* text = std::get_if<QString>(&v)) {
        bool ok = false;
        // Trimmed, so " 0.0 " and "0e5" count as zero; text that does not parse as a number, such
        // as "abc", is not zero.
        const double number = text->trimmed().toDouble(&ok);
        return ok && number == 0.0;
    }
    return false;  // a valid date-time other than the zero one is a non-zero day count
}

bool IsEnglishAlphaNumeric(const QString& text) {
    return AllOf(text, [](QChar c) { return IsAsciiDigit(c) || IsAsciiLetter(c); });
}

bool IsNumberOrPoint(const QString& text) {
    // A lone point is refused, but "..", "1.2.3" and ".5" pass, since only the characters are
    // checked, not the form of a number.
    return text != QLatin1String(".") &&
           AllOf(text, [](QChar c) { return IsAsciiDigit(c) || c == QLatin1Char('.'); });
}

bool IsOnlyDigits(const QString& text) {
    return AllOf(text, IsAsciiDigit);
}

QString RemoveBars(const QString& text) {
    QString result = text;
    return result.remove(QLatin1Char('|'));
}

QString RemoveButLastDot(const QString& text) {
    // Example: ".5" has its last point at index 0, so the left part is empty and the result is
    // ".5" unchanged.
    const qsizetype last = text.lastIndexOf(QLatin1Char('.'));
    if (last < 0) {
        return text;
    }
    QString result = text.left(last).remove(QLatin1Char('.'));
    return result + text.mid(last);
}

QString RemoveLeadPipe(const QString& text) {
    return text.startsWith(QLatin1Char('|')) ? text.mid(1) : text;
}

QString RemoveTrailPipe(const QString& text) {
    return text.endsWith(QLatin1Char('|')) ? text.chopped(1) : text;
}

QString RemoveLeadingZeros(QString& text) {
    qsizetype zeros = 0;
    // Only leading zeros go: "007" gives "7", "000" gives "" and then "0", and "0.5" gives ".5".
    while (zeros < text.size() && text.at(zeros) == QLatin1Char('0')) {
        ++zeros;
    }
    text.remove(0, zeros);
    if (text.isEmpty()) {
        text = QStringLiteral("0");
    }
    return text;
}

void RemoveWildcards(const QString& source, QString& target) {
    target = source;
    target.remove(QLatin1Char('*'));
    target.remove(QLatin1Char('?'));
}

void RemoveCharacter(qint32 position, QString& text, bool& blnNothingFound, bool blnBlank) {
    if (position < 0) {
        return;
    }
    // 0 is what indexOf plus 1 gives when nothing is found; CleanFileName takes the set flag as
    // the end of its loop.
    if (position == 0) {
        blnNothingFound = true;
        return;
    }
    blnNothingFound = false;
    const qsizetype length = text.size();
    if (position > length) {
        return;
    }
    if (position == 1) {
        text.remove(0, 1);
    } else if (position == length) {
        text.chop(1);
    } else if (blnBlank) {
        // The position is 1-based, so index position - 1 is blanked in place and the length stays
        // the same.
        text[position - 1] = QLatin1Char(' ');
    } else {
        text.remove(position - 1, 1);
    }
}

QString CleanFileName(QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    // One character at a time, in this order: which one is first or last when it is found
    // decides whether it is dropped or blanked ("a:?" gives "a ").
    static const QString kIllegal = QStringLiteral("\\/:*?<>|\"");
    for (QChar illegal : kIllegal) {
        bool nothingFound = false;
        while (!nothingFound) {
            // indexOf gives -1 when the character is absent, so found becomes 0 and the loop ends;
            // otherwise found is the 1-based position. Each turn removes or blanks that
            // occurrence, so the loop ends. Example: ":a" has ':' at position 1, which is removed
            // to give "a".
            const auto found = static_cast<qint32>(text.indexOf(illegal) + 1);
            RemoveCharacter(found, text, nothingFound, true);
        }
    }
    return text;
}

QString ReturnLegalName(QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    // Codes 0 to 31 are removed; 127 and all higher codes stay.
    for (ushort code = 0; code < 32; ++code) {  // tabs and line breaks included
        text.remove(QChar(code));
    }
    static const std::pair<char, char> kSubstitutes[] = {
        {'\\', '-'}, {'/', '-'}, {':', '-'}, {'*', '-'}, {'?', '!'},
        {'"', '\''}, {'<', '('}, {'>', ')'}, {'|', '~'},
    };
    for (const auto& [illegal, substitute] : kSubstitutes) {
        // No substitute is itself in the illegal set, so the order of the pairs does not change
        // the result.
        text.replace(QLatin1Char(illegal), QLatin1Char(substitute));
    }
    return text;
}

void StrLikeEscape(QString& text, LikeWildcards wildcards) {
    const bool escapeWildcards = wildcards == LikeWildcards::Escape;
    QString escaped;
    // The 8 extra characters cover a few escapes; more of them just let the string grow.
    escaped.reserve(text.size() + 8);
    for (QChar c : text) {
        const bool special = c == QLatin1Char('[') || c == QLatin1Char('#') ||
                             (escapeWildcards && (c == QLatin1Char('*') || c == QLatin1Char('?')));
        if (special) {
            // A one-character class matches only that character. Example: "a*b" becomes "a[*]b"
            // with Escape and stays "a*b" with Keep.
            escaped += QLatin1Char('[');
            escaped += c;
            escaped += QLatin1Char(']');
        } else {
            escaped += c;
        }
    }
    text = escaped;
}

int FindPosOfLast(const QString& text, const QString& sought) {
    if (sought.isEmpty()) {
        // An empty search text finds nothing and gives 0, not a position.
        return 0;
    }
    // A start of -1 searches from the last character; adding 1 turns a miss into 0 and a 0-based
    // index into a 1-based one. Example: "abAB" and "ab" give index 2, so 3.
    return static_cast<int>(text.lastIndexOf(sought, -1, Qt::CaseInsensitive) + 1);
}

}  // namespace korvane
