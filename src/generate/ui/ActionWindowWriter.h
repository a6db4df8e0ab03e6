/*
 * Declares a thin WriterWindow over a frmDialog that holds only a reference, so the dialog must
 * outlive it. Every override is defined out of line by forwarding to the dialog.
 */
#pragma once

// The action window as the file writers, Make Folders and the renames see it.

#include "generate/GenerateContext.h"

namespace korvane {

// A forward declaration is enough here, because only a reference to the dialog is held.
class frmDialog;

class ActionWindowWriter : public WriterWindow {
public:
    explicit ActionWindowWriter(frmDialog& window) : window_(window) {}

    void SetStatus(const QString& text) override;
    void Redraw() override;
    void OfferStop(bool offered) override;
    bool StopRequested() const override;
    void ShowProgress(qint64 done, qint64 total) override;
    QString DestinationText() const override;
    void SetDestinationText(const QString& text) override;
    QString MainCaption() const override;
    bool AddEofTicked() const override;
    bool CommentsTicked() const override;
    bool FindSimilarTicked() const override;
    void SetFindSimilarTicked(bool ticked) override;
    QString DeviationText() const override;
    bool FindReplaceTicked() const override;
    QString FindText() const override;
    QString ReplaceText() const override;
    QString AddText() const override;
    void SetBusyCaption(const QString& text) override;
    void ReEnableFormForAction() override;
    void Hide() override;

private:
    // The dialog is not owned.
    frmDialog& window_;
};

}  // namespace korvane
