// The main window's shell parts: the menu bar and its wiring, the two search boxes' histories as
// the menu commands update them, opening and the context menu of listed objects, and Shortcut
// Editing Mode with its lock and the shortcut columns.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "generate/ui/RenameMenus.h"
#include "results/ResultList.h"
#include "shell/OpeningObjects.h"
#include "shell/ShellWrappers.h"
#include "shell/ShortcutListRows.h"
#include "shell/ShortcutTargetFilter.h"
#include "shell/ui/ShellContextMenu.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kFirstShortcutColumn = TargetPathOfLinkSubItem;
constexpr int kLastShortcutColumn = IconPathNameOfLinkSubItem;

}  // namespace

// ---- the menu bar and the shell's controls

void frmSearch::BuildShellControls(QWidget* central) {
    // The window owns the filter and the search holds only a raw pointer to it, so linkTargetTest_
    // must outlive every search that uses it.
    linkTargetTest_ = std::make_unique<ShortcutTargetFilter>(state_);
    criteria_->Search().SetLinkTargetTest(linkTargetTest_.get());

    cmdEditTargets_ = new QPushButton(EditLinksCaption(), central);
    cmdEditTargets_->setObjectName(QStringLiteral("cmdEditTargets"));
    cmdEditTargets_->setToolTip(EditTargetsToolTip());
    cmdEditTargets_->hide();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(cmdEditTargets_);
    row->addStretch(1);
    // The static_cast requires the central widget's layout to be a QVBoxLayout. The button row is
    // appended at its bottom.
    static_cast<QVBoxLayout*>(central->layout())->addLayout(row);

    menus_ = new MainMenuBar(state_, *this, this);
    setMenuBar(menus_);
    // The criteria panel's "Browse Button" menu stands before Options.
    menus_->insertMenu(menus_->mnuOptions, criteria_->mnuBrowse());
    ShortcutEditModeHost& editHost = *this;
    // The mode holds the window by reference through its ShortcutEditModeHost base, and the window
    // owns shortcutEdit_.
    shortcutEdit_ = std::make_unique<ShortcutEditMode>(state_, editHost);
    // This must come last: it connects cmdEditTargets_ and menus_, both built above, and its
    // lambdas call shortcutEdit_.
    ConnectMenus();
}

void frmSearch::ConnectRenameMenus() {
    SourceRenameWindows& renameWindows = *this;
    // Each rename entry is also kept in lockedForLinkEdit, so SetLinkEditLock disables it during
    // Shortcut Editing Mode.
    for (QAction* entry : AddRenameMenuItems(*menus_->mnuActions, state_, renameWindows))
        menus_->lockedForLinkEdit.emplace_back(entry);
}

void frmSearch::ConnectMenus() {
    MainMenuBar& m = *menus_;
    // The forwarders behave exactly as the launcher buttons.
    connect(m.mnuCopySel, &QAction::triggered, this, [this] { cmdCopySelected_Click(); });
    connect(m.mnuMoveSel, &QAction::triggered, this, [this] { cmdMoveSelected_Click(); });
    connect(m.mnuRenameSel, &QAction::triggered, this, [this] { cmdRenameSelected_Click(); });
    connect(m.mnuDeleteSel, &QAction::triggered, this, [this] { cmdDeleteSelected_Click(); });
    ConnectActionMenus();
    connect(m.mnuTools_NameVersionSort, &QAction::triggered, this,
            [this] { list_->mnuTools_NameVersionSort_Click(); });
    connect(m.mnuOptions, &QAction::triggered, this, [this] { mnuOptions_Click(); });
    connect(m.mnuShortcutsWarning, &QAction::triggered, this,
            [this] { shortcutEdit_->mnuShortcutsWarning_Click(); });
    connect(cmdEditTargets_, &QPushButton::clicked, this,
            [this] { shortcutEdit_->cmdEditTargets_Click(); });

    // The entries that need a list: enabled once a search listed objects, disabled when the list
    // is emptied.
    QAction* const listEntries[] = {
        m.mnuRun->menuAction(), m.mnuActions->menuAction(), m.mnuTools_NameVersionSort,
        m.toolsCopyIntoBox.mnuTools_BypassMPL, m.toolsCopyIntoBox.mnuTools_NewSearchFor};
    // For mnuRun and mnuActions the menu's own action is registered, so the whole submenu is
    // switched as one.
    for (QAction* entry : listEntries) {
        criteria_->Switches().enabledAfterSearch.emplace_back(entry);
        list_->Switches().disabled.emplace_back(entry);
    }
}

void frmSearch::StartUpToolsMenu() {
    // The entry may be absent, so it is checked before it is enabled.
    if (menus_->mnuTools_CreateMPLfromCombo)
        menus_->mnuTools_CreateMPLfromCombo->setEnabled(true);
}

// ---- what the shell's menu commands ask of the window

void frmSearch::BuildFileArray() {
    list_->BuildFileArray();
}

void frmSearch::SetSearchLocationText(const QString& text) {
    criteria_->SetDirText(text);
}

void frmSearch::SetSearchForText(const QString& text) {
    criteria_->SetSearchForText(text);
}

void frmSearch::UpdateFolderHistory() {
    criteria_->UpdateFolderHistory();
}

void frmSearch::UpdateSearchForHistory() {
    criteria_->UpdateSearchForHistory();
}

QString frmSearch::GetBrowseFolder(const QString& title) {
    // The start folder in state_ is cleared before every browse started from the window.
    state_.strBrowseStartFolder.clear();
    return korvane::GetBrowseFolder(state_, title);
}

void frmSearch::LinkTargetOfNetHood(QString& path) {
    korvane::LinkTargetOfNetHood(path);
}

// ---- the list's objects

void frmSearch::OpenListedObject(const QString& path, const QString& typeName) {
    korvane::OpenListedObject(state_, path, typeName);
}

void frmSearch::ShowContextMenu(QAbstractItemView& list, const ResultListModel& model,
                                const QPoint& position) {
    // The modifiers held at the moment of the request are passed along, with the window as host.
    korvane::ShowContextMenu(state_, list, model, position, QApplication::keyboardModifiers(),
                             *this);
}

bool frmSearch::DropListRequest(const QString& request) {
    // This gives false while the mode is not built yet (shortcutEdit_ is null) or when the mode
    // declines the request.
    return shortcutEdit_ && shortcutEdit_->DropListRequest(request);
}

// ---- Shortcut Editing Mode

void frmSearch::ShowEditTargets(bool shown) {
    // The toggle is also the way out of the mode: it stays while the mode is on.
    if (!shown && shortcutEdit_ && shortcutEdit_->IsOn())
        return;
    // cmdEditTargets_ is null until BuildShellControls has run.
    if (cmdEditTargets_)
        cmdEditTargets_->setVisible(shown);
}

bool frmSearch::FocusShortcutEditing() {
    // Focus goes to the edit button only while the shortcuts warning entry is visible, and true
    // tells the caller that focus was taken.
    if (!menus_ || !menus_->mnuShortcutsWarning->isVisible())
        return false;
    cmdEditTargets_->setFocus();
    return true;
}

void frmSearch::SetStatus(const QString& text) {
    list_->ShowStatus(text);
}

void frmSearch::ShowShortcutsWarning(bool shown) {
    menus_->mnuShortcutsWarning->setVisible(shown);
}

void frmSearch::SetEditTargetsCaption(const QString& caption) {
    cmdEditTargets_->setText(caption);
}

std::vector<ShortcutRow> frmSearch::ShortcutRowsOfList() {
    // The rows are built from the whole result model and the current selection. ApplyShortcutRows
    // writes rows back and selects the rows that ApplyShortcutRowsToModel returns.
    return ShortcutRowsOfModel(list_->ResultModel(), list_->SelectedRows());
}

void frmSearch::ApplyShortcutRows(const std::vector<ShortcutRow>& rows) {
    list_->SelectRows(ApplyShortcutRowsToModel(list_->ResultModel(), rows));
}

QString frmSearch::CurrentSearchFolder() {
    return criteria_->Search().strCurrentFolder;
}

DateType frmSearch::ListDateType() {
    return criteria_->Search().criteria.sizeDate.dateType;
}

// A loaded playlist is edited by hand: no search may repeat after its actions.
void frmSearch::HoldRepeatSearch() {
    criteria_->FocusAfterActivation(true);
    // The lost-focus handler runs before the tick is cleared and the box disabled, so it sees the
    // box as it was.
    criteria_->chkRepeatSearch_LostFocus();
    criteria_->SetRepeatSearch(false);
    criteria_->SetRepeatSearchEnabled(false);
}

// Leaving the mode gives the box back; its tick stays off.
void frmSearch::ReleaseRepeatSearch() {
    criteria_->SetRepeatSearchEnabled(true);
}

void frmSearch::SetLinkEditLock(bool locked) {
    // This works for QWidget and QAction alike: a null entry is skipped, and "locked" means
    // disabled.
    const auto set = [locked](auto* control) {
        if (control)
            control->setEnabled(!locked);
    };
    for (QWidget* control : criteria_->LinkEditControls())
        set(control);
    for (QAction* entry : criteria_->LinkEditActions())
        set(entry);
    for (QWidget* control : list_->LinkEditControls())
        set(control);
    for (QWidget* control : LaunchersLockedForLinkEdit())
        set(control);
    MainMenuBar& m = *menus_;
    // mnuCopySel is not in this list, so copying the selected objects stays possible while links
    // are edited.
    for (QAction* entry : {m.mnuMoveSel, m.mnuRenameSel, m.mnuDeleteSel, m.mnuTools->menuAction(),
                           m.mnuRun->menuAction(), m.mnuOptions})
        set(entry);
    // A QPointer reads as null once its action is deleted, and set() skips it.
    for (const QPointer<QAction>& entry : m.lockedForLinkEdit)
        set(entry.data());
}

void frmSearch::DisableFormForLinkEdit() {
    SetLinkEditLock(true);
    // If the Folder Summary entry is already disabled or absent when the lock begins,
    // blnFolderSummaryWasOff records that, so ReEnableFormForLinkEdit leaves it off.
    QAction* summary = criteria_->Switches().mnuTools_FolderSummary;
    if (summary && summary->isEnabled())
        summary->setEnabled(false);
    else
        blnFolderSummaryWasOff = true;
}

void frmSearch::ReEnableFormForLinkEdit() {
    SetLinkEditLock(false);
    // The flag is used once and cleared here, so the next lock starts fresh.
    if (!blnFolderSummaryWasOff) {
        if (QAction* summary = criteria_->Switches().mnuTools_FolderSummary)
            summary->setEnabled(true);
    } else {
        blnFolderSummaryWasOff = false;
    }
}

void frmSearch::PrepareForShortcutEdit() {
    if (QComboBox* target = criteria_->cboTargetPath()) {
        // The width is kept in twips, and dividing by 15 twips per pixel gives pixels; for
        // example, 4500 twips becomes 300 pixels.
        target->setFixedWidth(kTargetPathWidthTwips / kTwipsPerPixel);
        target->show();
    }
    if (QLabel* caption = criteria_->lblTargetPath())
        caption->show();
    // Every column from TargetPathOfLinkSubItem through IconPathNameOfLinkSubItem is shown at its
    // stored width. Each index in that range is treated as a shortcut column.
    for (int column = kFirstShortcutColumn; column <= kLastShortcutColumn; ++column)
        list_->ShowColumnAtWidth(column, state_.columns.intColumnWidth[size_t(column)]);
    if (menus_->mnuTools_TargetPaths)
        menus_->mnuTools_TargetPaths->setEnabled(true);
    // The shortcut columns are marked in state_.options, and RemovePrepareForShortcutEdit reverses
    // this with false.
    MarkShortcutColumns(state_.options, true);
}

void frmSearch::RemovePrepareForShortcutEdit() {
    if (QComboBox* target = criteria_->cboTargetPath()) {
        // The combo box is emptied as well as hidden, so no target path is left over for the next
        // time the mode opens.
        target->hide();
        target->clearEditText();
    }
    if (QLabel* caption = criteria_->lblTargetPath())
        caption->hide();
    if (menus_->mnuTools_TargetPaths)
        menus_->mnuTools_TargetPaths->setEnabled(false);
    MarkShortcutColumns(state_.options, false);
}

}  // namespace korvane
