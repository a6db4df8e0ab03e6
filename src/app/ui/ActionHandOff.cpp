/*
 * Bridges the action window to the hand-off roads: ActionHandOff serves as the WriterWindow those
 * roads read and change, and every accessor goes to whichever action window launchers_ holds at
 * the moment of the call. RunHandOffRoad checks that a window is loaded, bundles the state, itself
 * and its shortcut, playlist and rename members into a GenerateContext, and runs the road. The
 * accessors dereference ActionWindow() unchecked, so they need an action window loaded.
 */
#include "app/ui/ActionHandOff.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "actions/ui/ActionLauncherPanel.h"
#include "generate/HandOff.h"

namespace korvane {

ActionHandOff::ActionHandOff(AppState& state, ActionLauncherPanel& launchers)
    : state_(state), launchers_(launchers) {}

std::optional<RoadEnding> ActionHandOff::RunHandOffRoad() {
    // No loaded action window means no road runs, and the caller gets no ending.
    if (!launchers_.ActionWindow())
        return std::nullopt;
    GenerateContext context{state_, *this, shortcuts_, playlist_, renames_};
    // Qualified, since the unqualified name would find this member function instead of the free
    // road runner.
    return korvane::RunHandOffRoad(context);
}

QString ActionHandOff::DestinationText() const {
    return launchers_.ActionWindow()->DestinationText();
}

void ActionHandOff::SetDestinationText(const QString& text) {
    launchers_.ActionWindow()->SetDestinationText(text);
}

QString ActionHandOff::MainCaption() const {
    return launchers_.ActionWindow()->MainCaption();
}

bool ActionHandOff::AddEofTicked() const {
    // The tick boxes and text fields are read live, so a change made on the window before the
    // press is what the road sees.
    return launchers_.ActionWindow()->chkAddEOF().isChecked();
}

bool ActionHandOff::CommentsTicked() const {
    return launchers_.ActionWindow()->chkComments().isChecked();
}

bool ActionHandOff::FindSimilarTicked() const {
    return launchers_.ActionWindow()->chkFindSimilar().isChecked();
}

void ActionHandOff::SetFindSimilarTicked(bool ticked) {
    // Writes back to the window, so the box shows what the road decided.
    launchers_.ActionWindow()->chkFindSimilar().setChecked(ticked);
}

QString ActionHandOff::DeviationText() const {
    return launchers_.ActionWindow()->txtDeviation().text();
}

bool ActionHandOff::FindReplaceTicked() const {
    return launchers_.ActionWindow()->chkFindReplace().isChecked();
}

QString ActionHandOff::FindText() const {
    return launchers_.ActionWindow()->txtFind().text();
}

QString ActionHandOff::ReplaceText() const {
    return launchers_.ActionWindow()->txtReplace().text();
}

QString ActionHandOff::AddText() const {
    return launchers_.ActionWindow()->txtAdd().text();
}

void ActionHandOff::SetBusyCaption(const QString& text) {
    launchers_.ActionWindow()->lblBusy().setText(text);
}

void ActionHandOff::ReEnableFormForAction() {
    launchers_.ActionWindow()->ReEnableFormForAction();
}

void ActionHandOff::Hide() {
    launchers_.ActionWindow()->Hide();
}

void ActionHandOff::SetStatus(const QString& text) {
    launchers_.ActionWindow()->SetStatus(text);
}

void ActionHandOff::Redraw() {
    launchers_.ActionWindow()->update();
}

}  // namespace korvane
