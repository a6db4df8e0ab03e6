// The criteria panel's controls that a search reads, and the search itself: preparation,
// refusals, locking, the loops (SearchEngine), the end phase and the continuations.
#include "search/ui/SearchCriteriaPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
#include "common/YieldToEvents.h"
#include "common/platform/Prompter.h"
#include "results/ResultList.h"
#include "results/ResultListCommands.h"
#include "results/ResultRows.h"
#include "search/SearchParsing.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QColor kBlue(0, 0, 255);

QString TidyPipes(QString text) {
    if (text.endsWith(QLatin1Char('|')))
        text.chop(1);
    if (text.startsWith(QLatin1Char('|')))
        text.remove(0, 1);
    return text;
}

void SetLocked(QWidget* widget, bool locked) {
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->lineEdit())
            combo->lineEdit()->setReadOnly(locked);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setReadOnly(locked);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QString WidgetText(QWidget* widget) {
    if (!widget)
        return {};
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return {};
}

bool IsBlankOrZeroText(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("12:00:00 AM") ||
           (!t.isEmpty() && t.toDouble() == 0.0 &&
            (t == QLatin1String("0") || t.toDouble() == 0.0) &&
            !t.contains(QRegularExpression(QStringLiteral("[^0-9.+-]"))));
}

bool IsOnlyDigitsText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

QDateTime DateFromCaption(const QString& caption) {
    for (const QString& form :
         {QStringLiteral("MM/dd/yyyy hh:mm:ss"), QStringLiteral("yyyy/MM/dd hh:mm:ss"),
          QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy")}) {
        const QDateTime when = QDateTime::fromString(caption.trimmed(), form);
        if (when.isValid())
            return when;
    }
    return QDateTime::fromString(caption.trimmed(), Qt::ISODate);
}

}  // namespace

// The window's side of a running search: rows, captions and counters.
class SearchWindowHost : public SearchHost {
public:
    explicit SearchWindowHost(SearchCriteriaPanel& panel) : panel_(panel) {}

    // The row builders count every row they add through the search's trackers, so these
    // report no row of their own.
    bool AddFileRow(const SearchHit& hit) override {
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
        panel_.listedFolders_.push_back(hit.path);
        ResultRows& rows = PrepareRows(hit);
        rows.AddFolderToListBox(hit.name, hit.path, hit.path, QString(), hit.searchForIndex == 1,
                                hit.filesInFolder, hit.foldersInFolder, FoundFrom(hit));
        return false;
    }
    void ShowCurrentFolder(const QString& caption, bool repaintNow) override {
        pendingFolder_ = caption;
        if (repaintNow)
            ApplyPending(true);
    }
    void ShowSearchFor(const QString& caption) override {
        if (panel_.lblSearchFor_)
            panel_.lblSearchFor_->setText(caption);
    }
    void ShowExamined(qint64 files, qint64 folders) override {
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
        panel_.list_.ShowStatus(panel_.RepeatSearchTicked() ? QStringLiteral("Repeat searching")
                                                            : QStringLiteral("Searching"));
    }
    void SearchEndedEarly(bool skipped) override { panel_.ShowSearchEndedEarly(skipped); }
    void SelectNone() override { panel_.list_.cmdSelectNone_Click(); }
    void Yield() override {
        // Captions are drawn when events run, so set them just before.
        if (yieldClock_.isValid() && yieldClock_.elapsed() < 30)
            return;
        yieldClock_.restart();
        ApplyPending(false);
        YieldToEvents();
    }

    void ApplyPending(bool repaint) {
        // Drawing a label for every folder of a large tree would cost more than reading it.
        if (repaint) {
            if (repaintClock_.isValid() && repaintClock_.elapsed() < 30) {
                repaint = false;
            } else {
                repaintClock_.restart();
            }
        }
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
    static FoundObject FoundFrom(const SearchHit& hit) {
        FoundObject found;
        found.size = hit.info.size;
        found.date = hit.date;
        found.attributes = hit.info.attributes;
        return found;
    }

    SearchCriteriaPanel& panel_;
    QString pendingFolder_;
    std::pair<qint64, qint64> pendingExamined_{0, 0};
    std::pair<qint64, qint64> pendingFound_{0, 0};
    bool examinedDirty_ = false;
    bool foundDirty_ = false;
    QElapsedTimer yieldClock_;
    QElapsedTimer repaintClock_;
};

template <class T>
T* SearchCriteriaPanel::NotYetMade(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
}

SearchCriteriaPanel::SearchCriteriaPanel(AppState& state, ResultListCommands& list,
                                         SearchPanelHost& host, QWidget* parent)
    : QWidget(parent), state_(state), list_(list), host_(host) {
    setObjectName(QStringLiteral("fraCriteria"));
    BuildCriteriaPanel();
}

SearchCriteriaPanel::~SearchCriteriaPanel() = default;

void SearchCriteriaPanel::BuildCriteriaPanel() {
    QWidget* panel = this;
    searchHost_ = std::make_unique<SearchWindowHost>(*this);
    search_ = std::make_unique<SearchEngine>(state_, *searchHost_);

    auto* grid = new QGridLayout(panel);
    auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };

    cmbSearchFor_ = new QComboBox(panel);
    cmbSearchFor_->setEditable(true);
    named(cmbSearchFor_, "cmbSearchFor");
    cmbDir_ = new QComboBox(panel);
    cmbDir_->setEditable(true);
    named(cmbDir_, "cmbDir");
    grid->addWidget(new QLabel(QStringLiteral("Search For"), panel), 0, 0);
    grid->addWidget(cmbSearchFor_, 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Search Location(s)"), panel), 1, 0);
    grid->addWidget(cmbDir_, 1, 1, 1, 4);

    cmdSearch_ = new QPushButton(QStringLiteral("Search - &Find"), panel);
    named(cmdSearch_, "cmdSearch");
    cmdStop_ = new QPushButton(QStringLiteral("Stop"), panel);
    named(cmdStop_, "cmdStop");
    cmdStop_->hide();
    cmdNext_ = new QPushButton(QStringLiteral("Ne&xt Search"), panel);
    named(cmdNext_, "cmdNext");
    cmdNext_->hide();
    grid->addWidget(cmdSearch_, 0, 5);
    grid->addWidget(cmdStop_, 1, 5);
    grid->addWidget(cmdNext_, 2, 5);

    chkIncludeSubFolders_ = new QCheckBox(QStringLiteral("Include Subfolders"), panel);
    named(chkIncludeSubFolders_, "chkIncludeSubFolders");
    chkNot_ =
        new QCheckBox(QStringLiteral("Display those &NOT matching 'Search For' string"), panel);
    named(chkNot_, "chkNot");
    chkFastSort_ = new QCheckBox(QStringLiteral("Fast Sort (no &grouping)"), panel);
    named(chkFastSort_, "chkFastSort");
    grid->addWidget(chkIncludeSubFolders_, 2, 0);
    grid->addWidget(chkNot_, 2, 1, 1, 2);
    grid->addWidget(chkFastSort_, 2, 3);

    static const char* const kKinds[] = {"Files", "Empty Files", "All Objects", "Folders",
                                         "Empty Folders"};
    auto* kinds = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        optFilesVsDirs_[size_t(i)] = new QRadioButton(QString::fromLatin1(kKinds[i]), panel);
        optFilesVsDirs_[size_t(i)]->setObjectName(QStringLiteral("optFilesVsDirs_%1").arg(i));
        kinds->addWidget(optFilesVsDirs_[size_t(i)]);
    }
    optFilesVsDirs_[0]->setChecked(true);
    grid->addLayout(kinds, 3, 0, 1, 5);

    static const char* const kBoxes[kAttributeBoxCount] = {
        "chkReadOnly",   "chkHidden", "chkSystem", "chkArchive", "chkAlias",
        "chkCompressed", "chk256",    "chk512",    "chk64",      "chk128"};
    static const char* const kCaptions[kAttributeBoxCount] = {
        "Read Only",  "Hidden", "System", "Archive", "Alias",
        "Compressed", "256",    "512",    "64",      "128"};
    auto* attributes = new QHBoxLayout;
    for (int i = 0; i < kAttributeBoxCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kCaptions[i]), panel);
        box->setObjectName(QString::fromLatin1(kBoxes[i]));
        box->setTristate(true);
        box->setCheckState(i == kBoxArchive ? Qt::PartiallyChecked : Qt::Unchecked);
        attributeBoxes_[size_t(i)] = box;
        attributes->addWidget(box);
    }
    grid->addLayout(attributes, 4, 0, 1, 6);

    cboSize_ = new QComboBox(panel);
    cboSize_->setEditable(true);
    named(cboSize_, "cboSize");
    cboSize_->hide();
    cboDate_ = new QComboBox(panel);
    cboDate_->setEditable(true);
    named(cboDate_, "cboDate");
    cboDate_->hide();
    grid->addWidget(cboSize_, 5, 1);
    grid->addWidget(cboDate_, 5, 3);

    // The counters and their captions join the window's counter rows at its bottom.
    auto caption = [&](const char* name, const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), panel);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    auto counter = [&](const char* name, const char* tip) {
        auto* label = caption(name, "0");
        label->setToolTip(QString::fromLatin1(tip));
        return label;
    };
    FoundCounterLabels& found = foundCounters_;
    found.Label4 = caption("Label4", "Matching files found");
    found.lblNumOfFilesFound = lblNumOfFilesFound_ =
        counter("lblNumOfFilesFound", "Number of files that match the search.");
    found.Label7 = caption("Label7", "Files in Search Folder found");
    found.lblNumOfFilesAttrib = lblNumOfFilesAttrib_ = counter(
        "lblNumOfFilesAttrib", "Number of files in the search folders (regardless of match).");
    found.Label9 = caption("Label9", "Matching folders Found");
    found.lblNumOfDirsFound = lblNumOfDirsFound_ =
        counter("lblNumOfDirsFound", "Number of folders that match the search.");
    found.Label8 = caption("Label8", "Folders in Search Folder found");
    found.lblNumOfDirsAttrib = lblNumOfDirsAttrib_ = counter(
        "lblNumOfDirsAttrib", "Number of folders in the search folders (regardless of match).");

    lblCurrentFolder_ = new QLabel(panel);
    named(lblCurrentFolder_, "lblCurrentFolder");
    lblSearchFor_ = new QLabel(panel);
    named(lblSearchFor_, "lblSearchFor");
    grid->addWidget(lblSearchFor_, 8, 0, 1, 6);
    grid->addWidget(lblCurrentFolder_, 9, 0, 1, 6);

    connect(cmdSearch_, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdStop_, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    // Enter in the two boxes starts a search after the key has been handled.
    connect(cmbSearchFor_->lineEdit(), &QLineEdit::returnPressed, this, [this] { QueueSearch(); });
    connect(cmbDir_->lineEdit(), &QLineEdit::returnPressed, this, [this] { QueueSearch(); });
}

void SearchCriteriaPanel::QueueSearch() {
    QTimer::singleShot(0, this, [this] { cmdSearch_Click(); });
}

FilesVsDirs SearchCriteriaPanel::SelectedObjectKind() const {
    for (int i = 0; i < 5; ++i) {
        if (optFilesVsDirs_[size_t(i)] && optFilesVsDirs_[size_t(i)]->isChecked()) {
            return FilesVsDirs(i);
        }
    }
    return FindFiles;
}

SearchCriteria SearchCriteriaPanel::ReadSearchCriteria() const {
    SearchCriteria criteria;
    criteria.kind = SelectedObjectKind();
    criteria.includeSubFolders = chkIncludeSubFolders_->isChecked();
    criteria.notMatching = chkNot_->isChecked();
    if (auto* oneEach = NotYetMade<QCheckBox>("chkOneEach"))
        criteria.oneEach = oneEach->isChecked();
    criteria.folderCountColumnsShown =
        state_.options.blnListItems[20] || state_.options.blnListItems[21];
    for (int i = 0; i < kAttributeBoxCount; ++i) {
        switch (attributeBoxes_[size_t(i)]->checkState()) {
            case Qt::Checked:
                criteria.attributeStates[size_t(i)] = AttribChecked;
                break;
            case Qt::PartiallyChecked:
                criteria.attributeStates[size_t(i)] = AttribGrey;
                break;
            default:
                criteria.attributeStates[size_t(i)] = AttribUnchecked;
                break;
        }
    }
    SizeDateCriteria& sd = criteria.sizeDate;
    if (auto* chkSize = NotYetMade<QCheckBox>("chkSize"))
        sd.sizeChecked = chkSize->checkState() != Qt::Unchecked;
    if (auto* chkDate = NotYetMade<QCheckBox>("chkDate"))
        sd.dateChecked = chkDate->checkState() == Qt::Checked;
    sd.sizeCondition = cboSize_->currentText();
    sd.dateCondition = cboDate_->currentText();
    sd.size1 = WidgetText(NotYetMade<QWidget>("txtSize1")).toDouble();
    sd.size2 = WidgetText(NotYetMade<QWidget>("txtSize2")).toDouble();
    sd.date1 = DateFromCaption(WidgetText(NotYetMade<QWidget>("lblDate1")));
    sd.date2 = DateFromCaption(WidgetText(NotYetMade<QWidget>("lblDate2")));
    if (auto* type = NotYetMade<QLabel>("lblDateType")) {
        const QString caption = type->text();
        if (caption == QLatin1String("Date = Modified Date")) {
            sd.dateType = DateType::Modified;
        } else if (caption == QLatin1String("Date = Created Date")) {
            sd.dateType = DateType::Created;
        } else if (caption == QLatin1String("Date = Last Accessed Date")) {
            sd.dateType = DateType::LastAccessed;
        } else {
            sd.dateType = DateType::Unknown;
        }
    }
    const QString target = WidgetText(NotYetMade<QWidget>("cboTargetPath"));
    criteria.targetFilter = target.trimmed().isEmpty() ? QString() : target.toUpper();
    return criteria;
}

// ---------------------------------------------------------------- size and date checks

void SearchCriteriaPanel::ValidateSizeCriteria() {
    auto* chkSize = NotYetMade<QCheckBox>("chkSize");
    if (!chkSize || chkSize->checkState() == Qt::Unchecked)
        return;
    const QString condition = cboSize_->currentText();
    const QString size1 = WidgetText(NotYetMade<QWidget>("txtSize1"));
    const QString size2 = WidgetText(NotYetMade<QWidget>("txtSize2"));
    QString refusal;
    auto firstBox = [&]() {
        if (size1.isEmpty() || !IsOnlyDigitsText(size1) || size1.toLongLong() > 2147483647LL) {
            refusal = QStringLiteral("You did not enter a valid file size in the first box.");
        }
    };
    if (IsBlankOrZeroText(condition)) {
        refusal = condition + QStringLiteral(" is not a valid selection for file size search.");
    } else if (condition == QLatin1String("Range")) {
        if (IsBlankOrZeroText(size2) || !IsOnlyDigitsText(size2) ||
            size2.toLongLong() > 2147483647LL) {
            refusal = QStringLiteral("You did not enter a valid file size in the second box.");
        } else if (!IsOnlyDigitsText(size1)) {
            refusal = QStringLiteral("You did not enter a valid file size in the first box.");
        } else if (size1.toLongLong() > size2.toLongLong()) {
            refusal = QStringLiteral(
                " When searching by file size range the first box\r\n"
                "must be less than the second box.");
        } else {
            firstBox();
        }
    } else if (condition == QLatin1String("At Least") || condition == QLatin1String("At Most")) {
        firstBox();
    } else {
        refusal = condition + QStringLiteral(" is not a valid selection for file size search.");
    }
    if (refusal.isEmpty())
        return;
    if (state_.platform.prompter)
        state_.platform.prompter->MsgBox(refusal, vbOKOnly);
    search_->blnErrorPreparingForSearch = true;
}

void SearchCriteriaPanel::ValidateDateCriteria() {
    auto* chkDate = NotYetMade<QCheckBox>("chkDate");
    if (!chkDate || chkDate->checkState() != Qt::Checked)
        return;
    const QString condition = cboDate_->currentText();
    const QDateTime date1 = DateFromCaption(WidgetText(NotYetMade<QWidget>("lblDate1")));
    const QDateTime date2 = DateFromCaption(WidgetText(NotYetMade<QWidget>("lblDate2")));
    QString refusal;
    if (IsBlankOrZeroText(condition) ||
        (condition != QLatin1String("Range") && condition != QLatin1String("Before") &&
         condition != QLatin1String("Since"))) {
        refusal = condition + QStringLiteral(" is not a valid selection for date search.");
    } else if (condition == QLatin1String("Range") && !date2.isValid()) {
        refusal = QStringLiteral("You did not enter a valid date.");
    } else if (condition == QLatin1String("Range") && date1.isValid() && date2 < date1) {
        refusal = QStringLiteral(
            " When searching by date range the first box\r\n"
            "must be less than the second box.");
    } else if (!date1.isValid()) {
        refusal = QStringLiteral("You did not enter a valid date.");
    }
    if (refusal.isEmpty())
        return;
    if (state_.platform.prompter)
        state_.platform.prompter->MsgBox(refusal, vbOKOnly);
    search_->blnErrorPreparingForSearch = true;
}

// ---------------------------------------------------------------- locking

QComboBox* SearchCriteriaPanel::cboTargetPath() const {
    return NotYetMade<QComboBox>("cboTargetPath");
}

QLabel* SearchCriteriaPanel::lblTargetPath() const {
    return NotYetMade<QLabel>("lblTargetPath");
}

std::vector<QWidget*> SearchCriteriaPanel::LinkEditControls() const {
    std::vector<QWidget*> controls{NotYetMade<QWidget>("chkDate"),
                                   NotYetMade<QWidget>("chkSize"),
                                   chkIncludeSubFolders_,
                                   NotYetMade<QWidget>("chkRepeatSearch"),
                                   chkFastSort_,
                                   NotYetMade<QWidget>("chkOneEach")};
    controls.insert(controls.end(), attributeBoxes_.begin(), attributeBoxes_.end());
    controls.insert(controls.end(), {cmbSearchFor_, cboTargetPath(), cmbDir_});
    controls.insert(controls.end(), optFilesVsDirs_.begin(), optFilesVsDirs_.end());
    controls.insert(controls.end(), {NotYetMade<QWidget>("cmdBrowse"),
                                     NotYetMade<QWidget>("cmdClearFolders"), cmdSearch_});
    return controls;
}

std::vector<QAction*> SearchCriteriaPanel::LinkEditActions() const {
    return {NotYetMade<QAction>("mnuBrowse_ClearNow")};
}

// The boxes a running search keeps read-only, the switches it disables, and the buttons that
// would start or change a search; each list in the order the unlock restores them.
std::vector<QWidget*> SearchCriteriaPanel::LockedBoxes() const {
    return {cmbSearchFor_, NotYetMade<QWidget>("cboTargetPath"), cmbDir_,
            cboSize_,      NotYetMade<QWidget>("txtSize1"),      NotYetMade<QWidget>("txtSize2"),
            cboDate_};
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
            NotYetMade<QWidget>("chkOneEach"),
            NotYetMade<QWidget>("chkSize"),
            NotYetMade<QWidget>("chkDate")};
}

std::vector<QWidget*> SearchCriteriaPanel::LockedButtons() const {
    return {NotYetMade<QWidget>("cmdClearFolders"), cmdSearch_, NotYetMade<QWidget>("cmdBrowse")};
}

std::vector<QAction*> SearchCriteriaPanel::LockedActions() const {
    std::vector<QAction*> actions{NotYetMade<QAction>("mnuBrowse_ClearNow")};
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
    cboDate_->setEnabled(false);
    const FilesVsDirs kind = SelectedObjectKind();
    for (auto* option : optFilesVsDirs_)
        option->setEnabled(false);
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
    if (!chkIncludeSubFolders_->isChecked() || kind == FindEmptyFiles || kind == FindFiles) {
        if (switches_.mnuTools_AutomatedMove)
            switches_.mnuTools_AutomatedMove->setEnabled(true);
    }
}

void SearchCriteriaPanel::ReEnableAfterSearch() {
    UnlockAfterSearch();
    list_.ShowListCommands();
    for (const QPointer<QWidget>& widget : switches_.shownAfterSearch) {
        if (widget)
            widget->show();
    }
    for (const QPointer<QAction>& action : switches_.enabledAfterSearch) {
        if (action)
            action->setEnabled(true);
    }
    if (optFilesVsDirs_[0]->isChecked() && switches_.mnuTools_FolderSummary) {
        switches_.mnuTools_FolderSummary->setEnabled(true);
    }
}

void SearchCriteriaPanel::TurnOnChkNot() {
    cmdNext_->hide();
    const QString text = cmbSearchFor_->currentText();
    if (!text.contains(QLatin1Char('[')) && !text.contains(QLatin1Char('#')) &&
        !text.contains(QLatin1Char('|'))) {
        chkNot_->show();
    }
}

// ---------------------------------------------------------------- stop and next

void SearchCriteriaPanel::cmdStop_Click() {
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
    search_->blnNextPressed = true;
    WriteToActionLog(
        state_,
        LogTime(state_) + QStringLiteral(" User selected to skip to next automated search."));
}

void SearchCriteriaPanel::ShowSearchEndedEarly(bool skipped) {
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
    searchRunning_ = true;
    bool again = false;
    do {
        again = RunOneSearch();
    } while (again);
    searchRunning_ = false;
    if (cmdSearch_->isEnabled()) {
        cmbSearchFor_->setFocus();
    } else if (auto* repeat = NotYetMade<QWidget>("chkRepeatSearch")) {
        repeat->setFocus();
    }
}

bool SearchCriteriaPanel::PrepareSearch() {
    SearchEngine& s = *search_;
    s.blnSearchInAppFolder = false;
    s.blnRecycleBinAllowed = false;
    QString searchFor = cmbSearchFor_->currentText();
    while (searchFor.startsWith(QLatin1String("  ")))
        searchFor.remove(0, 2);
    cmbSearchFor_->setCurrentText(searchFor);

    if (state_.automation.blnPlaylistMode) {
        // Leaving the playlist duplicate mode belongs to the playlist window; the flag is enough
        // for the search.
        host_.mnuPlayListWarning_Click();
        state_.automation.blnPlaylistMode = false;
    }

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
    cmbDir_->setCurrentText(TidyPipes(cmbDir_->currentText()));

    // The size and date boxes are checked before the list is emptied, so a typo does not cost
    // the rows the user has.
    s.blnErrorPreparingForSearch = false;
    ValidateSizeCriteria();
    if (!s.blnErrorPreparingForSearch)
        ValidateDateCriteria();
    if (s.blnErrorPreparingForSearch) {
        s.blnDeleteEmptyFoldersPass = false;
        return false;
    }

    s.lngRefreshInterval = 999;
    list_.Rows().trackFilesFound = [this] { search_->TrackFilesFound(); };
    list_.Rows().trackDirsFound = [this] { search_->TrackDirsFound(); };
    s.blnStopClicked = false;
    s.blnNextPressed = false;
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
            s.SetCriteria(ReadSearchCriteria());
            if (cmbDir_->currentText().trimmed().isEmpty()) {
                const auto entries = DefaultSearchEntriesForSearch(state_);
                if (!entries.empty())
                    cmbDir_->setCurrentText(RemoveTrailingSlash(entries.front().second));
            }
            for (auto& entry : state_.searchFolders.strSearchFolder)
                entry.clear();
            for (auto& entry : state_.searchFolders.strSearchFolderShort)
                entry.clear();
            for (auto& entry : state_.searchFor.strSearchFor)
                entry.clear();
            state_.searchFolders.intSearchFolderCount = 0;
            QString locations = cmbDir_->currentText();
            QString boxText = locations;
            ParseSearchFolder(state_, s, locations, false, &boxText);
            cmbDir_->setCurrentText(boxText);
            bool turnOffNot = false;
            if (!s.blnErrorPreparingForSearch) {
                ParseSearchFor(state_, s, cmbSearchFor_->currentText(), chkNot_->isChecked(),
                               &turnOffNot);
            }
            if (turnOffNot) {
                chkNot_->setChecked(false);
                chkNot_->hide();
                SearchCriteria criteria = s.criteria;
                criteria.notMatching = false;
                s.SetCriteria(criteria);
            }
        }
        if (!checkPoint()) {
            // The histories remember what was searched.
            for (QComboBox* box : {cmbDir_, cmbSearchFor_}) {
                const QString text = box->currentText();
                if (!text.trimmed().isEmpty() && text.size() < 1024 && box->findText(text) < 0) {
                    box->addItem(text);
                }
            }
            WriteToActionLog(state_, LogTime(state_) +
                                         QStringLiteral(" User selected to search for ") +
                                         s.KindLogText() + QStringLiteral(" with '") +
                                         cmbSearchFor_->currentText() + QStringLiteral("' in ") +
                                         cmbDir_->currentText());
            lblNumOfFilesAttrib_->setText(QStringLiteral("0"));
            lblNumOfDirsAttrib_->setText(QStringLiteral("0"));
            s.lngFilesExaminedShown = 0;
            s.lngFoldersExaminedShown = 0;
            s.blnSearchHadErrors = false;
            end = s.RunSearchLoops();
        }
    } catch (const std::exception& failure) {
        ErrorTail(state_, 0, QString::fromLocal8Bit(failure.what()),
                  QStringLiteral("cmdSearch_Click"), QStringLiteral("frmSearch"), QString(),
                  QString(), cmbDir_->currentText(), kKindUnknown);
        s.blnSearchHadErrors = true;
        s.StopSearch();
        end = SearchEnd::Stopped;
    }
    Q_UNUSED(locked);
    FinishSearch(end);
    return ContinueAfterSearch(end);
}

void SearchCriteriaPanel::FinishSearch(SearchEnd end) {
    SearchEngine& s = *search_;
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
    searchHost_->Yield();
    static_cast<SearchWindowHost*>(searchHost_.get())->ApplyPending(false);
    lblNumOfFilesFound_->setText(QString::number(s.lngFilesFound));
    lblNumOfDirsFound_->setText(QString::number(s.lngFoldersFound));
    lblNumOfFilesAttrib_->setText(QString::number(s.lngFilesExaminedShown));
    lblNumOfDirsAttrib_->setText(QString::number(s.lngFoldersExaminedShown));
    ReEnableAfterSearch();
    if (s.lngFilesFound + s.lngFoldersFound > 0) {
        const bool targetShown = state_.columns.intColumnWidth[12] != 0;
        const FilesVsDirs kind = s.criteria.kind;
        host_.ShowEditTargets(targetShown && (kind == FindFiles || kind == FindAllObjects));
    }
    for (QLabel* label :
         {lblNumOfFilesFound_, lblNumOfDirsAttrib_, lblNumOfFilesAttrib_, lblNumOfDirsFound_}) {
        SetTextColour(label, kBlue);
    }
    list_.SetSelectionCounterColour(kBlue);
    list_.ShowGroups(1);
    // Regroups unless Fast Sort is ticked, and shows the number of groups.
    list_.GroupListAfterSearch();
}

bool SearchCriteriaPanel::ContinueAfterSearch(SearchEnd end) {
    SearchEngine& s = *search_;
    bool searchAgain = false;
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
        const QStringList folders = listedFolders_;
        list_.cmdSelectAll_Click();
        host_.cmdDeleteSelected_Click();
        qsizetype deleted = 0;
        for (const QString& folder : folders) {
            if (!QFileInfo(folder).exists() && !QFileInfo(folder).isSymLink())
                ++deleted;
        }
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
    if (state_.automation.blnAutoMove) {
        list_.cmdSelectAll_Click();
        host_.cmdMoveSelected_Click();
        state_.action.blnActionDone = false;
        state_.action.blnActionCancelled = false;
    }
    if (state_.automation.blnAutoPlaylist) {
        list_.cmdSelectAll_Click();
        state_.action.blnActionDone = false;
        state_.action.blnActionCancelled = false;
    }
    if (!s.blnStopClicked && !searchAgain)
        list_.cmdSelectNone_Click();
    Q_UNUSED(end);
    YieldToEvents();
    return searchAgain;
}

// ---------------------------------------------------------------- what the other panels read

void SearchCriteriaPanel::SearchAgain() {
    cmdSearch_->click();
}

bool SearchCriteriaPanel::FastSortTicked() const {
    return chkFastSort_->isChecked();
}

bool SearchCriteriaPanel::IncludeSubFoldersTicked() const {
    return chkIncludeSubFolders_->isChecked();
}

bool SearchCriteriaPanel::RepeatSearchTicked() const {
    auto* repeat = NotYetMade<QCheckBox>("chkRepeatSearch");
    return repeat && repeat->isChecked();
}

void SearchCriteriaPanel::ClearFoundCounters() {
    for (QLabel* label :
         {lblNumOfFilesFound_, lblNumOfDirsFound_, lblNumOfFilesAttrib_, lblNumOfDirsAttrib_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->clear();
    }
    search_->ResetFound();
}

void SearchCriteriaPanel::FocusAfterActivation(bool playlistMode) {
    QWidget* target = cmdSearch_->isEnabled() && !playlistMode
                          ? static_cast<QWidget*>(cmbSearchFor_)
                          : chkFastSort_;
    if (target->isVisible() && target->isEnabled()) {
        target->setFocus();
    }
}

// ---------------------------------------------------------------- start-up and options

void SearchCriteriaPanel::AddBuiltInPatterns() {
    const QString builtIn[] = {QStringLiteral("  *.lnk"), QStringLiteral("  *.mpl"),
                               QStringLiteral("  *.url")};
    for (int i = 0; i < 3; ++i) {
        if (cmbSearchFor_->itemText(i) != builtIn[i]) {
            cmbSearchFor_->insertItem(i, builtIn[i]);
        }
    }
}

void SearchCriteriaPanel::FillSizeAndDateChoices() {
    struct Choice {
        const char* text;
        int code;
    };
    const auto fill = [](QComboBox* box, std::initializer_list<Choice> choices) {
        box->clear();
        for (const Choice& c : choices) {
            box->addItem(QString::fromLatin1(c.text), c.code);
        }
    };
    fill(cboSize_, {{"At Least", 4}, {"At Most", 2}, {"Range", 1}});
    fill(cboDate_, {{"Before", 32}, {"Since", 16}, {"Range", 8}});
}

void SearchCriteriaPanel::SetCaptionColours() {
    SetTextColour(lblCurrentFolder_, QColor(0, 0, 255));
    SetTextColour(lblSearchFor_, QColor(255, 0, 0));
}

void SearchCriteriaPanel::SetDirText(const QString& text) {
    cmbDir_->setEditText(text);
}

void SearchCriteriaPanel::SetSearchForText(const QString& text) {
    cmbSearchFor_->setEditText(text);
}

void SearchCriteriaPanel::SetIncludeSubFoldersEnabled(bool enabled) {
    chkIncludeSubFolders_->setEnabled(enabled);
}

void SearchCriteriaPanel::SetIncludeSubFolders(bool ticked) {
    chkIncludeSubFolders_->setChecked(ticked);
}

void SearchCriteriaPanel::SelectObjectKind(int kind) {
    // All five are cleared first, so selecting the chosen one runs the object-kind handling
    // whether it listens to clicks or to toggles; with automatic options that handling then
    // sets chkIncludeSubFolders for the kind.
    for (QRadioButton* button : optFilesVsDirs_) {
        QButtonGroup* group = button->group();
        const bool groupExclusive = group != nullptr && group->exclusive();
        const bool exclusive = button->autoExclusive();
        if (group != nullptr) {
            group->setExclusive(false);
        }
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
        if (group != nullptr) {
            group->setExclusive(groupExclusive);
        }
    }
    if (kind < 0 || size_t(kind) >= optFilesVsDirs_.size()) {
        return;
    }
    QRadioButton* chosen = optFilesVsDirs_[size_t(kind)];
    if (chosen->isEnabled()) {
        chosen->click();
    } else {
        chosen->setChecked(true);  // a disabled button takes no click
    }
}

void SearchCriteriaPanel::SetAttributeBox(int box, int attribState) {
    if (box < 0 || box >= kAttributeBoxCount) {
        return;
    }
    QCheckBox* check = attributeBoxes_[size_t(box)];
    check->setTristate(true);
    check->setCheckState(attribState == AttribChecked ? Qt::Checked
                         : attribState == AttribGrey  ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
    // The caption colour is kept as 0xBBGGRR.
    const int bgr = AttribCaptionColour(attribState);
    const QColor colour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    QPalette palette = check->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    check->setPalette(palette);
}

}  // namespace korvane
