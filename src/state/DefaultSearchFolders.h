#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace korvane {

// The built-in default search entries and their bookkeeping; the entries' folder lists and
// titles themselves are OptionSettings::strDefSearchFolder and strDefSearchFolderTitle (slots 0
// to 18 the user's, 19 on built at start). The number of titles in the location box is
// HistoryLists::folders.intFirstHistoryIndex.
struct DefaultSearchFolders {
    static constexpr int kFirstBuiltIn = 19;  // the drive entries 19 to 21, then the folders
    std::uint8_t bytDefSearchIndex = 0;       // the entry whose list file is being written
    int intBuiltInSearchCount = 0;            // built-in entries made, the drive entries included
    std::uint8_t bytLastDefSearchIndex = 0;   // the highest entry in use: 18 + the count above
    // The optical and removable mounts joined by "|", followed by " All CD/DVD's and Removables".
    QString strRemovableDrives;
};

// The drives found when the default search entries were last built.
struct DriveTable {
    static constexpr int kMaxDrives = 27;
    // Per drive, in the order of the mount table ("/" first): (i, 1) the mount point, (i, 2) its
    // file-system type, or "None" when it has none; column 0 stays empty.
    std::array<std::array<QString, 3>, kMaxDrives> strDriveInfo;
    int intDriveCount = 0;
    std::vector<QString> strCDDrives;  // optical mounts at 1 to intCDDriveCount; 0 stays empty
    int intCDDriveCount = 0;
};

// The system's version: the kernel release's numbers ("6.1.0-18-amd64" gives 6, 1 and 0).
struct SystemInfo {
    int intWinBuild = 0;
    std::uint8_t bytWinMajor = 0;
    std::uint8_t bytWinMinor = 0;
};

}  // namespace korvane
