/*
 * Filters what the action window's boxes take in, character by character, and trims the deviation
 * box's number. DropRefusedCharacters keeps each character IsRefusedCharacter lets through for the
 * box's filter. CutDeviationText cuts the text again while AboveLongRange still finds its digits
 * above 2147483647.
 */
#include "actions/ActionWindowInput.h"

namespace korvane {

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether a text of digits names a number above 2147483647.
bool AboveLongRange(const QString& digits) {
    qsizetype first = 0;
    // Leading zeros are skipped, but the last digit is always kept, so "000" compares as "0" and
    // "007" as "7".
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0')) {
        ++first;
    }
    const QString significant = digits.mid(first);
    const QString limit = QStringLiteral("2147483647");
    if (significant.size() != limit.size()) {
        return significant.size() > limit.size();
    }
    // At equal length, digit strings compare as text in the same order as numbers, e.g.
    // "2147483648" > "2147483647".
    return significant > limit;
}

}  // namespace

bool IsRefusedCharacter(QChar c, BoxFilter filter) {
    const char16_t u = c.unicode();
    switch (filter) {
        case BoxFilter::Destination:
            return u == u'"' || u == u'?' || u == u'<' || u == u'>' || u == u'*' || u == u'|';
        case BoxFilter::DestinationSpecialRule:
            return u == u'"' || u == u'?' || u == u'<' || u == u'>';
        case BoxFilter::NamePart:
            return u == u'\\' || u == u'/' || u == u':' || u == u'"' || u == u'*' || u == u'?' ||
                   u == u'<' || u == u'>' || u == u'|';
        case BoxFilter::Digits:
            return !IsDigit(c);
    }
    // A filter value outside the enum refuses nothing.
    return false;
}

QString DropRefusedCharacters(const QString& text, BoxFilter filter) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!IsRefusedCharacter(c, filter)) {
            kept.append(c);
        }
    }
    return kept;
}

QString CutDeviationText(QString text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return text;
    }
    for (const QChar c : trimmed) {
        if (!IsDigit(c)) {
            return text;
        }
    }
    // Each cut is a change of its own, which is checked again.
    while (AboveLongRange(text.trimmed())) {
        // Example: "99999999999" (11 characters) is cut to "9999999999", still too large, then to
        // "999999999", which fits.
        text = text.left(text.size() > 10 ? 10 : 9);
    }
    return text;
}

}  // namespace korvane
