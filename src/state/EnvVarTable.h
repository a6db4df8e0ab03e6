#pragma once

#include <QString>

#include <array>
#include <vector>

namespace korvane {

// Environment variables whose values are existing folders, used to write paths in %NAME% form.
// After a build the entries fill indices 0 to bytEnvVarCount - 1 without gaps and no name occurs
// twice.
struct EnvVarTable {
    static constexpr int kMaxEntries = 101;
    std::vector<QString> strEnvVarName;
    std::vector<QString> strEnvVarValue;  // the folder, as it is spelled on disk
    std::vector<bool> blnEnvVarInclude;   // the entry may stand for its folder in paths
    int bytEnvVarCount = 0;
    int intEnvVarLast = 0;  // bytEnvVarCount - 1 after a build
};

// The include flags kept in the option file, by position: a variable found again goes back to
// its saved position with its saved flag; other variables come after the saved ones.
struct SavedEnvList {
    int last = -1;  // the last position that counts, -1 for none
    std::array<QString, EnvVarTable::kMaxEntries> names;  // an empty name never matches
    std::array<bool, EnvVarTable::kMaxEntries> include{};
};

}  // namespace korvane
