#pragma once

#include <QString>

#include <optional>

#include "actions/ActionContext.h"
#include "actions/Duplicates.h"
#include "actions/PolicyBoxes.h"
#include "actions/RoadEnding.h"
#include "state/ActionWindowState.h"

namespace korvane {

// One press of the action window's OK button: what it reads of the window and does to it. The
// action window implements it; tests record what was done.
class ActionPressWindow : public ActionWindowView {
public:
    virtual QString DestinationText() const = 0;  // cmbDir
    virtual void SetDestinationText(const QString& text) = 0;
    virtual QString MainCaption() const = 0;  // lblMain
    virtual DestinationControls ReadDestinationControls() const = 0;
    // The caption of the destination-mode button optTo(mode), access key mark included.
    virtual QString DestinationModeCaption(int mode) const = 0;
    virtual PolicyBoxes ReadPolicyBoxes() const = 0;
    virtual void FocusFolderTree() = 0;  // txtFolderTree
    // Ends the text editor the window opened on the list file picked last.
    virtual void EndMplEditor() = 0;
    virtual void DisableFormForAction() = 0;
    virtual void ReEnableFormForAction() = 0;
    // Lays the window out again for the same action (its activation).
    virtual void Form_Activate() = 0;
    // Hides the window, which ends its modal showing once the press returns.
    virtual void Hide() = 0;
};

// The roads of the actions that neither copy nor move (the file writers, Make Folders, an
// automated playlist step, the renames). They live on a higher floor; the program hands them to
// the action window through this.
class HandOffRoads {
public:
    virtual ~HandOffRoads() = default;
    // Runs the road of state.action.strAction; nothing when no road serves that action.
    virtual std::optional<RoadEnding> RunHandOffRoad() = 0;
};

// The whole press of OK: the destination tidied and checked (an over-long text asked about), the
// window busy, the action's road, and the end of the press as the road asks (refused, declined,
// finished, kept open, failed), with the end-of-action report. Every action starts with the
// prompts' answers cleared. A failure that reaches the press is handled here: a missing folder
// is offered to be made once per press, anything else goes to the error handler (Retry runs the
// failing object's step again). The window is never left busy, and in an automated run every
// ending that would lay it out again hides it.
void RunActionPress(AppState& state, ActionPressWindow& window, HandOffRoads* handOff);

// The actions the copy-and-move road serves: "Copy", "Move", "Automated Move",
// "CopyRenameAsFolderName".
bool IsCopyMoveAction(const QString& action);

// The copy-and-move road: the destination checks of the destination mode, the confirmation
// naming destination and folder structure, the log lines, and the selection handed to the
// loop of the duplicate policy.
RoadEnding CopyMoveRoad(AppState& state, ActionPressWindow& window, LoopFailureHandler& failures);

// The folder a typed "All Users" folder stands for. There is no such folder here, so nothing is
// substituted unless `junctionsExist` says that the platform has them.
std::optional<QString> AllUsersSubstitution(const QString& text, bool junctionsExist = false);

}  // namespace korvane
