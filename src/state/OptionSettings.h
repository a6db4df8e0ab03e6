#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace korvane {

// The tri-state of an attribute box of the criteria panel, and what it asks of a search.
enum AttribState : std::uint8_t {
    AttribUnchecked = 0,  // objects with the attribute are left out
    AttribChecked = 1,    // only objects with the attribute are found
    AttribGrey = 2,       // the attribute does not matter
};

// The object kinds of the criteria panel's option buttons.
enum FilesVsDirs : std::uint8_t {
    FindFiles = 0,
    FindEmptyFiles = 1,
    FindAllObjects = 2,
    FindFolders = 3,
    FindEmptyFolders = 4,
};

// An error-log record made before the error log was open, kept until it is.
struct PendingErrorRecord {
    long number = 0;
    QString description;
    QString routine;
    QString module;
    QString object;
    QString path;
    int recovery = 0;
    QString message;
    QString searchOrDestination;
    int objectKind = 0;
    bool evenIfSkipped = false;  // written whatever "Skip security access warnings" says
};

// The user's options, one member per option-file key, named by the key. Before the option file
// is read every option is false, 0 or empty; the reader sets each one from the file or from its
// default (NoFileDefaults, KeyMissingDefaults) or leaves it at that start value.
struct OptionSettings {
    static constexpr int kDefSearchSlots = 43;  // 0 to 18 kept in the file, 19 on built at start
    static constexpr int kStoredDefSearchSlots = 19;
    static constexpr int kOptionColumns = 24;  // columns 1 to 24 can be shown or hidden
    static constexpr int kFirstShortcutColumn = 12;  // the shortcut columns, 12 to 18
    static constexpr int kLastShortcutColumn = 18;

    bool blnAllowAll = false;                    // Expert Mode
    bool blnAllowUserSelectSubfolders = false;   // chkIncludeSubFolders is enabled
    bool blnDefaultToIncludeSubfolders = false;  // chkIncludeSubFolders ticked at open
    bool blnAutoOptions = false;                 // include subfolders by the object kind chosen
    bool blnSkipNTFS = false;         // no record and no retry question for inaccessible folders
    std::uint8_t bytFilesVsDirs = 0;  // FilesVsDirs chosen at open
    // Attribute conditions at open (AttribState), one per box of the criteria panel.
    std::uint8_t bytReadOnly = 0;
    std::uint8_t bytHidden = 0;
    std::uint8_t bytSystem = 0;
    std::uint8_t bytArchive = 0;
    std::uint8_t byt64 = 0;
    std::uint8_t byt128 = 0;
    std::uint8_t byt256 = 0;
    std::uint8_t byt512 = 0;
    std::uint8_t bytAlias = 0;
    std::uint8_t bytCompressed = 0;
    bool blnLockColumnWidths = false;  // no automatic column sizing when columns change
    std::uint8_t bytSortBy = 0;        // result-list sort column at open (0 to 24)
    bool blnSort = false;              // sorted descending at open
    bool blnListDupsWhenSearchStringsNotExclusive = false;  // list once per matching pattern
    bool blnNoContextMenuWarning = false;
    bool blnNoColumnWarning = false;
    bool blnErrorLog = false;    // the options window's switch; the error log is written anyway
    bool blnFileLog = false;     // write the action log
    bool blnAutoMode = false;    // no questions: the safe answer is taken and logged
    float sngDefWebSeconds = 0;  // seconds per page of the slide show
    QString strDefWebSize;       // "N - Minimized", "X - Maximimed" or "R - Normal"
    bool blnAskWebTime = false;
    bool blnAskWebSize = false;
    bool blnAutoEnvVar = false;    // write shortcut folders in %NAME% form
    bool blnRemoveEnvVar = false;  // expand %NAME% in shortcut working folders and icon paths

    // Default search entries: one folder or several joined by "|", and the title shown for it.
    std::array<QString, kDefSearchSlots> strDefSearchFolder;
    std::array<QString, kDefSearchSlots> strDefSearchFolderTitle;

    std::array<bool, 27> blnListItems{};  // shown flags of the result-list columns (1 to 24 stored)
    // The shortcut columns as the user chose them, by column number; the option file keeps
    // these. blnListItems shows and hides the same columns as the Search For text names
    // shortcuts or not, which is no choice of the user's.
    std::array<bool, 27> shortcutColumnsChosen{};

    // Not options: what the last read of the option file found, so the main window sets only
    // the controls the file (or its absence) speaks for.
    struct ReaderMarks {
        bool blnOptionFileFound = false;        // the file existed and was read
        bool includeSubFoldersEnabled = false;  // chkIncludeSubFolders enabled state was set
        bool includeSubFoldersValue = false;    // chkIncludeSubFolders value was set
        bool filesVsDirs = false;               // an object-kind button was selected
        // Damaged lines found while the error log was not open yet.
        std::vector<PendingErrorRecord> pendingRecords;
    } readerMarks;
};

// One attribute option with its box on the criteria panel.
struct AttribOption {
    const char* key;  // option-file key and member name
    std::uint8_t OptionSettings::*member;
    const char* box;  // objectName of the criteria panel's check box
};

inline constexpr std::array<AttribOption, 10> kAttribOptions{{
    {"bytReadOnly", &OptionSettings::bytReadOnly, "chkReadOnly"},
    {"bytHidden", &OptionSettings::bytHidden, "chkHidden"},
    {"bytSystem", &OptionSettings::bytSystem, "chkSystem"},
    {"bytArchive", &OptionSettings::bytArchive, "chkArchive"},
    {"byt64", &OptionSettings::byt64, "chk64"},
    {"byt128", &OptionSettings::byt128, "chk128"},
    {"byt256", &OptionSettings::byt256, "chk256"},
    {"byt512", &OptionSettings::byt512, "chk512"},
    {"bytAlias", &OptionSettings::bytAlias, "chkAlias"},
    {"bytCompressed", &OptionSettings::bytCompressed, "chkCompressed"},
}};

// The option-file keys of the result-list columns 1 to 24 (index 0 is the Name column, which is
// always shown and never stored).
inline constexpr std::array<const char*, 25> kListItemKeys{{
    "",
    "SizeSubItem",
    "DateSubItem",
    "TypeSubItem",
    "ExtSubItem",
    "VersionSubItem",
    "ExeTypeSubItem",
    "OSSubItem",
    "PathSubItem",
    "PathNameSubItem",
    "AttributesSubItem",
    "PathNameNoSrchSubItem",
    "TargetPathOfLinkSubItem",
    "TargetArgumentsOfLink",
    "WorkingDirOfLinkSubItem",
    "HotKeyOfLink",
    "WindowStyleOfLink",
    "DescriptionOfLink",
    "IconPathNameOfLinkSubItem",
    "PathNameLengthSubItem",
    "FilesInFolder",
    "FoldersInFolder",
    "PathLevels",
    "YRYearRank",
    "SearchForEntry",
}};

}  // namespace korvane
