#pragma once

#include "settings/DefaultSearchFolders.h"

namespace korvane {

// The search's reading of a location list, lent to the default search list files: the list is
// parsed silently into the caller's table, while the search's own folder table, its flags and
// the shared message text stay as they were (the options may be applied mid-search).
class SearchLocationListParser final : public LocationListParser {
public:
    void ParseLocationList(AppState& state, const QString& list, SearchFolderTable& table) override;
};

}  // namespace korvane
