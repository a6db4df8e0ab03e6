// The search itself: preparation, the size and date checks, locking, the loops (SearchEngine),
// the end phase and the continuations. The controls are built in SearchCriteriaControls.cpp.
#include "search/ui/SearchCriteriaPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/TextHelpers.h"
#include "common/YieldToEvents.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "common/ui/frmNotice.h"
#include "results/ResultList.h"
#include "results/ResultListCommands.h"
#include "results/ResultRows.h"
#include "search/SearchParsing.h"
#include "search/ui/frmSelectDate.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Blue in which FinishSearch paints the four counters and the selection counter once a search has
// ended; ClearFoundCounters turns the counters back to black.
const QColor kBlue(0, 0, 255);

// Makes a box read-only rather than disabled, so its text stays readable during a search. An
// editable combo box is locked through its line edit, and a combo without one is left as it is.
// Any other widget type is ignored.
void SetLocked(QWidget* widget, bool locked) {
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->lineEdit())
            combo->lineEdit()->setReadOnly(locked);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setReadOnly(locked);
}

// The item code of the entry whose text the box shows, exactly; 0 when the text is no entry.
int ItemCode(const QComboBox* box) {
    // Matching is exact and case-sensitive, so a box showing "at least" when the entry reads "At
    // Least" yields 0.
    const int index = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index >= 0 ? box->itemData(index).toInt() : 0;
}

// The number a digits-only size box holds; nullopt when it holds anything else or more than
// 9,223,372,036,854,775,807.
std::optional<qint64> SizeIn(const QString& text) {
    // IsOnlyDigits filters first. toLongLong then reports overflow through ok, so a 19-digit value
    // above the maximum gives nullopt rather than a clipped number.
    if (!IsOnlyDigits(text))
        return std::nullopt;
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(size) : std::nullopt;
}

}  // namespace

// The window's side of a running search: rows, captions and counters.
class SearchWindowHost : public SearchHost {
public:
    explicit SearchWindowHost(SearchCriteriaPanel& panel) : panel_(panel) {}

    // The row builders count every row they add through the search's trackers, so these
    // report no row of their own.
    bool AddFileRow(const SearchHit& hit) override {
        // Copies the search context into the shared ResultRows, then the link fields of the hit,
        // so GetFileInfoForList sees both. The link fields stay set on the shared rows until the
        // next file row overwrites them.
        ResultRows& rows = PrepareRows(hit);
        rows.link.strTargetPathOfLink = hit.link.strLinkTarget;
        rows.link.strTargetArgumentsOfLink = hit.link.strLinkArguments;
        rows.link.strWorkingDirOfLink = hit.link.strLinkWorkingDir;
        rows.link.strHotKeyOfLink = hit.link.strLinkHotKey;
        rows.link.strWindowStyleOfLink = hit.link.strLinkWindowStyle;
        rows.link.strDescriptionOfLink = hit.link.strLinkDescription;
        rows.link.strIconPathNameOfLink = hit.link.strLinkIconLocation;
        rows.GetFileInfoForList(hit.name, hit.folder, hit.folder, hit.path, hit.path,
                                hit.searchForIndex == 1, FoundFrom(hit));
        return false;
    }
    bool AddFolderRow(const SearchHit& hit) override {
        // Records each listed folder so that ContinueAfterSearch can check, after an automatic
        // delete, which of them are gone.
        panel_.listedFolders_.push_back(hit.path);
        ResultRows& rows = PrepareRows(hit);
        rows.AddFolderToListBox(hit.name, hit.path, hit.path, QString(), hit.searchForIndex == 1,
                                hit.filesInFolder, hit.foldersInFolder, FoundFrom(hit));
        return false;
    }
    void ShowCurrentFolder(const QString& caption, bool repaintNow) override {
        // Only stores the caption. It reaches the label on the next Yield, or at once with
        // repaintNow, subject to ApplyPending's 30 ms repaint limit.
        pendingFolder_ = caption;
        if (repaintNow)
            ApplyPending(true);
    }
    void ShowSearchFor(const QString& caption) override {
        if (panel_.lblSearchFor_)
            panel_.lblSearchFor_->setText(caption);
    }
    void ShowExamined(qint64 files, qint64 folders) override {
        // Examined counts are only buffered here. They are written on the next Yield and are never
        // force-repainted.
        pendingExamined_ = {files, folders};
        examinedDirty_ = true;
    }
    void ShowFound(qint64 files, qint64 folders, bool repaintNow) override {
        pendingFound_ = {files, folders};
        foundDirty_ = true;
        if (repaintNow)
            ApplyPending(true);
    }
    void ShowSearching() override {
        // Same status text as RunOneSearch shows when it starts the search.
        panel_.list_.ShowStatus(panel_.RepeatSearchTicked() ? QStringLiteral("Repeat searching")
                                                            : QStringLiteral("Searching"));
    }
    void SearchEndedEarly(bool skipped) override { panel_.ShowSearchEndedEarly(skipped); }
    void ShowSkippedNotice(SkippedNotice kind, const QString& text) override {
        QWidget* owner = panel_.window();
        switch (kind) {
            case SkippedNotice::ForeignCharacters:
                frmForChar(panel_.state_, owner).ShowNotice(text, false);
                break;
            case SkippedNotice::AllUsers:
                frmAllUsers(panel_.state_, owner).ShowNotice(text, false);
                break;
        }
    }
    void SelectNone() override { panel_.list_.cmdSelectNone_Click(); }
    void Yield() override {
        // Captions are drawn when events run, so set them just before.
        if (yieldClock_.isValid() && yieldClock_.elapsed() < 30)
            return;
        yieldClock_.restart();
        ApplyPending(false);
        YieldToEvents();
    }

    // Writes whatever captions are pending and clears their dirty marks. repaint asks for an
    // immediate redraw, but only if 30 ms have passed since the last forced one: two calls 10 ms
    // apart repaint once, and the second only sets text.
    void ApplyPending(bool repaint) {
        // Drawing a label for every folder of a large tree would cost more than reading it.
        if (repaint) {
            if (repaintClock_.isValid() && repaintClock_.elapsed() < 30) {
                repaint = false;
            } else {
                repaintClock_.restart();
            }
        }
        // A null pendingFolder_ means no caption is waiting. Resetting it to QString() keeps one
        // folder name from being written twice.
        if (!pendingFolder_.isNull() && panel_.lblCurrentFolder_) {
            panel_.lblCurrentFolder_->setText(pendingFolder_);
            if (repaint)
                panel_.lblCurrentFolder_->repaint();
            pendingFolder_ = QString();
        }
        if (examinedDirty_) {
            if (panel_.lblNumOfFilesAttrib_) {
                panel_.lblNumOfFilesAttrib_->setText(QString::number(pendingExamined_.first));
            }
            if (panel_.lblNumOfDirsAttrib_) {
                panel_.lblNumOfDirsAttrib_->setText(QString::number(pendingExamined_.second));
            }
            examinedDirty_ = false;
        }
        if (foundDirty_) {
            if (panel_.lblNumOfFilesFound_) {
                panel_.lblNumOfFilesFound_->setText(QString::number(pendingFound_.first));
                if (repaint)
                    panel_.lblNumOfFilesFound_->repaint();
            }
            if (panel_.lblNumOfDirsFound_) {
                panel_.lblNumOfDirsFound_->setText(QString::number(pendingFound_.second));
                if (repaint)
                    panel_.lblNumOfDirsFound_->repaint();
            }
            foundDirty_ = false;
        }
    }

private:
    // Fills the search part of the shared ResultRows from the hit and the running engine before
    // each row is added, so the row builders know which search entry and root produced it. It
    // dereferences search_, which the constructor creates.
    ResultRows& PrepareRows(const SearchHit& hit) {
        ResultRows& rows = panel_.list_.Rows();
        const SearchEngine& search = *panel_.search_;
        rows.search.intSearchForIndex = hit.searchForIndex;
        rows.search.intSearchFolderIndex = hit.searchFolderIndex;
        rows.search.strSearchFolder = search.strSearchRoot;
        rows.search.strCurrentFolder = search.strCurrentFolder;
        rows.search.blnSearchInAppFolder = search.blnSearchInAppFolder;
        rows.search.blnSearchIsAppFolder = search.blnSearchIsAppFolder;
        rows.search.strDirArgument = search.strDirPattern;
        return rows;
    }
    // Only the size, date and attributes of the hit go into the FoundObject; its other members
    // keep their defaults.
    static FoundObject FoundFrom(const SearchHit& hit) {
        FoundObject found;
        found.size = hit.info.size;
        found.date = hit.date;
        found.attributes = hit.info.attributes;
        return found;
    }

    SearchCriteriaPanel& panel_;
    // Null when no folder caption is waiting.
    QString pendingFolder_;
    std::pair<qint64, qint64> pendingExamined_{0, 0};
    std::pair<qint64, qint64> pendingFound_{0, 0};
    // Set by ShowExamined and ShowFound, and cleared once ApplyPending has written the labels.
    bool examinedDirty_ = false;
    bool foundDirty_ = false;
    // Invalid until the first Yield or forced repaint, so the first call of each always proceeds.
    QElapsedTimer yieldClock_;
    QElapsedTimer repaintClock_;
};

SearchCriteriaPanel::SearchCriteriaPanel(AppState& state, ResultListCommands& list,
                                         SearchPanelHost& host, QWidget* parent)
    : QWidget(parent), state_(state), list_(list), host_(host) {
    setObjectName(QStringLiteral("fraCriteria"));
    // The host is made before the engine, which takes it by reference. BuildCriteriaPanel runs
    // after both exist.
    searchHost_ = std::make_unique<SearchWindowHost>(*this);
    search_ = std::make_unique<SearchEngine>(state_, *searchHost_);
    BuildCriteriaPanel();
}

SearchCriteriaPanel::~SearchCriteriaPanel() = default;

void SearchCriteriaPanel::QueueSearch() {
    // A zero-delay single shot runs cmdSearch_Click once control returns to the event loop, so the
    // caller finishes first. The call is bound to this panel, so it is dropped if the panel is
    // destroyed before then.
    QTimer::singleShot(0, this, [this] { cmdSearch_Click(); });
}

SearchCriteria SearchCriteriaPanel::ReadSearchCriteria() const {
    SearchCriteria criteria;
    criteria.kind = SelectedObjectKind();
    criteria.includeSubFolders = chkIncludeSubFolders_->isChecked();
    criteria.notMatching = chkNot_->isChecked();
    criteria.oneEach = chkOneEach_->isChecked();
    criteria.folderCountColumnsShown =
        state_.options.blnListItems[20] || state_.options.blnListItems[21];
    for (int i = 0; i < kAttributeBoxCount; ++i)
        criteria.attributeStates[size_t(i)] = AttributeBoxState(i);
    SizeDateCriteria& sd = criteria.sizeDate;
    // Size counts as on when partly or fully ticked, date only when fully ticked. For example,
    // size ticked with date partly ticked gives mode 1, and both fully ticked gives 3.
    sd.intSizeDateMode = (chkSize_->checkState() != Qt::Unchecked ? 1 : 0) +
                         (chkDate_->checkState() == Qt::Checked ? 2 : 0);
    if (sd.intSizeDateMode == 3)
        sd.intSizeDateCode = ItemCode(cboSize_) + ItemCode(cboDate_);
    sd.sizeCondition = cboSize_->currentText();
    sd.dateCondition = cboDate_->currentText();
    // A box that is not a valid number reads as 0. With size search on, the boxes the chosen
    // condition uses were already refused in PrepareSearch if invalid.
    sd.size1 = SizeIn(txtSize1_->text()).value_or(0);
    sd.size2 = SizeIn(txtSize2_->text()).value_or(0);
    // The bounds as instants: compared with the objects' dates without a time-zone step each.
    sd.date1 = date1Value_.toUTC();
    sd.date2 = date2Value_.toUTC();
    sd.dateType = SelectedDateType();
    const QString target = cboTargetPath_->currentText();
    // An empty target box leaves the filter empty; otherwise the filter is stored upper-cased.
    criteria.targetFilter = HasNoValue(LooseValue(target)) ? QString() : target.toUpper();
    return criteria;
}

// ---------------------------------------------------------------- size and date checks

void SearchCriteriaPanel::ShowRefusal(const QString& text) {
    // Without a prompter the refusal is not shown, but the callers still mark the preparation as
    // failed.
    if (state_.platform.prompter)
        state_.platform.prompter->MsgBox(text, vbOKOnly);
}

void SearchCriteriaPanel::ValidateSizeCriteria() {
    // A partly ticked box counts as on, as in ReadSearchCriteria.
    if (chkSize_->checkState() == Qt::Unchecked)
        return;
    const QString condition = cboSize_->currentText();
    const QString size1 = txtSize1_->text();
    const QString size2 = txtSize2_->text();
    const QString firstBox =
        QStringLiteral("You did not enter a valid file size in the first box.");
    QString refusal;
    // The first box must hold a value, 0 included, and a digits-only number that fits qint64.
    auto checkFirstBox = [&] {
        // 0 is a size here.
        if (HasNoValue(LooseValue(size1)) || !SizeIn(size1))
            refusal = firstBox;
    };
    if (IsBlankOrZero(LooseValue(condition))) {
        refusal = condition + QStringLiteral(" is not a valid selection for file size search.");
    } else if (condition == QLatin1String("Range")) {
        if (IsBlankOrZero(LooseValue(size2)) || !SizeIn(size2)) {
            refusal = QStringLiteral("You did not enter a valid file size in the second box.");
        } else if (!IsOnlyDigits(size1)) {
            refusal = firstBox;
        } else if (SizeIn(size1) && *SizeIn(size1) > *SizeIn(size2)) {
            refusal = QStringLiteral(
                " When searching by file size range the first box\r\n"
                "must be less than the second box.");
        } else {
            checkFirstBox();
        }
    } else if (condition == QLatin1String("At Least") || condition == QLatin1String("At Most")) {
        checkFirstBox();
    } else {
        refusal = condition + QStringLiteral(" is not a valid selection for file size search.");
    }
    if (refusal.isEmpty())
        return;
    ShowRefusal(refusal);
    // The flag, not a return value, tells PrepareSearch to stop. PrepareSearch resets it before
    // validating.
    search_->blnErrorPreparingForSearch = true;
}

void SearchCriteriaPanel::ValidateDateCriteria() {
    // Only a fully ticked date box is checked, matching ReadSearchCriteria.
    if (chkDate_->checkState() != Qt::Checked)
        return;
    const QString condition = cboDate_->currentText();
    // The labels are written only with their values, so a label that shows a date has one.
    const bool date1 = !HasNoValue(LooseValue(lblDate1_->text())) && date1Value_.isValid();
    const bool date2 = !HasNoValue(LooseValue(lblDate2_->text())) && date2Value_.isValid();
    QString refusal;
    // Checks run in this order: unknown condition, then for Range the second date, then the order
    // of the two dates, then the first date for every condition. Range with only the second date
    // set reaches the last branch and is refused. Before with only a first date passes, and a
    // Range of two equal dates passes.
    if (IsBlankOrZero(LooseValue(condition)) ||
        (condition != QLatin1String("Range") && condition != QLatin1String("Before") &&
         condition != QLatin1String("Since"))) {
        refusal = condition + QStringLiteral(" is not a valid selection for date search.");
    } else if (condition == QLatin1String("Range") && !date2) {
        refusal = QStringLiteral("You did not enter a valid date.");
    } else if (condition == QLatin1String("Range") && date1 && date2Value_ < date1Value_) {
        refusal = QStringLiteral(
            " When searching by date range the first box\r\n"
            "must be less than the second box.");
    } else if (!date1) {
        refusal = QStringLiteral("You did not enter a valid date.");
    }
    if (refusal.isEmpty())
        return;
    ShowRefusal(refusal);
    search_->blnErrorPreparingForSearch = true;
}

// ---------------------------------------------------------------- locking

std::vector<QWidget*> SearchCriteriaPanel::LinkEditControls() const {
    std::vector<QWidget*> controls{chkDate_,         chkSize_,     chkIncludeSubFolders_,
                                   chkRepeatSearch_, chkFastSort_, chkOneEach_};
    controls.insert(controls.end(), attributeBoxes_.begin(), attributeBoxes_.end());
    controls.insert(controls.end(), {cmbSearchFor_, cboTargetPath_, cmbDir_});
    controls.insert(controls.end(), optFilesVsDirs_.begin(), optFilesVsDirs_.end());
    controls.insert(controls.end(), {cmdBrowse_, cmdClearFolders_, cmdSearch_});
    return controls;
}

std::vector<QAction*> SearchCriteriaPanel::LinkEditActions() const {
    return {mnuBrowse_ClearNow_};
}

// The boxes a running search keeps read-only, the switches it disables, and the buttons that
// would start or change a search; each list in the order the unlock restores them.
std::vector<QWidget*> SearchCriteriaPanel::LockedBoxes() const {
    return {cmbSearchFor_, cboTargetPath_, cmbDir_, cboSize_, txtSize1_, txtSize2_, cboDate_};
}

std::vector<QWidget*> SearchCriteriaPanel::LockedSwitches() const {
    return {chkNot_,
            chkIncludeSubFolders_,
            attributeBoxes_[kBoxReadOnly],
            attributeBoxes_[kBoxHidden],
            attributeBoxes_[kBoxSystem],
            attributeBoxes_[kBoxArchive],
            attributeBoxes_[kBoxAlias],
            attributeBoxes_[kBoxCompressed],
            chkOneEach_,
            chkSize_,
            chkDate_};
}

std::vector<QWidget*> SearchCriteriaPanel::LockedButtons() const {
    return {cmdClearFolders_, cmdSearch_, cmdBrowse_};
}

std::vector<QAction*> SearchCriteriaPanel::LockedActions() const {
    std::vector<QAction*> actions{mnuBrowse_ClearNow_};
    // QPointer entries become null once their action is destroyed; the lock and unlock loops skip
    // nulls.
    for (const QPointer<QAction>& action : switches_.lockedDuringSearch)
        actions.push_back(action);
    return actions;
}

void SearchCriteriaPanel::LockDuringSearch() {
    for (QWidget* box : LockedBoxes())
        SetLocked(box, true);
    for (QWidget* widget : LockedSwitches()) {
        if (widget)
            widget->setEnabled(false);
    }
    // cboDate_ is disabled as well as locked, so it cannot be changed whether or not it has a line
    // edit.
    cboDate_->setEnabled(false);
    const FilesVsDirs kind = SelectedObjectKind();
    for (auto* option : optFilesVsDirs_)
        option->setEnabled(false);
    // optFilesVsDirs_ is indexed by the FilesVsDirs value, so the order of the options must follow
    // that enum.
    optFilesVsDirs_[size_t(kind)]->setChecked(true);
    for (QWidget* widget : LockedButtons()) {
        if (widget)
            widget->setEnabled(false);
    }
    for (QAction* action : LockedActions()) {
        if (action)
            action->setEnabled(false);
    }
    if (switches_.mnuTools_AutomatedMove)
        switches_.mnuTools_AutomatedMove->setEnabled(false);
}

void SearchCriteriaPanel::UnlockAfterSearch() {
    // The options window unlocks the criteria itself when it closes.
    if (host_.IsOptionsWindowShown()) {
        return;
    }
    for (QWidget* box : LockedBoxes())
        SetLocked(box, false);
    for (QWidget* widget : LockedSwitches()) {
        if (widget)
            widget->setEnabled(true);
    }
    for (auto* option : optFilesVsDirs_)
        option->setEnabled(true);
    for (QWidget* widget : LockedButtons()) {
        if (widget)
            widget->setEnabled(true);
    }
    for (QAction* action : LockedActions()) {
        if (action)
            action->setEnabled(true);
    }
    cboDate_->setEnabled(true);
    const FilesVsDirs kind = SelectedObjectKind();
    // Automated move is re-enabled only when subfolders are not included, or the kind is files or
    // empty files; otherwise it stays disabled after the search.
    if (!chkIncludeSubFolders_->isChecked() || kind == FindEmptyFiles || kind == FindFiles) {
        if (switches_.mnuTools_AutomatedMove)
            switches_.mnuTools_AutomatedMove->setEnabled(true);
    }
}

void SearchCriteriaPanel::ReEnableAfterSearch() {
    UnlockAfterSearch();
    // Unlocking comes first, then the widgets and actions kept hidden or disabled during the
    // search come back; null QPointers are skipped.
    list_.ShowListCommands();
    for (const QPointer<QWidget>& widget : switches_.shownAfterSearch) {
        if (widget)
            widget->show();
    }
    for (const QPointer<QAction>& action : switches_.enabledAfterSearch) {
        if (action)
            action->setEnabled(true);
    }
    // Folder summary is re-enabled only while the first kind option is selected.
    if (optFilesVsDirs_[0]->isChecked() && switches_.mnuTools_FolderSummary) {
        switches_.mnuTools_FolderSummary->setEnabled(true);
    }
}

void SearchCriteriaPanel::TurnOnChkNot() {
    // Next is shown only during an automated search, so it is hidden once the search ends.
    cmdNext_->hide();
    const QString text = cmbSearchFor_->currentText();
    // chkNot_ stays hidden for search text containing '[', '#' or '|'. For example, "a|b" keeps it
    // hidden while "*.txt" shows it.
    if (!text.contains(QLatin1Char('[')) && !text.contains(QLatin1Char('#')) &&
        !text.contains(QLatin1Char('|'))) {
        chkNot_->show();
    }
}

// ---------------------------------------------------------------- stop and next

void SearchCriteriaPanel::cmdStop_Click() {
    // Only raises the flag; the running loops and checkPoint in RunOneSearch see it and end the
    // search.
    search_->blnStopClicked = true;
    list_.BuildFileArray();
    WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" User selected to stop search."));
    // The running search unlocks the window when it has ended; unlocking here would let a new
    // search start while the old one still unwinds.
    if (!searchRunning_)
        UnlockAfterSearch();
    cmbSearchFor_->setFocus();
}

void SearchCriteriaPanel::cmdNext_Click() {
    // checkPoint turns this into a Skipped end unless Stop was also pressed.
    search_->blnNextPressed = true;
    WriteToActionLog(
        state_,
        LogTime(state_) + QStringLiteral(" User selected to skip to next automated search."));
}

void SearchCriteriaPanel::ShowSearchEndedEarly(bool skipped) {
    // A skipped search shows no total size and leaves chkNot_ as automation set it. A stopped one
    // shows the total size and calls TurnOnChkNot.
    list_.ShowStatus(skipped ? QStringLiteral("Search skipped")
                             : QStringLiteral("Search stopped prematurely"));
    if (!skipped)
        list_.ShowTotalSize(true);
    lblCurrentFolder_->hide();
    lblSearchFor_->hide();
    list_.ShowList(true);
    cmdStop_->hide();
    if (!skipped)
        TurnOnChkNot();
}

void SearchCriteriaPanel::ResetFoundCounters() {
    search_->ResetFound();
    lblNumOfFilesFound_->setText(QStringLiteral("0"));
    lblNumOfDirsFound_->setText(QStringLiteral("0"));
}

// ---------------------------------------------------------------- the search

void SearchCriteriaPanel::cmdSearch_Click() {
    if (searchRunning_) {
        // A search is still running or unwinding: its tables and list must not be swept away.
        WriteToActionLog(
            state_,
            LogTime(state_) + QStringLiteral(" Search not started: a search is still running."));
        return;
    }
    // The flag goes up before the loop and comes down only after every repeat. A click that
    // arrives while events run inside a search is therefore refused instead of restarting it.
    searchRunning_ = true;
    bool again = false;
    // Each pass is one complete search. RunOneSearch returns true only when a delete-empty-folders
    // pass removed something and another pass is due.
    do {
        again = RunOneSearch();
    } while (again);
    searchRunning_ = false;
    // With the search button disabled, focus moves to the repeat-search box instead of the search
    // text.
    if (cmdSearch_->isEnabled()) {
        cmbSearchFor_->setFocus();
    } else {
        MoveFocus(chkRepeatSearch_);
    }
}

bool SearchCriteriaPanel::PrepareSearch() {
    SearchEngine& s = *search_;
    // These two engine flags are reset at the start of every search.
    s.blnSearchInAppFolder = false;
    s.blnRecycleBinAllowed = false;
    cmbSearchFor_->setCurrentText(TidySearchForText(cmbSearchFor_->currentText()));

    if (state_.automation.blnPlaylistMode) {
        // Leaving the playlist duplicate mode belongs to the playlist window; the flag is enough
        // for the search.
        host_.mnuPlayListWarning_Click();
        state_.automation.blnPlaylistMode = false;
    }

    // The question is asked only when no delete series is running; once the flag is set, later
    // passes skip it. Both answers must be Yes, and the default is the second button, No.
    if (!s.blnDeleteEmptyFoldersPass && chkIncludeSubFolders_->isChecked() &&
        RepeatSearchTicked() && SelectedObjectKind() == FindEmptyFolders &&
        state_.platform.prompter) {
        const int style = vbYesNo + vbCritical + vbDefaultButton2;
        if (state_.platform.prompter->MsgBox(
                QStringLiteral(
                    "Would you like every empty folder, that matches the search criteria, "
                    "in the search folder automatically deleted?"),
                style) == vbYes &&
            state_.platform.prompter->MsgBox(
                QStringLiteral("Are you sure?,\r\n\r\nThis will continue repeat searching and "
                               "deleting until none are found."),
                style) == vbYes) {
            s.blnDeleteEmptyFoldersPass = true;
        }
    }
    cmbDir_->setEditText(RemoveLeadPipe(RemoveTrailPipe(cmbDir_->currentText())));

    // The size and date boxes are checked before the list is emptied, so a typo does not cost
    // the rows the user has.
    s.blnErrorPreparingForSearch = false;
    // Date is validated only if size passed, so at most one refusal box appears.
    ValidateSizeCriteria();
    if (!s.blnErrorPreparingForSearch)
        ValidateDateCriteria();
    if (s.blnErrorPreparingForSearch) {
        // A refused start also ends any delete-empty-folders series.
        s.blnDeleteEmptyFoldersPass = false;
        return false;
    }

    s.lngRefreshInterval = 999;
    s.virtualStore = list_.Rows().virtualStore;
    // The callbacks route each row the list adds into the engine's found counters.
    list_.Rows().trackFilesFound = [this] { search_->TrackFilesFound(); };
    list_.Rows().trackDirsFound = [this] { search_->TrackDirsFound(); };
    // Stop and Next from an earlier search are cleared only after validation, so a refused start
    // leaves them as they were.
    s.blnStopClicked = false;
    s.blnNextPressed = false;
    // From here on the old rows and folder list are gone.
    listedFolders_.clear();
    list_.ClearList();
    ResetFoundCounters();
    list_.ShowList(true);
    lblCurrentFolder_->clear();
    lblSearchFor_->clear();
    return true;
}

void SearchCriteriaPanel::EndSearchEarlyDuringPreparation() {
    UnlockAfterSearch();
    // Next without Stop advances the automation; any other early end stops it.
    if (search_->blnNextPressed && !search_->blnStopClicked) {
        search_->AutomatedNext();
    } else {
        search_->StopSearch();
    }
}

bool SearchCriteriaPanel::RunOneSearch() {
    SearchEngine& s = *search_;
    if (!PrepareSearch()) {
        // Refused before anything changed: the list and the criteria stay as they were.
        return false;
    }
    SearchEnd end = SearchEnd::Stopped;
    bool locked = false;
    try {
        LockDuringSearch();
        locked = true;
        // Polled between the phases below, since YieldToEventsNow and the parsing can let a Stop,
        // a Next or a parse error through. Once it fires, the remaining phases are skipped and end
        // records Skipped or Stopped.
        auto checkPoint = [&]() {
            if (s.blnErrorPreparingForSearch || s.blnStopClicked || s.blnNextPressed) {
                EndSearchEarlyDuringPreparation();
                end =
                    s.blnNextPressed && !s.blnStopClicked ? SearchEnd::Skipped : SearchEnd::Stopped;
                return true;
            }
            return false;
        };
        if (!checkPoint()) {
            list_.ShowStatus(RepeatSearchTicked() ? QStringLiteral("Repeat searching")
                                                  : QStringLiteral("Searching"));
            lblCurrentFolder_->show();
            lblSearchFor_->show();
            list_.ShowList(false);
            cmdStop_->show();
            // During automated moves or playlists, Next is offered and the Not option is unticked
            // and hidden.
            if (state_.automation.blnAutoMove || state_.automation.blnAutoPlaylist) {
                cmdNext_->show();
                chkNot_->setChecked(false);
                chkNot_->hide();
            }
            list_.ShowTotalSize(false);
            list_.BuildFileArray();
            YieldToEventsNow();
        }
        if (!checkPoint()) {
            // The criteria reach the engine before the folders and search text are parsed into the
            // shared tables.
            s.SetCriteria(ReadSearchCriteria());
            // An empty folder box takes the first default search entry, without its trailing
            // slash.
            if (cmbDir_->currentText().trimmed().isEmpty()) {
                const auto entries = DefaultSearchEntriesForSearch(state_);
                if (!entries.empty())
                    cmbDir_->setCurrentText(RemoveTrailingSlash(entries.front().second));
            }
            // The shared folder and search-for tables are emptied and the count zeroed before
            // ParseSearchFolder refills them.
            for (auto& entry : state_.searchFolders.strSearchFolder)
                entry.clear();
            for (auto& entry : state_.searchFolders.strSearchFolderShort)
                entry.clear();
            for (auto& entry : state_.searchFor.strSearchFor)
                entry.clear();
            state_.searchFolders.intSearchFolderCount = 0;
            QString locations = cmbDir_->currentText();
            // ParseSearchFolder may rewrite the box text through boxText, and the box then shows
            // the result.
            QString boxText = locations;
            ParseSearchFolder(state_, s, locations, false, &boxText);
            cmbDir_->setCurrentText(boxText);
            bool turnOffNot = false;
            // The search text is parsed only if the folders parsed without error.
            if (!s.blnErrorPreparingForSearch) {
                ParseSearchFor(state_, s, cmbSearchFor_->currentText(), chkNot_->isChecked(),
                               &turnOffNot);
            }
            // When the parser reports that Not cannot apply, the option is cleared and hidden. The
            // engine's criteria are replaced with a copy whose notMatching is false, because
            // SetCriteria already ran with the old value.
            if (turnOffNot) {
                chkNot_->setChecked(false);
                chkNot_->hide();
                SearchCriteria criteria = s.criteria;
                criteria.notMatching = false;
                s.SetCriteria(criteria);
            }
        }
        if (!checkPoint()) {
            // The histories are updated only for a search that gets past every checkpoint.
            UpdateFolderHistory();
            UpdateSearchForHistory();
            WriteToActionLog(state_, LogTime(state_) +
                                         QStringLiteral(" User selected to search for ") +
                                         s.KindLogText() + QStringLiteral(" with '") +
                                         cmbSearchFor_->currentText() + QStringLiteral("' in ") +
                                         cmbDir_->currentText());
            lblNumOfFilesAttrib_->setText(QStringLiteral("0"));
            lblNumOfDirsAttrib_->setText(QStringLiteral("0"));
            // The examined totals are reset before the loops begin.
            s.lngFilesExaminedShown = 0;
            s.lngFoldersExaminedShown = 0;
            s.blnSearchHadErrors = false;
            // RunSearchLoops returns how the loops ended, and the end phase below uses that value.
            end = s.RunSearchLoops();
        }
    } catch (const std::exception& failure) {
        // Any std::exception from the phases is logged through ErrorTail, marked as a search error
        // and treated as a Stopped end. FinishSearch therefore still runs and re-enables the
        // window.
        ErrorTail(state_, 0, QString::fromLocal8Bit(failure.what()),
                  QStringLiteral("cmdSearch_Click"), QStringLiteral("frmSearch"), QString(),
                  QString(), cmbDir_->currentText(), kKindUnknown);
        s.blnSearchHadErrors = true;
        s.StopSearch();
        end = SearchEnd::Stopped;
    }
    Q_UNUSED(locked);
    // Both run for every search that passed preparation, in this order: counters and controls
    // settle before any automated delete, move or playlist acts on the rows.
    FinishSearch(end);
    return ContinueAfterSearch(end);
}

void SearchCriteriaPanel::FinishSearch(SearchEnd end) {
    SearchEngine& s = *search_;
    // The status, the caption labels, Stop and the Not option are changed here only for a normal
    // end.
    if (end == SearchEnd::Normal) {
        WriteToActionLog(
            state_,
            LogTime(state_) + (s.blnSearchHadErrors
                                   ? QStringLiteral(" Search ended with errors; see the error log.")
                                   : QStringLiteral(" Normal end to search")));
        list_.ShowStatus(QString());
        lblCurrentFolder_->hide();
        lblSearchFor_->hide();
        list_.ShowList(true);
        cmdStop_->hide();
        TurnOnChkNot();
        list_.ShowTotalSize(true);
    }
    // The end phase runs however the search ended.
    s.EraseFolderTable();
    // Yield and then ApplyPending(false) flush any caption still held back by the 30 ms limit. The
    // labels are then overwritten with the engine's totals, so the final counts are exact even
    // when the last update was throttled.
    searchHost_->Yield();
    static_cast<SearchWindowHost*>(searchHost_.get())->ApplyPending(false);
    lblNumOfFilesFound_->setText(QString::number(s.lngFilesFound));
    lblNumOfDirsFound_->setText(QString::number(s.lngFoldersFound));
    lblNumOfFilesAttrib_->setText(QString::number(s.lngFilesExaminedShown));
    lblNumOfDirsAttrib_->setText(QString::number(s.lngFoldersExaminedShown));
    ReEnableAfterSearch();
    // Edit targets are offered only when something was found. They are shown when column 12 has a
    // width and the kind is files or all objects.
    if (s.lngFilesFound + s.lngFoldersFound > 0) {
        const bool targetShown = state_.columns.intColumnWidth[12] != 0;
        const FilesVsDirs kind = s.criteria.kind;
        host_.ShowEditTargets(targetShown && (kind == FindFiles || kind == FindAllObjects));
    }
    for (QLabel* label :
         {lblNumOfFilesFound_, lblNumOfDirsAttrib_, lblNumOfFilesAttrib_, lblNumOfDirsFound_}) {
        SetCaptionColour(label, kBlue);
    }
    list_.SetSelectionCounterColour(kBlue);
    list_.ShowGroups(1);
    // Regroups unless Fast Sort is ticked, and shows the number of groups.
    list_.GroupListAfterSearch();
}

bool SearchCriteriaPanel::ContinueAfterSearch(SearchEnd end) {
    SearchEngine& s = *search_;
    bool searchAgain = false;
    // In a delete-empty-folders pass, a search that found no folder ends the series with a
    // message.
    if (s.blnDeleteEmptyFoldersPass) {
        if (s.lngFoldersFound == 0) {
            s.blnDeleteEmptyFoldersPass = false;
            if (state_.platform.prompter) {
                state_.platform.prompter->MsgBox(
                    QStringLiteral(
                        "All empty folders, matching search criteria, have been deleted."),
                    vbOKOnly);
            }
            return false;
        }
        // A copy of this search's folder paths, taken before select-all and delete run.
        const QStringList folders = listedFolders_;
        list_.cmdSelectAll_Click();
        host_.cmdDeleteSelected_Click();
        // Asked of the names as the file system holds them: one that is not UTF-8 still names
        // its folder, which is gone only when nothing at all has its name now.
        static FileSystem systemFiles;
        const FileSystem& fs = state_.platform.fs ? *state_.platform.fs : systemFiles;
        qsizetype deleted = 0;
        // Counts the folders that no longer exist: 5 listed and 3 removed gives deleted 3 and
        // another pass.
        for (const QString& folder : folders) {
            if (!fs.Exists(folder))
                ++deleted;
        }
        // The action flags are reset after each automated action, so the next action starts from
        // false.
        state_.action.blnActionDone = false;
        state_.action.blnActionCancelled = false;
        if (deleted == 0) {
            // Nothing went away: searching again would find the same folders for ever.
            s.blnDeleteEmptyFoldersPass = false;
            WriteToActionLog(
                state_, LogTime(state_) +
                            QStringLiteral(" Repeat search ended: no empty folder was deleted."));
        } else {
            list_.ShowStatus(QStringLiteral("Repeat Searching"));
            searchAgain = true;
        }
    }
    // The move and playlist steps act on all rows after every search that reaches here, including
    // a delete pass.
    if (state_.automation.blnAutoMove) {
        list_.cmdSelectAll_Click();
        host_.cmdMoveSelected_Click();
        state_.action.blnActionDone = false;
        state_.action.blnActionCancelled = false;
    }
    if (state_.automation.blnAutoPlaylist) {
        list_.cmdSelectAll_Click();
        // The local setting chooses names-only M3U; otherwise path names are written.
        if (state_.automation.blnAutoPlaylistLocal) {
            host_.cmdM3uNamesOnly_Click();
        } else {
            host_.mnuPathNamesM3u_Click();
        }
        state_.action.blnActionDone = false;
        state_.action.blnActionCancelled = false;
    }
    // The selection is cleared unless Stop was pressed or another pass follows.
    if (!s.blnStopClicked && !searchAgain)
        list_.cmdSelectNone_Click();
    Q_UNUSED(end);
    YieldToEvents();
    return searchAgain;
}

// ---------------------------------------------------------------- what the other panels read

void SearchCriteriaPanel::SearchAgain() {
    // click() goes through the button's clicked handler and does nothing while the button is
    // disabled, as it is during a search.
    cmdSearch_->click();
}

void SearchCriteriaPanel::ClearFoundCounters() {
    for (QLabel* label :
         {lblNumOfFilesFound_, lblNumOfDirsFound_, lblNumOfFilesAttrib_, lblNumOfDirsAttrib_}) {
        // The counters go back to black, undoing FinishSearch's blue, and are emptied rather than
        // set to 0.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->clear();
    }
    search_->ResetFound();
}

void SearchCriteriaPanel::FocusAfterActivation(bool playlistMode) {
    // Focus goes to the search text only when a search can start and playlist mode is off,
    // otherwise to Fast Sort. Nothing happens if that target is hidden or disabled.
    QWidget* target = cmdSearch_->isEnabled() && !playlistMode
                          ? static_cast<QWidget*>(cmbSearchFor_)
                          : chkFastSort_;
    if (target->isVisible() && target->isEnabled()) {
        target->setFocus();
    }
}

}  // namespace korvane
