#include "settings/DefaultSearchFolders.h"

namespace korvane {

void UpdateDefSearchFolders(AppState&) {}

}  // namespace korvane
