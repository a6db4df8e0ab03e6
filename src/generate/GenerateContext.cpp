#include "generate/GenerateContext.h"

#include "common/ActionLog.h"
#include "state/AppState.h"

namespace korvane {

namespace {

void LogNotAvailable(GenerateContext& context, const QString& routine) {
    WriteToActionLog(context.state, LogTime(context.state) + QStringLiteral(" ") + routine +
                                        QStringLiteral(" is not available yet; nothing was "
                                                       "renamed."));
}

}  // namespace

FsResult NoShortcutTargets::ReadTarget(const QString&, QString* target) {
    target->clear();
    return FsResult::Success();
}

void NoPlaylistBranches::EraseSimilarNameArrays(AppState& state) {
    state.actionWindow.strSimHits.clear();
    state.actionWindow.lngSimHitSize.clear();
}

void RenameStandIns::RenameOnly(GenerateContext& context) {
    LogNotAvailable(context, QStringLiteral("RenameOnly"));
}

void RenameStandIns::RenameAsTitle(GenerateContext& context) {
    LogNotAvailable(context, QStringLiteral("RenameAsTitle"));
}

void RenameStandIns::RenameFromHTMLSearch(GenerateContext& context, const QString&) {
    LogNotAvailable(context, QStringLiteral("RenameFromHTMLSearch"));
}

void RenameStandIns::RenameFromSelfSearch(GenerateContext& context, const QString&) {
    LogNotAvailable(context, QStringLiteral("RenameFromSelfSearch"));
}

void RenameStandIns::RenameFromTextFile(GenerateContext& context, const QString&) {
    LogNotAvailable(context, QStringLiteral("RenameFromTextFile"));
}

}  // namespace korvane
