#include "settings/HistoryFiles.h"

namespace korvane {

bool OpenSearchHistoryFile(AppState&) {
    return true;
}
bool OpenFolderHistoryFile2(AppState&) {
    return true;
}
void SaveSearchHistoryFile(AppState&) {}
void SaveFolderHistoryFile2(AppState&) {}

}  // namespace korvane
