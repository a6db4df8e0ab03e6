#pragma once

#include <QString>

#include "search/SearchCriteria.h"

namespace korvane {

// The shortcut test of a search: reads a ".lnk" or ".url" file the search met, tests its target
// against the target filter and describes it for the seven shortcut columns. The shell reads
// shortcuts and implements it; a search without one lists a shortcut only when no target filter
// is set, with empty columns.
class LinkTargetTest {
public:
    virtual ~LinkTargetTest() = default;
    // True when the shortcut passes `targetFilter` (upper-cased; empty: every shortcut passes);
    // `fields` then describe it.
    virtual bool FoundFileMeetsLinkTargetCriteria(const QString& path, const QString& targetFilter,
                                                  LinkFields* fields) = 0;
};

}  // namespace korvane
