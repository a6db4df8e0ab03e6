#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <memory>
#include <string>

struct UCollator;

namespace korvane {

// The order of texts in the user's language: "Édith" beside "Edith", not after "Zoë". The
// order of the collation QCollator gives for the locale, letter case left aside (callers fold
// it and break ties on their own), handed out as sort keys: byte strings that compare with
// memcmp (a shorter key that begins another comes first), so a long list is sorted on keys
// made once per text instead of a collator call per pair. The C locale orders by code unit,
// as it does everywhere.
class Collation {
public:
    // The collation of the default locale's (QLocale().collation()); made anew when the
    // default locale has changed since the last call.
    static const Collation& Current();

    explicit Collation(const QLocale& locale);
    // A copy for another thread: keys are made on several threads at once, each with a
    // collation of its own.
    Collation(const Collation& other);
    ~Collation();
    Collation& operator=(const Collation&) = delete;

    // Appends the key of `text` to `keys`.
    void AppendKey(QStringView text, std::string& keys) const;

    const QLocale& Locale() const { return locale_; }

private:
    QLocale locale_;
    UCollator* collator_ = nullptr;  // none: code-unit order
};

}  // namespace korvane
