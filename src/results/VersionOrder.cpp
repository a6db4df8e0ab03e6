/*
 * Turns a version cell into one number per dot-separated part, then orders two such lists from the
 * highest version down, with empty versions last.
 */
#include "results/VersionOrder.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace korvane {

std::vector<qint64> ParseVersion(const QString& cell) {
    std::vector<qint64> parts;
    const QString text = cell.trimmed();
    if (text.isEmpty()) {
        return parts;
    }
    for (const QStringView part : QStringView(text).split(QLatin1Char('.'))) {
        const QStringView digits = part.trimmed();
        // This stays -1 when a part has no leading digits, as with "beta" in "1.beta", so that
        // part sorts below 0.
        qint64 value = -1;
        qsizetype i = 0;
        // Reading at most 18 digits keeps the value within qint64.
        while (i < digits.size() && digits[i].isDigit() && i < 18) {
            value = (value < 0 ? 0 : value) * 10 + digits[i].digitValue();
            ++i;
        }
        parts.push_back(value);
    }
    return parts;
}

int CompareVersionsDescending(const std::vector<qint64>& a, const std::vector<qint64>& b) {
    if (a.empty() || b.empty()) {
        // An empty version sorts after any other, and two empty ones tie.
        return int(a.empty()) - int(b.empty());
    }
    const size_t count = std::max(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        // A missing part counts as 0, so "1.2" and "1.2.0" tie.
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) {
            return x > y ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace korvane
