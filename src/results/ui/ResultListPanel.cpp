// The result list panel's work on the list: the selection commands and arrays, the column sort
// and the regrouping, the version sort, the column widths, the list's mouse and key events,
// clearing the list and the hand-back from other windows on activation.
#include "results/ui/ResultListPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <functional>

#include "common/ActionLog.h"
#include "common/Format.h"
#include "common/YieldToEvents.h"
#include "common/platform/Prompter.h"
#include "common/ui/frmProgress.h"
#include "results/ColumnWidths.h"
#include "results/Grouping.h"
#include "results/ResultList.h"
#include "results/ResultRows.h"
#include "results/Selection.h"
#include "results/Sorting.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// BeginListSort shows the progress window only when the rows minus the groups reach this count and
// fast sort is off. For example, 2,500 rows in 100 groups give 2,400, so the window is shown.
constexpr int kProgressWindowRows = 2000;          // from this many rows (less groups) on
constexpr std::uint32_t kPlaylistMark = 0x008000;  // green

// Shown by lstMain_MouseUp only on the first right-button release of a run, and not at all when
// the option to skip it is set.
const QString kContextMenuWarning = QStringLiteral(
    "Taking actions with the context menu may change search results.\r\n\r\n"
    "This list will NOT be refreshed, unless you press the search button.\r\n"
    "Korvane may ask to update the listview if it suspects the need.\r\n\r\n"
    "Context menu actions on multiple selections, can have unexpected results!\r\n\r\n"
    "This is due to the fact that only one folder at a time can be processed \r\n"
    "as a multiple selection context menu action. Instead use the run menu on multiple "
    "objects.\r\n\r\n"
    "So as long as every object you select resides in that exact folder multiple selection "
    "will work. \r\n"
    " This will not be fixed in the freeware version. \r\n\r\n"
    "THIS PROMPT WILL NOT BE REPEATED UNTIL THE NEXT RUN OF PROGRAM. \r\n\r\n"
    "You can turn off this warning completely in options. ");

struct SelectButton {
    const char* name;
    const char* caption;
    const char* toolTip;
};
// Each entry's place matches the member pointer at the same place in BuildListWork's buttons
// array, which is how each new button reaches its member.
constexpr SelectButton kSelectButtons[] = {
    {"cmdSelectAll", "All", "Select all objects listed below."},
    {"cmdSelectAllDirs", "All Folders", "Select all folders"},
    {"cmdSelectAllFiles", "All Files", "Select all files."},
    {"cmdSelectNone", "None &-", "De-select everything."},
    {"cmdSelectReverse", "Reverse",
     "De-select currently selected and select the object(s) not currently selected."},
};

// Sets only the window-text colour, unlike SetSelectionCounterColour, which sets the text role
// too.
void SetCaptionColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Runs a function whenever the watched widget is shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QObject* parent, std::function<void()> onShow)
        : QObject(parent), onShow_(std::move(onShow)) {}
    // Never swallows the event: the base filter returns false, so the show goes ahead.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            onShow_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onShow_;
};

}  // namespace

// Watches the list for the events the panel answers itself (mouse moves and releases, keys,
// double clicks) and swallows the list's input while a sort or regroup rebuilds it.
class ListWorkEvents : public QObject {
public:
    explicit ListWorkEvents(ResultListPanel& panel) : QObject(&panel), panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::Wheel:
                if (panel_.blnListBusy_) {
                    return true;  // no re-entry into a half-built list
                }
                break;
            default:
                break;
        }
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only the left button held alone counts; a move with both buttons down sets false.
            // lstMain_ItemClick reads this flag to decide whether to rebuild the arrays.
            panel_.blnLeftButtonDown = mouse->buttons() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   watched == panel_.lstMain->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                // A right release on the rows area passes its position to lstMain_MouseUp for the
                // context menu. The view still receives the event.
                panel_.lstMain_MouseUp(mouse->button(), mouse->position().toPoint());
            } else if (mouse->button() == Qt::LeftButton &&
                       !panel_.lstMain->indexAt(mouse->position().toPoint()).isValid()) {
                // A click beside the rows changes the selection too.
                QMetaObject::invokeMethod(
                    &panel_, [this] { panel_.lstMain_Click(); }, Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::KeyPress && watched == panel_.lstMain) {
            // The list handles the key as well, since the filter passes the event on.
            panel_.lstMain_KeyDown(static_cast<QKeyEvent*>(event)->key());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ResultListPanel& panel_;
};

// BuildResultList must run first, because BuildListWork uses its layout, model and list.
ResultListPanel::ResultListPanel(AppState& state, ResultListHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host) {
    setObjectName(QStringLiteral("fraResults"));
    BuildResultList();
    BuildListWork();
}

ResultListPanel::~ResultListPanel() = default;

void ResultListPanel::BuildResultList() {
    lstMainModel_ = new ResultListModel(this);
    lstMainModel_->SetLocale(state_.platform.locale);
    // ResultRows is built on the model, so the model is made first.
    resultRows_ = std::make_unique<ResultRows>(state_, *lstMainModel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lstMain = new QTreeView(this);
    lstMain->setObjectName(QStringLiteral("lstMain"));
    // A report-style list: one line per row, no tree decoration, whole rows selected.
    lstMain->setRootIsDecorated(false);
    lstMain->setItemsExpandable(false);
    lstMain->setUniformRowHeights(true);
    lstMain->setAllColumnsShowFocus(true);
    lstMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMain->setModel(lstMainModel_);
    lstMain->header()->setSectionsMovable(false);
    lstMain->header()->setStretchLastSection(false);
    // The list keeps its place while a search hides it, so nothing below it moves.
    QSizePolicy policy = lstMain->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    lstMain->setSizePolicy(policy);
    layout->addWidget(lstMain, 1);

    // The list's own tool tip follows the model's (set while rows are added outside Expert Mode).
    connect(lstMainModel_, &QAbstractItemModel::rowsInserted, lstMain,
            [this] { lstMain->setToolTip(lstMainModel_->ListToolTip()); });
    // The options are read after the window is built: the columns follow them each time the
    // list is shown (it is hidden until a search fills it).
    lstMain->installEventFilter(new ShowWatcher(lstMain, [this] { ApplyResultColumns(); }));
    // Applied once now so the columns are right before the first show. Later calls keep any width
    // the user has changed.
    ApplyResultColumns();
}

// Column widths are stored in twips. ColumnScale converts them to pixels from the measured width
// of a zero in the Size column's number format, plus a focus-frame margin and one pixel on each
// side.
ColumnScale ResultListPanel::ListColumnScale() const {
    // The Size cell of a small file, in the list's own font and with the margins the list keeps
    // on either side of a cell's text.
    const QString sample =
        FormatNumber(qint64(0), QStringLiteral("000,000,000,000"), state_.platform.locale);
    const int margin =
        lstMain->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lstMain) + 1;
    return ColumnScale::ForSizeSample(lstMain->fontMetrics().horizontalAdvance(sample) +
                                      2 * margin);
}

void ResultListPanel::ApplyResultColumns() {
    const ColumnScale scale = ListColumnScale();
    for (int column = 0; column < kListColumnCount; ++column) {
        // A stored width of zero or less stands for the column's default, and a default of zero
        // hides the column.
        int twips = state_.columns.intColumnWidth[size_t(column)];
        if (twips <= 0)
            twips = DefaultColumnWidth(column);
        // The name is always shown; the two key columns never; the rest as the options say.
        bool shown = column == NameColumn;
        if (column >= 1 && column <= intLastOptionColumn)
            shown = state_.options.blnListItems[size_t(column)];
        if (column == PathSubItem && state_.columns.blnPathColumnOff)
            shown = false;
        // A column the list shows already keeps the width the user may have given it.
        const bool wasShown = !lstMain->isColumnHidden(column) && blnColumnsApplied_;
        lstMain->setColumnHidden(column, !shown || twips == 0);
        if (shown && twips > 0 && !wasShown)
            lstMain->setColumnWidth(column, scale.ToPixels(twips));
    }
    blnColumnsApplied_ = true;
}

void ResultListPanel::BuildListWork() {
    // The layout is the QVBoxLayout made in BuildResultList; index 0 puts the selection row above
    // the list.
    auto* results = static_cast<QBoxLayout*>(layout());

    fraSelection_ = new QWidget(this);
    fraSelection_->setObjectName(QStringLiteral("fraSelection"));
    auto* row = new QHBoxLayout(fraSelection_);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton** buttons[] = {&cmdSelectAll_, &cmdSelectAllDirs_, &cmdSelectAllFiles_,
                               &cmdSelectNone_, &cmdSelectReverse_};
    for (size_t i = 0; i < std::size(kSelectButtons); ++i) {
        const SelectButton& spec = kSelectButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(spec.caption), fraSelection_);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setToolTip(QString::fromLatin1(spec.toolTip));
        row->addWidget(button);
        *buttons[i] = button;
    }
    row->addStretch(1);
    results->insertWidget(0, fraSelection_);
    // Stays hidden until ShowListCommands, and ClearList hides it again.
    fraSelection_->hide();

    cmdDoVersionSort_ = new QPushButton(QStringLiteral("Name &Version Sort"), fraSelection_);
    cmdDoVersionSort_->setObjectName(QStringLiteral("cmdDoVersionSort"));
    // Index 5 puts it right after the five selection buttons and before the stretch.
    row->insertWidget(5, cmdDoVersionSort_);
    cmdDoVersionSort_->hide();
    cmdDoVersionSort_->setToolTip(
        QStringLiteral("Group by name (ascending) and version number (descending)."));

    // The status line, the groups and the selection counters with their captions; the main
    // window lays them out in its counter rows at the bottom.
    const std::pair<QLabel**, const char*> labels[] = {
        {&counters_.lblStatus, "lblStatus"},
        {&counters_.lblGroup, "lblGroup"},
        {&counters_.lblGroups, "lblGroups"},
        {&counters_.Label6, "Label6"},
        {&counters_.lblNumOfFilesSelected, "lblNumOfFilesSelected"},
        {&counters_.Label5, "Label5"},
        {&counters_.lblNumOfDirsSelected, "lblNumOfDirsSelected"},
        {&counters_.Label10, "Label10"},
        {&counters_.lblTotalSize, "lblTotalSize"},
    };
    // The labels take this panel as parent but get no place in its layout.
    for (const auto& [member, name] : labels) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        *member = label;
    }
    counters_.lblGroup->setText(QStringLiteral("Groups:"));
    counters_.Label6->setText(QStringLiteral("Files Selected"));
    counters_.Label5->setText(QStringLiteral("Folders Selected"));
    counters_.Label10->setText(QStringLiteral("Bytes"));
    lblStatus_ = counters_.lblStatus;
    lblGroups_ = counters_.lblGroups;
    lblNumOfFilesSelected_ = counters_.lblNumOfFilesSelected;
    lblNumOfDirsSelected_ = counters_.lblNumOfDirsSelected;
    lblTotalSize_ = counters_.lblTotalSize;
    // A list counts as one group until ShowGroups says otherwise.
    lblGroups_->setText(QStringLiteral("1"));
    // The banner stands below the list; it is shown when a command gives it a caption.
    lblDetailedStatus_ = new QLabel(this);
    lblDetailedStatus_->setObjectName(QStringLiteral("lblDetailedStatus"));
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addWidget(lblDetailedStatus_);
    lblDetailedStatus_->hide();

    connect(cmdSelectAll_, &QAbstractButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdSelectAllDirs_, &QAbstractButton::clicked, this,
            [this] { cmdSelectAllDirs_Click(); });
    connect(cmdSelectAllFiles_, &QAbstractButton::clicked, this,
            [this] { cmdSelectAllFiles_Click(); });
    connect(cmdSelectNone_, &QAbstractButton::clicked, this, [this] { cmdSelectNone_Click(); });
    connect(cmdSelectReverse_, &QAbstractButton::clicked, this,
            [this] { cmdSelectReverse_Click(); });
    connect(cmdDoVersionSort_, &QAbstractButton::clicked, this,
            [this] { cmdDoVersionSort_Click(); });

    auto* events = new ListWorkEvents(*this);
    lstMain->installEventFilter(events);
    lstMain->viewport()->installEventFilter(events);
    // Watching the header's viewport too means that clicks on the column heads are swallowed while
    // the list is busy.
    lstMain->header()->viewport()->installEventFilter(events);
    lstMain->viewport()->setMouseTracking(true);
    lstMain->setEditTriggers(QAbstractItemView::NoEditTriggers);  // labels are never edited
    lstMain->header()->setSectionsClickable(true);
    lstMain->header()->setSortIndicatorShown(false);
    connect(lstMain->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { lstMain_ColumnClick(section + 1); });
    // ItemClick deals with spacer rows and the remembered index first; Click then rebuilds the
    // arrays and counters.
    connect(lstMain, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        lstMain_ItemClick(index.row());
        lstMain_Click();
    });
    connect(lstMain, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { lstMain_DblClick(index.row()); });
    // Each selection change only queues a counter update; see SelectionChanged.
    connect(lstMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
    // Rows added by a search stand in the order they were found until the next sort.
    connect(lstMainModel_, &QAbstractItemModel::rowsInserted, this,
            [this] { blnListInSortOrder_ = false; });
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            &ResultListPanel::OnFocusWindowChanged);
}

void ResultListPanel::RepaintWindow() {
    window()->repaint();
}

void ResultListPanel::ShowStatus(const QString& text) {
    // An empty text clears the status line but leaves its visibility as it was.
    lblStatus_->setText(text);
    if (!text.isEmpty()) {
        lblStatus_->setVisible(true);
    }
}

QString ResultListPanel::StatusText() const {
    return lblStatus_->text();
}

QString ResultListPanel::DetailedStatusCaption() const {
    return lblDetailedStatus_->text();
}

void ResultListPanel::ShowDetailedStatus(const QString& caption) {
    lblDetailedStatus_->setText(caption);
    lblDetailedStatus_->setVisible(!caption.isEmpty());
}

void ResultListPanel::ShowList(bool shown) {
    lstMain->setVisible(shown);
}

bool ResultListPanel::IsListShown() const {
    // isHidden rather than isVisible: the list counts as shown even while its window is off
    // screen.
    return !lstMain->isHidden();
}

void ResultListPanel::ShowTotalSize(bool shown) {
    lblTotalSize_->setVisible(shown);
}

void ResultListPanel::ShowListCommands() {
    fraSelection_->show();
    cmdDoVersionSort_->show();
}

void ResultListPanel::SetSelectionCounterColour(const QColor& colour) {
    for (QLabel* label : {lblNumOfFilesSelected_, lblNumOfDirsSelected_, lblTotalSize_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        label->setPalette(palette);
    }
}

void ResultListPanel::SetGroupsCaptionColour(const QColor& colour) {
    SetCaptionColour(lblGroups_, colour);
}

void ResultListPanel::SetSortIndicator(int column, Qt::SortOrder order, bool sortingEnabled) {
    lstMain->header()->setSortIndicator(column, order);
    lstMain->setSortingEnabled(sortingEnabled);
}

// ---- activation

void ResultListPanel::OnFocusWindowChanged(QWindow* now) {
    // A drop-down list, a menu or a tool tip is part of the window it opens from: closing it
    // is no return from another window (choosing a size condition must not send the focus
    // back to the pattern box).
    if (now && (now->type() == Qt::Popup || now->type() == Qt::ToolTip))
        return;
    // Only a return from another window of this program counts; coming back from another
    // application, focus passes through no window of ours.
    if (now && now == window()->windowHandle()) {
        // lastFocusWindow_ is null after a stay in another application, so that return does not
        // count. Popups return above before they are recorded, so closing one leaves this window
        // as the last and does not count either. The very first activation always runs.
        const bool fromOwnWindow = lastFocusWindow_ && lastFocusWindow_ != now;
        if (!blnActivatedOnce_ || fromOwnWindow) {
            blnActivatedOnce_ = true;
            Form_Activate();
        }
    }
    lastFocusWindow_ = now;
}

void ResultListPanel::Form_Activate() {
    blnActivatedOnce_ = true;
    // Nothing is done while a sort or regroup rebuilds the list, though the activation still
    // counts as the first.
    if (blnListBusy_) {
        return;
    }
    // (1) A name check left quiet by a walk that ended early does not stay quiet.
    state_.notices.blnQuietNameCheck = false;

    // (2) Regroup once per options OK or Apply, the old spacer rows removed first, so spacer
    // rows never multiply however often the window is activated afterwards.
    if (state_.strActiveForm == QLatin1String("frmOptions") && state_.blnRegroupAfterOptions) {
        state_.blnRegroupAfterOptions = false;
        if (!host_.FastSortTicked()) {
            // Input is held for the whole regroup. RemoveUnusedListItems drops the old spacer
            // rows, and PlacelstMainInArray copies the rows to strListArray. Clearing blnSorted
            // lets GrouplstMain insert groups by the 1-based sort column, and the array is emptied
            // after.
            const HoldUserInput hold;
            blnListBusy_ = true;
            RemoveUnusedListItems();
            // The row count is taken after the old spacers are gone.
            const long n = lstMainModel_->RowCount();
            const long r = PlacelstMainInArray(n);
            state_.columns.blnSorted = false;
            RepaintWindow();
            long items = 0;
            GrouplstMain(r, items, state_.columns.intSortKey + 1);
            strListArray.Clear();
            blnListBusy_ = false;
        }
    }

    // (3)
    state_.action.strCreateFileKind.clear();

    // (4) After an action, or a delete that asks for the search again.
    auto repeatSearch = [this] {
        // When the host's DropListRequest returns true for this request, no search is started.
        if (host_.DropListRequest(QStringLiteral("Repeat Search")))
            return;
        ShowStatus(QStringLiteral("Repeat Searching"));
        RepaintWindow();
        host_.RepeatSearch();
    };
    ActionRequest& action = state_.action;
    const bool repeatTicked = host_.RepeatSearchTicked();
    // After an action, the search is repeated when its option is ticked. Otherwise the list is
    // cleared, unless the host takes the request. Both flags are reset either way, and a cancelled
    // action does nothing here.
    if (action.blnActionDone) {
        if (repeatTicked) {
            repeatSearch();
        } else if (!host_.DropListRequest(QStringLiteral("Clear List"))) {
            ClearList();
        }
        action.blnActionDone = false;
        action.blnActionCancelled = false;
    } else if (!action.blnActionCancelled) {
        // With no action done and none cancelled, a delete's request repeats the search only when
        // repeating is ticked.
        if (repeatTicked && action.blnRepeatAfterDelete) {
            action.blnRepeatAfterDelete = false;
            repeatSearch();
            action.blnActionDone = false;
            action.blnActionCancelled = false;
        }
    }
    // A delete's repeat request is answered at this hand-back, honoured or not: a later
    // activation must not run a search nobody asked for any more.
    action.blnRepeatAfterDelete = false;

    // (5) Focus, only while the window takes input.
    if (!window()->isEnabled()) {
        return;
    }
    host_.FocusAfterActivation();
}

// ---- Shortcut Editing Mode

std::vector<int> ResultListPanel::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : lstMain->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted ascending, whatever order the selection model gives.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ResultListPanel::SetKeyboardPath() {
    // The selection buttons stand above the list, and Tab reaches them first.
    QWidget::setTabOrder(cmdDoVersionSort_, lstMain);
}

// Replaces the whole selection, each row selected in full through its first column.
void ResultListPanel::SelectRows(const std::vector<int>& rows) {
    QItemSelection chosen;
    for (const int row : rows) {
        const QModelIndex index = lstMainModel_->index(row, 0);
        chosen.select(index, index);
    }
    lstMain->selectionModel()->select(
        chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<QWidget*> ResultListPanel::LinkEditControls() const {
    return {cmdDoVersionSort_, cmdSelectAll_, cmdSelectAllDirs_, cmdSelectAllFiles_, cmdSelectNone_,
            cmdSelectReverse_, lstMain};
}

// Shows the column whatever the options say; a width of zero or less means the default.
void ResultListPanel::ShowColumnAtWidth(int column, int twips) {
    if (twips <= 0)
        twips = DefaultColumnWidth(column);
    lstMain->setColumnHidden(column, false);
    lstMain->setColumnWidth(column, ListColumnScale().ToPixels(twips));
}

// ---- clearing

void ResultListPanel::ClearList() {
    // Clears the model, the counters and the array. It then restores the controls the search
    // switched, and QPointer skips any that were deleted meanwhile.
    lstMainModel_->Clear();
    countersBehind_ = false;  // an emptied list shows empty counters
    strListArray.Clear();
    QLabel* const counters[] = {lblNumOfFilesSelected_, lblNumOfDirsSelected_, lblTotalSize_};
    for (QLabel* label : counters) {
        SetCaptionColour(label, Qt::black);
        label->clear();
    }
    host_.ListCleared();
    // The list commands and edit targets go with an empty list; ShowListCommands brings the
    // commands back.
    fraSelection_->hide();
    cmdDoVersionSort_->hide();
    host_.ShowEditTargets(false);
    for (const QPointer<QWidget>& widget : switches_.hidden) {
        if (widget) {
            widget->hide();
        }
    }
    for (const QPointer<QWidget>& widget : switches_.shown) {
        if (widget) {
            widget->show();
        }
    }
    for (const QPointer<QAction>& action : switches_.disabled) {
        if (action) {
            action->setEnabled(false);
        }
    }
    lblStatus_->clear();
    RepaintWindow();
    // Lets pending events run before the caller goes on.
    YieldToEventsNow();
}

// ---- selection

QString ResultListPanel::SelectedFilesCaption() const {
    return lblNumOfFilesSelected_->text();
}

QString ResultListPanel::SelectedDirsCaption() const {
    return lblNumOfDirsSelected_->text();
}

void ResultListPanel::BuildFileArray() {
    // Rows still queued in the model are added first, so the arrays cover every listed row.
    lstMainModel_->FlushPending();
    const SelectionDisplay shown =
        korvane::BuildFileArray(state_, *lstMainModel_, lstMain->selectionModel());
    // What the counters show now is what the rebuild found (or, after its error exit, stays).
    countersBehind_ = false;
    // After an incomplete rebuild the labels keep their previous text.
    if (shown.completed) {
        lblTotalSize_->setText(shown.totalSize);
        lblNumOfFilesSelected_->setText(QString::number(shown.files));
        lblNumOfDirsSelected_->setText(QString::number(shown.folders));
        host_.ShowEditTargets(shown.hasShortcut);
    }
    lstMain->viewport()->update();
}

void ResultListPanel::ShowSelectionButtons(bool shown) {
    fraSelection_->setVisible(shown);
}

void ResultListPanel::FocusList() {
    if (lstMain->isVisible() && lstMain->isEnabled())
        lstMain->setFocus();
}

void ResultListPanel::RunSelectCommand(int command) {
    if (blnListBusy_) {
        return;
    }
    const auto which = static_cast<SelectCommand>(command);
    lstMainModel_->FlushPending();
    auto status = [this](const QString& text) {
        ShowStatus(text);
        RepaintWindow();
    };
    const bool playlist = state_.automation.blnPlaylistMode;
    // Reverse needs the selection from before the command, since it inverts it, so it is read
    // before any clearing.
    std::vector<char> before = SelectedRowFlags(*lstMainModel_, lstMain->selectionModel());
    // All and the single-kind commands start from an empty selection through cmdSelectNone_Click,
    // which also rebuilds the arrays. Reverse keeps the selection until the new one replaces it.
    if (which == SelectCommand::All) {
        status(QStringLiteral("Selecting"));
        WriteToActionLog(state_, LogTime(state_) + SelectCommandLogText(which));
        cmdSelectNone_Click();
    } else if (which == SelectCommand::Reverse) {
        status(QStringLiteral("Selecting"));
        WriteToActionLog(state_, LogTime(state_) + SelectCommandLogText(which));
        RepaintWindow();
    } else {
        cmdSelectNone_Click();
        status(QStringLiteral("Selecting"));
        WriteToActionLog(state_, LogTime(state_) + SelectCommandLogText(which));
        RepaintWindow();
    }
    // RowsToSelect picks the rows for the command, with playlist mode passed on. ApplyRowSelection
    // sets them, and the arrays are then rebuilt once.
    ApplyRowSelection(*lstMainModel_, lstMain->selectionModel(),
                      RowsToSelect(*lstMainModel_, which, before, playlist));
    BuildFileArray();
    lblStatus_->clear();
    RepaintWindow();
}

void ResultListPanel::cmdSelectAll_Click() {
    RunSelectCommand(int(SelectCommand::All));
}
void ResultListPanel::cmdSelectAllDirs_Click() {
    RunSelectCommand(int(SelectCommand::AllFolders));
}
void ResultListPanel::cmdSelectAllFiles_Click() {
    RunSelectCommand(int(SelectCommand::AllFiles));
}
void ResultListPanel::cmdSelectReverse_Click() {
    RunSelectCommand(int(SelectCommand::Reverse));
}

void ResultListPanel::cmdSelectNone_Click() {
    if (blnListBusy_) {
        return;
    }
    ShowStatus(QStringLiteral("De-Selecting"));
    RepaintWindow();
    // Also resets the double-clicked path and the remembered 1-based row index, which becomes 0.
    strSelectedPathName.clear();
    lngSelectedIndex = 0;
    if (lstMain->selectionModel()) {
        lstMain->selectionModel()->clearSelection();
    }
    BuildFileArray();
    lblStatus_->clear();
    RepaintWindow();
}

// ---- progress

void ResultListPanel::ShowProgress(const QString& mode) {
    QWidget* main = window();
    // Any mode but "Hide" shows the window. While it is shown the main window is disabled; hiding
    // enables it again and resets the bar to 0.
    if (mode == QLatin1String("Hide")) {
        if (auto* progress = main->findChild<frmProgress*>()) {
            progress->hide();
            progress->ProgressBar1->setValue(0);
        }
        main->setEnabled(true);
    } else {
        frmProgress& progress = ProgressWindow(state_, main);
        progress.ProgressBar1->setMinimum(0);
        progress.show();
        progress.repaint();
        main->setEnabled(false);
    }
}

// A maximum or value of -1 leaves that setting unchanged. The maximum is clamped to the int range,
// and the value to the bar's maximum. When no window exists yet, a stage without a caption creates
// none, so BeginListSort on a short list sets nothing.
void ResultListPanel::SetProgressStage(const QString& caption, long maximum, long value) {
    // The window is made on first use; the stages of a short list leave it unmade.
    auto* progress = window()->findChild<frmProgress*>();
    if (!caption.isEmpty() && !progress) {
        progress = &ProgressWindow(state_, window());
    }
    if (!progress) {
        return;
    }
    if (!caption.isEmpty()) {
        progress->setWindowTitle(caption);
    }
    if (QProgressBar* bar = progress->ProgressBar1) {
        if (maximum >= 0) {
            bar->setMaximum(int(std::min<long>(maximum, std::numeric_limits<int>::max())));
        }
        if (value >= 0) {
            bar->setValue(int(std::min<long>(value, bar->maximum())));
        }
    }
}

// The bar moves only while the window is shown, but events are yielded on every call.
void ResultListPanel::SetProgressValue(long value) {
    auto* progress = window()->findChild<frmProgress*>();
    if (progress && progress->isVisible()) {
        SetProgressStage(QString(), -1, value);
    }
    YieldToEvents();
}

void ResultListPanel::SizeFormToMain(QWidget* form, QWidget* control) {
    if (!form || !control) {
        return;
    }
    const QPoint topLeft = control->mapTo(form, QPoint(0, 0));
    // The height runs from the control's top to the form's bottom, less five pixels.
    const int height = form->contentsRect().height() - topLeft.y() - 5;
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        // A combo box's height here is that of its drop-down list: as many items as fit.
        const int itemHeight = std::max(1, box->sizeHint().height());
        box->setMaxVisibleItems(std::max(1, height / itemHeight));
        return;
    }
    // Other controls keep their position and width and take this height, never below zero.
    control->setGeometry(control->x(), control->y(), control->width(), std::max(0, height));
    control->update();
}

// ---- the regroup sequence

long ResultListPanel::PlacelstMainInArray(long rowCount) {
    // Returns the count from korvane::PlacelstMainInArray, or 0 without a model. The progress bar
    // follows the copy through SetProgressValue.
    if (!lstMainModel_) {
        return 0;
    }
    lstMainModel_->FlushPending();
    // A list that keeps itself sorted shows its rows in sort order even while a search added
    // them at the end: put them in that order before copying.
    if (state_.columns.blnSorted && !blnListInSortOrder_ && lstMainModel_->RowCount() > 1) {
        // The sort keys of the stored column are taken once for SortedRowOrder. Only rows with
        // text take part, and the selection follows its rows.
        const std::vector<CellKey> keys = ColumnKeys(*lstMainModel_, state_.columns.intSortKey);
        RearrangeKeepingSelection(
            *lstMainModel_, lstMain ? lstMain->selectionModel() : nullptr,
            SortedRowOrder(*lstMainModel_, state_.columns.intSortKey,
                           state_.columns.intSortOrder != 0, keys, RowsWithText(*lstMainModel_)));
        blnListInSortOrder_ = true;
    }
    return korvane::PlacelstMainInArray(*lstMainModel_,
                                        lstMain ? lstMain->selectionModel() : nullptr, rowCount,
                                        strListArray, [this](long i) { SetProgressValue(i); });
}

void ResultListPanel::GrouplstMain(long rowCount, long& itemCount, int groupColumn) {
    itemCount = 0;
    if (!lstMainModel_) {
        return;
    }
    // Rows beyond rowCount are dropped from the array, and its selection flags are kept at the
    // same length.
    if (rowCount < static_cast<long>(strListArray.rows.size())) {
        strListArray.rows.resize(static_cast<size_t>(std::max(0L, rowCount)));
        strListArray.selected.resize(strListArray.rows.size());
    }
    itemCount = korvane::GrouplstMain(*lstMainModel_, lstMain ? lstMain->selectionModel() : nullptr,
                                      strListArray, groupColumn);
    // Marks the rows as already in sort order for the next PlacelstMainInArray.
    blnListInSortOrder_ = true;
    if (!state_.options.blnAllowAll) {
        lstMainModel_->SetListToolTip(QStringLiteral(
            "To adjust columns, click & drag just inside the right edge of the column head."));
    }
}

void ResultListPanel::RemoveUnusedListItems() {
    if (lstMainModel_) {
        lstMainModel_->FlushPending();
        korvane::RemoveUnusedListItems(*lstMainModel_,
                                       lstMain ? lstMain->selectionModel() : nullptr);
    }
}

void ResultListPanel::ShowGroups(long groups) {
    // Kept for BeginListSort, which leaves the groups out of the row count.
    intGroupCount_ = groups;
    lblGroups_->setText(QString::number(groups));
}

void ResultListPanel::GroupListAfterSearch() {
    if (blnListBusy_ || !lstMainModel_) {
        return;
    }
    blnListBusy_ = true;
    // A search sets the list sorted on the stored sort when it starts: the regroup at the end of
    // the previous search left it unsorted. The list is hidden while the rows come, so their
    // order is put in place once, here.
    state_.columns.blnSorted = true;
    // With blnSorted set and the order marked stale, PlacelstMainInArray sorts before copying, in
    // either branch.
    blnListInSortOrder_ = false;
    long groups = 1;
    if (!host_.FastSortTicked()) {
        RemoveUnusedListItems();
        const long n = lstMainModel_->RowCount();
        const long r = PlacelstMainInArray(n);
        state_.columns.blnSorted = false;
        long items = 0;
        GrouplstMain(r, items, state_.columns.intSortKey + 1);
        strListArray.Clear();
        // GroupCount turns the items GrouplstMain reported, together with the row count, into the
        // number shown. The fast branch keeps 1.
        groups = korvane::GroupCount(items, n);
    } else if (state_.columns.blnSorted && !blnListInSortOrder_) {
        PlacelstMainInArray(0);  // sorts only
    }
    blnListBusy_ = false;
    if (lstMain) {
        // The indicator shows the stored sort, whichever branch ran.
        lstMain->header()->setSortIndicator(
            state_.columns.intSortKey,
            state_.columns.intSortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // BuildFileArray sets countersBehind_ to false, so the counter updates queued during the
    // rearrangement find nothing to do.
    BuildFileArray();
    ShowGroups(groups);
}

// ---- column sort and version sort

// Marks the list busy, says "Sorting" and shows the progress window for a long list.
void ResultListPanel::BeginListSort() {
    blnListBusy_ = true;
    lstMainModel_->FlushPending();
    ShowStatus(QStringLiteral("Sorting"));
    RepaintWindow();
    const long items = lstMainModel_->RowCount();
    if (items - intGroupCount_ >= kProgressWindowRows && !host_.FastSortTicked()) {
        SetProgressStage(QStringLiteral("Removing Spacers..."), -1, -1);
        ShowProgress(QStringLiteral("Show"));
    }
    // Sets the bar's maximum to the row count; without a progress window this does nothing.
    SetProgressStage(QString(), items, -1);
}

void ResultListPanel::lstMain_ColumnClick(int headerIndex) {
    // In playlist mode column clicks are ignored, so the list keeps its order.
    if (blnListBusy_ || !lstMainModel_ || state_.automation.blnPlaylistMode) {
        return;
    }
    const int column = headerIndex - 1;
    if (column < 0 || column >= kListColumnCount) {
        return;
    }
    const HoldUserInput hold;
    BeginListSort();
    WriteToActionLog(state_, LogTime(state_) +
                                 QStringLiteral(" User selected to sort by column - ") +
                                 lstMainModel_->headerData(column, Qt::Horizontal).toString());
    // The old spacer rows are left out of the sort, and the list is rebuilt once at the end.
    std::vector<int> rows = RowsWithText(*lstMainModel_);
    const long n = static_cast<long>(rows.size());
    SetProgressStage(QStringLiteral("Sorting..."), n, n / 2);
    YieldToEventsNow();
    // Clicking the current sort column flips the order between ascending (0) and descending (1).
    // Another column is sorted in the current order.
    if (state_.columns.intSortKey == column) {
        state_.columns.intSortOrder = state_.columns.intSortOrder == 0 ? 1 : 0;
    }
    state_.columns.intSortKey = column;
    state_.columns.blnSorted = true;
    QItemSelectionModel* selection = lstMain ? lstMain->selectionModel() : nullptr;
    const std::vector<CellKey> keys = ColumnKeys(*lstMainModel_, column);
    const std::vector<int> order = SortedRowOrder(
        *lstMainModel_, column, state_.columns.intSortOrder != 0, keys, std::move(rows));
    YieldToEventsNow();

    // The sorted order and its groups are put in place in one rebuild of the list.
    long total = 0;
    // Without fast sort, GroupedOrder adds the group rows to the sorted order and counts them in
    // total, and blnSorted is cleared as after every regroup. With fast sort, total stays 0.
    if (!host_.FastSortTicked()) {
        SetProgressStage(QStringLiteral("Saving list items..."), -1, n);
        state_.columns.blnSorted = false;
        SetProgressStage(QStringLiteral("Grouping...."), -1, -1);
        RearrangeKeepingSelection(*lstMainModel_, selection, GroupedOrder(order, keys, total));
    } else {
        RearrangeKeepingSelection(*lstMainModel_, selection, order);
    }
    blnListInSortOrder_ = true;
    if (lstMain) {
        lstMain->header()->setSortIndicator(
            column, state_.columns.intSortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    YieldToEventsNow();
    blnListBusy_ = false;
    BuildFileArray();
    ShowGroups(korvane::GroupCount(total, n));
    // Hiding re-enables the main window that ShowProgress disabled.
    ShowProgress(QStringLiteral("Hide"));
    lblStatus_->clear();
    RepaintWindow();
}

void ResultListPanel::mnuTools_NameVersionSort_Click() {
    cmdDoVersionSort_Click();
}

void ResultListPanel::cmdDoVersionSort_Click() {
    if (blnListBusy_ || !lstMainModel_) {
        return;
    }
    const HoldUserInput hold;
    BeginListSort();
    WriteToActionLog(state_,
                     LogTime(state_) + QStringLiteral(" User selected to do version sort."));
    std::vector<int> rows = RowsWithText(*lstMainModel_);
    const long m = static_cast<long>(rows.size());
    SetProgressStage(QStringLiteral("Sorting..."), m, m / 2);
    YieldToEventsNow();

    QItemSelectionModel* selection = lstMain ? lstMain->selectionModel() : nullptr;
    std::vector<CellKey> names;
    // VersionSortOrder also fills names, the key each row is grouped by. The list then counts as
    // sorted by name, ascending.
    const std::vector<int> order = VersionSortOrder(*lstMainModel_, std::move(rows), &names);
    state_.columns.intSortKey = NameColumn;
    state_.columns.intSortOrder = 0;
    state_.columns.blnSorted = true;
    long total = 0;
    if (!host_.FastSortTicked()) {
        SetProgressStage(QStringLiteral("Saving list items..."), -1, m);
        state_.columns.blnSorted = false;
        SetProgressStage(QStringLiteral("Grouping...."), -1, m / 2);
        RearrangeKeepingSelection(*lstMainModel_, selection, GroupedOrder(order, names, total));
    } else {
        RearrangeKeepingSelection(*lstMainModel_, selection, order);
    }
    blnListInSortOrder_ = true;
    if (lstMain) {
        lstMain->header()->setSortIndicator(NameColumn, Qt::AscendingOrder);
    }
    YieldToEventsNow();
    blnListBusy_ = false;
    BuildFileArray();
    ShowGroups(korvane::GroupCount(total, m));
    ShowProgress(QStringLiteral("Hide"));
    lblStatus_->clear();
    RepaintWindow();
}

// ---- widths

void ResultListPanel::SetColumnWidths() {
    if (!lstMain) {
        return;
    }
    // ComputeColumnWidths gets the options, the stored widths with defaults filled in, and the
    // widths the header shows now (0 for hidden), all in twips.
    ColumnWidthInputs in;
    in.shown = state_.options.blnListItems;
    in.stored = state_.columns.intColumnWidth;
    for (int c = 0; c < kListColumnCount; ++c) {
        if (in.stored[size_t(c)] <= 0) {
            in.stored[size_t(c)] = DefaultColumnWidth(c);  // 0 stands for the default width
        }
    }
    in.pathColumnOff = state_.columns.blnPathColumnOff;
    in.lockColumnWidths = state_.options.blnLockColumnWidths;
    const ColumnScale scale = ListColumnScale();
    QHeaderView* header = lstMain->header();
    for (int c = 0; c < kListColumnCount && c < header->count(); ++c) {
        in.current[size_t(c)] =
            header->isSectionHidden(c) ? 0 : scale.ToTwips(header->sectionSize(c));
    }
    const std::array<int, 27> widths = ComputeColumnWidths(in);
    // Column 0, the name, is left as it is. A computed width of zero pixels hides a column.
    for (int c = 1; c < kListColumnCount && c < header->count(); ++c) {
        const int pixels = scale.ToPixels(widths[size_t(c)]);
        if (pixels <= 0) {
            header->setSectionHidden(c, true);
        } else {
            header->setSectionHidden(c, false);
            header->resizeSection(c, pixels);
        }
    }
}

// ---- list events

void ResultListPanel::lstMain_Click() {
    // Ignored while busy; the end of the rebuild does the same work.
    if (blnListBusy_) {
        return;
    }
    BuildFileArray();
    lblStatus_->clear();
    RepaintWindow();
}

// Selection changes come in bursts. countersQueued_ lets only one counting run be queued, and that
// run counts once for the whole burst.
void ResultListPanel::SelectionChanged() {
    countersBehind_ = true;
    if (!countersQueued_) {
        countersQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { ShowSelectionCounters(); }, Qt::QueuedConnection);
    }
}

void ResultListPanel::ShowSelectionCounters() {
    countersQueued_ = false;
    // A sort or regroup rebuilds the selection and the arrays at its end.
    if (!countersBehind_ || blnListBusy_) {
        return;
    }
    countersBehind_ = false;
    // Only the file and folder counts and the edit targets are refreshed here; the total size
    // waits for BuildFileArray.
    const SelectionTally::Counts counts =
        selectionTally_.Count(*lstMainModel_, lstMain->selectionModel());
    lblNumOfFilesSelected_->setText(QString::number(counts.files));
    lblNumOfDirsSelected_->setText(QString::number(counts.folders));
    host_.ShowEditTargets(counts.hasShortcut);
}

void ResultListPanel::lstMain_ItemClick(int row) {
    if (blnListBusy_ || !lstMainModel_ || row < 0 || row >= lstMainModel_->RowCount()) {
        return;
    }
    ShowStatus(QStringLiteral("Selecting"));
    RepaintWindow();
    QItemSelectionModel* selection = lstMain->selectionModel();
    // A row with an empty name is never left selected.
    if (lstMainModel_->Row(row).name.isEmpty()) {
        selection->select(lstMainModel_->index(row, 0),
                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    } else {
        // lngSelectedIndex is 1-based. A click on row 0 while the current row is elsewhere takes
        // the current row instead: current row 4 gives 5.
        lngSelectedIndex = row + 1;
        const QModelIndex current = selection->currentIndex();
        if (row == 0 && current.isValid() && current.row() != 0) {
            lngSelectedIndex = current.row() + 1;
        }
    }
    // The arrays are rebuilt here only when the last mouse move saw the left button held alone.
    // The current row is set without touching the selection.
    if (blnLeftButtonDown) {
        BuildFileArray();
        selection->setCurrentIndex(lstMainModel_->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    lblStatus_->clear();
    RepaintWindow();
}

void ResultListPanel::lstMain_KeyDown(int key) {
    if (key == Qt::Key_Delete) {
        auto notBlankOrZero = [](const QLabel* label) {
            const QString text = label->text().trimmed();
            return !text.isEmpty() && text != QLatin1String("0");
        };
        // A counter showing blank or "0" means there is nothing to delete. When either counter is
        // above zero, Delete runs the host's delete command.
        if (lstMain && lstMain->isVisible() &&
            (notBlankOrZero(lblNumOfDirsSelected_) || notBlankOrZero(lblNumOfFilesSelected_))) {
            // The Delete button's command; it lives with the delete action.
            host_.cmdDeleteSelected_Click();
        }
    } else if (key == Qt::Key_F5 && lstMain) {
        lstMain->viewport()->update();
    }
}

void ResultListPanel::lstMain_MouseUp(Qt::MouseButton button, const QPoint& position) {
    if (button != Qt::RightButton) {
        return;
    }
    ++lngRightClickCount;
    // lngRightClickCount grows with every right release, so the warning comes at most once in a
    // run.
    if (lngRightClickCount == 1 && !state_.options.blnNoContextMenuWarning &&
        state_.platform.prompter) {
        state_.platform.prompter->MsgBox(kContextMenuWarning, vbOKOnly + vbCritical, {});
    }
    if (lstMain && lstMainModel_)
        host_.ShowContextMenu(*lstMain, *lstMainModel_, position);
}

void ResultListPanel::lstMain_DblClick(int row) {
    // The row under the pointer: a remembered index may point elsewhere after a regroup.
    if (blnListBusy_ || !lstMainModel_ || row < 0 || row >= lstMainModel_->RowCount() ||
        lstMainModel_->Row(row).name.isEmpty()) {
        return;
    }
    strSelectedPathName = lstMainModel_->CellText(row, PathNameSubItem);
    strSelectedType = lstMainModel_->CellText(row, TypeSubItem).trimmed();
    if (state_.automation.blnPlaylistMode) {
        // In playlist mode a double click toggles the row's mark and opens nothing. A marked name
        // reverts to the file colour; otherwise the name, the Type to PathName cells and Year-Rank
        // turn green.
        const bool marked = lstMainModel_->CellColour(row, NameColumn) == kPlaylistMark;
        const std::uint32_t colour = marked ? kColourFile : kPlaylistMark;
        lstMainModel_->SetCellColour(row, NameColumn, colour);
        for (int c = TypeSubItem; c <= PathNameSubItem; ++c) {
            lstMainModel_->SetCellColour(row, c, colour);
        }
        lstMainModel_->SetCellColour(row, YRYearRank, colour);
        lstMain->viewport()->update();
        return;
    }
    QString target = strSelectedPathName;
    // The text after the last dot decides. The contains test is needed because a name without a
    // dot yields itself, so a file named "lnk" would pass. For a shortcut, the link's target path
    // is opened instead.
    if (target.section(QLatin1Char('.'), -1).toLower() == QLatin1String("lnk") &&
        target.contains(QLatin1Char('.'))) {
        target = lstMainModel_->CellText(row, TargetPathOfLinkSubItem);
    }
    host_.OpenListedObject(target, strSelectedType);
}

}  // namespace korvane
