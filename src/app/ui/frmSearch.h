#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include <array>
#include <memory>

#include "results/Grouping.h"
#include "results/ResultRows.h"
#include "search/SearchEngine.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace korvane {

struct AppState;
class ResultListModel;
struct CommandLineResult;

// The main window: the search criteria, the result list and every menu.
//
// One class, defined across several files by concern: start-up, shutdown, layout and keys in
// app/ui/frmSearch.cpp; the result list in app/ui/frmSearchList.cpp; the options applied to the
// controls in app/ui/frmSearchOptions.cpp; the criteria panel and the search in
// search/ui/frmSearchCriteria.cpp.
class frmSearch : public QMainWindow {
    Q_OBJECT

public:
    explicit frmSearch(AppState& state, QWidget* parent = nullptr);
    ~frmSearch() override;

    // Puts the options read from the option file into the controls that show them.
    void ApplyOptionsToControls();

    // ---- start-up, shutdown, layout and keys (app/ui/frmSearch.cpp)
    // Brings the program into its working state, in order: data folder and data files, the
    // histories and options, the two logs, the caption, the command line, the choice lists.
    // False when the program must end without showing the window.
    bool Form_Load(const QString& commandLine);
    // Closes the other windows and the logs and saves histories and options. Runs once, when
    // the window closes (also when the screen is too small for it).
    void Form_Unload();
    // Puts what the command line asks for into the location or the pattern box.
    void ApplyCommandLine(const CommandLineResult& result);

    bool blnNameWarningShown = false;
    bool blnTrailingSpWarningShown = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Initialize();
    void Form_Resize();
    void Form_KeyPress(int keyAscii);
    void FillSizeAndDateChoices();
    void AddBuiltInPatterns();
    void SizeDropDownToWindow(const QString& comboName);

    bool blnLoaded_ = false;
    bool blnUnloaded_ = false;
    bool blnEndingForScreen_ = false;
    const QEvent* lastKeyEvent_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;

public:
    // ---- result list (app/ui/frmSearchList.cpp)
    // The list's rows and the builders that add them.
    ResultListModel& ResultModel() { return *lstMainModel_; }
    ResultRows& Rows() { return *resultRows_; }
    // Shows the columns the options ask for, at their widths.
    void ApplyResultColumns();

    // ---- the search (search/ui/frmSearchCriteria.cpp) (search/ui/frmSearchCriteria.cpp) ---
    // Runs a search with the criteria shown. Refused while a search is still running.
    void cmdSearch_Click();
    // Asks the running search to stop; the search ends at its next check and then unlocks.
    void cmdStop_Click();
    // Asks an automated run to skip to its next search.
    void cmdNext_Click();
    // Starts a search once the current event is handled: for key handlers and other windows,
    // so a search never runs inside the handler that asked for it.
    void QueueSearch();
    void UnlockAfterSearch();
    // The search's flags and counters (blnStopClicked, blnErrorPreparingForSearch ...).
    SearchEngine& Search() { return *search_; }
    bool IsSearchRunning() const { return searchRunning_; }

private:
    // Creates the criteria panel's controls inside `panel` (search/ui/frmSearchCriteria.cpp).
    void BuildCriteriaPanel(QWidget* panel);
    // Creates the result list inside `area` (app/ui/frmSearchList.cpp).
    void BuildResultList(QWidget* area);

    AppState& state_;
    QWidget* fraCriteria_ = nullptr;
    QWidget* fraResults_ = nullptr;

    // ---- result list (app/ui/frmSearchList.cpp)
    QTreeView* lstMain = nullptr;
    ResultListModel* lstMainModel_ = nullptr;
    std::unique_ptr<ResultRows> resultRows_;

    // ---- the search (search/ui/frmSearchCriteria.cpp)
    friend class SearchWindowHost;
    // One search from the preparation to the end phase; true when a repeat-and-delete pass
    // wants the next search.
    bool RunOneSearch();
    bool PrepareSearch();
    void EndSearchEarlyDuringPreparation();
    void FinishSearch(SearchEnd end);
    bool ContinueAfterSearch(SearchEnd end);
    void LockDuringSearch();
    void ReEnableAfterSearch();
    void TurnOnChkNot();
    void ShowSearchEndedEarly(bool skipped);
    void ValidateSizeCriteria();
    void ValidateDateCriteria();
    SearchCriteria ReadSearchCriteria() const;
    FilesVsDirs SelectedObjectKind() const;
    void ResetFoundCounters();
    template <class T>
    T* Control(const char* name) const;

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

    // --- Working with the result list: selection, sorting, grouping, widths, list events,
    // clearing and the hand-back on activation (app/ui/frmSearchListWork.cpp) ---
public:
    // Empties the list and resets every display that only makes sense with a result.
    Q_INVOKABLE void ClearList();
    // Rebuilds the selection arrays, the selection counters and the total size.
    Q_INVOKABLE void BuildFileArray();
    Q_INVOKABLE void cmdSelectAll_Click();
    Q_INVOKABLE void cmdSelectAllDirs_Click();
    Q_INVOKABLE void cmdSelectAllFiles_Click();
    Q_INVOKABLE void cmdSelectNone_Click();
    Q_INVOKABLE void cmdSelectReverse_Click();
    // A click on a column header; `headerIndex` counts from 1 (1 is the Name column).
    void lstMain_ColumnClick(int headerIndex);
    Q_INVOKABLE void cmdDoVersionSort_Click();
    Q_INVOKABLE void mnuTools_NameVersionSort_Click();
    // The regroup sequence over the current rows: copy, refill grouped, empty the copy.
    long PlacelstMainInArray(long rowCount);
    void GrouplstMain(long rowCount, long& itemCount, int groupColumn);
    Q_INVOKABLE void RemoveUnusedListItems();
    // Sorts on the list's sort column when it keeps itself sorted, regroups unless Fast Sort
    // is ticked, rebuilds the selection and shows the groups: the end of a search.
    Q_INVOKABLE void GroupListAfterSearch();
    Q_INVOKABLE void SetColumnWidths();
    void ShowProgress(const QString& mode);
    static void SizeFormToMain(QWidget* form, QWidget* control);
    // What the main window does each time it becomes active after another window of the
    // program: regroup after the options, repeat the search or empty the list after an action,
    // and put the focus where it is needed next.
    Q_INVOKABLE void Form_Activate();
    // True while a sort or a regroup rebuilds the list; list commands are refused meanwhile.
    bool IsListBusy() const { return blnListBusy_; }
    long GroupCount() const { return intGroupCount_; }

    bool blnRepeatAfterDelete = false;  // set by the delete command before it hands back
    long lngSelectedIndex = 0;          // the row picked last (from 1)
    QString strSelectedPathName;
    QString strSelectedType;

private:
    friend class ListWorkEvents;
    // Creates the selection buttons and the controls of this concern that the layout lacks,
    // and connects the list's events. Runs last in the constructor.
    void BuildListWork();
    void lstMain_Click();
    void lstMain_ItemClick(int row);
    void lstMain_KeyDown(int key);
    void lstMain_MouseUp(Qt::MouseButton button, const QPoint& position);
    void lstMain_DblClick(int row);
    void RunSelectCommand(int command);
    void ShowGroups(long groups);
    void BeginListSort();
    void SetProgressStage(const QString& caption, long maximum, long value);
    void SetProgressValue(long value);
    void ShowContextMenu(const QPoint& position);
    void OnFocusWindowChanged(QWindow* now);

    ListSnapshot strListArray;
    long intGroupCount_ = 1;
    long lngRightClickCount = 0;
    bool blnLeftButtonDown = false;
    bool blnListBusy_ = false;
    bool blnListInSortOrder_ = false;
    bool blnActivatedOnce_ = false;
    QPointer<QWindow> lastFocusWindow_;
};

}  // namespace korvane
