/*
 * Holds the options window's fixed tables and the small rules that read them. These are the
 * column-box captions and the headings they stand under, which columns slow a search, the ten
 * quick column sets with their alert test, the column message, the ten attribute boxes tied to
 * their option bytes, and the three attribute presets. Most tables are function-local statics,
 * built on first use and returned by reference, so callers may keep references into them.
 * ApplySafeAttributePreset is the one function that acts on the main window, through OptionsHost.
 */
#include "options/OptionsTables.h"

#include <algorithm>

#include "options/OptionsHost.h"
#include "settings/OptionDefaults.h"

namespace korvane {

// Indexed by column number; entry 0 is empty because the name column has no box. A "&" marks a key
// letter, which SortOptionCaption strips for the sort options.
const std::array<const char*, kLastOptionColumn + 1> kColumnBoxCaptions{{
    "",
    "Si&ze",
    "&Date",
    "&Type",
    "E&xt (File Extension)",
    "Version",
    "Exe type",
    "OS",
    "&Path",
    "Path\\&Name",
    "Attributes",
    "Path\\Name &without Search Folder",
    "Target Path\\Name",
    "Target Arguments        (Command Line Options)",
    "Working Folder (Start In)",
    "Hot Key (Shortcut Key)",
    "Window Style (Run)",
    "Description (Comment)",
    "Icon Path\\Name (Change Icon)",
    "Path\\Name &Length",
    "Files In Folder                     (count in this folder only)",
    "Folders In Folder                     (count in this folder only)",
    "Num&ber of Path Levels",
    "&Year-Rank (files named: YYYY-RRR) or Copyright",
    "Search &For Entries",
}};

const std::vector<ColumnHeadingGroup>& ColumnHeadings() {
    // Each column from 1 to 24 stands under exactly one heading here, and the options window
    // builds its column boxes and sort options from these lists alone, so the order inside a list
    // is the order on screen.
    static const std::vector<ColumnHeadingGroup> headings{
        {ColumnHeading::StandardExplorer, "Standard File Manager", {1, 2, 3, 8, 5, 10}},
        {ColumnHeading::PreXP, "Older Columns", {7, 6}},
        {ColumnHeading::ProgramColumns, "Korvane Columns", {4, 9, 11, 19, 22, 23, 24}},
        {ColumnHeading::FolderInfoOnly, "Folder Info Only Columns", {20, 21}},
        {ColumnHeading::ShortcutEditting,
         "Shortcut Editting Columns",
         {12, 13, 14, 15, 16, 17, 18}},
    };
    return headings;
}

// Columns 0 and kLastOptionColumn get their own texts; every other column drops each "&" from its
// box caption, so "Si&ze" gives "Size" and "&Path" gives "Path".
QString SortOptionCaption(int column) {
    if (column == 0) {
        return QStringLiteral("Name");
    }
    if (column == kLastOptionColumn) {
        return QStringLiteral("Search for Entries");
    }
    return QString::fromLatin1(kColumnBoxCaptions[column]).remove(QLatin1Char('&'));
}

bool IsSlowColumn(int column, bool includeSubFoldersTicked) {
    switch (column) {
        case 3:
        case 5:
        case 6:
        case 7:
            return true;
        case 20:
        case 21:
            return !includeSubFoldersTicked;
        default:
            return false;
    }
}

const std::array<QuickColumnSet, kQuickSetCount>& QuickColumnSets() {
    // Each entry lists the columns the set ticks. The index is the set's identity (its button id
    // and what the options window tests when it sets blnPathColumnOff), so entries must keep their
    // places; kQuickSetDisplayOrder changes only where they stand.
    static const std::array<QuickColumnSet, kQuickSetCount> sets{{
        {"All",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         false},
        {"File manager d&etails view default", {1, 2, 3, 8}, false},
        {"File manager and &Version", {1, 2, 3, 5, 8}, false},
        {"&Korvane Columns", {1, 2, 4, 11, 19, 20, 21, 22, 23, 24}, false},
        {"S&imple", {9}, true},
        {"File manager and Att&ributes", {1, 2, 3, 8, 10}, false},
        {"File manager, Ext, Year, Levels and &Search for Entries",
         {1, 2, 3, 4, 9, 22, 23, 24},
         false},
        {"S&hortcut Editting Mode", {1, 2, 3, 8, 12, 13, 14, 15, 16, 17, 18}, false},
        {"Shortcut Editting Mode (Web)", {1, 2, 3, 8, 12, 18}, false},
        {"L&oad Pla&ylist Mode", {1, 2, 8, 9, 23}, true},
    }};
    return sets;
}

// A lowering set never raises the alert. Any other raises it only for a slow column it lists that
// is unticked now: set 2 (columns 1, 2, 3, 5 and 8) with Type ticked and Version unticked raises
// it through column 5, while the same set with both ticked does not.
bool QuickSetRaisesAlert(int set, const std::array<bool, kLastOptionColumn + 1>& ticked,
                         bool includeSubFoldersTicked) {
    const QuickColumnSet& quick = QuickColumnSets()[set];
    if (quick.lowersAlert) {
        return false;
    }
    // Already ticked slow columns do not count, as they bring nothing new to the list.
    return std::any_of(quick.columns.begin(), quick.columns.end(), [&](int column) {
        return IsSlowColumn(column, includeSubFoldersTicked) && !ticked[column];
    });
}

// The running search is tested first, so with a search running and a list shown the search text
// wins; both texts end with the same tail.
QString ColumnAlertText(bool searchActive, bool resultListVisible) {
    const QString tail = QStringLiteral(
        "\r\n\r\n(To very slightly speed up searchs never select Version, OS, Exe Type, or Type.)");
    if (searchActive) {
        return QStringLiteral(
                   "Since the search is currently active you will have to stop and "
                   "restart it, to see column(s) you just selected.") +
               tail;
    }
    if (resultListVisible) {
        return QStringLiteral(
                   "You will need to perform the search again to see the column(s) "
                   "information you just added. ") +
               tail;
    }
    // Empty when no search runs and no list is shown: nothing needs refilling, and the caller
    // shows no message.
    return {};
}

const std::array<OptionsAttribBox, 10>& OptionsAttribBoxes() {
    // In frame order. The member pointer ties each box to its byte in OptionSettings, so loading
    // and saving need no switch; only the first four boxes have no tool tip.
    static const std::array<OptionsAttribBox, 10> boxes{{
        {kBoxReadOnly, "chkReadOnly", "Read Only", &OptionSettings::bytReadOnly, false},
        {kBoxHidden, "chkHidden", "Hidden", &OptionSettings::bytHidden, false},
        {kBoxSystem, "chkSystem", "System", &OptionSettings::bytSystem, false},
        {kBoxArchive, "chkArchive", "Archived", &OptionSettings::bytArchive, false},
        {kBox64, "chk64", "64", &OptionSettings::byt64, true},
        {kBox128, "chk128", "128", &OptionSettings::byt128, true},
        {kBox256, "chk256", "256", &OptionSettings::byt256, true},
        {kBox512, "chk512", "512", &OptionSettings::byt512, true},
        {kBoxAlias, "chkAlias", "Alias", &OptionSettings::bytAlias, true},
        {kBoxCompressed, "chkCompressed", "Compress", &OptionSettings::bytCompressed, true},
    }};
    return boxes;
}

// Precondition: `box` is one of the ten in the table, since the search result is dereferenced as
// found.
const OptionsAttribBox& OptionsAttribBoxFor(AttributeBox box) {
    const auto& boxes = OptionsAttribBoxes();
    return *std::find_if(boxes.begin(), boxes.end(),
                         [box](const OptionsAttribBox& b) { return b.box == box; });
}

// Find all greys every box, so any value of each attribute matches; read-only-and-archived greys
// those two and unticks the rest; every other preset number, archived-safest included, greys only
// Archive.
AttribState AttribPresetState(int preset, AttributeBox box) {
    switch (preset) {
        case FindAll:
            return AttribGrey;
        case ReadOnlyAndArchived:
            return box == kBoxReadOnly || box == kBoxArchive ? AttribGrey : AttribUnchecked;
        default:
            return box == kBoxArchive ? AttribGrey : AttribUnchecked;
    }
}

// Each colour comes from the preset state itself, not read back from the main window's box.
void ApplySafeAttributePreset(OptionsHost& host) {
    for (AttributeBox box : kAttribEnableOrder) {
        host.SetAttributeBoxValue(box, AttribPresetState(ArchivedSafest, box));
    }
    for (AttributeBox box : kAttribEnableOrder) {
        host.SetAttributeBoxCaptionColour(
            box, AttribCaptionColour(AttribPresetState(ArchivedSafest, box)));
    }
}

// Drops the first and last character, the blanks the options window adds when it stores a title: "
// Music " gives "Music". A title shorter than two characters gives an empty caption.
QString DefSearchCaption(const QString& title) {
    return title.size() >= 2 ? title.mid(1, title.size() - 2) : QString();
}

}  // namespace korvane
