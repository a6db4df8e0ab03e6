#pragma once

// The action buttons of the main window (the frame fraStandardAction with Copy and Move) and the
// action window they open. The panel owns the one frmDialog of the run: loaded hidden at
// start-up, shown modally for each action, loaded again when the user closed it.

#include <QPointer>
#include <QWidget>

#include "actions/ui/frmDialog.h"

class QGroupBox;
class QPushButton;

namespace korvane {

struct AppState;
class ResultListCommands;

// What the launchers ask of the main window.
class ActionLauncherHost {
public:
    virtual ~ActionLauncherHost() = default;
    // The action window could not be loaded again (its history file is left for repair): the
    // program ends at once, saving nothing.
    virtual void EndProgramAtOnce() = 0;
    // OK of the action window for the actions whose roads live above it (the file writers, Make
    // Folders, the renames); nothing when the action has none there.
    virtual std::optional<RoadEnding> RunHandOffRoad(frmDialog& window) {
        (void)window;
        return std::nullopt;
    }
};

class ActionLauncherPanel : public QWidget, private ActionWindowHost {
    Q_OBJECT

public:
    ActionLauncherPanel(AppState& state, ResultListCommands& list, ActionLauncherHost& host,
                        QWidget* parent = nullptr);
    ~ActionLauncherPanel() override;

    // Loads the action window hidden; false when the start must end at once.
    bool PreloadActionWindow();
    // Unloads the action window at exit (its history is saved then).
    void UnloadActionWindow();

    void cmdCopySelected_Click();
    void cmdMoveSelected_Click();

    // The frame that a search shows and ClearList hides.
    QWidget* fraStandardAction() const;
    // The Move button, which the shortcut-editing lock disables.
    QWidget* cmdMoveSelected() const;
    // The loaded action window, null while none is loaded.
    frmDialog* ActionWindow() const { return dialog_; }
    // The action window, loaded again after it was closed; null when that failed (the program
    // then ends at once).
    frmDialog* LoadedActionWindow();

private:
    // Shows the action window for the action in strAction with `prompt` in lblMain.
    void ShowActionWindow(const QString& prompt);

    QString NumOfFilesSelectedCaption() const override;
    QString NumOfDirsSelectedCaption() const override;
    std::optional<RoadEnding> RunHandOffRoad(frmDialog& window) override;

    AppState& state_;
    ResultListCommands& list_;
    ActionLauncherHost& host_;
    QGroupBox* fraStandardAction_ = nullptr;
    QPushButton* cmdCopySelected_ = nullptr;
    QPushButton* cmdMoveSelected_ = nullptr;
    QPointer<frmDialog> dialog_;
};

}  // namespace korvane
