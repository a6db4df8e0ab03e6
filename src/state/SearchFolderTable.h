#pragma once

#include <QString>

#include <vector>

namespace korvane {

// The parsed search locations, entries 1 to 1000 (entry 0 unused by the parser).
struct SearchFolderTable {
    static constexpr int kMaxEntries = 1000;
    std::vector<QString> strSearchFolder = std::vector<QString>(kMaxEntries + 1);
    std::vector<QString> strSearchFolderShort = std::vector<QString>(kMaxEntries + 1);
    int intSearchFolderCount = 0;
};

// The search patterns split at "|", entries from 1, at most 99.
struct SearchForPatterns {
    static constexpr int kMaxEntries = 99;
    std::vector<QString> strSearchFor = std::vector<QString>(kMaxEntries + 1);
    int intSearchForCount = 0;
    QString strCurrentSearchFor;
};

}  // namespace korvane
