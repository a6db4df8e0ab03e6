#pragma once

// The action buttons of the main window (the frame fraStandardAction with Copy, Move, Delete and
// Rename), the two Tools commands that open the action window (the folder summary and Remove Un and
// Move), and the action window they open. Delete runs without the action window. The panel owns the
// one frmDialog of the run: loaded hidden at start-up, shown modally for each action, loaded again
// when the user closed it.
//
// Every launcher names the action, brings the selection up to date, asks first where a
// selection of several folders with their subfolders can surprise, fills the action window's
// controls, logs and shows it; when it has closed, the launcher's bookkeeping, then the main
// window's hand-back (repeat the search or empty the list), then the playlist reload.

#include <functional>

#include <QPointer>
#include <QWidget>

#include "actions/DeleteSelected.h"
#include "actions/Launchers.h"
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
    // What the delete reads of the criteria and the search: chkIncludeSubFolders, the object
    // kind Empty folders, and whether the search's empty-folder pass is deleting.
    virtual bool EmptyFoldersKindSelected() const = 0;
    virtual bool DeleteEmptyFoldersPass() const = 0;
    // The main window's activation handling, run at once after a delete.
    virtual void Form_Activate() = 0;
    // chkIncludeSubFolders ticked; the object kind All Objects (optFilesVsDirs(2)) chosen.
    virtual bool IncludeSubFoldersTicked() const = 0;
    virtual bool AllObjectsChosen() const = 0;
    virtual QString SearchForText() const = 0;       // cmbSearchFor
    virtual QString SearchLocationText() const = 0;  // the main window's cmbDir
    // The playlist an automated playlist run writes into `folder` for the current search.
    virtual QString AutomatedPlaylistPath(const QString& folder) = 0;
    // lblDetailedStatus emptied and hidden.
    virtual void HideDetailedStatus() = 0;
    // The main window's hand-back after the action window closed (its activation).
    virtual void ActivateAfterAction() = 0;
    // The loaded playlist read into the list again (playlist duplicate mode).
    virtual void mnuTools_LoadPlayList_Click() = 0;
    // A new action window was made and is about to load: the concerns above the actions give
    // its controls their behaviour here (the renames their "Rename Only" frame).
    virtual void ActionWindowMade(frmDialog& dialog) { (void)dialog; }
    // OK of the action window for the actions whose roads live above it (the file writers, Make
    // Folders, the renames); nothing when the action has none there.
    virtual std::optional<RoadEnding> RunHandOffRoad(frmDialog& window) {
        (void)window;
        return std::nullopt;
    }
};

class ActionLauncherPanel : public QWidget, private ActionWindowHost, private DeleteHost {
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
    // Sends the selection to the trash (the Delete button, the Delete key, the Actions menu and
    // the search's empty-folder pass).
    void cmdDeleteSelected_Click();
    void cmdRenameSelected_Click();
    void mnuTools_FolderSummary_Click();
    void mnuTools_RemoveUnAndMove_Click();
    // Shows the action window for the rename from a source in strAction: `prompt` in lblMain,
    // the folder-tree level hidden. The caller has checked the selection. Returns once the
    // window has closed.
    void ShowSourceRenameWindow(const QString& prompt);

    // The frame that a search shows and ClearList hides.
    QWidget* fraStandardAction() const;
    // The Move and Rename buttons, which the shortcut-editing lock disables; Rename is the one
    // ClearList shows and the playlist mode hides.
    QWidget* cmdMoveSelected() const;
    // The Delete button, which ClearList shows and the shortcut-editing lock disables.
    QWidget* cmdDeleteSelected() const;
    QWidget* cmdRenameSelected() const;
    // The loaded action window, null while none is loaded.
    frmDialog* ActionWindow() const { return dialog_; }
    // The action window, loaded again after it was closed; null when that failed (the program
    // then ends).
    frmDialog* LoadedActionWindow();

private:
    LauncherCriteria Criteria() const;
    // "Nothing is selected." (not during an automated run); true when nothing is.
    bool RefuseEmptySelection();
    void Log(const QString& text);
    // After the window closed: the main window's hand-back, then the playlist reload.
    void HandBack(bool reloadPlaylist);
    // A Move's bookkeeping: unless cancelled, the default destination is used up.
    void AfterMove();
    // What a copy or a move launcher checks before its window opens: the standing override
    // answer dropped, the selection brought up to date, the question for a selection of several
    // folders with their subfolders, and "Nothing is selected."; false when the launcher stops.
    enum class Kind { Copy, Move };
    bool SelectionReady(Kind kind);
    // The opening every launcher shares: the action window loaded again if the user closed it,
    // `prompt` in lblMain, the launcher's own controls set by `prepare`, the press logged (when
    // `logText` is given) and the window shown modally. Returns once it has closed; false when
    // it could not be loaded (the program is then ending).
    bool OpenActionWindow(const QString& prompt, const std::function<void(frmDialog&)>& prepare,
                          const QString& logText = {});
    // The default destination, where one is set, proposed in the window's cmbDir.
    void ProposeDefaultDestination(frmDialog& dialog) const;

    QString NumOfFilesSelectedCaption() const override;
    QString NumOfDirsSelectedCaption() const override;
    std::optional<RoadEnding> RunHandOffRoad(frmDialog& window) override;

    // ---- what the delete asks of the main window (DeleteHost)
    void BuildFileArray() override;
    long SelectedFiles() const override;
    long SelectedFolders() const override;
    bool IncludeSubFoldersTicked() const override;
    bool EmptyFoldersKindSelected() const override;
    bool DeleteEmptyFoldersPass() const override;
    QString Status() const override;
    void ShowStatus(const QString& text) override;
    QString DetailedStatus() const override;
    void ShowDetailedStatus(const QString& caption) override;
    void ClearList() override;
    void Form_Activate() override;

    AppState& state_;
    ResultListCommands& list_;
    ActionLauncherHost& host_;
    QGroupBox* fraStandardAction_ = nullptr;
    QPushButton* cmdCopySelected_ = nullptr;
    QPushButton* cmdMoveSelected_ = nullptr;
    QPushButton* cmdDeleteSelected_ = nullptr;
    QPushButton* cmdRenameSelected_ = nullptr;
    QPointer<frmDialog> dialog_;
};

}  // namespace korvane
