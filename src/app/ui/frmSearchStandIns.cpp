// Stand-ins for the panels and commands of the main window that are not built yet. The panels
// reach them through their typed host interfaces (ResultListHost, SearchPanelHost) and the menu
// bar through its entries; each does the least its callers need, and the issue that builds the
// real one replaces it here:
//
//   HoldRepeatSearch,         the playlist mode's hold on chkRepeatSearch (PlaylistModeHost):
//   ReleaseRepeatSearch       loading a playlist only puts the focus on chkFastSort; the box
//                             is not yet unticked, disabled or given back on leaving.
//
// Menu entries and launcher frames that a search or ClearList switches are not stand-ins: the
// panels that make them register them in SearchCriteriaPanel::Switches() and
// ResultListPanel::Switches() when the main window builds them.
#include "app/ui/frmSearch.h"

namespace korvane {

void frmSearch::HoldRepeatSearch() {
    criteria_->FocusAfterActivation(true);
}

void frmSearch::ReleaseRepeatSearch() {}

}  // namespace korvane
