#include "actions/ui/ActionLauncherPanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/platform/Prompter.h"
#include "results/ResultListCommands.h"
#include "state/AppState.h"

namespace korvane {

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
    buttons->addWidget(cmdCopySelected_);
    buttons->addWidget(cmdMoveSelected_);
    buttons->addWidget(cmdDeleteSelected_);
    buttons->addStretch(1);
    layout->addWidget(fraStandardAction_);
    connect(cmdCopySelected_, &QPushButton::clicked, this, [this] { cmdCopySelected_Click(); });
    connect(cmdMoveSelected_, &QPushButton::clicked, this, [this] { cmdMoveSelected_Click(); });
    connect(cmdDeleteSelected_, &QPushButton::clicked, this, [this] { cmdDeleteSelected_Click(); });
}

ActionLauncherPanel::~ActionLauncherPanel() {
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

bool ActionLauncherPanel::PreloadActionWindow() {
    delete dialog_;
    dialog_ = new frmDialog(state_, this, this);
    host_.ActionWindowMade(*dialog_);
    if (!dialog_->Form_Load()) {
        return false;
    }
    dialog_->PreloadHidden();
    return true;
}

void ActionLauncherPanel::UnloadActionWindow() {
    if (dialog_) {
        dialog_->Form_Unload();
    }
}

frmDialog* ActionLauncherPanel::LoadedActionWindow() {
    if (dialog_ && !dialog_->IsUnloaded()) {
        return dialog_;
    }
    delete dialog_;
    dialog_ = new frmDialog(state_, this, this);
    host_.ActionWindowMade(*dialog_);
    if (!dialog_->Form_Load()) {
        delete dialog_;
        host_.EndProgramAtOnce();
        return nullptr;
    }
    return dialog_;
}

void ActionLauncherPanel::ShowActionWindow(const QString& prompt) {
    list_.BuildFileArray();
    if (state_.selection.lngSelUBound == -1) {
        if (!state_.automation.blnAutoMove && !state_.automation.blnAutoPlaylist &&
            state_.platform.prompter) {
            state_.platform.prompter->MsgBox(QStringLiteral("Nothing is selected."), vbOKOnly, {});
        }
        return;
    }
    frmDialog* dialog = LoadedActionWindow();
    if (!dialog) {
        return;
    }
    dialog->lblMain().setText(prompt);
    dialog->ShowModal();
}

void ActionLauncherPanel::ShowSourceRenameWindow(const QString& prompt) {
    frmDialog* dialog = LoadedActionWindow();
    if (!dialog) {
        return;
    }
    dialog->lblMain().setText(prompt);
    dialog->lblFolderTree().setVisible(false);
    dialog->txtFolderTree().setVisible(false);
    dialog->ShowModal();
}

void ActionLauncherPanel::cmdCopySelected_Click() {
    state_.action.strAction = QStringLiteral("Copy");
    ShowActionWindow(QStringLiteral("Copy Files or Folders to:"));
}

void ActionLauncherPanel::cmdMoveSelected_Click() {
    // An automated run keeps its own action name.
    if (!state_.automation.blnAutoMove && !state_.automation.blnAutoPlaylist) {
        state_.action.strAction = QStringLiteral("Move");
    }
    ShowActionWindow(QStringLiteral("Move Files and\\or Folders to:"));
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
    return host_.RunHandOffRoad(window);
}

}  // namespace korvane
