/*
 * Checks the text that FormatNumber, FormatDate and FormatGeneralDate produce from the program's
 * patterns, and the separators and forms that FormatLocale takes from a QLocale. Each table-driven
 * test renders every case under two locales: fixed US English and either German or a copy of US
 * English with dots as separators. This shows which parts of the output come from the locale and
 * which are copied from the pattern. SCOPED_TRACE names the pattern and value, so a failing row
 * can be found among the rest.
 */
#include "common/Format.h"

#include <limits>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// German from QLocale, where the group separator is '.' and the decimal point is ','. These are
// the reverse of US English, so swapped separators show in every grouped or fractional case.
FormatLocale German() {
    return FormatLocale::FromQLocale(QLocale(QLocale::German, QLocale::Germany));
}

TEST(FormatNumber, DigitPatternsOfTheProgram) {
    struct Case {
        qint64 value;
        const char* pattern;
        const char* us;
        const char* german;
    };
    // '0' forces a digit and '#' allows one. A ',' only switches on grouping in threes with the
    // locale's separator: "00,00#" with 1234567 gives 1,234,567. Other characters are copied as
    // they are. Digits beyond the pattern go to its leftmost field, so 123456 with "00-00" gives
    // 1234-56. Zero under a lone "#" prints nothing. The qint64 minimum row checks a magnitude
    // that has no positive qint64.
    const Case cases[] = {
        {1234, "000,000,000,000", "000,000,001,234", "000.000.001.234"},
        {0, "000,000,000,000", "000,000,000,000", "000.000.000.000"},
        {1234567890123, "000,000,000,000", "1,234,567,890,123", "1.234.567.890.123"},
        {1234, "0,000,000,000", "0,000,001,234", "0.000.001.234"},
        {7, "00#", "007", "007"},
        {0, "00#", "000", "000"},
        {12345, "00#", "12345", "12345"},
        {3, "0#", "03", "03"},
        {1, "00", "01", "01"},
        {123, "00", "123", "123"},
        {7, "00,00#", "00,007", "00.007"},
        {12345, "00,00#", "12,345", "12.345"},
        {1234567, "00,00#", "1,234,567", "1.234.567"},
        {0, "#,###,###,###,##0", "0", "0"},
        {999, "#,###,###,###,##0", "999", "999"},
        {1234567, "#,###,###,###,##0", "1,234,567", "1.234.567"},
        {1234, "##,###,###,##0", "1,234", "1.234"},
        {7, "000#", "0007", "0007"},
        {12345, "000#", "12345", "12345"},
        {0, "#", "", ""},
        {5, "#", "5", "5"},
        {5, "0", "5", "5"},
        {7, "", "7", "7"},
        {-1234, "000,000,000,000", "-000,000,001,234", "-000.000.001.234"},
        {-7, "00#", "-007", "-007"},
        {7, "ID-00#", "ID-007", "ID-007"},
        {1234, "00-00", "12-34", "12-34"},
        {123456, "00-00", "1234-56", "1234-56"},
        {5, "00-00", "00-05", "00-05"},
        {std::numeric_limits<qint64>::min(), "0", "-9223372036854775808", "-9223372036854775808"},
    };
    // The same table is run twice. Only the group separator should differ between the two expected
    // columns.
    const FormatLocale us = FormatLocale::EnglishUS();
    const FormatLocale german = German();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + std::to_string(c.value));
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern), us), QLatin1String(c.us));
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern), german),
                  QLatin1String(c.german));
    }
}

TEST(FormatNumber, RealNumbersRoundHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* pattern;
        const char* us;
        const char* german;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A value rounding to zero loses
    // its sign, so -0.4 gives "0". 0.125 is exact in binary, so "0.00" really meets a half and
    // gives 0.13. "0.0#" drops an unneeded second decimal. "#.00" omits a zero integer part. An
    // empty pattern prints the plain value with the locale's decimal point.
    const Case cases[] = {
        {1234567.0, "000,000,000,000", "000,001,234,567", "000.001.234.567"},
        {4.0e12, "000,000,000,000", "4,000,000,000,000", "4.000.000.000.000"},
        {2.5, "0", "3", "3"},
        {-2.5, "0", "-3", "-3"},
        {0.4, "0", "0", "0"},
        {-0.4, "0", "0", "0"},
        {0.125, "0.00", "0.13", "0,13"},
        {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
        {1234.5, "0.0#", "1234.5", "1234,5"},
        {1234.567, "0.0#", "1234.57", "1234,57"},
        {0.5, "#.00", ".50", ",50"},
        {3.0, "00#", "003", "003"},
        {1.5, "", "1.5", "1,5"},
    };
    const FormatLocale us = FormatLocale::EnglishUS();
    const FormatLocale german = German();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + std::to_string(c.value));
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern), us), QLatin1String(c.us));
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern), german),
                  QLatin1String(c.german));
    }
}

TEST(FormatDate, DatePatternsOfTheProgram) {
    // Same as US English except for the two separators. Any difference between the expected
    // columns therefore comes from '/' and ':' in the pattern being replaced by the locale's
    // separators.
    FormatLocale dotted = FormatLocale::EnglishUS();
    dotted.dateSeparator = QLatin1Char('.');
    dotted.timeSeparator = QLatin1Char('.');
    // Every field of this time is a different small number: month 04, day 05, hour 09, minute 08,
    // second 07. So each field's zero padding and position can be told apart in the output.
    const QDateTime morning(QDate(2016, 4, 5), QTime(9, 8, 7));
    const QDateTime evening(QDate(1999, 12, 31), QTime(23, 59, 58));
    struct Case {
        QDateTime value;
        const char* pattern;
        const char* us;
        const char* dotted;
    };
    // "mm" is a month before a date separator and minutes after "hh". "nn" is also minutes.
    // Letters match in either case, "yy" gives two digits and a trailing blank is kept. An invalid
    // QDateTime gives empty text.
    const Case cases[] = {
        {morning, "yyyy/mm/dd hh:mm:ss", "2016/04/05 09:08:07", "2016.04.05 09.08.07"},
        {morning, "mm/dd/yyyy hh:mm:ss", "04/05/2016 09:08:07", "04.05.2016 09.08.07"},
        {morning, "mm/dd/yyyy hh:mm:ss ", "04/05/2016 09:08:07 ", "04.05.2016 09.08.07 "},
        {evening, "mm/dd/yyyy hh:mm:ss", "12/31/1999 23:59:58", "12.31.1999 23.59.58"},
        // "." and "_" are copied, not the locale's separators.
        {morning, "mm.dd.yy hh.nn.ss", "04.05.16 09.08.07", "04.05.16 09.08.07"},
        {morning, "mm.dd.yy_hh.nn.ss", "04.05.16_09.08.07", "04.05.16_09.08.07"},
        {evening, "hhmmss", "235958", "235958"},
        {morning, "yyyy", "2016", "2016"},
        {morning, "MM/DD/YYYY HH:MM", "04/05/2016 09:08", "04.05.2016 09.08"},
        {QDateTime(), "yyyy/mm/dd", "", ""},
    };
    const FormatLocale us = FormatLocale::EnglishUS();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " at " + c.value.toString().toStdString());
        EXPECT_EQ(FormatDate(c.value, QString::fromLatin1(c.pattern), us), QLatin1String(c.us));
        EXPECT_EQ(FormatDate(c.value, QString::fromLatin1(c.pattern), dotted),
                  QLatin1String(c.dotted));
    }
}

TEST(FormatGeneralDate, DateTimeDateAloneOrTimeAlone) {
    // A value on this date prints as a time alone. A value whose time is midnight prints as a date
    // alone.
    const QDate zeroDate(1899, 12, 30);
    struct Case {
        QDateTime value;
        const char* us;
        const char* german;
    };
    // The US rows follow the locale's short date "M/d/yyyy" and long time "h:mm:ss AP". So
    // 15:25:07 gives 3:25:07 PM and midnight alone gives 12:00:00 AM.
    const Case cases[] = {
        {QDateTime(QDate(2016, 4, 14), QTime(15, 25, 7)), "4/14/2016 3:25:07 PM",
         "14.04.2016 15:25:07"},
        {QDateTime(QDate(2016, 4, 14), QTime(0, 0)), "4/14/2016", "14.04.2016"},
        {QDateTime(zeroDate, QTime(0, 0)), "12:00:00 AM", "00:00:00"},
        {QDateTime(zeroDate, QTime(13, 5)), "1:05:00 PM", "13:05:00"},
        {QDateTime(), "", ""},
    };
    const FormatLocale us = FormatLocale::EnglishUS();
    const FormatLocale german = German();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(FormatGeneralDate(c.value, us), QLatin1String(c.us));
        EXPECT_EQ(FormatGeneralDate(c.value, german), QLatin1String(c.german));
    }
}

TEST(FormatLocaleTest, SeparatorsAndFormsComeFromTheLocale) {
    struct Case {
        QLocale locale;
        QChar group, point, date, time;
        const char* shortDate;
        const char* longTime;
    };
    // Finnish and Swedish group with U+00A0, a no-break space. Finnish also uses '.' between the
    // parts of a time.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ',', '.', '/', ':', "M/d/yyyy",
         "h:mm:ss AP"},
        {QLocale(QLocale::German, QLocale::Germany), '.', ',', '.', ':', "dd.MM.yyyy", "HH:mm:ss"},
        {QLocale(QLocale::Finnish, QLocale::Finland), QChar(0x00a0), ',', '.', '.', "d.M.yyyy",
         "H.mm.ss"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), QChar(0x00a0), ',', '-', ':', "yyyy-MM-dd",
         "HH:mm:ss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const FormatLocale f = FormatLocale::FromQLocale(c.locale);
        EXPECT_EQ(f.groupSeparator, c.group);
        EXPECT_EQ(f.decimalPoint, c.point);
        EXPECT_EQ(f.dateSeparator, c.date);
        EXPECT_EQ(f.timeSeparator, c.time);
        EXPECT_EQ(f.shortDateFormat, QLatin1String(c.shortDate));
        EXPECT_EQ(f.longTimeFormat, QLatin1String(c.longTime));
    }
    // The fixed US locale must agree with what FromQLocale derives for US English. Otherwise the
    // two would format the same dates differently.
    const FormatLocale us =
        FormatLocale::FromQLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const FormatLocale fixed = FormatLocale::EnglishUS();
    EXPECT_EQ(us.shortDateFormat, fixed.shortDateFormat);
    EXPECT_EQ(us.longTimeFormat, fixed.longTimeFormat);
}

}  // namespace
}  // namespace korvane
