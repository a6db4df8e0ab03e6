#pragma once

// The playlist reader of the playlist duplicate mode: the lines of a playlist turned into
// groups of the result list, each a spacer row, the entry's row, and a row for each possible
// duplicate the playlist writer noted after it.

#include <QString>
#include <QStringList>

#include <vector>

#include "search/SearchCriteria.h"

namespace korvane {

struct AppState;
class ResultListModel;

// One row a playlist gives (a spacer row goes before every entry).
struct PlaylistItem {
    bool duplicate = false;  // a possible duplicate of the entry before it
    QString path;
};

// The text after "# Possible Duplicate - " split from the right: the path before the last
// " - " that stands before the last " ~ ", and the two sizes. False when the line is not one
// the writer writes (no such separators, an empty or relative path, a size without digits or
// with letters).
bool SplitPossibleDuplicateLine(const QString& line, QString* path, QString* size,
                                QString* entrySize);

// The rows of a playlist's lines, read with their bytes that are not UTF-8 kept
// (NotUtf8::AsBytes). Header lines (every "#" or empty line before the first entry), empty and
// blank lines and comments give nothing. A line beginning "/" is a full path, one beginning
// "file:///" a file address (its path percent-decoded: the writer's form of an entry that ends in
// a blank); any other names a file relative to `folder` (a leading "./" dropped). Each names the
// file its bytes name where that file exists, else the file of its Latin-1 reading
// (ReadingOfListLine). A possible-duplicate line that cannot be split, a line or an address's path
// longer than the path limit and a line or an address's path holding a NUL are passed over with an
// action-log line naming `playlistPath`.
std::vector<PlaylistItem> ReadPlaylistItems(AppState& state, const QStringList& lines,
                                            const QString& folder, const QString& playlistPath);

// The Year-Rank cell of a playlist row: a "####-###" mark of the name, the year of
// "* - #### - *" or "* ~ #### ~ *" (the four digits so enclosed), else what MakeYearRank finds in
// the name or the folder; a year must lie above 1450 and below the limit.
QString PlaylistYearRank(const QString& name, const QString& parentPath, int intYearLimit);

// Fills the result list (already emptied) from the playlist `folder`/`name`: a spacer row and
// an entry row per entry, a row per possible duplicate, every row blue, with Size
// "0,000,000,000", Date, Path, Path\Name, Year-Rank and Short Path; a file that is gone keeps
// its row with empty Size, Date and Year-Rank. A missing playlist is told in a box. The Date
// cell shows the date of `dateType`.
void OpenPlayListFile(AppState& state, ResultListModel& model, const QString& name,
                      const QString& folder, DateType dateType = DateType::Modified);

}  // namespace korvane
