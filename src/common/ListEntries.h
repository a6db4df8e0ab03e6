#pragma once

#include <QString>

namespace korvane {

struct AppState;

// The lists the program writes hold one entry per line. Some of them are "|"-lists besides: a
// multiple-path list becomes the "|"-separated search locations when it is read back, and the
// default search entries and the location texts are "|"-separated on their line. A name holding
// a line break cannot be an entry of any list, and a name holding "|" cannot be an entry of a
// "|"-list: either would be read back as two entries. Writers leave such names out, with a log
// line; elsewhere they are ordinary names.
enum class ListForm { Lines, BarList };

// How the log names the "|"-list of the main window's Search Location(s) box.
inline const QString kLocationBoxList = QStringLiteral("the Search Location(s) box");

// True when the text holds a CR or a LF: it cannot stand on one line of a list, nor be a new name.
bool HoldsLineBreak(const QString& text);

// Why the text cannot be one entry of a list of that form; empty when it can.
QString ListEntryRefusal(const QString& text, ListForm form);

// The check of a writer that logs to the action log: true when the text can be an entry of
// `list`; otherwise the line " <text> was left out of <list>: <why>" is logged.
bool FitsList(AppState& state, const QString& list, const QString& text, ListForm form);

// The same check for an entry written into a list file as it stands: a name with bytes that are
// not UTF-8 is left out too, as the file would hold other characters in their place and be read
// back as naming another object. (A playlist writes such a name as a file address instead.)
bool FitsListFile(AppState& state, const QString& list, const QString& text, ListForm form);

}  // namespace korvane
