// The action window as a whole: its controls, its life cycle (load, unload, the preload, the
// counters, busy and re-enabled) and the layout each showing gives it for the action.
#include "actions/ui/frmDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>

#include "actions/ActionWindowInput.h"
#include "actions/CopyMove.h"
#include "common/EnvVars.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "settings/HistoryFiles.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Lets into a box only what its filter allows, however the text arrives: typed, pasted or
// dropped. Text the program itself puts into the box is not filtered.
class BoxValidator : public QValidator {
public:
    // The filter is a callable, read again on every validation, so the cmbDir filter follows
    // whichever destination mode is currently checked.
    BoxValidator(std::function<BoxFilter()> filter, QObject* parent)
        : QValidator(parent), filter_(std::move(filter)) {}

    State validate(QString& input, int& pos) const override {
        const BoxFilter filter = filter_();
        // Refused characters before the cursor are counted first, so the cursor keeps its place
        // after they are dropped. Were "#" refused, "ab#c" with the cursor at 3 becomes "abc" with
        // the cursor at 2.
        int removedBeforeCursor = 0;
        for (int i = 0; i < pos && i < input.size(); ++i) {
            if (IsRefusedCharacter(input[i], filter)) {
                ++removedBeforeCursor;
            }
        }
        const QString kept = DropRefusedCharacters(input, filter);
        if (kept.size() != input.size()) {
            input = kept;
            pos -= removedBeforeCursor;
        }
        // The result is always Acceptable: refused characters are removed instead of blocking the
        // edit, so typing never stalls in an intermediate state.
        return Acceptable;
    }

private:
    std::function<BoxFilter()> filter_;
};

// Text reaches only buttons, labels and line edits, and only when non-empty. A group box always
// takes the text as its title, even an empty one. Other widget types ignore it.
template <class T>
T* Make(QWidget* parent, const char* name, const QString& text = {}, const QString& tip = {}) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel> ||
                  std::is_same_v<T, QLineEdit>) {
        if (!text.isEmpty()) {
            widget->setText(text);
        }
    } else if constexpr (std::is_same_v<T, QGroupBox>) {
        widget->setTitle(text);
    }
    if (!tip.isEmpty()) {
        widget->setToolTip(tip);
    }
    return widget;
}

QString VersionText() {
    // Joins the three build version numbers with dots, as in "2.1.0" for 2, 1 and 0.
    return QString::number(KORVANE_VERSION_MAJOR) + QLatin1Char('.') +
           QString::number(KORVANE_VERSION_MINOR) + QLatin1Char('.') +
           QString::number(KORVANE_VERSION_REVISION);
}

// A caption read as a whole number; anything else counts as 0.
long CaptionNumber(const QLabel* label) {
    bool ok = false;
    // "  12 " gives 12 after trimming, while "12 files" fails to parse and gives 0.
    const long value = label->text().trimmed().toLong(&ok);
    return ok ? value : 0;
}

}  // namespace

frmDialog::frmDialog(AppState& state, ActionWindowHost* host, QWidget* parent)
    : QDialog(parent), state_(state), window_(state.actionWindow), host_(host) {
    setObjectName(QStringLiteral("frmDialog"));
    setModal(true);
    // The widgets exist before ConnectHandlers attaches to them.
    BuildWindow();
    ConnectHandlers();
}

frmDialog::~frmDialog() = default;

void frmDialog::BuildWindow() {
    auto* layout = new QVBoxLayout(this);

    // The default caption is replaced by each launcher's prompt before every showing.
    lblMain_ = Make<QLabel>(this, "lblMain", QStringLiteral("Copy Path and Names to Text File"));
    QFont big = lblMain_->font();
    big.setBold(true);
    lblMain_->setFont(big);
    // Prompts such as "Rename as <Title>" are shown as they are written, never as markup.
    lblMain_->setTextFormat(Qt::PlainText);
    layout->addWidget(lblMain_);

    auto* destination = new QHBoxLayout;
    cmbDir_ = Make<QComboBox>(this, "cmbDir", {},
                              QStringLiteral("Destination folder or file. When using the multiple "
                                             "location list, partial path in here will be appended "
                                             "to all paths in MPL(s) selected."));
    cmbDir_->setEditable(true);
    // NoInsert keeps Enter from adding typed text to the list, and without a completer no history
    // entry is proposed while typing.
    cmbDir_->setInsertPolicy(QComboBox::NoInsert);
    cmbDir_->setCompleter(nullptr);
    cmbDir_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cmbDir_->setValidator(new BoxValidator(
        [this] {
            return optTo_[SpecialRule]->isChecked() ? BoxFilter::DestinationSpecialRule
                                                    : BoxFilter::Destination;
        },
        cmbDir_));
    cmdBrowse_ = Make<QPushButton>(this, "cmdBrowse", QStringLiteral("Bro&wse"),
                                   QStringLiteral("Browse for folder, drive or file."));
    destination->addWidget(cmbDir_, 1);
    destination->addWidget(cmdBrowse_);
    layout->addLayout(destination);

    // Destination modes, then the level box of Up Folder Tree and its rename box.
    auto* modes = new QHBoxLayout;
    const std::array<const char*, 4> toCaptions = {"O&ne Location", "M&ultiple Locations",
                                                   "U&p Folder Tree", "Specia&l Rule"};
    const std::array<const char*, 4> toTips = {
        "To only one root location", "To many root locations",
        "No folder location required, once you select you state how many folders to move the "
        "object 'up the folder tree'.",
        "To multiple folder locations based on a rule you specify based on the objects path and "
        "name."};
    auto* toGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(toCaptions[size_t(i)]), this);
        button->setObjectName(QStringLiteral("optTo_%1").arg(i));
        button->setToolTip(QString::fromLatin1(toTips[size_t(i)]));
        // Each button's group id and its slot in optTo_ are its caption index. The code picks
        // buttons with OneLocation, MultipleLocations, UpFolderTree and SpecialRule, so those must
        // equal 0 to 3 in this order.
        toGroup->addButton(button, i);
        modes->addWidget(button);
        optTo_[size_t(i)] = button;
    }
    modes->addStretch(1);
    layout->addLayout(modes);

    auto* tree = new QHBoxLayout;
    lblFolderTree_ = Make<QLabel>(this, "lblFolderTree",
                                  QStringLiteral("Number of levels to move object up folder tree"));
    txtFolderTree_ = Make<QLineEdit>(this, "txtFolderTree");
    txtFolderTree_->setMaximumWidth(60);
    txtFolderTree_->setValidator(
        new BoxValidator([] { return BoxFilter::Digits; }, txtFolderTree_));
    // The box has no caption; its label is shown and hidden with it in Form_Activate, step 12.
    chkFolderRename_ = Make<QCheckBox>(this, "chkFolderRename");
    lblFolderRename_ =
        Make<QLabel>(this, "lblFolderRename",
                     QStringLiteral("Rename object by prefixing with the folder names moved past"));
    tree->addWidget(lblFolderTree_);
    tree->addWidget(txtFolderTree_);
    tree->addSpacing(16);
    tree->addWidget(chkFolderRename_);
    tree->addWidget(lblFolderRename_);
    tree->addStretch(1);
    layout->addLayout(tree);

    // Folder structures beside the duplicate policy.
    auto* middle = new QHBoxLayout;
    fraStructure_ = Make<QGroupBox>(this, "fraStructure",
                                    QStringLiteral("Folder Structure Preserving options"));
    auto* structures = new QVBoxLayout(fraStructure_);
    const std::array<const char*, 4> structureCaptions = {
        "none (&Into each folder)", "Preserve relative to drive or share. ( &Mirroring )",
        "Preserve below search and destination folders ( &Folder to folder )",
        "Preserve all including Computer, share and drive as folders. ( &Backup )"};
    const std::array<const char*, 4> structureTips = {
        "All files into folder listed above.",
        "Only drive or share is required above.    Folder structure will be created the same as "
        "the originals.",
        "Only root folder path required above.   Folder structure, below the search folder, will "
        "be created the same as the originals, below the root folder listed above.   (When "
        "multiple search folders have been used each one is treated seperately.)",
        "Only root folder path of backup required above.   Folder structure will be created the "
        "same as the originals.  The drive's mount point will be added to the folder structure as "
        "folder names.   Same for networked computers, computer name and shares."};
    auto* structureGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* button =
            new QRadioButton(QString::fromLatin1(structureCaptions[size_t(i)]), fraStructure_);
        button->setObjectName(QStringLiteral("optStructure_%1").arg(i));
        button->setToolTip(QString::fromLatin1(structureTips[size_t(i)]));
        // The group makes the four structures exclusive, and its ids follow the order of
        // strStructureName set in Form_Load.
        structureGroup->addButton(button, i);
        structures->addWidget(button);
        optStructure_[size_t(i)] = button;
    }
    middle->addWidget(fraStructure_, 1);

    auto* duplicates = new QVBoxLayout;
    lblIfDuplicate_ = Make<QLabel>(this, "lblIfDuplicate", QStringLiteral("If Duplicate Name...."));
    duplicates->addWidget(lblIfDuplicate_);
    fraDuplicate_ =
        Make<QGroupBox>(this, "fraDuplicate", QStringLiteral("Duplicates Found Choices:"));
    auto* policy = new QGridLayout(fraDuplicate_);
    // The four policy boxes are not in a button group, so nothing here makes them exclusive;
    // AutomaticStart sets them one at a time.
    chkOverWrite_ = Make<QCheckBox>(fraDuplicate_, "chkOverWrite", QStringLiteral("&Overwrite All"),
                                    QStringLiteral("Overwrite all duplicate objects."));
    chkRename_ =
        Make<QCheckBox>(fraDuplicate_, "chkRename", QStringLiteral("&Rename All"),
                        QStringLiteral("Rename all duplicate objects using rule defined below."));
    chkSkipAll_ = Make<QCheckBox>(fraDuplicate_, "chkSkipAll", QStringLiteral("&Skip All"),
                                  QStringLiteral("Skip all duplicate objects."));
    chkAsk_ =
        Make<QCheckBox>(fraDuplicate_, "chkAsk", QStringLiteral("&Ask Me For All"),
                        QStringLiteral("Ask me for action to take for each duplicate object."));
    policy->addWidget(chkOverWrite_, 0, 0);
    policy->addWidget(chkRename_, 0, 1);
    policy->addWidget(chkSkipAll_, 1, 0);
    policy->addWidget(chkAsk_, 1, 1);
    auto* rule = new QHBoxLayout;
    lblRename_ = Make<QLabel>(fraDuplicate_, "lblRename", QStringLiteral("Add to prefix:"));
    txtRename_ = Make<QLineEdit>(fraDuplicate_, "txtRename", QStringLiteral("_1"),
                                 QStringLiteral("Text to add to the prefix."));
    // The duplicate-rename text takes only what the name-part filter allows.
    txtRename_->setValidator(new BoxValidator([] { return BoxFilter::NamePart; }, txtRename_));
    txtRename_->setMaximumWidth(90);
    chkRenameBeg_ = Make<QCheckBox>(fraDuplicate_, "chkRenameBeg", {},
                                    QStringLiteral("Before Beginning of text"));
    lblRenameBeg_ = Make<QLabel>(fraDuplicate_, "lblRenameBeg", QStringLiteral("Beg"));
    chkRenameEnd_ =
        Make<QCheckBox>(fraDuplicate_, "chkRenameEnd", {}, QStringLiteral("After End of text"));
    lblRenameEnd_ = Make<QLabel>(fraDuplicate_, "lblRenameEnd", QStringLiteral("End"));
    for (QWidget* widget : std::initializer_list<QWidget*>{
             lblRename_, txtRename_, chkRenameBeg_, lblRenameBeg_, chkRenameEnd_, lblRenameEnd_}) {
        rule->addWidget(widget);
    }
    rule->addStretch(1);
    policy->addLayout(rule, 2, 0, 1, 2);
    duplicates->addWidget(fraDuplicate_);
    middle->addLayout(duplicates, 1);
    layout->addLayout(middle);

    // The list files of Multiple Locations and the roots they give.
    fraMultiple_ =
        Make<QGroupBox>(this, "fraMultiple", QStringLiteral("Select Multiple Path List"));
    auto* multiple = new QHBoxLayout(fraMultiple_);
    filMultiPath_ = Make<QListWidget>(
        fraMultiple_, "filMultiPath", {},
        QStringLiteral("If this is blank you must use the Actions menu to generate an MPL file.   "
                       "You can select more than one MPL if you like.   To clear selection double "
                       "click in list to the left."));
    // MultiSelection lets several list files be picked at once.
    filMultiPath_->setSelectionMode(QAbstractItemView::MultiSelection);
    lstMulti_ = Make<QTreeWidget>(fraMultiple_, "lstMulti", {},
                                  QStringLiteral("Double click to clear all MPL selections"));
    lstMulti_->setColumnCount(1);
    lstMulti_->setRootIsDecorated(false);
    lstMulti_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Form_Activate replaces this header with the current action's name in front.
    lstMulti_->setHeaderLabel(QStringLiteral(" to File Locations.  (Double click to clear.)"));
    filMultiPath_->setMinimumHeight(110);
    lstMulti_->setMinimumHeight(110);
    multiple->addWidget(filMultiPath_, 1);
    multiple->addWidget(lstMulti_, 2);
    layout->addWidget(fraMultiple_);

    // The rename options of the "Rename" action.
    fraRenameOnly_ = Make<QGroupBox>(this, "fraRenameOnly", QStringLiteral("Rename Only"));
    auto* renameOnly = new QGridLayout(fraRenameOnly_);
    const QString either = QStringLiteral("Select either 'Find and Replace' or 'Insert Text'");
    chkAdd_ = Make<QCheckBox>(fraRenameOnly_, "chkAdd", QStringLiteral("Insert text &+"), either);
    // Both rename modes share one tooltip, since the user is meant to pick one of the two.
    chkFindReplace_ = Make<QCheckBox>(fraRenameOnly_, "chkFindReplace",
                                      QStringLiteral("Fin&d and Replace"), either);
    txtAdd_ = Make<QLineEdit>(fraRenameOnly_, "txtAdd", QStringLiteral("0"),
                              QStringLiteral("Text to insert"));
    chkAddBeg_ = Make<QCheckBox>(fraRenameOnly_, "chkAddBeg", {},
                                 QStringLiteral("Before Beginning of text"));
    lblAddBeg_ = Make<QLabel>(fraRenameOnly_, "lblAddBeg", QStringLiteral("Beg"));
    chkAddEnd_ =
        Make<QCheckBox>(fraRenameOnly_, "chkAddEnd", {}, QStringLiteral("After End of text"));
    lblAddEnd_ = Make<QLabel>(fraRenameOnly_, "lblAddEnd", QStringLiteral("End"));
    auto* lblFind = Make<QLabel>(fraRenameOnly_, "lblFind", QStringLiteral("Find :"));
    txtFind_ =
        Make<QLineEdit>(fraRenameOnly_, "txtFind", {}, QStringLiteral("Text to be replaced"));
    auto* lblReplace = Make<QLabel>(fraRenameOnly_, "lblReplace", QStringLiteral("Replace :"));
    txtReplace_ = Make<QLineEdit>(fraRenameOnly_, "txtReplace", {}, QStringLiteral("New text"));
    auto* insertRow = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{chkAdd_, txtAdd_, chkAddBeg_, lblAddBeg_,
                                                           chkAddEnd_, lblAddEnd_}) {
        insertRow->addWidget(widget);
    }
    insertRow->addStretch(1);
    renameOnly->addLayout(insertRow, 0, 0, 1, 2);
    auto* findRow = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{chkFindReplace_, lblFind, txtFind_,
                                                           lblReplace, txtReplace_}) {
        findRow->addWidget(widget);
    }
    renameOnly->addLayout(findRow, 1, 0, 1, 2);
    auto* portions = new QVBoxLayout;
    const std::array<const char*, 3> portionCaptions = {
        "Prefix or     folder", "E&xtension    or folder", "En&tire Name     not path"};
    auto* portionGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* button =
            new QRadioButton(QString::fromLatin1(portionCaptions[size_t(i)]), fraRenameOnly_);
        button->setObjectName(QStringLiteral("optNamePortion_%1").arg(i));
        button->setToolTip(QStringLiteral("Portion of object name to rename."));
        // Separate button groups keep the name portion and the occurrence choice exclusive each
        // within its own set only.
        portionGroup->addButton(button, i);
        portions->addWidget(button);
        optNamePortion_[size_t(i)] = button;
    }
    renameOnly->addLayout(portions, 2, 0);
    fraHowManyOccur_ = Make<QGroupBox>(fraRenameOnly_, "fraHowManyOccur");
    auto* occurrences = new QVBoxLayout(fraHowManyOccur_);
    const std::array<const char*, 2> onceCaptions = {"First Occurrence in name", "All Occurrences"};
    const std::array<const char*, 2> onceTips = {"Replace only once per object",
                                                 "Replace all text found."};
    auto* onceGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* button =
            new QRadioButton(QString::fromLatin1(onceCaptions[size_t(i)]), fraHowManyOccur_);
        button->setObjectName(QStringLiteral("optOnceVsAll_%1").arg(i));
        button->setToolTip(QString::fromLatin1(onceTips[size_t(i)]));
        onceGroup->addButton(button, i);
        occurrences->addWidget(button);
        optOnceVsAll_[size_t(i)] = button;
    }
    renameOnly->addWidget(fraHowManyOccur_, 2, 1);
    layout->addWidget(fraRenameOnly_);
    // The rename options open on the prefix and the first occurrence.
    optNamePortion_[0]->setChecked(true);
    SetCaptionColour(optNamePortion_[0], true);
    optOnceVsAll_[0]->setChecked(true);
    SetCaptionColour(optOnceVsAll_[0], true);

    // The list options of the file-writing actions.
    auto* lists = new QHBoxLayout;
    chkAddEOF_ = Make<QCheckBox>(this, "chkAddEOF", QStringLiteral("Add &EOF"),
                                 QStringLiteral("Required for Create Folder Lists and Web Browsing "
                                                "Lists (Also MPL's - generated automatically)"));
    chkComments_ = Make<QCheckBox>(this, "chkComments", QStringLiteral("Add pla&ylist comments."),
                                   QStringLiteral("Adds missing rank numbers as comments to M3u."));
    chkFindSimilar_ =
        Make<QCheckBox>(this, "chkFindSimilar", QStringLiteral("&Get similar file names."),
                        QStringLiteral("Adds similar file names as comments to M3u."));
    lblDeviation_ = Make<QLabel>(this, "lblDeviation", QStringLiteral("Size Deviation:"));
    // The size deviation accepts digits only, and Form_Activate shows it only when Get similar
    // file names is ticked and visible.
    txtDeviation_ = Make<QLineEdit>(this, "txtDeviation", QStringLiteral("400000"));
    txtDeviation_->setMaximumWidth(110);
    txtDeviation_->setValidator(new BoxValidator([] { return BoxFilter::Digits; }, txtDeviation_));
    for (QWidget* widget : std::initializer_list<QWidget*>{
             chkAddEOF_, chkComments_, chkFindSimilar_, lblDeviation_, txtDeviation_}) {
        lists->addWidget(widget);
    }
    lists->addStretch(1);
    layout->addLayout(lists);

    // Counts, status and the two buttons.
    auto* bottom = new QGridLayout;
    auto* filesCaption =
        Make<QLabel>(this, "lblFilesSelectedCaption", QStringLiteral("Number of Files Selected"));
    auto* foldersCaption = Make<QLabel>(this, "lblFoldersSelectedCaption",
                                        QStringLiteral("Number of Folders Selected"));
    lblNumOfFilesSelected_ = Make<QLabel>(this, "lblNumOfFilesSelected");
    lblNumOfFoldersSelected_ = Make<QLabel>(this, "lblNumOfFoldersSelected");
    lblBusy_ = Make<QLabel>(this, "lblBusy", QStringLiteral("Working"));
    // The busy label stays hidden until DisableFormForAction shows it.
    lblBusy_->hide();
    lblStatus_ = Make<QLabel>(this, "lblStatus");
    lblStatus_->setMinimumWidth(200);
    // An ignored horizontal size policy keeps long status text from widening the window.
    lblStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    OKButton_ = Make<QPushButton>(this, "OKButton", QStringLiteral("O&K"),
                                  QStringLiteral("Perform the selected action."));
    CancelButton_ = Make<QPushButton>(this, "CancelButton", QStringLiteral("&Cancel"),
                                      QStringLiteral("Cancel the action."));
    // Enter in a box never presses OK by itself: the destination box moves the focus to OK first.
    for (QPushButton* button : {cmdBrowse_, OKButton_, CancelButton_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    bottom->addWidget(filesCaption, 0, 0);
    bottom->addWidget(lblNumOfFilesSelected_, 0, 1);
    bottom->addWidget(foldersCaption, 1, 0);
    bottom->addWidget(lblNumOfFoldersSelected_, 1, 1);
    prgProgress_ = Make<QProgressBar>(this, "prgProgress");
    // The progress bar stays hidden until ShowProgress is called.
    prgProgress_->hide();
    bottom->addWidget(lblBusy_, 0, 2);
    bottom->addWidget(prgProgress_, 0, 3);
    bottom->addWidget(lblStatus_, 1, 2, 1, 2);
    bottom->setColumnStretch(3, 1);
    bottom->addWidget(OKButton_, 0, 4);
    bottom->addWidget(CancelButton_, 0, 5);
    layout->addLayout(bottom);
}

bool frmDialog::Form_Load() {
    // The done and cancelled flags are cleared before anything can fail, so a window whose load
    // fails reports neither.
    state_.action.blnActionDone = false;
    state_.action.blnActionCancelled = false;
    // Without its folder history file the window cannot load; false makes the caller end the
    // program.
    if (!OpenFolderHistoryFile2(state_, FolderHistoryOwner::frmDialog)) {
        return false;
    }
    FillDirList();
    setWindowTitle(QStringLiteral("Action Form - ") + ProgramName() + QStringLiteral(" v") +
                   VersionText());
    filMultiPath_->setEnabled(true);
    window_.intDestRootCount = 1;
    // A window loaded anew lists no roots and has read no list file yet.
    std::fill(window_.strDestRoot.begin(), window_.strDestRoot.end(), QString());
    window_.intDestRootsListed = 0;
    window_.lngMplPickedIndex.clear();
    window_.lngMplPickedCount = 0;
    window_.strMplFile.clear();
    UpdateDirHistory(state_, DirText());
    // The list is filled again after the history has taken the current destination text.
    FillDirList();
    // These names follow the index order of the structure buttons.
    window_.strStructureName = {QStringLiteral("None"), QStringLiteral("Drive Mirror"),
                                QStringLiteral("Folder to Folder"), QStringLiteral("Backup")};
    if (HasNoValue(LooseValue(DirText()))) {
        // A blank destination starts at the first default search folder. The trailing slash is
        // removed and the environment-variable form is turned back into a real path.
        SetDirText(RemoveEnvVarAndRestorePath(
            state_, RemoveTrailSlash(state_.options.strDefSearchFolder[0])));
    }
    // Each default goes through its control's handling, as a click would.
    SelectDestinationMode(OneLocation);
    // The defaults are Ask for duplicates, Insert text at the beginning, and playlist comments on
    // with similar names off.
    chkAsk_->setChecked(true);
    chkAdd_->setChecked(true);
    chkAddBeg_->setChecked(true);
    chkComments_->setChecked(true);
    chkFindSimilar_->setChecked(false);
    return true;
}

void frmDialog::Form_Unload() {
    if (blnUnloaded_) {
        return;
    }
    // The flag is set before saving, so any repeat call, from closeEvent or UnloadActionWindow,
    // returns early.
    blnUnloaded_ = true;
    // Marking the action cancelled lets a waiting launcher treat a closed window as a cancel;
    // AfterMove then keeps the default destination.
    state_.action.blnActionCancelled = true;
    SaveFolderHistoryFile2(state_, FolderHistoryOwner::frmDialog);
}

void frmDialog::PreloadHidden() {
    // The flag is set only for the duration of this one activation, so step (1) hides the window
    // just during the preload.
    blnPreloadingDialog_ = true;
    Form_Activate();
    blnPreloadingDialog_ = false;
}

int frmDialog::ShowModal() {
    // exec runs a local event loop and returns the dialog's result code once the window closes.
    return exec();
}

void frmDialog::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for example on restore from minimised; it
    // lays nothing out again.
    if (event->spontaneous()) {
        // The window system showing it again, not a new showing.
        QDialog::showEvent(event);
        return;
    }
    // A new showing arms the automatic start once, which step (16) of Form_Activate consumes.
    blnAutoStartPending_ = true;
    Form_Activate();
    // Laid out for the action first, so that it is centred over its owner at the size it shows.
    QDialog::showEvent(event);
}

void frmDialog::closeEvent(QCloseEvent* event) {
    // An action that runs cannot be left half done by closing its window.
    if (blnBusy_) {
        event->ignore();
        return;
    }
    // Closing unloads the window, so LoadedActionWindow builds a fresh one for the next launcher.
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmDialog::reject() {
    // Escape is the Cancel button, while it can be pressed (as Stop while a routine offers it).
    if ((!blnBusy_ || blnStopOffered_) && CancelButton_->isEnabled()) {
        // The base reject is never called, so Escape closes nothing by itself; only
        // CancelButton_Click decides what happens.
        CancelButton_Click();
    }
}

// Maps the action name in strAction to the layout column ApplyActionLayout uses. Any unknown name
// gives None, and ApplyActionLayout then changes nothing.
frmDialog::Column frmDialog::ColumnFor(const QString& action) {
    if (action == QLatin1String("Move")) {
        return Column::Move;
    }
    if (action == QLatin1String("Copy")) {
        return Column::Copy;
    }
    static const QStringList createFile = {
        QStringLiteral("Path and Names"),   QStringLiteral("Names Only"),
        QStringLiteral("Target Paths"),     QStringLiteral("CreateHTML"),
        QStringLiteral("MakeFolders"),      QStringLiteral("Create MPL From Combo Box"),
        QStringLiteral("Numeric Increment")};
    if (createFile.contains(action)) {
        return Column::CreateFile;
    }
    if (action == QLatin1String("Rename")) {
        return Column::Rename;
    }
    static const QStringList sourceRename = {
        QStringLiteral("RenameAsTitle"), QStringLiteral("RenameFromTextFile"),
        QStringLiteral("RenameFromHTMLSearch"), QStringLiteral("RenameFromSelfSearch")};
    if (sourceRename.contains(action)) {
        return Column::SourceRename;
    }
    if (action == QLatin1String("CopyRenameAsFolderName")) {
        return Column::FolderName;
    }
    static const QStringList automated = {QStringLiteral("Automated Move"),
                                          QStringLiteral("Automated Playlist Gen"),
                                          QStringLiteral("Automated Playlist Gen Full")};
    if (automated.contains(action)) {
        return Column::Automated;
    }
    return Column::None;
}

void frmDialog::Form_Activate() {
    const QString& action = state_.action.strAction;
    // (1) The preload keeps the window hidden and goes on.
    if (blnPreloadingDialog_) {
        hide();
    }
    // (2)-(3)
    state_.strActiveForm = QStringLiteral("frmDialog");
    lblStatus_->clear();
    window_.blnRenameCancelled = false;
    // (4)
    RefreshMplFiles();
    // (5)
    state_.action.blnActionDone = false;
    state_.action.blnActionCancelled = false;
    // (6)
    lblNumOfFilesSelected_->setText(host_ ? host_->NumOfFilesSelectedCaption() : QString());
    lblNumOfFoldersSelected_->setText(host_ ? host_->NumOfDirsSelectedCaption() : QString());
    SetRefreshCounters();
    // The interval has just been recomputed from the counts, so the counter starts over from zero.
    window_.intDoEventsCounter = 0;
    // (7) A blank destination in One Location proposes the first default search folder.
    if (DirText().isEmpty() && optTo_[OneLocation]->isChecked()) {
        SetDirText(RemoveEnvVarAndRestorePath(
            state_, RemoveTrailSlash(state_.options.strDefSearchFolder[0])));
    }
    // (8)-(10)
    filMultiPath_->setEnabled(true);
    lstMulti_->setHeaderLabel(action +
                              QStringLiteral(" to File Locations.  (Double click to clear.)"));
    SetCaptionColour(lstMulti_, false);
    // The structure frame can only be used with One or Multiple Locations.
    fraStructure_->setEnabled(optTo_[OneLocation]->isChecked() ||
                              optTo_[MultipleLocations]->isChecked());
    // (11) Focus by the states the previous action left; the layout comes after it.
    if (isVisible()) {
        // Focus is set only when the window is visible, which it is not during the preload.
        if (cmbDir_->isVisibleTo(this) && cmbDir_->isEnabled()) {
            cmbDir_->setFocus();
        } else if (OKButton_->isVisibleTo(this) && OKButton_->isEnabled()) {
            OKButton_->setFocus();
        }
    }
    // (12) Rename as you move: only for a move up the folder tree.
    const bool folderRename = action == QLatin1String("Move") && optTo_[UpFolderTree]->isChecked();
    chkFolderRename_->setVisible(folderRename);
    lblFolderRename_->setVisible(folderRename);
    // (13)
    ApplyActionLayout(ColumnFor(action));
    // (14)
    const bool deviation = chkFindSimilar_->isChecked() && chkFindSimilar_->isVisibleTo(this);
    lblDeviation_->setVisible(deviation);
    txtDeviation_->setVisible(deviation);
    // Each action shows other controls: the window takes the size they need. The layout takes in
    // what was just shown and hidden first; measured before that, a first showing keeps the room
    // of the controls the preload left visible.
    layout()->activate();
    adjustSize();
    // (15)
    SizeDropDownToForm();
    // (16) An automated run presses OK itself, once per showing, when the window is up.
    if ((state_.automation.blnAutoMove || state_.automation.blnAutoPlaylist) &&
        blnAutoStartPending_) {
        blnAutoStartPending_ = false;
        // A zero-delay timer defers OK until the modal event loop is running and the window is up;
        // AutomaticStart checks both again.
        QTimer::singleShot(0, this, [this] { AutomaticStart(); });
    }
}

void frmDialog::ApplyActionLayout(Column column) {
    if (column == Column::None) {
        return;
    }
    const QString& action = state_.action.strAction;
    // Exactly one of these seven flags is true, since None has already returned.
    const bool m = column == Column::Move;
    const bool c = column == Column::Copy;
    const bool f = column == Column::CreateFile;
    const bool r = column == Column::Rename;
    const bool s = column == Column::SourceRename;
    const bool n = column == Column::FolderName;
    const bool a = column == Column::Automated;

    // One Location serves move, copy and automated runs, Multiple Locations only copy, Up Folder
    // Tree only move, and Special Rule move and copy.
    optTo_[OneLocation]->setVisible(m || c || a);
    optTo_[MultipleLocations]->setVisible(c);
    optTo_[UpFolderTree]->setVisible(m);
    optTo_[SpecialRule]->setVisible(m || c);

    // A checked mode that this action hides falls back to One Location. Move drops Multiple, copy
    // drops Up Folder Tree, and every other action always uses One Location.
    if (m) {
        if (optTo_[MultipleLocations]->isChecked()) {
            SelectDestinationMode(OneLocation);
        }
    } else if (c) {
        if (optTo_[UpFolderTree]->isChecked()) {
            SelectDestinationMode(OneLocation);
        }
    } else {
        SelectDestinationMode(OneLocation);
    }

    if (m) {
        // Up Folder Tree needs no destination, so the box is hidden for it. An automated run
        // leaves the box's visibility as it was.
        cmbDir_->setVisible(!optTo_[UpFolderTree]->isChecked());
    } else if (c || f || n) {
        cmbDir_->show();
    } else if (r) {
        cmbDir_->hide();
    } else if (s) {
        cmbDir_->setVisible(action != QLatin1String("RenameAsTitle"));
    }

    // For the other columns this step leaves the list frame as it was.
    if (m || a) {
        fraMultiple_->hide();
        lstMulti_->hide();
    }

    if (m) {
        window_.blnActionIsMove = true;
    } else if (c || n) {
        window_.blnActionIsMove = false;
    } else if (a) {
        // Among automated runs only "Automated Move" counts as a move. The file writers and the
        // renames leave the flag as it was.
        window_.blnActionIsMove = action == QLatin1String("Automated Move");
    }

    // End-of-file marks are offered to every file writer except MakeFolders and CreateHTML.
    chkAddEOF_->setVisible(f && action != QLatin1String("MakeFolders") &&
                           action != QLatin1String("CreateHTML"));

    if (f) {
        // Playlist comments and similar names apply only to the two path-list writers. The
        // automated playlist runs keep whatever the two boxes held.
        const bool playlist =
            action == QLatin1String("Names Only") || action == QLatin1String("Path and Names");
        chkComments_->setVisible(playlist);
        chkFindSimilar_->setVisible(playlist);
    } else if (a) {
        if (action == QLatin1String("Automated Move")) {
            chkComments_->hide();
            chkFindSimilar_->hide();
        }
    } else {
        chkComments_->hide();
        chkFindSimilar_->hide();
    }

    if (m) {
        cmdBrowse_->setVisible(optTo_[OneLocation]->isChecked() ||
                               optTo_[SpecialRule]->isChecked());
    } else if (c || f || n) {
        cmdBrowse_->show();
    } else if (r || a) {
        cmdBrowse_->hide();
    } else if (s) {
        cmdBrowse_->setVisible(action != QLatin1String("RenameAsTitle"));
    }

    if (c && optTo_[MultipleLocations]->isChecked()) {
        // Here the box holds only a part of a path, added to every listed root; a full path
        // left by One Location is no such part.
        if (!DirText().isEmpty() && state_.platform.fs &&
            state_.platform.fs->FolderExists(DirText())) {
            SetDirText(QString());
        }
        // OK is hidden until a list file has given at least one root; with none listed the copy
        // cannot start.
        OKButton_->setVisible(window_.intDestRootsListed > 0);
    } else {
        OKButton_->show();
    }

    const bool duplicates = m || c || n || a;
    if (duplicates || f || r || s) {
        fraDuplicate_->setVisible(duplicates);
        lblIfDuplicate_->setVisible(duplicates);
    }

    if (m || a) {
        // Overwrite is not offered for moves and automated runs, and Skip All is passed to
        // TickInsteadOf in its place.
        chkOverWrite_->hide();
        TickInsteadOf(chkOverWrite_, chkSkipAll_);
    } else if (c || n) {
        chkOverWrite_->show();
    }

    // In Automatic Mode nobody answers questions. Ask is disabled, and TickInsteadOf is given
    // Rename All for a copy and Skip All otherwise.
    if (state_.options.blnAutoMode && duplicates) {
        chkAsk_->setEnabled(false);
        TickInsteadOf(chkAsk_, c ? chkRename_ : chkSkipAll_);
    }

    fraRenameOnly_->setVisible(r);
    fraStructure_->setVisible(m || c || a);

    if (m || c) {
        QRadioButton* folderToFolder = optStructure_[FolderToFolder];
        // Playlist mode rules out Folder to Folder; if it was checked, the structure falls back to
        // None.
        if (state_.automation.blnPlaylistMode) {
            folderToFolder->setEnabled(false);
            if (folderToFolder->isChecked()) {
                SelectStructure(StructureNone);
            }
        } else {
            folderToFolder->setEnabled(true);
        }
    } else {
        // Every action other than move and copy builds no structure.
        SelectStructure(StructureNone);
    }

    if (n) {
        // The number of folder names is typed into the box an earlier action may have disabled.
        lblFolderTree_->show();
        txtFolderTree_->show();
        txtFolderTree_->setEnabled(true);
    }
}

void frmDialog::AutomaticStart() {
    // The deferred call can arrive after the window was hidden or an action began, so both are
    // checked again here.
    if (!isVisible() || blnBusy_) {
        return;
    }
    if (state_.automation.blnAutoMove) {
        // An automated move takes its destination from the current step's line just before OK.
        SetDirText(state_.automation.strAutoDestLine);
    }
    const AutomationState& run = state_.automation;
    // The first preset that is set wins, in the order Overwrite, Skip All, Ask, Rename All. Only
    // that box is ticked and the other three are cleared; with no preset the boxes stay as they
    // are.
    QCheckBox* preset = run.blnPresetOverwrite   ? chkOverWrite_
                        : run.blnPresetSkipAll   ? chkSkipAll_
                        : run.blnPresetAsk       ? chkAsk_
                        : run.blnPresetRenameAll ? chkRename_
                                                 : nullptr;
    if (preset) {
        for (QCheckBox* box : {chkOverWrite_, chkSkipAll_, chkAsk_, chkRename_}) {
            box->setChecked(box == preset);
        }
    }
    OKButton_Click();
}

void frmDialog::SizeDropDownToForm() {
    const QString kept = DirText();
    // top is the lower edge of the box in window coordinates. Height 500, top 80 and a font 16
    // high give (500-80-5)/20, so 20 visible rows, and never fewer than 1.
    const int top = cmbDir_->mapTo(this, QPoint(0, 0)).y() + cmbDir_->height();
    const int available = height() - top - 5;
    const int rowHeight = qMax(1, cmbDir_->fontMetrics().height() + 4);
    cmbDir_->setMaxVisibleItems(qMax(1, available / rowHeight));
    SetDirText(kept);
}

void frmDialog::SetRefreshCounters() {
    for (QLabel* label : {lblNumOfFilesSelected_, lblNumOfFoldersSelected_}) {
        // A blank or valueless caption becomes "0", so the sum below always parses.
        if (HasNoValue(LooseValue(label->text()))) {
            label->setText(QStringLiteral("0"));
        }
    }
    // The event-processing interval follows the total count of selected files and folders.
    window_.intDoEventsInterval = DoEventsInterval(CaptionNumber(lblNumOfFilesSelected_) +
                                                   CaptionNumber(lblNumOfFoldersSelected_));
}

void frmDialog::DisableFormForAction() {
    // The busy flag comes first, so a close, Escape or a second OK is ignored from here on.
    blnBusy_ = true;
    for (QWidget* widget : std::initializer_list<QWidget*>{OKButton_, CancelButton_, cmdBrowse_}) {
        // Cancel is disabled too; OfferStop can enable it again as a Stop button while the window
        // is busy.
        widget->setEnabled(false);
    }
    cmbDir_->setEnabled(false);
    lblBusy_->show();
    for (QRadioButton* button : optTo_) {
        button->setEnabled(false);
    }
    chkAddEOF_->setEnabled(false);
    txtFolderTree_->setEnabled(false);
    for (QWidget* frame : std::initializer_list<QWidget*>{fraDuplicate_, fraStructure_,
                                                          fraMultiple_, fraRenameOnly_}) {
        frame->setEnabled(false);
    }
}

void frmDialog::ReEnableFormForAction() {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{OKButton_, CancelButton_, cmdBrowse_, cmbDir_}) {
        widget->setEnabled(true);
    }
    lblBusy_->hide();
    for (QRadioButton* button : optTo_) {
        button->setEnabled(true);
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{
             chkAddEOF_, txtFolderTree_, fraDuplicate_, fraStructure_, fraMultiple_, fraRenameOnly_,
             chkSkipAll_, chkOverWrite_}) {
        widget->setEnabled(true);
    }
    // In Automatic Mode nobody is there to answer, so Ask stays off.
    chkAsk_->setEnabled(!state_.options.blnAutoMode);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{chkRename_, chkRenameBeg_, chkRenameEnd_, txtRename_}) {
        widget->setEnabled(true);
    }
    // The flag is cleared last, so the window stays guarded until every control is usable again.
    blnBusy_ = false;
}

void frmDialog::OKButton_Click() {
    // Pressed while an action runs (the automatic start meeting a click): nothing.
    if (blnBusy_) {
        // The busy flag makes a second press do nothing while an action is running.
        return;
    }
    filMultiPath_->setEnabled(true);
    // The roads of the actions that neither copy nor move live above this window: the host
    // runs them.
    class HostRoads : public HandOffRoads {
    public:
        // Adapts the host to the HandOffRoads interface that RunActionPress calls. The adapter
        // lives on the stack for the whole press, and without a host it offers no road.
        HostRoads(ActionWindowHost* host, frmDialog& window) : host_(host), window_(window) {}
        std::optional<RoadEnding> RunHandOffRoad() override {
            return host_ ? host_->RunHandOffRoad(window_) : std::nullopt;
        }

    private:
        ActionWindowHost* host_;
        frmDialog& window_;
    } roads(host_, *this);
    RunActionPress(state_, *this, &roads);
}

QString frmDialog::MainCaption() const {
    return lblMain_->text();
}

QString frmDialog::DestinationModeCaption(int mode) const {
    // Modes 0 to 3 give their button's caption; any other number gives the empty text.
    return mode >= 0 && mode < 4 ? optTo_[size_t(mode)]->text() : QString();
}

PolicyBoxes frmDialog::ReadPolicyBoxes() const {
    // A box's value: 0 unticked, 1 ticked, 2 grey.
    const auto value = [](const QCheckBox* box) {
        switch (box->checkState()) {
            case Qt::Checked:
                return 1;
            case Qt::PartiallyChecked:
                return 2;
            default:
                return 0;
        }
    };
    PolicyBoxes boxes;
    boxes.chkRename = value(chkRename_);
    boxes.chkSkipAll = value(chkSkipAll_);
    boxes.chkOverWrite = value(chkOverWrite_);
    boxes.chkAsk = value(chkAsk_);
    // The duplicate-rename rule is read as its text plus whether it goes at the end or at the
    // beginning.
    boxes.rule.text = txtRename_->text();
    boxes.rule.atEnd = chkRenameEnd_->isChecked();
    boxes.rule.atBeginning = chkRenameBeg_->isChecked();
    boxes.chkFolderRename = chkFolderRename_->isChecked();
    return boxes;
}

void frmDialog::FocusFolderTree() {
    // Focus moves only when the box would show, so a hidden level box is never focused.
    if (txtFolderTree_->isVisibleTo(this)) {
        txtFolderTree_->setFocus();
    }
}

void frmDialog::Hide() {
    hide();
}

DestinationControls frmDialog::ReadDestinationControls() const {
    DestinationControls controls;
    controls.strDirText = DirText();
    for (int i = 0; i < 4; ++i) {
        controls.optTo[size_t(i)] = optTo_[size_t(i)]->isChecked();
        controls.optStructure[size_t(i)] = optStructure_[size_t(i)]->isChecked();
    }
    controls.strFolderTreeText = txtFolderTree_->text();
    return controls;
}

void frmDialog::SetStatus(const QString& text) {
    lblStatus_->setText(text);
}

void frmDialog::Redraw() {
    repaint();
}

void frmDialog::OfferStop(bool offered) {
    blnStopOffered_ = offered;
    // Every call clears an earlier stop request, so a stop applies only to the routine that
    // offered it.
    blnStopRequested_ = false;
    if (blnBusy_) {
        // Cancel changes only while busy; when idle it is already enabled for cancelling.
        CancelButton_->setEnabled(offered);
    }
    if (!offered) {
        prgProgress_->hide();
    }
}

void frmDialog::ShowProgress(qint64 done, qint64 total) {
    prgProgress_->show();
    constexpr int kSteps = 1000;
    // A total of zero or less has no known end, and the range 0 to 0 shows a busy bar instead.
    if (total <= 0) {
        prgProgress_->setRange(0, 0);
        return;
    }
    prgProgress_->setRange(0, kSteps);
    // done is clamped to total and scaled to 1000 steps: 3 of 8 gives 375, and anything past the
    // total gives 1000.
    prgProgress_->setValue(int(std::min(done, total) * kSteps / total));
}

}  // namespace korvane
