#include "actions/SpecialRule.h"

namespace korvane {

// Until rules are read, every rule passes the check and no rule finds a folder: every object is
// skipped and counted as such, and nothing is written anywhere.
QString CheckSpecialRule(AppState& /*state*/, const QString& /*rule*/) {
    return QStringLiteral("Ok");
}

QString SpecialRuleConvert(AppState& /*state*/, const QString& /*path*/, QString& /*rule*/) {
    return {};
}

}  // namespace korvane
