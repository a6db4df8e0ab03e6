// The main window's work on the result list: the selection commands and arrays, the column sort
// and the regrouping, the version sort, the column widths, the list's mouse and key events,
// clearing the list and the hand-back from other windows on activation.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/ui/frmSearch.h"
#include "common/ActionLog.h"
#include "common/PathCase.h"
#include "common/YieldToEvents.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "common/ui/frmProgress.h"
#include "results/ColumnWidths.h"
#include "results/Grouping.h"
#include "results/ResultList.h"
#include "results/Selection.h"
#include "results/Sorting.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kProgressWindowRows = 2000;  // from this many rows (less groups) on
// Stored column widths are kept in twips; a stored width of 1500 becomes 1500 / 15 = 100 pixels.
constexpr int kTwipsPerPixel = 15;
constexpr std::uint32_t kPlaylistMark = 0x008000;  // green

// This warning appears on the first right click of each run, unless the options turn it off.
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
    "You can turn off this warning completely in options. \r\n\r\n"
    "THERE MAY BE PROBLEMS WITH THE CONTEXT MENU IF YOU ARE USING WINDOWS VISTA OR BEYOND.");

// This message appears when a double-clicked object has no target, no launcher is available, or
// the launcher fails to open it.
const QString kCannotOpen = QStringLiteral(
    "Unable to find any way to open that file, "
    "There is most likely missing information in the registry file."
    "You can view this file with notepad, if you select 'view as text' in the 'run' menu.");

// Each entry gives one button of the selection row: its object name (later used to find and
// connect it), its caption and its tool tip.
struct SelectButton {
    const char* name;
    const char* caption;
    const char* toolTip;
};
// The array order is the order of the buttons in the row. The version-sort button is later
// inserted at index 5, right after these five.
constexpr SelectButton kSelectButtons[] = {
    {"cmdSelectAll", "All", "Select all objects listed below."},
    {"cmdSelectAllDirs", "All Folders", "Select all folders"},
    {"cmdSelectAllFiles", "All Files", "Select all files."},
    {"cmdSelectNone", "None &-", "De-select everything."},
    {"cmdSelectReverse", "Reverse",
     "De-select currently selected and select the object(s) not currently selected."},
};

// Reaches a control or menu entry of another concern by name; null until that concern made it.
template <class T>
T* Named(const QObject* window, const char* name) {
    // The search goes through all descendants and returns null when nothing of type T has that
    // name. Every caller checks for null, so a control that has not been built yet is skipped
    // without complaint.
    return window->findChild<T*>(QString::fromLatin1(name));
}

// The tests run in order: first QAction, then QMenu, then QWidget.
void SetEnabledByName(const QObject* window, const char* name, bool enabled) {
    if (auto* action = Named<QAction>(window, name)) {
        action->setEnabled(enabled);
    } else if (auto* menu = Named<QMenu>(window, name)) {
        menu->menuAction()->setEnabled(enabled);
    } else if (auto* widget = Named<QWidget>(window, name)) {
        widget->setEnabled(enabled);
    }
}

void SetVisibleByName(const QObject* window, const char* name, bool visible) {
    if (auto* widget = Named<QWidget>(window, name)) {
        widget->setVisible(visible);
    }
}

// A missing check box counts as unticked, so a chkFastSort that has not been built yet means a
// full sort with regrouping.
bool IsTicked(const QObject* window, const char* name) {
    auto* box = Named<QCheckBox>(window, name);
    return box && box->isChecked();
}

void SetCaption(const QObject* window, const char* name, const QString& text) {
    if (auto* label = Named<QLabel>(window, name)) {
        label->setText(text);
    }
}

}  // namespace

// Watches the list for the events the window answers itself (mouse moves and releases, keys,
// double clicks) and swallows the list's input while a sort or regroup rebuilds it.
class ListWorkEvents : public QObject {
public:
    // Parented to the window, so it lives exactly as long as the window.
    explicit ListWorkEvents(frmSearch& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::Wheel:
                // Returning true swallows these events before the list sees them. Mouse moves are
                // never swallowed, so the button state below stays current even during a rebuild.
                if (window_.blnListBusy_) {
                    return true;  // no re-entry into a half-built list
                }
                break;
            default:
                break;
        }
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // This is true only while the left button alone is held. lstMain_ItemClick reads it to
            // rebuild the selection arrays during a drag.
            window_.blnLeftButtonDown = mouse->buttons() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   watched == window_.lstMain->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A right release opens the context menu. A left release away from the rows is queued,
            // so lstMain_Click reads the selection only after the view has handled the release
            // itself.
            if (mouse->button() == Qt::RightButton) {
                window_.lstMain_MouseUp(mouse->button(), mouse->position().toPoint());
            } else if (mouse->button() == Qt::LeftButton &&
                       !window_.lstMain->indexAt(mouse->position().toPoint()).isValid()) {
                // A click beside the rows changes the selection too.
                QMetaObject::invokeMethod(
                    &window_, [this] { window_.lstMain_Click(); }, Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::KeyPress && watched == window_.lstMain) {
            // Keys arrive at lstMain itself, not at its viewport. The filter sees them before the
            // view does, so the handler runs before the view moves its selection.
            window_.lstMain_KeyDown(static_cast<QKeyEvent*>(event)->key());
        }
        // Returning the base result lets the view handle normally everything that was not
        // swallowed above.
        return QObject::eventFilter(watched, event);
    }

private:
    frmSearch& window_;
};

// Each part first looks for an existing control by name; only missing ones are built. The wiring
// below then connects whatever exists under the expected names.
void frmSearch::BuildListWork() {
    // This is null when the frame's layout is not a box layout. New frames are still created in
    // that case, but they are not placed in any layout.
    auto* results = qobject_cast<QBoxLayout*>(fraResults_->layout());

    if (!Named<QWidget>(this, "fraSelection")) {
        auto* frame = new QWidget(fraResults_);
        frame->setObjectName(QStringLiteral("fraSelection"));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        for (const SelectButton& spec : kSelectButtons) {
            auto* button = new QPushButton(QString::fromLatin1(spec.caption), frame);
            button->setObjectName(QString::fromLatin1(spec.name));
            button->setToolTip(QString::fromLatin1(spec.toolTip));
            row->addWidget(button);
        }
        row->addStretch(1);
        if (results) {
            results->insertWidget(0, frame);
        }
        // The row starts hidden, and ClearList hides it again whenever the list is emptied.
        frame->hide();
    }
    if (!Named<QWidget>(this, "cmdDoVersionSort")) {
        auto* button = new QPushButton(QStringLiteral("Name &Version Sort"), fraResults_);
        button->setObjectName(QStringLiteral("cmdDoVersionSort"));
        if (auto* row = Named<QWidget>(this, "fraSelection"); row && row->layout()) {
            button->setParent(row);
            // The five select buttons sit at indexes 0 to 4 and the stretch at 5, so inserting at
            // 5 puts this button after "Reverse" and before the stretch.
            static_cast<QBoxLayout*>(row->layout())->insertWidget(5, button);
        }
        button->hide();
    }
    if (auto* button = Named<QWidget>(this, "cmdDoVersionSort")) {
        button->setToolTip(
            QStringLiteral("Group by name (ascending) and version number (descending)."));
    }
    // The status and counter labels this concern writes, when the layout has none of its own.
    const char* labels[] = {"lblStatus", "lblGroups", "lblNumOfFilesSelected",
                            "lblNumOfDirsSelected", "lblTotalSize"};
    // The extra row is only created once at least one label turns out to be missing.
    QWidget* counterRow = nullptr;
    for (const char* name : labels) {
        if (Named<QLabel>(this, name)) {
            continue;
        }
        if (!counterRow) {
            counterRow = new QWidget(fraResults_);
            counterRow->setObjectName(QStringLiteral("fraListWorkLabels"));
            auto* row = new QHBoxLayout(counterRow);
            row->setContentsMargins(0, 0, 0, 0);
            if (results) {
                results->addWidget(counterRow);
            }
        }
        auto* label = new QLabel(counterRow);
        label->setObjectName(QString::fromLatin1(name));
        counterRow->layout()->addWidget(label);
    }
    // The list counts as one group until a sort or regroup reports otherwise.
    SetCaption(this, "lblGroups", QStringLiteral("1"));

    // The names are looked up after all the building above, so buttons made by this call and
    // buttons made elsewhere are wired the same way.
    const std::pair<const char*, void (frmSearch::*)()> handlers[] = {
        {"cmdSelectAll", &frmSearch::cmdSelectAll_Click},
        {"cmdSelectAllDirs", &frmSearch::cmdSelectAllDirs_Click},
        {"cmdSelectAllFiles", &frmSearch::cmdSelectAllFiles_Click},
        {"cmdSelectNone", &frmSearch::cmdSelectNone_Click},
        {"cmdSelectReverse", &frmSearch::cmdSelectReverse_Click},
        {"cmdDoVersionSort", &frmSearch::cmdDoVersionSort_Click},
    };
    for (const auto& [name, handler] : handlers) {
        if (auto* button = Named<QAbstractButton>(this, name)) {
            connect(button, &QAbstractButton::clicked, this, handler);
        }
    }
    // This menu entry is made by another part of the window; when it does not exist yet, it stays
    // unconnected.
    if (auto* entry = Named<QAction>(this, "mnuTools_NameVersionSort")) {
        connect(entry, &QAction::triggered, this, &frmSearch::mnuTools_NameVersionSort_Click);
    }

    if (lstMain) {
        auto* events = new ListWorkEvents(*this);
        lstMain->installEventFilter(events);
        lstMain->viewport()->installEventFilter(events);
        // The header's viewport is filtered too, so column clicks are swallowed while the list is
        // busy.
        lstMain->header()->viewport()->installEventFilter(events);
        // Mouse tracking delivers moves even with no button held, so blnLeftButtonDown drops back
        // to false once a drag ends.
        lstMain->viewport()->setMouseTracking(true);
        lstMain->setEditTriggers(QAbstractItemView::NoEditTriggers);  // labels are never edited
        lstMain->header()->setSectionsClickable(true);
        lstMain->header()->setSortIndicatorShown(false);
        connect(lstMain->header(), &QHeaderView::sectionClicked, this,
                [this](int section) { lstMain_ColumnClick(section + 1); });
        connect(lstMain, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            // The item handler runs first, so lngSelectedIndex is already set when lstMain_Click
            // rebuilds the selection arrays.
            lstMain_ItemClick(index.row());
            lstMain_Click();
        });
        connect(lstMain, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { lstMain_DblClick(index.row()); });
    }
    if (lstMainModel_) {
        // Rows added by a search stand in the order they were found until the next sort.
        connect(lstMainModel_, &QAbstractItemModel::rowsInserted, this,
                [this] { blnListInSortOrder_ = false; });
    }
    // Every focus change in the application passes through here; OnFocusWindowChanged decides
    // whether it counts as an activation.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &frmSearch::OnFocusWindowChanged);
}

// ---- activation

void frmSearch::OnFocusWindowChanged(QWindow* now) {
    // Only a return from another window of this program counts; coming back from another
    // application, focus passes through no window of ours.
    if (now && now == windowHandle()) {
        // This is true only when the previous focus window was non-null and different. For
        // example, closing the options window gives last = options and now = main, which counts.
        // Returning from another application leaves last as null, which does not count.
        const bool fromOwnWindow = lastFocusWindow_ && lastFocusWindow_ != now;
        // The very first time the window gets focus always counts, whatever came before.
        if (!blnActivatedOnce_ || fromOwnWindow) {
            blnActivatedOnce_ = true;
            Form_Activate();
        }
    }
    // The window is recorded on every change, including null; that null is how a return from
    // another application is told apart.
    lastFocusWindow_ = now;
}

void frmSearch::Form_Activate() {
    // Also set on a direct call, for example after an action, so the next focus change is not
    // treated as the first activation.
    blnActivatedOnce_ = true;
    // During a sort or regroup the whole hand-back waits. Its flags stay set until a later
    // activation finds the list free.
    if (blnListBusy_) {
        return;
    }
    // (1) The folder walkers' quiet flag belongs to the search and starts clear for each one.

    // (2) Regroup once per options OK or Apply, the old spacer rows removed first, so spacer
    // rows never multiply however often the window is activated afterwards.
    if (state_.strActiveForm == QLatin1String("frmOptions") && state_.blnRegroupAfterOptions) {
        // The flag is cleared before the regroup, and also when fast sort skips it, so repeated
        // activations after the same OK never regroup twice.
        state_.blnRegroupAfterOptions = false;
        if (!IsTicked(this, "chkFastSort") && lstMainModel_) {
            blnListBusy_ = true;
            // The order matters. Spacer rows are removed, the rows are copied into strListArray,
            // and the regroup then works from that copy. GrouplstMain takes the zero-based sort
            // key plus one, so key 2 groups by 3.
            RemoveUnusedListItems();
            const long n = lstMainModel_->RowCount();
            const long r = PlacelstMainInArray(n);
            // With blnSorted false, a later PlacelstMainInArray does not re-sort the grouped list.
            state_.columns.blnSorted = false;
            repaint();
            long items = 0;
            GrouplstMain(r, items, state_.columns.intSortKey + 1);
            // The copy is only needed during the regroup; it is cleared right after, so the next
            // sequence starts with no old rows.
            strListArray.Clear();
            blnListBusy_ = false;
        }
    }

    // (3)
    state_.action.strCreateFileKind.clear();

    // (4) After an action, or a delete that asks for the search again.
    auto repeatSearch = [this] {
        if (auto* status = Named<QLabel>(this, "lblStatus")) {
            status->setText(QStringLiteral("Repeat Searching"));
            status->setVisible(true);
        }
        repaint();
        if (auto* search = Named<QAbstractButton>(this, "cmdSearch")) {
            // This presses the search button as the user would, so the search runs through its own
            // handlers.
            search->click();
        }
    };
    ActionRequest& action = state_.action;
    const bool repeatTicked = IsTicked(this, "chkRepeatSearch");
    // Action done: the search repeats if chkRepeatSearch is ticked, otherwise the list is cleared
    // because it may be out of date. In both cases both flags are reset for the next action.
    if (action.blnActionDone) {
        if (repeatTicked) {
            repeatSearch();
        } else {
            ClearList();
        }
        action.blnActionDone = false;
        action.blnActionCancelled = false;
    } else if (!action.blnActionCancelled) {
        // Neither done nor cancelled: only a delete's request, with the box ticked, repeats the
        // search. A cancelled action leaves the list as it is.
        if (repeatTicked && blnRepeatAfterDelete) {
            blnRepeatAfterDelete = false;
            repeatSearch();
            action.blnActionDone = false;
            action.blnActionCancelled = false;
        }
    }
    // A delete's repeat request is answered at this hand-back, honoured or not: a later
    // activation must not run a search nobody asked for any more.
    blnRepeatAfterDelete = false;

    // (5) Focus, only while the window takes input.
    if (!isEnabled()) {
        // The window is disabled while the progress window is shown, so no control is focused
        // then.
        return;
    }
    auto focus = [this](const char* name) {
        if (auto* widget = Named<QWidget>(this, name);
            widget && widget->isVisible() && widget->isEnabled()) {
            widget->setFocus();
        }
    };
    // Focus goes to cmdEditTargets while this menu entry is visible. Otherwise it goes to the
    // search text, when a search can start outside playlist mode. Otherwise it goes to
    // chkFastSort. A target that is hidden or disabled gets no focus at all.
    auto* banner = Named<QAction>(this, "mnuShortcutsWarning");
    auto* search = Named<QWidget>(this, "cmdSearch");
    if (banner && banner->isVisible()) {
        focus("cmdEditTargets");
    } else if (search && search->isEnabled() && !state_.automation.blnPlaylistMode) {
        focus("cmbSearchFor");
    } else {
        focus("chkFastSort");
    }
}

// ---- clearing

void frmSearch::ClearList() {
    if (lstMainModel_) {
        lstMainModel_->Clear();
    }
    // The selection arrays are emptied together with the rows, so no action can still see objects
    // from the cleared list.
    strListArray.Clear();
    const char* counters[] = {"lblNumOfFilesSelected", "lblNumOfDirsSelected", "lblNumOfFilesFound",
                              "lblNumOfDirsFound",     "lblNumOfFilesAttrib",  "lblNumOfDirsAttrib",
                              "lblTotalSize"};
    for (const char* name : counters) {
        if (auto* label = Named<QLabel>(this, name)) {
            // The counters may have been recoloured earlier; they go back to black so the next
            // fill starts plain.
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, Qt::black);
            label->setPalette(palette);
        }
    }
    for (const char* name : counters) {
        SetCaption(this, name, QString());
    }
    if (search_) {
        // Search() is only reached when search_ exists.
        Search().ResetFound();
    }
    SetVisibleByName(this, "fraSelection", false);
    SetVisibleByName(this, "fraStandardAction", false);
    // Delete and Rename may have been hidden by an earlier result; they are shown again for the
    // next one.
    SetVisibleByName(this, "cmdDeleteSelected", true);
    SetVisibleByName(this, "cmdRenameSelected", true);
    SetVisibleByName(this, "cmdDoVersionSort", false);
    SetVisibleByName(this, "cmdEditTargets", false);
    const char* menus[] = {"mnuRun",
                           "mnuActions",
                           "mnuTools_CreateMPLfromCombo",
                           "mnuTools_DeleteFolderContentsOnly",
                           "mnuTools_FolderSummary",
                           "mnuTools_NameVersionSort",
                           "mnuTools_RemoveUnAndMove",
                           "mnuTools_BypassMPL",
                           "mnuTools_NewSearchFor"};
    // These menus stay disabled until a new result enables them. Names that have not been built
    // yet are skipped.
    for (const char* name : menus) {
        SetEnabledByName(this, name, false);
    }
    SetCaption(this, "lblStatus", QString());
    repaint();
    // Yielding lets the empty list and blank counters be drawn before whatever follows.
    YieldToEventsNow();
}

// ---- selection

void frmSearch::BuildFileArray() {
    if (!lstMainModel_) {
        return;
    }
    // Rows still pending are pushed into the model first, so the selection is read against every
    // row.
    lstMainModel_->FlushPending();
    // The callback gives each selected path its case via GetObjectCase, with the kind "File" or
    // "Folder" taken from the row.
    const SelectionDisplay shown = korvane::BuildFileArray(
        state_, *lstMainModel_, lstMain ? lstMain->selectionModel() : nullptr,
        [this](const QString& path, bool isFile) {
            QString text = path;
            QString kind = isFile ? QStringLiteral("File") : QStringLiteral("Folder");
            return GetObjectCase(state_, text, kind);
        });
    // When the build does not complete, the counters and the Edit Targets button keep their
    // previous values.
    if (shown.completed) {
        SetCaption(this, "lblTotalSize", shown.totalSize);
        SetCaption(this, "lblNumOfFilesSelected", QString::number(shown.files));
        SetCaption(this, "lblNumOfDirsSelected", QString::number(shown.folders));
        SetVisibleByName(this, "cmdEditTargets", shown.hasShortcut);
    }
    if (lstMain) {
        lstMain->viewport()->update();
    }
}

void frmSearch::RunSelectCommand(int command) {
    if (blnListBusy_ || !lstMainModel_ || !lstMain) {
        return;
    }
    // Each caller passes int(SelectCommand::...), so the cast gets back the command it was given.
    const auto which = static_cast<SelectCommand>(command);
    lstMainModel_->FlushPending();
    auto status = [this](const QString& text) {
        if (auto* label = Named<QLabel>(this, "lblStatus")) {
            label->setText(text);
            label->setVisible(true);
        }
        repaint();
    };
    const bool playlist = state_.automation.blnPlaylistMode;
    // The flags are read before any clearing below, so RowsToSelect sees the selection as the user
    // left it. For Reverse, nothing is cleared at all.
    std::vector<char> before = SelectedRowFlags(*lstMainModel_, lstMain->selectionModel());
    if (which == SelectCommand::All) {
        status(QStringLiteral("Selecting"));
        WriteToActionLog(state_, LogTime(state_) + SelectCommandLogText(which));
        // Here the status is set before the clear, and cmdSelectNone_Click then writes
        // "De-Selecting" and blanks it. The other commands clear first and set "Selecting"
        // afterwards.
        cmdSelectNone_Click();
    } else if (which == SelectCommand::Reverse) {
        status(QStringLiteral("Selecting"));
        WriteToActionLog(state_, LogTime(state_) + SelectCommandLogText(which));
        repaint();
    } else {
        cmdSelectNone_Click();
        status(QStringLiteral("Selecting"));
        WriteToActionLog(state_, LogTime(state_) + SelectCommandLogText(which));
        repaint();
    }
    // The new selection is applied in one step and then read back into the arrays and counters.
    ApplyRowSelection(*lstMainModel_, lstMain->selectionModel(),
                      RowsToSelect(*lstMainModel_, which, before, playlist));
    BuildFileArray();
    SetCaption(this, "lblStatus", QString());
    repaint();
}

void frmSearch::cmdSelectAll_Click() {
    RunSelectCommand(int(SelectCommand::All));
}
void frmSearch::cmdSelectAllDirs_Click() {
    RunSelectCommand(int(SelectCommand::AllFolders));
}
void frmSearch::cmdSelectAllFiles_Click() {
    RunSelectCommand(int(SelectCommand::AllFiles));
}
void frmSearch::cmdSelectReverse_Click() {
    RunSelectCommand(int(SelectCommand::Reverse));
}

void frmSearch::cmdSelectNone_Click() {
    if (blnListBusy_) {
        return;
    }
    if (auto* label = Named<QLabel>(this, "lblStatus")) {
        label->setText(QStringLiteral("De-Selecting"));
        label->setVisible(true);
    }
    repaint();
    strSelectedPathName.clear();
    // Zero means no row is chosen; elsewhere the index is one-based.
    lngSelectedIndex = 0;
    if (lstMain && lstMain->selectionModel()) {
        lstMain->selectionModel()->clearSelection();
    }
    BuildFileArray();
    SetCaption(this, "lblStatus", QString());
    repaint();
}

// ---- progress

void frmSearch::ShowProgress(const QString& mode) {
    // Only the exact text "Hide" hides; any other mode shows the window.
    if (mode == QLatin1String("Hide")) {
        if (auto* window = findChild<frmProgress*>(QStringLiteral("frmProgress"))) {
            window->hide();
            // The bar is reset to 0, so the next use starts empty.
            window->ProgressBar1->setValue(0);
        }
        // Re-enabled even when no progress window was ever shown, so the caller may always end
        // with Hide.
        setEnabled(true);
    } else {
        frmProgress& window = ProgressWindow(state_, this);
        window.ProgressBar1->setMinimum(0);
        window.show();
        window.repaint();
        // The main window takes no input while the progress window shows; ShowProgress("Hide") is
        // what gives input back.
        setEnabled(false);
    }
}

// A maximum or value of -1 leaves that part unchanged, and an empty caption keeps the current
// title.
void frmSearch::SetProgressStage(const QString& caption, long maximum, long value) {
    // The window is made on first use; the stages of a short list leave it unmade.
    if (!caption.isEmpty() && !findChild<frmProgress*>(QStringLiteral("frmProgress"))) {
        ProgressWindow(state_, this);
    }
    auto* window = findChild<frmProgress*>(QStringLiteral("frmProgress"));
    if (!window) {
        return;
    }
    if (!caption.isEmpty()) {
        window->setWindowTitle(caption);
    }
    if (QProgressBar* bar = window->ProgressBar1) {
        if (maximum >= 0) {
            // The maximum is clamped to the int range; for example, 3,000,000,000 becomes INT_MAX.
            bar->setMaximum(int(std::min<long>(maximum, std::numeric_limits<int>::max())));
        }
        if (value >= 0) {
            // The value is clamped to the bar's maximum; for example, a value of 5 with a maximum
            // of 3 shows 3.
            bar->setValue(int(std::min<long>(value, bar->maximum())));
        }
    }
}

void frmSearch::SetProgressValue(long value) {
    auto* window = findChild<frmProgress*>(QStringLiteral("frmProgress"));
    // Only a window already on screen is updated, but events are yielded either way so the screen
    // keeps responding during long loops.
    if (window && window->isVisible()) {
        SetProgressStage(QString(), -1, value);
    }
    YieldToEvents();
}

void frmSearch::SizeFormToMain(QWidget* form, QWidget* control) {
    if (!form || !control) {
        return;
    }
    const QPoint topLeft = control->mapTo(form, QPoint(0, 0));
    // The control is stretched down to 5 pixels above the form's bottom edge. For example, a form
    // 400 high with the control at y = 100 gives 400 − 100 − 5 = 295.
    const int height = form->contentsRect().height() - topLeft.y() - 5;
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        // A combo box's height here is that of its drop-down list: as many items as fit.
        const int itemHeight = std::max(1, box->sizeHint().height());
        // With 295 pixels available and items 22 high, the drop-down shows 295 / 22 = 13 items; it
        // always shows at least 1.
        box->setMaxVisibleItems(std::max(1, height / itemHeight));
        return;
    }
    // A negative room, when the control sits below the form's edge, is clamped to a height of 0.
    control->setGeometry(control->x(), control->y(), control->width(), std::max(0, height));
    control->update();
}

// ---- the regroup sequence

long frmSearch::PlacelstMainInArray(long rowCount) {
    if (!lstMainModel_) {
        return 0;
    }
    // Rows still pending are pushed into the model first, so the copy and the sort see every row.
    lstMainModel_->FlushPending();
    // A list that keeps itself sorted shows its rows in sort order even while a search added
    // them at the end: put them in that order before copying.
    if (state_.columns.blnSorted && !blnListInSortOrder_ && lstMainModel_->RowCount() > 1) {
        // The keys are read from the current sort column. Only rows with text are reordered, and
        // the selection moves with its rows.
        const std::vector<CellKey> keys = ColumnKeys(*lstMainModel_, state_.columns.intSortKey);
        RearrangeKeepingSelection(
            *lstMainModel_, lstMain ? lstMain->selectionModel() : nullptr,
            SortedRowOrder(*lstMainModel_, state_.columns.intSortKey,
                           state_.columns.intSortOrder != 0, keys, RowsWithText(*lstMainModel_)));
        blnListInSortOrder_ = true;
    }
    // Every row is copied into strListArray, with progress reported per row; the return value is
    // the count that GrouplstMain is then given.
    return korvane::PlacelstMainInArray(*lstMainModel_,
                                        lstMain ? lstMain->selectionModel() : nullptr, rowCount,
                                        strListArray, [this](long i) { SetProgressValue(i); });
}

void frmSearch::GrouplstMain(long rowCount, long& itemCount, int groupColumn) {
    // itemCount is reset first, so callers read 0 when there is no model.
    itemCount = 0;
    if (!lstMainModel_) {
        return;
    }
    // The copy is trimmed to the row count given. For example, 10 copied rows and a rowCount of 8
    // leave 8, and the selection flags stay the same length as the rows.
    if (rowCount < static_cast<long>(strListArray.rows.size())) {
        strListArray.rows.resize(static_cast<size_t>(std::max(0L, rowCount)));
        strListArray.selected.resize(strListArray.rows.size());
    }
    itemCount = korvane::GrouplstMain(*lstMainModel_, lstMain ? lstMain->selectionModel() : nullptr,
                                      strListArray, groupColumn);
    // The regrouped list is now in the order it shows, so PlacelstMainInArray will not re-sort it.
    blnListInSortOrder_ = true;
    // This tool tip reaches the view through the rowsInserted connection made when the list was
    // built.
    if (!state_.options.blnAllowAll) {
        lstMainModel_->SetListToolTip(QStringLiteral(
            "To adjust columns, click & drag just inside the right edge of the column head."));
    }
}

void frmSearch::RemoveUnusedListItems() {
    if (lstMainModel_) {
        lstMainModel_->FlushPending();
        korvane::RemoveUnusedListItems(*lstMainModel_,
                                       lstMain ? lstMain->selectionModel() : nullptr);
    }
}

void frmSearch::ShowGroups(long groups) {
    // The count is kept because BeginListSort subtracts it from the row count to decide on the
    // progress window.
    intGroupCount_ = groups;
    SetCaption(this, "lblGroups", QString::number(groups));
}

void frmSearch::GroupListAfterSearch() {
    // Returning while busy also keeps a search's end from rebuilding a list that a sort is already
    // rebuilding.
    if (blnListBusy_ || !lstMainModel_) {
        return;
    }
    blnListBusy_ = true;
    // With fast sort the count stays 1, because no regroup runs.
    long groups = 1;
    if (!IsTicked(this, "chkFastSort")) {
        RemoveUnusedListItems();
        const long n = lstMainModel_->RowCount();
        const long r = PlacelstMainInArray(n);
        state_.columns.blnSorted = false;
        long items = 0;
        GrouplstMain(r, items, state_.columns.intSortKey + 1);
        strListArray.Clear();
        groups = korvane::GroupCount(items, n);
    } else if (state_.columns.blnSorted && !blnListInSortOrder_) {
        PlacelstMainInArray(0);  // sorts only
    }
    // Busy is cleared before BuildFileArray, so the list's clicks and keys get through again.
    blnListBusy_ = false;
    BuildFileArray();
    ShowGroups(groups);
}

// ---- column sort and version sort

// Marks the list busy, says "Sorting" and shows the progress window for a long list.
void frmSearch::BeginListSort() {
    // Every caller must clear blnListBusy_ itself once the rebuild ends. The caller must also have
    // checked that lstMainModel_ exists.
    blnListBusy_ = true;
    lstMainModel_->FlushPending();
    if (auto* status = Named<QLabel>(this, "lblStatus")) {
        status->setText(QStringLiteral("Sorting"));
        status->setVisible(true);
    }
    repaint();
    const long items = lstMainModel_->RowCount();
    // Spacer rows do not count towards the threshold. For example, 2100 rows in 150 groups gives
    // 1950, below 2000, so no progress window appears. With fast sort ticked the window never
    // appears.
    if (items - intGroupCount_ >= kProgressWindowRows && !IsTicked(this, "chkFastSort")) {
        SetProgressStage(QStringLiteral("Removing Spacers..."), -1, -1);
        ShowProgress(QStringLiteral("Show"));
    }
    // This only sets the maximum, and only if a progress window has already been made.
    SetProgressStage(QString(), items, -1);
}

void frmSearch::lstMain_ColumnClick(int headerIndex) {
    // In playlist mode, column clicks do not sort.
    if (blnListBusy_ || !lstMainModel_ || state_.automation.blnPlaylistMode) {
        return;
    }
    const int column = headerIndex - 1;
    // Header indexes outside 1 to kListColumnCount are ignored.
    if (column < 0 || column >= kListColumnCount) {
        return;
    }
    BeginListSort();
    WriteToActionLog(state_, LogTime(state_) +
                                 QStringLiteral(" User selected to sort by column - ") +
                                 lstMainModel_->headerData(column, Qt::Horizontal).toString());
    // The old spacer rows are left out of the sort, and the list is rebuilt once at the end.
    std::vector<int> rows = RowsWithText(*lstMainModel_);
    const long n = static_cast<long>(rows.size());
    // The bar starts half full while the sort runs.
    SetProgressStage(QStringLiteral("Sorting..."), n, n / 2);
    YieldToEventsNow();
    // Clicking the current column again flips the order; clicking another column keeps the order.
    // For example, column 2 ascending, then a click on 2 gives descending, and then a click on 3
    // sorts column 3 descending.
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
    if (!IsTicked(this, "chkFastSort")) {
        SetProgressStage(QStringLiteral("Saving list items..."), -1, n);
        // The grouped result contains spacer rows, so it is recorded as not sorted, and
        // PlacelstMainInArray will not re-sort it later.
        state_.columns.blnSorted = false;
        SetProgressStage(QStringLiteral("Grouping...."), -1, -1);
        // GroupedOrder returns the sorted rows with their group breaks and writes its item count
        // into total, which is then used for the group count.
        RearrangeKeepingSelection(*lstMainModel_, selection, GroupedOrder(order, keys, total));
    } else {
        RearrangeKeepingSelection(*lstMainModel_, selection, order);
    }
    blnListInSortOrder_ = true;
    if (lstMain) {
        // The header indicator follows intSortOrder: 0 shows ascending, and anything else shows
        // descending.
        lstMain->header()->setSortIndicator(
            column, state_.columns.intSortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    YieldToEventsNow();
    blnListBusy_ = false;
    BuildFileArray();
    ShowGroups(korvane::GroupCount(total, n));
    // This also re-enables the window, even when the progress window was never shown for a short
    // list.
    ShowProgress(QStringLiteral("Hide"));
    SetCaption(this, "lblStatus", QString());
    repaint();
}

void frmSearch::mnuTools_NameVersionSort_Click() {
    cmdDoVersionSort_Click();
}

void frmSearch::cmdDoVersionSort_Click() {
    if (blnListBusy_ || !lstMainModel_) {
        return;
    }
    BeginListSort();
    WriteToActionLog(state_,
                     LogTime(state_) + QStringLiteral(" User selected to do version sort."));
    std::vector<int> rows = RowsWithText(*lstMainModel_);
    const long m = static_cast<long>(rows.size());
    SetProgressStage(QStringLiteral("Sorting..."), m, m / 2);
    YieldToEventsNow();

    QItemSelectionModel* selection = lstMain ? lstMain->selectionModel() : nullptr;
    std::vector<QString> folded;
    // Besides the order, VersionSortOrder fills folded with one name for each sorted row.
    const std::vector<int> order = VersionSortOrder(*lstMainModel_, std::move(rows), &folded);
    // The result is recorded as a name sort in ascending order, so a later click on the name
    // column flips it to descending.
    state_.columns.intSortKey = NameColumn;
    state_.columns.intSortOrder = 0;
    state_.columns.blnSorted = true;
    long total = 0;
    if (!IsTicked(this, "chkFastSort")) {
        SetProgressStage(QStringLiteral("Saving list items..."), -1, m);
        state_.columns.blnSorted = false;
        SetProgressStage(QStringLiteral("Grouping...."), -1, m / 2);
        // The folded names are the grouping keys here, in place of the column keys a column sort
        // uses.
        std::vector<CellKey> names(folded.size());
        for (size_t i = 0; i < folded.size(); ++i) {
            names[i].text = std::move(folded[i]);
        }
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
    SetCaption(this, "lblStatus", QString());
    repaint();
}

// ---- widths

void frmSearch::SetColumnWidths() {
    if (!lstMain) {
        return;
    }
    ColumnWidthInputs in;
    in.shown = state_.options.blnListItems;
    in.stored = state_.columns.intColumnWidth;
    for (int c = 0; c < kListColumnCount; ++c) {
        if (in.stored[size_t(c)] <= 0) {
            // The default is filled in before the computation, so ComputeColumnWidths never sees a
            // zero stored width.
            in.stored[size_t(c)] = DefaultColumnWidth(c);  // 0 stands for the default width
        }
    }
    in.pathColumnOff = state_.columns.blnPathColumnOff;
    in.lockColumnWidths = state_.options.blnLockColumnWidths;
    QHeaderView* header = lstMain->header();
    for (int c = 0; c < kListColumnCount && c < header->count(); ++c) {
        // Current widths are converted to twips, with hidden columns counted as 0. For example, a
        // 100-pixel section gives 1500.
        in.current[size_t(c)] =
            header->isSectionHidden(c) ? 0 : header->sectionSize(c) * kTwipsPerPixel;
    }
    const std::array<int, 27> widths = ComputeColumnWidths(in);
    // Column 0 is never resized or hidden here.
    for (int c = 1; c < kListColumnCount && c < header->count(); ++c) {
        const int pixels = widths[size_t(c)] / kTwipsPerPixel;
        // A computed width under 15 twips rounds down to 0 pixels and hides the column.
        if (pixels <= 0) {
            header->setSectionHidden(c, true);
        } else {
            header->setSectionHidden(c, false);
            header->resizeSection(c, pixels);
        }
    }
}

// ---- list events

void frmSearch::lstMain_Click() {
    if (blnListBusy_) {
        return;
    }
    // The arrays and counters are rebuilt from whatever the view has selected by now.
    BuildFileArray();
    SetCaption(this, "lblStatus", QString());
    repaint();
}

void frmSearch::lstMain_ItemClick(int row) {
    if (blnListBusy_ || !lstMainModel_ || row < 0 || row >= lstMainModel_->RowCount()) {
        return;
    }
    SetCaption(this, "lblStatus", QStringLiteral("Selecting"));
    repaint();
    QItemSelectionModel* selection = lstMain->selectionModel();
    // A spacer row, one with an empty name, is deselected again at once, so only real objects stay
    // selected.
    if (lstMainModel_->Row(row).name.isEmpty()) {
        selection->select(lstMainModel_->index(row, 0),
                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    } else {
        // The index is one-based. A click on row 0 while the current row is elsewhere takes the
        // current row instead. For example, current row 4 gives 5.
        lngSelectedIndex = row + 1;
        const QModelIndex current = selection->currentIndex();
        if (row == 0 && current.isValid() && current.row() != 0) {
            lngSelectedIndex = current.row() + 1;
        }
    }
    // While the left button is held, as during a drag, the arrays are rebuilt now. The current
    // index is then moved to the clicked row without changing the selection.
    if (blnLeftButtonDown) {
        BuildFileArray();
        selection->setCurrentIndex(lstMainModel_->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    SetCaption(this, "lblStatus", QString());
    repaint();
}

void frmSearch::lstMain_KeyDown(int key) {
    if (key == Qt::Key_Delete) {
        // A blank label or "0" counts as nothing selected.
        auto notBlankOrZero = [this](const char* name) {
            auto* label = Named<QLabel>(this, name);
            if (!label) {
                return false;
            }
            const QString text = label->text().trimmed();
            return !text.isEmpty() && text != QLatin1String("0");
        };
        if (lstMain && lstMain->isVisible() &&
            (notBlankOrZero("lblNumOfDirsSelected") || notBlankOrZero("lblNumOfFilesSelected"))) {
            // The Delete button's command; it lives with the delete action.
            if (auto* button = Named<QAbstractButton>(this, "cmdDeleteSelected")) {
                // Emitting the signal runs whatever is connected to the button's clicked signal,
                // with false for checked.
                emit button->clicked(false);
            }
        }
    } else if (key == Qt::Key_F5 && lstMain) {
        // F5 only repaints; it does not search again.
        lstMain->viewport()->update();
    }
}

void frmSearch::lstMain_MouseUp(Qt::MouseButton button, const QPoint& position) {
    if (button != Qt::RightButton) {
        return;
    }
    // The count is never reset, so the warning comes at most once per run.
    ++lngRightClickCount;
    if (lngRightClickCount == 1 && !state_.options.blnNoContextMenuWarning &&
        state_.platform.prompter) {
        state_.platform.prompter->MsgBox(kContextMenuWarning, vbOKOnly + vbCritical, {});
    }
    ShowContextMenu(position);
}

void frmSearch::ShowContextMenu(const QPoint& position) {
    // The least the list needs of the shell's menu: the row under the pointer joins the
    // selection, and its objects can be opened or their paths copied.
    if (!lstMain || !lstMainModel_) {
        return;
    }
    const QModelIndex index = lstMain->indexAt(position);
    // Right clicks on empty space or on a spacer row show no menu.
    if (!index.isValid() || lstMainModel_->Row(index.row()).name.isEmpty()) {
        return;
    }
    QItemSelectionModel* selection = lstMain->selectionModel();
    // A right click on an unselected row replaces the whole selection with that row; on a selected
    // row the selection is kept.
    if (!selection->isRowSelected(index.row(), QModelIndex())) {
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        BuildFileArray();
    }
    QStringList paths;
    // The paths run from index 0 through lngSelUBound inclusive, as BuildFileArray last filled
    // them.
    for (long j = 0; j <= state_.selection.lngSelUBound; ++j) {
        paths << state_.selection.strSelPathName[size_t(j)];
    }
    if (paths.isEmpty()) {
        return;
    }
    QMenu menu(this);
    QAction* open = menu.addAction(QStringLiteral("Open"));
    QAction* copy = menu.addAction(QStringLiteral("Copy Path"));
    // The menu runs modally and returns null when it is dismissed, in which case nothing happens.
    QAction* chosen = menu.exec(lstMain->viewport()->mapToGlobal(position));
    if (chosen == open && state_.platform.launcher) {
        for (const QString& path : paths) {
            // Each selected path is opened separately.
            state_.platform.launcher->Open(path);
        }
    } else if (chosen == copy) {
        // The copied paths are joined with newlines, one per line.
        QGuiApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
    }
}

void frmSearch::lstMain_DblClick(int row) {
    // The row under the pointer: a remembered index may point elsewhere after a regroup.
    if (blnListBusy_ || !lstMainModel_ || row < 0 || row >= lstMainModel_->RowCount() ||
        lstMainModel_->Row(row).name.isEmpty()) {
        return;
    }
    // These are kept in the window's fields for later use, even when playlist mode handles the
    // click here.
    strSelectedPathName = lstMainModel_->CellText(row, PathNameSubItem);
    strSelectedType = lstMainModel_->CellText(row, TypeSubItem).trimmed();
    if (state_.automation.blnPlaylistMode) {
        // In playlist mode a double click toggles the row's mark between kPlaylistMark and
        // kColourFile. The colour is applied to the name, to every column from TypeSubItem to
        // PathNameSubItem, and to YRYearRank.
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
    // A name ending in ".lnk" in any case opens its link target instead. For example, "a.LNK"
    // gives "lnk". The dot test keeps a file named just "lnk" from counting, since section returns
    // the whole string when there is no dot.
    if (target.section(QLatin1Char('.'), -1).toLower() == QLatin1String("lnk") &&
        target.contains(QLatin1Char('.'))) {
        target = lstMainModel_->CellText(row, TargetPathOfLinkSubItem);
    }
    QString error;
    // An empty target, a missing launcher and a failed open all lead to the same message.
    if (target.isEmpty() || !state_.platform.launcher ||
        !state_.platform.launcher->Open(target, &error)) {
        if (state_.platform.prompter) {
            state_.platform.prompter->MsgBox(kCannotOpen, vbOKOnly, {});
        }
    }
}

}  // namespace korvane
