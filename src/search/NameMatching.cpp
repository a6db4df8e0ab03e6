/*
 * Compiles a wildcard pattern once into a token list, then matches names by a greedy scan that
 * backtracks only to the last "*". Both sides are compared by code point, so a surrogate pair is
 * one "?" character. NameTest wraps a LikePattern with the NOT switch, making "[" and "#" literal
 * before compiling whenever the pattern holds either.
 */
#include "search/NameMatching.h"

#include <QChar>

#include "common/TextHelpers.h"

namespace korvane {

namespace {

// Reads the code point at `i` and moves `i` past it (surrogate pairs are one character).
char32_t NextCodePoint(QStringView text, qsizetype& i) {
    // A high surrogate without a low one after it, or a lone low surrogate, comes back as its own
    // 16-bit value, so malformed text still moves on by one unit.
    const char16_t first = text[i].unicode();
    ++i;
    if (QChar::isHighSurrogate(first) && i < text.size() && text[i].isLowSurrogate()) {
        const char16_t second = text[i].unicode();
        ++i;
        return QChar::surrogateToUcs4(first, second);
    }
    return first;
}

char32_t Upper(char32_t ch) {
    return QChar::toUpper(ch);
}

}  // namespace

// The fold is applied to pattern literals and class bounds when the pattern is built, and to every
// name character in Matches, so both sides are compared in one form.
char32_t LikePattern::Fold(char32_t ch) const {
    return caseSensitive_ ? ch : Upper(ch);
}

LikePattern::LikePattern(const QString& pattern, Qt::CaseSensitivity cs)
    : caseSensitive_(cs == Qt::CaseSensitive) {
    const QStringView text(pattern);
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t ch = NextCodePoint(text, i);
        Token token;
        switch (ch) {
            case U'*':
                // Runs of "*" behave as one.
                if (!tokens_.empty() && tokens_.back().kind == TokenKind::AnyRun)
                    continue;
                token.kind = TokenKind::AnyRun;
                break;
            case U'?':
                token.kind = TokenKind::AnyOne;
                break;
            case U'#':
                token.kind = TokenKind::Digit;
                break;
            // "!" negates only as the first character after "[". The first "]" always closes the
            // class, so "]" cannot be a member. "[!]" has no ranges and is negated, so it takes
            // any one character; "[]" takes none.
            case U'[': {
                token.kind = TokenKind::Class;
                std::vector<char32_t> members;
                bool closed = false;
                bool first = true;
                while (i < text.size()) {
                    const char32_t c = NextCodePoint(text, i);
                    if (c == U']') {
                        closed = true;
                        break;
                    }
                    if (first && c == U'!') {
                        token.negated = true;
                        first = false;
                        continue;
                    }
                    first = false;
                    members.push_back(c);
                }
                // An unclosed "[" marks the whole pattern invalid and stops parsing, and Matches
                // then refuses every name.
                if (!closed) {
                    valid_ = false;
                    return;
                }
                // A member followed by "-" and one more member forms a range: "[a-cx]" gives A to
                // C and X to X, case-insensitively. A "-" with nothing after it, as in "[a-]",
                // stays a member of its own.
                for (size_t m = 0; m < members.size(); ++m) {
                    if (m + 2 < members.size() && members[m + 1] == U'-') {
                        token.ranges.push_back({Fold(members[m]), Fold(members[m + 2])});
                        m += 2;
                    } else {
                        token.ranges.push_back({Fold(members[m]), Fold(members[m])});
                    }
                }
                break;
            }
            default:
                token.kind = TokenKind::Literal;
                token.ch = Fold(ch);
                break;
        }
        tokens_.push_back(std::move(token));
    }
}

// Matches deals with "*" itself before asking a token, so AnyRun is never meant to take a
// character here.
bool LikePattern::TokenMatches(const Token& token, char32_t ch) const {
    switch (token.kind) {
        case TokenKind::Literal:
            return token.ch == ch;
        case TokenKind::AnyOne:
            return true;
        case TokenKind::Digit:
            return ch >= U'0' && ch <= U'9';
        case TokenKind::Class: {
            bool inList = false;
            for (const Range& range : token.ranges) {
                if (ch >= range.low && ch <= range.high) {
                    inList = true;
                    break;
                }
            }
            // Comparing with `negated` turns the list's answer round for "[!...]": "[!0-9]" passes
            // "A" and refuses "5".
            return inList != token.negated;
        }
        case TokenKind::AnyRun:
            return false;
    }
    return false;
}

// Worked case: "A*B" on "AXB". "A" matches, the star is remembered at name position 1, and "B"
// fails on "X". The scan returns to the token after the star with the star taking "X", then "B"
// matches "B" and every token is used.
bool LikePattern::Matches(QStringView name) const {
    if (!valid_)
        return false;
    // Greedy matching with one remembered "*": every token but "*" takes exactly one character,
    // so going back to the last "*" and letting it take one more character is enough.
    size_t t = 0;
    qsizetype n = 0;
    size_t starToken = SIZE_MAX;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (t < tokens_.size() && tokens_[t].kind == TokenKind::AnyRun) {
            starToken = t++;
            starName = n;
            continue;
        }
        qsizetype next = n;
        // `next` moves past one code point only when the token matches, so a surrogate pair is
        // taken whole.
        const char32_t ch = Fold(NextCodePoint(name, next));
        if (t < tokens_.size() && TokenMatches(tokens_[t], ch)) {
            ++t;
            n = next;
            continue;
        }
        // Without an earlier "*", the first character no token takes is final.
        if (starToken == SIZE_MAX)
            return false;
        // Backtracking restarts at the token after the star. The star swallows one more code point
        // of the name, and the scan resumes there.
        t = starToken + 1;
        NextCodePoint(name, starName);
        n = starName;
    }
    // Stars left at the end match the empty rest, so "ABC*" matches "ABC".
    while (t < tokens_.size() && tokens_[t].kind == TokenKind::AnyRun)
        ++t;
    // Tokens left over mean the name ran out first: "AB?" does not match "AB".
    return t == tokens_.size();
}

bool IsLikeOpPattern(const QString& pattern) {
    return pattern.contains(QLatin1Char('[')) || pattern.contains(QLatin1Char('#'));
}

namespace {
// "[" and "#" stand for themselves; "*" and "?" stay wildcards.
QString LiteralBracketsAndDigits(QString pattern) {
    StrLikeEscape(pattern, LikeWildcards::Keep);
    return pattern;
}
}  // namespace

// The NOT switch is not part of the pattern: it only inverts the result in Passes.
NameTest::NameTest(const QString& pattern, bool notMatching)
    : pattern_(IsLikeOpPattern(pattern) ? LiteralBracketsAndDigits(pattern) : pattern),
      notMatching_(notMatching) {}

bool NameTest::Passes(QStringView name) const {
    // The empty-name check comes before the NOT inversion, so an empty name fails even under NOT.
    if (name.isEmpty())
        return false;
    return pattern_.Matches(name) != notMatching_;
}

// A fresh NameTest is built on each call, so the pattern is parsed every time; SearchEngine keeps
// one nameTest_ per pattern instead.
bool ConfirmNameMatches(QStringView name, const QString& pattern, bool notMatching) {
    return NameTest(pattern, notMatching).Passes(name);
}

}  // namespace korvane
