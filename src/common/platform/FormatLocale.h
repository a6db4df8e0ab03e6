#pragma once

#include <QChar>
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

}  // namespace korvane
