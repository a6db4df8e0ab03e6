/*
 * Wraps three platform actions held in AppState. It opens a folder picker through the prompter,
 * keeps network-place paths as they are, and starts the hardinfo program through the launcher. If
 * hardinfo is missing or fails to start, the user gets a message box and the failure goes to
 * LogError.
 */
#include "shell/ShellWrappers.h"

#include "common/ErrorHandler.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr long kErrFileNotFound = 53;

}  // namespace

QString GetBrowseFolder(AppState& state, const QString& prompt) {
    // With no prompter attached, the result is the empty text, which is the same thing a caller
    // gets on Cancel.
    if (state.platform.prompter == nullptr) {
        return {};
    }
    return state.platform.prompter->GetExistingDirectory(prompt, state.strBrowseStartFolder);
}

// The picker already gives the mounted folder of a network place, so there is nothing to resolve.
void LinkTargetOfNetHood(QString& /*path*/) {}

void StartSysInfo(AppState& state) {
    // This stays 0 when there is no launcher or hardinfo is not found. Only a failed Start records
    // kErrFileNotFound, so the log tells the two cases apart.
    long number = 0;
    QString description;
    if (state.platform.launcher != nullptr) {
        const QString program = state.platform.launcher->FindProgram(QStringLiteral("hardinfo"));
        if (!program.isEmpty()) {
            // On failure, `description` holds whatever the launcher wrote, and it is passed on to
            // LogError.
            if (state.platform.launcher->Start(program, {}, {}, &description)) {
                return;
            }
            number = kErrFileNotFound;
        }
    }
    state.error.strErrMessage = QStringLiteral("System Information Is Unavailable At This Time");
    if (state.platform.prompter != nullptr) {
        state.platform.prompter->MsgBox(state.error.strErrMessage, vbOKOnly, QStringLiteral("0"));
    }
    LogError(state, number, description, QStringLiteral("StartSysInfo"), QStringLiteral("Module1"),
             {}, {}, 0, state.error.strErrMessage, {}, kKindNoType);
    // The message is cleared after logging so that a later error report does not carry it over.
    state.error.strErrMessage.clear();
}

}  // namespace korvane
