// Stand-ins for the panels and commands of the main window that are not built yet. The panels
// reach them through their typed host interfaces (ResultListHost, SearchPanelHost); each does
// the least its callers need, and the issue that builds the real one replaces it here:
//
//   cmdDeleteSelected_Click   the delete launcher (actions): nothing is deleted. The search's
//                             repeat-and-delete pass then finds nothing gone and ends.
//   cmdMoveSelected_Click     the move launcher (actions): nothing is moved.
//   mnuPlayListWarning_Click  playlist duplicate mode (playlists): the search clears the mode
//                             flag itself.
//   IsOptionsWindowShown      the options window (options): never shown.
//   ShowEditTargets,          shortcut editing (shell): there is no Edit Links button and no
//   FocusShortcutEditing      shortcut warning banner.
//   PrepareForShortcutEdit,   shortcut editing (shell): the target box and its label are shown
//   RemovePrepareFor…         and hidden (and emptied); the shortcut columns stay as they are.
//   GetBrowseFolder           the shell's folder picker: the prompter's folder dialog, opening
//                             where the dialog likes.
//   LinkTargetOfNetHood       the shell's network places: a picked folder is a real folder.
//   StartUpToolsMenu          the menu bar: there is no Tools menu.
//
// Menu entries and launcher frames that a search or ClearList switches are not stand-ins: the
// panels that make them register them in SearchCriteriaPanel::Switches() and
// ResultListPanel::Switches() when the main window builds them.
#include "app/ui/frmSearch.h"

#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

void frmSearch::cmdDeleteSelected_Click() {}

void frmSearch::cmdMoveSelected_Click() {}

void frmSearch::mnuPlayListWarning_Click() {}

bool frmSearch::IsOptionsWindowShown() const {
    return false;
}

void frmSearch::ShowEditTargets(bool /*shown*/) {}

bool frmSearch::FocusShortcutEditing() {
    return false;
}

void frmSearch::PrepareForShortcutEdit() {
    criteria_->ShowTargetPathBox(true);
}

void frmSearch::RemovePrepareForShortcutEdit() {
    criteria_->ShowTargetPathBox(false);
}

QString frmSearch::GetBrowseFolder(const QString& title) {
    return state_.platform.prompter ? state_.platform.prompter->GetExistingDirectory(title, {})
                                    : QString();
}

void frmSearch::LinkTargetOfNetHood(QString& /*path*/) {}

void frmSearch::StartUpToolsMenu() {}

}  // namespace korvane
