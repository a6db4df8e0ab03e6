/*
 * Builds the main window's Copy, Move, Delete and Rename buttons and runs the launchers behind
 * them and behind two Tools commands, around one action window held in dialog_. A launcher names
 * the action in state_.action.strAction and passes SelectionReady, or for Rename only the
 * empty-selection check. It then goes through OpenActionWindow, which reloads a closed window,
 * sets the prompt and controls, logs the press and blocks in the modal loop. Once the window
 * closes, the launcher does its bookkeeping and HandBack. Delete skips the window: the panel hands
 * itself to DeleteSelectedObjects as the DeleteHost, and those overrides forward to list_ or
 * host_.
 */
#include "actions/ui/ActionLauncherPanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "actions/Launchers.h"
#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/Prompter.h"
#include "results/ResultListCommands.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kMovePrompt = QStringLiteral("Move Files and\\or Folders to:");

// The label of the level box hidden and the box disabled: the action does not use it.
void HideFolderTree(frmDialog& dialog) {
    dialog.lblFolderTree().hide();
    dialog.txtFolderTree().setEnabled(false);
}

}  // namespace

// The buttons are children of the group box, so Qt deletes them with it. Each connection uses this
// as its context, so it ends when the panel is destroyed. The "&" in a caption marks its Alt
// shortcut letter.
ActionLauncherPanel::ActionLauncherPanel(AppState& state, ResultListCommands& list,
                                         ActionLauncherHost& host, QWidget* parent)
    : QWidget(parent), state_(state), list_(list), host_(host) {
    setObjectName(QStringLiteral("fraActionLaunchers"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fraStandardAction_ = new QGroupBox(this);
    fraStandardAction_->setObjectName(QStringLiteral("fraStandardAction"));
    auto* buttons = new QHBoxLayout(fraStandardAction_);
    cmdCopySelected_ = new QPushButton(QStringLiteral("Cop&y"), fraStandardAction_);
    cmdCopySelected_->setObjectName(QStringLiteral("cmdCopySelected"));
    cmdCopySelected_->setToolTip(QStringLiteral("Copy the selected objects."));
    cmdMoveSelected_ = new QPushButton(QStringLiteral("Mo&ve"), fraStandardAction_);
    cmdMoveSelected_->setObjectName(QStringLiteral("cmdMoveSelected"));
    cmdMoveSelected_->setToolTip(QStringLiteral("Move the selected objects."));
    cmdDeleteSelected_ = new QPushButton(QStringLiteral("&Delete"), fraStandardAction_);
    cmdDeleteSelected_->setObjectName(QStringLiteral("cmdDeleteSelected"));
    cmdDeleteSelected_->setToolTip(QStringLiteral("Send the selected objects to the trash."));
    cmdRenameSelected_ = new QPushButton(QStringLiteral("Rename"), fraStandardAction_);
    cmdRenameSelected_->setObjectName(QStringLiteral("cmdRenameSelected"));
    cmdRenameSelected_->setToolTip(QStringLiteral("Rename the selected objects."));
    buttons->addWidget(cmdCopySelected_);
    buttons->addWidget(cmdMoveSelected_);
    buttons->addWidget(cmdDeleteSelected_);
    buttons->addWidget(cmdRenameSelected_);
    buttons->addStretch(1);
    layout->addWidget(fraStandardAction_);
    connect(cmdCopySelected_, &QPushButton::clicked, this, [this] { cmdCopySelected_Click(); });
    connect(cmdMoveSelected_, &QPushButton::clicked, this, [this] { cmdMoveSelected_Click(); });
    connect(cmdDeleteSelected_, &QPushButton::clicked, this, [this] { cmdDeleteSelected_Click(); });
    connect(cmdRenameSelected_, &QPushButton::clicked, this, [this] { cmdRenameSelected_Click(); });
}

ActionLauncherPanel::~ActionLauncherPanel() {
    // dialog_ is a QPointer, so once the window has been destroyed elsewhere it reads null and
    // this delete does nothing.
    delete dialog_;
}

QWidget* ActionLauncherPanel::fraStandardAction() const {
    return fraStandardAction_;
}

QWidget* ActionLauncherPanel::cmdMoveSelected() const {
    return cmdMoveSelected_;
}

QWidget* ActionLauncherPanel::cmdDeleteSelected() const {
    return cmdDeleteSelected_;
}

QWidget* ActionLauncherPanel::cmdRenameSelected() const {
    return cmdRenameSelected_;
}

// Any earlier window is replaced. The host's ActionWindowMade runs before Form_Load, so the
// behaviour it gives the controls is in place when Form_Load sets the defaults through their
// handlers.
bool ActionLauncherPanel::PreloadActionWindow() {
    delete dialog_;
    dialog_ = new frmDialog(state_, this, this);
    host_.ActionWindowMade(*dialog_);
    if (!dialog_->Form_Load()) {
        return false;
    }
    // PreloadHidden runs the activation with the preload flag set, so the window is laid out but
    // stays hidden.
    dialog_->PreloadHidden();
    return true;
}

void ActionLauncherPanel::UnloadActionWindow() {
    if (dialog_) {
        // Form_Unload returns at once on a window that is already unloaded, so calling this again
        // saves the history only once.
        dialog_->Form_Unload();
    }
}

// A window the user closed has been unloaded by closeEvent, so it is replaced here by a fresh one.
// Control passes to the same ActionWindowMade and Form_Load as in the preload.
frmDialog* ActionLauncherPanel::LoadedActionWindow() {
    if (dialog_ && !dialog_->IsUnloaded()) {
        return dialog_;
    }
    delete dialog_;
    dialog_ = new frmDialog(state_, this, this);
    host_.ActionWindowMade(*dialog_);
    if (!dialog_->Form_Load()) {
        // When the load fails, the new window is deleted and dialog_ reads null again before the
        // host ends the program.
        delete dialog_;
        host_.EndProgramAtOnce();
        return nullptr;
    }
    return dialog_;
}

LauncherCriteria ActionLauncherPanel::Criteria() const {
    LauncherCriteria criteria;
    // The counts come from the result list's captions as numbers, and feed the decision whether a
    // multi-folder confirmation is asked.
    criteria.selectedFolders = CaptionNumber(list_.SelectedDirsCaption());
    criteria.selectedFiles = CaptionNumber(list_.SelectedFilesCaption());
    criteria.includeSubFolders = host_.IncludeSubFoldersTicked();
    criteria.allObjects = host_.AllObjectsChosen();
    return criteria;
}

bool ActionLauncherPanel::RefuseEmptySelection() {
    // An upper bound of -1 is read as an empty selection array.
    if (state_.selection.lngSelUBound != -1) {
        return false;
    }
    // The message is skipped in automated runs and when no prompter exists, but true is returned
    // either way, so the launcher still stops.
    if (!state_.automation.blnAutoMove && !state_.automation.blnAutoPlaylist &&
        state_.platform.prompter) {
        state_.platform.prompter->MsgBox(QStringLiteral("Nothing is selected."), vbOKOnly, {});
    }
    return true;
}

void ActionLauncherPanel::Log(const QString& text) {
    WriteToActionLog(state_, LogTime(state_) + text);
}

void ActionLauncherPanel::HandBack(bool reloadPlaylist) {
    host_.ActivateAfterAction();
    // The playlist is reloaded only in playlist mode, and only after the main window's activation
    // handling.
    if (reloadPlaylist && state_.automation.blnPlaylistMode) {
        host_.mnuTools_LoadPlayList_Click();
    }
}

void ActionLauncherPanel::AfterMove() {
    // A cancelled move keeps the default destination, so the next Move proposes it again.
    if (!state_.action.blnActionCancelled) {
        state_.automation.strDefaultDestination.clear();
        host_.HideDetailedStatus();
    }
    state_.action.strPrevAction = state_.action.strAction;
    HandBack(true);
}

bool ActionLauncherPanel::SelectionReady(Kind kind) {
    // Every action starts without an earlier action's standing override answer.
    state_.answers.bytOverrideAnswer = No;
    // The selection is rebuilt before Criteria reads the selected-count captions.
    list_.BuildFileArray();
    const LauncherCriteria criteria = Criteria();
    if (kind == Kind::Copy) {
        // Copy and Move each use their own rule for when the question is needed. Any answer other
        // than OK stops the launcher before the empty check.
        if (CopyConfirmationNeeded(criteria) && ConfirmCopyMultipleFolders(state_) != vbOK) {
            return false;
        }
    } else if (MoveConfirmationNeeded(criteria) && ConfirmMoveMultipleFolders(state_) != vbOK) {
        return false;
    }
    return !RefuseEmptySelection();
}

bool ActionLauncherPanel::OpenActionWindow(const QString& prompt,
                                           const std::function<void(frmDialog&)>& prepare,
                                           const QString& logText) {
    // LoadedActionWindow has already asked the host to end the program when it returns null.
    frmDialog* dialog = LoadedActionWindow();
    if (!dialog) {
        return false;
    }
    dialog->lblMain().setText(prompt);
    if (prepare) {
        // prepare runs before the window is shown, so the layout Form_Activate applies on showing
        // sees the controls it set.
        prepare(*dialog);
    }
    if (!logText.isEmpty()) {
        Log(logText);
    }
    // exec blocks in a local event loop, so everything after it in a launcher runs only after the
    // window has closed.
    dialog->ShowModal();
    return true;
}

void ActionLauncherPanel::ProposeDefaultDestination(frmDialog& dialog) const {
    const QString& proposed = state_.automation.strDefaultDestination;
    // With no usable default, the destination box keeps whatever text it already holds.
    if (!HasNoValue(LooseValue(proposed))) {
        dialog.cmbDir().setEditText(proposed);
    }
}

void ActionLauncherPanel::cmdCopySelected_Click() {
    state_.action.strAction = QStringLiteral("Copy");
    if (!SelectionReady(Kind::Copy)) {
        return;
    }
    const bool shown = OpenActionWindow(
        QStringLiteral("Copy Files or Folders to:"),
        [this](frmDialog& dialog) {
            HideFolderTree(dialog);
            ProposeDefaultDestination(dialog);
        },
        QStringLiteral(" User clicked on the Copy Button which opened the Action form. "));
    if (!shown) {
        return;
    }
    // strPrevAction is set whether the copy ran or was cancelled; only a load failure skips it.
    state_.action.strPrevAction = state_.action.strAction;
    HandBack(true);
}

void ActionLauncherPanel::cmdMoveSelected_Click() {
    // run refers into state_ and is captured by reference. The lambda runs synchronously inside
    // OpenActionWindow, so the reference stays valid.
    const AutomationState& run = state_.automation;
    // An automated run keeps its own action name.
    if (!run.blnAutoMove && !run.blnAutoPlaylist) {
        state_.action.strAction = QStringLiteral("Move");
    }
    if (!SelectionReady(Kind::Move)) {
        return;
    }
    const bool shown = OpenActionWindow(
        kMovePrompt,
        [this, &run](frmDialog& dialog) {
            // Only One Location hides the level box; with Up Folder Tree still checked, the box
            // stays for its level count.
            if (dialog.optTo(OneLocation).isChecked()) {
                HideFolderTree(dialog);
            }
            // The first case that applies; an automated move takes its step's line when the
            // window opens.
            if (run.blnAutoMove) {
            } else if (run.blnAutoPlaylistFull) {
                dialog.cmbDir().setEditText(host_.AutomatedPlaylistPath(run.strAutoPlaylistFolder));
            } else if (run.blnAutoPlaylist) {
                QString searched = host_.SearchLocationText();
                // A trailing "|" is dropped from the search location first: "C:/music|" gives the
                // folder "C:/music".
                if (searched.endsWith(QLatin1Char('|'))) {
                    searched.chop(1);
                }
                dialog.cmbDir().setEditText(host_.AutomatedPlaylistPath(searched));
            } else {
                ProposeDefaultDestination(dialog);
            }
        },
        QStringLiteral(" User clicked on the Move Button which opened the Action form. "));
    if (!shown) {
        return;
    }
    AfterMove();
}

void ActionLauncherPanel::cmdRenameSelected_Click() {
    // Rename skips SelectionReady: the file array is not rebuilt and no multiple-folder question
    // is asked.
    state_.action.strAction = QStringLiteral("Rename");
    // Every action starts without an earlier action's standing override answer.
    state_.answers.bytOverrideAnswer = No;
    if (RefuseEmptySelection()) {
        return;
    }
    const bool shown = OpenActionWindow(
        QStringLiteral("Rename Objects Only"), HideFolderTree,
        QStringLiteral(" User clicked on the Rename Button which opened the Action form. "));
    if (!shown) {
        return;
    }
    HandBack(true);
}

void ActionLauncherPanel::mnuTools_FolderSummary_Click() {
    state_.action.strAction = QStringLiteral("CopyRenameAsFolderName");
    // The folder summary copies files, so it uses the Copy confirmation rule.
    if (!SelectionReady(Kind::Copy)) {
        return;
    }
    const bool shown = OpenActionWindow(
        QStringLiteral("Copy Files and Rename as Folder Name to:"),
        [this](frmDialog& dialog) {
            dialog.lblFolderTree().setText(QStringLiteral("Number of folder names to use: "));
            dialog.txtFolderTree().setToolTip(QStringLiteral(
                "Start folder count form the right, but name will be in correct path order."));
            // ApplyActionLayout shows and enables this box for this action, so "10" is offered as
            // an editable count.
            dialog.txtFolderTree().setText(QStringLiteral("10"));
            ProposeDefaultDestination(dialog);
        },
        QStringLiteral(" User clicked the on the 'Summarize Objects' menu item which opened the "
                       "Action form. "));
    if (!shown) {
        return;
    }
    state_.action.strPrevAction = state_.action.strAction;
    // Unlike Copy and Move, this hand-back never reloads the playlist.
    HandBack(false);
}

void ActionLauncherPanel::mnuTools_RemoveUnAndMove_Click() {
    // strAction still holds the previous action here; "Move" is set only inside prepare.
    if (!SelectionReady(Kind::Move)) {
        return;
    }
    // front() on the selection is reached only after SelectionReady has refused an empty
    // selection.
    const QString first = state_.selection.strSelPathName.front();
    // An empty optional means no destination could be derived from the first object's path, and
    // the launcher stops with a message.
    const std::optional<QString> destination = RemoveUnDestination(first);
    if (!destination) {
        if (state_.platform.prompter) {
            state_.platform.prompter->MsgBox(
                QStringLiteral("The name of the folder ") + GetParentFolder(first) +
                    QStringLiteral(
                        " holds no \"Un\", so 'Remove Un and Move' has no folder to move to."),
                vbOKOnly, {});
        }
        return;
    }
    const bool shown = OpenActionWindow(
        kMovePrompt,
        [this, &destination](frmDialog& dialog) {
            // Named before the controls are set, so that their handling logs the action it is
            // for.
            state_.action.strAction = QStringLiteral("Move");
            HideFolderTree(dialog);
            dialog.optTo(OneLocation).setChecked(true);
            dialog.optStructure(StructureNone).setChecked(true);
            dialog.cmbDir().setEditText(*destination);
        },
        QStringLiteral(" User selected Tools Menu option  'Remove Un and Move' which opened the "
                       "Action form. "));
    if (!shown) {
        return;
    }
    AfterMove();
}

void ActionLauncherPanel::ShowSourceRenameWindow(const QString& prompt) {
    // No log text is passed, so this opening is not logged. The level box is hidden outright
    // rather than disabled, and the result is ignored.
    OpenActionWindow(prompt, [](frmDialog& dialog) {
        dialog.lblFolderTree().setVisible(false);
        dialog.txtFolderTree().setVisible(false);
    });
}

QString ActionLauncherPanel::NumOfFilesSelectedCaption() const {
    return list_.SelectedFilesCaption();
}

QString ActionLauncherPanel::NumOfDirsSelectedCaption() const {
    return list_.SelectedDirsCaption();
}

// ---- Delete

void ActionLauncherPanel::cmdDeleteSelected_Click() {
    DeleteSelectedObjects(state_, *this);
}

void ActionLauncherPanel::BuildFileArray() {
    list_.BuildFileArray();
}

long ActionLauncherPanel::SelectedFiles() const {
    // toLong without an ok flag gives 0 for any text that is not a whole number.
    return list_.SelectedFilesCaption().trimmed().toLong();
}

long ActionLauncherPanel::SelectedFolders() const {
    return list_.SelectedDirsCaption().trimmed().toLong();
}

bool ActionLauncherPanel::IncludeSubFoldersTicked() const {
    return host_.IncludeSubFoldersTicked();
}

bool ActionLauncherPanel::EmptyFoldersKindSelected() const {
    return host_.EmptyFoldersKindSelected();
}

bool ActionLauncherPanel::DeleteEmptyFoldersPass() const {
    return host_.DeleteEmptyFoldersPass();
}

QString ActionLauncherPanel::Status() const {
    return list_.StatusText();
}

void ActionLauncherPanel::ShowStatus(const QString& text) {
    list_.ShowStatus(text);
}

QString ActionLauncherPanel::DetailedStatus() const {
    return list_.DetailedStatusCaption();
}

void ActionLauncherPanel::ShowDetailedStatus(const QString& caption) {
    list_.ShowDetailedStatus(caption);
}

void ActionLauncherPanel::ClearList() {
    list_.ClearList();
}

void ActionLauncherPanel::Form_Activate() {
    host_.Form_Activate();
}

std::optional<RoadEnding> ActionLauncherPanel::RunHandOffRoad(frmDialog& window) {
    // This reaches the main window through the ActionWindowHost interface when OK is pressed for
    // an action whose road the host runs.
    return host_.RunHandOffRoad(window);
}

}  // namespace korvane
