#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

namespace korvane {

// The separators of the user's locale that the number and date patterns use. Tests pin them.
struct FormatLocale {
    QChar groupSeparator = QLatin1Char(',');
    QChar decimalPoint = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // The locale's short date and long time forms, for the general date ("M/d/yyyy", "h:mm:ss AP").
    QString shortDateFormat = QStringLiteral("M/d/yyyy");
    QString longTimeFormat = QStringLiteral("h:mm:ss AP");

    static FormatLocale System();     // from QLocale::system()
    static FormatLocale EnglishUS();  // the fixed form above
};

// Formats a number with a digit pattern: "0" a digit place filled with zero, "#" a digit place
// left empty, "," between digit places asks for grouping ("000,000,000,000", "00#", "00,00#").
QString FormatNumber(qint64 value, const QString& pattern, const FormatLocale& locale);
QString FormatNumber(double value, const QString& pattern, const FormatLocale& locale);

// Formats a date with a date pattern: "yyyy", "yy", "mm" (month, or minutes after "hh" and a
// separator), "dd", "hh" (00-23), "nn" (minutes), "ss"; "/" and ":" stand for the locale's date
// and time separators; every other character is copied.
QString FormatDate(const QDateTime& value, const QString& pattern, const FormatLocale& locale);

// The general date: the short date, then the long time; only the time when the date part is the
// zero date (30 December 1899), only the date when the time is midnight.
QString FormatGeneralDate(const QDateTime& value, const FormatLocale& locale);

}  // namespace korvane
