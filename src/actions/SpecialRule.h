#pragma once

#include <QString>

namespace korvane {

struct AppState;
struct ActionWindowState;

// A Special Rule is a folder path typed into the destination box with two kinds of inserts:
// marks "*N*", each standing for the N-th character of the object's full path, and at most one
// search set "|start,length|", a whole folder name between "/" (or at the rule's start or end)
// that stands for the first folder, in name order, of the folder before it whose name holds
// those characters of the object's path (letter case ignored).
//
// Example: the rule "/sorted/*2*/|2,3|" gives "/music/song.mp3" the folder "/sorted/m/Music"
// when "/sorted/m" holds the folders "Jazz" and "Music".

inline const QString kRuleOk = QStringLiteral("Ok");
inline const QString kRuleError = QStringLiteral("Error");

// Checks the rule's form once, before any object is touched, and keeps what it read in the
// action window's rule variables (blnRuleHasMarks, intRulePosition, blnRuleHasSearchSet,
// intRuleSearchStart, intRuleSearchLength, strRuleSearchSet) for SpecialRuleConvert. Returns
// kRuleOk, or kRuleError after showing the message of the first fault it met (also in
// Automatic Mode: the user has to correct the rule).
QString CheckSpecialRule(AppState& state, const QString& rule);

// Clears what SpecialRuleConvert counts for the end-of-action summary: the four counters and
// strRuleTooFarPosition. The dispatcher calls it when a Special Rule action is confirmed.
void ResetSpecialRuleCounters(ActionWindowState& window);

// The destination folder the checked rule gives an object's full path, without a trailing "/",
// or the empty text when it gives none; each outcome is counted and logged for the summary
// (nothing while blnRuleRecheck is set). `rule` is a copy of the destination box's text, the
// text CheckSpecialRule accepted; it is rewritten into the folder as far as it was built.
// A built folder must be a full path without a "." or ".." name; the search set's folder is
// looked for in a listing of the folder before it, and a long search path is asked about
// (NotifyPathTooLong).
QString SpecialRuleConvert(AppState& state, const QString& path, QString& rule);

}  // namespace korvane
