// The controls of the action window that react on their own before OK is pressed: the duplicate
// policy with its rename rule, the similar-name option, the destination box, the destination
// modes and folder structures, the number boxes, Cancel, and the window's focus colours.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "actions/ActionWindowInput.h"
#include "actions/ui/frmDialog.h"
#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/ui/EnterPressesButton.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Red marks a ticked or chosen caption. Yellow and white are the focused and unfocused fill
// colours.
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

}  // namespace

// Connects the handlers. QCheckBox::toggled also fires on setChecked, so every handler runs when
// code changes a box, not only when the user clicks it. The duplicate-policy handlers rely on this
// to untick one another.
void frmDialog::ConnectHandlers() {
    connect(chkOverWrite_, &QCheckBox::toggled, this, [this] { chkOverWrite_Click(); });
    connect(chkRename_, &QCheckBox::toggled, this, [this] { chkRename_Click(); });
    connect(chkSkipAll_, &QCheckBox::toggled, this, [this] { chkSkipAll_Click(); });
    connect(chkAsk_, &QCheckBox::toggled, this, [this] { chkAsk_Click(); });
    connect(chkRenameBeg_, &QCheckBox::toggled, this, [this] { chkRenameBeg_Click(); });
    connect(chkRenameEnd_, &QCheckBox::toggled, this, [this] { chkRenameEnd_Click(); });
    connect(chkFindSimilar_, &QCheckBox::toggled, this, [this] { chkFindSimilar_Click(); });
    // The other check boxes with a caption show their state in its colour.
    for (QCheckBox* box : {chkAddEOF_, chkComments_, chkFindSimilar_, chkAdd_, chkFindReplace_}) {
        connect(box, &QCheckBox::toggled, this,
                [box](bool ticked) { SetCaptionColour(box, ticked); });
    }
    // The radio lambdas ignore the off edge, so only the button turned on runs its handler.
    for (int i = 0; i < 4; ++i) {
        connect(optTo_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                optTo_Click(i);
            }
        });
        connect(optStructure_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                optStructure_Click(i);
            }
        });
    }
    connect(txtDeviation_, &QLineEdit::textChanged, this, [this] { txtDeviation_Change(); });
    connect(cmdBrowse_, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(OKButton_, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // A click and an activation can both arrive for one row. filMultiPath_Click absorbs the
    // repeat.
    connect(filMultiPath_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { filMultiPath_Click(filMultiPath_->row(item)); });
    connect(filMultiPath_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { filMultiPath_Click(filMultiPath_->row(item)); });
    // Mouse events of a tree widget reach its viewport, so the double-click is caught there.
    lstMulti_->viewport()->installEventFilter(this);

    // Focus colours: boxes and buttons turn yellow while they have the focus.
    cmbDir_->installEventFilter(this);
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
            // Children of cmbDir_, such as its own line edit, are skipped. The box's focus is then
            // handled once, through the cmbDir_ branch of eventFilter.
            if (widget->parent() != cmbDir_) {
                widget->installEventFilter(this);
            }
        }
    }
}

bool frmDialog::eventFilter(QObject* watched, QEvent* event) {
    // The double-click is consumed, so the tree does not also act on it.
    if (watched == lstMulti_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lstMulti_DblClick();
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) {
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        if (widget == cmbDir_) {
            cmbDir_GotFocus();
        } else {
            SetFocusColour(widget, true);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Opening the box's own list keeps the focus in the box. Another window taking the
        // focus (a question, or the window hidden) leaves the colour, not the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason) {
            if (widget == cmbDir_ && reason != Qt::ActiveWindowFocusReason) {
                cmbDir_LostFocus();
            } else {
                SetFocusColour(widget, false);
            }
        }
    } else if (event->type() == QEvent::KeyPress && widget == cmbDir_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and Tab are consumed here. cmbDir_KeyDown records the history and moves focus to
        // OK, so the combo box's own key handling never sees these keys.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            cmbDir_KeyDown(key);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress &&
               EnterPressesButton(widget, static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Sets three text roles so one call colours a label, a check or option caption, and the items of a
// tree alike.
void frmDialog::SetCaptionColour(QWidget* widget, bool red) {
    QPalette palette = widget->palette();
    const QColor colour = red ? kRed : QColor(Qt::black);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// Edit fields use the Base role and push buttons use the Button role. Check and option buttons
// fill their background only while focused; unfocused, they take the window's colours and stop
// auto-filling.
void frmDialog::SetFocusColour(QWidget* widget, bool focused) {
    QPalette palette = widget->palette();
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) {
        palette.setColor(QPalette::Base, focused ? kYellow : kWhite);
    } else if (qobject_cast<QPushButton*>(widget)) {
        palette.setColor(QPalette::Button, focused ? kYellow : kWhite);
    } else {
        // Check boxes and option buttons go back to the window's own face colour.
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
            palette.setColor(role, focused ? kYellow : this->palette().color(role));
        }
        widget->setAutoFillBackground(focused);
    }
    widget->setPalette(palette);
}

// ---- duplicate policy

void frmDialog::TickInsteadOf(QCheckBox* from, QCheckBox* to) {
    // Does nothing when from is unticked. Only a ticked box hands its tick over.
    if (from->isChecked()) {
        from->setChecked(false);
        to->setChecked(true);
    }
}

// The rename text box stays visible but is disabled when the rule is hidden.
void frmDialog::SetRenameControls(bool shown) {
    for (QWidget* widget : std::initializer_list<QWidget*>{chkRenameBeg_, chkRenameEnd_, lblRename_,
                                                           lblRenameBeg_, lblRenameEnd_}) {
        widget->setVisible(shown);
    }
    txtRename_->setEnabled(shown);
}

// Defaults the rename position to the end of the name.
void frmDialog::ResetRenamePosition() {
    chkRenameBeg_->setChecked(false);
    chkRenameEnd_->setChecked(true);
}

// Each handler unticks the others first (their own handlers run at once, as for a click), then
// sets its caption and the rename rule: the box clicked has the last word.
void frmDialog::chkOverWrite_Click() {
    if (chkOverWrite_->isChecked()) {
        chkAsk_->setChecked(false);
        chkRename_->setChecked(false);
        chkSkipAll_->setChecked(false);
    }
    SetCaptionColour(chkOverWrite_, chkOverWrite_->isChecked());
    SetRenameControls(false);
}

// Each time Rename is ticked, the position goes back to the end.
void frmDialog::chkRename_Click() {
    const bool ticked = chkRename_->isChecked();
    if (ticked) {
        chkOverWrite_->setChecked(false);
        chkAsk_->setChecked(false);
        chkSkipAll_->setChecked(false);
    }
    SetCaptionColour(chkRename_, ticked);
    SetRenameControls(ticked);
    if (ticked) {
        ResetRenamePosition();
    }
}

void frmDialog::chkSkipAll_Click() {
    if (chkSkipAll_->isChecked()) {
        chkOverWrite_->setChecked(false);
        chkRename_->setChecked(false);
        chkAsk_->setChecked(false);
    }
    SetCaptionColour(chkSkipAll_, chkSkipAll_->isChecked());
    SetRenameControls(false);
}

void frmDialog::chkAsk_Click() {
    if (chkAsk_->isChecked()) {
        chkOverWrite_->setChecked(false);
        chkRename_->setChecked(false);
        chkSkipAll_->setChecked(false);
    }
    SetCaptionColour(chkAsk_, chkAsk_->isChecked());
    // The prompt's Rename answer uses the rule, so it stays at hand, ticked or not.
    SetRenameControls(true);
    ResetRenamePosition();
}

void frmDialog::EnableChkAsk() {
    chkAsk_->setEnabled(true);
}

// Keeps exactly one box of the pair ticked. Ticking clicked unticks partner. The partner's own
// handler then runs and sets clicked to true, which it already is, so no further signal fires and
// the pair settles. Unticking clicked ticks partner in the same way.
void frmDialog::KeepOneOfPair(QCheckBox* clicked, QCheckBox* partner, QWidget* clickedCaption,
                              QWidget* partnerCaption) {
    const bool ticked = clicked->isChecked();
    partner->setChecked(!ticked);
    SetCaptionColour(clickedCaption, ticked);
    SetCaptionColour(partnerCaption, !ticked);
}

void frmDialog::chkRenameBeg_Click() {
    KeepOneOfPair(chkRenameBeg_, chkRenameEnd_, lblRenameBeg_, lblRenameEnd_);
}

void frmDialog::chkRenameEnd_Click() {
    KeepOneOfPair(chkRenameEnd_, chkRenameBeg_, lblRenameEnd_, lblRenameBeg_);
}

// Shows and enables the deviation box only while the option is ticked, and logs each change.
void frmDialog::chkFindSimilar_Click() {
    const bool ticked = chkFindSimilar_->isChecked();
    lblDeviation_->setVisible(ticked);
    txtDeviation_->setVisible(ticked);
    txtDeviation_->setEnabled(ticked);
    WriteToActionLog(
        state_, LogTime(state_) +
                    (ticked ? QStringLiteral(" User selected to get similar named files.")
                            : QStringLiteral(" User selected to NOT get similar named files.")));
}

// ---- the destination box

QString frmDialog::DirText() const {
    return cmbDir_->currentText();
}

void frmDialog::SetDirText(const QString& text) {
    cmbDir_->setEditText(text);
}

// These are names for the box text, used by the action window input code.
QString frmDialog::DestinationText() const {
    return DirText();
}

void frmDialog::SetDestinationText(const QString& text) {
    SetDirText(text);
}

// The text is saved first because clear() wipes the edit text. Signals are blocked while the list
// is rebuilt. Setting the index to -1 leaves no history row selected before the saved text is put
// back.
void frmDialog::FillDirList() {
    const QString text = DirText();
    const QSignalBlocker quiet(cmbDir_);
    cmbDir_->clear();
    const std::vector<QString>& items = state_.histories.destinations.items;
    for (const QString& item : items) {
        cmbDir_->addItem(item);
    }
    cmbDir_->setCurrentIndex(-1);
    SetDirText(text);
}

void frmDialog::cmbDir_GotFocus() {
    SetFocusColour(cmbDir_, true);
}

void frmDialog::cmbDir_KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        UpdateDestinationHistory();
        OKButton_->setFocus(Qt::TabFocusReason);
    }
}

// Tidies the text as leaving the box would, writes it back, records it, and rebuilds the list.
void frmDialog::UpdateDestinationHistory() {
    // The history takes the text as leaving the box will tidy it.
    QString text = DirText();
    TrimLocationSpaces(state_, text, true);
    SetDirText(text);
    UpdateDirHistory(state_, text);
    FillDirList();
}

// Collects pointers to the rename-only controls for code that works on them outside this class.
RenameOnlyControls frmDialog::RenameOnlyControlsOfWindow() const {
    RenameOnlyControls c;
    c.fraRenameOnly = fraRenameOnly_;
    c.chkAdd = chkAdd_;
    c.chkFindReplace = chkFindReplace_;
    c.txtAdd = txtAdd_;
    c.chkAddBeg = chkAddBeg_;
    c.lblAddBeg = lblAddBeg_;
    c.chkAddEnd = chkAddEnd_;
    c.lblAddEnd = lblAddEnd_;
    c.txtFind = txtFind_;
    c.txtReplace = txtReplace_;
    c.optOnceVsAll = optOnceVsAll_;
    c.optNamePortion = optNamePortion_;
    c.OKButton = OKButton_;
    return c;
}

// Same tidy, record and rebuild as UpdateDestinationHistory, and also clears the focus colour.
void frmDialog::cmbDir_LostFocus() {
    QString text = DirText();
    TrimLocationSpaces(state_, text, true);
    SetDirText(text);
    SetFocusColour(cmbDir_, false);
    UpdateDirHistory(state_, text);
    FillDirList();
}

// ---- destination modes and folder structures

int frmDialog::SelectedDestinationMode() const {
    // Returns -1 when no mode button is checked. Callers such as BrowseKindFor receive that -1 as
    // it is.
    for (int i = 0; i < 4; ++i) {
        if (optTo_[size_t(i)]->isChecked()) {
            return i;
        }
    }
    return -1;
}

int frmDialog::SelectedStructure() const {
    for (int i = 0; i < 4; ++i) {
        if (optStructure_[size_t(i)]->isChecked()) {
            return i;
        }
    }
    return -1;
}

// No range check: index must be 0 to 3.
void frmDialog::SelectDestinationMode(int index) {
    optTo_[size_t(index)]->setChecked(true);
}

void frmDialog::SelectStructure(int index) {
    optStructure_[size_t(index)]->setChecked(true);
}

// The root count follows the listed roots. With none listed, both the list and OK are hidden, so
// no action can start without roots.
void frmDialog::ShowRootsForMultipleLocations() {
    const int roots = window_.intDestRootsListed;
    window_.intDestRootCount = roots;
    lstMulti_->setVisible(roots > 0);
    if (roots > 0) {
        SetCaptionColour(lstMulti_, false);
    }
    OKButton_->setVisible(roots > 0);
}

// Switches the window to one destination mode. Each mode sets its own structure, its controls, its
// root count, and a default duplicate policy; auto mode picks a non-asking policy. The
// folder-rename option is hidden and unticked first, and only Up Folder Tree shows and ticks it
// again.
void frmDialog::optTo_Click(int index) {
    // The other modes empty the box; what it held for One Location comes back with it.
    if (window_.bytDestinationMode == OneLocation && index != OneLocation) {
        strOneLocationText_ = DirText();
    }
    chkFolderRename_->hide();
    lblFolderRename_->hide();
    chkFolderRename_->setChecked(false);
    window_.bytDestinationMode = index;
    if (index < 0 || index > 3) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        SetCaptionColour(optTo_[size_t(i)], i == index);
    }
    const bool playlistMode = state_.automation.blnPlaylistMode;
    const bool autoMode = state_.options.blnAutoMode;
    const bool move = state_.action.strAction == QLatin1String("Move");
    fraMultiple_->setVisible(index == MultipleLocations);
    lblFolderTree_->setVisible(index == UpFolderTree);
    txtFolderTree_->setVisible(index == UpFolderTree);
    QString ending;
    switch (index) {
        case OneLocation: {
            lstMulti_->hide();
            SelectStructure(playlistMode ? StructureNone : FolderToFolder);
            fraStructure_->setEnabled(true);
            window_.intDestRootCount = 1;
            const QString text = DirText();
            // The saved One Location text returns only when the box holds no '/', ':' or '%'. For
            // example, an empty box left by Multiple Locations gets it back, but a typed path
            // stays.
            if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char(':')) &&
                !text.contains(QLatin1Char('%'))) {
                SetDirText(strOneLocationText_);
            }
            cmbDir_->show();
            OKButton_->show();
            cmdBrowse_->show();
            // In auto mode, Move skips duplicates and the other actions rename. Manual mode asks.
            // The ticked box's handler unticks the rest.
            if (autoMode) {
                (move ? chkSkipAll_ : chkRename_)->setChecked(true);
            } else {
                chkAsk_->setChecked(true);
            }
            ending = QStringLiteral(" objects into one location folder.");
            break;
        }
        case MultipleLocations:
            SelectStructure(playlistMode ? StructureNone : FolderToFolder);
            fraStructure_->setEnabled(true);
            // The box is emptied and Browse hidden, since destinations here are folders below the
            // listed roots.
            SetDirText(QString());
            cmbDir_->show();
            cmdBrowse_->hide();
            ShowRootsForMultipleLocations();
            (autoMode ? chkRename_ : chkAsk_)->setChecked(true);
            ending = QStringLiteral(" objects into multiple location folders.");
            break;
        case UpFolderTree:
            lstMulti_->hide();
            lblFolderTree_->setText(
                QStringLiteral("Number of levels to move object up folder tree"));
            txtFolderTree_->setToolTip(QString());
            txtFolderTree_->setText(QStringLiteral("1"));
            // The launchers disable the box for the actions that do not read it; the levels are
            // typed here.
            txtFolderTree_->setEnabled(true);
            SelectStructure(StructureNone);
            fraStructure_->setEnabled(false);
            window_.intDestRootCount = 1;
            SetDirText(QString());
            cmbDir_->hide();
            OKButton_->show();
            cmdBrowse_->hide();
            (autoMode ? chkSkipAll_ : chkAsk_)->setChecked(true);
            chkFolderRename_->show();
            lblFolderRename_->show();
            chkFolderRename_->setChecked(true);
            ending = QStringLiteral(" objects up the folder tree.");
            break;
        case SpecialRule:
            lstMulti_->hide();
            SelectStructure(StructureNone);
            fraStructure_->setEnabled(false);
            window_.intDestRootCount = 1;
            SetDirText(QString());
            cmbDir_->show();
            OKButton_->show();
            cmdBrowse_->show();
            if (autoMode) {
                (move ? chkSkipAll_ : chkRename_)->setChecked(true);
            } else {
                chkAsk_->setChecked(true);
            }
            ending = QStringLiteral(" objects into one folder each based on a special rule.");
            break;
    }
    // Back to the room the controls of this mode need: what another mode showed leaves no gaps.
    if (isVisible()) {
        layout()->activate();
        resize(width(), qMax(minimumHeight(), sizeHint().height()));
    }
    const QString& action = state_.action.strAction;
    // Logged unless the action is empty, starts with "Rename", or is "Create MPL From Default
    // Search" in One Location mode.
    const bool logged =
        !action.isEmpty() && !action.startsWith(QLatin1String("Rename")) &&
        !(index == OneLocation && action == QLatin1String("Create MPL From Default Search"));
    if (logged) {
        WriteToActionLog(state_,
                         LogTime(state_) + QStringLiteral(" User selected to ") + action + ending);
    }
}

// Only the chosen structure's caption is red.
void frmDialog::optStructure_Click(int index) {
    for (int i = 0; i < 4; ++i) {
        SetCaptionColour(optStructure_[size_t(i)], i == index);
    }
}

// ---- number boxes

void frmDialog::txtDeviation_Change() {
    // Written back only when CutDeviationText changed the text.
    const QString text = txtDeviation_->text();
    const QString cut = CutDeviationText(text);
    if (cut != text) {
        txtDeviation_->setText(cut);
    }
}

// ---- cancel

void frmDialog::CancelButton_Click() {
    // While a routine runs that offers Stop, Cancel stops it after the object in hand; the
    // window stays until the routine has ended.
    if (blnBusy_) {
        // Only a routine that offers Stop takes the request. Cancel is disabled so the request is
        // made once. Otherwise a click while busy does nothing.
        if (blnStopOffered_) {
            blnStopRequested_ = true;
            CancelButton_->setEnabled(false);
        }
        return;
    }
    // When idle, the form is re-enabled for the next action, hidden, and the action marked
    // cancelled.
    ReEnableFormForAction();
    hide();
    state_.action.blnActionCancelled = true;
    WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" User cancelled the action form."));
}

}  // namespace korvane
