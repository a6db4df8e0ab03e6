#pragma once

// The result list panel of the main window (objectName "fraResults"): the list lstMain with its
// model and row builders, the selection buttons (fraSelection), the version sort, the status and
// selection counters, and the list's work: selection, column sort, grouping, widths, mouse and
// key events, clearing, the progress window and the hand-back when the window is activated
// again. What it needs of higher floors (the criteria's check boxes, a repeated search, the
// delete, shortcut editing) it asks through ResultListHost, which the main window implements.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "results/ColumnWidths.h"
#include "results/Grouping.h"
#include "results/ResultListCommands.h"
#include "results/ResultRows.h"
#include "results/Selection.h"

class QAbstractItemView;
class QAction;
class QLabel;
class QPushButton;
class QTreeView;
class QWindow;

namespace korvane {

struct AppState;
class ResultListModel;

// What the result list asks of the panels above it.
class ResultListHost {
public:
    virtual ~ResultListHost() = default;
    // chkFastSort ("Fast Sort (no &grouping)") of the criteria panel is ticked.
    virtual bool FastSortTicked() const = 0;
    // chkRepeatSearch ("&Repeat Search After Action") is ticked.
    virtual bool RepeatSearchTicked() const = 0;
    // Runs the search again with the criteria shown, to its end.
    virtual void RepeatSearch() = 0;
    // The Delete key over a selection runs the delete command.
    virtual void cmdDeleteSelected_Click() = 0;
    // cmdEditTargets: shown while a shortcut is selected.
    virtual void ShowEditTargets(bool shown) = 0;
    // The list was emptied: the search's found and examined counters are emptied with it.
    virtual void ListCleared() = 0;
    // After a hand-back, the focus goes where the user is expected to go on.
    virtual void FocusAfterActivation() = 0;
    // A double click on a listed object (for a shortcut, `path` is its target) opens it.
    virtual void OpenListedObject(const QString& path, const QString& typeName) = 0;
    // A right click at `position` (viewport co-ordinates) shows the list's context menu.
    virtual void ShowContextMenu(QAbstractItemView& list, const ResultListModel& model,
                                 const QPoint& position) = 0;
    // True when the list must stay as it is (Shortcut Editing Mode): a request to repeat the
    // search or empty the list (`request` names it) is then logged and not carried out.
    virtual bool DropListRequest(const QString& request) = 0;
};

// Controls of other panels that ClearList switches; each panel registers its own when the
// main window builds it.
struct ClearListSwitches {
    std::vector<QPointer<QWidget>> hidden;    // fraStandardAction
    std::vector<QPointer<QWidget>> shown;     // cmdDeleteSelected, cmdRenameSelected
    std::vector<QPointer<QAction>> disabled;  // mnuRun, mnuActions, mnuTools_NameVersionSort …
};

// The status line, the group count and the selection counters with their captions. The panel
// makes them; the main window lays them out in its counter rows.
struct ListCounterLabels {
    QLabel* lblStatus = nullptr;
    QLabel* lblGroup = nullptr;  // "Groups:"
    QLabel* lblGroups = nullptr;
    QLabel* Label6 = nullptr;  // "Files Selected"
    QLabel* lblNumOfFilesSelected = nullptr;
    QLabel* Label5 = nullptr;  // "Folders Selected"
    QLabel* lblNumOfDirsSelected = nullptr;
    QLabel* Label10 = nullptr;  // "Bytes"
    QLabel* lblTotalSize = nullptr;
};

class ResultListPanel : public QWidget, public ResultListCommands {
    Q_OBJECT

public:
    ResultListPanel(AppState& state, ResultListHost& host, QWidget* parent = nullptr);
    // Puts the selection buttons before the list on the Tab path; the window calls it once the
    // panel stands in it.
    void SetKeyboardPath();
    ~ResultListPanel() override;

    // ---- what the search asks (ResultListCommands)
    ResultListModel& ResultModel() override { return *lstMainModel_; }
    ResultRows& Rows() override { return *resultRows_; }
    void ClearList() override;
    void BuildFileArray() override;
    void cmdSelectAll_Click() override;
    void cmdSelectNone_Click() override;
    void GroupListAfterSearch() override;
    void ShowStatus(const QString& text) override;
    QString StatusText() const override;
    QString DetailedStatusCaption() const override;
    // Shows the banner with the caption; the empty caption empties and hides it.
    void ShowDetailedStatus(const QString& caption) override;
    QLabel* lblDetailedStatus() const { return lblDetailedStatus_; }
    void ShowList(bool shown) override;
    bool IsListShown() const override;
    void ShowTotalSize(bool shown) override;
    void ShowListCommands() override;
    void SetSelectionCounterColour(const QColor& colour) override;
    void ShowGroups(long groups) override;
    void SetGroupsCaptionColour(const QColor& colour) override;
    QString SelectedFilesCaption() const override;
    QString SelectedDirsCaption() const override;

    // ---- selection
    // fraSelection, the selection buttons, alone (playlist mode shows them without the
    // version sort).
    void ShowSelectionButtons(bool shown);
    void FocusList();
    void cmdSelectAllDirs_Click();
    void cmdSelectAllFiles_Click();
    void cmdSelectReverse_Click();

    // ---- sorting and grouping
    // A click on a column header; `headerIndex` counts from 1 (1 is the Name column).
    void lstMain_ColumnClick(int headerIndex);
    void cmdDoVersionSort_Click();
    void mnuTools_NameVersionSort_Click();
    // The regroup sequence over the current rows: copy, refill grouped, empty the copy.
    long PlacelstMainInArray(long rowCount);
    void GrouplstMain(long rowCount, long& itemCount, int groupColumn);
    void RemoveUnusedListItems();
    // True while a sort or a regroup rebuilds the list; list commands are refused meanwhile.
    bool IsListBusy() const { return blnListBusy_; }
    long GroupCount() const { return intGroupCount_; }

    // ---- columns
    // Shows the columns the options ask for, at their widths.
    void ApplyResultColumns();
    void SetColumnWidths();
    // The header's sort arrow and whether the list keeps itself sorted.
    void SetSortIndicator(int column, Qt::SortOrder order, bool sortingEnabled);

    // ---- progress
    // "Show" shows the progress window over the main window and disables the main window;
    // "Hide" hides it and enables the main window.
    void ShowProgress(const QString& mode);
    static void SizeFormToMain(QWidget* form, QWidget* control);

    // What the main window does each time it becomes active after another window of the
    // program: regroup after the options, repeat the search or empty the list after an action,
    // and put the focus where it is needed next.
    void Form_Activate();

    // Controls of other panels that follow ClearList.
    ClearListSwitches& Switches() { return switches_; }
    // The labels the window lays out in its counter rows.
    const ListCounterLabels& Counters() const { return counters_; }

    // ---- for Shortcut Editing Mode
    // The selected rows (from 0) in list order, and the selection replaced by `rows`.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    // What the shortcut-editing lock disables here: the list and its selection and sort buttons.
    std::vector<QWidget*> LinkEditControls() const;
    // Shows a column at a width in twips (0: the column's default width).
    void ShowColumnAtWidth(int column, int twips);

    long lngSelectedIndex = 0;  // the row picked last (from 1)
    QString strSelectedPathName;
    QString strSelectedType;

private:
    friend class ListWorkEvents;
    // Creates the list inside the panel.
    void BuildResultList();
    // Creates the selection buttons, the version sort and the counter labels, and connects the
    // list's events.
    void BuildListWork();
    void lstMain_Click();
    // The counters and the Edit Links button follow every change of the selection, by the
    // mouse, the keys, a right click or a command: a burst of changes is shown once, when the
    // window next handles its events.
    void SelectionChanged();
    void ShowSelectionCounters();
    void lstMain_ItemClick(int row);
    void lstMain_KeyDown(int key);
    void lstMain_MouseUp(Qt::MouseButton button, const QPoint& position);
    void lstMain_DblClick(int row);
    void RunSelectCommand(int command);
    void BeginListSort();
    void SetProgressStage(const QString& caption, long maximum, long value);
    void SetProgressValue(long value);
    void OnFocusWindowChanged(QWindow* now);
    void RepaintWindow();
    // How many pixels a twip of a stored column width is in the list's font.
    ColumnScale ListColumnScale() const;

    AppState& state_;
    ResultListHost& host_;
    ClearListSwitches switches_;
    ListCounterLabels counters_;

    QTreeView* lstMain = nullptr;
    ResultListModel* lstMainModel_ = nullptr;
    std::unique_ptr<ResultRows> resultRows_;
    QWidget* fraSelection_ = nullptr;
    QPushButton* cmdSelectAll_ = nullptr;
    QPushButton* cmdSelectAllDirs_ = nullptr;
    QPushButton* cmdSelectAllFiles_ = nullptr;
    QPushButton* cmdSelectNone_ = nullptr;
    QPushButton* cmdSelectReverse_ = nullptr;
    QPushButton* cmdDoVersionSort_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QLabel* lblDetailedStatus_ = nullptr;
    QLabel* lblGroups_ = nullptr;
    QLabel* lblNumOfFilesSelected_ = nullptr;
    QLabel* lblNumOfDirsSelected_ = nullptr;
    QLabel* lblTotalSize_ = nullptr;

    ListSnapshot strListArray;
    SelectionTally selectionTally_;
    bool countersBehind_ = false;  // the selection changed since the counters were set
    bool countersQueued_ = false;  // ShowSelectionCounters is on its way
    long intGroupCount_ = 1;
    long lngRightClickCount = 0;
    bool blnLeftButtonDown = false;
    bool blnListBusy_ = false;
    bool blnListInSortOrder_ = false;
    bool blnActivatedOnce_ = false;
    bool blnColumnsApplied_ = false;  // the columns have had their widths once
    QPointer<QWindow> lastFocusWindow_;
};

}  // namespace korvane
