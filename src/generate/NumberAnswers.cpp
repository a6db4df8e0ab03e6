#include "generate/NumberAnswers.h"

#include <limits>

#include "common/TextHelpers.h"

namespace korvane {

QString WholeNumberRefusal(const QString& answer) {
    const QString quoted = QLatin1Char('"') + answer + QLatin1Char('"');
    if (HasNoValue(LooseValue(answer)))
        return quoted + QStringLiteral(" is not valid.");
    if (!IsOnlyDigits(answer))
        return quoted + QStringLiteral(" is not numeric.");
    return {};
}

std::optional<qint64> WithinLongRange(const QString& digits) {
    // Eleven digits and more are past the range whatever they say; ten fit a 64-bit number.
    if (digits.size() > 10)
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

}  // namespace korvane
