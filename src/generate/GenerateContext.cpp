#include "generate/GenerateContext.h"

#include "state/AppState.h"

namespace korvane {

FsResult NoShortcutTargets::ReadTarget(const QString&, QString* target) {
    target->clear();
    return FsResult::Success();
}

void NoPlaylistBranches::EraseSimilarNameArrays(AppState& state) {
    state.actionWindow.strSimHits.clear();
    state.actionWindow.lngSimHitSize.clear();
}

}  // namespace korvane
