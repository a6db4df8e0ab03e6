#pragma once

#include <QString>

namespace korvane {

struct AppState;

// Checks the rule typed into the destination box before an action that uses it: "Ok", or
// "Error" after the rule's fault was shown. Run once per action, before any conversion.
QString CheckSpecialRule(AppState& state, const QString& rule);

// The destination folder a Special Rule gives an object's path, without a trailing "/", or the
// empty text when the rule finds no folder for it. `rule` is a copy of the destination box's
// text; the conversion may rewrite it.
QString SpecialRuleConvert(AppState& state, const QString& path, QString& rule);

}  // namespace korvane
