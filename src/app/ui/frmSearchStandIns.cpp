// Stand-ins for the panels and commands of the main window that are not built yet. The panels
// reach them through their typed host interfaces (ResultListHost, SearchPanelHost) and the menu
// bar through its entries; each does the least its callers need, and the issue that builds the
// real one replaces it here:
//
//   HoldRepeatSearch,         the repeat-search box of the criteria panel (search): there is
//   ReleaseRepeatSearch       no chkRepeatSearch yet; loading a playlist only puts the focus
//                             on chkFastSort.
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
