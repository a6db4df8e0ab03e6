#include "common/Format.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// ---- numbers ----

bool IsDigitPlace(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

QString GroupDigits(const QString& digits, QChar separator) {
    if (separator.isNull() || digits.size() <= 3) {
        return digits;
    }
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0) {
            grouped += separator;
        }
        grouped += digits.at(i);
    }
    return grouped;
}

// The whole-number part of a pattern: its digit places and the characters copied around them.
QString FormatWholePart(const QString& pattern, QString digits, const FormatLocale& locale) {
    const qsizetype first = [&] {
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (IsDigitPlace(pattern.at(i)))
                return i;
        }
        return qsizetype(-1);
    }();
    if (first < 0) {  // no digit places: the digits stand where the places would
        return pattern + digits;
    }
    qsizetype last = pattern.size() - 1;
    while (!IsDigitPlace(pattern.at(last))) {
        --last;
    }

    // Between the first and the last place, "," asks for grouping; any other character there
    // is copied between the digits.
    bool grouping = false;
    bool interleaved = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char(',')) {
            grouping = true;
        } else if (!IsDigitPlace(c)) {
            interleaved = true;
        }
    }
    // A "0" place makes it and every place to its right show a digit ("0#" shows 3 as "03").
    qsizetype placeCount = 0;
    qsizetype firstZero = -1;
    for (qsizetype i = first; i <= last; ++i) {
        if (IsDigitPlace(pattern.at(i))) {
            if (pattern.at(i) == QLatin1Char('0') && firstZero < 0) {
                firstZero = placeCount;
            }
            ++placeCount;
        }
    }
    const qsizetype mandatory = firstZero < 0 ? 0 : placeCount - firstZero;
    if (digits.size() < mandatory) {
        digits = QString(mandatory - digits.size(), QLatin1Char('0')) + digits;
    }

    const QString before = pattern.left(first);
    const QString after = pattern.mid(last + 1);
    if (!interleaved) {
        return before + (grouping ? GroupDigits(digits, locale.groupSeparator) : digits) + after;
    }

    // Literals between the places ("00-00"): fill the places from the right; the leftmost place
    // takes every digit that is left over.
    QString middle;
    qsizetype remaining = digits.size();
    qsizetype placesLeft = placeCount;
    for (qsizetype i = last; i >= first; --i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char(',')) {
            continue;
        }
        if (!IsDigitPlace(c)) {
            middle.prepend(c);
            continue;
        }
        --placesLeft;
        if (placesLeft == 0) {
            middle.prepend(digits.left(remaining));
            remaining = 0;
        } else if (remaining > 0) {
            middle.prepend(digits.at(--remaining));
        }
    }
    return before + middle + after;
}

// The fraction part of a pattern (after the decimal point): `fraction` holds one digit per place.
QString FormatFractionPart(const QString& pattern, QString fraction) {
    qsizetype mandatory = 0;  // places up to the last "0" always show a digit
    qsizetype place = 0;
    for (QChar c : pattern) {
        if (IsDigitPlace(c)) {
            ++place;
            if (c == QLatin1Char('0')) {
                mandatory = place;
            }
        }
    }
    while (fraction.size() > mandatory && fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    QString out;
    qsizetype next = 0;
    for (QChar c : pattern) {
        if (!IsDigitPlace(c)) {
            out += c;
        } else if (next < fraction.size()) {
            out += fraction.at(next++);
        }
    }
    return out;
}

qsizetype CountDigitPlaces(const QString& pattern) {
    qsizetype count = 0;
    for (QChar c : pattern) {
        count += IsDigitPlace(c) ? 1 : 0;
    }
    return count;
}

// `whole` and `fraction` are the digits of the absolute value, the fraction already rounded to
// the pattern's places.
QString ApplyNumberPattern(bool negative, QString whole, const QString& fraction,
                           const QString& pattern, const FormatLocale& locale) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString wholePattern = point < 0 ? pattern : pattern.left(point);
    if (whole == QLatin1String("0")) {
        whole.clear();  // a zero shows only where the pattern asks for a "0"
    }
    QString out = FormatWholePart(wholePattern, whole, locale);
    if (point >= 0) {
        out += locale.decimalPoint;
        out += FormatFractionPart(pattern.mid(point + 1), fraction);
    }
    const bool nonZero =
        std::any_of(whole.cbegin(), whole.cend(), [](QChar c) { return c != QLatin1Char('0'); }) ||
        std::any_of(fraction.cbegin(), fraction.cend(),
                    [](QChar c) { return c != QLatin1Char('0'); });
    if (negative && nonZero) {
        out.prepend(QLatin1Char('-'));
    }
    return out;
}

QString FractionPattern(const QString& pattern) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    return point < 0 ? QString() : pattern.mid(point + 1);
}

// ---- dates ----

// Appends `n` with at least `width` digits, zeros in front. Dates are formatted for every log
// line and list row, so the common case writes its digits directly.
void AppendDigits(QString& out, int n, int width) {
    int limit = 1;
    for (int i = 0; i < width; ++i) {
        limit *= 10;
    }
    if (n < 0 || n >= limit) {
        out += QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        return;
    }
    for (int unit = limit / 10; unit > 0; unit /= 10) {
        out += QLatin1Char(char('0' + n / unit % 10));
    }
}
}  // namespace

QString FormatNumber(qint64 value, const QString& pattern, const FormatLocale& locale) {
    if (pattern.isEmpty()) {
        return QString::number(value);
    }
    const bool negative = value < 0;
    // Through the unsigned type so that the most negative number has an absolute value too.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    const QString fraction(CountDigitPlaces(FractionPattern(pattern)), QLatin1Char('0'));
    return ApplyNumberPattern(negative, QString::number(magnitude), fraction, pattern, locale);
}

QString FormatNumber(double value, const QString& pattern, const FormatLocale& locale) {
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    if (pattern.isEmpty()) {
        QString plain = QString::number(value, 'g', 15);
        return plain.replace(QLatin1Char('.'), locale.decimalPoint);
    }
    const auto places = static_cast<int>(CountDigitPlaces(FractionPattern(pattern)));
    // Halves round away from zero, as the fixed form does.
    const QString digits = QString::number(std::fabs(value), 'f', places);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    return ApplyNumberPattern(std::signbit(value), whole, fraction, pattern, locale);
}

QString FormatDate(const QDateTime& value, const QString& pattern, const FormatLocale& locale) {
    if (!value.isValid()) {
        return {};
    }
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    out.reserve(pattern.size() + 8);
    bool afterHour = false;  // the last field was the hour: "mm" now means minutes
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower) {
            ++run;
        }
        const QStringView field = QStringView(pattern).mid(i, run);
        bool isHour = false;
        bool known = true;
        if (lower == QLatin1Char('y') && run == 4) {
            AppendDigits(out, date.year(), 4);
        } else if (lower == QLatin1Char('y') && run == 2) {
            AppendDigits(out, date.year() % 100, 2);
        } else if (lower == QLatin1Char('m') && run <= 2) {
            AppendDigits(out, afterHour ? time.minute() : date.month(), run);
        } else if (lower == QLatin1Char('n') && run <= 2) {
            AppendDigits(out, time.minute(), run);
        } else if (lower == QLatin1Char('d') && run <= 2) {
            AppendDigits(out, date.day(), run);
        } else if (lower == QLatin1Char('h') && run <= 2) {
            AppendDigits(out, time.hour(), run);
            isHour = true;
        } else if (lower == QLatin1Char('s') && run <= 2) {
            AppendDigits(out, time.second(), run);
        } else {
            known = false;
            for (QChar literal : field) {
                if (literal == QLatin1Char('/')) {
                    out += locale.dateSeparator;
                } else if (literal == QLatin1Char(':')) {
                    out += locale.timeSeparator;
                } else {
                    out += literal;
                }
            }
        }
        // Separators between the hour and "mm" keep the minute meaning; any field or letter
        // ends it.
        if (known) {
            afterHour = isHour;
        } else if (c.isLetter()) {
            afterHour = false;
        }
        i += run;
    }
    return out;
}

QString FormatGeneralDate(const QDateTime& value, const FormatLocale& locale) {
    if (!value.isValid()) {
        return {};
    }
    const QDate date = value.date();
    const QTime time = value.time();
    const QString timeText = locale.names.toString(time, locale.longTimeFormat);
    if (date == QDate(1899, 12, 30)) {
        return timeText;
    }
    const QString dateText = locale.names.toString(date, locale.shortDateFormat);
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) {
        return dateText;
    }
    return dateText + QLatin1Char(' ') + timeText;
}

}  // namespace korvane
