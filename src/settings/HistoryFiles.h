#pragma once

#include <QDateTime>
#include <QString>

#include "common/platform/FormatLocale.h"

namespace korvane {

struct AppState;

// The files that carry the three history lists (state.histories) from one run to the next:
// KVFSSearchHistoryFile.txt, KVFSFolderHistoryFile.txt and KVFDFolderHistoryFile.txt in the data
// folder. Each holds pairs of lines, the entry and its last-use date, in the list's order, then
// "*EOF"; UTF-8 with CR LF. A reader fills the list at start; a saver merges what the file holds
// now (another running copy may have saved meanwhile) into the list and rewrites the file.

// The window whose location list a folder-history routine serves: the main window's Search
// Location(s) list or the action window's destination list.
enum class FolderHistoryOwner { frmSearch, frmDialog };

// The Help menu's commands that the first run offers. The main menus implement them.
class HelpMenuCommands {
public:
    virtual ~HelpMenuCommands() = default;
    virtual void mnuHelp_Help_Click() = 0;
    virtual void mnuHelp_GenInfo_Click() = 0;
    virtual void mnuHelp_Advanced_Click() = 0;
};

// Reads the search-pattern history into the Search For list (after its built-in patterns, which
// it puts in front when missing). A missing file is the first run in this data folder: the
// warning, the help document and the two offers, then an empty file. False when the program must
// end at once: the file is damaged and the user chose to repair it by hand.
bool OpenSearchHistoryFile(AppState& state, HelpMenuCommands& help);

// Reads the search-location history (before the default search titles are put in front) or the
// destination history; false as above.
bool OpenFolderHistoryFile2(AppState& state,
                            FolderHistoryOwner owner = FolderHistoryOwner::frmSearch);

// Merge the file into the list and rewrite the file from the list. A failure leaves the old file
// as it was.
void SaveSearchHistoryFile(AppState& state);
void SaveFolderHistoryFile2(AppState& state,
                            FolderHistoryOwner owner = FolderHistoryOwner::frmSearch);

// How a date line of a history file reads: the fixed form the savers write ("4/14/2016 3:25:07
// PM", "4/14/2016" at midnight) or the general date of `locale`. "12:00:00 AM" is the blank date.
enum class HistoryDateLine { NotADate, Blank, Date };
HistoryDateLine ReadHistoryDate(const QString& line, const FormatLocale& locale, QDateTime* date);
// The date as the savers write it, whatever the user's locale.
QString HistoryDateText(const QDateTime& date);

}  // namespace korvane
