#pragma once

// The criteria panel of the main window (objectName "fraCriteria") and the search driver: the
// pattern and location boxes with the browse modes, the target box, the switches, the object
// kinds, the attribute boxes, the size and date rows with the date window, the counters a search
// shows, and the search itself from cmdSearch_Click through locking, the loops (SearchEngine)
// and the end phase to the continuations (the repeat-and-delete pass, an automated run). The
// result list is reached through ResultListCommands; what belongs to higher floors (the delete
// and move commands, playlist mode, the options window, shortcut editing, the folder picker)
// through SearchPanelHost, which the main window implements.

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "search/SearchCriteria.h"
#include "search/SearchEngine.h"

class QAction;
class QColor;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace korvane {

struct AppState;
class ResultListCommands;
class frmSelectDate;

// What the search and the criteria ask of the panels above them.
class SearchPanelHost {
public:
    virtual ~SearchPanelHost() = default;
    // Deletes the selection: the repeat-and-delete pass of empty folders.
    virtual void cmdDeleteSelected_Click() = 0;
    // Moves the selection: the move of an automated run.
    virtual void cmdMoveSelected_Click() = 0;
    // Writes a playlist of the selection, names only or full paths: the playlist of an
    // automated playlist run.
    virtual void cmdM3uNamesOnly_Click() = 0;
    virtual void mnuPathNamesM3u_Click() = 0;
    // Leaves playlist duplicate mode before a search replaces the loaded playlist.
    virtual void mnuPlayListWarning_Click() = 0;
    // True while the options window is shown; it unlocks the criteria itself when it closes.
    virtual bool IsOptionsWindowShown() const = 0;
    // cmdEditTargets, shown after a search that can edit shortcut targets.
    virtual void ShowEditTargets(bool shown) = 0;
    // Shortcut-target mode on: the target box and the seven shortcut columns shown; off: the
    // target box hidden and emptied, the columns marked not shown.
    virtual void PrepareForShortcutEdit() = 0;
    virtual void RemovePrepareForShortcutEdit() = 0;
    // The folder picker with `title`, nothing preselected; the empty text when cancelled.
    virtual QString GetBrowseFolder(const QString& title) = 0;
    // A network place picked in the folder picker becomes the folder it stands for.
    virtual void LinkTargetOfNetHood(QString& path) = 0;
};

// Menu entries and controls of other panels that a search and the criteria switch along with
// the criteria; each panel registers its own when the main window builds it.
struct SearchSwitches {
    // Disabled while a search runs, enabled when it is unlocked (mnuTools_LoadPlayList,
    // mnuTools_MakeFolders, mnuTools_NumericIncrement …).
    std::vector<QPointer<QAction>> lockedDuringSearch;
    // "Automated Object Move (Sort)": locked with those; enabled at unlock only while subfolders
    // are left out or the kind is Files or Empty Files; the subfolder switch and the object
    // kind set it too.
    QPointer<QAction> mnuTools_AutomatedMove;
    // Enabled once a search has listed (mnuRun, mnuActions, mnuTools_NameVersionSort …).
    std::vector<QPointer<QAction>> enabledAfterSearch;
    // Enabled after a search for files.
    QPointer<QAction> mnuTools_FolderSummary;
    // Shown once a search has listed (fraStandardAction).
    std::vector<QPointer<QWidget>> shownAfterSearch;
    // The list-file commands the object kind offers or withdraws: "as an MPL - Multiple Path
    // List (Folder List)", "as a Local Audio/Video Playlist", "as a Full Path Audio/Video
    // Playlist", "as a Shortcut (link) Target Paths List ".
    QPointer<QAction> mnuPathNamesMPL;
    QPointer<QAction> mnuNamesM3u;
    QPointer<QAction> mnuPathNamesM3u;
    QPointer<QAction> mnuTools_TargetPaths;
};

// What the Browse button does (optBrowse, mnuBrowse_Behave).
enum BrowseMode : int { BrowsePath = 0, BrowseAddPath = 1, BrowseMpl = 2, BrowseAddMpl = 3 };

// The found and examined counters with their captions. The panel makes them; the main window
// lays them out in the two counter rows at its bottom.
struct FoundCounterLabels {
    QLabel* Label4 = nullptr;  // "Matching files found"
    QLabel* lblNumOfFilesFound = nullptr;
    QLabel* Label7 = nullptr;  // "Files in Search Folder found"
    QLabel* lblNumOfFilesAttrib = nullptr;
    QLabel* Label9 = nullptr;  // "Matching folders Found"
    QLabel* lblNumOfDirsFound = nullptr;
    QLabel* Label8 = nullptr;  // "Folders in Search Folder found"
    QLabel* lblNumOfDirsAttrib = nullptr;
};

class SearchCriteriaPanel : public QWidget {
    Q_OBJECT

public:
    SearchCriteriaPanel(AppState& state, ResultListCommands& list, SearchPanelHost& host,
                        QWidget* parent = nullptr);
    ~SearchCriteriaPanel() override;

    // ---- the search
    // Runs a search with the criteria shown. Refused while a search is still running.
    void cmdSearch_Click();
    // Asks the running search to stop; the search ends at its next check and then unlocks.
    void cmdStop_Click();
    // Asks an automated run to skip to its next search.
    void cmdNext_Click();
    // Starts a search once the current event is handled: for key handlers and other windows,
    // so a search never runs inside the handler that asked for it.
    void QueueSearch();
    // A search as a click on cmdSearch starts it: nothing while the button is disabled.
    void SearchAgain();
    void UnlockAfterSearch();
    // The search's flags and counters (blnStopClicked, blnErrorPreparingForSearch ...).
    SearchEngine& Search() { return *search_; }
    bool IsSearchRunning() const { return searchRunning_; }
    // True exactly while the criteria are locked for a search (txtSize1 is read-only); the
    // options window reads it.
    bool IsCriteriaLocked() const;
    // The found and examined counters emptied, black, and the search's found counts reset.
    void ClearFoundCounters();

    // ---- switches other panels read and set
    // The switches' Click handling (caption colours, the subfolder log lines and the automated
    // move's menu entry; the size row shown or hidden). They run on every change of the value,
    // also when code sets it; the options window and the batch runs call them as well.
    void chkIncludeSubFolders_Click();
    void chkSize_Click();
    // The boxes themselves, for the options window (chkSize shown again, Include Subfolders
    // read and set) and the batch runs.
    QCheckBox* chkIncludeSubFolders() const { return chkIncludeSubFolders_; }
    QCheckBox* chkSize() const { return chkSize_; }
    bool FastSortTicked() const;
    bool RepeatSearchTicked() const;
    bool IncludeSubFoldersTicked() const;
    // The object kind chosen (optFilesVsDirs), as the action launchers read it.
    FilesVsDirs ObjectKind() const { return SelectedObjectKind(); }
    // Code sets a switch as a click does: its handling (colours, log lines, menu) runs.
    void SetRepeatSearch(bool ticked);
    void SetRepeatSearchEnabled(bool enabled);
    // Gives chkRepeatSearch its normal background back (the playlist loader changes the box).
    void chkRepeatSearch_LostFocus();
    void FocusFastSort();
    // Makes the size switch visible again (the object kind may have hidden it).
    void ShowSizeBox();
    // The date type the date window chose (lblDateType), for readers of object dates.
    DateType SelectedDateType() const;

    // ---- object kind
    // The Click of optFilesVsDirs(index): adapts the switches, the target box and the menus to
    // the kind, logs it and colours the captions. The options window calls it too.
    void optFilesVsDirs_Click(int index);
    FilesVsDirs SelectedObjectKind() const;
    // Selects optFilesVsDirs(kind); its handling runs even when it was selected already.
    void SelectObjectKind(int kind);

    // ---- shortcut-target mode (called by shortcut editing)
    // Shows the target box and its label, or hides them and empties the box.
    void ShowTargetPathBox(bool shown);

    // ---- browse
    // Switches optBrowse(mode) on, which marks the mode (captions and menu check marks).
    void SetBrowseMode(int mode);
    BrowseMode CurrentBrowseMode() const;
    void cmdBrowse_Click();
    void cmdClearFolders_Click();
    // The menu "Browse Button" (mnuBrowse) for the menu bar: the four modes and
    // "Clear 'Search Location(s)' Now".
    QMenu* mnuBrowse() const { return mnuBrowse_; }
    QAction* mnuBrowse_Behave(int mode) const { return mnuBrowse_Behave_[size_t(mode)]; }
    QAction* mnuBrowse_ClearNow() const { return mnuBrowse_ClearNow_; }

    // ---- start-up
    // The three built-in patterns at the top of the pattern box's list.
    void AddBuiltInPatterns();
    // The two boxes list what their history lists hold (state.histories); the texts stay.
    void ShowHistoryLists();
    // The choices of cboSize and cboDate.
    void FillSizeAndDateChoices();
    // lblCurrentFolder in blue, lblSearchFor in red.
    void SetCaptionColours();
    void SetDirText(const QString& text);        // cmbDir
    void SetSearchForText(const QString& text);  // cmbSearchFor
    QString DirText() const;
    // The options' presets: chkIncludeSubFolders, the attribute boxes.
    void SetIncludeSubFoldersEnabled(bool enabled);
    void SetIncludeSubFolders(bool ticked);
    // An attribute box (kBoxReadOnly …) at an attribute state; its caption takes the state's
    // colour.
    void SetAttributeBox(int box, int attribState);
    int AttributeBoxState(int box) const;
    // The Click of an attribute box: its caption takes the colour of its value. A click by the
    // user on Read Only, Hidden, System, Alias or Compress changes nothing while the options
    // window is shown (the box's own guard); values set by code always stay.
    void AttributeBox_Click(int box);
    QCheckBox* AttributeBox(int box) const { return attributeBoxes_[size_t(box)]; }

    // ---- the histories: record the box's text in its list and show the list
    void UpdateFolderHistory();
    void UpdateSearchForHistory();

    // ---- layout and focus
    // The two main boxes, whose drop-down lists the window sizes to its height.
    QComboBox* cmbDir() const { return cmbDir_; }
    QComboBox* cmbSearchFor() const { return cmbSearchFor_; }
    // After a hand-back: the pattern box while a search can start outside playlist mode, else
    // chkFastSort.
    void FocusAfterActivation(bool playlistMode);

    // Controls of other panels that the search switches.
    SearchSwitches& Switches() { return switches_; }
    // The counters the window lays out at its bottom.
    const FoundCounterLabels& FoundCounters() const { return foundCounters_; }

    // The shortcut-target filter and its caption "Target Path : ".
    QComboBox* cboTargetPath() const { return cboTargetPath_; }
    QLabel* lblTargetPath() const { return lblTargetPath_; }
    // What the main window's shortcut-editing lock disables here: the check boxes (chkNot
    // aside), the attribute boxes, the three text boxes, the object kinds and the buttons that
    // start or change a search; and the menu entry mnuBrowse_ClearNow.
    std::vector<QWidget*> LinkEditControls() const;
    std::vector<QAction*> LinkEditActions() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SearchWindowHost;
    friend class frmSelectDate;

    // ---- building (SearchCriteriaControls.cpp)
    void BuildCriteriaPanel();
    void ConnectCriteria();
    void WatchFocusAndKeys();
    void SetKeyboardPath();
    void OnFocusIn(QWidget* widget);
    void OnFocusOut(QWidget* widget);
    bool OnKeyPress(QWidget* widget, QKeyEvent* key);

    // ---- switches and the target box
    void chkFastSort_Click();
    void chkRepeatSearch_Click();
    bool cboTargetPath_KeyDown(QKeyEvent* key);
    bool cboTargetPath_KeyPress(const QString& typed);

    // ---- the two main boxes
    bool cmbDir_KeyDown(QKeyEvent* key);
    bool cmbDir_KeyPress(const QString& typed);
    void cmbDir_LostFocus();
    void cmbSearchFor_Click();
    bool cmbSearchFor_KeyDown(QKeyEvent* key);
    bool cmbSearchFor_KeyPress(const QString& typed);
    void cmbSearchFor_LostFocus();
    // Shortcut-target mode by the pattern text.
    void FollowShortcutPattern();
    // Drops leading pairs of blanks (the built-in marker) from the pattern text.
    void RemoveBuiltInMarker();

    // ---- size and date
    void chkDate_Click();
    void cboDate_Click();
    bool cboDate_KeyDown(QKeyEvent* key);
    void cboDate_LostFocus();
    void SetDateRangeControls();
    void cboSize_Click();
    bool cboSize_KeyDown(QKeyEvent* key);
    bool txtSize1_KeyDown(QKeyEvent* key);
    bool txtSize2_KeyDown(QKeyEvent* key);
    void txtSize_LostFocus(QLineEdit* box);
    // The date window's Done: the bounds written (labels and values), the search queued; false
    // when the window stays open (the end before the start).
    bool DateWindowDone(const QDateTime& start, const std::optional<QDateTime>& end, DateType type);
    // Runs a handler under the common error exit: a fault inside it is reported with the
    // handler's name; Retry runs it again (a few times at most), any other answer leaves it.
    void WithErrorTail(const char* routine, const std::function<void()>& handler);
    // Puts the focus on `target` when it can take it.
    static bool MoveFocus(QWidget* target);
    // The colour of a control's caption (a label's text).
    static void SetCaptionColour(QWidget* widget, const QColor& colour);

    // ---- browse
    void optBrowse_Click(int index);
    void mnuBrowse_Behave_Click(int index);
    // After a browse: one "|" off each end, the check, and the history when accepted.
    void TidyAndCheckLocations();

    // ---- the search (SearchCriteriaPanel.cpp)
    // One search from the preparation to the end phase; true when a repeat-and-delete pass
    // wants the next search.
    bool RunOneSearch();
    bool PrepareSearch();
    void EndSearchEarlyDuringPreparation();
    void FinishSearch(SearchEnd end);
    bool ContinueAfterSearch(SearchEnd end);
    void LockDuringSearch();
    // What a running search locks: the boxes made read-only, the switches and buttons disabled,
    // and the menu entries disabled (the panel's own and those other panels registered).
    std::vector<QWidget*> LockedBoxes() const;
    std::vector<QWidget*> LockedSwitches() const;
    std::vector<QWidget*> LockedButtons() const;
    std::vector<QAction*> LockedActions() const;
    void ReEnableAfterSearch();
    void TurnOnChkNot();
    void ShowSearchEndedEarly(bool skipped);
    void ValidateSizeCriteria();
    void ValidateDateCriteria();
    SearchCriteria ReadSearchCriteria() const;
    void ResetFoundCounters();
    void ShowRefusal(const QString& text);

    AppState& state_;
    ResultListCommands& list_;
    SearchPanelHost& host_;
    SearchSwitches switches_;

    std::unique_ptr<SearchHost> searchHost_;
    std::unique_ptr<SearchEngine> search_;
    bool searchRunning_ = false;
    QStringList listedFolders_;  // folders listed by the running search (repeat-and-delete pass)

    // Search For, target and locations
    QComboBox* cmbSearchFor_ = nullptr;
    QLabel* lblTargetPath_ = nullptr;
    QComboBox* cboTargetPath_ = nullptr;
    QComboBox* cmbDir_ = nullptr;
    QPushButton* cmdBrowse_ = nullptr;
    QPushButton* cmdClearFolders_ = nullptr;
    QLabel* lblBrowse_ = nullptr;
    std::array<QRadioButton*, 4> optBrowse_{};
    QMenu* mnuBrowse_ = nullptr;
    std::array<QAction*, 4> mnuBrowse_Behave_{};
    QAction* mnuBrowse_ClearNow_ = nullptr;
    // Buttons
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    // Switches
    QCheckBox* chkIncludeSubFolders_ = nullptr;
    QCheckBox* chkNot_ = nullptr;
    QCheckBox* chkFastSort_ = nullptr;
    QCheckBox* chkRepeatSearch_ = nullptr;
    QCheckBox* chkOneEach_ = nullptr;
    // Object kinds and attributes
    QGroupBox* fraFilesVsDirs_ = nullptr;
    std::array<QRadioButton*, 5> optFilesVsDirs_{};
    QGroupBox* fraAttributes_ = nullptr;
    std::array<QCheckBox*, kAttributeBoxCount> attributeBoxes_{};
    // Size and date
    QCheckBox* chkSize_ = nullptr;
    QComboBox* cboSize_ = nullptr;
    QLineEdit* txtSize1_ = nullptr;
    QLineEdit* txtSize2_ = nullptr;
    QCheckBox* chkDate_ = nullptr;
    QComboBox* cboDate_ = nullptr;
    QLabel* lblDate1_ = nullptr;
    QLabel* lbldDateThru_ = nullptr;
    QLabel* lblDate2_ = nullptr;
    QLabel* lblDateType_ = nullptr;
    QPointer<frmSelectDate> frmSelectDate_;
    // Counters and progress captions
    QLabel* lblNumOfFilesFound_ = nullptr;
    QLabel* lblNumOfDirsFound_ = nullptr;
    QLabel* lblNumOfFilesAttrib_ = nullptr;
    QLabel* lblNumOfDirsAttrib_ = nullptr;
    QLabel* lblCurrentFolder_ = nullptr;
    QLabel* lblSearchFor_ = nullptr;

    // The date bounds the labels show, kept beside them as values.
    QDateTime date1Value_;
    QDateTime date2Value_;
    // The next Click of cboDate opens no date window.
    bool blnSkipDateWindow = false;
    // The condition the date window was last shown for.
    QString dateWindowCondition_;
    // Enter in the location box started the search (its refusal is not reported again).
    bool blnSearchFromFolderBox = false;
    // The date window's Done was pressed while it was shown; the search follows when it is
    // closed.
    bool searchAfterDateWindow_ = false;
    FoundCounterLabels foundCounters_;
};

}  // namespace korvane
