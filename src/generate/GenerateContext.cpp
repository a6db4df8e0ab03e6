/*
 * Progress pacing for long work, plus the plain shortcut reader and playlist branches used when no
 * real ones are given.
 */
#include "generate/GenerateContext.h"

#include "state/AppState.h"

namespace korvane {

bool LongWork::Stopped(qint64 done) {
    constexpr qint64 kShowEveryMs = 100;
    // An unstarted timer shows the first step at once, then at most one update per 100 ms; the
    // stop check runs on every call.
    if (view_ && (!shown_.isValid() || shown_.elapsed() >= kShowEveryMs)) {
        shown_.start();
        view_->ShowProgress(done, total_);
    }
    return StopRequested();
}

FsResult NoShortcutTargets::ReadTarget(const QString&, QString* target) {
    target->clear();
    return FsResult::Success();
}

void NoPlaylistBranches::EraseSimilarNameArrays(AppState& state) {
    state.actionWindow.strSimHits.clear();
    state.actionWindow.lngSimHitSize.clear();
}

}  // namespace korvane
