/*
 * Table-driven checks of the text helpers. They cover the three blank tests over LooseValue of
 * each kind and the ASCII-only character classes. They cover the removers and name cleaners, which
 * rewrite the caller's QString and return the same text. They also cover the bracket escaping that
 * tests/search feeds to its matcher, and FindPosOfLast's positions.
 */
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// One row per value, holding the expected answer of each of the three blank tests side by side.
struct BlankCase {
    const char* label;
    LooseValue value;
    bool noValue;
    bool blankOrSpaces;
    bool blankOrZero;
};

TEST(BlankTests, LooseValuesOfEveryKind) {
    const QDateTime zero = ZeroDateTime();
    // Only the exact upper-case "12:00:00 AM" counts as no value. Exactly two blanks count as
    // spaces, but one or three do not. Zero as a number, false, "0" and " 0.0" are blank-or-zero.
    // The zero date-time and an invalid QDateTime count as empty, but a minute past the zero date
    // does not.
    const BlankCase cases[] = {
        {"null", LooseValue::MakeNull(), true, true, true},
        {"empty", LooseValue(), true, true, true},
        {"empty text", QString(), true, true, true},
        {"zero time text", "12:00:00 AM", true, true, true},
        {"zero time text in small letters", "12:00:00 am", false, false, false},
        {"one blank", " ", false, false, false},
        {"two blanks", "  ", false, true, false},
        {"three blanks", "   ", false, false, false},
        {"number 0", 0, false, false, true},
        {"real 0", 0.0, false, false, true},
        {"number 5", 5, false, false, false},
        {"position type", qsizetype(0), false, false, true},
        {"false", false, false, false, true},
        {"true", true, false, false, false},
        {"text 0", "0", false, false, true},
        {"text 0.0 after a blank", " 0.0", false, false, true},
        {"text 7", "7", false, false, false},
        {"zero date-time", zero, true, true, true},
        {"time on the zero date", zero.addSecs(60), false, false, false},
        {"midnight of another day", QDateTime(QDate(2016, 4, 14), QTime(0, 0)), false, false,
         false},
        {"invalid date-time", QDateTime(), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(HasNoValue(c.value), c.noValue);
        EXPECT_EQ(IsBlankOrSpaces(c.value), c.blankOrSpaces);
        EXPECT_EQ(IsBlankOrZero(c.value), c.blankOrZero);
    }
}

// The accented letter and the Arabic-Indic digit fail every test. Empty text also fails all three,
// as do a comma and a leading blank.
TEST(CharacterClasses, OnlyAsciiCounts) {
    struct Case {
        QString text;
        bool alphaNumeric;
        bool numberOrPoint;
        bool onlyDigits;
    };
    const Case cases[] = {
        {"abcXYZ09", true, false, false},
        {"ab_c", false, false, false},
        {QStringLiteral("é"), false, false, false},
        {QStringLiteral("٣"), false, false, false},  // a digit, but not an ASCII one
        {"", false, false, false},
        {"007", true, true, true},
        {"7a", true, false, false},
        {".", false, false, false},
        {"..", false, true, false},
        {"1.5", false, true, false},
        {"1.2.3", false, true, false},
        {"1,5", false, false, false},
        {" 1", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsEnglishAlphaNumeric(c.text), c.alphaNumeric);
        EXPECT_EQ(IsNumberOrPoint(c.text), c.numberOrPoint);
        EXPECT_EQ(IsOnlyDigits(c.text), c.onlyDigits);
    }
}

TEST(Removers, SimpleRemovers) {
    EXPECT_EQ(RemoveBars("|a|b||"), "ab");
    // Every dot but the last is dropped, so "a.b.c" keeps only its final dot and a lone "." is
    // left as it is.
    EXPECT_EQ(RemoveButLastDot("a.b.c.mp3"), "abc.mp3");
    EXPECT_EQ(RemoveButLastDot("a.b.c"), "ab.c");
    EXPECT_EQ(RemoveButLastDot("name"), "name");
    EXPECT_EQ(RemoveButLastDot("."), ".");
    // The pipe helpers strip a single pipe, and only at their own end: "||a" loses one and "a|"
    // none.
    EXPECT_EQ(RemoveLeadPipe("||a"), "|a");
    EXPECT_EQ(RemoveLeadPipe("a|"), "a|");
    EXPECT_EQ(RemoveTrailPipe("a||"), "a|");
    EXPECT_EQ(RemoveTrailPipe("|a"), "|a");

    QString target = "left over";
    const QString source = "*bea?tles*.mp?";
    // The wildcards go into target, whose earlier text is replaced, while source is read only.
    RemoveWildcards(source, target);
    EXPECT_EQ(target, "beatles.mp");
    EXPECT_EQ(source, "*bea?tles*.mp?");
}

TEST(Removers, RemoveLeadingZerosChangesTheCallersText) {
    // Empty text and all zeros both end as "0". Stripping stops at the first character that is not
    // '0', even a letter, as in "00a0".
    const std::pair<QString, QString> cases[] = {
        {"000", "0"}, {"", "0"}, {"0070", "70"}, {"7", "7"}, {"0", "0"}, {"00a0", "a0"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before.toStdString());
        QString text = before;
        EXPECT_EQ(RemoveLeadingZeros(text), after);
        EXPECT_EQ(text, after);
    }
}

TEST(Removers, RemoveCharacterByPosition) {
    struct Case {
        QString text;
        qint32 position;
        bool blank;
        QString result;
        bool nothingFound;  // the flag starts opposite to this unless it must stay
    };
    // Positions count from 1: position 2 in "abc" is 'b'. With blank set, a character inside the
    // text is replaced by a space, but the first or last one is dropped outright. Position 0
    // removes nothing and sets the flag.
    const Case cases[] = {
        {"abc", 2, true, "a c", false}, {"abc", 2, false, "ac", false},
        {"abc", 3, true, "ab", false},  {"abc", 1, true, "bc", false},
        {"abc", 1, false, "bc", false}, {"abc", 0, false, "abc", true},
        {"a", 1, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.position));
        QString text = c.text;
        // The flag starts opposite to the expected value, so the check proves that the call wrote
        // it.
        bool nothingFound = !c.nothingFound;
        RemoveCharacter(c.position, text, nothingFound, c.blank);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(nothingFound, c.nothingFound);
    }
    for (bool before : {false, true}) {  // a negative position leaves text and flag alone
        QString text = "abc";
        bool nothingFound = before;
        RemoveCharacter(-1, text, nothingFound, true);
        EXPECT_EQ(text, "abc");
        EXPECT_EQ(nothingFound, before);
    }
}

TEST(NameCleaners, CleanFileName) {
    const std::pair<QString, QString> cases[] = {
        {"?", ""},
        {"a\\b", "a b"},
        {"\\a\\", "a"},
        {"a:?", "a "},  // ":" is inside when found, then "?" is last
        {"AC/DC: Live", "AC DC  Live"},
        {"What?", "What"},
        {"<x>", "x"},
        {"a\"b|c*d", "a b c d"},
        {"", ""},
        {"plain name.txt", "plain name.txt"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before.toStdString());
        QString text = before;
        EXPECT_EQ(CleanFileName(text), after);
        EXPECT_EQ(text, after);
    }
}

TEST(NameCleaners, ReturnLegalName) {
    const std::pair<QString, QString> cases[] = {
        {"AC/DC: Back?", "AC-DC- Back!"},
        {"a\t\tb", "ab"},
        {"<b>|x", "(b)~x"},
        {"say \"hi\"", "say 'hi'"},
        {"a\\b*c", "a-b-c"},
        {QStringLiteral("line\r\nbreak\x01"), "linebreak"},
        {"", ""},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before.toStdString());
        QString text = before;
        EXPECT_EQ(ReturnLegalName(text), after);
        EXPECT_EQ(text, after);
    }
}

// The texts of the escape; tests/search runs them through the matcher.
TEST(LikeEscape, EveryBracketDigitAndWildcardIsBracketed) {
    // '[', '#', '?' and '*' are each wrapped in brackets, while ']', '!' and the digit 1 are left
    // as they are.
    const std::pair<QString, QString> cases[] = {
        {"[#1]", "[[][#]1]"}, {"a#b", "a[#]b"}, {"what?*", "what[?][*]"},
        {"[[", "[[][[]"},     {"a]b!", "a]b!"}, {"", ""},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before.toStdString());
        QString text = before;
        StrLikeEscape(text);
        EXPECT_EQ(text, after);
    }
}

TEST(LikeEscape, PatternsKeepTheirWildcards) {
    QString pattern = "[live]*#?.mp3";
    // Keep leaves '*' and '?' as wildcards but still brackets '[' and '#'.
    StrLikeEscape(pattern, LikeWildcards::Keep);
    EXPECT_EQ(pattern, "[[]live]*[#]?.mp3");
}

// Positions count from 1, and 0 means not found. The match ignores case ("A,a" finds the lower 'a'
// at 3), and matches may overlap ("aa" in "aaa" is found at 2).
TEST(PositionFinders, LastOccurrence) {
    EXPECT_EQ(FindPosOfLast("C:\\a.ico,3", ","), 9);
    EXPECT_EQ(FindPosOfLast("abc", "x"), 0);
    EXPECT_EQ(FindPosOfLast("A,a", "A"), 3);
    EXPECT_EQ(FindPosOfLast("aaa", "aa"), 2);
    EXPECT_EQ(FindPosOfLast("", "a"), 0);
}

}  // namespace
}  // namespace korvane
