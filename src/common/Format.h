#pragma once

#include <QDateTime>
#include <QString>

#include "common/platform/FormatLocale.h"

namespace korvane {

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
