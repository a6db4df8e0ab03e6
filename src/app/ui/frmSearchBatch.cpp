/*
 * Connects the batch runs and the browser slide show to the main window's controls. The
 * constructor styles the banner, creates Timer1, builds the SlideShow with this object as both its
 * host and its timer, and then adds four Tools items that it hands to the criteria panel's
 * switches. The run logic calls back through the private BatchRunHost overrides, which forward to
 * the criteria panel, the automation settings in AppState and the banner. The SlideShowHost and
 * ShowTimer overrides minimize or restore the window and drive Timer1. blnRunItemsLocked_ is
 * shared by cmdSearch_Click and SetRunItemsEnabled, so a search inside a run does not give the run
 * items back early.
 */
#include "app/ui/frmSearchBatch.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "common/YieldToEvents.h"
#include "generate/CreateFileCommands.h"
#include "search/ui/SearchCriteriaPanel.h"
#include "shell/OpeningObjects.h"
#include "shell/ShellWrappers.h"
#include "state/AppState.h"

namespace korvane {

frmSearchBatch::frmSearchBatch(AppState& state, QMainWindow& window, SearchCriteriaPanel& criteria,
                               MainMenuBar& menus, QLabel& banner)
    : QObject(nullptr), state_(state), window_(window), criteria_(criteria), menus_(menus) {
    // The label is owned by the window; this object only restyles it and writes its text.
    lblDetailedStatus_ = &banner;
    // Bright green (0x00FF00) behind the text while a run is under way.
    lblDetailedStatus_->setAutoFillBackground(true);
    QPalette palette = lblDetailedStatus_->palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    palette.setColor(QPalette::WindowText, Qt::black);
    lblDetailedStatus_->setPalette(palette);
    // It stays hidden until SetDetailedStatus is given non-empty text.
    lblDetailedStatus_->hide();

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    // show_ does not exist until a few lines below, but the timeout cannot fire before then:
    // Timer1 only starts through Start, which the show itself calls.
    connect(Timer1_, &QTimer::timeout, this, [this] { show_->Timer1_Timer(); });
    SlideShowHost& showHost = *this;
    ShowTimer& timer = *this;
    // The show receives this object twice, once as its host for window and browser requests and
    // once as its timer.
    show_ = std::make_unique<SlideShow>(state_, showHost, timer);
    // This runs last, so every menu item's click handler can rely on show_ already existing.
    BuildMenuItems();
}

frmSearchBatch::~frmSearchBatch() {
    // A running show is stopped before the timer it uses is destroyed along with this object.
    EndSlideShow();
}

void frmSearchBatch::BuildMenuItems() {
    QMenu& tools = *menus_.mnuTools;
    tools.addSeparator();
    // The object names let other parts of the window find these items with findChild by name.
    auto add = [&tools](const char* name, const char* caption) {
        QAction* item = tools.addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    mnuTools_AutomatedMove_ = add("mnuTools_AutomatedMove", "Automated Object Move (Sort)");
    mnuTools_AutomatedPlayListGen_ =
        add("mnuTools_AutomatedPlayListGen",
            "Automated PlayList Generator - Local (one in each folder)");
    mnuTools_AutomatedPlayListGen_Full_ =
        add("mnuTools_AutomatedPlayListGen_Full",
            "Automated PlayList Generator - Full Path (all in one folder)");
    mnuTools_BrowserUseText_ = add("mnuTools_BrowserUseText",
                                   "Open Browser Repeatedly Based on a Text File (address list)");
    connect(mnuTools_AutomatedMove_, &QAction::triggered, this,
            [this] { mnuTools_AutomatedMove_Click(); });
    connect(mnuTools_AutomatedPlayListGen_, &QAction::triggered, this,
            [this] { mnuTools_AutomatedPlayListGen_Click(); });
    connect(mnuTools_AutomatedPlayListGen_Full_, &QAction::triggered, this,
            [this] { mnuTools_AutomatedPlayListGen_Full_Click(); });
    connect(mnuTools_BrowserUseText_, &QAction::triggered, this,
            [this] { mnuTools_BrowserUseText_Click(); });

    // A search locks the run items and the slide show with the criteria; the move's item comes
    // back at the unlock only for the object kinds it can sort.
    SearchSwitches& switches = criteria_.Switches();
    // This item is kept apart from the locked list, so the criteria panel can decide on its own,
    // by object kind, whether it comes back after a search.
    switches.mnuTools_AutomatedMove = mnuTools_AutomatedMove_;
    switches.lockedDuringSearch.push_back(mnuTools_AutomatedPlayListGen_);
    switches.lockedDuringSearch.push_back(mnuTools_AutomatedPlayListGen_Full_);
    switches.lockedDuringSearch.push_back(mnuTools_BrowserUseText_);
}

// ---------------------------------------------------------------- the menu items

void frmSearchBatch::mnuTools_AutomatedMove_Click() {
    korvane::mnuTools_AutomatedMove_Click(state_, *this);
}

void frmSearchBatch::mnuTools_AutomatedPlayListGen_Click() {
    korvane::mnuTools_AutomatedPlayListGen_Click(state_, *this);
}

void frmSearchBatch::mnuTools_AutomatedPlayListGen_Full_Click() {
    korvane::mnuTools_AutomatedPlayListGen_Full_Click(state_, *this);
}

void frmSearchBatch::mnuTools_BrowserUseText_Click() {
    // This item belongs to the show, not to the batch runs.
    show_->mnuTools_BrowserUseText_Click();
}

void frmSearchBatch::EndSlideShow() {
    // show_ is null only if construction stopped before it was created.
    if (show_)
        show_->EndShow();
}

// ---------------------------------------------------------------- what a run asks

void frmSearchBatch::SetSearchForText(const QString& text) {
    criteria_.SetSearchForText(text);
}

void frmSearchBatch::SetSearchLocationText(const QString& text) {
    criteria_.SetDirText(text);
}

QString frmSearchBatch::DefaultDestination() const {
    // This reads the same AppState field that frmSearch::DefaultDestination reads.
    return state_.automation.strDefaultDestination;
}

void frmSearchBatch::SetDefaultDestination(const QString& folder) {
    state_.automation.strDefaultDestination = folder;
}

void frmSearchBatch::cmdSearch_Click() {
    criteria_.cmdSearch_Click();
    // The search's unlock gives the run items back; they stay off until the run ends.
    if (blnRunItemsLocked_)
        SetRunItemsEnabled(false);
}

bool frmSearchBatch::StopClicked() const {
    return criteria_.Search().blnStopClicked;
}

bool frmSearchBatch::NextPressed() const {
    return criteria_.Search().blnNextPressed;
}

FilesVsDirs frmSearchBatch::SelectedObjectKind() const {
    return criteria_.SelectedObjectKind();
}

void frmSearchBatch::SelectObjectKind(FilesVsDirs kind) {
    criteria_.SelectObjectKind(int(kind));
}

void frmSearchBatch::SetIncludeSubFolders(bool ticked) {
    criteria_.SetIncludeSubFolders(ticked);
}

void frmSearchBatch::SetRepeatSearch(bool ticked) {
    criteria_.SetRepeatSearch(ticked);
}

void frmSearchBatch::SetDeleteEmptyFoldersPass(bool on) {
    criteria_.Search().blnDeleteEmptyFoldersPass = on;
}

void frmSearchBatch::UnlockAfterSearch() {
    criteria_.UnlockAfterSearch();
}

void frmSearchBatch::SetDetailedStatus(const QString& text) {
    lblDetailedStatus_->setText(text);
    // An empty text hides the banner, so clearing the status also removes the green bar.
    lblDetailedStatus_->setVisible(!text.isEmpty());
}

void frmSearchBatch::SetRunItemsEnabled(bool enabled) {
    // This is remembered so that cmdSearch_Click can lock the items again after the search's own
    // unlock.
    blnRunItemsLocked_ = !enabled;
    // The Options menu may not have been built yet.
    if (menus_.mnuOptions)
        menus_.mnuOptions->setEnabled(enabled);
    // The browser item is left alone here; only the search lock enables or disables it.
    mnuTools_AutomatedPlayListGen_->setEnabled(enabled);
    mnuTools_AutomatedPlayListGen_Full_->setEnabled(enabled);
    // At the end the search's unlock has decided whether the move's item may be used.
    if (!enabled)
        mnuTools_AutomatedMove_->setEnabled(false);
}

void frmSearchBatch::Yield() {
    YieldToEventsNow();
}

QString frmSearchBatch::GetBrowseFolder(const QString& prompt) {
    // The start folder is cleared first, so no start folder left by an earlier browse carries
    // over.
    state_.strBrowseStartFolder.clear();
    QString folder = korvane::GetBrowseFolder(state_, prompt);
    LinkTargetOfNetHood(folder);
    return folder;
}

// ---------------------------------------------------------------- what the show asks

void frmSearchBatch::MinimizeWindow() {
    window_.showMinimized();
}

void frmSearchBatch::RestoreWindow() {
    window_.showNormal();
}

QStringList frmSearchBatch::BrowserCommand(QString& address) {
    return BuildExecStringDefaultBrowser(state_, address);
}

void frmSearchBatch::Start(int intervalMs) {
    // The interval comes from the show, in milliseconds.
    Timer1_->start(intervalMs);
}

void frmSearchBatch::Stop() {
    Timer1_->stop();
}

bool frmSearchBatch::IsActive() const {
    return Timer1_->isActive();
}

// ---------------------------------------------------------------- the main window's requests

void frmSearch::cmdM3uNamesOnly_Click() {
    korvane::cmdM3uNamesOnly_Click(state_, *this);
}

void frmSearch::mnuPathNamesM3u_Click() {
    korvane::mnuPathNamesM3u_Click(state_, *this);
}

}  // namespace korvane
