#pragma once

#include <QString>

#include <vector>

namespace korvane {

// Environment variables whose values are existing folders, used to write paths in %NAME% form.
struct EnvVarTable {
    static constexpr int kMaxEntries = 101;
    std::vector<QString> strEnvVarName;
    std::vector<QString> strEnvVarValue;
    std::vector<bool> blnEnvVarInclude;
    int bytEnvVarCount = 0;
    int intEnvVarLast = 0;
};

}  // namespace korvane
