#pragma once

#include <optional>

#include "actions/ActionPress.h"
#include "generate/GenerateContext.h"
#include "shell/ShortcutTargets.h"

namespace korvane {

struct AppState;
class ActionLauncherPanel;

// Hands the action window's press to the roads of the actions that neither copy nor move (the
// file writers, Make Folders, the automated playlist step, the renames): it builds what they
// run on over the action window that is loaded at the time of the press.
class ActionHandOff : public HandOffRoads, private WriterWindow {
public:
    ActionHandOff(AppState& state, ActionLauncherPanel& launchers);

    std::optional<RoadEnding> RunHandOffRoad() override;

private:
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
    void SetStatus(const QString& text) override;
    // Cheap: the window repaints when events next run.
    void Redraw() override;

    AppState& state_;
    ActionLauncherPanel& launchers_;
    ShortcutFileTargets shortcuts_;
    // Until the playlist writer's branches and the renames are built.
    NoPlaylistBranches playlist_;
    RenameStandIns renames_;
};

}  // namespace korvane
