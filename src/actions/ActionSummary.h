#pragma once

#include <QString>

#include "actions/PolicyBoxes.h"

namespace korvane {

struct AppState;

// The end of every press of the action window's OK button. In Automatic Mode, after an action in
// which something failed, it offers to open the program error log in the text editor. After a
// Special Rule action (`specialRule`, with the rule `ruleText`) it tells in one box how the rule
// fared; an action in which an object failed never gets the "No error conditions" text.
void AlertActionResults(AppState& state, const PolicyBoxes& boxes, bool specialRule,
                        const QString& ruleText);

// The summary's text of the duplicate policy used ("P"), and of the action ("V").
QString DuplicatePolicyText(const AppState& state, const PolicyBoxes& boxes);
QString ActionVerbText(const AppState& state);

}  // namespace korvane
