// The main window's side of the action launchers: their menu items and what they ask of the
// main window (the criteria they read, the list's hand-back, the playlist reload).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "state/AppState.h"

namespace korvane {

void frmSearch::cmdCopySelected_Click() {
    launchers_->cmdCopySelected_Click();
}

void frmSearch::cmdRenameSelected_Click() {
    launchers_->cmdRenameSelected_Click();
}

std::vector<QWidget*> frmSearch::LaunchersLockedForLinkEdit() const {
    // Copying leaves the shortcuts being edited as they are, so Copy stays usable.
    return {launchers_->cmdMoveSelected(), launchers_->cmdDeleteSelected(),
            launchers_->cmdRenameSelected()};
}

void frmSearch::ConnectActionMenus() {
    MainMenuBar& m = *menus_;
    connect(m.mnuTools_FolderSummary, &QAction::triggered, this,
            [this] { launchers_->mnuTools_FolderSummary_Click(); });
    connect(m.mnuTools_RemoveUnAndMove, &QAction::triggered, this,
            [this] { launchers_->mnuTools_RemoveUnAndMove_Click(); });
    // Both act on the listed objects: a search for files offers the summary, any search the
    // other; an emptied list neither.
    m.mnuTools_FolderSummary->setEnabled(false);
    m.mnuTools_RemoveUnAndMove->setEnabled(false);
    criteria_->Switches().mnuTools_FolderSummary = m.mnuTools_FolderSummary;
    criteria_->Switches().enabledAfterSearch.emplace_back(m.mnuTools_RemoveUnAndMove);
    list_->Switches().disabled.emplace_back(m.mnuTools_FolderSummary);
    list_->Switches().disabled.emplace_back(m.mnuTools_RemoveUnAndMove);
}

// ---- what the launchers ask

bool frmSearch::IncludeSubFoldersTicked() const {
    return criteria_->IncludeSubFoldersTicked();
}

bool frmSearch::AllObjectsChosen() const {
    return criteria_->ObjectKind() == FindAllObjects;
}

QString frmSearch::AutomatedPlaylistPath(const QString& folder) {
    return korvane::AutomatedPlaylistPath(state_, folder, SearchForText());
}

void frmSearch::HideDetailedStatus() {
    list_->ShowDetailedStatus({});
}

QLabel* frmSearch::lblDetailedStatus() const {
    return list_->lblDetailedStatus();
}

void frmSearch::ActivateAfterAction() {
    list_->Form_Activate();
}

}  // namespace korvane
