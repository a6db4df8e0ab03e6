#include "actions/ui/ActionLauncherPanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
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
    buttons->addWidget(cmdCopySelected_);
    buttons->addWidget(cmdMoveSelected_);
    buttons->addStretch(1);
    layout->addWidget(fraStandardAction_);
    connect(cmdCopySelected_, &QPushButton::clicked, this, [this] { cmdCopySelected_Click(); });
    connect(cmdMoveSelected_, &QPushButton::clicked, this, [this] { cmdMoveSelected_Click(); });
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

bool ActionLauncherPanel::PreloadActionWindow() {
    delete dialog_;
    dialog_ = new frmDialog(state_, this, this);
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

std::optional<RoadEnding> ActionLauncherPanel::RunHandOffRoad(frmDialog& window) {
    return host_.RunHandOffRoad(window);
}

}  // namespace korvane
