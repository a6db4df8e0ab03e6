#pragma once

#include "actions/ui/frmDialog.h"
#include "generate/GenerateContext.h"
#include "generate/RenameContext.h"

namespace korvane {

// The action window as the file writers, Make Folders and the renames read and change it, and
// the roads its OK hands their actions to (RunHandOffRoad). The choices of the "Rename Only"
// frame come from the frame's behaviour; the shortcut reader and the playlist writer's parts
// are whatever the main window holds for them. Everything given must outlive it.
class ActionWindowRoads : public UpperActionRoads, public WriterWindow {
public:
    ActionWindowRoads(AppState& state, frmDialog& dialog, const RenameOnlyOptions& renameOnly,
                      RenameRoutines& renames, ShortcutTargetReader& shortcuts,
                      PlaylistBranches& playlist);

    std::optional<RoadEnding> RunRoad() override;

    // WriterWindow
    void SetStatus(const QString& text) override { dialog_.SetStatus(text); }
    void Redraw() override { dialog_.Redraw(); }
    QString DestinationText() const override;
    void SetDestinationText(const QString& text) override;
    QString MainCaption() const override;
    bool AddEofTicked() const override;
    bool CommentsTicked() const override;
    bool FindSimilarTicked() const override;
    void SetFindSimilarTicked(bool ticked) override;
    QString DeviationText() const override;
    bool FindReplaceTicked() const override { return renameOnly_.FindReplaceTicked(); }
    QString FindText() const override { return renameOnly_.FindText(); }
    QString ReplaceText() const override { return renameOnly_.ReplaceText(); }
    QString AddText() const override { return renameOnly_.AddText(); }
    void SetBusyCaption(const QString& text) override;
    void ReEnableFormForAction() override { dialog_.ReEnableFormForAction(); }
    void Hide() override { dialog_.hide(); }

private:
    AppState& state_;
    frmDialog& dialog_;
    const RenameOnlyOptions& renameOnly_;
    RenameRoutines& renames_;
    ShortcutTargetReader& shortcuts_;
    PlaylistBranches& playlist_;
};

}  // namespace korvane
