// The size, date and shortcut-target conditions as far as the search needs them now; the
// criteria panel's own work (its controls and checks) and the shortcut reader complete them.
#include "search/SearchCriteria.h"

namespace korvane {

namespace {

bool SizeHolds(const SizeDateCriteria& c, double size) {
    if (c.sizeCondition == QLatin1String("Range"))
        return c.size1 <= size && size <= c.size2;
    if (c.sizeCondition == QLatin1String("At Least"))
        return size >= c.size1;
    if (c.sizeCondition == QLatin1String("At Most"))
        return size <= c.size1;
    return false;
}

bool DateHolds(const SizeDateCriteria& c, const QDateTime& date) {
    if (c.dateCondition == QLatin1String("Range"))
        return c.date1 <= date && date <= c.date2;
    if (c.dateCondition == QLatin1String("Since"))
        return date >= c.date1;
    if (c.dateCondition == QLatin1String("Before"))
        return date <= c.date1;
    return false;
}

}  // namespace

QDateTime ObjectDate(const ObjectInfo& info, DateType type) {
    QDateTime date;
    switch (type) {
        case DateType::Created:
            date = info.created;
            break;
        case DateType::LastAccessed:
            date = info.accessed;
            break;
        default:
            date = info.modified;
            break;
    }
    if (!date.isValid())
        date = info.modified;
    // Kept in UTC: turning 200,000 dates into local time costs more than the whole walk; the
    // list shows them in local time.
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

bool FoundFileMeetsSizeAndDateCriteria(const SizeDateCriteria& c, const ObjectInfo& info) {
    if (c.sizeChecked && !SizeHolds(c, double(info.size)))
        return false;
    if (c.dateChecked && !DateHolds(c, ObjectDate(info, c.dateType)))
        return false;
    return true;
}

bool FoundFolderMeetsDateCriteria(const SizeDateCriteria& c, const ObjectInfo& info) {
    return !c.dateChecked || DateHolds(c, ObjectDate(info, c.dateType));
}

bool FoundEmptyFileMeetsDateCriteria(const SizeDateCriteria& c, const ObjectInfo& info) {
    return FoundFolderMeetsDateCriteria(c, info);
}

bool FoundFileMeetsLinkTargetCriteria(const QString&, const QString& targetFilter,
                                      LinkFields* fields) {
    *fields = LinkFields{};
    return targetFilter.isEmpty();
}

}  // namespace korvane
