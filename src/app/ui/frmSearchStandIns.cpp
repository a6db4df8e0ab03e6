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
//   StartUpBrowseMode         the browse options of the criteria panel: mode 0 is the only one.
//   StartUpToolsMenu          the menu bar: there is no Tools menu.
//
// Menu entries and launcher frames that a search or ClearList switches are not stand-ins: the
// panels that make them register them in SearchCriteriaPanel::Switches() and
// ResultListPanel::Switches() when the main window builds them.
#include "app/ui/frmSearch.h"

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

void frmSearch::StartUpBrowseMode() {}

void frmSearch::StartUpToolsMenu() {}

}  // namespace korvane
