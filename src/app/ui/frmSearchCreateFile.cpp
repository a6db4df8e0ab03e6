// The main window's create-file commands (generate): their menu items, what they ask of the
// window, and OK of the action window for the actions that write files, make folders or rename,
// which runs the roads of the list writers with the playlist writer's parts.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "app/ui/frmSearchBatch.h"
#include "generate/HandOff.h"
#include "generate/ui/ActionWindowWriter.h"
#include "generate/ui/CreateFileMenus.h"
#include "generate/ui/RenameWindowParts.h"
#include "search/SearchEngine.h"
#include "search/SearchParsing.h"
#include "shell/ShortcutTargets.h"
#include "state/AppState.h"

namespace korvane {

void frmSearch::ConnectCreateFileMenus() {
    MainMenuBar& m = *menus_;
    writerShortcuts_ = std::make_unique<ShortcutFileTargets>();
    QMenu* createFile = m.mnuActions->addMenu(kCreateFileSubmenu);
    createFile->setObjectName(QStringLiteral("mnuCreateFile"));
    m.mnuTools->addSeparator();
    const CreateFileMenuActions items =
        AddCreateFileMenuItems(*createFile, *m.mnuTools, state_, *this);
    // The items other parts of the window enable and disable.
    m.mnuTools_CreateMPLfromCombo = items.ItemOf(&korvane::mnuTools_CreateMPLfromCombo_Click);
    m.mnuTools_TargetPaths = items.ItemOf(&korvane::mnuTools_TargetPaths_Click);
    SearchSwitches& search = criteria_->Switches();
    // The object kind offers the lists that suit it.
    search.mnuPathNamesMPL = items.ItemOf(&korvane::mnuPathNamesMPL_Click);
    search.mnuNamesM3u = items.ItemOf(&korvane::mnuNamesM3u_Click);
    search.mnuPathNamesM3u = items.ItemOf(&korvane::mnuPathNamesM3u_Click);
    search.mnuTools_TargetPaths = m.mnuTools_TargetPaths;
    // A search locks the tools that would start another long run. The list of the search
    // locations goes with an emptied list and comes back with the next result.
    search.lockedDuringSearch.emplace_back(items.ItemOf(&korvane::mnuTools_MakeFolders_Click));
    search.lockedDuringSearch.emplace_back(items.ItemOf(&korvane::mnuTools_NumericIncrement_Click));
    search.enabledAfterSearch.emplace_back(m.mnuTools_CreateMPLfromCombo);
    list_->Switches().disabled.emplace_back(m.mnuTools_CreateMPLfromCombo);
}

QString frmSearch::SearchForText() const {
    return criteria_->cmbSearchFor()->currentText();
}

QString frmSearch::SearchLocationText() const {
    return criteria_->cmbDir()->currentText();
}

bool frmSearch::ParseSearchLocations() {
    SearchEngine& search = criteria_->Search();
    search.blnErrorPreparingForSearch = false;
    state_.searchFolders.intSearchFolderCount = 0;
    QString text = criteria_->cmbDir()->currentText();
    QString boxText = text;
    ParseSearchFolder(state_, search, text, false, &boxText);
    criteria_->SetDirText(boxText);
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
        dialog->SetDestinationText(*setup.cmbDir);
    if (setup.hideFolderTree) {
        dialog->lblFolderTree().hide();
        dialog->txtFolderTree().hide();
    }
    if (setup.chkAddEOF)
        dialog->chkAddEOF().setChecked(*setup.chkAddEOF);
    dialog->ShowModal();
}

std::optional<RoadEnding> frmSearch::RunHandOffRoad(frmDialog& window) {
    // Every action window gets its renames' parts when it is made; the one pressed is the one
    // loaded last.
    if (!IsHandOffAction(state_.action.strAction) || !renameParts_ ||
        renameParts_->parent() != &window)
        return std::nullopt;
    ActionWindowWriter writer(window);
    GenerateContext context{state_, writer, *writerShortcuts_, *playlistBranches_,
                            renameParts_->Renames()};
    return korvane::RunHandOffRoad(context);
}

}  // namespace korvane
