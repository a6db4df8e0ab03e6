/*
 * Fills state.programs from the desktop's associations and the launcher's program search. Each
 * Find function sets a found flag and its command only when the lookup succeeds, so a failed
 * lookup leaves earlier values in place. FindWordPad reads what FindNotepad found.
 * FindAlternateFileType reads the flags set by FindShellVerbFallbacks and FindNotepad, so those
 * must run first.
 */
#include "shell/ExternalProgramsLookup.h"

#include "common/platform/Associations.h"
#include "common/platform/Launcher.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kRichText = QStringLiteral("text/rtf");
const QString kUnknownContent = QStringLiteral("application/octet-stream");

// Without an associations object nothing is found, and no error is raised.
std::optional<DesktopEntry> DefaultFor(const AppState& state, const QString& mimeType) {
    if (state.platform.associations == nullptr) {
        return std::nullopt;
    }
    return state.platform.associations->DefaultApplication(mimeType);
}

// Empty when there is no launcher or the program is not found; the callers treat an empty result
// as not found.
QString FindProgram(const AppState& state, const QString& name) {
    return state.platform.launcher ? state.platform.launcher->FindProgram(name) : QString();
}

}  // namespace

void FindNotepad(AppState& state) {
    if (const auto entry = DefaultFor(state, kPlainText)) {
        state.programs.blnNotepadFound = true;
        state.programs.strNotepadCommand = *entry;
    }
}

void FindWordPad(AppState& state) {
    if (const auto entry = DefaultFor(state, kRichText)) {
        state.programs.blnWordPadFound = true;
        state.programs.strWordPadCommand = *entry;
    } else if (state.programs.blnNotepadFound) {
        state.programs.blnWordPadFound = true;
        state.programs.strWordPadCommand = state.programs.strNotepadCommand;
    }
}

void FindVLC(AppState& state) {
    const QString program = FindProgram(state, QStringLiteral("vlc"));
    if (!program.isEmpty()) {
        state.programs.blnVLCFound = true;
        state.programs.strVLCCommand = program;
    }
}

void FindWinAmp(AppState& state) {
    const QString program = FindProgram(state, QStringLiteral("audacious"));
    if (!program.isEmpty()) {
        state.programs.blnWinAmpFound = true;
        state.programs.strWinAmpCommand = program;
    }
}

void FindShellVerbFallbacks(AppState& state) {
    // Always cleared here; no lookup in this code sets it.
    state.programs.blnStarShellFound = false;
    state.programs.blnUnknownShellFound = DefaultFor(state, kUnknownContent).has_value();
}

std::optional<DesktopEntry> FindAlternateFileType(const AppState& state) {
    if (state.programs.blnUnknownShellFound) {
        // The flag only says the association existed at start. It is looked up again here, and a
        // lookup that now fails falls through to the text editor.
        if (auto entry = DefaultFor(state, kUnknownContent)) {
            return entry;
        }
    }
    if (state.programs.blnNotepadFound) {
        return state.programs.strNotepadCommand;
    }
    return std::nullopt;
}

}  // namespace korvane
