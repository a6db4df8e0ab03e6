// The size and date conditions and the reading of an object's date: one implementation for the
// search, the playlist loader and the shortcut saver.
#include "search/SearchCriteria.h"

#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/platform/Prompter.h"
#include "search/FolderReader.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBadDate = QStringLiteral(" - this object was found to have a bad ");

// The size condition of an item code (Range 1, At Most 2, At Least 4); false for any other.
bool SizeHolds(int code, qint64 size, qint64 s1, qint64 s2) {
    switch (code) {
        case SizeDateCriteria::kSizeRange:
            return s1 <= size && size <= s2;
        case SizeDateCriteria::kAtLeast:
            return size >= s1;
        case SizeDateCriteria::kAtMost:
            return size <= s1;
        default:
            return false;
    }
}

// The date condition of an item code (Range 8, Since 16, Before 32); false for any other. A date
// that could not be read passes no date condition.
bool DateHolds(int code, const QDateTime& date, const QDateTime& d1, const QDateTime& d2) {
    if (!date.isValid())
        return false;
    switch (code) {
        case SizeDateCriteria::kDateRange:
            return d1 <= date && date <= d2;
        case SizeDateCriteria::kSince:
            return date >= d1;
        case SizeDateCriteria::kBefore:
            return date <= d1;
        default:
            return false;
    }
}

// The code of a condition text, exactly as the boxes list them; 0 for any other text.
int SizeCode(const QString& condition) {
    if (condition == QLatin1String("At Least"))
        return SizeDateCriteria::kAtLeast;
    if (condition == QLatin1String("At Most"))
        return SizeDateCriteria::kAtMost;
    if (condition == QLatin1String("Range"))
        return SizeDateCriteria::kSizeRange;
    return 0;
}

int DateCode(const QString& condition) {
    if (condition == QLatin1String("Before"))
        return SizeDateCriteria::kBefore;
    if (condition == QLatin1String("Since"))
        return SizeDateCriteria::kSince;
    if (condition == QLatin1String("Range"))
        return SizeDateCriteria::kDateRange;
    return 0;
}

qint64 WholeSecondsOf(qint64 msecs) {
    // Milliseconds are dropped towards the past, also before 1970.
    return msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

QString DateTypeCaption(DateType type) {
    switch (type) {
        case DateType::Modified:
            return QStringLiteral("Date = Modified Date");
        case DateType::Created:
            return QStringLiteral("Date = Created Date");
        case DateType::LastAccessed:
            return QStringLiteral("Date = Last Accessed Date");
        case DateType::Unknown:
            break;
    }
    return {};
}

DateType DateTypeFromCaption(const QString& caption) {
    for (DateType type : {DateType::Modified, DateType::Created, DateType::LastAccessed}) {
        if (caption == DateTypeCaption(type))
            return type;
    }
    return DateType::Unknown;
}

bool InvalidDate(int day, int month, int year) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return true;
    if (day < 1 || day > kDays[month - 1])
        return true;
    return month == 2 && day == 29 && !IsLeapYear(year);
}

bool InvalidTime(int hour, int minute, int second) {
    return hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59;
}

namespace {

// Picks the date of the chosen type from what one look-up found. An unknown date type is
// reported and gives false; a time that cannot be read gives an invalid date and a log line.
bool ChooseObjectDate(AppState& state, DateType type, const ObjectInfo& info,
                      const QString& longPath, QDateTime* date) {
    QDateTime chosen;
    switch (type) {
        case DateType::Modified:
            chosen = info.modified;
            break;
        case DateType::Created:
            chosen = info.created;
            break;
        case DateType::LastAccessed:
            chosen = info.accessed;
            break;
        case DateType::Unknown:
            if (!state.options.blnAutoMode && state.platform.prompter) {
                state.platform.prompter->MsgBox(QStringLiteral("Error in date type"), vbOKOnly);
            }
            WriteToActionLog(state, LogTime(state) + kBadDate +
                                        QStringLiteral("date type. The object is ") + longPath);
            return false;
    }
    if (chosen.isValid()) {
        chosen = QDateTime::fromSecsSinceEpoch(WholeSecondsOf(chosen.toMSecsSinceEpoch()), Qt::UTC);
        const QDate day = chosen.date();
        const QTime time = chosen.time();
        if (!day.isValid() || InvalidDate(day.day(), day.month(), day.year()) ||
            InvalidTime(time.hour(), time.minute(), time.second())) {
            chosen = QDateTime();
        }
    }
    if (!chosen.isValid()) {
        // Never replaced by another date: a made-up date would pass conditions it should fail.
        WriteToActionLog(state, LogTime(state) + kBadDate + DateTypeCaption(type) +
                                    QStringLiteral(". The object is ") + longPath);
    }
    *date = chosen;
    return true;
}

}  // namespace

bool GetFileDate(AppState& state, DateType type, const QString& name, const QString& folderLong,
                 const QString& folderShort, ObjectDateAndSize* object, const ObjectInfo* found) {
    ObjectInfo looked;
    const ObjectInfo* info = found;
    if (!info) {
        if (!StatObject(JoinPath(folderShort, name), &looked).ok())
            return false;
        info = &looked;
    }
    QDateTime date;
    if (!info->exists() || !ChooseObjectDate(state, type, *info, JoinPath(folderLong, name), &date))
        return false;
    object->dtmObjectDate = date;
    object->dblObjectSize = info->size;
    return true;
}

bool GetDirDate(AppState& state, DateType type, const QString& pathLong, const QString& pathShort,
                ObjectDateAndSize* object, const ObjectInfo* found) {
    ObjectInfo looked;
    const ObjectInfo* info = found;
    if (!info) {
        if (!StatObject(pathShort, &looked).ok())
            return false;
        info = &looked;
    }
    QDateTime date;
    if (!info->exists() || !ChooseObjectDate(state, type, *info, pathLong, &date))
        return false;
    object->dtmObjectDate = date;
    return true;
}

bool FoundFileMeetsSizeAndDateCriteria(const SizeDateCriteria& c, const QDateTime& date,
                                       qint64 size) {
    switch (c.intSizeDateMode) {
        case 1:
            return SizeHolds(SizeCode(c.sizeCondition), size, c.size1, c.size2);
        case 2:
            return DateHolds(DateCode(c.dateCondition), date, c.date1, c.date2);
        case 3:
            // The code names the size condition in its low bits and the date condition above
            // them; any code other than one of each passes nothing.
            return SizeHolds(c.intSizeDateCode & 7, size, c.size1, c.size2) &&
                   DateHolds(c.intSizeDateCode & ~7, date, c.date1, c.date2);
        default:
            return true;
    }
}

bool FoundFolderMeetsDateCriteria(const SizeDateCriteria& c, const QDateTime& date) {
    return !c.DateChecked() || DateHolds(DateCode(c.dateCondition), date, c.date1, c.date2);
}

bool FoundEmptyFileMeetsDateCriteria(const SizeDateCriteria& c, const QDateTime& date) {
    return FoundFolderMeetsDateCriteria(c, date);
}

bool IsShortcutTargetPattern(const QString& searchFor) {
    const QString lower = searchFor.toLower();
    return lower.contains(QLatin1String(".lnk")) || lower.contains(QLatin1String(".url"));
}

}  // namespace korvane
