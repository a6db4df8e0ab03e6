#pragma once

// The criteria panel of the main window (objectName "fraCriteria") and the search driver: the
// pattern and location boxes, the switches, object kinds and attribute boxes, the counters a
// search shows, and the search itself from cmdSearch_Click through locking, the loops
// (SearchEngine) and the end phase to the continuations (the repeat-and-delete pass, an
// automated run). The result list is reached through ResultListCommands; what belongs to higher
// floors (the delete and move commands, playlist mode, the options window, shortcut editing)
// through SearchPanelHost, which the main window implements.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "search/SearchEngine.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace korvane {

struct AppState;
class ResultListCommands;

// What the search asks of the panels above it.
class SearchPanelHost {
public:
    virtual ~SearchPanelHost() = default;
    // Deletes the selection: the repeat-and-delete pass of empty folders.
    virtual void cmdDeleteSelected_Click() = 0;
    // Moves the selection: the move of an automated run.
    virtual void cmdMoveSelected_Click() = 0;
    // Leaves playlist duplicate mode before a search replaces the loaded playlist.
    virtual void mnuPlayListWarning_Click() = 0;
    // True while the options window is shown; it unlocks the criteria itself when it closes.
    virtual bool IsOptionsWindowShown() const = 0;
    // cmdEditTargets, shown after a search that can edit shortcut targets.
    virtual void ShowEditTargets(bool shown) = 0;
    // The Search For text names shortcut files: the shortcut columns and the target filter are
    // shown; or they are hidden again.
    virtual void PrepareForShortcutEdit() = 0;
    virtual void RemovePrepareForShortcutEdit() = 0;
};

// Menu entries and controls of other panels that a search switches along with the criteria;
// each panel registers its own when the main window builds it.
struct SearchSwitches {
    // Disabled while a search runs, enabled when it is unlocked (mnuTools_LoadPlayList,
    // mnuTools_MakeFolders, mnuTools_NumericIncrement …).
    std::vector<QPointer<QAction>> lockedDuringSearch;
    // Locked with those; enabled at unlock only while subfolders are left out or the kind is
    // Files or Empty Files.
    QPointer<QAction> mnuTools_AutomatedMove;
    // Enabled once a search has listed (mnuRun, mnuActions, mnuTools_NameVersionSort …).
    std::vector<QPointer<QAction>> enabledAfterSearch;
    // Enabled after a search for files.
    QPointer<QAction> mnuTools_FolderSummary;
    // Shown once a search has listed (fraStandardAction).
    std::vector<QPointer<QWidget>> shownAfterSearch;
};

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
    // The found and examined counters emptied, black, and the search's found counts reset.
    void ClearFoundCounters();

    // ---- switches other panels read
    bool FastSortTicked() const;
    bool RepeatSearchTicked() const;
    // chkIncludeSubFolders ticked, and the object kind chosen (optFilesVsDirs), as the action
    // launchers read them.
    bool IncludeSubFoldersTicked() const;
    FilesVsDirs ObjectKind() const { return SelectedObjectKind(); }

    // ---- start-up
    // The three built-in patterns at the top of the pattern box's list.
    void AddBuiltInPatterns();
    // The choices of cboSize and cboDate.
    void FillSizeAndDateChoices();
    // lblCurrentFolder in blue, lblSearchFor in red.
    void SetCaptionColours();
    void SetDirText(const QString& text);        // cmbDir
    void SetSearchForText(const QString& text);  // cmbSearchFor
    // The options' presets: chkIncludeSubFolders, the object kind, the attribute boxes.
    void SetIncludeSubFoldersEnabled(bool enabled);
    void SetIncludeSubFolders(bool ticked);
    // Selects optFilesVsDirs(kind) so that its handling runs even when it was selected already.
    void SelectObjectKind(int kind);
    // An attribute box (kBoxReadOnly …) at an attribute state, its caption in the state's colour.
    void SetAttributeBox(int box, int attribState);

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

    // The shortcut-target filter and its caption "Target Path : "; null while not made.
    QComboBox* cboTargetPath() const;
    QLabel* lblTargetPath() const;
    // What the main window's shortcut-editing lock disables here: the check boxes (chkNot
    // aside), the attribute boxes, the three text boxes, the object kinds and the buttons that
    // start or change a search; and the menu entry mnuBrowse_ClearNow.
    std::vector<QWidget*> LinkEditControls() const;
    std::vector<QAction*> LinkEditActions() const;

private:
    friend class SearchWindowHost;
    void BuildCriteriaPanel();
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
    FilesVsDirs SelectedObjectKind() const;
    void ResetFoundCounters();
    // A control of this panel that the criteria panel's own issue has not made a member yet
    // (the size and date rows, the target box, One Each, Repeat Search, browse): looked up in
    // the panel by its objectName, null while it does not exist. Nothing else goes through here.
    template <class T>
    T* NotYetMade(const char* name) const;

    AppState& state_;
    ResultListCommands& list_;
    SearchPanelHost& host_;
    SearchSwitches switches_;

    std::unique_ptr<SearchHost> searchHost_;
    std::unique_ptr<SearchEngine> search_;
    bool searchRunning_ = false;
    QStringList listedFolders_;  // folders listed by the running search (repeat-and-delete pass)
    QComboBox* cmbSearchFor_ = nullptr;
    QComboBox* cmbDir_ = nullptr;
    QComboBox* cboSize_ = nullptr;
    QComboBox* cboDate_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QCheckBox* chkIncludeSubFolders_ = nullptr;
    QCheckBox* chkNot_ = nullptr;
    QCheckBox* chkFastSort_ = nullptr;
    std::array<QRadioButton*, 5> optFilesVsDirs_{};
    std::array<QCheckBox*, kAttributeBoxCount> attributeBoxes_{};
    QLabel* lblNumOfFilesFound_ = nullptr;
    QLabel* lblNumOfDirsFound_ = nullptr;
    QLabel* lblNumOfFilesAttrib_ = nullptr;
    QLabel* lblNumOfDirsAttrib_ = nullptr;
    QLabel* lblCurrentFolder_ = nullptr;
    QLabel* lblSearchFor_ = nullptr;
    FoundCounterLabels foundCounters_;
};

}  // namespace korvane
