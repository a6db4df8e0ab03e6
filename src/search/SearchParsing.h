#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace korvane {

struct AppState;
class SearchEngine;

// Splits the Search Location(s) text at "|" into the search-folder table (state.searchFolders):
// default-search titles become their folders, variables are expanded, and each folder is taken
// as the file system spells it (stored case, links followed, "." and ".." resolved). Folders that
// do not exist, are files or overlap each other (one holds the other, compared by device and
// inode) are refused in one collected report (silent: no report, no box text). Every refusal
// sets blnErrorPreparingForSearch and leaves the folder count at 0. `boxText` receives the text
// the location box shows afterwards.
void ParseSearchFolder(AppState& state, SearchEngine& search, QString& text, bool silent,
                       QString* boxText);

// Splits the Search For text at "|" into state.searchFor, wraps plain words in "*", asks whether
// to cancel patterns that may overlap and refuses more than 99 patterns. `turnOffNot` is set
// when NOT must be switched off (several patterns). A text that names no pattern searches for
// "*", everything.
void ParseSearchFor(AppState& state, SearchEngine& search, const QString& text, bool notChecked,
                    bool* turnOffNot);

// The Search For text as a search starts with it: leading blanks go in pairs.
QString TidySearchForText(QString text);
// The pieces ParseSearchFor makes patterns of: the text cut at "|", empty pieces dropped.
QStringList SplitSearchFor(const QString& text);
// True when a search started with this Search For text would look for everything, because the
// text names no pattern once tidied and split.
bool SearchForNamesNoPattern(const QString& text);

// Every "?" of a pattern becomes "*".
void SubstituteWildcard(QString& pattern);

// The default search entries as the location box lists them (title, "|"-joined folders); entry
// 0 is the fallback location of an empty box. Where no first default search folder is set, the
// home folder, without a title, stands first.
std::vector<std::pair<QString, QString>> DefaultSearchEntriesForSearch(const AppState& state);

// True when the path is a trash folder, lies inside one, or is a lost+found folder.
bool IsInsideTrash(const QString& path);

}  // namespace korvane
