/*
 * Tests the name and attribute checks behind a search. LikePattern is the raw wildcard matcher.
 * ConfirmNameMatches is the check applied to a user's pattern, where only "*" and "?" stay
 * wildcards. StrLikeEscape turns a name into a LikePattern that matches only that name. The
 * attribute masks are built from the box states and then applied to an attribute word. Each test
 * walks a table of cases, and SCOPED_TRACE names the row that fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/TextHelpers.h"
#include "search/AttributeMatching.h"
#include "search/NameMatching.h"

namespace korvane {
namespace {

// One row of the raw wildcard table: the pattern handed to LikePattern, the name tried against it,
// and the expected answer.
struct LikeCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// The wildcard language itself, as the program's own escapes rely on it.
TEST(LikePatternTest, WildcardsClassesAndDigits) {
    // The rows cover "*" as any run, "?" as exactly one character, "#" as one digit, and bracketed
    // classes with ranges and "!" negation. A one-character class such as "[#]" or "[[]" is how a
    // literal "#" or "[" is written. "*.txt" against "notes.TXT" shows that case is ignored.
    const LikeCase cases[] = {
        {"*", "", true},
        {"*", "anything.txt", true},
        {"*.txt", "notes.TXT", true},
        {"*.txt", "notes.txt.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"*a*b*", "xxaxxbxx", true},
        {"*a*b*", "xxbxxaxx", false},
        {"a#", "a7", true},
        {"a#", "ax", false},
        {"[a-c]*", "banana", true},
        {"[a-c]*", "date", false},
        {"[!a-c]*", "date", true},
        {"[!a-c]*", "apple", false},
        {"[[]x]", "[x]", true},
        {"[#]1", "#1", true},
        {"[#]1", "11", false},
        {"[abc", "a", false},                  // an unbalanced class matches nothing
        {"caf\xc3\xa9", "CAF\xc3\x89", true},  // upper-cased beyond ASCII
        {"?", "\xf0\x9f\x98\x80", true},       // one character, even outside the BMP
        {"**x", "abx", true},
    };
    for (const LikeCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        // Both the pattern and the name pass through QString::fromUtf8, so the non-ASCII rows
        // exercise the matcher on decoded characters, not on bytes.
        EXPECT_EQ(LikePattern(QString::fromUtf8(c.pattern)).Matches(QString::fromUtf8(c.name)),
                  c.matches);
    }
}

// notMatching is the NOT flag given to ConfirmNameMatches, and passes is the result expected once
// that flag is applied.
struct NameCase {
    const char* pattern;
    bool notMatching;
    const char* name;
    bool passes;
};

// What a user's pattern does to names: only "*" and "?" are wildcards, case never matters,
// NOT turns the answer round, and an empty name never passes.
TEST(ConfirmNameMatchesTest, UserPatterns) {
    // The bracket and "#" rows pass only when the name holds those characters literally. For
    // example, "Track#*" refuses "Track1.mp3", though the raw "#" wildcard would take a digit
    // there.
    const NameCase cases[] = {
        {"*.mp3", false, "Song.MP3", true},
        {"*.MP3", false, "song.mp3", true},
        {"*.mp3", false, "song.mp4", false},
        {"[Live]*", false, "[Live] Concert.mp3", true},
        {"[Live]*", false, "L Concert.mp3", false},
        {"[Live]*", false, "Live Concert.mp3", false},
        {"Track#*", false, "Track#1.mp3", true},
        {"Track#*", false, "Track1.mp3", false},
        {"*a#b*", false, "xa#by", true},
        {"*.mp3", true, "song.mp3", false},
        {"*.mp3", true, "song.wav", true},
        {"*", false, "", false},
        {"*", true, "", false},
        {"a*b?c", false, "a*b?c", true},  // "*" and "?" are legal name characters here
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.notMatching ? " NOT " : " ~ ") + c.name);
        // The name is passed before the pattern, the opposite order to the LikePattern calls
        // above.
        EXPECT_EQ(ConfirmNameMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern),
                                     c.notMatching),
                  c.passes);
    }
}

// A name escaped for the matcher, used as a pattern, finds that name and nothing else.
TEST(LikeEscapeTest, EscapedNamesMatchOnlyThemselves) {
    // Each name comes with near misses, which a wildcard or class left unescaped in it would let
    // through.
    const struct {
        const char* name;
        std::vector<const char*> others;
    } cases[] = {
        {"[#1]", {"#", "1", "[11]", "[#1"}},
        {"a#b", {"a1b", "ab", "a#bb"}},
        {"what?*", {"whatX", "what?", "whatXY", "what?*x"}},
        {"[[", {"[", "[[[", "x"}},
        {"a]b!", {"a]b", "ab!"}},
        {"[!a]", {"b", "a", "[!b]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString pattern = QString::fromUtf8(c.name);
        // StrLikeEscape rewrites its argument in place, so it works on this copy and c.name stays
        // available for the checks below.
        StrLikeEscape(pattern);
        const LikePattern escaped(pattern);
        EXPECT_TRUE(escaped.Matches(QString::fromUtf8(c.name)));
        for (const char* other : c.others) {
            SCOPED_TRACE(other);
            EXPECT_FALSE(escaped.Matches(QString::fromUtf8(other)));
        }
    }
}

// states holds one state per attribute box. word is the attribute word under test, and isFile
// tells the check whether the object is a file.
struct MaskCase {
    const char* what;
    std::array<int, kAttributeBoxCount> states;
    int word;
    bool isFile;
    bool passes;
};

TEST(AttributeMatchingTest, MasksAndWords) {
    using A = std::array<int, kAttributeBoxCount>;
    // In these arrays 2 is the grey state and 1 marks a required box. This follows from the checks
    // at the end: all grey gives a must-have mask of 0, and hiddenOnly, with 1 in its second box,
    // gives a must-have mask of 2. All clear gives a may-have mask of 0.
    const A allGrey{2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    const A allClear{};
    const A defaults{0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
    const A hiddenOnly{2, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    // The bits 8 and 0x4000 lie outside the may-have mask 4071, yet the row still passes, so such
    // bits never refuse an object. Under allClear a folder with word 16 passes, but a file with
    // word 32 does not.
    const MaskCase cases[] = {
        {"grey lets every known bit through", allGrey, 4071, true, true},
        {"unknown bits are masked away", allGrey, 4071 | 8 | 0x4000, true, true},
        {"all clear refuses an archived file", allClear, 32, true, false},
        {"all clear passes a bare folder", allClear, 16, false, true},
        {"defaults pass a plain file", defaults, 32, true, true},
        {"defaults refuse a hidden file", defaults, 32 | 2, true, false},
        {"defaults refuse a link", defaults, 1024, true, false},
        {"defaults refuse a read-only file", defaults, 32 | 1, true, false},
        {"hidden required: hidden passes", hiddenOnly, 2 | 32, true, true},
        {"hidden required: plain fails", hiddenOnly, 32, true, false},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.what);
        const AttributeMasks masks = BuildSelectedAttributesVariable(c.states);
        EXPECT_EQ(DoesObjectMatchAttributesSelected(c.word, c.isFile, masks), c.passes);
    }
    // Checks the masks directly: the must-have mask collects the boxes set to 1, and the may-have
    // mask covers every box not set to 0.
    const AttributeMasks grey = BuildSelectedAttributesVariable(allGrey);
    EXPECT_EQ(grey.intAttribMustHave, 0);
    EXPECT_EQ(grey.intAttribMayHave, 4071);
    const AttributeMasks hidden = BuildSelectedAttributesVariable(hiddenOnly);
    EXPECT_EQ(hidden.intAttribMustHave, 2);
    EXPECT_EQ(hidden.intAttribMayHave, 4071);
    EXPECT_EQ(BuildSelectedAttributesVariable(allClear).intAttribMayHave, 0);
}

}  // namespace
}  // namespace korvane
