#pragma once

// The action window frmDialog: one modal window for every bulk action. It is loaded once, hidden,
// at start-up, and afterwards only shown and hidden, so its controls keep the user's choices
// from one action to the next; each showing lays it out for the action in strAction. Its own
// controls react here before OK is pressed: the destination modes and folder structures, the
// duplicate policy with its rename rule, the destination box with its history, Browse, the
// multiple-path-list picks, the similar-name option and the number boxes.
//
// frmDialog.cpp: building the window, its life cycle, the layout per action and the automatic
// start. frmDialogControls.cpp: the policy group, the rename pair, the destination box, the mode
// and structure buttons, the number boxes, busy and cancel. frmDialogBrowse.cpp: Browse, the
// list files of Multiple Locations and the text editor opened on them.

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

#include "actions/ActionContext.h"
#include "actions/ActionPress.h"
#include "actions/RoadEnding.h"
#include "actions/ui/RenameOnlyControls.h"
#include "state/ActionWindowState.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace korvane {

struct AppState;
class StartedProgram;
class frmDialog;

// What the action window reads of the main window each time it is shown.
class ActionWindowHost {
public:
    virtual ~ActionWindowHost() = default;
    // The captions of the main window's lblNumOfFilesSelected and lblNumOfDirsSelected.
    virtual QString NumOfFilesSelectedCaption() const = 0;
    virtual QString NumOfDirsSelectedCaption() const = 0;
    // OK for an action that neither copies nor moves (the file writers, Make Folders, the
    // renames): their roads live above the action window. Nothing when the action has none
    // there; otherwise how the press ends.
    virtual std::optional<RoadEnding> RunHandOffRoad(frmDialog& window) {
        (void)window;
        return std::nullopt;
    }
};

class frmDialog : public QDialog, public ActionPressWindow {
    Q_OBJECT

public:
    // `host` may be null (no counts to copy).
    frmDialog(AppState& state, ActionWindowHost* host, QWidget* parent = nullptr);
    ~frmDialog() override;

    // ---- life cycle
    // Reads the destination history into cmbDir's list and sets the first defaults (One
    // Location, Ask Me For All with the rename rule at End, Insert text before the beginning,
    // playlist comments on, similar names off), each through its control's handling. False when
    // the program must end at once (a damaged history the user chose to repair by hand).
    bool Form_Load();
    // The window goes: the request counts as cancelled and the destination history is saved.
    void Form_Unload();
    // Lays the window out for strAction; runs once each time the window is shown, and again when
    // a refused press lays the window out for a corrected entry. During the preload it hides the
    // window and applies no action's layout.
    void Form_Activate() override;
    // The hidden load at start-up: the activation with the window kept hidden.
    void PreloadHidden();
    // Shows the window modally; returns when it has been hidden or closed.
    int ShowModal();
    // True once the window was closed (unloaded); a new one must be loaded for the next action.
    bool IsUnloaded() const { return blnUnloaded_; }

    // ---- what the actions use
    void SetRefreshCounters();
    void DisableFormForAction() override;
    void ReEnableFormForAction() override;
    bool IsBusy() const { return blnBusy_; }
    // Runs the action named in strAction (RunActionPress); the roads of the actions that neither
    // copy nor move come from the host (ActionWindowHost::RunHandOffRoad).
    void OKButton_Click();
    void CancelButton_Click();
    // The destination controls as the destination paths read them.
    DestinationControls ReadDestinationControls() const override;
    // Ends the text editor this window opened on the list file read last, if it still runs.
    void EndMplEditor() override;
    // Enables "&Ask Me For All" (chkAsk): the options window does so when Automatic Mode is
    // turned off.
    void EnableChkAsk();

    // ActionPressWindow: what a press of OK reads and does.
    QString DestinationText() const override;
    void SetDestinationText(const QString& text) override;
    QString MainCaption() const override;
    QString DestinationModeCaption(int mode) const override;
    PolicyBoxes ReadPolicyBoxes() const override;
    void FocusFolderTree() override;
    void Hide() override;

    // ActionWindowView: lblStatus and a redraw, for the copy and move routines, and Stop for
    // the routines that offer it: while offered, Cancel and Escape ask them to stop, and the
    // progress bar beside lblBusy may show how far they are.
    void SetStatus(const QString& text) override;
    void Redraw() override;
    void OfferStop(bool offered) override;
    bool StopRequested() const override { return blnStopRequested_; }
    void ShowProgress(qint64 done, qint64 total) override;

    // ---- the controls the main window's launchers fill before a showing
    QLabel& lblMain() { return *lblMain_; }
    QComboBox& cmbDir() { return *cmbDir_; }
    QLabel& lblFolderTree() { return *lblFolderTree_; }
    QLineEdit& txtFolderTree() { return *txtFolderTree_; }
    QRadioButton& optTo(int index) { return *optTo_[size_t(index)]; }
    QRadioButton& optStructure(int index) { return *optStructure_[size_t(index)]; }
    QCheckBox& chkAddEOF() { return *chkAddEOF_; }

    // ---- the controls the renames give their behaviour
    // The "Rename Only" frame (fraRenameOnly) and the duplicates frame's rename rule.
    RenameOnlyControls RenameOnlyControlsOfWindow() const;
    QLineEdit& txtRename() { return *txtRename_; }
    QCheckBox& chkRenameEnd() { return *chkRenameEnd_; }
    // The destination box's text, tidied, into its history (UpdateDirHistory), as Enter and Tab
    // in the box and in the rename boxes do.
    void UpdateDestinationHistory();

    // A caption red (the chosen member of a group, a ticked box) or black.
    static void SetCaptionColour(QWidget* widget, bool red);

    // ---- the controls the file writers and the renames read
    QCheckBox& chkComments() { return *chkComments_; }
    QCheckBox& chkFindSimilar() { return *chkFindSimilar_; }
    QLineEdit& txtDeviation() { return *txtDeviation_; }
    QCheckBox& chkFindReplace() { return *chkFindReplace_; }
    QLineEdit& txtFind() { return *txtFind_; }
    QLineEdit& txtReplace() { return *txtReplace_; }
    QLineEdit& txtAdd() { return *txtAdd_; }
    QLabel& lblBusy() { return *lblBusy_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The columns of the layout table: the actions that share one arrangement.
    enum class Column { None, Move, Copy, CreateFile, Rename, SourceRename, FolderName, Automated };
    static Column ColumnFor(const QString& action);

    void BuildWindow();
    void ConnectHandlers();
    void ApplyActionLayout(Column column);
    void AutomaticStart();
    void SizeDropDownToForm();

    // ---- policy group, rename pair, similar names (frmDialogControls.cpp)
    void chkOverWrite_Click();
    void chkRename_Click();
    void chkSkipAll_Click();
    void chkAsk_Click();
    void chkRenameBeg_Click();
    void chkRenameEnd_Click();
    void chkFindSimilar_Click();
    void SetRenameControls(bool shown);
    void ResetRenamePosition();
    // When box `from` is ticked: unticks it and ticks `to`, each through its handling.
    static void TickInsteadOf(QCheckBox* from, QCheckBox* to);
    // Two boxes for the two sides of one choice: the partner takes the opposite of the box
    // clicked, and the caption of the ticked side is red.
    static void KeepOneOfPair(QCheckBox* clicked, QCheckBox* partner, QWidget* clickedCaption,
                              QWidget* partnerCaption);

    // ---- the destination box
    void cmbDir_GotFocus();
    void cmbDir_KeyDown(int key);
    void cmbDir_LostFocus();
    // cmbDir's list shows the destination history as it stands; the box keeps its text.
    void FillDirList();
    void SetDirText(const QString& text);
    QString DirText() const;

    // ---- destination modes and structures, number boxes
    void optTo_Click(int index);
    void optStructure_Click(int index);
    void txtDeviation_Change();
    void SelectDestinationMode(int index);
    void SelectStructure(int index);
    int SelectedDestinationMode() const;
    int SelectedStructure() const;
    // The roots of Multiple Locations serve the loops while that mode is chosen; OK is shown by
    // their count there.
    void ShowRootsForMultipleLocations();

    // ---- Browse and the list files (frmDialogBrowse.cpp)
    void cmdBrowse_Click();
    bool BrowseFile();
    void BrowseFolder(const QString& start);
    void BrowseBelowFirstRoot();
    void BrowseDrive();
    void filMultiPath_Click(int row);
    void lstMulti_DblClick();
    void RefreshMplFiles();
    void OpenMplInEditor(const QString& file);

    // ---- look
    void SetFocusColour(QWidget* widget, bool focused);

    AppState& state_;
    ActionWindowState& window_;
    ActionWindowHost* host_ = nullptr;

    bool blnPreloadingDialog_ = false;
    bool blnUnloaded_ = false;
    bool blnBusy_ = false;
    bool blnStopOffered_ = false;
    bool blnStopRequested_ = false;
    // The automated start still to come in this showing: it presses OK once per showing.
    bool blnAutoStartPending_ = false;
    // What the destination box held when One Location was last left for another mode.
    QString strOneLocationText_;
    std::unique_ptr<StartedProgram> mplEditor_;

    QLabel* lblMain_ = nullptr;
    QComboBox* cmbDir_ = nullptr;
    QPushButton* cmdBrowse_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    QPushButton* CancelButton_ = nullptr;
    QProgressBar* prgProgress_ = nullptr;
    std::array<QRadioButton*, 4> optTo_{};
    QGroupBox* fraMultiple_ = nullptr;
    QListWidget* filMultiPath_ = nullptr;
    QTreeWidget* lstMulti_ = nullptr;
    QGroupBox* fraStructure_ = nullptr;
    std::array<QRadioButton*, 4> optStructure_{};
    QLabel* lblFolderTree_ = nullptr;
    QLineEdit* txtFolderTree_ = nullptr;
    QCheckBox* chkFolderRename_ = nullptr;
    QLabel* lblFolderRename_ = nullptr;
    QGroupBox* fraDuplicate_ = nullptr;
    QLabel* lblIfDuplicate_ = nullptr;
    QCheckBox* chkOverWrite_ = nullptr;
    QCheckBox* chkSkipAll_ = nullptr;
    QCheckBox* chkRename_ = nullptr;
    QCheckBox* chkAsk_ = nullptr;
    QLineEdit* txtRename_ = nullptr;
    QLabel* lblRename_ = nullptr;
    QCheckBox* chkRenameBeg_ = nullptr;
    QLabel* lblRenameBeg_ = nullptr;
    QCheckBox* chkRenameEnd_ = nullptr;
    QLabel* lblRenameEnd_ = nullptr;
    QGroupBox* fraRenameOnly_ = nullptr;
    QCheckBox* chkAdd_ = nullptr;
    QCheckBox* chkFindReplace_ = nullptr;
    QCheckBox* chkAddBeg_ = nullptr;
    QCheckBox* chkAddEnd_ = nullptr;
    QLabel* lblAddBeg_ = nullptr;
    QLabel* lblAddEnd_ = nullptr;
    QLineEdit* txtAdd_ = nullptr;
    QLineEdit* txtFind_ = nullptr;
    QLineEdit* txtReplace_ = nullptr;
    std::array<QRadioButton*, 3> optNamePortion_{};
    QGroupBox* fraHowManyOccur_ = nullptr;
    std::array<QRadioButton*, 2> optOnceVsAll_{};
    QCheckBox* chkAddEOF_ = nullptr;
    QCheckBox* chkComments_ = nullptr;
    QCheckBox* chkFindSimilar_ = nullptr;
    QLabel* lblDeviation_ = nullptr;
    QLineEdit* txtDeviation_ = nullptr;
    QLabel* lblNumOfFilesSelected_ = nullptr;
    QLabel* lblNumOfFoldersSelected_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QLabel* lblBusy_ = nullptr;
};

}  // namespace korvane
