// The criteria panel's controls and their handlers: the two main boxes and the target box, the
// browse modes, the switches, the object kinds, the attribute boxes and the size and date rows.
// One event filter gives every control its focus colour and runs the key and leave handlers.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/Colours.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/ListEntries.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "common/ui/AttribCheckBox.h"
#include "common/ui/EnterPressesButton.h"
#include "results/ResultListCommands.h"
#include "search/MultiplePathList.h"
#include "search/SearchParsing.h"
#include "search/ui/SearchCriteriaPanel.h"
#include "search/ui/frmSelectDate.h"
#include "settings/HistoryLists.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Caption and focus colours: yellow marks the focused control, white is the unfocused face of
// boxes and buttons, red marks a switch that is on or a choice that is made, black marks one that
// is off, and blue is for the current-folder line.
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

// The tip for every attribute box except Hidden, which gets kHiddenTip; the two texts differ only
// in their first words.
const QString kAttributeTip = QStringLiteral(
    "Empty will not find any object with this attribute.    Black check will only find objects "
    "with this attribute.    Grey checked will find all objects regardless of this attribute.");
const QString kHiddenTip = QStringLiteral(
    "Empty checkbox will not find any object with this attribute.    Black check will only find "
    "objects with this attribute.    Grey checked will find all objects regardless of this "
    "attribute.");

// Focus colours: yellow while a control has the focus; then white for boxes and buttons, the
// button face for check boxes and option buttons.
void PaintFocus(QWidget* widget, bool focused) {
    // palette() returns a copy, so the changed copy has to be set back at the end or nothing
    // shows.
    QPalette palette = widget->palette();
    // Editable boxes and line edits paint their text area with the Base role, so that role carries
    // the focus colour.
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget)) {
        palette.setColor(QPalette::Base, focused ? kYellow : kWhite);
    } else if (qobject_cast<QPushButton*>(widget)) {
        // Push buttons paint their face with the Button role.
        palette.setColor(QPalette::Button, focused ? kYellow : kWhite);
    } else {
        // Check boxes and option buttons paint no background of their own unless
        // autoFillBackground is on. Their unfocused colour is taken from the application palette
        // for that widget class, because the widget's own palette may still hold the yellow.
        widget->setAutoFillBackground(true);
        palette.setColor(QPalette::Window,
                         focused ? kYellow : QApplication::palette(widget).color(QPalette::Button));
    }
    widget->setPalette(palette);
}

// A key that types a printable character (not Backspace, Enter or a Ctrl chord).
bool IsTypedCharacter(const QString& text) {
    // Only the first character is checked. Backspace (0x08), Enter (0x0D), Ctrl+letter chords
    // (0x01 to 0x1A) and Delete (0x7F) fail, and so do keys with no text at all, such as the
    // arrows or Shift.
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
}

// Both the main Return key and the keypad Enter key count.
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The largest size the boxes take, 9,223,372,036,854,775,807 bytes.
const QString kLargestSize = QStringLiteral("9223372036854775807");

// True when a digits-only text is above the largest size.
bool IsAboveLargestSize(const QString& digits) {
    // Leading zeros are skipped, but the loop stops one short of the end so that at least one
    // digit is left. For example, "000" becomes "0" and an empty text stays empty, which gives
    // false.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    const QString significant = digits.mid(first);
    // Digit strings of equal length compare as numbers. For example, "0009223372036854775808"
    // loses its zeros and becomes 19 digits, the same length as kLargestSize, and it is greater,
    // so the result is true.
    return significant.size() > kLargestSize.size() ||
           (significant.size() == kLargestSize.size() && significant > kLargestSize);
}

}  // namespace

// A null widget is ignored. Both roles are set so that the colour holds for labels and group boxes
// (WindowText) as well as for check-box and option captions (ButtonText).
void SearchCriteriaPanel::SetCaptionColour(QWidget* widget, const QColor& colour) {
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// ---------------------------------------------------------------- building

void SearchCriteriaPanel::BuildCriteriaPanel() {
    QWidget* panel = this;
    // The grid belongs to the panel itself; rows 0 to 5 hold the controls and rows 8 and 9 hold
    // the two text lines.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 0);
    grid->setVerticalSpacing(3);
    // The lambda returns the same pointer type it was given, so it can wrap the construction of
    // any widget. The tip is optional and is read as UTF-8.
    auto named = [](auto* widget, const char* name, const char* tip = nullptr) {
        widget->setObjectName(QString::fromLatin1(name));
        if (tip)
            widget->setToolTip(QString::fromUtf8(tip));
        return widget;
    };
    // Every editable box of the panel is made here, so all of them share the no-completer and
    // no-insert behaviour.
    auto editableCombo = [&](const char* name, const char* tip) {
        auto* box = named(new QComboBox(panel), name, tip);
        box->setEditable(true);
        // What is typed is what is searched: no inline completion from the list, and Enter
        // adds nothing to the list (the histories do that).
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };

    // ---- Search For, the target box, the locations and the browse modes
    cmbSearchFor_ = editableCombo(
        "cmbSearchFor",
        "Use *.lnk to search for shortcut target info.    Or any other search criteria for "
        "regular search. *.* , *.exe etc.    (Seperated by bars. '|') If you use Wildcards or "
        "dot, wildcards will not be added to the beg and end as normally.  [*,?,.]");
    grid->addWidget(new QLabel(QStringLiteral("Search For"), panel), 0, 0);
    grid->addWidget(cmbSearchFor_, 0, 1, 1, 5);

    lblTargetPath_ = named(new QLabel(QStringLiteral("Target Path : "), panel), "lblTargetPath");
    cboTargetPath_ =
        editableCombo("cboTargetPath",
                      "Enter search criteria for the shortcut target file.  Also never use "
                      "wildcards in target path search field simply type a portion or all of the "
                      "text you are searching for.");
    // 4815 / 15 gives a fixed width of 321 pixels.
    cboTargetPath_->setFixedWidth(4815 / 15);
    // Both parts of the target row start hidden; ShowTargetPathBox and optFilesVsDirs_Click show
    // or hide them later.
    lblTargetPath_->hide();
    cboTargetPath_->hide();
    // chkNot_ is created here but placed in the browse row further down.
    chkNot_ = named(
        new QCheckBox(QStringLiteral("Display those &NOT matching 'Search For' string"), panel),
        "chkNot", "Not allowed with multiple search strings.");
    // Shown only for shortcut searches; the row takes no room otherwise.
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(lblTargetPath_);
    targetRow->addWidget(cboTargetPath_);
    targetRow->addStretch(1);
    // The target row sits in grid row 1, under the Search For box, and spans the same five
    // columns.
    grid->addLayout(targetRow, 1, 1, 1, 5);

    cmbDir_ =
        editableCombo("cmbDir", "Enter folder(s) list to be searched.    (Seperated by bars. '|')");
    grid->addWidget(new QLabel(QStringLiteral("Search Location(s)"), panel), 2, 0);
    grid->addWidget(cmbDir_, 2, 1, 1, 5);
    cmdBrowse_ = named(new QPushButton(QStringLiteral("Bro&wse"), panel), "cmdBrowse",
                       "Browse for a folder or MPL (Multiple Path List) file.    Based on your "
                       "selected option to the right.  Browsed folders are always ADDED. You may "
                       "want to 'Clear Folders' First.");
    cmdClearFolders_ = named(new QPushButton(QStringLiteral(" C&lear Folders"), panel),
                             "cmdClearFolders", "Clears the 'Srch Folder(s)'.");
    // Browse and Clear Folders take columns 6 and 7 of the location row, under Search and Stop.
    grid->addWidget(cmdBrowse_, 2, 6);
    grid->addWidget(cmdClearFolders_, 2, 7);

    lblBrowse_ = named(new QLabel(QStringLiteral("Browse Button"), panel), "lblBrowse",
                       "Browse buton ALWAYS adds the selection to 'Srch Folder(s)'.");
    // Each mode has the caption of its option button, a tip, and the text of its item in the
    // Browse menu.
    struct Mode {
        const char* caption;
        const char* tip;
        const char* menu;
    };
    // A mode's index is used as its button-group id, as its array slot, and as its BrowseMode
    // value (CurrentBrowseMode casts the index back), so this order must follow the BrowseMode
    // values.
    static const Mode kModes[4] = {
        {"&Path", "Browse for a single folder", "Clear 'Search Location(s)' and Add Path"},
        {"Add Path&+", "Add a folder to the search folder list.", "Add Path Only"},
        {"MPL", "Browse for a multiple path list file.", "Clear 'Search Location(s)' and Add MPL"},
        {"Add MPL&*", "Add a multiple path list file to the search folder list.",
         "Add Multiple Path List (MPL) Only"},
    };
    auto* browseRow = new QHBoxLayout;
    browseRow->addWidget(lblBrowse_);
    mnuBrowse_ = new QMenu(QStringLiteral("Browse Button"), panel);
    mnuBrowse_->setObjectName(QStringLiteral("mnuBrowse"));
    // A group of their own: radio buttons without one count every radio button below the
    // panel as theirs, and the focus on one of them would take the object kinds out of Tab.
    auto* browseModes = new QButtonGroup(panel);
    // Each mode gets one option button and one checkable menu item in the same slot.
    // optBrowse_Click keeps the check marks of the two in step.
    for (int i = 0; i < 4; ++i) {
        optBrowse_[size_t(i)] = new QRadioButton(QString::fromUtf8(kModes[i].caption), panel);
        browseModes->addButton(optBrowse_[size_t(i)], i);
        optBrowse_[size_t(i)]->setObjectName(QStringLiteral("optBrowse_%1").arg(i));
        optBrowse_[size_t(i)]->setToolTip(QString::fromUtf8(kModes[i].tip));
        browseRow->addWidget(optBrowse_[size_t(i)]);
        QAction* item = mnuBrowse_->addAction(QString::fromUtf8(kModes[i].menu));
        item->setObjectName(QStringLiteral("mnuBrowse_Behave_%1").arg(i));
        item->setCheckable(true);
        mnuBrowse_Behave_[size_t(i)] = item;
    }
    // "MPL" is chosen through its menu item only.
    optBrowse_[BrowseMpl]->hide();
    mnuBrowse_ClearNow_ = mnuBrowse_->addAction(QStringLiteral("Clear 'Search Location(s)' Now"));
    mnuBrowse_ClearNow_->setObjectName(QStringLiteral("mnuBrowse_ClearNow"));
    browseRow->addSpacing(12);

    // ---- the switches
    chkIncludeSubFolders_ =
        named(new QCheckBox(QStringLiteral(" Include S&ubfolders"), panel), "chkIncludeSubFolders",
              "Search folders contained within the search folder listed above.");
    chkRepeatSearch_ = named(
        new QCheckBox(QStringLiteral("&Repeat Search After Action"), panel), "chkRepeatSearch",
        "Will automatically redo the search after you perform a move, delete or rename.");
    chkOneEach_ =
        named(new QCheckBox(QStringLiteral("One File from Each Folder"), panel), "chkOneEach");
    chkFastSort_ =
        named(new QCheckBox(QStringLiteral("Fast Sort (no &grouping)"), panel), "chkFastSort",
              "Object list can be sorted by clicking on the appropriate heading.");
    // Ticked from the start: a default search is listed without spacer rows.
    chkFastSort_->setChecked(true);
    browseRow->addStretch(1);
    browseRow->addWidget(chkNot_);
    // The browse row spans all eight columns of grid row 3, with chkNot_ pushed to its right end.
    grid->addLayout(browseRow, 3, 0, 1, 8);
    auto* switchRow = new QHBoxLayout;
    for (QCheckBox* box : {chkIncludeSubFolders_, chkRepeatSearch_, chkOneEach_, chkFastSort_})
        switchRow->addWidget(box);
    switchRow->addStretch(1);
    grid->addLayout(switchRow, 4, 0, 1, 8);

    // ---- object kinds
    fraFilesVsDirs_ =
        named(new QGroupBox(QStringLiteral("List Files vs. Folders"), panel), "fraFilesVsDirs",
              "Select type of object(s) being searched for. Must be files to do "
              "shorcut target search.");
    // Zero spacing and thin margins keep the five options packed in a narrow column.
    auto* kinds = new QVBoxLayout(fraFilesVsDirs_);
    kinds->setSpacing(0);
    kinds->setContentsMargins(6, 2, 6, 2);
    // The captions are in FilesVsDirs order, because SelectedObjectKind and optFilesVsDirs_Click
    // use the index as the kind.
    static const char* const kKinds[] = {"F&iles", "Empty Files", "&All Objects", "F&olders",
                                         "Empty Folders"};
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kKinds[i]), fraFilesVsDirs_);
        option->setObjectName(QStringLiteral("optFilesVsDirs_%1").arg(i));
        option->setToolTip(QStringLiteral("Select the type of object you want to search for."));
        optFilesVsDirs_[size_t(i)] = option;
        kinds->addWidget(option);
    }
    // This is checked before the signals are connected, so no log line or menu change comes from
    // it at start.
    optFilesVsDirs_[FindFiles]->setChecked(true);

    // ---- attributes: two columns of five
    fraAttributes_ =
        named(new QGroupBox(QStringLiteral("Attributes ...see Help"), panel), "fraAttributes",
              "Include or exclude objects based on their attributes.");
    auto* attributes = new QGridLayout(fraAttributes_);
    attributes->setVerticalSpacing(0);
    attributes->setContentsMargins(6, 2, 6, 2);
    // box is the slot in attributeBoxes_ and in the kBox values, while row and column place the
    // box in the two columns of five.
    struct Box {
        int box;
        const char* name;
        const char* caption;
        int row;
        int column;
        bool guarded;  // ignored while the options window is shown
    };
    static const Box kBoxes[kAttributeBoxCount] = {
        {kBoxReadOnly, "chkReadOnly", "Read Only", 0, 0, true},
        {kBoxHidden, "chkHidden", "Hidden", 1, 0, true},
        {kBoxSystem, "chkSystem", "System", 2, 0, true},
        {kBoxArchive, "chkArchive", "Archived", 3, 0, false},
        {kBox64, "chk64", "64", 4, 0, false},
        {kBox128, "chk128", "128", 0, 1, false},
        {kBox256, "chk256", "256", 1, 1, false},
        {kBox512, "chk512", "512", 2, 1, false},
        {kBoxAlias, "chkAlias", "Alias", 3, 1, true},
        {kBoxCompressed, "chkCompressed", "Compress", 4, 1, true},
    };
    // An unguarded box is given an empty function; a guarded box is given one that asks host_
    // whether the options window is shown.
    for (const Box& b : kBoxes) {
        std::function<bool()> frozen;
        if (b.guarded)
            frozen = [this] { return host_.IsOptionsWindowShown(); };
        auto* box =
            new AttribCheckBox(QString::fromLatin1(b.caption), fraAttributes_, std::move(frozen));
        box->setObjectName(QString::fromLatin1(b.name));
        box->setToolTip(b.box == kBoxHidden ? kHiddenTip : kAttributeTip);
        attributes->addWidget(box, b.row, b.column);
        // The boxes are stored by their kBox value, not by their place in the table, so the table
        // order only decides where they appear on screen.
        attributeBoxes_[size_t(b.box)] = box;
    }
    // Until the options say otherwise, the safe preset: archived either way, the rest left out.
    attributeBoxes_[kBoxArchive]->setCheckState(Qt::PartiallyChecked);
    // 64, 128, 256 and 512 are never shown; their values still count.
    for (int box : {kBox64, kBox128, kBox256, kBox512})
        attributeBoxes_[size_t(box)]->hide();

    // ---- size and date
    auto* sizeDate = new QGridLayout;
    sizeDate->setVerticalSpacing(2);
    chkSize_ = named(new QCheckBox(QStringLiteral("Si&ze"), panel), "chkSize",
                     "Specify size requirements of search.");
    // The size condition box gets no tip; its entries come from FillSizeAndDateChoices.
    cboSize_ = editableCombo("cboSize", nullptr);
    cboSize_->setFixedWidth(85);
    txtSize1_ = named(new QLineEdit(panel), "txtSize1");
    txtSize2_ = named(new QLineEdit(panel), "txtSize2");
    for (QLineEdit* box : {txtSize1_, txtSize2_})
        box->setFixedWidth(125);
    chkDate_ = named(new QCheckBox(QStringLiteral("&Date"), panel), "chkDate",
                     "Specify date requirements of search.");
    cboDate_ = editableCombo("cboDate",
                             "Selecting the drop down arrow opens the Date Selection(s) window.");
    cboDate_->setFixedWidth(85);
    lblDate1_ = named(new QLabel(panel), "lblDate1");
    lbldDateThru_ = named(new QLabel(QStringLiteral("thru"), panel), "lbldDateThru");
    lblDate2_ = named(new QLabel(panel), "lblDate2");
    // lblDateType_ is not among the controls hidden below. chkDate_Click resets its caption but
    // never hides it, and SelectedDateType reads the date type back from this caption.
    lblDateType_ = named(new QLabel(QStringLiteral("Date = Modified Date"), panel), "lblDateType");
    for (QLabel* label : {lblDate1_, lblDate2_})
        label->setMinimumWidth(125);
    sizeDate->addWidget(chkSize_, 0, 0);
    sizeDate->addWidget(cboSize_, 0, 1);
    sizeDate->addWidget(txtSize1_, 0, 2);
    sizeDate->addWidget(txtSize2_, 0, 4);
    // The date-type caption sits on its own row between the size row and the date row, aligned
    // right under the value columns.
    sizeDate->addWidget(lblDateType_, 1, 2, 1, 3, Qt::AlignRight);
    sizeDate->addWidget(chkDate_, 2, 0);
    sizeDate->addWidget(cboDate_, 2, 1);
    sizeDate->addWidget(lblDate1_, 2, 2);
    sizeDate->addWidget(lbldDateThru_, 2, 3);
    sizeDate->addWidget(lblDate2_, 2, 4);
    // Row 3 and column 5 take up the spare room, so the size and date rows stay packed at the top
    // left.
    sizeDate->setRowStretch(3, 1);
    sizeDate->setColumnStretch(5, 1);
    // The size and date controls stay hidden until chkSize_Click or chkDate_Click shows them.
    for (QWidget* hidden : {static_cast<QWidget*>(cboSize_), static_cast<QWidget*>(txtSize1_),
                            static_cast<QWidget*>(txtSize2_), static_cast<QWidget*>(cboDate_),
                            static_cast<QWidget*>(lblDate1_), static_cast<QWidget*>(lbldDateThru_),
                            static_cast<QWidget*>(lblDate2_)}) {
        hidden->hide();
    }

    // The size and date block gets stretch factor 1, so it takes the width that the two frames
    // leave over.
    auto* frames = new QHBoxLayout;
    frames->addWidget(fraFilesVsDirs_);
    frames->addWidget(fraAttributes_);
    frames->addSpacing(8);
    frames->addLayout(sizeDate, 1);
    grid->addLayout(frames, 5, 0, 1, 8);

    // ---- the search buttons
    cmdSearch_ = named(new QPushButton(QStringLiteral("Search - &Find"), panel), "cmdSearch");
    // Stop and Next start hidden and are left out of WatchFocusAndKeys, so they get no focus
    // colour and no key handling from this panel.
    cmdStop_ = named(new QPushButton(QStringLiteral("Stop"), panel), "cmdStop");
    cmdStop_->hide();
    cmdNext_ = named(new QPushButton(QStringLiteral("Ne&xt Search"), panel), "cmdNext");
    cmdNext_->hide();
    // Search and Stop share row 0 with the Search For box; Next sits in row 1, beside the target
    // row.
    grid->addWidget(cmdSearch_, 0, 6);
    grid->addWidget(cmdStop_, 0, 7);
    grid->addWidget(cmdNext_, 1, 7);

    // ---- counters and their captions: they join the window's counter rows at its bottom
    auto caption = [&](const char* name, const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), panel);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    // A counter is a caption that starts at "0" and has a tip.
    auto counter = [&](const char* name, const char* tip) {
        auto* label = caption(name, "0");
        label->setToolTip(QString::fromLatin1(tip));
        return label;
    };
    // Each counter label is stored both in foundCounters_ and in its own member, so the two point
    // at the same widget. The captions are kept only in foundCounters_ and are not added to this
    // grid.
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

    // Rows 6 and 7 of the grid stay empty; the search line and the current-folder line span all
    // eight columns of rows 8 and 9.
    lblCurrentFolder_ = named(new QLabel(panel), "lblCurrentFolder");
    lblSearchFor_ = named(new QLabel(panel), "lblSearchFor");
    grid->addWidget(lblSearchFor_, 8, 0, 1, 8);
    grid->addWidget(lblCurrentFolder_, 9, 0, 1, 8);
    // Column 5 is the last column the main boxes span, so they take any extra width.
    grid->setColumnStretch(5, 1);

    // The handlers and the event filter must be in place before the calls below, because those
    // calls run the same handling that a click runs.
    ConnectCriteria();
    WatchFocusAndKeys();
    SetKeyboardPath();

    // The look the controls have before anything is chosen: the browse mode is marked when the
    // window loads.
    chkFastSort_Click();
    // Each attribute box, including the hidden ones and the grey Archived box, gets the caption
    // colour that matches its preset state.
    for (int box = 0; box < kAttributeBoxCount; ++box)
        AttributeBox_Click(box);
}

void SearchCriteriaPanel::ConnectCriteria() {
    // Buttons use clicked, so only a real press (or animateClick) runs their handler.
    connect(cmdSearch_, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdStop_, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdBrowse_, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdClearFolders_, &QPushButton::clicked, this, [this] { cmdClearFolders_Click(); });
    // The menu's "Clear Now" and the Clear Folders button run the same handler.
    connect(mnuBrowse_ClearNow_, &QAction::triggered, this, [this] { cmdClearFolders_Click(); });
    for (int i = 0; i < 4; ++i) {
        // toggled fires for the button that turns off as well as for the one that turns on; only
        // the on edge runs the handler, so each change of mode runs it once.
        connect(optBrowse_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optBrowse_Click(i);
        });
        // A menu item runs mnuBrowse_Behave_Click, which also checks the matching option button.
        connect(mnuBrowse_Behave_[size_t(i)], &QAction::triggered, this,
                [this, i] { mnuBrowse_Behave_Click(i); });
    }
    // A change of value by code runs the same handling as a click.
    connect(chkIncludeSubFolders_, &QCheckBox::toggled, this,
            [this] { chkIncludeSubFolders_Click(); });
    connect(chkFastSort_, &QCheckBox::toggled, this, [this] { chkFastSort_Click(); });
    connect(chkRepeatSearch_, &QCheckBox::toggled, this, [this] { chkRepeatSearch_Click(); });
    connect(chkSize_, &QCheckBox::toggled, this, [this] { chkSize_Click(); });
    connect(chkDate_, &QCheckBox::toggled, this, [this] { chkDate_Click(); });
    for (int i = 0; i < 5; ++i) {
        connect(optFilesVsDirs_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optFilesVsDirs_Click(i);
        });
    }
    for (int box = 0; box < kAttributeBoxCount; ++box) {
        // stateChanged is used rather than toggled because a move between Checked and
        // PartiallyChecked leaves isChecked unchanged and would not emit toggled.
        connect(attributeBoxes_[size_t(box)], &QCheckBox::stateChanged, this,
                [this, box] { AttributeBox_Click(box); });
    }
    // A choice from the list, by the mouse or the arrow keys.
    connect(cmbSearchFor_, &QComboBox::activated, this,
            [this] { WithErrorTail("cmbSearchFor_Click", [this] { cmbSearchFor_Click(); }); });
    connect(cboDate_, &QComboBox::activated, this, [this] { cboDate_Click(); });
    connect(cboSize_, &QComboBox::activated, this, [this] { cboSize_Click(); });
}

void SearchCriteriaPanel::SetKeyboardPath() {
    // Tab goes as the eye reads the panel: row by row, left to right; the frames side by side
    // each from top to bottom. Controls that are hidden for now are passed over.
    std::vector<QWidget*> path{cmbSearchFor_, cmdSearch_, cmdStop_,   cboTargetPath_,
                               cmdNext_,      cmbDir_,    cmdBrowse_, cmdClearFolders_};
    for (QRadioButton* option : optBrowse_)
        path.push_back(option);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             chkNot_, chkIncludeSubFolders_, chkRepeatSearch_, chkOneEach_, chkFastSort_})
        path.push_back(widget);
    for (QRadioButton* option : optFilesVsDirs_)
        path.push_back(option);
    for (int box : {kBoxReadOnly, kBoxHidden, kBoxSystem, kBoxArchive, kBox64, kBox128, kBox256,
                    kBox512, kBoxAlias, kBoxCompressed})
        path.push_back(attributeBoxes_[size_t(box)]);
    for (QWidget* widget : std::initializer_list<QWidget*>{chkSize_, cboSize_, txtSize1_, txtSize2_,
                                                           chkDate_, cboDate_})
        path.push_back(widget);
    // Each widget is linked to the one after it, so the Tab order runs through the vector from
    // first to last.
    for (size_t i = 1; i < path.size(); ++i)
        QWidget::setTabOrder(path[i - 1], path[i]);
}

void SearchCriteriaPanel::WatchFocusAndKeys() {
    // Every control that takes part in the focus colouring or in a key or leave handler is listed
    // here; the event filter ignores anything not installed.
    std::vector<QWidget*> watched{
        cmbSearchFor_,    cboTargetPath_, cmbDir_,      cmdBrowse_,
        cmdClearFolders_, cmdSearch_,     chkNot_,      chkIncludeSubFolders_,
        chkRepeatSearch_, chkOneEach_,    chkFastSort_, chkSize_,
        cboSize_,         txtSize1_,      txtSize2_,    chkDate_,
        cboDate_};
    for (QRadioButton* option : optBrowse_)
        watched.push_back(option);
    for (QRadioButton* option : optFilesVsDirs_)
        watched.push_back(option);
    for (QCheckBox* box : attributeBoxes_)
        watched.push_back(box);
    // The filter is the panel itself, so every watched event passes through
    // SearchCriteriaPanel::eventFilter before the control sees it.
    for (QWidget* widget : watched)
        widget->installEventFilter(this);
}

bool SearchCriteriaPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events for objects that are not widgets go straight to the base filter.
    if (!widget)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            // Every focus-in is painted, whatever its reason.
            OnFocusIn(widget);
            break;
        case QEvent::FocusOut: {
            // The window losing the activation (a message box, another program, the list of a
            // box opening) moves no focus inside the window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Because of this check, the leave handlers (history updates, folder parsing, the date
            // window) run only when the focus really moves to another control of the window.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                OnFocusOut(widget);
            break;
        }
        case QEvent::KeyPress:
            // A true answer from OnKeyPress swallows the key; otherwise the key reaches the
            // control.
            if (OnKeyPress(widget, static_cast<QKeyEvent*>(event)))
                return true;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchCriteriaPanel::OnFocusIn(QWidget* widget) {
    PaintFocus(widget, true);
}

void SearchCriteriaPanel::OnFocusOut(QWidget* widget) {
    // Leaving a control always restores its colour first; then the handler for that control, if it
    // has one, runs. Only the folder box's handler runs inside WithErrorTail.
    PaintFocus(widget, false);
    if (widget == cmbDir_) {
        WithErrorTail("cmbDir_LostFocus", [this] { cmbDir_LostFocus(); });
    } else if (widget == cmbSearchFor_) {
        cmbSearchFor_LostFocus();
    } else if (widget == cboDate_) {
        cboDate_LostFocus();
    } else if (widget == txtSize1_ || widget == txtSize2_) {
        txtSize_LostFocus(static_cast<QLineEdit*>(widget));
    }
}

bool SearchCriteriaPanel::OnKeyPress(QWidget* widget, QKeyEvent* key) {
    const QString typed = key->text();
    // In the Search For box, KeyDown sees the key first. Any key with text, control characters
    // included, then goes to KeyPress, which reads only the first character. passes starts true,
    // so a key whose check throws is let through.
    if (widget == cmbSearchFor_) {
        if (cmbSearchFor_KeyDown(key))
            return true;
        bool passes = true;
        if (!typed.isEmpty()) {
            WithErrorTail("cmbSearchFor_KeyPress", [&] { passes = cmbSearchFor_KeyPress(typed); });
        }
        return !passes;
    }
    if (widget == cmbDir_) {
        if (cmbDir_KeyDown(key))
            return true;
        // In the location box, only printable characters reach KeyPress, and a character it
        // refuses is swallowed. For example, typing "*" is dropped, while Backspace passes
        // untouched.
        return IsTypedCharacter(typed) && !cmbDir_KeyPress(typed);
    }
    if (widget == cboTargetPath_) {
        if (cboTargetPath_KeyDown(key))
            return true;
        return IsTypedCharacter(typed) && !cboTargetPath_KeyPress(typed);
    }
    // (The size boxes' Enter moves the focus to Search.)
    if ((widget == cmdSearch_ || widget == cmdBrowse_ || widget == cmdClearFolders_) &&
        EnterPressesButton(widget, key)) {
        return true;
    }
    // The date and size condition boxes swallow a key exactly when their KeyDown says so.
    if (widget == cboDate_)
        return cboDate_KeyDown(key);
    if (widget == cboSize_)
        return cboSize_KeyDown(key);
    if (widget == txtSize1_ || widget == txtSize2_) {
        // In the size boxes, KeyDown sees Enter and Tab first. For example, "a" is swallowed while
        // "5" passes. A paste (Ctrl+V, whose text is 0x16) is not a typed character, so the box
        // can still receive other text.
        if (widget == txtSize1_ ? txtSize1_KeyDown(key) : txtSize2_KeyDown(key))
            return true;
        // Digits only; Backspace and the editing chords are no characters.
        return IsTypedCharacter(typed) && !(typed.size() == 1 && typed.at(0) >= QLatin1Char('0') &&
                                            typed.at(0) <= QLatin1Char('9'));
    }
    // Keys on other watched controls are never swallowed here.
    return false;
}

// The handler is run again only when ErrorTail answers Retry. attempt counts from 0 and stops
// after attempt 3, so the handler runs at most four times. Any other answer returns with the
// handler's work left where the exception stopped it. Exceptions not derived from std::exception
// are not caught here.
void SearchCriteriaPanel::WithErrorTail(const char* routine, const std::function<void()>& handler) {
    constexpr int kMostRetries = 3;
    for (int attempt = 0;; ++attempt) {
        try {
            handler();
            return;
        } catch (const std::exception& failure) {
            const int action = ErrorTail(state_, 0, QString::fromLocal8Bit(failure.what()),
                                         QString::fromLatin1(routine), QStringLiteral("frmSearch"),
                                         QString(), QString(), QString(), kKindUnknown);
            if (action != Retry || attempt >= kMostRetries)
                return;
        }
    }
}

// MoveFocus returns false, and moves nothing, for a null, hidden or disabled target. isVisible is
// also false while the panel itself is hidden. The key handlers use the result to decide whether
// to swallow Tab.
bool SearchCriteriaPanel::MoveFocus(QWidget* target) {
    if (!target || !target->isVisible() || !target->isEnabled())
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---------------------------------------------------------------- switches and the target box

void SearchCriteriaPanel::chkIncludeSubFolders_Click() {
    // The log line is written on every toggle, including toggles made by code, because the handler
    // runs from toggled.
    const bool ticked = chkIncludeSubFolders_->isChecked();
    SetCaptionColour(chkIncludeSubFolders_, ticked ? kRed : kBlack);
    WriteToActionLog(
        state_,
        LogTime(state_) + (ticked ? QStringLiteral(" user selected to include subfolders ")
                                  : QStringLiteral(" user selected to NOT include subfolders ")));
    // Without the Tools menu item there is nothing more to update.
    QAction* automatedMove = switches_.mnuTools_AutomatedMove;
    if (!automatedMove)
        return;
    // With subfolders left out, automated move is always allowed.
    if (!ticked) {
        automatedMove->setEnabled(true);
        return;
    }
    // The first kind chosen in this order decides.
    for (int kind : {FindEmptyFolders, FindAllObjects, FindFolders, FindEmptyFiles, FindFiles}) {
        if (optFilesVsDirs_[size_t(kind)]->isChecked()) {
            automatedMove->setEnabled(kind == FindEmptyFiles || kind == FindFiles);
            return;
        }
    }
}

void SearchCriteriaPanel::chkFastSort_Click() {
    const QColor colour = chkFastSort_->isChecked() ? kRed : kBlack;
    SetCaptionColour(chkFastSort_, colour);
    // The list's group captions follow the same red or black as the Fast Sort caption.
    list_.SetGroupsCaptionColour(colour);
}

void SearchCriteriaPanel::chkRepeatSearch_Click() {
    const bool ticked = chkRepeatSearch_->isChecked();
    SetCaptionColour(chkRepeatSearch_, ticked ? kRed : kBlack);
    // Ticking Repeat Search clears blnRepeatAfterDelete; unticking leaves that flag alone.
    if (ticked)
        state_.action.blnRepeatAfterDelete = false;
}

bool SearchCriteriaPanel::cboTargetPath_KeyDown(QKeyEvent* key) {
    // Any key in the target box strips the built-in marker from the Search For text, not from the
    // target box.
    RemoveBuiltInMarker();
    if (IsEnter(key)) {
        // Enter starts the search from the target box and is swallowed, so the box adds nothing to
        // its list.
        QueueSearch();
        return true;
    }
    return false;
}

bool SearchCriteriaPanel::cboTargetPath_KeyPress(const QString& typed) {
    // A target may be a Linux or a Windows path, so "/" and "\" pass; wildcards only for the
    // targets of internet shortcuts, which are addresses.
    static const QString kAlways = QStringLiteral("\"<>");
    static const QString kUnlessUrl = QStringLiteral("*?|");
    const QChar c = typed.at(0);
    if (kAlways.contains(c))
        return false;
    // The check is case-sensitive and matches ".url" anywhere in the Search For text. For example,
    // with "*.url" a typed "*" passes; with "*.lnk" it is refused.
    const bool url = cmbSearchFor_->currentText().contains(QLatin1String(".url"));
    return url || !kUnlessUrl.contains(c);
}

bool SearchCriteriaPanel::FastSortTicked() const {
    return chkFastSort_->isChecked();
}

bool SearchCriteriaPanel::RepeatSearchTicked() const {
    return chkRepeatSearch_->isChecked();
}

bool SearchCriteriaPanel::IncludeSubFoldersTicked() const {
    return chkIncludeSubFolders_->isChecked();
}

void SearchCriteriaPanel::SetRepeatSearch(bool ticked) {
    // setChecked runs chkRepeatSearch_Click through toggled only when the state actually changes.
    chkRepeatSearch_->setChecked(ticked);
}

void SearchCriteriaPanel::SetRepeatSearchEnabled(bool enabled) {
    chkRepeatSearch_->setEnabled(enabled);
}

void SearchCriteriaPanel::chkRepeatSearch_LostFocus() {
    // The caption loses the focus colour directly, without a focus event.
    PaintFocus(chkRepeatSearch_, false);
}

void SearchCriteriaPanel::FocusFastSort() {
    MoveFocus(chkFastSort_);
}

void SearchCriteriaPanel::ShowSizeBox() {
    // Only the check box is shown; its condition and value boxes appear when it is ticked.
    chkSize_->show();
}

void SearchCriteriaPanel::ShowTargetPathBox(bool shown) {
    lblTargetPath_->setVisible(shown);
    cboTargetPath_->setVisible(shown);
    // Hiding the target box also empties it, so it comes back blank the next time it is shown.
    if (!shown)
        cboTargetPath_->setEditText(QString());
}

// ---------------------------------------------------------------- the two main boxes

void SearchCriteriaPanel::RemoveBuiltInMarker() {
    // Text that begins with two blanks carries the built-in marker.
    QString text = cmbSearchFor_->currentText();
    if (!text.startsWith(QLatin1String("  ")))
        return;
    // The blanks are removed two at a time. For example, "    *.lnk" becomes "*.lnk", while "   x"
    // (three blanks) becomes " x".
    while (text.startsWith(QLatin1String("  ")))
        text.remove(0, 2);
    cmbSearchFor_->setEditText(text);
}

void SearchCriteriaPanel::FollowShortcutPattern() {
    // The host adds or removes its shortcut-edit setup according to whether the current text is a
    // shortcut target pattern.
    if (IsShortcutTargetPattern(cmbSearchFor_->currentText())) {
        host_.PrepareForShortcutEdit();
    } else {
        host_.RemovePrepareForShortcutEdit();
    }
}

bool SearchCriteriaPanel::cmbDir_KeyDown(QKeyEvent* key) {
    if (!IsEnter(key))
        return false;
    // The flag tells the next cmbDir_LostFocus that this Enter already started a search, so a
    // folder error it reported is not reported twice.
    blnSearchFromFolderBox = true;
    QueueSearch();
    return true;
}

bool SearchCriteriaPanel::cmbDir_KeyPress(const QString& typed) {
    // "/" separates folders and is typed; the rest cannot stand in a location typed here
    // (such folders are reached by Browse).
    static const QString kDropped = QStringLiteral("\"*?<>");
    // typed is never empty here, because OnKeyPress lets only printable characters through.
    return !kDropped.contains(typed.at(0));
}

void SearchCriteriaPanel::cmbDir_LostFocus() {
    SearchEngine& s = *search_;
    // The edit text is set after each removal, so the box shows every step of the tidying.
    QString text = RemoveTrailPipe(cmbDir_->currentText());
    cmbDir_->setEditText(text);
    text = RemoveLeadPipe(text);
    cmbDir_->setEditText(text);
    // Only a path is tidied; a default-search title begins with a blank and stays as it is.
    if (text.contains(QLatin1Char('/')) && !text.startsWith(QLatin1Char(' '))) {
        TrimLocationSpaces(state_, text, false);
        cmbDir_->setEditText(text);
    }
    // Returning here also leaves blnFolderErrorReported and blnSearchFromFolderBox untouched for
    // when the search ends.
    if (searchRunning_) {
        // The running search parsed this text when it started and is using its folders.
        return;
    }
    // The error flag is cleared before parsing, so only an error from this parse counts.
    s.blnErrorPreparingForSearch = false;
    // blnSearchFromFolderBox is cleared only when both flags are set; otherwise the text is parsed
    // again.
    if (blnSearchFromFolderBox && s.blnFolderErrorReported) {
        // The search that Enter started has reported the refusal already.
        blnSearchFromFolderBox = false;
    } else {
        QString boxText = text;
        // ParseSearchFolder writes the text it wants shown into boxText, which replaces the box's
        // text.
        ParseSearchFolder(state_, s, text, false, &boxText);
        cmbDir_->setEditText(boxText);
        // A refused location is not added to the folder history, and the error flag is cleared for
        // the next check.
        if (s.blnErrorPreparingForSearch) {
            s.blnErrorPreparingForSearch = false;
        } else {
            UpdateFolderHistory();
        }
    }
    // This is cleared in both branches, so each leave starts with no reported refusal.
    s.blnFolderErrorReported = false;
}

void SearchCriteriaPanel::cmbSearchFor_Click() {
    FollowShortcutPattern();
}

bool SearchCriteriaPanel::cmbSearchFor_KeyDown(QKeyEvent* key) {
    // Backspace keeps the marker, so deleting characters does not strip the leading blanks first.
    if (key->key() != Qt::Key_Backspace)
        RemoveBuiltInMarker();
    if (!IsEnter(key))
        return false;
    // For a shortcut target pattern, Enter moves on to the target box instead of searching; any
    // other text starts the search. In both cases Enter is swallowed.
    if (IsShortcutTargetPattern(cmbSearchFor_->currentText())) {
        host_.PrepareForShortcutEdit();
        MoveFocus(cboTargetPath_);
    } else {
        host_.RemovePrepareForShortcutEdit();
        QueueSearch();
    }
    return true;
}

bool SearchCriteriaPanel::cmbSearchFor_KeyPress(const QString& typed) {
    // Each key shows the NOT switch again. The filter runs before the box inserts the key, so
    // currentText is still the text without it.
    chkNot_->show();
    auto turnOffNot = [this] {
        chkNot_->setChecked(false);
        chkNot_->hide();
    };
    // A "|" already in the text, or a "|" being typed, unticks and hides the switch. For example,
    // typing "|" after "*.txt" hides it.
    if (cmbSearchFor_->currentText().contains(QLatin1Char('|')))
        turnOffNot();
    const QChar c = typed.at(0);
    // Patterns match names, and "/" is the one character no name holds.
    if (c == QLatin1Char('/'))
        return false;
    if (c == QLatin1Char('|'))
        turnOffNot();
    return true;
}

void SearchCriteriaPanel::cmbSearchFor_LostFocus() {
    // Leaving the box sets up or removes the shortcut target box, then records the text in the
    // history.
    FollowShortcutPattern();
    UpdateSearchForHistory();
}

void SearchCriteriaPanel::UpdateFolderHistory() {
    // The namespace function of the same name updates the stored history; this member then reloads
    // both boxes.
    korvane::UpdateFolderHistory(state_, cmbDir_->currentText());
    ShowHistoryLists();
}

void SearchCriteriaPanel::UpdateSearchForHistory() {
    QString text = cmbSearchFor_->currentText();
    // Blank or all-space text is not recorded in the history.
    if (text.trimmed().isEmpty())
        return;
    korvane::UpdateSearchForHistory(state_, text);
    ShowHistoryLists();
    cmbSearchFor_->setEditText(text);
}

void SearchCriteriaPanel::ShowHistoryLists() {
    // Each box is rebuilt from its stored history list, and the typed text is kept across clear().
    auto show = [](QComboBox* box, const HistoryList& list) {
        const QString text = box->currentText();
        // The blocker keeps clear() and addItems() from emitting the box's signals while the list
        // is rebuilt.
        const QSignalBlocker quiet(box);
        QStringList items;
        items.reserve(qsizetype(list.items.size()));
        for (const QString& item : list.items)
            items << item;
        box->clear();
        box->addItems(items);
        box->setEditText(text);
    };
    show(cmbSearchFor_, state_.histories.searchFor);
    show(cmbDir_, state_.histories.folders);
}

void SearchCriteriaPanel::AddBuiltInPatterns() {
    // The built-in patterns go into the stored Search For history, and the boxes are then reloaded
    // from it.
    AddBuiltInSearchPatterns(state_.histories.searchFor);
    ShowHistoryLists();
}

// ---------------------------------------------------------------- size and date

void SearchCriteriaPanel::FillSizeAndDateChoices() {
    struct Choice {
        const char* text;
        int code;
    };
    // Each entry carries its SizeDateCriteria code as item data, but the handlers in this panel
    // compare the entry text with "Range".
    const auto fill = [](QComboBox* box, std::initializer_list<Choice> choices) {
        const QSignalBlocker quiet(box);
        box->clear();
        for (const Choice& c : choices)
            box->addItem(QString::fromLatin1(c.text), c.code);
        // Nothing chosen yet: the first arrow key chooses the first entry.
        box->setCurrentIndex(-1);
        // The edit text is also emptied, so no condition is shown until one is chosen.
        box->setEditText(QString());
    };
    fill(cboSize_, {{"At Least", SizeDateCriteria::kAtLeast},
                    {"At Most", SizeDateCriteria::kAtMost},
                    {"Range", SizeDateCriteria::kSizeRange}});
    fill(cboDate_, {{"Before", SizeDateCriteria::kBefore},
                    {"Since", SizeDateCriteria::kSince},
                    {"Range", SizeDateCriteria::kDateRange}});
}

void SearchCriteriaPanel::chkDate_Click() {
    // Ticking shows the condition box, the first date and the type caption; the end date and
    // "thru" appear only for Range. The focus then moves to the condition box, which has just been
    // shown.
    if (chkDate_->isChecked()) {
        SetCaptionColour(chkDate_, kRed);
        cboDate_->show();
        lblDate1_->show();
        lblDateType_->show();
        if (cboDate_->currentText() == QLatin1String("Range")) {
            lblDate2_->show();
            lbldDateThru_->show();
        }
        MoveFocus(cboDate_);
        return;
    }
    SetCaptionColour(chkDate_, kBlack);
    lbldDateThru_->hide();
    lblDate1_->hide();
    lblDate2_->hide();
    // Unticking resets the date type to Modified, because SelectedDateType reads the type from
    // this caption.
    lblDateType_->setText(DateTypeCaption(DateType::Modified));
    // The rows listed no longer answer the criteria shown.
    if (list_.IsListShown()) {
        list_.ClearList();
        list_.ShowList(false);
    }
    cboDate_->hide();
}

void SearchCriteriaPanel::cboDate_Click() {
    // The date window opens for a choice from the list unless the choice came from an arrow key or
    // from Enter, which set blnSkipDateWindow. The flag is cleared afterwards in either case.
    if (!blnSkipDateWindow)
        SetDateRangeControls();
    blnSkipDateWindow = false;
}

bool SearchCriteriaPanel::cboDate_KeyDown(QKeyEvent* key) {
    if (IsEnter(key)) {
        // Enter opens the date window for the current condition.
        SetDateRangeControls();
        blnSkipDateWindow = true;
        // Swallowed: the box would otherwise take Enter as a choice from its list.
        return true;
    }
    // For example, Down sets the flag and then chooses the next entry. cboDate_Click skips the
    // window and clears the flag, and the window opens when the box is left, if the condition
    // changed.
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)
        blnSkipDateWindow = true;
    return false;
}

void SearchCriteriaPanel::cboDate_LostFocus() {
    // The window is offered only for the three known conditions, only when the flag is clear, and
    // only when the text differs from the condition it was last shown for. The flag stays set
    // after the window until the next choice from the list clears it.
    const QString text = cboDate_->currentText();
    // A condition whose bounds the window has just been shown for is not asked again when the
    // box is left (the search that Done starts moves the focus away from it).
    if ((text == QLatin1String("Range") || text == QLatin1String("Since") ||
         text == QLatin1String("Before")) &&
        !blnSkipDateWindow && text != dateWindowCondition_) {
        SetDateRangeControls();
    }
}

void SearchCriteriaPanel::SetDateRangeControls() {
    // The window is created on first use with a Done callback into DateWindowDone, and it is owned
    // by the top-level window.
    if (!frmSelectDate_) {
        frmSelectDate_ = new frmSelectDate(
            state_,
            [this](const QDateTime& start, const std::optional<QDateTime>& end, DateType type) {
                return DateWindowDone(start, end, type);
            },
            window());
    }
    // The condition is recorded before the window opens, so cboDate_LostFocus does not open it
    // again for the same condition.
    dateWindowCondition_ = cboDate_->currentText();
    const bool range = dateWindowCondition_ == QLatin1String("Range");
    frmSelectDate_->ShowEndPickers(range);
    lbldDateThru_->setVisible(range);
    lblDate2_->setVisible(range);
    // The window is opened modally only when it is not already showing. searchAfterDateWindow_ is
    // cleared first, so only a Done accepted during this run starts a search.
    if (!frmSelectDate_->isVisible()) {
        searchAfterDateWindow_ = false;
        frmSelectDate_->exec();
        if (frmSelectDate_ && !frmSelectDate_->DonePressed()) {
            // Closed without Done: the window is unloaded and starts afresh next time.
            frmSelectDate_->deleteLater();
            frmSelectDate_ = nullptr;
        }
    }
    // After the window, the first date label shows and the skip flag is set whether Done was
    // pressed or not.
    lblDate1_->show();
    blnSkipDateWindow = true;
    // The search is queued only after exec() has returned, that is, after the window has closed.
    if (searchAfterDateWindow_) {
        searchAfterDateWindow_ = false;
        QueueSearch();
    }
}

bool SearchCriteriaPanel::DateWindowDone(const QDateTime& start,
                                         const std::optional<QDateTime>& end, DateType type) {
    // The date values and labels are updated before the order of the dates is checked, so a
    // refused range still shows what was picked.
    date1Value_ = start;
    lblDate1_->setText(FormatGeneralDate(start, state_.platform.locale));
    if (end) {
        date2Value_ = *end;
        lblDate2_->setText(FormatGeneralDate(*end, state_.platform.locale));
        // For example, an end one hour before the start is refused: false is returned, and
        // searchAfterDateWindow_ stays false.
        if (*end < start) {
            ShowRefusal(QStringLiteral("End date\\time is earlier than Start date\\time."));
            return false;
        }
    }
    // The type is kept only as the caption's text; SelectedDateType reads it back from there.
    lblDateType_->setText(DateTypeCaption(type));
    // Rows found under the old date criteria are cleared.
    if (list_.IsListShown()) {
        list_.ClearList();
        list_.ShowList(false);
    }
    searchAfterDateWindow_ = true;
    return true;
}

void SearchCriteriaPanel::chkSize_Click() {
    // A partially checked box counts as ticked.
    const bool ticked = chkSize_->checkState() != Qt::Unchecked;
    if (ticked) {
        cboSize_->show();
        txtSize1_->show();
        if (cboSize_->currentText() == QLatin1String("Range"))
            txtSize2_->show();
        // Ticking moves the focus to the condition box; unticking moves it to Search.
        MoveFocus(cboSize_);
    } else {
        cboSize_->hide();
        txtSize1_->hide();
        txtSize2_->hide();
        MoveFocus(cmdSearch_);
    }
    SetCaptionColour(chkSize_, ticked ? kRed : kBlack);
}

void SearchCriteriaPanel::cboSize_Click() {
    // The second value box is shown only for Range, and the focus moves to the first value box.
    txtSize2_->setVisible(cboSize_->currentText() == QLatin1String("Range"));
    MoveFocus(txtSize1_);
}

bool SearchCriteriaPanel::cboSize_KeyDown(QKeyEvent* key) {
    // Enter always moves on and is swallowed. Tab is swallowed only when the focus actually moved;
    // otherwise Qt's own Tab handling runs.
    if (IsEnter(key)) {
        MoveFocus(txtSize1_);
        return true;
    }
    if (key->key() == Qt::Key_Tab)
        return MoveFocus(txtSize1_);
    return false;
}

bool SearchCriteriaPanel::txtSize1_KeyDown(QKeyEvent* key) {
    if (!IsEnter(key) && key->key() != Qt::Key_Tab)
        return false;
    // For any condition other than Range, the second value is emptied even when the focus cannot
    // move.
    bool moved;
    if (cboSize_->currentText() != QLatin1String("Range")) {
        moved = MoveFocus(cmdSearch_);
        txtSize2_->clear();
    } else {
        moved = MoveFocus(txtSize2_);
    }
    // Enter is always swallowed; Tab is swallowed only when the focus moved. For example, Tab with
    // Search disabled falls through to Qt's Tab handling.
    return moved || IsEnter(key);
}

bool SearchCriteriaPanel::txtSize2_KeyDown(QKeyEvent* key) {
    if (!IsEnter(key) && key->key() != Qt::Key_Tab)
        return false;
    // As with the first box, Enter is always swallowed and Tab only when Search can take the
    // focus.
    return MoveFocus(cmdSearch_) || IsEnter(key);
}

void SearchCriteriaPanel::txtSize_LostFocus(QLineEdit* box) {
    // The refusal comes only for a text of digits alone that is not blank or zero and is above the
    // largest size. For example, "9223372036854775808" is refused and replaced with kLargestSize.
    const QString text = box->text();
    // Only a plain number is checked here; anything else is refused when the search starts.
    if (IsBlankOrZero(LooseValue(text)) || !IsOnlyDigits(text) || !IsAboveLargestSize(text))
        return;
    ShowRefusal(
        QStringLiteral("The highest number supported here is 9,223,372,036,854,775,807 "
                       "bytes."));
    box->setText(kLargestSize);
}

DateType SearchCriteriaPanel::SelectedDateType() const {
    return DateTypeFromCaption(lblDateType_->text());
}

// ---------------------------------------------------------------- attributes

void SearchCriteriaPanel::AttributeBox_Click(int box) {
    // The caption always shows the value, however it was set.
    SetCaptionColour(attributeBoxes_[size_t(box)],
                     ColourFromBgr(AttribCaptionColour(AttributeBoxState(box))));
}

void SearchCriteriaPanel::SetAttributeBox(int box, int attribState) {
    // A box index out of range is ignored, and any state other than checked or grey becomes
    // unchecked.
    if (box < 0 || box >= kAttributeBoxCount)
        return;
    QCheckBox* check = attributeBoxes_[size_t(box)];
    check->setCheckState(attribState == AttribChecked ? Qt::Checked
                         : attribState == AttribGrey  ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
    // setCheckState emits stateChanged only when the state changes, so the caption is recoloured
    // here explicitly. For example, setting grey on a box that is already grey still repaints its
    // caption.
    AttributeBox_Click(box);
}

int SearchCriteriaPanel::AttributeBoxState(int box) const {
    // This maps the three check states back to the attribute values that SetAttributeBox takes.
    switch (attributeBoxes_[size_t(box)]->checkState()) {
        case Qt::Checked:
            return AttribChecked;
        case Qt::PartiallyChecked:
            return AttribGrey;
        default:
            return AttribUnchecked;
    }
}

// ---------------------------------------------------------------- object kinds

FilesVsDirs SearchCriteriaPanel::SelectedObjectKind() const {
    // The first checked option gives the kind; with none checked, the answer is FindFiles.
    for (int i = 0; i < 5; ++i) {
        if (optFilesVsDirs_[size_t(i)]->isChecked())
            return FilesVsDirs(i);
    }
    return FindFiles;
}

void SearchCriteriaPanel::SelectObjectKind(int kind) {
    // A kind out of range is ignored. An option that is already checked emits no toggle, so its
    // handler is called directly.
    if (kind < 0 || size_t(kind) >= optFilesVsDirs_.size())
        return;
    QRadioButton* chosen = optFilesVsDirs_[size_t(kind)];
    if (chosen->isChecked()) {
        optFilesVsDirs_Click(kind);
    } else {
        chosen->setChecked(true);  // runs the handling through its toggle
    }
}

void SearchCriteriaPanel::optFilesVsDirs_Click(int index) {
    if (index < 0 || index > 4)
        return;
    // With automatic options, choosing a kind also sets Repeat Search, Include Subfolders and
    // Size. Each setChecked then runs that switch's own handler and log line.
    const bool automatic = state_.options.blnAutoOptions;
    const bool filesOrAll = index == FindFiles || index == FindAllObjects;
    auto enable = [](QAction* action, bool enabled) {
        if (action)
            action->setEnabled(enabled);
    };
    // Steps in the order of the kind table.
    if (automatic && !filesOrAll)
        chkRepeatSearch_->setChecked(index == FindEmptyFolders);
    // With automatic options, subfolders are ticked for Files, Empty Files and Empty Folders, and
    // unticked for All Objects and Folders.
    if (automatic) {
        chkIncludeSubFolders_->setChecked(index == FindFiles || index == FindEmptyFiles ||
                                          index == FindEmptyFolders);
    }
    // For Empty Files, Folders and Empty Folders, the target box is hidden and emptied and its
    // Tools menu item is disabled; Size is hidden only with automatic options.
    if (!filesOrAll) {
        if (automatic) {
            chkSize_->setChecked(false);
            chkSize_->hide();
        }
        // The target box belongs to file searches; the shortcut columns keep their marks.
        lblTargetPath_->hide();
        cboTargetPath_->hide();
        cboTargetPath_->setEditText(QString());
        enable(switches_.mnuTools_TargetPaths, false);
    }
    // The MPL path-names menu item is enabled for All Objects, Folders and Empty Folders (indexes
    // 2 to 4).
    enable(switches_.mnuPathNamesMPL, index >= FindAllObjects);
    if (index != FindFiles && index != FindAllObjects) {
        enable(switches_.mnuNamesM3u, false);
        enable(switches_.mnuPathNamesM3u, false);
    }
    // One File from Each Folder is offered only for Files; for any other kind it is also unticked.
    if (index == FindFiles) {
        chkOneEach_->show();
    } else {
        chkOneEach_->setChecked(false);
        chkOneEach_->hide();
    }
    // This runs after the subfolders switch may have changed, so it reads the new value and has
    // the last word over chkIncludeSubFolders_Click. For example, Empty Folders with automatic
    // options ticks subfolders, so automated move is disabled.
    enable(switches_.mnuTools_AutomatedMove,
           index == FindFiles || index == FindEmptyFiles || !chkIncludeSubFolders_->isChecked());
    static const char* const kLogTexts[] = {
        " User selected to find files ", " User selected to find empty files ",
        " User selected to find files and folders ", " User selected to find folders ",
        " User selected to find empty folders "};
    // The All Objects log text uses "&" when the kind is chosen without automatic options, and
    // "and" otherwise.
    const QString logText = index == FindAllObjects && !automatic
                                ? QStringLiteral(" User selected to find files & folders ")
                                : QString::fromLatin1(kLogTexts[index]);
    WriteToActionLog(state_, LogTime(state_) + logText);
    // For Files and All Objects, Size is shown again, the m3u items are enabled and the shortcut
    // setup follows the Search For text; with automatic options, Repeat Search is also unticked.
    if (filesOrAll) {
        chkSize_->show();
        if (automatic)
            chkRepeatSearch_->setChecked(false);
        enable(switches_.mnuNamesM3u, true);
        enable(switches_.mnuPathNamesM3u, true);
        FollowShortcutPattern();
    }
    // Only the chosen kind has a red caption.
    for (int i = 0; i < 5; ++i)
        SetCaptionColour(optFilesVsDirs_[size_t(i)], i == index ? kRed : kBlack);
}

// ---------------------------------------------------------------- browse

void SearchCriteriaPanel::optBrowse_Click(int index) {
    // Exactly one option caption turns red and exactly one menu item is checked. This also
    // re-checks a menu item the user just unchecked by choosing it again.
    for (int i = 0; i < 4; ++i) {
        SetCaptionColour(optBrowse_[size_t(i)], i == index ? kRed : kBlack);
        mnuBrowse_Behave_[size_t(i)]->setChecked(i == index);
    }
}

void SearchCriteriaPanel::mnuBrowse_Behave_Click(int index) {
    // This is the only way to choose the hidden MPL mode. If the button was not yet on, setChecked
    // runs optBrowse_Click a second time through its toggle.
    optBrowse_Click(index);
    optBrowse_[size_t(index)]->setChecked(true);
}

void SearchCriteriaPanel::SetBrowseMode(int mode) {
    // As in SelectObjectKind, an option that is already checked gets its handler called directly,
    // because it emits no toggle.
    if (mode < 0 || mode > 3)
        return;
    if (optBrowse_[size_t(mode)]->isChecked()) {
        optBrowse_Click(mode);
    } else {
        optBrowse_[size_t(mode)]->setChecked(true);
    }
}

BrowseMode SearchCriteriaPanel::CurrentBrowseMode() const {
    // Nothing checks a browse option while the panel is built, so until a mode is set this falls
    // back to BrowsePath.
    for (int i = 0; i < 4; ++i) {
        if (optBrowse_[size_t(i)]->isChecked())
            return BrowseMode(i);
    }
    return BrowsePath;
}

void SearchCriteriaPanel::cmdClearFolders_Click() {
    // Only the edit text is cleared; the folder history in the box's list stays.
    cmbDir_->setEditText(QString());
}

void SearchCriteriaPanel::TidyAndCheckLocations() {
    // The same tidying and parsing as cmbDir_LostFocus, without the check for a running search,
    // without the Enter flag and without TrimLocationSpaces.
    SearchEngine& s = *search_;
    QString text = RemoveTrailPipe(cmbDir_->currentText());
    cmbDir_->setEditText(text);
    text = RemoveLeadPipe(text);
    cmbDir_->setEditText(text);
    s.blnErrorPreparingForSearch = false;
    QString boxText = text;
    ParseSearchFolder(state_, s, text, false, &boxText);
    cmbDir_->setEditText(boxText);
    if (s.blnErrorPreparingForSearch) {
        s.blnErrorPreparingForSearch = false;
    } else {
        UpdateFolderHistory();
    }
}

void SearchCriteriaPanel::cmdBrowse_Click() {
    // Browsing is ignored while a search runs.
    if (searchRunning_)
        return;
    const QString oldText = cmbDir_->currentText();
    const BrowseMode mode = CurrentBrowseMode();
    if (mode == BrowsePath || mode == BrowseAddPath) {
        QString folder = host_.GetBrowseFolder(QStringLiteral("Select folder"));
        host_.LinkTargetOfNetHood(folder);
        // A cancelled or empty folder, or one that FitsList says will not fit the location list,
        // leaves the box as it was.
        if (folder.isEmpty() ||
            !FitsList(state_, kLocationBoxList, folder, ListForm::BarList)) {
            cmbDir_->setEditText(oldText);
        } else if (mode == BrowsePath) {
            // Path replaces the locations; Add Path appends the folder with one bar between
            // entries. For example, "/a" plus "/b" gives "/a|/b|".
            cmbDir_->setEditText(folder + QLatin1Char('|'));
        } else if (oldText.endsWith(QLatin1Char('|'))) {
            cmbDir_->setEditText(oldText + folder + QLatin1Char('|'));
        } else {
            cmbDir_->setEditText(oldText + QLatin1Char('|') + folder + QLatin1Char('|'));
        }
        // The new text is tidied and parsed at once, and on success it is recorded in the folder
        // history.
        TidyAndCheckLocations();
        return;
    }

    // The filters are joined with ";;", the separator Qt file dialogs use. Text files are offered
    // only when blnAllowAll is set.
    QStringList filters{QStringLiteral("Multiple Path List Files (*.mpl)")};
    if (state_.options.blnAllowAll) {
        filters << QStringLiteral("Text Files (*.txt)") << QStringLiteral("Both (*.txt *.mpl)");
    }
    // Without a prompter, the file name is empty and the browse ends as if cancelled.
    const QString file = state_.platform.prompter ? state_.platform.prompter->GetOpenFileName(
                                                        QString(), state_.paths.strDataFolder,
                                                        filters.join(QStringLiteral(";;")))
                                                  : QString();
    if (file.isEmpty()) {
        // Cancelled: the box as it was, no check and no log line.
        cmbDir_->setEditText(oldText);
        return;
    }
    static FileSystem kSystemFiles;
    // When no file system is set in the state, a FileSystem made once for the program is used.
    FileSystem& fs = state_.platform.fs ? *state_.platform.fs : kSystemFiles;
    const MultiplePathListLines read = ReadMultiplePathList(state_, fs, file);
    // On a read failure the box is restored; only a list that is too large gets its own message.
    if (!read.result.ok()) {
        if (read.tooLarge)
            TellListTooLarge(state_, file);
        cmbDir_->setEditText(oldText);
        return;
    }
    // MPL replaces the locations, while Add MPL appends to them, with a bar added if the old text
    // lacks one. For example, "/a" with the lines "/b" and "/c" gives "/a|/b|/c|".
    QString text = mode == BrowseMpl ? QString() : oldText;
    if (mode == BrowseAddMpl && !text.endsWith(QLatin1Char('|')))
        text += QLatin1Char('|');
    for (const QString& line : read.lines)
        text += line + QLatin1Char('|');
    cmbDir_->setEditText(text);
    // A list without its end mark is shown but neither parsed nor added to the history here; only
    // a log line records it.
    if (!read.endMark) {
        // The list stays as the user wrote it; its folders are checked when the box is left or
        // a search starts.
        WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" MPL file: ") + file +
                                     QStringLiteral(" was opened, it did not have *EOF."));
        return;
    }
    TidyAndCheckLocations();
}

// ---------------------------------------------------------------- start-up and texts

void SearchCriteriaPanel::SetCaptionColours() {
    // The current-folder line is blue and the search line is red.
    SetCaptionColour(lblCurrentFolder_, kBlue);
    SetCaptionColour(lblSearchFor_, kRed);
}

void SearchCriteriaPanel::SetDirText(const QString& text) {
    cmbDir_->setEditText(text);
}

void SearchCriteriaPanel::SetSearchForText(const QString& text) {
    cmbSearchFor_->setEditText(text);
}

QString SearchCriteriaPanel::DirText() const {
    return cmbDir_->currentText();
}

void SearchCriteriaPanel::SetIncludeSubFoldersEnabled(bool enabled) {
    chkIncludeSubFolders_->setEnabled(enabled);
}

void SearchCriteriaPanel::SetIncludeSubFolders(bool ticked) {
    chkIncludeSubFolders_->setChecked(ticked);
}

bool SearchCriteriaPanel::IsCriteriaLocked() const {
    // The read-only flag of the first size box serves as the lock flag for the whole panel.
    return txtSize1_->isReadOnly();
}

}  // namespace korvane
