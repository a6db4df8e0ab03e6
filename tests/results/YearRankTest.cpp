#include <gtest/gtest.h>

#include "results/YearRank.h"

namespace korvane {
namespace {

struct YearRankCase {
    const char* text;
    const char* expected;
};

TEST(MakeYearRankTest, FindsTheFirstAcceptedPatternInNormalForm) {
    const YearRankCase cases[] = {
        {"1985-012 Artist - Title", "1985-012"},
        {"19850512 x", "1985-05"},
        {"198505 Song", "1985-05"},
        {"051985 Song", "1985-05"},
        {"Jan 1985 x", "1985-01"},
        {"1985 Jan x", "1985-01"},
        {"Dec-1999", "1999-12"},
        {"dEc-1999", "1999-12"},
        {"Song (1999)", "1999"},
        {"Song {1999}", "1999"},
        {"Track (1066)", ""},
        {"Song 2045", "2045"},
        {"Song 2046", ""},
        {"Song 1451", "1451"},
        {"Song 1450", ""},
        {"Song 500 BC", "BC 0500"},
        {"2000BC", "BC 2000"},
        {"BC 2000 x", "BC 2000"},
        {"Song 1985ish", "1985ish"},
        {"x 1985_", "1985+"},
        {"Artist 1985+", "1985+"},
        {"Song 199_", "199?"},
        {"Song 203_", "203?"},
        {"Song 146_", "146?"},
        {"Song 204_", ""},
        {"Song 145_", ""},
        {"Song ().mp3", "Unknown"},
        {"Song [] x", "Unknown"},
        {"() Song", ""},
        {"1970 Song 1985", "1985"},
        {"x 2012 07", "2012-07"},
        {"x 7 2012", "2012-07"},
        {"", ""},
        {"abc", ""},
        {"1985MAR", "1985-03"},
        {"Mar1985", "1985-03"},
        // Letters whose capitals are longer than they are keep every position in its place.
        {"Straße 1985", "1985"},
        {"Große Jan 1985", "1985-01"},
        {"ﬁnale (1999)", "1999"},
        {"ŉ 500 BC", "BC 0500"},
        {"ß1985", "1985"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeYearRank(QString::fromUtf8(c.text), 2046), QString::fromUtf8(c.expected));
    }
}

// Texts shorter than the patterns, or made of the patterns' own characters, give nothing: a
// "#" or "?" in a name is no digit and no wildcard.
TEST(MakeYearRankTest, ShortAndPatternLikeTextsGiveNothing) {
    const YearRankCase cases[] = {
        {"#", ""},      {"##", ""},     {"(", ""},          {"()", ""},       {"B", ""},
        {"BC", ""},     {"####", ""},   {"{####}", ""},     {"########", ""}, {"?", ""},
        {"x ????", ""}, {"x ###_", ""}, {"ü1985x", "1985"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeYearRank(QString::fromUtf8(c.text), 2046), QString::fromUtf8(c.expected));
    }
}

TEST(RowYearRankTest, NameRulesComeFirstAndYearsOutsideTheLimitsAreDropped) {
    EXPECT_EQ(FileYearRank("2004-017 Some Title.mp3", "/music", 2046), "2004-017");
    EXPECT_EQ(FileYearRank("Title 1999-003.flac", "/music", 2046), "1999-003");
    EXPECT_EQ(FileYearRank("Title 1999-003.m", "/music", 2046), "1999-003");
    EXPECT_EQ(FileYearRank("1300-001 Old.mp3", "/music", 2046), "");
    EXPECT_EQ(FileYearRank("Plain.mp3", "/music/Best of (1999)", 2046), "1999");
    EXPECT_EQ(FileYearRank("Plain.mp3", "/music", 2046), "");
    // A candidate that does not start with four digits is written as found.
    EXPECT_EQ(FileYearRank("Song 500 BC.mp3", "/music", 2046), "BC 0500");

    EXPECT_EQ(FolderYearRank("1998-044 Live", "/music/1998-044 Live", 2046), "1998-044");
    EXPECT_EQ(FolderYearRank("Best of 2001-007", "/music/Best of 2001-007", 2046), "2001-007");
    EXPECT_EQ(FolderYearRank("Disc", "/music/Jan 1985/Disc", 2046), "1985-01");
}

}  // namespace
}  // namespace korvane
