#pragma once

#include <QChar>
#include <QString>

#include <vector>

#include "state/EnvVarTable.h"

namespace korvane {

// The checks and conversions of the options window that need no control.

// The seconds per web page as typed: a number from 1 to 655, kept to three decimals (halves to
// even, on the decimal digits as typed, so 8.1235 gives 8.124 and 8.1225 gives 8.122).
struct DefWebSecondsCheck {
    bool ok = false;
    float seconds = 0;  // when ok
    QString message;    // when not ok: the text shown to the user
};
DefWebSecondsCheck CheckDefWebSeconds(const QString& text);

// The seconds as the box shows them ("8", "2.5", "8.123").
QString DefWebSecondsText(float seconds);

// The window size stored for a choice of the size list: its first letter.
QString DefWebSizeLetter(const QString& choice);
// The item of the size list that shows `option` ("N", "X", "R" or a whole item text); the
// normal size for anything else.
int DefWebSizeItem(const QString& option);

// Characters the boxes refuse as the user types. The title ends up in the option file's slot
// line, which splits at the last "["; the folder box is as the search-location box.
bool TitleKeyAllowed(QChar c);
bool FolderKeyAllowed(QChar c);
bool SecondsKeyAllowed(QChar c);

// One row of the environment-variable list: the name, the folder and the tick.
struct EnvVarRow {
    QString name;
    QString value;
    bool ticked = false;
    bool operator==(const EnvVarRow&) const = default;
};
// The rows for the table: entries 0 to intEnvVarLast, none when entry 0 has no name. With
// `allTicked` every row is ticked (after a rebuild), else each takes its include flag.
std::vector<EnvVarRow> EnvVarRowsFromTable(const EnvVarTable& table, bool allTicked);
// The table from the list: entry i from row i, every other entry emptied; the counts stay.
void EnvVarTableFromRows(EnvVarTable& table, const std::vector<EnvVarRow>& rows);

}  // namespace korvane
