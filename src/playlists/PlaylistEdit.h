#pragma once

// The button "Delete and Rename Files in Playlist" of the playlist duplicate mode: the green
// rows (replacement files) take the Year-Rank mark of their group's first row, and then the
// selected rows that are not green go to the trash.

#include <QString>

#include <vector>

namespace korvane {

struct AppState;
class ResultListModel;

// The length of a name's extension with its dot, for an extension of one to four characters
// (".mpeg" 5, ".mp3" 4, ".gz" 3, ".a" 2); 0 otherwise.
int PlaylistExtensionLength(const QString& name);

// The name with `mark` (a blank and "####-###") put in front of its last `extensionLength`
// characters.
QString InsertYearRankMark(const QString& text, const QString& mark, int extensionLength);

// One press of the button over the list as it stands; `selected` holds one flag per row.
// Groups are separated by rows without text (the reader's spacers and rows emptied by an
// earlier press). A green row whose name has no mark, in a group whose first row has one, is
// renamed on disk (never onto an existing name); its row changes once the rename is done. Then
// each selected row that is not green is sent to the trash, files only, in one command; a
// trashed file's row is emptied. Every rename and deletion is logged. Ends with the "Rebuild
// playlist" message, unless the user ended the run at an error.
void cmdEditPlayList_Click(AppState& state, ResultListModel& model,
                           const std::vector<char>& selected);

}  // namespace korvane
