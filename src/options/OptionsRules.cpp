/*
 * Checks and converts option values without touching any control. The web-page seconds text is
 * tested for characters, a single point, a parse and the 1 to 655 range, then rounded to
 * thousandths on its decimal digits. The size list maps to and from its stored letter, three key
 * filters decide which characters the title, folder and seconds boxes take, and the
 * environment-variable table is turned into list rows and back. Each function reads only its
 * arguments and the fixed tables.
 */
#include "options/OptionsRules.h"

#include <algorithm>

#include "common/TextHelpers.h"
#include "options/OptionsTables.h"

namespace korvane {

namespace {

// The inclusive range is tested on the parsed value before any rounding, so 0.9996 is refused
// although it would round to 1.000, and 655.0004 is refused too.
constexpr double kMinSeconds = 1;
constexpr double kMaxSeconds = 655;

// The text (digits and at most one point, already in range) in thousandths, rounded on its
// decimal digits with halves to even.
qint64 RoundToThousandths(const QString& text) {
    const auto point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Whole seconds times 1000 plus the first three decimals, padded on the right with zeros:
    // "8.1" gives 8 * 1000 + 100 = 8100, and ".25" gives 0 + 250.
    qint64 milli = (whole.isEmpty() ? 0 : whole.toLongLong()) * 1000 +
                   fraction.left(3).leftJustified(3, QLatin1Char('0')).toLongLong();
    // Only digits past the third decimal can change the result; with none the value is already
    // exact.
    const QString rest = fraction.size() > 3 ? fraction.mid(3) : QString();
    if (rest.isEmpty()) {
        return milli;
    }
    const int first = rest[0].digitValue();
    // True when any digit after the fourth decimal is not zero, which puts the value above the
    // halfway point.
    const bool beyondHalf =
        std::any_of(rest.begin() + 1, rest.end(), [](QChar c) { return c != QLatin1Char('0'); });
    // Rounds up above half, and at exactly half only when the thousandths are odd: "8.1235" gives
    // 8123, odd, so 8124; "8.1225" gives 8122, even, so it stays; "8.12251" is above half and
    // gives 8123.
    if (first > 5 || (first == 5 && (beyondHalf || milli % 2 != 0))) {
        ++milli;
    }
    return milli;
}

}  // namespace

// The tests run in order (characters, point count, parse, range) and the first failure returns
// with its message, ok false and seconds 0; rounding happens only for a value that passed.
DefWebSecondsCheck CheckDefWebSeconds(const QString& text) {
    DefWebSecondsCheck check;
    // "1.2.3" passes the character test but is no number.
    bool reads = false;
    const double number = text.toDouble(&reads);
    if (!IsNumberOrPoint(text) || text.count(QLatin1Char('.')) > 1 || !reads) {
        check.message = QStringLiteral("Default time for web pages must be numeric.");
        return check;
    }
    if (number < kMinSeconds || number > kMaxSeconds) {
        check.message = QStringLiteral(
            "Default time for web pages must be no less than 1 and no more than 655.");
        return check;
    }
    check.ok = true;
    // The float comes from the rounded thousandths, not from the parsed double, so "8.12345" is
    // stored as 8.123 (as near as a float holds it).
    check.seconds = static_cast<float>(static_cast<double>(RoundToThousandths(text)) / 1000.0);
    return check;
}

QString DefWebSecondsText(float seconds) {
    // Seven significant digits fit a float and the 'g' format drops trailing zeros: 8.0 gives "8",
    // 2.5 gives "2.5", 8.124 gives "8.124".
    return QString::number(static_cast<double>(seconds), 'g', 7);
}

QString DefWebSizeLetter(const QString& choice) {
    // The first character of the item text: "R - Normal" gives "R"; an empty choice gives an empty
    // letter.
    return choice.left(1);
}

// The option is trimmed and upper-cased before its first letter is compared with each item's, so "
// x" gives item 1; an empty or unknown option matches no item and gives 2, the normal size.
int DefWebSizeItem(const QString& option) {
    const QString letter = option.trimmed().left(1).toUpper();
    for (int i = 0; i < static_cast<int>(kDefSizeItems.size()); ++i) {
        if (QString::fromLatin1(kDefSizeItems[i]).left(1) == letter) {
            return i;
        }
    }
    return 2;
}

bool TitleKeyAllowed(QChar c) {
    return c != QLatin1Char('"') && c != QLatin1Char('&') && c != QLatin1Char('[');
}

bool FolderKeyAllowed(QChar c) {
    return c != QLatin1Char('"') && c != QLatin1Char('*') && c != QLatin1Char('?') &&
           c != QLatin1Char('<') && c != QLatin1Char('>');
}

// Only digits and the point pass, so no sign, exponent or blank can be typed into the seconds box.
bool SecondsKeyAllowed(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// No rows when the name array is empty or entry 0 has no name, whatever the counts say.
std::vector<EnvVarRow> EnvVarRowsFromTable(const EnvVarTable& table, bool allTicked) {
    std::vector<EnvVarRow> rows;
    if (table.strEnvVarName.empty() || table.strEnvVarName[0].isEmpty()) {
        return rows;
    }
    // The last row is the smallest of intEnvVarLast, the table capacity and the name array's end,
    // so a count larger than the arrays never reads past the names: intEnvVarLast 5 with three
    // names gives rows 0 to 2. A negative intEnvVarLast gives no rows.
    const int last = std::min<int>({table.intEnvVarLast, EnvVarTable::kMaxEntries - 1,
                                    static_cast<int>(table.strEnvVarName.size()) - 1});
    for (int k = 0; k <= last; ++k) {
        EnvVarRow row;
        row.name = table.strEnvVarName[k];
        // Value and include arrays shorter than the name array give an empty folder and an
        // unticked row for the missing entries.
        row.value =
            k < static_cast<int>(table.strEnvVarValue.size()) ? table.strEnvVarValue[k] : QString();
        row.ticked = allTicked || (k < static_cast<int>(table.blnEnvVarInclude.size()) &&
                                   table.blnEnvVarInclude[k]);
        rows.push_back(std::move(row));
    }
    return rows;
}

void EnvVarTableFromRows(EnvVarTable& table, const std::vector<EnvVarRow>& rows) {
    // Rows beyond the table's capacity are dropped.
    const std::size_t rowCount = std::min<std::size_t>(rows.size(), EnvVarTable::kMaxEntries);
    // The arrays take the largest of the row count, bytEnvVarCount and intEnvVarLast + 1, so every
    // entry the counts name still exists: two rows with a count of 4 and a last of 3 give size 4,
    // entries 2 and 3 empty. Negative counts are treated as 0.
    const std::size_t size = std::max<std::size_t>(
        {rowCount, static_cast<std::size_t>(std::max(table.bytEnvVarCount, 0)),
         static_cast<std::size_t>(std::max(table.intEnvVarLast + 1, 0))});
    // assign resets every entry first, so any entry not filled from a row ends with no name, no
    // folder and no tick.
    table.strEnvVarName.assign(size, QString());
    table.strEnvVarValue.assign(size, QString());
    table.blnEnvVarInclude.assign(size, false);
    for (std::size_t i = 0; i < rowCount; ++i) {
        table.strEnvVarName[i] = rows[i].name;
        table.strEnvVarValue[i] = rows[i].value;
        table.blnEnvVarInclude[i] = rows[i].ticked;
    }
}

}  // namespace korvane
