/*
 * Adapts the action window for the writers, Make Folders and the renames. Its methods read and set
 * the dialog's combo, labels, checkboxes and deviation box, and the Rename Only choices are passed
 * through from the frame's options. RunRoad starts the hand-off road with a GenerateContext built
 * from the references it holds.
 */
#include "generate/ui/ActionWindowRoads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "generate/HandOff.h"

namespace korvane {

ActionWindowRoads::ActionWindowRoads(AppState& state, frmDialog& dialog,
                                     const RenameOnlyOptions& renameOnly, RenameRoutines& renames,
                                     ShortcutTargetReader& shortcuts, PlaylistBranches& playlist)
    : state_(state),
      dialog_(dialog),
      renameOnly_(renameOnly),
      renames_(renames),
      shortcuts_(shortcuts),
      playlist_(playlist) {}

std::optional<RoadEnding> ActionWindowRoads::RunRoad() {
    // The context is built again on each call, with this object as the window, so nothing carries
    // over between roads.
    GenerateContext context{state_, *this, shortcuts_, playlist_, renames_};
    return RunHandOffRoad(context);
}

QString ActionWindowRoads::DestinationText() const {
    // currentText reflects the combo's edit text, including typed text that is not in the list.
    return dialog_.cmbDir().currentText();
}

void ActionWindowRoads::SetDestinationText(const QString& text) {
    dialog_.cmbDir().setEditText(text);
}

QString ActionWindowRoads::MainCaption() const {
    return dialog_.lblMain().text();
}

bool ActionWindowRoads::AddEofTicked() const {
    return dialog_.chkAddEOF().isChecked();
}

bool ActionWindowRoads::CommentsTicked() const {
    return dialog_.chkComments().isChecked();
}

bool ActionWindowRoads::FindSimilarTicked() const {
    return dialog_.chkFindSimilar().isChecked();
}

void ActionWindowRoads::SetFindSimilarTicked(bool ticked) {
    dialog_.chkFindSimilar().setChecked(ticked);
}

QString ActionWindowRoads::DeviationText() const {
    return dialog_.txtDeviation().text();
}

void ActionWindowRoads::SetBusyCaption(const QString& text) {
    dialog_.lblBusy().setText(text);
}

}  // namespace korvane
