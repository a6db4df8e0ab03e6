#include "common/Collation.h"

#include <unicode/ucol.h>

namespace korvane {

namespace {

// The locale's collator set up as QCollator sets one up; null for the C locale or when ICU
// has no collator to give.
UCollator* OpenCollator(const QLocale& locale) {
    if (locale.language() == QLocale::C) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.name().toLatin1().constData(), &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // As QCollator sets a collator up: accents written as separate marks sort as the letters
    // they make, punctuation counts, digits are characters.
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    // The program folds letter case before it compares; the level that would tell case apart
    // would only make every key longer.
    ucol_setStrength(collator, UCOL_SECONDARY);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    return collator;
}

}  // namespace

Collation::Collation(const QLocale& locale) : locale_(locale), collator_(OpenCollator(locale)) {}

Collation::Collation(const Collation& other) : locale_(other.locale_) {
    if (!other.collator_) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
#if U_ICU_VERSION_MAJOR_NUM >= 71
    collator_ = ucol_clone(other.collator_, &status);
#else
    collator_ = ucol_safeClone(other.collator_, nullptr, nullptr, &status);
#endif
    if (U_FAILURE(status)) {
        if (collator_) {
            ucol_close(collator_);
        }
        // Slower to make than a copy, and the same order.
        collator_ = OpenCollator(locale_);
    }
}

Collation::~Collation() {
    if (collator_) {
        ucol_close(collator_);
    }
}

const Collation& Collation::Current() {
    static std::unique_ptr<Collation> current;
    const QLocale wanted = QLocale().collation();
    if (!current || current->Locale() != wanted) {
        current = std::make_unique<Collation>(wanted);
    }
    return *current;
}

void Collation::AppendKey(QStringView text, std::string& keys) const {
    const size_t at = keys.size();
    if (!collator_) {
        keys.resize(at + 2 * size_t(text.size()));
        char* out = keys.data() + at;
        for (const QChar c : text) {
            *out++ = char(c.unicode() >> 8);
            *out++ = char(c.unicode() & 0xFF);
        }
        return;
    }
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = int32_t(text.size());
    uint8_t buffer[512];
    int32_t needed = ucol_getSortKey(collator_, units, length, buffer, int32_t(sizeof buffer));
    if (needed <= int32_t(sizeof buffer)) {
        // The closing zero byte is left out: the shorter of two keys that agree comes first.
        keys.append(reinterpret_cast<const char*>(buffer), size_t(needed > 0 ? needed - 1 : 0));
        return;
    }
    keys.resize(at + size_t(needed));
    ucol_getSortKey(collator_, units, length, reinterpret_cast<uint8_t*>(keys.data() + at), needed);
    keys.resize(at + size_t(needed - 1));
}

}  // namespace korvane
