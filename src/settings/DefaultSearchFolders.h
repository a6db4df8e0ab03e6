#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace korvane {

struct AppState;
struct MountEntry;
struct SearchFolderTable;

// The default search entries: slots 0 to 18 are the user's (option file), 19 to 21 the drive
// entries (all hard drives; hard drives and optical discs; optical discs and removables), then
// the well-known folders of this system that exist, without gaps. Their titles lead the Search
// Location(s) list, pinned; each entry gets a multiple-path list file (".mpl") in the data folder.

// Parses a location list as a search of it would, for the list files. The search implements it
// (it sits above the settings); the search's own folder table and running state stay untouched.
class LocationListParser {
public:
    virtual ~LocationListParser() = default;
    // Fills `table` (entries from 1) with the folders of `list` in their long form; a list the
    // search would refuse leaves intSearchFolderCount at 0.
    virtual void ParseLocationList(AppState& state, const QString& list,
                                   SearchFolderTable& table) = 0;
};

// Rebuilds the built-in entries from slot 19 (drive table, system numbers, well-known folders),
// has a list file written for each entry that lacks one, and puts the titles of every entry in
// front of the location list in place of the old ones. Returns the number of titles listed. With
// no parser no list file is written (a caller without the search).
int UpdateDefSearchFolders(AppState& state, LocationListParser* parser = nullptr);

// The folders of a "|"-list that exist (lstat) after %NAME% expansion, joined by "|".
QString ParseDefSearchFolder(AppState& state, const QString& list);

// "Removable", "Fixed", "Network", "CD-ROM", "RAM Disk" or "Unknown".
QString ShowDriveType(const MountEntry& drive);

// The well-known folders of this system, in their order: a title and its folder list (not yet
// checked for existence). XDG user folders that fall on the home folder or on an earlier one are
// left out.
std::vector<std::pair<QString, QString>> LinuxBuiltInFolders(const AppState& state);

// Writes "<data folder>/<name>.mpl" for the entry state.defaultSearch.bytDefSearchIndex when no
// such file exists: its folders one per line (at most 254), then "*EOF". The caller passes
// ReturnLegalName of the entry's trimmed title. An entry without a title or whose folders the
// search refuses gets the "unable" line of the action log instead.
void CreateMPLFromDefaultSearch(AppState& state, LocationListParser& parser, const QString& name);

}  // namespace korvane
