/*
 * Runs the non-modal options window: eight tab pages of controls filled from the shared option
 * settings and written back on OK or Apply. PopulateFormFromOptions fills the controls and
 * snapshots them in loaded_; SaveFormToOptions compares a fresh snapshot with it and copies only
 * changed values, so settings changed elsewhere meanwhile survive. Handlers keep captions red when
 * ticked or chosen and black otherwise, and keep dependent boxes in step; flags such as
 * blnLoadingOptions, blnSettingAttribs and blnApplyingQuickSet mark changes made by code. Requests
 * to other windows go through OptionsHost; mnuOptions_Click creates the window once and reshows
 * it.
 */
#include "options/ui/frmOptions.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>
#include <QWindow>

#include "common/ActionLog.h"
#include "common/Colours.h"
#include "common/EnvVars.h"
#include "common/ListEntries.h"
#include "common/TextHelpers.h"
#include "common/platform/Prompter.h"
#include "common/ui/AttribCheckBox.h"
#include "common/ui/EnterPressesButton.h"
#include "common/ui/QtPrompter.h"
#include "common/ui/ScreenFit.h"
#include "options/OptionsHost.h"
#include "options/OptionsRules.h"
#include "options/OptionsTables.h"
#include "settings/OptionDefaults.h"
#include "settings/OptionFile.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Caption colours, 0xBBGGRR.
constexpr int kRed = 0x0000FF;
constexpr int kBlack = 0x000000;
// In the 0xBBGGRR order 0xFF0000 is blue.
constexpr int kBlue = 0xFF0000;

// Background of the title, folder and seconds boxes while they hold the focus; kWhite puts the
// normal background back when they lose it.
const QColor kFocusYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

// A disabled control keeps the toolkit's grey; the colour shows while it is usable.
void SetCaptionColour(QWidget* widget, int bgr) {
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, ColourFromBgr(bgr));
        palette.setColor(group, QPalette::ButtonText, ColourFromBgr(bgr));
    }
    // The palette is read, changed and set back whole, so the other roles the widget had stay as
    // they were.
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        // Base is the background role of a text entry; only Active and Inactive change, so a
        // disabled box keeps the toolkit's look.
        palette.setColor(group, QPalette::Base, colour);
    }
    widget->setPalette(palette);
}

void ColourByTick(QCheckBox* box) {
    // Used for boxes whose only reaction to a change is their caption colour.
    SetCaptionColour(box, box->isChecked() ? kRed : kBlack);
}

// Unselects every button of a group that may be left with none selected.
void ClearGroup(QButtonGroup* group) {
    // An exclusive group will not let its checked button go off, so exclusivity is lifted while
    // each button is cleared and restored after. The button that was on still emits
    // toggled(false), which every handler here ignores.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) {
        button->setChecked(false);
    }
    group->setExclusive(true);
}

// Refuses a typed or pasted text that holds a character the box does not take; the text
// already in the box stays.
class CharacterFilter : public QValidator {
public:
    CharacterFilter(bool (*allowed)(QChar), QObject* parent)
        : QValidator(parent), allowed_(allowed) {}

    // One refused character makes the whole input Invalid, which the line edit rejects, so a paste
    // with a single bad character is refused whole rather than filtered. An empty input is
    // Acceptable.
    State validate(QString& input, int&) const override {
        for (const QChar c : input) {
            if (!allowed_(c)) {
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    // A free function such as TitleKeyAllowed, applied to each character.
    bool (*allowed_)(QChar);
};

QCheckBox* NewBox(QWidget* parent, const QString& name, const QString& caption,
                  const QString& toolTip = {}) {
    // Parented to the page, so it goes with the window; the name is the field's name, so the box
    // can be found by object name.
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // An empty tool tip leaves the box without one.
    if (!toolTip.isEmpty()) {
        box->setToolTip(toolTip);
    }
    return box;
}

QRadioButton* NewOption(QWidget* parent, const QString& name, const QString& caption) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

// A bold label that heads a column of boxes or options in the grids.
QLabel* NewHeading(QWidget* parent, const QString& text) {
    auto* heading = new QLabel(text, parent);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

// The program's prompts belong to the main window; those this window asks belong to it while
// they are up, so closing one gives the focus back here.
class OwnPrompts {
public:
    OwnPrompts(QWidget* window, Prompter* prompter)
        : window_(window), prompter_(dynamic_cast<QtPrompter*>(prompter)) {
        if (prompter_ != nullptr) {
            prompter_->SetOwner(window_);
        }
    }
    // Hands the prompts back to the window's parent when the scope ends, also on an early return.
    ~OwnPrompts() {
        if (prompter_ != nullptr) {
            prompter_->SetOwner(window_->parentWidget());
        }
    }
    OwnPrompts(const OwnPrompts&) = delete;
    OwnPrompts& operator=(const OwnPrompts&) = delete;

private:
    QWidget* window_;
    QtPrompter* prompter_;
};

// The object kind's handling, run again so that its automatic choices hold after the options
// changed. The kind was not chosen anew, so the Repeat Search box keeps the user's tick.
void RunObjectKindAgain(OptionsHost& host, FilesVsDirs kind) {
    // Read before the handler, which may change the box, and put back after it.
    const bool repeat = host.RepeatSearchTicked();
    host.optFilesVsDirs_Click(kind);
    host.SetRepeatSearchTicked(repeat);
}

// Where each column heading stands on the "List" and "Sort" tabs: its column of the grid.
constexpr std::array<int, 5> kHeadingLayoutColumn{0, 0, 1, 1, 2};

// A tab's page that scrolls when the window is smaller than the page, so that on a small screen
// OK, Apply and Cancel below the tabs stay in reach. Where there is room the window still takes
// the page's whole size.
class ScrollingPage : public QScrollArea {
public:
    explicit ScrollingPage(QWidget* parent) : QScrollArea(parent) {
        // The page grows to the scroll area's size when there is room; with no frame it looks like
        // a plain tab page.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }

    // Reports the page's own hint instead of the scroll area's small default, so the tab widget
    // and the window ask for the full page; Form_Load then cuts that size to the screen.
    QSize sizeHint() const override {
        const QWidget* page = widget();
        return page != nullptr ? page->sizeHint() : QScrollArea::sizeHint();
    }
};

}  // namespace

// ============================================================ lifecycle, tabs, keys

frmOptions::frmOptions(AppState& state, OptionsHost& host, QWidget* parent)
    : QDialog(parent), state_(state), host_(host) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    // Non-modal: the main window stays usable while the options are open. Closing and Esc only
    // hide it through Cancel.
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    layout->addWidget(tbsOptions);
    // Every tab's controls exist after this, which ConnectRules and the loading code rely on.
    BuildTabs();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("O&K"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the focused box (the seconds box takes it); no button is the default.
    for (QPushButton* button : {cmdOk, cmdApply, cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Connected before the first fill (Form_Load on the first show), so loading runs the handlers;
    // the defaults set in the builders come before it and run none.
    ConnectRules();
    // The window sees Ctrl+Tab before its controls do, and the focus changes of its boxes.
    qApp->installEventFilter(this);
    // Another program window taking over ends the return from a prompt.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        const QWidget* now = QApplication::activeWindow();
        // A modal window is a prompt this window raised, so the flag stays; any other active
        // window of the program clears it, and the next activation then runs Form_Activate.
        if (now != nullptr && now != this && !now->isModal()) {
            blnLeftForPrompt = false;
        }
    });
}

frmOptions::~frmOptions() {
    // Undoes the application-wide filter the constructor installed.
    qApp->removeEventFilter(this);
}

void frmOptions::BuildTabs() {
    using Builder = void (frmOptions::*)(QWidget*);
    // Indexed like kOptionsTabs, so builder i fills the frame of tab i; both lists must keep the
    // same order.
    const std::array<Builder, kOptionsTabCount> builders{
        &frmOptions::BuildListTab,    &frmOptions::BuildOpenTab,
        &frmOptions::BuildGeneralTab, &frmOptions::BuildSystemHiddenTab,
        &frmOptions::BuildLoggingTab, &frmOptions::BuildLinkFilesTab,
        &frmOptions::BuildWebTab,     &frmOptions::BuildSortTab};
    for (int i = 0; i < kOptionsTabCount; ++i) {
        const OptionsTab& tab = kOptionsTabs[i];
        // Each page sits in its own scrolling area; the page's group box Frame[i] is what the
        // builder fills and what tbsOptions_Click shows and enables.
        auto* scroller = new ScrollingPage(tbsOptions);
        auto* page = new QWidget(scroller);
        page->setObjectName(QLatin1String(tab.key));
        auto* pageLayout = new QVBoxLayout(page);
        Frame[i] = new QGroupBox(QLatin1String(tab.frameCaption), page);
        Frame[i]->setObjectName(QStringLiteral("Frame_%1").arg(i));
        pageLayout->addWidget(Frame[i]);
        (this->*builders[i])(Frame[i]);
        scroller->setWidget(page);
        const int index = tbsOptions->addTab(scroller, QLatin1String(tab.caption));
        tbsOptions->setTabToolTip(index, QLatin1String(tab.toolTip));
        // The tab's key ("Group1" and so on) travels with its tab as data.
        tbsOptions->tabBar()->setTabData(index, QLatin1String(tab.key));
    }
}

void frmOptions::BuildListTab(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    chkNoColumnWarning = NewBox(frame, QStringLiteral("chkNoColumnWarning"),
                                QStringLiteral("Turn off add column warning"));
    chkLockColumnWidths = NewBox(
        frame, QStringLiteral("chkLockColumnWidths"),
        QStringLiteral("Prevent automatic sizing of column widths when changing inclusions."),
        QStringLiteral("Prevents option window from resizing columns based on current selection."));
    layout->addWidget(chkNoColumnWarning);
    layout->addWidget(chkLockColumnWidths);

    auto* fraInclude = new QGroupBox(QStringLiteral("Include"), frame);
    fraInclude->setObjectName(QStringLiteral("fraInclude"));
    auto* grid = new QGridLayout(fraInclude);
    grid->setVerticalSpacing(1);
    // The next free row in each of the three grid columns; headings given the same grid column
    // stack one under the other.
    std::array<int, 3> rows{};
    const auto& headings = ColumnHeadings();
    for (std::size_t h = 0; h < headings.size(); ++h) {
        const int column = kHeadingLayoutColumn[h];
        grid->addWidget(NewHeading(fraInclude, QLatin1String(headings[h].caption)), rows[column]++,
                        column);
        for (int c : headings[h].columns) {
            // chkList is indexed by column number and only columns listed in ColumnHeadings get a
            // box here; ConnectRules connects columns 1 to kLastOptionColumn, which this table
            // covers.
            chkList[c] = NewBox(fraInclude, QStringLiteral("chkList_%1").arg(c),
                                QLatin1String(kColumnBoxCaptions[c]));
            if (c == 20 || c == 21) {
                chkList[c]->setToolTip(
                    QStringLiteral("**Makes sub folders excluded search slightly slower**"));
            }
            grid->addWidget(chkList[c], rows[column]++, column);
        }
    }
    // The stretch goes on the row after the tallest column, keeping the boxes packed at the top.
    grid->setRowStretch(*std::max_element(rows.begin(), rows.end()), 1);
    layout->addWidget(fraInclude);

    auto* quick = new QWidget(frame);
    auto* quickGrid = new QGridLayout(quick);
    quickGrid->setContentsMargins(0, 0, 0, 0);
    quickGrid->setVerticalSpacing(1);
    quickGrid->addWidget(NewHeading(quick, QStringLiteral("Quick Setting Groups")), 0, 0, 1, 2);
    quickListGroup_ = new QButtonGroup(this);
    const auto& sets = QuickColumnSets();
    for (int position = 0; position < kQuickSetCount; ++position) {
        // k is the set's index in QuickColumnSets and its button id; position only decides where
        // it stands, five to a column.
        const int k = kQuickSetDisplayOrder[position];
        optQuickList[k] = NewOption(quick, QStringLiteral("optQuickList_%1").arg(k),
                                    QLatin1String(sets[k].caption));
        optQuickList[k]->setToolTip(QStringLiteral("Quick selects."));
        quickListGroup_->addButton(optQuickList[k], k);
        // Read down the first column, then the second.
        quickGrid->addWidget(optQuickList[k], 1 + position % 5, position / 5);
    }
    layout->addWidget(quick);

    chkFastSearch = NewBox(frame, QStringLiteral("chkFastSearch"),
                           QStringLiteral("When using multiple search strings display duplicates "
                                          "for slightly  faster search."));
    chkNoContextMenuWarning = NewBox(frame, QStringLiteral("chkNoContextMenuWarning"),
                                     QStringLiteral("Turn off context menu warning"));
    layout->addWidget(chkFastSearch);
    layout->addWidget(chkNoContextMenuWarning);
    layout->addStretch(1);
}

void frmOptions::BuildOpenTab(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);

    auto* fraFilesVsDirs = new QGroupBox(QStringLiteral("List Files vs. Folders"), frame);
    fraFilesVsDirs->setObjectName(QStringLiteral("fraFilesVsDirs"));
    auto* kinds = new QHBoxLayout(fraFilesVsDirs);
    filesVsDirsGroup_ = new QButtonGroup(this);
    // Button ids are the kind numbers stored in bytFilesVsDirs, so the group's checked id is the
    // value saved.
    static const std::array<const char*, 5> kKinds{"Files", "Empty Files", "All Objects", "Folders",
                                                   "Empty Folders"};
    for (int i = 0; i < 5; ++i) {
        optFilesVsDirs[i] = NewOption(fraFilesVsDirs, QStringLiteral("optFilesVsDirs_%1").arg(i),
                                      QLatin1String(kKinds[i]));
        filesVsDirsGroup_->addButton(optFilesVsDirs[i], i);
        kinds->addWidget(optFilesVsDirs[i]);
    }
    // A start value set before any handler is connected; PopulateFormFromOptions puts the stored
    // kind.
    optFilesVsDirs[0]->setChecked(true);
    layout->addWidget(fraFilesVsDirs);
    auto* middle = new QHBoxLayout;
    layout->addLayout(middle);

    auto* folders = new QWidget(frame);
    auto* folderGrid = new QGridLayout(folders);
    folderGrid->setContentsMargins(0, 0, 0, 0);
    folderGrid->setVerticalSpacing(1);
    folderGrid->addWidget(NewHeading(folders, QStringLiteral("Configurable search folders")), 0, 0,
                          1, 2);
    defSearchFolderGroup_ = new QButtonGroup(this);
    // Ten slots per grid column. Slot 0 keeps its fixed caption and its title is read-only
    // (optDefSearchFolder_Click); the others get their titles in Form_Load.
    for (int slot = 0; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        optDefSearchFolder[slot] =
            NewOption(folders, QStringLiteral("optDefSearchFolder_%1").arg(slot),
                      slot == 0 ? QLatin1String(kDefaultSearchFolderCaption) : QString());
        // Titles can be long; the box below shows the whole title of the selected slot.
        optDefSearchFolder[slot]->setMinimumWidth(150);
        optDefSearchFolder[slot]->setMaximumWidth(230);
        defSearchFolderGroup_->addButton(optDefSearchFolder[slot], slot);
        folderGrid->addWidget(optDefSearchFolder[slot], 1 + slot % 10, slot / 10);
    }
    // A start value, so a slot is selected from the beginning; PopulateFormFromOptions selects
    // slot 0 again.
    optDefSearchFolder[0]->setChecked(true);
    middle->addWidget(folders, 1, Qt::AlignTop | Qt::AlignLeft);
    auto* attributes = new QVBoxLayout;
    middle->addLayout(attributes);

    auto* slotBoxes = new QGridLayout;
    slotBoxes->addWidget(new QLabel(QStringLiteral("Title:"), frame), 0, 0);
    lblDefFolder = new QLineEdit(frame);
    lblDefFolder->setObjectName(QStringLiteral("lblDefFolder"));
    lblDefFolder->setToolTip(
        QStringLiteral("Type in name for the search folder, will be displayed in brackets in drop "
                       "down list. (Title required to use.)"));
    // The validator is parented to its box and goes with it.
    lblDefFolder->setValidator(new CharacterFilter(&TitleKeyAllowed, lblDefFolder));
    slotBoxes->addWidget(lblDefFolder, 0, 1);
    slotBoxes->addWidget(new QLabel(QStringLiteral("Folder:"), frame), 1, 0);
    txtDefFolder = new QLineEdit(frame);
    txtDefFolder->setObjectName(QStringLiteral("txtDefFolder"));
    txtDefFolder->setValidator(new CharacterFilter(&FolderKeyAllowed, txtDefFolder));
    slotBoxes->addWidget(txtDefFolder, 1, 1);
    cmdBrowse = new QPushButton(QStringLiteral("Browse"), frame);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Browse for the selected search folder"));
    // Not auto-default, so it is never the dialog's default button and Enter does not press it.
    cmdBrowse->setAutoDefault(false);
    slotBoxes->addWidget(cmdBrowse, 1, 2);
    layout->addLayout(slotBoxes);
    layout->addStretch(1);

    fraAttribDef = new QGroupBox(QStringLiteral("Attributes Default"), frame);
    fraAttribDef->setObjectName(QStringLiteral("fraAttribDef"));
    auto* presets = new QVBoxLayout(fraAttribDef);
    attribDefGroup_ = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        optAttribDef[k] = NewOption(fraAttribDef, QStringLiteral("optAttribDef_%1").arg(k),
                                    QLatin1String(kAttribPresetCaptions[k]));
        attribDefGroup_->addButton(optAttribDef[k], k);
        presets->addWidget(optAttribDef[k]);
    }
    attributes->addWidget(fraAttribDef);

    fraAttribDefExpert = new QGroupBox(QStringLiteral("Attributes Default (Expert Mode"), frame);
    fraAttribDefExpert->setObjectName(QStringLiteral("fraAttribDefExpert"));
    fraAttribDefExpert->setToolTip(
        QStringLiteral("Include or exclude objects based on their attributes."));
    auto* boxes = new QGridLayout(fraAttribDefExpert);
    boxes->setVerticalSpacing(1);
    int position = 0;
    for (const OptionsAttribBox& attrib : OptionsAttribBoxes()) {
        // Steps unticked, ticked, grey on each click. attribBoxes_ is indexed by AttributeBox, not
        // by position in the frame.
        auto* box = new AttribCheckBox(QLatin1String(attrib.caption), fraAttribDefExpert);
        box->setObjectName(QLatin1String(attrib.name));
        if (attrib.hasToolTip) {
            box->setToolTip(QLatin1String(kAttribBoxToolTip));
        }
        attribBoxes_[attrib.box] = box;
        // Five per grid column, in table order.
        boxes->addWidget(box, position % 5, position / 5);
        ++position;
    }
    attributes->addWidget(fraAttribDefExpert);
    attributes->addStretch(1);
}

void frmOptions::BuildGeneralTab(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    const QString expertOnly = QStringLiteral("Expert Linux users only!!");
    chkSkipNTFS = NewBox(frame, QStringLiteral("chkSkipNTFS"),
                         QStringLiteral("Skip security access warnings."),
                         QStringLiteral("Saves time during search, no danger here."));
    chkDefaultToIncludeSubfolders = NewBox(
        frame, QStringLiteral("chkDefaultToIncludeSubfolders"),
        QStringLiteral("Always default to include subfolders at next program open."), expertOnly);
    chkAutoOptions =
        NewBox(frame, QStringLiteral("chkAutoOptions"),
               QStringLiteral("Automatic include\\exclude subfolders based on 'File vs "
                              "Folder' selection."),
               expertOnly);
    chkAllowUserSelectSubfolders =
        NewBox(frame, QStringLiteral("chkAllowUserSelectSubfolders"),
               QStringLiteral("Allow user to select  'Include subfolders'."), expertOnly);
    chkAllowAll = NewBox(
        frame, QStringLiteral("chkAllowAll"),
        QStringLiteral("Expert Mode. (Unlocks many options.)(Be sure you understand help fully!)"),
        QStringLiteral("Expert Linux users only, but likely you will want this on if you truly "
                       "understand Linux."));
    lblDuringSearch =
        new QLabel(QStringLiteral("Most options here unavailable during active search"), frame);
    lblDuringSearch->setObjectName(QStringLiteral("lblDuringSearch"));
    // Shown only while a search runs (UpdateOptionsState, Form_Activate).
    lblDuringSearch->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             chkSkipNTFS, chkDefaultToIncludeSubfolders, chkAutoOptions,
             chkAllowUserSelectSubfolders, chkAllowAll, lblDuringSearch}) {
        layout->addWidget(widget);
    }
    layout->addStretch(1);
    // A start value before the handlers are connected; the stored value replaces it on load.
    chkAutoOptions->setChecked(true);
}

void frmOptions::BuildSystemHiddenTab(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    fraAllowSystemHidden = new QGroupBox(QStringLiteral("Allow"), frame);
    fraAllowSystemHidden->setObjectName(QStringLiteral("fraAllowSystemHidden"));
    auto* boxes = new QVBoxLayout(fraAllowSystemHidden);
    chkAllowMove =
        NewBox(fraAllowSystemHidden, QStringLiteral("chkAllowMove"), QStringLiteral("Move"));
    chkAllowOverwrite = NewBox(fraAllowSystemHidden, QStringLiteral("chkAllowOverwrite"),
                               QStringLiteral("Overwrite"));
    chkAllowDelete =
        NewBox(fraAllowSystemHidden, QStringLiteral("chkAllowDelete"), QStringLiteral("Delete"));
    for (QCheckBox* box : {chkAllowMove, chkAllowOverwrite, chkAllowDelete}) {
        box->setEnabled(false);
        boxes->addWidget(box);
    }
    // Start values; the stored Expert Mode decides on load, and turning it off unticks Move and
    // Delete.
    chkAllowDelete->setChecked(true);
    layout->addWidget(fraAllowSystemHidden);
    auto* explanation = new QLabel(
        QStringLiteral("Korvane asks before it copies over, moves or deletes a system or hidden "
                       "object; each such object is left alone unless you allow it when asked."),
        frame);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addStretch(1);
}

void frmOptions::BuildLoggingTab(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    chkAutoMode = NewBox(frame, QStringLiteral("chkAutoMode"), QStringLiteral("Automatic mode"),
                         QStringLiteral("Doesn't prevent system and hidden warnings."));
    chkFileLog =
        NewBox(frame, QStringLiteral("chkFileLog"), QStringLiteral("Turn on file\\folder logging."),
               QStringLiteral("Log file is named KVAction.log in application folder."));
    chkErrorLog =
        NewBox(frame, QStringLiteral("chkErrorLog"), QStringLiteral("Turn on error logging."),
               QStringLiteral("Log file is named KVProgramError.log in application folder."));
    layout->addWidget(chkAutoMode);
    auto* explanation = new QLabel(
        QStringLiteral("Uses safest responses at most prompts.   No prompts after first verify. "
                       "Except for deleting or overwriting system, hidden or in use objects.") +
            QStringLiteral("\n\n") +
            QStringLiteral("Great way to guarantee the process keeps working while unattended. "
                           "Normally there will be an 'Are you sure?' and then the completed "
                           "message."),
        frame);
    explanation->setObjectName(QStringLiteral("lblAutoMode"));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addWidget(chkFileLog);
    layout->addWidget(chkErrorLog);
    layout->addStretch(1);
    // The error log starts ticked and locked; SaveFormToOptions forces it on again at every save.
    chkFileLog->setChecked(true);
    chkErrorLog->setChecked(true);
    chkErrorLog->setEnabled(false);
}

void frmOptions::BuildLinkFilesTab(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    chkAutoEnvVar = NewBox(
        frame, QStringLiteral("chkAutoEnvVar"),
        QStringLiteral("Automatically convert paths to environment variables."),
        QStringLiteral(
            "Will convert in display only still must be saved to change the actual link file."));
    chkRemoveEnvVar =
        NewBox(frame, QStringLiteral("chkRemoveEnvVar"),
               QStringLiteral("Remove all environment variables from Working Dir and Icon Path"),
               QStringLiteral("Expert Linux users only"));
    lblIncludeEnvVar = new QLabel(QStringLiteral("Select Environment variables to use:"), frame);
    lblIncludeEnvVar->setObjectName(QStringLiteral("lblIncludeEnvVar"));
    lstMain = new QTreeWidget(frame);
    lstMain->setObjectName(QStringLiteral("lstMain"));
    lstMain->setColumnCount(2);
    lstMain->setHeaderLabels({QStringLiteral("env var"), QStringLiteral("path")});
    lstMain->setRootIsDecorated(false);
    lstMain->header()->resizeSection(0, 160);
    cmdRebuildEnvVar = new QPushButton(QStringLiteral("Rebuild Environment Variables"), frame);
    cmdRebuildEnvVar->setObjectName(QStringLiteral("cmdRebuildEnvVar"));
    cmdRebuildEnvVar->setAutoDefault(false);
    layout->addWidget(chkAutoEnvVar);
    layout->addWidget(chkRemoveEnvVar);
    layout->addWidget(lblIncludeEnvVar);
    layout->addWidget(lstMain, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdRebuildEnvVar);
    row->addStretch(1);
    layout->addLayout(row);
    // Keeps the boxes at the top while the list is hidden.
    layout->addStretch(0);
    // The list and its label show only while chkAutoEnvVar is ticked (chkAutoEnvVar_Click).
    lblIncludeEnvVar->hide();
    lstMain->hide();
}

void frmOptions::BuildWebTab(QWidget* frame) {
    auto* layout = new QGridLayout(frame);
    layout->addWidget(new QLabel(QStringLiteral("Def Range 1 - 655"), frame), 0, 0);
    // The text here is only a start; PopulateFormFromOptions puts the stored seconds.
    txtDefTime = new QLineEdit(QStringLiteral("8.000"), frame);
    txtDefTime->setObjectName(QStringLiteral("txtDefTime"));
    txtDefTime->setToolTip(
        QStringLiteral("Number of seconds to attempt downloading each web page."));
    // Typed and pasted text may hold only digits and points; the single point and the range are
    // checked on save by CheckDefWebSeconds.
    txtDefTime->setValidator(new CharacterFilter(&SecondsKeyAllowed, txtDefTime));
    txtDefTime->setMaximumWidth(90);
    layout->addWidget(txtDefTime, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Default Size"), frame), 1, 0);
    // A fixed list: only its three letters reach the slide show.
    cmbDefSize = new QComboBox(frame);
    cmbDefSize->setObjectName(QStringLiteral("cmbDefSize"));
    // Not editable, so the current text is always one of the three items and its first letter is
    // one DefWebSizeItem knows.
    cmbDefSize->setEditable(false);
    cmbDefSize->setToolTip(QStringLiteral(
        "In some cases minimized or normal sized pages may have unexpected results"));
    layout->addWidget(cmbDefSize, 1, 1);
    chkAskTime = NewBox(frame, QStringLiteral("chkAskTime"),
                        QStringLiteral("Ask how many seconds per web page"));
    chkAskSize = NewBox(frame, QStringLiteral("chkAskSize"),
                        QStringLiteral("Ask for default size of web page"));
    layout->addWidget(chkAskTime, 2, 0, 1, 3);
    layout->addWidget(chkAskSize, 3, 0, 1, 3);
    // The empty third grid column and the fifth row take the spare room, keeping the controls at
    // the top left.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);
}

void frmOptions::BuildSortTab(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    auto* fraSort = new QGroupBox(QStringLiteral("Default sort at open"), frame);
    fraSort->setObjectName(QStringLiteral("fraSort"));
    auto* grid = new QGridLayout(fraSort);
    grid->setVerticalSpacing(1);
    sortByGroup_ = new QButtonGroup(this);
    std::array<int, 3> rows{};
    // optSortBy is indexed and given ids by column number, so the group's checked id is the column
    // stored in bytSortBy.
    const auto addOption = [&](int column, int layoutColumn) {
        optSortBy[column] = NewOption(fraSort, QStringLiteral("optSortBy_%1").arg(column),
                                      SortOptionCaption(column));
        sortByGroup_->addButton(optSortBy[column], column);
        grid->addWidget(optSortBy[column], rows[layoutColumn]++, layoutColumn);
    };
    const auto& headings = ColumnHeadings();
    for (std::size_t h = 0; h < headings.size(); ++h) {
        const int layoutColumn = kHeadingLayoutColumn[h];
        grid->addWidget(NewHeading(fraSort, QLatin1String(headings[h].caption)),
                        rows[layoutColumn]++, layoutColumn);
        // The name column, 0, has no box or heading of its own; its option stands first under the
        // standard heading.
        if (headings[h].heading == ColumnHeading::StandardExplorer) {
            addOption(0, layoutColumn);
        }
        for (int c : headings[h].columns) {
            addOption(c, layoutColumn);
        }
    }
    // A start value before the handlers are connected; the stored sort replaces it.
    optSortBy[0]->setChecked(true);
    chkDesc = NewBox(fraSort, QStringLiteral("chkDesc"), QStringLiteral("Descending"));
    // Descending stands in the row after the tallest grid column, in column 0.
    const int last = *std::max_element(rows.begin(), rows.end());
    grid->addWidget(chkDesc, last, 0);
    layout->addWidget(fraSort);

    auto* legend = new QHBoxLayout;
    auto* red = new QLabel(QStringLiteral("Red: sort when Korvane opens"), frame);
    // The legend uses the colours ColourSortOptions puts on the sort options.
    SetCaptionColour(red, kRed);
    auto* blue = new QLabel(QStringLiteral("Blue: the list's sort now"), frame);
    SetCaptionColour(blue, kBlue);
    legend->addWidget(red);
    legend->addWidget(blue);
    legend->addStretch(1);
    layout->addLayout(legend);
    layout->addStretch(1);
}

void frmOptions::ConnectRules() {
    connect(tbsOptions, &QTabWidget::currentChanged, this, [this] { tbsOptions_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    for (int c = 1; c <= kLastOptionColumn; ++c) {
        // toggled fires on every change, also from setChecked in code, so chkList_Click runs
        // during loading and quick sets too; blnLoadingOptions and blnApplyingQuickSet tell those
        // apart.
        connect(chkList[c], &QCheckBox::toggled, this, [this, c] { chkList_Click(c); });
    }
    for (int k = 0; k < kQuickSetCount; ++k) {
        // A radio button emits toggled both when it goes on and when another takes its place; only
        // the one going on runs the handler.
        connect(optQuickList[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) {
                optQuickList_Click(k);
            }
        });
    }
    for (int c = 0; c <= kLastOptionColumn; ++c) {
        connect(optSortBy[c], &QRadioButton::toggled, this, [this, c](bool on) {
            if (on) {
                optSortBy_Click(c);
            }
        });
    }
    for (QCheckBox* box : {chkDesc, chkLockColumnWidths, chkNoColumnWarning, chkFastSearch,
                           chkNoContextMenuWarning, chkFileLog, chkRemoveEnvVar}) {
        // These boxes react only with their caption colour.
        connect(box, &QCheckBox::toggled, this, [box] { ColourByTick(box); });
    }

    for (const OptionsAttribBox& attrib : OptionsAttribBoxes()) {
        const AttributeBox which = attrib.box;
        // stateChanged reports all three states of the tristate boxes, so a step to grey also
        // reaches the handler.
        connect(attribBoxes_[which], &QCheckBox::stateChanged, this,
                [this, which] { AttribBox_Click(which); });
    }
    for (int k = 0; k < 3; ++k) {
        connect(optAttribDef[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) {
                optAttribDef_Click(k);
            }
        });
    }
    connect(chkAllowAll, &QCheckBox::toggled, this, [this] { chkAllowAll_Click(); });

    for (int slot = 0; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        connect(optDefSearchFolder[slot], &QRadioButton::toggled, this, [this, slot](bool on) {
            if (on) {
                optDefSearchFolder_Click(slot);
            }
        });
    }
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    for (int i = 0; i < 5; ++i) {
        connect(optFilesVsDirs[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                optFilesVsDirs_Click(i);
            }
        });
    }
    connect(chkAllowUserSelectSubfolders, &QCheckBox::toggled, this,
            [this] { chkAllowUserSelectSubfolders_Click(); });
    connect(chkDefaultToIncludeSubfolders, &QCheckBox::toggled, this,
            [this] { chkDefaultToIncludeSubfolders_Click(); });
    connect(chkAutoOptions, &QCheckBox::toggled, this, [this] { chkAutoOptions_Click(); });
    connect(chkAutoMode, &QCheckBox::toggled, this, [this] { chkAutoMode_Click(); });
    connect(chkAutoEnvVar, &QCheckBox::toggled, this, [this] { chkAutoEnvVar_Click(); });
    connect(cmdRebuildEnvVar, &QPushButton::clicked, this, [this] { cmdRebuildEnvVar_Click(); });
}

void frmOptions::Form_Load() {
    // Set first, so showEvent runs the load only once; after that the window is only shown and
    // hidden.
    blnLoaded = true;
    // The default-search arrays always hold entries 0 to 42.
    tbsOptions_Click();
    // Slot 0 keeps its fixed caption; the others show their stored titles without the padding
    // blanks.
    for (int slot = 1; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        optDefSearchFolder[slot]->setText(
            DefSearchCaption(state_.options.strDefSearchFolderTitle[slot]));
    }
    // Filled here, in the order DefWebSizeItem's index refers to.
    cmbDefSize->clear();
    for (const char* item : kDefSizeItems) {
        cmbDefSize->addItem(QLatin1String(item));
    }
    // Fills every control and takes the baseline snapshot; the window's size is measured only
    // after, since the texts decide it.
    PopulateFormFromOptions();
    // Centred once the controls hold their texts, which decide the window's size: the whole
    // size the tabs ask for, cut to the room on a small screen (its tabs then scroll).
    layout()->activate();
    resize(sizeHint());
    const QRect area = RoomFor(*this);
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
    KeepOnScreen(*this);
}

void frmOptions::Form_Activate() {
    state_.strActiveForm = QStringLiteral("frmOptions");
    // Read at every activation, as a search may start or end while the window stays open.
    blnSearchActive = host_.CriteriaLocked();
    // Only the first activation after the menu opens the window reloads the shortcut columns and
    // the locks; later returns only refresh the Expert Mode box and the search label.
    if (state_.blnOptionsJustOpened) {
        UpdateOptionsState();
        state_.blnOptionsJustOpened = false;
    } else {
        chkAllowAll->setEnabled(!blnSearchActive);
        lblDuringSearch->setVisible(blnSearchActive);
    }
    // A pending column alert or a refused entry does not carry over into a new activation.
    blnColumnAlertPending = false;
    blnInvalidEntry = false;
}

void frmOptions::UpdateOptionsState() {
    // The shortcut editing mode switches these columns on and off while the window is closed.
    // They are loaded again, and only they: what the user changed in the other controls is
    // still to be stored.
    const int sortBefore = sortByGroup_->checkedId();
    // Only the shortcut columns, from kFirstShortcutColumn to kLastShortcutColumn; every other
    // control keeps what the user has set.
    for (int c = OptionSettings::kFirstShortcutColumn; c <= OptionSettings::kLastShortcutColumn;
         ++c) {
        const bool shown = state_.options.blnListItems[c];
        chkList[c]->setChecked(shown);
        SetCaptionColour(chkList[c], shown ? kRed : kBlack);
        optSortBy[c]->setEnabled(shown);
        // The baseline takes the reloaded value, so SaveFormToOptions sees no change in these
        // columns and leaves the settings as the shortcut mode set them.
        loaded_.columns[c] = shown;
    }
    // An unticked column moved the sort away from it, which is no choice of the user's.
    if (sortByGroup_->checkedId() != sortBefore) {
        // Unticking a column whose option held the sort moved it to Name; the baseline takes that
        // too, so it is not saved as a choice. No checked option counts as 0.
        loaded_.sortBy = std::max(sortByGroup_->checkedId(), 0);
    }
    const OptionSettings& options = state_.options;
    // During a search Expert Mode and the subfolder boxes are locked. Otherwise Expert Mode
    // unlocks them, and the default-subfolders box also needs the automatic choice off, since the
    // two exclude each other.
    if (blnSearchActive) {
        chkAllowAll->setEnabled(false);
        lblDuringSearch->show();
        chkAllowUserSelectSubfolders->setEnabled(false);
        chkDefaultToIncludeSubfolders->setEnabled(false);
        chkAutoOptions->setEnabled(false);
    } else {
        chkAllowAll->setEnabled(true);
        lblDuringSearch->hide();
        chkAllowUserSelectSubfolders->setEnabled(options.blnAllowAll);
        chkAutoOptions->setEnabled(options.blnAllowAll);
        chkDefaultToIncludeSubfolders->setEnabled(options.blnAllowAll && !options.blnAutoOptions);
    }
}

void frmOptions::tbsOptions_Click() {
    // Hidden and disabled frames keep the focus and keys off pages not shown;
    // optDefSearchFolder_Click reads Frame[1]'s hidden state to tell whether the Open tab is up.
    const int selected = tbsOptions->currentIndex();
    for (int i = 0; i < kOptionsTabCount; ++i) {
        Frame[i]->setVisible(i == selected);
        Frame[i]->setEnabled(i == selected);
    }
}

void frmOptions::Form_KeyDown() {
    // Steps to the next tab and wraps after the last: the eighth tab gives 7 + 1 = 8, which
    // becomes 0.
    const int number = tbsOptions->currentIndex() + 1;
    tbsOptions->setCurrentIndex(number == kOptionsTabCount ? 0 : number);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // The filter sees events for the whole program; only key presses aimed at this
            // window's own widgets are handled.
            if (widget == nullptr || widget->window() != this) {
                break;
            }
            auto* key = static_cast<QKeyEvent*>(event);
            // The keypad flag is dropped, so keypad keys count like the main ones.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
                Form_KeyDown();
                return true;
            }
            // When EnterPressesButton takes an unmodified key, the event stops here.
            if (modifiers == Qt::NoModifier && EnterPressesButton(widget, key)) {
                return true;
            }
            // The tab widget's own tab keys stay unused: only Ctrl+Tab changes the tab.
            const bool tabKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                                key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
            if (watched == tbsOptions && tabKey && (modifiers & Qt::ControlModifier)) {
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            // The two slot boxes and the seconds box turn yellow while they hold the focus.
            if (watched == lblDefFolder || watched == txtDefFolder || watched == txtDefTime) {
                SetBackground(static_cast<QWidget*>(watched), kFocusYellow);
            }
            break;
        case QEvent::FocusOut: {
            // Leaving for another window or a context menu is not leaving the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
                break;
            }
            if (watched == lblDefFolder || watched == txtDefFolder || watched == txtDefTime ||
                watched == cmbDefSize) {
                SetBackground(static_cast<QWidget*>(watched), kWhite);
            }
            // Leaving the title or folder box stores the selected slot at once, into the settings
            // and the slot's caption.
            if (watched == lblDefFolder) {
                lblDefFolder_Validate();
            } else if (watched == txtDefFolder) {
                txtDefFolder_Validate();
            }
            break;
        }
        default:
            break;
    }
    // Every event not consumed above goes on to its widget.
    return QDialog::eventFilter(watched, event);
}

void frmOptions::showEvent(QShowEvent* event) {
    // The fill waits for the first show: the constructor builds the controls, the first show loads
    // them.
    if (!blnLoaded) {
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmOptions::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) {
        return;
    }
    // On losing activation, records whether a modal prompt took it; such a return must not rerun
    // Form_Activate.
    if (!isActiveWindow()) {
        const QWidget* now = QApplication::activeWindow();
        blnLeftForPrompt = now != nullptr && now->isModal();
        return;
    }
    // Back from a message or a dialog: the window was not left for another program window.
    if (blnLeftForPrompt) {
        blnLeftForPrompt = false;
        return;
    }
    // Any other activation refreshes the search state, and after a fresh open the shortcut columns
    // too.
    Form_Activate();
}

void frmOptions::closeEvent(QCloseEvent* event) {
    // Closing the window is Cancel; the window itself lives on.
    if (isVisible()) {
        // Only a visible window runs Cancel, so closing a hidden window does not reload the
        // controls.
        cmdCancel_Click();
    }
    event->accept();
}

// Esc and any other reject go through Cancel instead of QDialog's own, so the controls are
// reloaded and the deferred unlock runs.
void frmOptions::reject() {
    cmdCancel_Click();
}

void frmOptions::FocusTabStrip() {
    // Taking the focus off a box makes its focus-out run now: the slot is stored and the
    // background goes back to white.
    tbsOptions->tabBar()->setFocus(Qt::OtherFocusReason);
}

void frmOptions::DeferredUnlock() {
    // A search that ended while the window was open left the criteria locked; the window is
    // hidden now, so the unlock takes effect.
    if (host_.ResultListVisible() && blnSearchActive) {
        // Callers hide the window first, since UnlockAfterSearch does nothing while it is visible.
        host_.UnlockAfterSearch();
    }
}

void frmOptions::SafeMainWindowUnlessExpert() {
    // Without Expert Mode the main window's attribute boxes return to the safest preset and the
    // object kind's handler runs again so its automatic choices hold; with Expert Mode the main
    // window is left as it is.
    if (!chkAllowAll->isChecked()) {
        ApplySafeAttributePreset(host_);
        RunObjectKindAgain(host_, host_.SelectedObjectKind());
    }
}

void frmOptions::cmdOk_Click() {
    blnInvalidEntry = false;
    // Stores the slot being edited into the settings before the save reads them.
    txtDefFolder_Validate();
    // A refused seconds value stops here: nothing is saved, the window stays open on the Web tab.
    if (!SaveFormToOptions()) {
        return;
    }
    SafeMainWindowUnlessExpert();
    // The columns first, then the option file, then the main window's default-search list, which
    // also creates any missing list files.
    host_.SetColumnWidths();
    SaveOptionFile(state_);
    host_.UpdateDefSearchFolders();
    FocusTabStrip();
    // Hidden before the unlock, which has no effect while the window shows.
    hide();
    DeferredUnlock();
}

void frmOptions::cmdApply_Click() {
    // Like OK, except the window stays open and the main window's default-search list is not
    // rebuilt.
    txtDefFolder_Validate();
    if (!SaveFormToOptions()) {
        return;
    }
    SafeMainWindowUnlessExpert();
    // Cleared only after a save that passed, so a refused value leaves the entry marked invalid.
    blnInvalidEntry = false;
    host_.SetColumnWidths();
    SaveOptionFile(state_);
    FocusTabStrip();
}

void frmOptions::cmdCancel_Click() {
    // Puts every control back from the settings, dropping the changes not yet saved, and takes a
    // new baseline.
    PopulateFormFromOptions();
    FocusTabStrip();
    hide();
    DeferredUnlock();
}

void frmOptions::RejectDefWebSeconds(const QString& message) {
    // Marks the entry invalid, shows the message owned by this window, then brings the Web tab
    // forward with the focus in the seconds box; kWebTab counts from 1, the tab index from 0.
    blnInvalidEntry = true;
    // Without a prompter the message is skipped but the tab and the focus still move.
    if (state_.platform.prompter != nullptr) {
        const OwnPrompts own(this, state_.platform.prompter);
        state_.platform.prompter->MsgBox(message, vbOKOnly);
    }
    tbsOptions->setCurrentIndex(kWebTab - 1);
    txtDefTime->setFocus(Qt::OtherFocusReason);
}

// ============================================================ loading and storing

void frmOptions::PopulateFormFromOptions() {
    OptionSettings& o = state_.options;
    // Set for the whole fill, so AlertAboutColumnChange stays silent while code ticks the column
    // boxes.
    blnLoadingOptions = true;

    chkAllowAll->setChecked(o.blnAllowAll);
    // Called directly because setChecked emits nothing when the value does not change. Its locks
    // and forced ticks come first, and the stored values below then override the ticks it set.
    chkAllowAll_Click();

    chkAllowUserSelectSubfolders->setChecked(o.blnAllowUserSelectSubfolders);
    chkDefaultToIncludeSubfolders->setChecked(o.blnDefaultToIncludeSubfolders);
    chkAutoOptions->setChecked(o.blnAutoOptions);
    for (QCheckBox* box :
         {chkAllowUserSelectSubfolders, chkDefaultToIncludeSubfolders, chkAutoOptions}) {
        ColourByTick(box);
    }
    chkSkipNTFS->setChecked(o.blnSkipNTFS);
    if (o.blnSkipNTFS) {
        SetCaptionColour(chkSkipNTFS, kRed);
    }

    for (int slot = 1; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        optDefSearchFolder[slot]->setText(DefSearchCaption(o.strDefSearchFolderTitle[slot]));
    }

    // Clamped to the last kind, so an out-of-range stored value still selects a button.
    const int kind = std::min<int>(o.bytFilesVsDirs, FindEmptyFolders);
    optFilesVsDirs[kind]->setChecked(true);
    // Called directly for the colours, since the button may already be on and then toggled does
    // not fire.
    optFilesVsDirs_Click(kind);

    // Guards AttribBox_Click, which would otherwise recolour each box and clear the preset choice
    // as it is set here.
    blnSettingAttribs = true;
    for (AttributeBox box : kAttribLoadOrder) {
        // The member pointer from the table reads the stored byte for each box.
        SetAttribBox(box, o.*OptionsAttribBoxFor(box).option);
    }
    blnSettingAttribs = false;
    // After loading no preset shows as chosen, whatever the boxes match.
    DeselectPresets();

    optDefSearchFolder[0]->setChecked(true);
    // Set directly as well, because slot 0 may already be checked, and then no toggled runs
    // optDefSearchFolder_Click.
    lblDefFolder->setText(optDefSearchFolder[0]->text());
    lblDefFolder->setReadOnly(true);
    txtDefFolder->setText(o.strDefSearchFolder[0]);
    // Stores slot 0 back into the settings with its padded title.
    txtDefFolder_Validate();

    chkNoColumnWarning->setChecked(o.blnNoColumnWarning);
    ColourByTick(chkNoColumnWarning);

    for (int c = 1; c <= kLastOptionColumn; ++c) {
        chkList[c]->setChecked(o.blnListItems[c]);
        SetCaptionColour(chkList[c], o.blnListItems[c] ? kRed : kBlack);
        // A sort option is usable only for a column that is shown.
        optSortBy[c]->setEnabled(o.blnListItems[c]);
    }

    const int sortBy = std::min<int>(o.bytSortBy, kLastOptionColumn);
    // Clamped like the kind; ColourSortOptions then paints the stored sort red and the list's
    // current sort blue when they differ.
    optSortBy[sortBy]->setChecked(true);
    ColourSortOptions(sortBy);

    for (auto [box, value] : std::initializer_list<std::pair<QCheckBox*, bool>>{
             {chkLockColumnWidths, o.blnLockColumnWidths},
             {chkNoContextMenuWarning, o.blnNoContextMenuWarning},
             {chkFastSearch, o.blnListDupsWhenSearchStringsNotExclusive},
             {chkDesc, o.blnSort}}) {
        box->setChecked(value);
        ColourByTick(box);
    }
    chkErrorLog->setChecked(o.blnErrorLog);
    // A ticked error log is locked; an unticked one stays free to be ticked.
    chkErrorLog->setEnabled(!o.blnErrorLog);
    if (o.blnErrorLog) {
        SetCaptionColour(chkErrorLog, kRed);
    }
    chkFileLog->setChecked(o.blnFileLog);
    ColourByTick(chkFileLog);
    chkAutoMode->setChecked(o.blnAutoMode);
    ColourByTick(chkAutoMode);
    chkAskTime->setChecked(o.blnAskWebTime);
    chkAskSize->setChecked(o.blnAskWebSize);

    // Zero means the seconds were never set: they become 8, and this is written into the settings,
    // not only into the box.
    if (o.sngDefWebSeconds == 0) {
        o.sngDefWebSeconds = 8;
    }
    txtDefTime->setText(DefWebSecondsText(o.sngDefWebSeconds));
    // An empty size becomes "R", the normal size, in the settings too.
    if (o.strDefWebSize.isEmpty()) {
        o.strDefWebSize = QStringLiteral("R");
    }
    cmbDefSize->setCurrentIndex(DefWebSizeItem(o.strDefWebSize));

    chkAutoEnvVar->setChecked(o.blnAutoEnvVar);
    chkRemoveEnvVar->setChecked(o.blnRemoveEnvVar);

    // Cleared first, as FillEnvVarList only appends.
    lstMain->clear();
    FillEnvVarList();
    blnLoadingOptions = false;
    // Taken after the flag drops, from the controls as filled; this is the baseline
    // SaveFormToOptions compares against.
    loaded_ = ReadForm();
}

frmOptions::FormValues frmOptions::ReadForm() const {
    // The same reading builds the baseline and the comparison, so both hold every field the same
    // way.
    FormValues v;
    v.allowAll = chkAllowAll->isChecked();
    v.allowUserSelectSubfolders = chkAllowUserSelectSubfolders->isChecked();
    v.defaultToIncludeSubfolders = chkDefaultToIncludeSubfolders->isChecked();
    v.autoOptions = chkAutoOptions->isChecked();
    v.skipNTFS = chkSkipNTFS->isChecked();
    // With no button checked the id is -1, which counts as kind 0.
    v.filesVsDirs = std::max(filesVsDirsGroup_->checkedId(), 0);
    for (AttributeBox box : kAttribLoadOrder) {
        v.attributes[box] = AttribBoxState(box);
    }
    for (int c = 1; c <= kLastOptionColumn; ++c) {
        v.columns[c] = chkList[c]->isChecked();
    }
    v.sortBy = std::max(sortByGroup_->checkedId(), 0);
    v.lockColumnWidths = chkLockColumnWidths->isChecked();
    v.descending = chkDesc->isChecked();
    v.noContextMenuWarning = chkNoContextMenuWarning->isChecked();
    v.noColumnWarning = chkNoColumnWarning->isChecked();
    v.listDuplicates = chkFastSearch->isChecked();
    v.fileLog = chkFileLog->isChecked();
    v.autoMode = chkAutoMode->isChecked();
    v.autoEnvVar = chkAutoEnvVar->isChecked();
    v.removeEnvVar = chkRemoveEnvVar->isChecked();
    for (int i = 0; i < lstMain->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstMain->topLevelItem(i);
        // Rows in list order with their tick; compared whole against the baseline, so any edit,
        // reorder or tick marks the table as changed.
        v.envVars.push_back({item->text(0), item->text(1), item->checkState(0) == Qt::Checked});
    }
    v.askWebTime = chkAskTime->isChecked();
    v.askWebSize = chkAskSize->isChecked();
    // The raw text, so only an edited text counts as a change, not a value that merely reads
    // differently.
    v.webSeconds = txtDefTime->text();
    v.webSize = cmbDefSize->currentIndex();
    return v;
}

bool frmOptions::SaveFormToOptions() {
    // Checked before anything else: a bad value stops the save before any setting changes.
    const DefWebSecondsCheck seconds = CheckDefWebSeconds(txtDefTime->text());
    if (!seconds.ok) {
        RejectDefWebSeconds(seconds.message);
        return false;
    }
    OptionSettings& o = state_.options;
    const FormValues now = ReadForm();
    const FormValues& was = loaded_;
    // Copies a value only when the control differs from the baseline; an untouched control leaves
    // its setting as it is now, even if other code changed it after loading. Expert Mode loaded
    // off and still off does not write blnAllowAll.
    const auto take = [](auto& option, const auto& value, const auto& loaded) {
        if (value != loaded) {
            option = value;
        }
    };

    take(o.blnAllowAll, now.allowAll, was.allowAll);
    take(o.blnAllowUserSelectSubfolders, now.allowUserSelectSubfolders,
         was.allowUserSelectSubfolders);
    take(o.blnDefaultToIncludeSubfolders, now.defaultToIncludeSubfolders,
         was.defaultToIncludeSubfolders);
    // Runs at every save, from the setting itself, whether or not the box changed.
    host_.SetIncludeSubFoldersEnabled(o.blnAllowUserSelectSubfolders);
    take(o.blnAutoOptions, now.autoOptions, was.autoOptions);
    take(o.blnSkipNTFS, now.skipNTFS, was.skipNTFS);

    if (now.filesVsDirs != was.filesVsDirs) {
        o.bytFilesVsDirs = static_cast<std::uint8_t>(now.filesVsDirs);
    }

    for (AttributeBox box : kAttribLoadOrder) {
        if (now.attributes[box] != was.attributes[box]) {
            // Stored as the AttribState number in the box's byte, reached through the table's
            // member pointer.
            o.*OptionsAttribBoxFor(box).option = static_cast<std::uint8_t>(now.attributes[box]);
        }
    }

    // Each default search folder gets its list file from the first OK or Apply on.
    for (int slot = 0; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        // Slots with no folder get no list file; for the others the host writes one only when none
        // exists yet, so repeated saves keep the files they find.
        if (o.strDefSearchFolder[slot].isEmpty()) {
            continue;
        }
        QString name = o.strDefSearchFolderTitle[slot].trimmed();
        host_.CreateMPLFromDefaultSearch(slot, ReturnLegalName(name));
    }
    txtDefFolder_Validate();

    for (int c = 1; c <= kLastOptionColumn; ++c) {
        if (now.columns[c] != was.columns[c]) {
            o.blnListItems[c] = now.columns[c];
            o.shortcutColumnsChosen[c] = now.columns[c];
        }
    }
    // Without Fast Sort the group spacer rows go now and a regroup is marked for after the
    // options; with it no regroup is marked.
    if (!host_.FastSortTicked()) {
        host_.RemoveUnusedListItems();
        state_.blnRegroupAfterOptions = true;
    } else {
        state_.blnRegroupAfterOptions = false;
    }

    if (now.sortBy != was.sortBy) {
        o.bytSortBy = static_cast<std::uint8_t>(now.sortBy);
    }
    take(o.blnLockColumnWidths, now.lockColumnWidths, was.lockColumnWidths);
    take(o.blnSort, now.descending, was.descending);
    take(o.blnNoContextMenuWarning, now.noContextMenuWarning, was.noContextMenuWarning);
    take(o.blnNoColumnWarning, now.noColumnWarning, was.noColumnWarning);
    take(o.blnListDupsWhenSearchStringsNotExclusive, now.listDuplicates, was.listDuplicates);

    // The error log is always written; the box shows it.
    o.blnErrorLog = true;
    chkErrorLog->setChecked(true);
    SetCaptionColour(chkErrorLog, kRed);
    chkErrorLog->setEnabled(false);

    take(o.blnFileLog, now.fileLog, was.fileLog);
    take(o.blnAutoMode, now.autoMode, was.autoMode);
    // After every save without automatic mode the action window's Ask box is enabled again.
    if (!o.blnAutoMode) {
        host_.EnableActionWindowAsk();
    }

    take(o.blnAutoEnvVar, now.autoEnvVar, was.autoEnvVar);
    take(o.blnRemoveEnvVar, now.removeEnvVar, was.removeEnvVar);
    // The table is rewritten only when the rows differ from the baseline; the rows' equality
    // compares name, folder and tick.
    if (now.envVars != was.envVars) {
        EnvVarTableFromRows(state_.envVars, now.envVars);
    }
    // The list is rebuilt from the table, so it shows what was stored.
    lstMain->clear();
    FillEnvVarList();

    take(o.blnAskWebTime, now.askWebTime, was.askWebTime);
    take(o.blnAskWebSize, now.askWebSize, was.askWebSize);

    if (now.webSeconds != was.webSeconds) {
        // The rounded value from the check is stored, not the text: "8.12345" stores 8.123.
        o.sngDefWebSeconds = seconds.seconds;
    }
    if (now.webSize != was.webSize) {
        o.strDefWebSize = DefWebSizeLetter(cmbDefSize->currentText());
    }
    // The new baseline, so a second Apply writes nothing the user has not changed since.
    loaded_ = ReadForm();
    return true;
}

// ============================================================ columns, quick sets and sort

void frmOptions::chkList_Click(int column) {
    const bool ticked = chkList[column]->isChecked();
    // Column 8, the path column, also drives the shared blnPathColumnOff flag.
    if (column == 8) {
        state_.columns.blnPathColumnOff = !ticked;
    }
    if (ticked) {
        SetCaptionColour(chkList[column], kRed);
        optSortBy[column]->setEnabled(true);
    } else {
        SetCaptionColour(chkList[column], kBlack);
        optSortBy[column]->setEnabled(false);
        // Unticking the column that holds the sort moves the sort to Name; that option's handler
        // recolours the sort options.
        if (optSortBy[column]->isChecked()) {
            optSortBy[0]->setChecked(true);
        }
    }
    // Ticks made by a quick set keep that set chosen; any other tick clears the quick-set choice.
    if (!blnApplyingQuickSet) {
        DeselectQuickSets();
    }
    // Alerts only for a slow column just ticked and only while no quick set has made an alert
    // pending, since the set shows one itself at its end. Ticking Version (5) alone shows it;
    // unticking never does.
    if (ticked && IsSlowColumn(column, host_.IncludeSubFoldersTicked()) && !blnColumnAlertPending) {
        AlertAboutColumnChange();
    }
}

void frmOptions::optQuickList_Click(int set) {
    // Marks the ticks below as the set's own, so chkList_Click keeps the set chosen.
    blnApplyingQuickSet = true;
    for (int k = 0; k < kQuickSetCount; ++k) {
        SetCaptionColour(optQuickList[k], k == set ? kRed : kBlack);
    }
    const QuickColumnSet& quick = QuickColumnSets()[set];
    // The boxes as they stand before the set changes any, which is what the alert test needs.
    std::array<bool, kLastOptionColumn + 1> ticked{};
    for (int c = 1; c <= kLastOptionColumn; ++c) {
        ticked[c] = chkList[c]->isChecked();
    }
    // A pending alert stays until a lowering set or the next activation clears it, so within one
    // activation later slow ticks bring no alert of their own, and each later set shows it again.
    if (quick.lowersAlert) {
        blnColumnAlertPending = false;
    } else if (QuickSetRaisesAlert(set, ticked, host_.IncludeSubFoldersTicked())) {
        blnColumnAlertPending = true;
    }
    for (int c = 1; c <= kLastOptionColumn; ++c) {
        // Every box is set: ticked when its column is in the set, unticked otherwise, each change
        // running chkList_Click.
        chkList[c]->setChecked(std::find(quick.columns.begin(), quick.columns.end(), c) !=
                               quick.columns.end());
    }
    // Set after the boxes, so it overrides what chkList_Click set for column 8: only set 0 ("All")
    // leaves the flag clear.
    state_.columns.blnPathColumnOff = set != 0;
    if (blnColumnAlertPending) {
        AlertAboutColumnChange();
    }
    blnApplyingQuickSet = false;
}

void frmOptions::DeselectQuickSets() {
    // No set shows as chosen, and every set caption goes back to black.
    ClearGroup(quickListGroup_);
    for (QRadioButton* option : optQuickList) {
        SetCaptionColour(option, kBlack);
    }
}

void frmOptions::AlertAboutColumnChange() {
    // Silent when the user turned the warning off or while code fills the controls; otherwise
    // ColumnAlertText decides, and an empty text shows nothing.
    if (chkNoColumnWarning->isChecked() || blnLoadingOptions) {
        return;
    }
    const QString text = ColumnAlertText(blnSearchActive, host_.ResultListVisible());
    if (!text.isEmpty() && state_.platform.prompter != nullptr) {
        const OwnPrompts own(this, state_.platform.prompter);
        state_.platform.prompter->MsgBox(text, vbOKOnly + vbInformation);
    }
}

void frmOptions::optSortBy_Click(int column) {
    // The list sorted by a column that has no option here leaves the colours alone.
    if (state_.columns.intSortKey > kLastOptionColumn) {
        return;
    }
    ColourSortOptions(column);
}

void frmOptions::ColourSortOptions(int defaultColumn) {
    // All black, then the default red, then the list's current sort blue unless it is the same
    // column or out of range. Default Size (1) with the list sorted by Date (2) gives Size red and
    // Date blue.
    const int current = state_.columns.intSortKey;
    for (int c = 0; c <= kLastOptionColumn; ++c) {
        SetCaptionColour(optSortBy[c], kBlack);
    }
    SetCaptionColour(optSortBy[defaultColumn], kRed);
    if (current >= 0 && current <= kLastOptionColumn && current != defaultColumn) {
        SetCaptionColour(optSortBy[current], kBlue);
    }
}

// ============================================================ attribute defaults, Expert Mode

void frmOptions::SetAttribBox(AttributeBox box, int state) {
    // Sets the state and its colour together; with blnSettingAttribs up the box's own handler
    // leaves both alone.
    attribBoxes_[box]->setCheckState(AttribCheckState(state));
    SetCaptionColour(attribBoxes_[box], AttribCaptionColour(state));
}

int frmOptions::AttribBoxState(AttributeBox box) const {
    // Maps the three states back to the stored numbers; anything neither ticked nor grey counts as
    // unticked.
    switch (attribBoxes_[box]->checkState()) {
        case Qt::Checked:
            return AttribChecked;
        case Qt::PartiallyChecked:
            return AttribGrey;
        default:
            return AttribUnchecked;
    }
}

void frmOptions::AttribBox_Click(AttributeBox box) {
    if (blnSettingAttribs) {
        return;
    }
    // A user's change recolours the box and clears the preset choice, as the boxes may no longer
    // match any preset.
    SetCaptionColour(attribBoxes_[box], AttribCaptionColour(AttribBoxState(box)));
    DeselectPresets();
}

void frmOptions::DeselectPresets() {
    ClearGroup(attribDefGroup_);
    for (QRadioButton* preset : optAttribDef) {
        SetCaptionColour(preset, kBlack);
    }
}

void frmOptions::optAttribDef_Click(int preset) {
    // The guard keeps each box's handler from clearing the preset being applied.
    blnSettingAttribs = true;
    for (AttributeBox box : kAttribPresetOrder) {
        SetAttribBox(box, AttribPresetState(preset, box));
    }
    // Checked here as well, because chkAllowAll_Click calls this without clicking the option.
    optAttribDef[preset]->setChecked(true);
    for (int k = 0; k < 3; ++k) {
        SetCaptionColour(optAttribDef[k], k == preset ? kRed : kBlack);
    }
    blnSettingAttribs = false;
}

void frmOptions::chkAllowAll_Click() {
    // Expert Mode on frees the subfolder, preset, attribute and system-hidden controls but changes
    // no values; the default-subfolders box stays as it is.
    if (chkAllowAll->isChecked()) {
        SetCaptionColour(chkAllowAll, kRed);
        chkAllowUserSelectSubfolders->setEnabled(true);
        chkAutoOptions->setEnabled(true);
        fraAttribDef->setEnabled(true);
        for (QRadioButton* preset : optAttribDef) {
            preset->setEnabled(true);
        }
        fraAttribDefExpert->setEnabled(true);
        for (AttributeBox box : kAttribEnableOrder) {
            attribBoxes_[box]->setEnabled(true);
        }
        fraAllowSystemHidden->setEnabled(true);
        return;
    }
    // Expert Mode off locks the same controls and forces the safe choices: no user subfolder
    // selection, no default subfolders, the automatic choice on, the archived-safest preset, Move
    // and Delete unticked.
    SetCaptionColour(chkAllowAll, kBlack);
    chkAllowUserSelectSubfolders->setEnabled(false);
    // Unticking it runs chkAllowUserSelectSubfolders_Click, which ticks the automatic choice as
    // well.
    chkAllowUserSelectSubfolders->setChecked(false);
    chkDefaultToIncludeSubfolders->setEnabled(false);
    chkDefaultToIncludeSubfolders->setChecked(false);
    chkAutoOptions->setEnabled(false);
    chkAutoOptions->setChecked(true);
    fraAttribDef->setEnabled(false);
    for (QRadioButton* preset : optAttribDef) {
        preset->setEnabled(false);
    }
    optAttribDef_Click(ArchivedSafest);
    fraAttribDefExpert->setEnabled(false);
    for (AttributeBox box : kAttribEnableOrder) {
        attribBoxes_[box]->setEnabled(false);
    }
    chkAllowDelete->setChecked(false);
    chkAllowMove->setChecked(false);
    fraAllowSystemHidden->setEnabled(false);
    for (QCheckBox* box : {chkAllowDelete, chkAllowMove, chkAllowOverwrite}) {
        box->setEnabled(false);
    }
}

// ============================================================ default search folders

int frmOptions::SelectedSlot() const {
    // -1 when no slot is chosen, as after the group was cleared; StoreSelectedSlot then stores
    // nothing.
    return defSearchFolderGroup_->checkedId();
}

void frmOptions::optDefSearchFolder_Click(int slot) {
    // Loads the new slot's folder and title from the settings; slot 0's title is read-only.
    txtDefFolder->setText(state_.options.strDefSearchFolder[slot]);
    lblDefFolder->setText(optDefSearchFolder[slot]->text());
    lblDefFolder->setReadOnly(slot == 0);
    // The property, not what shows: the window may be hidden while it loads.
    if (!Frame[1]->isHidden()) {
        lblDefFolder->setFocus(Qt::OtherFocusReason);
    }
}

void frmOptions::lblDefFolder_Validate() {
    // An empty title is stored as it is; only a folder without a title gets one
    // (txtDefFolder_Validate).
    StoreSelectedSlot();
}

void frmOptions::txtDefFolder_Validate() {
    // A folder with no title gets "(Untitled)" before storing, so its option has a caption; an
    // empty folder leaves the title alone.
    if (!txtDefFolder->text().isEmpty() && lblDefFolder->text().isEmpty()) {
        lblDefFolder->setText(QLatin1String(kUntitled));
    }
    StoreSelectedSlot();
}

void frmOptions::StoreSelectedSlot() {
    const int slot = SelectedSlot();
    if (slot < 0) {
        return;
    }
    state_.options.strDefSearchFolder[slot] = txtDefFolder->text();
    // Stored with one blank on each side, which DefSearchCaption strips again: "Music" is stored
    // as " Music ".
    state_.options.strDefSearchFolderTitle[slot] =
        QLatin1Char(' ') + lblDefFolder->text() + QLatin1Char(' ');
    // The option shows the title without the blanks.
    optDefSearchFolder[slot]->setText(lblDefFolder->text());
}

void frmOptions::cmdBrowse_Click() {
    // Kept to put back when the picker is cancelled or the folder is refused.
    const QString remembered = txtDefFolder->text();
    QString chosen;
    {
        const OwnPrompts own(this, state_.platform.prompter);
        // No start folder; while the picker is up, the program's prompts belong to this window.
        chosen = host_.GetBrowseFolder(QString(), QStringLiteral("Select folder"));
    }
    if (chosen.isEmpty()) {
        txtDefFolder->setText(remembered);
        return;
    }
    // The folder text is a "|"-separated list kept on one line of the option file.
    if (!ListEntryRefusal(chosen, ListForm::BarList).isEmpty()) {
        // A refused folder is written to the action log, not shown, and the box keeps its old
        // text.
        WriteToActionLog(state_, LogTime(state_) +
                                     QStringLiteral(" Folder not added to the default search "
                                                    "folder, its name holds \"|\" or a line "
                                                    "break: ") +
                                     chosen);
        txtDefFolder->setText(remembered);
        return;
    }
    // The chosen folder is appended after a "|": "/a" plus "/b" gives "/a|/b".
    txtDefFolder->setText(remembered + QLatin1Char('|') + chosen);
    // Stores the slot at once, with "(Untitled)" for a slot that had no title.
    txtDefFolder_Validate();
}

// ============================================================ general, logging, environment

void frmOptions::optFilesVsDirs_Click(int kind) {
    // Only recolours; the kind itself is saved from the group's checked id.
    for (int i = 0; i < 5; ++i) {
        SetCaptionColour(optFilesVsDirs[i], i == kind ? kRed : kBlack);
    }
}

void frmOptions::chkAllowUserSelectSubfolders_Click() {
    // Turning user selection off ticks the automatic choice, whose handler then unticks and locks
    // the default-subfolders box.
    if (chkAllowUserSelectSubfolders->isChecked()) {
        SetCaptionColour(chkAllowUserSelectSubfolders, kRed);
    } else {
        SetCaptionColour(chkAllowUserSelectSubfolders, kBlack);
        chkAutoOptions->setChecked(true);
    }
}

void frmOptions::chkDefaultToIncludeSubfolders_Click() {
    // Defaulting to subfolders and the automatic choice exclude each other: ticking this unticks
    // chkAutoOptions, whose handler frees this box and ticks user selection.
    if (chkDefaultToIncludeSubfolders->isChecked()) {
        SetCaptionColour(chkDefaultToIncludeSubfolders, kRed);
        chkAutoOptions->setChecked(false);
    } else {
        SetCaptionColour(chkDefaultToIncludeSubfolders, kBlack);
    }
}

void frmOptions::chkAutoOptions_Click() {
    // These subfolder handlers tick and untick one another; setChecked with an unchanged value
    // fires no signal, which ends the chain.
    if (chkAutoOptions->isChecked()) {
        SetCaptionColour(chkAutoOptions, kRed);
        chkDefaultToIncludeSubfolders->setChecked(false);
        chkDefaultToIncludeSubfolders->setEnabled(false);
    } else {
        SetCaptionColour(chkAutoOptions, kBlack);
        chkDefaultToIncludeSubfolders->setEnabled(true);
        // With the automatic choice off, the main window's size box is made visible again.
        host_.ShowSizeBox();
        chkAllowUserSelectSubfolders->setChecked(true);
    }
}

void frmOptions::chkAutoMode_Click() {
    // Automatic mode forces both logs on and locks them; turning it off frees only the file log,
    // the error log staying locked.
    if (chkAutoMode->isChecked()) {
        SetCaptionColour(chkAutoMode, kRed);
        chkErrorLog->setChecked(true);
        chkErrorLog->setEnabled(false);
        chkFileLog->setChecked(true);
        chkFileLog->setEnabled(false);
        host_.EnableActionWindowAsk();
    } else {
        SetCaptionColour(chkAutoMode, kBlack);
        chkFileLog->setEnabled(true);
    }
}

void frmOptions::chkAutoEnvVar_Click() {
    const bool on = chkAutoEnvVar->isChecked();
    SetCaptionColour(chkAutoEnvVar, on ? kRed : kBlack);
    // The list, its label and the rebuild button follow the box; with conversion on the remove box
    // is unticked and hidden.
    lblIncludeEnvVar->setVisible(on);
    lstMain->setVisible(on);
    cmdRebuildEnvVar->setEnabled(on);
    if (on) {
        chkRemoveEnvVar->setChecked(false);
        chkRemoveEnvVar->hide();
    } else {
        chkRemoveEnvVar->show();
    }
}

void frmOptions::cmdRebuildEnvVar_Click() {
    // Clears blnAutoEnvVar in the settings directly, outside the save's comparison.
    state_.options.blnAutoEnvVar = false;
    lstMain->clear();
    ClearEnvVarTable(state_.envVars);
    // The table is rebuilt from an empty saved list, then shown with every row ticked while
    // blnRebuildingEnvVars is up.
    BuildEnvVarTable(state_, SavedEnvList{});
    blnRebuildingEnvVars = true;
    FillEnvVarList();
    blnRebuildingEnvVars = false;
}

void frmOptions::FillEnvVarList() {
    // Appends one checkable row per table entry; callers clear lstMain first.
    for (const EnvVarRow& row : EnvVarRowsFromTable(state_.envVars, blnRebuildingEnvVars)) {
        auto* item = new QTreeWidgetItem(lstMain, {row.name, row.value});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// ============================================================ the menu item

void mnuOptions_Click(AppState& state, OptionsHost& host, QPointer<frmOptions>& window,
                      QWidget* owner) {
    WriteToActionLog(
        state, LogTime(state) + QStringLiteral(" User selected to open Options from the menu. "));
    if (state.automation.blnPlaylistMode) {
        // In playlist mode the main window's Fast Sort box takes the focus before the window
        // opens.
        host.FocusFastSort();
    }
    // blnOptionsJustOpened makes the next Form_Activate reload the shortcut columns and the locks.
    state.blnOptionsJustOpened = true;
    state.blnOptionsOpened = true;

    // Saved before the window shows and put back once it is up, so the opening leaves the
    // search-location box as it was.
    const QString location = host.SearchLocationText();
    // Created once and parented to `owner`; the QPointer goes null if the window is destroyed, and
    // a later call makes a new one.
    if (window.isNull()) {
        window = new frmOptions(state, host, owner);
    }
    window->show();
    window->raise();
    window->activateWindow();
    // The window manager activates the window later; the refresh of an opening happens now.
    window->Form_Activate();
    host.SetSearchLocationText(location);

    // Without Expert Mode, and only for Files, Empty Files and Empty Folders, the kind's handler
    // runs again so its automatic choices hold, with Repeat Search keeping its tick.
    if (!state.options.blnAllowAll) {
        const FilesVsDirs kind = host.SelectedObjectKind();
        if (kind == FindFiles || kind == FindEmptyFiles || kind == FindEmptyFolders) {
            RunObjectKindAgain(host, kind);
        }
    }
}

}  // namespace korvane
