/*
 * Forwards each WriterWindow call to frmDialog. Status, redraw, the stop offer, the stop request
 * and progress go to the window's own methods, and the option and text reads go to its checkboxes,
 * line edits and labels. The find, replace and insert texts are read from the dialog's own
 * controls at the moment of the call. It keeps no state beyond the window reference.
 */
#include "generate/ui/ActionWindowWriter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "actions/ui/frmDialog.h"

namespace korvane {

void ActionWindowWriter::SetStatus(const QString& text) {
    window_.SetStatus(text);
}

void ActionWindowWriter::Redraw() {
    window_.Redraw();
}

void ActionWindowWriter::OfferStop(bool offered) {
    window_.OfferStop(offered);
}

bool ActionWindowWriter::StopRequested() const {
    // Whether a stop was asked for comes from the window each time; nothing is cached.
    return window_.StopRequested();
}

void ActionWindowWriter::ShowProgress(qint64 done, qint64 total) {
    window_.ShowProgress(done, total);
}

QString ActionWindowWriter::DestinationText() const {
    return window_.DestinationText();
}

void ActionWindowWriter::SetDestinationText(const QString& text) {
    window_.SetDestinationText(text);
}

QString ActionWindowWriter::MainCaption() const {
    // The main caption is the current text of the lblMain label.
    return window_.lblMain().text();
}

bool ActionWindowWriter::AddEofTicked() const {
    return window_.chkAddEOF().isChecked();
}

bool ActionWindowWriter::CommentsTicked() const {
    return window_.chkComments().isChecked();
}

bool ActionWindowWriter::FindSimilarTicked() const {
    return window_.chkFindSimilar().isChecked();
}

void ActionWindowWriter::SetFindSimilarTicked(bool ticked) {
    window_.chkFindSimilar().setChecked(ticked);
}

QString ActionWindowWriter::DeviationText() const {
    return window_.txtDeviation().text();
}

bool ActionWindowWriter::FindReplaceTicked() const {
    // The Find and Replace tick is read from the dialog's chkFindReplace, not from a frame object.
    return window_.chkFindReplace().isChecked();
}

QString ActionWindowWriter::FindText() const {
    return window_.txtFind().text();
}

QString ActionWindowWriter::ReplaceText() const {
    return window_.txtReplace().text();
}

QString ActionWindowWriter::AddText() const {
    return window_.txtAdd().text();
}

void ActionWindowWriter::SetBusyCaption(const QString& text) {
    window_.lblBusy().setText(text);
}

void ActionWindowWriter::ReEnableFormForAction() {
    window_.ReEnableFormForAction();
}

void ActionWindowWriter::Hide() {
    window_.hide();
}

}  // namespace korvane
