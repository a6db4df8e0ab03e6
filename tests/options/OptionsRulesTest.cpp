/*
 * Checks the option rules that need no window: how the web-page seconds text is parsed and
 * rounded, the window-size letter and its list item, the per-key filters of three text boxes,
 * copying between the environment table and list rows, the column caption tables, and the calls
 * the safe attribute preset makes. Each test feeds fixed inputs and compares the results with
 * expected values. The preset is checked through the call log that FakeOptionsHost keeps as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "options/OptionsRules.h"
#include "options/OptionsTables.h"
#include "support/FakeOptionsHost.h"

namespace korvane {
namespace {

// These are the two refusals CheckDefWebSeconds reports. Each case below expects one of them or
// none.
const QString kNumeric = QStringLiteral("Default time for web pages must be numeric.");
const QString kRange =
    QStringLiteral("Default time for web pages must be no less than 1 and no more than 655.");

TEST(OptionsRulesTest, SecondsPerWebPage) {
    struct Case {
        const char* text;
        float stored;  // 0: refused with `message`
        QString message;
    };
    // "654.9995" rounds to 655.000 and is accepted, but "655.0001" is refused even though it would
    // also round to 655.000, so the range is judged on the typed value and not the rounded one.
    // ".5" counts as a number below 1, while "." and text with blanks, signs or exponents are not
    // numeric at all.
    const std::vector<Case> cases = {
        {"1", 1, {}},
        {"655", 655, {}},
        {"8", 8, {}},
        {"1.", 1, {}},
        {"0008.5", 8.5f, {}},
        {"8.12345", 8.123f, {}},
        // Halves go to the even thousandth, on the digits as typed.
        {"8.1235", 8.124f, {}},
        {"8.1225", 8.122f, {}},
        {"8.12250001", 8.123f, {}},
        {"654.9995", 655, {}},
        {"0.99", 0, kRange},
        {"655.5", 0, kRange},
        {"655.0001", 0, kRange},
        {".5", 0, kRange},
        {"0", 0, kRange},
        {"1.2.3", 0, kNumeric},
        {".", 0, kNumeric},
        {"", 0, kNumeric},
        {"8s", 0, kNumeric},
        {"-5", 0, kNumeric},
        {" 8", 0, kNumeric},
        {"1e2", 0, kNumeric},
    };
    // Worked halves: in 8.1235 the kept digit 3 is odd, so it becomes 8.124; in 8.1225 the 2 is
    // even and stays; 8.12250001 is past the half and goes up to 8.123.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DefWebSecondsCheck check = CheckDefWebSeconds(QString::fromLatin1(c.text));
        // ok must match an empty message, so a refusal without text fails here, and so does an
        // acceptance with text.
        EXPECT_EQ(check.ok, c.message.isEmpty());
        EXPECT_EQ(check.message, c.message);
        // seconds is compared only on acceptance; a refused case's seconds value is not checked.
        if (check.ok) {
            EXPECT_FLOAT_EQ(check.seconds, c.stored);
        }
    }
    // A whole value prints without a decimal point; 8.123 keeps its three decimals.
    EXPECT_EQ(DefWebSecondsText(8), QStringLiteral("8"));
    EXPECT_EQ(DefWebSecondsText(8.123f), QStringLiteral("8.123"));
}

TEST(OptionsRulesTest, WindowSizeAndKeyFilters) {
    // A stored option text reduces to its leading letter.
    EXPECT_EQ(DefWebSizeLetter(QStringLiteral("X - Maximimed")), QStringLiteral("X"));
    struct SizeCase {
        const char* option;
        int item;
    };
    // By these cases N gives 0 and X in either case gives 1. Anything else, including an empty
    // option, gives 2, and a blank before N still gives 0.
    for (const SizeCase& c : std::vector<SizeCase>{
             {"N", 0}, {"x", 1}, {"R - Normal", 2}, {"Q", 2}, {"", 2}, {" N", 0}}) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(DefWebSizeItem(QString::fromLatin1(c.option)), c.item);
    }

    struct KeyCase {
        char c;
        bool title, folder, seconds;
    };
    // Each row gives the expected answer of the title, folder and seconds filters for one
    // character. Among these characters the seconds box takes only the digit and the point, and
    // all three refuse the double quote.
    const std::vector<KeyCase> keys = {
        {'a', true, true, false},   {'7', true, true, true},   {'.', true, true, true},
        {'"', false, false, false}, {'&', false, true, false}, {'[', false, true, false},
        {'/', true, true, false},   {'*', true, false, false}, {'?', true, false, false},
        {'<', true, false, false},  {'>', true, false, false}, {'|', true, true, false},
        {':', true, true, false},   {'\\', true, true, false},
    };
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(std::string(1, k.c));
        EXPECT_EQ(TitleKeyAllowed(QLatin1Char(k.c)), k.title);
        EXPECT_EQ(FolderKeyAllowed(QLatin1Char(k.c)), k.folder);
        EXPECT_EQ(SecondsKeyAllowed(QLatin1Char(k.c)), k.seconds);
    }
}

TEST(OptionsRulesTest, EnvironmentListRowsAndTable) {
    EnvVarTable table;
    table.strEnvVarName = {QStringLiteral("HOME"), QStringLiteral("DATA"), QStringLiteral("MUSIC")};
    table.strEnvVarValue = {QStringLiteral("/home/u"), QStringLiteral("/srv/data"),
                            QStringLiteral("/home/u/Music")};
    table.blnEnvVarInclude = {true, false, true};
    table.bytEnvVarCount = 3;
    table.intEnvVarLast = 2;

    // With false each row's tick comes from blnEnvVarInclude; with true every row is ticked
    // whatever the table says.
    std::vector<EnvVarRow> rows = EnvVarRowsFromTable(table, false);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, QStringLiteral("DATA"));
    EXPECT_EQ(rows[1].value, QStringLiteral("/srv/data"));
    EXPECT_EQ(rows[0].ticked, true);
    EXPECT_EQ(rows[1].ticked, false);
    for (const EnvVarRow& row : EnvVarRowsFromTable(table, true)) {
        EXPECT_TRUE(row.ticked);
    }

    // The list's ticks go back to the same entries; the counts stay.
    rows[1].ticked = true;
    rows[2].ticked = false;
    // Ticks are copied back by position, so the rows must keep the table's order. Names, values
    // and both counts are left as they were.
    EnvVarTableFromRows(table, rows);
    EXPECT_EQ(table.blnEnvVarInclude, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(table.strEnvVarName[2], QStringLiteral("MUSIC"));
    EXPECT_EQ(table.bytEnvVarCount, 3);
    EXPECT_EQ(table.intEnvVarLast, 2);

    // An empty table gives no rows, and no rows leave it empty.
    EnvVarTable empty;
    // As with three entries and last index 2 above, an empty table's last index is -1.
    empty.intEnvVarLast = -1;
    EXPECT_TRUE(EnvVarRowsFromTable(empty, true).empty());
    EnvVarTableFromRows(empty, {});
    EXPECT_TRUE(empty.strEnvVarName.empty());
    EXPECT_EQ(empty.bytEnvVarCount, 0);
}

TEST(OptionsRulesTest, ColumnTables) {
    // Every column 1 to 24 has exactly one box under one heading.
    std::vector<int> seen;
    // Sorting the union of all groups and comparing it with 1..24 catches both a missing column
    // and a repeated one.
    for (const ColumnHeadingGroup& group : ColumnHeadings()) {
        seen.insert(seen.end(), group.columns.begin(), group.columns.end());
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int> all(24);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(seen, all);

    EXPECT_EQ(SortOptionCaption(0), QStringLiteral("Name"));
    EXPECT_EQ(SortOptionCaption(9), QStringLiteral("Path\\Name"));
    EXPECT_EQ(SortOptionCaption(13),
              QStringLiteral("Target Arguments        (Command Line Options)"));
    EXPECT_EQ(SortOptionCaption(24), QStringLiteral("Search for Entries"));
    // The caption array puts 21 blanks between the name and its note, so the test builds that
    // exact spacing.
    EXPECT_EQ(QString::fromLatin1(kColumnBoxCaptions[20]),
              QStringLiteral("Files In Folder") + QString(21, QLatin1Char(' ')) +
                  QStringLiteral("(count in this folder only)"));

    // Surrounding blanks are trimmed, and a blank or null caption gives a null QString.
    EXPECT_EQ(DefSearchCaption(QStringLiteral(" Music ")), QStringLiteral("Music"));
    EXPECT_EQ(DefSearchCaption(QStringLiteral("  ")), QString());
    EXPECT_EQ(DefSearchCaption(QString()), QString());
}

TEST(OptionsRulesTest, SafePresetSetsValuesThenColours) {
    test::FakeOptionsHost host;
    // The expected log is all ten values first, then all ten colours, in the same box order.
    ApplySafeAttributePreset(host);
    // Read Only, Archive, System, Hidden, 64, 128, 256, 512, Alias, Compressed.
    const QStringList order = {"0", "3", "2", "1", "8", "9", "6", "7", "4", "5"};
    QStringList expected;
    for (const QString& box : order) {
        // Box 3 gets value 2 and a black caption; the nine others get 0 and a red caption.
        expected << QStringLiteral("SetAttributeBoxValue(%1, %2)")
                        .arg(box, box == QLatin1String("3") ? "2" : "0");
    }
    for (const QString& box : order) {
        expected << QStringLiteral("SetAttributeBoxCaptionColour(%1, %2)")
                        .arg(box, box == QLatin1String("3") ? "000000" : "ff0000");
    }
    EXPECT_EQ(host.calls, expected);
}

}  // namespace
}  // namespace korvane
