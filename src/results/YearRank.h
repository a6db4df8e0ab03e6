#pragma once

#include <QString>

namespace korvane {

// Finds a year, year and rank, year and month, decade or era in a name or path and writes it in
// its normal form ("1985-012", "1999", "1985-01", "BC 0500", "199?", "Unknown"); the empty text
// when nothing acceptable is found. Years count when above 1450 and below `intYearLimit`.
QString MakeYearRank(const QString& text, int intYearLimit);

// The "####-###" mark a name carries itself: at its start ("####-###*", the first eight
// characters) or just before an extension of one to four characters ("*####-###.???", the eight
// characters in front of the dot); the empty text when it carries none.
QString YearRankMarkOfName(const QString& name);

// The parts of a row's Year-Rank: the candidate the name gives by itself (its "####-###" forms,
// with the rule for a trailing one on folder rows, then MakeYearRank of the name), and the cell
// a candidate makes (dropped when shorter than four characters or starting with a year outside
// the limits). When the name gives none, the candidate is MakeYearRank of the folder's path.
QString YearRankOfName(const QString& name, bool folderRule, int intYearLimit);
QString QualifiedYearRank(const QString& candidate, int intYearLimit);

// The Year-Rank cell of a file row: the name's own "####-###" forms first, then the name, then
// the folder; a candidate starting with a year outside the limits is dropped.
QString FileYearRank(const QString& name, const QString& folder, int intYearLimit);
// The same for a folder row, with one more rule for a name ending in "####-###".
QString FolderYearRank(const QString& name, const QString& path, int intYearLimit);

}  // namespace korvane
