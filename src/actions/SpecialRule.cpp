#include "actions/SpecialRule.h"

namespace korvane {

// Until rules are converted, no rule finds a folder: every object is skipped and counted as
// such, and nothing is written anywhere.
QString SpecialRuleConvert(AppState& /*state*/, const QString& /*path*/, QString& /*rule*/) {
    return {};
}

}  // namespace korvane
