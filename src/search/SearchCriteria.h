#pragma once

#include <QDateTime>
#include <QString>

#include <array>

#include "common/platform/FileSystem.h"
#include "search/AttributeMatching.h"

namespace korvane {

// Which date of an object the date condition compares.
enum class DateType { Modified, Created, LastAccessed, Unknown };

// The size and date conditions of the criteria panel, read once when a search starts (the
// panel is locked while it runs).
struct SizeDateCriteria {
    bool sizeChecked = false;  // chkSize
    bool dateChecked = false;  // chkDate
    QString sizeCondition;     // cboSize text: "At Least", "At Most", "Range"
    QString dateCondition;     // cboDate text: "Before", "Since", "Range"
    double size1 = 0;
    double size2 = 0;
    QDateTime date1;
    QDateTime date2;
    DateType dateType = DateType::Modified;
};

// Everything a search reads from the criteria panel, taken when it starts.
struct SearchCriteria {
    FilesVsDirs kind = FindFiles;
    bool includeSubFolders = false;        // chkIncludeSubFolders
    bool notMatching = false;              // chkNot
    bool oneEach = false;                  // chkOneEach
    bool folderCountColumnsShown = false;  // result column 20 or 21 shown
    std::array<int, kAttributeBoxCount> attributeStates{0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
    SizeDateCriteria sizeDate;
    QString targetFilter;  // upper-cased text of cboTargetPath, empty for none
};

// The date of an object by the date type chosen, to the whole second (in UTC).
QDateTime ObjectDate(const ObjectInfo& info, DateType type);

// Size and date conditions of a file (Files and All Objects).
bool FoundFileMeetsSizeAndDateCriteria(const SizeDateCriteria& criteria, const ObjectInfo& info);
// The date condition alone (Empty Files and every folder).
bool FoundFolderMeetsDateCriteria(const SizeDateCriteria& criteria, const ObjectInfo& info);
bool FoundEmptyFileMeetsDateCriteria(const SizeDateCriteria& criteria, const ObjectInfo& info);

// The seven shortcut fields shown in the shortcut columns of a file row.
struct LinkFields {
    QString strLinkTarget;
    QString strLinkArguments;
    QString strLinkWorkingDir;
    QString strLinkHotKey;
    QString strLinkWindowStyle;
    QString strLinkDescription;
    QString strLinkIconLocation;
};

// The shortcut-target filter of a ".lnk" or ".url" file. Until shortcuts can be read, every
// target reads as empty: a shortcut passes only when no filter is set.
bool FoundFileMeetsLinkTargetCriteria(const QString& path, const QString& targetFilter,
                                      LinkFields* fields);

}  // namespace korvane
