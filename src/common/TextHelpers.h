#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

#include <concepts>
#include <variant>

namespace korvane {

// A value whose kind is only known at run time, as the blank tests receive it: null, empty
// (never assigned, the default), text, a whole or a real number, a date-time or a Boolean.
class LooseValue {
public:
    struct Null {};
    struct Empty {};
    using Variant = std::variant<Empty, Null, QString, qint64, double, bool, QDateTime>;

    LooseValue() = default;
    LooseValue(Null) : value_(Null{}) {}
    LooseValue(const QString& text) : value_(text) {}
    LooseValue(const char* text) : value_(QString::fromUtf8(text)) {}
    LooseValue(QLatin1String text) : value_(QString(text)) {}
    LooseValue(bool flag) : value_(flag) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) LooseValue(T number) : value_(static_cast<qint64>(number)) {}
    template <std::floating_point T>
    LooseValue(T number) : value_(static_cast<double>(number)) {}
    LooseValue(const QDateTime& moment) : value_(moment) {}

    static LooseValue MakeNull() { return LooseValue(Null{}); }

    const Variant& Get() const { return value_; }

private:
    Variant value_;
};

// The zero date-time (midnight of 30 December 1899): the date-time that stands for "no date".
QDateTime ZeroDateTime();

// True for null, empty, the empty text, the text "12:00:00 AM" and the zero date-time. Numbers
// and Booleans always have a value, 0 and false included.
bool HasNoValue(const LooseValue& value);
// HasNoValue, or exactly two blanks (an empty default-search title is stored so).
bool IsBlankOrSpaces(const LooseValue& value);
// HasNoValue, or the number 0 (0, false, text reading as 0 such as " 0.0").
bool IsBlankOrZero(const LooseValue& value);

// Character classes; only ASCII counts, and the empty text is never of a class.
bool IsEnglishAlphaNumeric(const QString& text);
bool IsNumberOrPoint(const QString& text);  // digits and points, but not "." alone
bool IsOnlyDigits(const QString& text);

QString RemoveBars(const QString& text);
// Keeps only the last "." ("a.b.c" gives "ab.c").
QString RemoveButLastDot(const QString& text);
QString RemoveLeadPipe(const QString& text);   // one leading "|"
QString RemoveTrailPipe(const QString& text);  // one trailing "|"
// Strips leading "0"s in place; an all-zero or empty text becomes "0".
QString RemoveLeadingZeros(QString& text);
// target = source without "*" and "?".
void RemoveWildcards(const QString& source, QString& target);

// Acts on the character at 1-based `position` of `text`: 0 sets `blnNothingFound` and changes
// nothing; the first or last character is removed; one inside is removed, or replaced by a
// blank when `blnBlank` is set. A negative position changes nothing and leaves the flag alone;
// one past the end changes nothing and clears the flag.
void RemoveCharacter(qint32 position, QString& text, bool& blnNothingFound, bool blnBlank);

// Makes a new name safe: each of \ / : * ? < > | and the double quote becomes a blank, or is
// dropped where it stands first or last. Changes `text` in place and returns it.
QString CleanFileName(QString& text);
// Makes a title or link text usable as a name: control characters go, \ / : * become "-",
// ? "!", the double quote "'", < "(", > ")", | "~". Changes `text` in place and returns it.
QString ReturnLegalName(QString& text);

// Whether "*" and "?" keep their wildcard meaning when a text is escaped for the wildcard match.
enum class LikeWildcards {
    Escape,  // a name: every character stands for itself
    Keep,    // a user's pattern: only "[" and "#" are made literal
};
// Escapes `text` in place for the wildcard match, in which "[...]" is a character class: "["
// becomes
// "[[]" and "#" becomes "[#]"; with LikeWildcards::Escape also "*" becomes "[*]" and "?" "[?]",
// so that an escaped name matches exactly itself (names here may contain "*" and "?").
void StrLikeEscape(QString& text, LikeWildcards wildcards = LikeWildcards::Escape);

// 1-based position of the last occurrence of `sought` (case-insensitive, overlaps allowed), 0
// when there is none.
int FindPosOfLast(const QString& text, const QString& sought);

}  // namespace korvane
