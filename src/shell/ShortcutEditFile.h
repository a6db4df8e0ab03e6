#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "search/SearchCriteria.h"
#include "shell/ShortcutFiles.h"
#include "shell/ShortcutRows.h"

namespace korvane {

struct AppState;

// The shortcut edit file "KVTargetPathFile.txt": one record of labelled lines per selected
// shortcut row, in list order (".lnk": Name, Target, Arguments, Start in, HotKey, Window Style,
// Description, Icon; ".url": Name, Target, HotKey, Icon), UTF-8 with CR LF. Records pair with
// rows by position only.

// The text of the edit file for the rows: deselects rows without a target and rows whose values
// cannot stand on one line (each of those logged), and writes a record for every selected
// shortcut row left. `records` receives their number.
QString BuildTargetPathFileText(AppState& state, std::vector<ShortcutRow>& rows, int* records);

// Writes the edit file for the selected rows (first press of Edit Links): with at least one
// record it locks the main window and opens the file in the text editor; with none it sets
// blnNoLinksToEdit. A failure goes to the error handler and sets blnLinkEditError.
void OpenTargetPathFile(AppState& state, std::vector<ShortcutRow>& rows,
                        ShortcutEditSession& session, ShortcutEditHost& host);

// What the read-back of the edit file makes of it: the new cells of every record's row, or the
// message that refuses the whole file.
struct TargetPathReadBack {
    struct Record {
        size_t row = 0;
        ShortcutRow cells;     // the row with the record's values
        QString origPathName;  // cell 9 before the edit
        QString origName;
    };
    std::vector<Record> records;
    QString refusal;  // empty when every record was read
};

// Checks the whole edit file against the rows before anything changes: each selected shortcut
// row takes the next record; a wrong label, missing or surplus records, or a value that cannot
// be used refuse the whole file. `strCurrentFolder` is the short form of the search folder the
// search walked last (for cell 11 of a name shortened to its short form).
TargetPathReadBack ReadTargetPathRecords(AppState& state, const std::vector<ShortcutRow>& rows,
                                         const QStringList& lines, const QString& strCurrentFolder);

// Reads the edit file back (Save Targets): asks, checks the whole file, puts the values into
// the rows and saves the shortcuts (ShortcutWriter::SaveToLinkFiles), then unlocks the main
// window. A refusal or failure leaves every row and file as it was, sets blnLinkEditError and
// returns with the window still locked.
void SaveTargetPathFile(AppState& state, std::vector<ShortcutRow>& rows,
                        ShortcutEditSession& session, ShortcutEditHost& host,
                        const QString& strCurrentFolder, DateType dateType = DateType::Modified,
                        ShortcutFiles& files = ShortcutFiles::System());

}  // namespace korvane
