#include "app/ui/frmSearch.h"

#include "app/ui/MainMenuBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/ui/OptionsWindowHost.h"
#include "app/ui/frmSearchBatch.h"
#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "common/platform/Trash.h"
#include "common/ui/EnterPressesButton.h"
#include "common/ui/frmProgress.h"
#include "generate/ui/RenameWindowParts.h"
#include "options/ui/frmOptions.h"
#include "search/SearchLocationListParser.h"
#include "settings/DefaultSearchFolders.h"
#include "settings/HistoryFiles.h"
#include "settings/OptionFile.h"
#include "shell/ExternalProgramsLookup.h"
#include "shell/MainMenus.h"
#include "shell/ShortcutTargetFilter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// 12000 x 7450 twips.
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 497;

const QString kTooSmallMessage = QStringLiteral(
    " Korvane is ending as it is to large for this screen size.\r\n\r\n"
    "800x549 is minimun size required.\r\n\r\n"
    "Recomend changing settings or turning off any screen partitioning software."
    "\r\n\r\n1680x1050 or 1600x1200, both work great for tiling Korvane 2x2.");

// A box the user types into: there Ctrl+A selects the box's own text, as everywhere on the
// desktop, and never the result rows.
bool IsTextBox(const QWidget* widget) {
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

}  // namespace

frmSearch::frmSearch(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(ProgramName());
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth, kMinHeight);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // The search drives the list, so the list is made first; it joins the window after the
    // criteria, so Tab still goes through the criteria first.
    list_ = new ResultListPanel(state_, *this);
    criteria_ = new SearchCriteriaPanel(state_, *list_, *this, central);
    launchers_ = new ActionLauncherPanel(state_, *list_, *this, central);
    layout->addWidget(criteria_);
    layout->addWidget(launchers_);
    BuildShellControls(central);
    playlist_ = new PlaylistModePanel(state_, *list_, *this, central);
    layout->addWidget(playlist_);
    ConnectCreateFileMenus();
    ConnectRenameMenus();
    ConnectPlaylistMode();
    batch_ = std::make_unique<frmSearchBatch>(state_, *this, *criteria_, *menus_,
                                              *list_->lblDetailedStatus());
    // The list takes every pixel the window grows by; the counter rows stay at the bottom.
    layout->addWidget(list_, 1);
    list_->SetKeyboardPath();
    layout->addWidget(BuildCounterRows(central));
    // The action buttons come with a result and go with it.
    criteria_->Switches().shownAfterSearch.push_back(launchers_->fraStandardAction());
    list_->Switches().hidden.push_back(launchers_->fraStandardAction());
    list_->Switches().shown.push_back(launchers_->cmdDeleteSelected());
    list_->Switches().shown.push_back(launchers_->cmdRenameSelected());
    setCentralWidget(central);
    optionsHost_ = std::make_unique<OptionsWindowHost>(state_, *criteria_, *list_, *launchers_);
    Form_Initialize();

    // The window sees Ctrl+A and Escape before the focused control does.
    qApp->installEventFilter(this);
}

frmSearch::~frmSearch() {
    qApp->removeEventFilter(this);
    // A running slide show ends with the window; the runs reach into the panels.
    batch_.reset();
    // The options window and the panels call back into this window (their host); they go while
    // it is still whole.
    delete frmOptions_;
    delete playlist_;
    delete launchers_;
    delete criteria_;
    delete list_;
}

frmOptions* frmSearch::OptionsWindow() const {
    return frmOptions_;
}

void frmSearch::Form_Initialize() {
    state_.notices.blnNameWarningShown = false;
}

bool frmSearch::Form_Load(const QString& commandLine) {
    state_.strWindowStyleName = {QString(), QStringLiteral("Normal"),
                                 QString(), QStringLiteral("Maximized"),
                                 QString(), QString(),
                                 QString(), QStringLiteral("Minimized")};
    state_.action.blnActionCancelled = true;

    // The data folder; without a usable one nothing could be saved, so the program does not
    // start half set up.
    const DataFolderChoice choice =
        ChooseDataFolder(state_.paths.strAppFolder, state_.platform.env);
    if (!choice.problem.isEmpty()) {
        if (state_.platform.prompter) {
            state_.platform.prompter->MsgBox(
                choice.problem + QStringLiteral("\r\n\r\nKorvane is ending."), vbCritical, {});
        }
        return false;
    }
    state_.paths.strDataFolder = choice.strDataFolder;
    state_.paths.blnAppInProtectedFolder = choice.blnAppInProtectedFolder;
    BuildDataFilePaths(state_.paths, CurrentTime(state_));

    state_.programs.blnNotepadFound = false;
    FindNotepad(state_);
    FindWordPad(state_);
    FindWinAmp(state_);
    FindVLC(state_);

    // The history puts the built-in patterns in front of the Search For list.
    HelpMenuPages help(state_, *this);
    if (!OpenSearchHistoryFile(state_, help)) {
        return false;
    }
    criteria_->ShowHistoryLists();
    OpenOptionFile(state_);
    ApplyOptionsToControls();

    OpenActionLog(state_);
    OpenProgramErrorFile(state_);
    state_.logs.strLogsReady = QStringLiteral("Yes");
    WritePendingOptionFileRecords(state_);
    TellWaitingNotices(state_);

    setWindowTitle(MainCaption());
    list_->ShowList(false);
    criteria_->SetBrowseMode(BrowsePath);
    criteria_->SetCaptionColours();

    ApplyCommandLine(CommandLineOptions(state_, commandLine));
    criteria_->FillSizeAndDateChoices();
    resize(kMinWidth, kMinHeight);
    FindShellVerbFallbacks(state_);

    list_->ClearList();
    StartUpToolsMenu();
    list_->ShowStatus(QString());

    if (!OpenFolderHistoryFile2(state_)) {
        return false;
    }
    // The search's reading of a location list writes each default search's list file.
    SearchLocationListParser parser;
    UpdateDefSearchFolders(state_, &parser);
    criteria_->ShowHistoryLists();
    if (state_.strActiveForm != QStringLiteral("frmDialog") && !launchers_->PreloadActionWindow()) {
        return false;
    }
    // From here on closing the window closes the logs and saves; a start that ended early has
    // nothing to save.
    blnLoaded_ = true;
    return true;
}

void frmSearch::ApplyCommandLine(const CommandLineResult& result) {
    if (result.target == CommandLineResult::Location) {
        criteria_->SetDirText(result.text);
    } else if (result.target == CommandLineResult::Pattern) {
        criteria_->SetSearchForText(result.text);
    }
}

void frmSearch::Form_Unload() {
    if (blnUnloaded_ || !blnLoaded_) {
        return;
    }
    blnUnloaded_ = true;

    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            window->close();
        }
    }
    launchers_->UnloadActionWindow();

    CloseActionLog(state_);
    // A log the user did not ask for goes to the trash rather than piling up.
    if (!state_.options.blnFileLog && state_.platform.trash && !state_.logs.blnActionLogFailed &&
        StatThroughLinks(state_.paths.strActionLogFile).exists()) {
        state_.platform.trash->MoveToTrash(state_.paths.strActionLogFile);
    }
    SaveSearchHistoryFile(state_);
    SaveFolderHistoryFile2(state_);
    SaveOptionFile(state_);
    CloseProgramErrorFile(state_);
}

void frmSearch::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmSearch::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmSearch::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        (state_.automation.blnAutoMove || state_.automation.blnAutoPlaylist)) {
        // An automated run keeps its window in view.
        QTimer::singleShot(0, this, [this] { showNormal(); });
    }
}

void frmSearch::Form_Resize() {
    if (isMinimized()) {
        return;
    }
    if (auto* progress = findChild<frmProgress*>(); progress && progress->isVisible()) {
        return;
    }
    SizeDropDownToWindow(criteria_->cmbDir());
    SizeDropDownToWindow(criteria_->cmbSearchFor());
    if (isMaximized() && (width() < kMinWidth || height() < kMinHeight) && !blnEndingForScreen_) {
        blnEndingForScreen_ = true;
        QTimer::singleShot(0, this, [this] {
            if (state_.platform.prompter) {
                state_.platform.prompter->MsgBox(kTooSmallMessage, vbOKOnly, {});
            }
            close();
        });
    }
}

void frmSearch::SizeDropDownToWindow(QComboBox* box) {
    if (!box->isVisible()) {
        return;
    }
    const int top = box->mapTo(this, QPoint(0, 0)).y();
    const int available = height() - top - box->height() - 5;
    const int rowHeight = qMax(1, box->view() ? box->view()->sizeHintForRow(0) : 0);
    const int rows = available / (rowHeight > 1 ? rowHeight : box->fontMetrics().height() + 4);
    box->setMaxVisibleItems(qMax(1, rows));
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A key the focused control ignores travels on to its parents as the same event:
        // handle it at its first receiver only.
        const bool travelling =
            event == lastKeyEvent_ && lastKeyReceiver_ && widget->isAncestorOf(lastKeyReceiver_);
        lastKeyEvent_ = event;
        lastKeyReceiver_ = widget;
        if (!travelling && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
                if (!IsTextBox(widget))
                    Form_KeyPress(1);
            } else if (key->key() == Qt::Key_Escape) {
                Form_KeyPress(27);
            }
            // The window has no default button: Enter presses the focused one, as Space does.
            if (!(key->modifiers() & ~Qt::KeypadModifier) && EnterPressesButton(widget, key))
                return true;
        }
    }
    // Never consumed but for Enter on a button: the focused control still gets the key.
    return QMainWindow::eventFilter(watched, event);
}

void frmSearch::Form_KeyPress(int keyAscii) {
    if (keyAscii == 1) {
        list_->cmdSelectAll_Click();
    } else if (keyAscii == 27) {
        criteria_->cmdStop_Click();
    }
}

// ---- what the panels ask of the window

bool frmSearch::FastSortTicked() const {
    return criteria_->FastSortTicked();
}

bool frmSearch::RepeatSearchTicked() const {
    return criteria_->RepeatSearchTicked();
}

void frmSearch::RepeatSearch() {
    criteria_->SearchAgain();
}

void frmSearch::ListCleared() {
    // The list is made before the criteria panel and may be emptied before it exists.
    if (criteria_) {
        criteria_->ClearFoundCounters();
    }
}

void frmSearch::mnuPlayListWarning_Click() {
    playlist_->mnuPlayListWarning_Click();
}

void frmSearch::mnuTools_LoadPlayList_Click() {
    playlist_->mnuTools_LoadPlayList_Click();
}

void frmSearch::ConnectPlaylistMode() {
    // An automated run's playlist header names the text of the search box.
    playlistBranches_ = std::make_unique<M3uPlaylistBranches>(
        state_, [this] { return criteria_->cmbSearchFor()->currentText(); });
    MainMenuBar& m = *menus_;
    m.mnuTools->addSeparator();
    m.mnuTools->addAction(playlist_->mnuTools_LoadPlayList);
    // The banner stands on the menu bar, after the menus.
    m.addAction(playlist_->mnuPlayListWarning);
    // A search may not start while a playlist is being loaded, nor a load while it runs.
    criteria_->Switches().lockedDuringSearch.emplace_back(playlist_->mnuTools_LoadPlayList);
    PlaylistModeSwitches& s = playlist_->Switches();
    s.enabledOnLoad.emplace_back(m.mnuRun->menuAction());
    s.enabledInMode.emplace_back(m.mnuActions->menuAction());
    s.enabledInMode.emplace_back(m.toolsCopyIntoBox.mnuTools_BypassMPL);
    s.enabledInMode.emplace_back(m.toolsCopyIntoBox.mnuTools_NewSearchFor);
    s.disabledInMode.emplace_back(m.mnuDeleteSel);
    s.shownInMode.emplace_back(launchers_->fraStandardAction());
    // A loaded playlist is cleaned with its own button, and the search's counts mean nothing.
    const FoundCounterLabels& found = criteria_->FoundCounters();
    const ListCounterLabels& counters = list_->Counters();
    QWidget* const hiddenInMode[] = {launchers_->cmdDeleteSelected(),
                                     launchers_->cmdRenameSelected(),
                                     found.Label4,
                                     counters.Label5,
                                     found.Label7,
                                     found.Label8,
                                     found.Label9};
    for (QWidget* hidden : hiddenInMode)
        s.hiddenInMode.emplace_back(hidden);
    s.shownOnLeaving.emplace_back(counters.Label10);
}

void frmSearch::cmdMoveSelected_Click() {
    launchers_->cmdMoveSelected_Click();
}

void frmSearch::cmdDeleteSelected_Click() {
    launchers_->cmdDeleteSelected_Click();
}

bool frmSearch::EmptyFoldersKindSelected() const {
    return criteria_->ObjectKind() == FindEmptyFolders;
}

bool frmSearch::DeleteEmptyFoldersPass() const {
    return criteria_->Search().blnDeleteEmptyFoldersPass;
}

void frmSearch::Form_Activate() {
    list_->Form_Activate();
}

void frmSearch::EndProgramAtOnce() {
    // As a start that ended early: nothing is saved, the histories' files stay as they are.
    blnLoaded_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
}

void frmSearch::ActionWindowMade(frmDialog& dialog) {
    renameParts_ = new RenameWindowParts(dialog);
}

void frmSearch::ShowActionWindow(const QString& mainCaption) {
    launchers_->ShowSourceRenameWindow(mainCaption);
}

void frmSearch::FocusAfterActivation() {
    if (!FocusShortcutEditing()) {
        criteria_->FocusAfterActivation(state_.automation.blnPlaylistMode);
    }
}

}  // namespace korvane
