/*
 * Builds a FormatLocale from a QLocale. The group and decimal separators are the first characters
 * of the locale's strings. The short date format is rewritten to show four-digit years, and the
 * long time format loses its time-zone field. The date and time separators are then read from
 * those rewritten formats, so the formats must be set first. Quoted literals are copied unchanged.
 */
#include "common/platform/FormatLocale.h"

namespace korvane {

namespace {

// Skips a quoted literal of a QLocale format at `i`; returns the index after it.
qsizetype SkipQuoted(const QString& format, qsizetype i) {
    ++i;
    while (i < format.size() && format.at(i) != QLatin1Char('\'')) {
        ++i;
    }
    // With no closing quote this returns size()+1, which ends each caller's loop.
    return i + 1;
}

QString WidenTwoDigitYear(const QString& format) {
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        if (format.at(i) == QLatin1Char('\'')) {
            const qsizetype end = SkipQuoted(format, i);
            out += format.mid(i, end - i);
            i = end;
            continue;
        }
        // Counts a run of one repeated letter, so only exactly "yy" widens: "dd.MM.yy" gives
        // "dd.MM.yyyy", while "yyyy" stays as it is.
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == format.at(i)) {
            ++run;
        }
        if (format.at(i) == QLatin1Char('y') && run == 2) {
            out += QStringLiteral("yyyy");
        } else {
            out += format.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString WithoutTimeZone(const QString& format) {
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        if (format.at(i) == QLatin1Char('\'')) {
            const qsizetype end = SkipQuoted(format, i);
            out += format.mid(i, end - i);
            i = end;
        } else if (format.at(i) == QLatin1Char('t')) {
            // Drops each time-zone letter; trimmed() then removes the space it leaves, so
            // "HH:mm:ss t" gives "HH:mm:ss".
            ++i;
        } else {
            out += format.at(i++);
        }
    }
    return out.trimmed();
}

// The first separator between the fields of a QLocale date or time format.
QChar SeparatorOf(const QString& format, QChar fallback) {
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            i = SkipQuoted(format, i) - 1;
        } else if (!c.isLetter() && !c.isSpace()) {
            return c;
        }
    }
    return fallback;
}

QChar FirstOf(const QString& text) {
    // An empty locale string gives a null QChar.
    return text.isEmpty() ? QChar() : text.at(0);
}

}  // namespace

FormatLocale FormatLocale::EnglishUS() {
    return FormatLocale{};
}

FormatLocale FormatLocale::FromQLocale(const QLocale& locale) {
    FormatLocale result;
    result.names = locale;
    result.groupSeparator = FirstOf(locale.groupSeparator());
    result.decimalPoint = FirstOf(locale.decimalPoint());
    result.shortDateFormat = WidenTwoDigitYear(locale.dateFormat(QLocale::ShortFormat));
    result.longTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    result.dateSeparator = SeparatorOf(result.shortDateFormat, QLatin1Char('/'));
    result.timeSeparator = SeparatorOf(result.longTimeFormat, QLatin1Char(':'));
    return result;
}

FormatLocale FormatLocale::System() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) {
        return EnglishUS();
    }
    return FromQLocale(system);
}

}  // namespace korvane
