#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

#include "common/platform/FileSystem.h"
#include "search/AttributeMatching.h"

namespace korvane {

struct AppState;

// Which date of an object the date condition compares and the Date column shows: the caption
// of lblDateType, set by the date window.
enum class DateType { Modified, Created, LastAccessed, Unknown };

// "Date = Modified Date", "Date = Created Date", "Date = Last Accessed Date"; the empty text for
// Unknown.
QString DateTypeCaption(DateType type);
// The date type of a caption of lblDateType; Unknown for any other text.
DateType DateTypeFromCaption(const QString& caption);

// The size and date conditions of the criteria panel, read once when a search starts (the
// panel is locked while it runs).
struct SizeDateCriteria {
    // The item codes of the two condition boxes: distinct bits, so one size code plus one date
    // code names both choices.
    static constexpr int kAtLeast = 4;
    static constexpr int kAtMost = 2;
    static constexpr int kSizeRange = 1;
    static constexpr int kBefore = 32;
    static constexpr int kSince = 16;
    static constexpr int kDateRange = 8;

    // chkSize ticked adds 1, chkDate ticked adds 2: 0 no condition, 1 size, 2 date, 3 both.
    int intSizeDateMode = 0;
    // With mode 3: the code of the chosen size condition plus that of the date condition.
    int intSizeDateCode = 0;
    QString sizeCondition;  // cboSize text: "At Least", "At Most", "Range"
    QString dateCondition;  // cboDate text: "Before", "Since", "Range"
    qint64 size1 = 0;       // txtSize1, bytes
    qint64 size2 = 0;       // txtSize2, bytes
    QDateTime date1;        // the first date bound (lblDate1), local time, whole seconds
    QDateTime date2;        // the second date bound (lblDate2)
    DateType dateType = DateType::Modified;

    bool SizeChecked() const { return (intSizeDateMode & 1) != 0; }
    bool DateChecked() const { return (intSizeDateMode & 2) != 0; }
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

// ---- calendar checks

// True when day, month and year do not form a date of the calendar (months 1 to 12, the days
// of each month, 29 February in leap years). Every year is accepted: a file may be older than
// 1980 or dated in the future.
bool InvalidDate(int day, int month, int year);
// True when hour, minute and second do not form a time of day.
bool InvalidTime(int hour, int minute, int second);

// ---- reading an object's date and size

// The date and size of the object read last (the window's dtmObjectDate and dblObjectSize).
struct ObjectDateAndSize {
    // The chosen date to the whole second; invalid when the object's time cannot be read (its
    // Date cell stays empty and it fails every date condition).
    QDateTime dtmObjectDate;
    qint64 dblObjectSize = 0;  // bytes; files only
};

// Reads a file's date (by `type`) and size: the entry `name` of the folder, looked up in its
// short form, or taken from `found` when the caller has looked it up already. False, leaving
// `object` as it was, when nothing is found there or the date type is unknown (reported: the
// "Error in date type" box unless Automatic Mode, and an action-log line). A time that cannot be
// read gives an invalid date and an action-log line naming the long path; the object stays. The
// search, the playlist loader and the shortcut saver read dates through these two.
bool GetFileDate(AppState& state, DateType type, const QString& name, const QString& folderLong,
                 const QString& folderShort, ObjectDateAndSize* object,
                 const ObjectInfo* found = nullptr);
// The same for a folder or any single path (files too); the size is left as it was.
bool GetDirDate(AppState& state, DateType type, const QString& pathLong, const QString& pathShort,
                ObjectDateAndSize* object, const ObjectInfo* found = nullptr);

// ---- the tests, every bound inclusive

// Files of the Files and All Objects searches, by intSizeDateMode (and intSizeDateCode).
bool FoundFileMeetsSizeAndDateCriteria(const SizeDateCriteria& criteria, const QDateTime& date,
                                       qint64 size);
// The date condition alone: the Empty Files search and every folder.
bool FoundFolderMeetsDateCriteria(const SizeDateCriteria& criteria, const QDateTime& date);
bool FoundEmptyFileMeetsDateCriteria(const SizeDateCriteria& criteria, const QDateTime& date);

// ---- shortcuts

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

// The Search For text asks for shortcut targets: lower-cased, it matches "*.lnk*" or "*.url*"
// (".lnk" or ".url" anywhere, also in one of several patterns).
bool IsShortcutTargetPattern(const QString& searchFor);

}  // namespace korvane
