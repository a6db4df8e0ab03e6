#pragma once

#include <QString>

#include <vector>

namespace korvane {

// The selected result rows, in list order, handed to every action.
struct SelectionArrays {
    std::vector<QString> strSelName;
    std::vector<QString> strSelPathName;
    std::vector<bool> blnSelIsFile;
    std::vector<QString> strSelRelPath;
    std::vector<QString> strSelShortPath;
    std::vector<bool> blnSelNoDate;
    long lngSelUBound = -1;
    long lngSelIndex = 0;
};

}  // namespace korvane
