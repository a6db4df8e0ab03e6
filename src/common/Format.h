#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace korvane {

// The separators of the user's locale that the number and date patterns use. Tests pin them.
struct FormatLocale {
    QChar groupSeparator = QLatin1Char(',');  // a null QChar: the locale groups without one
    QChar decimalPoint = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // The locale's short date and long time forms, for the general date ("M/d/yyyy", "h:mm:ss AP"),
    // written in QLocale's format language.
    QString shortDateFormat = QStringLiteral("M/d/yyyy");
    QString longTimeFormat = QStringLiteral("h:mm:ss AP");
    // Gives the general date its AM/PM texts.
    QLocale names = QLocale(QLocale::English, QLocale::UnitedStates);

    // From QLocale::system(); the untranslated C locale counts as English (United States).
    static FormatLocale System();
    static FormatLocale EnglishUS();  // the fixed form above
    // A locale's separators and forms. The short date always shows four-digit years and the long
    // time leaves out the time zone, so dates written with them can be read back.
    static FormatLocale FromQLocale(const QLocale& locale);
};

// Formats a number with a digit pattern: "0" a digit place filled with zero, "#" a digit place
// left empty, "," between digit places asks for grouping ("000,000,000,000", "00#", "00,00#"),
// "." the decimal point; other characters are copied. Digits beyond the places are all shown;
// a negative number gets "-" in front. An empty pattern gives the plain number.
QString FormatNumber(qint64 value, const QString& pattern, const FormatLocale& locale);
QString FormatNumber(double value, const QString& pattern, const FormatLocale& locale);

// Formats a date with a date pattern: "yyyy", "yy", "mm" (the month, but the minutes right after
// "hh", separators between allowed: "hh:mm", "hhmmss"), "dd", "hh" (00-23), "nn" (minutes), "ss",
// letters in either case; "/" and ":" stand for the locale's date and time separators; every other
// character is copied.
QString FormatDate(const QDateTime& value, const QString& pattern, const FormatLocale& locale);

// The general date: the short date, then the long time; only the time when the date part is the
// zero date (30 December 1899), only the date when the time is midnight.
QString FormatGeneralDate(const QDateTime& value, const FormatLocale& locale);

}  // namespace korvane
