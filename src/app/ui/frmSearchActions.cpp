// The main window's side of the actions: the launchers' and the create-file commands' menu
// items, and what both ask of the main window (the criteria they read, the list's hand-back, the
// action window filled and shown for a create-file command).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "generate/ui/CreateFileMenus.h"
#include "search/SearchParsing.h"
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
    return {launchers_->cmdMoveSelected(), launchers_->cmdRenameSelected()};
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

    CreateFileHost& host = *this;
    const CreateFileMenuActions items =
        AddCreateFileMenuItems(*m.mnuCreateFile, *m.mnuTools, state_, host);
    for (QAction* item : items.tools) {
        const QString name = item->objectName();
        if (name == QLatin1String("mnuTools_CreateMPLfromCombo")) {
            // Offered from the start; it needs a location, not a list.
            m.mnuTools_CreateMPLfromCombo = item;
        } else {
            criteria_->Switches().lockedDuringSearch.emplace_back(item);
        }
    }
    for (QAction* item : items.createFile) {
        if (item->objectName() == QLatin1String("mnuTools_TargetPaths")) {
            // Offered while the shortcut columns are shown.
            m.mnuTools_TargetPaths = item;
            item->setEnabled(false);
        }
    }
}

// ---- what the launchers ask

bool frmSearch::IncludeSubFoldersTicked() const {
    return criteria_->IncludeSubFoldersTicked();
}

bool frmSearch::AllObjectsChosen() const {
    return criteria_->ObjectKind() == FindAllObjects;
}

QString frmSearch::SearchForText() const {
    return criteria_->cmbSearchFor()->currentText();
}

QString frmSearch::SearchLocationText() const {
    return criteria_->cmbDir()->currentText();
}

QString frmSearch::AutomatedPlaylistPath(const QString& folder) {
    return korvane::AutomatedPlaylistPath(state_, folder, SearchForText());
}

void frmSearch::HideDetailedStatus() {
    lblDetailedStatus_->clear();
    lblDetailedStatus_->hide();
}

void frmSearch::ActivateAfterAction() {
    list_->Form_Activate();
}

// ---- what the create-file commands ask

bool frmSearch::ParseSearchLocations() {
    SearchEngine& search = criteria_->Search();
    search.blnErrorPreparingForSearch = false;
    QString text = criteria_->cmbDir()->currentText();
    QString boxText = text;
    ParseSearchFolder(state_, search, text, false, &boxText);
    criteria_->cmbDir()->setEditText(boxText);
    return !search.blnErrorPreparingForSearch;
}

QString frmSearch::DefaultDestination() const {
    return state_.automation.strDefaultDestination;
}

QString frmSearch::ActionDestinationText() const {
    const frmDialog* dialog = launchers_->ActionWindow();
    return dialog ? dialog->DestinationText() : QString();
}

void frmSearch::ShowActionWindow(const ActionWindowSetup& setup) {
    frmDialog* dialog = launchers_->LoadedActionWindow();
    if (!dialog)
        return;
    dialog->lblMain().setText(setup.lblMain);
    if (setup.cmbDir)
        dialog->cmbDir().setEditText(*setup.cmbDir);
    if (setup.hideFolderTree) {
        dialog->lblFolderTree().hide();
        dialog->txtFolderTree().hide();
    }
    if (setup.chkAddEOF)
        dialog->chkAddEOF().setChecked(*setup.chkAddEOF);
    dialog->ShowModal();
}

}  // namespace korvane
