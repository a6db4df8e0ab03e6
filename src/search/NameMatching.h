#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace korvane {

// A wildcard pattern prepared once for matching many names: "*" any run of characters (also
// none), "?" exactly one character, "#" one digit, "[list]" one character of the list (ranges
// such as A-Z allowed), "[!list]" one character not in it; every other character stands for
// itself. Pattern and names are compared upper-cased, or as they stand with Qt::CaseSensitive.
class LikePattern {
public:
    LikePattern() = default;
    explicit LikePattern(const QString& pattern, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    // True when the whole name matches the whole pattern.
    bool Matches(QStringView name) const;
    bool IsValid() const { return valid_; }

private:
    enum class TokenKind { Literal, AnyOne, AnyRun, Digit, Class };
    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Token {
        TokenKind kind = TokenKind::Literal;
        char32_t ch = 0;
        bool negated = false;
        std::vector<Range> ranges;
    };

    bool TokenMatches(const Token& token, char32_t ch) const;

    char32_t Fold(char32_t ch) const;

    std::vector<Token> tokens_;
    bool valid_ = true;
    bool caseSensitive_ = false;
};

// True when a pattern holds "[" or "#": such a pattern is matched with both taken literally.
bool IsLikeOpPattern(const QString& pattern);

// The name test of a search, prepared once per pattern: the pattern as the user gave it, with
// "[" and "#" made literal when it holds either, and the NOT switch.
class NameTest {
public:
    NameTest() = default;
    NameTest(const QString& pattern, bool notMatching);

    // True when the name passes: it matches (or, with NOT, does not match). An empty name is
    // never tested and never passes.
    bool Passes(QStringView name) const;

private:
    LikePattern pattern_;
    bool notMatching_ = false;
};

// The name test of one entry against the pattern being searched. A name that fails is not
// changed; the caller skips it on the answer (names may hold any character, so no text can
// mark a refused name).
bool ConfirmNameMatches(QStringView name, const QString& pattern, bool notMatching);

}  // namespace korvane
