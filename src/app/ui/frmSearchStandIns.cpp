// Stand-ins for the panels and commands of the main window that are not built yet. The panels
// reach them through their typed host interfaces (ResultListHost, SearchPanelHost) and the menu
// bar through its entries; each does the least its callers need, and the issue that builds the
// real one replaces it here:
//
//   cmdRenameSelected_Click   the Rename launcher (actions): the Actions menu's "Rename Objects"
//                             opens the action window for "Rename" with the selection as the
//                             last selection change left it, and reloads a loaded playlist
//                             afterwards; there is no Rename button yet.
//   cmdDeleteSelected_Click   the delete launcher (actions): nothing is deleted. The search's
//                             repeat-and-delete pass then finds nothing gone and ends. The
//                             Actions menu's forwarder calls it, as the launcher button will.
//   HoldRepeatSearch,         the repeat-search box of the criteria panel (search): there is
//   ReleaseRepeatSearch       no chkRepeatSearch yet; loading a playlist only puts the focus
//                             on chkFastSort.
//   IsOptionsWindowShown,     the options window (options): never shown; the menu bar's
//   mnuOptions_Click          "Options" entry opens nothing.
//
// Menu entries and launcher frames that a search or ClearList switches are not stand-ins: the
// panels that make them register them in SearchCriteriaPanel::Switches() and
// ResultListPanel::Switches() when the main window builds them.
#include "app/ui/frmSearch.h"

#include "common/ActionLog.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

void frmSearch::cmdRenameSelected_Click() {
    state_.action.strAction = QStringLiteral("Rename");
    // No standing answer of an earlier action reaches this one.
    state_.answers.bytOverrideAnswer = 0;
    if (state_.selection.lngSelUBound == -1) {
        if (!state_.automation.blnAutoMove && !state_.automation.blnAutoPlaylist &&
            state_.platform.prompter) {
            state_.platform.prompter->MsgBox(QStringLiteral("Nothing is selected."), vbOKOnly);
        }
        return;
    }
    WriteToActionLog(
        state_, LogTime(state_) + QStringLiteral(" User clicked on the Rename Button which opened "
                                                 "the Action form. "));
    launchers_->ShowSourceRenameWindow(QStringLiteral("Rename Objects Only"));
    if (state_.automation.blnPlaylistMode) {
        mnuTools_LoadPlayList_Click();
    }
}

void frmSearch::cmdDeleteSelected_Click() {}

void frmSearch::HoldRepeatSearch() {
    criteria_->FocusAfterActivation(true);
}

void frmSearch::ReleaseRepeatSearch() {}

bool frmSearch::IsOptionsWindowShown() const {
    return false;
}

void frmSearch::mnuOptions_Click() {}

}  // namespace korvane
