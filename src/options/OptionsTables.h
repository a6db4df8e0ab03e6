#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "search/AttributeMatching.h"
#include "state/OptionSettings.h"

namespace korvane {

// The options window's fixed texts and the tables its rules read.

// ---- tabs

struct OptionsTab {
    const char* caption;
    const char* key;  // "Group1" to "Group8"
    const char* toolTip;
    const char* frameCaption;
};

inline constexpr int kOptionsTabCount = 8;
inline constexpr int kWebTab = 7;  // numbered from 1, as the tab strip counts

inline constexpr std::array<OptionsTab, kOptionsTabCount> kOptionsTabs{{
    {"List", "Group1", "Set Options for File/Folder List", "Set Options for File/Folder List"},
    {"Open", "Group2", "Set Defaults at Open", "Set Defaults at Open"},
    {"General", "Group3", "Set General Options", "Set General Options"},
    {"System/Hidden", "Group4", "Set Options for System/Hidden Attributes",
     "Set Options for Copy\\Move\\Delete of System\\Hidden Attributes"},
    {"Logging", "Group5", "Set Options for Logging", "Set Options for Logging"},
    {"Link Files", "Group6", "Set Options for Editting Link Files",
     "Set Options for Editting Link Files"},
    {"Web", "Group7", "Set Web Browsing Options", "Set Web Browsing Options"},
    {"Sort", "Group8", "Set Options for File/Folder List Sort",
     "Set Options for File/Folder List Sort"},
}};

// ---- result-list columns

inline constexpr int kLastOptionColumn = 24;  // intLastOptionColumn: the last column offered

// The headings the column boxes and the sort options stand under.
enum class ColumnHeading : int {
    StandardExplorer,
    PreXP,
    ProgramColumns,
    FolderInfoOnly,
    ShortcutEditting,
};

struct ColumnHeadingGroup {
    ColumnHeading heading;
    const char* caption;
    std::vector<int> columns;  // one under the other, in this order
};

// Column box captions, index = column number (0, the name column, has no box).
extern const std::array<const char*, kLastOptionColumn + 1> kColumnBoxCaptions;
// The headings in the order they are laid out, each with its columns in order.
const std::vector<ColumnHeadingGroup>& ColumnHeadings();
// The caption of sort option `column` (0 "Name"): the box's caption without its "&".
QString SortOptionCaption(int column);
// The columns whose filling slows a search: Type, Version, Exe type and OS always, the two
// folder-count columns only when subfolders are not included.
bool IsSlowColumn(int column, bool includeSubFoldersTicked);

// ---- quick column sets

struct QuickColumnSet {
    const char* caption;
    std::vector<int> columns;  // ticked; every other box is unticked
    bool lowersAlert;          // the set never raises the column alert and lowers it
};

inline constexpr int kQuickSetCount = 10;
const std::array<QuickColumnSet, kQuickSetCount>& QuickColumnSets();
// The order the sets stand in, one under the other.
inline constexpr std::array<int, kQuickSetCount> kQuickSetDisplayOrder{0, 1, 2, 5, 4,
                                                                       7, 8, 9, 6, 3};
// The set's alert test, on the boxes as they stand before the set changes any (index = column):
// true when the set would tick a slow column that is unticked.
bool QuickSetRaisesAlert(int set, const std::array<bool, kLastOptionColumn + 1>& ticked,
                         bool includeSubFoldersTicked);

// The column message; empty when it is not shown (no search running, no result list shown).
QString ColumnAlertText(bool searchActive, bool resultListVisible);

// ---- attribute defaults

struct OptionsAttribBox {
    AttributeBox box;  // the main window's box of the same attribute
    const char* name;
    const char* caption;
    std::uint8_t OptionSettings::*option;
    bool hasToolTip;
};

inline constexpr const char* kAttribBoxToolTip =
    "Empty will not find any object with this attribute.    Black check will only find objects "
    "with this attribute.    Grey checked will find all objects regardless of this attribute.";

// The ten boxes as they stand in their frame.
const std::array<OptionsAttribBox, 10>& OptionsAttribBoxes();
const OptionsAttribBox& OptionsAttribBoxFor(AttributeBox box);

// The orders in which code sets the ten boxes.
inline constexpr std::array<AttributeBox, 10> kAttribLoadOrder{
    kBoxReadOnly,   kBoxArchive, kBoxSystem, kBoxHidden, kBoxAlias,
    kBoxCompressed, kBox256,     kBox512,    kBox64,     kBox128};
inline constexpr std::array<AttributeBox, 10> kAttribPresetOrder{
    kBoxReadOnly, kBoxSystem, kBoxHidden, kBoxArchive, kBox64,
    kBox128,      kBox256,    kBox512,    kBoxAlias,   kBoxCompressed};
inline constexpr std::array<AttributeBox, 10> kAttribEnableOrder{
    kBoxReadOnly, kBoxArchive, kBoxSystem, kBoxHidden, kBox64,
    kBox128,      kBox256,     kBox512,    kBoxAlias,  kBoxCompressed};

// The presets optAttribDef: 0 find all, 1 read-only and archived, 2 archived (safest).
enum AttribPreset : int {
    FindAll = 0,
    ReadOnlyAndArchived = 1,
    ArchivedSafest = 2,
};
inline constexpr std::array<const char*, 3> kAttribPresetCaptions{
    "Find all attributes.", "Read-Only and Archived", "Archived (safest)"};
AttribState AttribPresetState(int preset, AttributeBox box);

class OptionsHost;
// Puts the main window's ten attribute boxes to the safest preset, as Expert Mode off asks on
// OK and Apply: first every value, then every caption colour, in the same order.
void ApplySafeAttributePreset(OptionsHost& host);

// ---- default search folders

inline constexpr const char* kDefaultSearchFolderCaption = "Default Search Folder";
inline constexpr const char* kUntitled = "(Untitled)";
// A slot's option caption from its stored title (stored with one blank on each side).
QString DefSearchCaption(const QString& title);

// ---- web slide show

inline constexpr std::array<const char*, 3> kDefSizeItems{"N - Minimized", "X - Maximimed",
                                                          "R - Normal"};

}  // namespace korvane
