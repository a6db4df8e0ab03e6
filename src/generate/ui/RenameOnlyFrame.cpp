/*
 * Drives the Rename Only frame: sets its captions and tips, groups its radio buttons, and keeps
 * two pairs of checkboxes exclusive, Insert text against Find and Replace and Beg against End. The
 * chosen side's caption is coloured. The read methods give the current ticks, texts and selected
 * radio index. The three text boxes drop characters a name cannot hold and treat Return, Enter and
 * Tab as a move: the history callback runs, then focus goes from txtFind to txtReplace, or from
 * the other boxes to OK.
 */
#include "generate/ui/RenameOnlyFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>

#include "actions/ActionWindowInput.h"
#include "actions/ui/frmDialog.h"

namespace korvane {

namespace {

// Drops the characters a name cannot hold from whatever reaches the box: typed, pasted or
// dropped.
class NamePartValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        int cursor = position;
        // The cursor moves back once for each refused character before it, so the caret stays
        // after the same kept character. For example, "a:b" with the caret at 3 and ":" refused
        // becomes "ab" with the caret at 2.
        for (int k = 0; k < position && k < input.size(); ++k) {
            if (IsRefusedCharacter(input[k], BoxFilter::NamePart))
                --cursor;
        }
        input = DropRefusedCharacters(input, BoxFilter::NamePart);
        position = cursor;
        // The result is always Acceptable, because the refused characters have already been
        // removed.
        return Acceptable;
    }
};

void SetCaptionColour(QWidget* widget, bool red) {
    // A null widget is skipped.
    if (widget)
        frmDialog::SetCaptionColour(widget, red);
}

// The index of the first checked button is returned, and 0 when none is checked or the pointers
// are null.
int Selected(const QRadioButton* const* buttons, int count) {
    for (int k = 0; k < count; ++k) {
        if (buttons[k] && buttons[k]->isChecked())
            return k;
    }
    return 0;
}

}  // namespace

RenameOnlyFrame::RenameOnlyFrame(const RenameOnlyControls& controls,
                                 std::function<void()> updateDirHistory, QObject* parent)
    : QObject(parent), c_(controls), updateDirHistory_(std::move(updateDirHistory)) {
    const QString either = QStringLiteral("Select either 'Find and Replace' or 'Insert Text'");
    c_.chkAdd->setText(QStringLiteral("Insert text &+"));
    c_.chkAdd->setToolTip(either);
    c_.chkFindReplace->setText(QStringLiteral("Fin&d and Replace"));
    c_.chkFindReplace->setToolTip(either);
    c_.txtAdd->setToolTip(QStringLiteral("Text to insert"));
    c_.chkAddBeg->setToolTip(QStringLiteral("Before Beginning of text"));
    c_.chkAddEnd->setToolTip(QStringLiteral("After End of text"));
    c_.lblAddBeg->setText(QStringLiteral("Beg"));
    c_.lblAddEnd->setText(QStringLiteral("End"));
    c_.txtFind->setToolTip(QStringLiteral("Text to be replaced"));
    c_.txtReplace->setToolTip(QStringLiteral("New text"));
    // Each array is a group of its own: radio buttons that merely share a frame would act as one
    // group with those of a frame inside it. The window usually groups them already.
    auto* onceVsAll = new QButtonGroup(this);
    auto* namePortion = new QButtonGroup(this);
    // A button that already has a group keeps it; otherwise its id is its index in the array.
    const auto join = [](QButtonGroup* group, QRadioButton* button, int id) {
        if (!button->group())
            group->addButton(button, id);
    };
    const std::array<QString, 2> occurrences{QStringLiteral("First Occurrence in name"),
                                             QStringLiteral("All Occurrences")};
    const std::array<QString, 2> occurrenceTips{QStringLiteral("Replace only once per object"),
                                                QStringLiteral("Replace all text found.")};
    for (int k = 0; k < 2; ++k) {
        c_.optOnceVsAll[k]->setText(occurrences[k]);
        c_.optOnceVsAll[k]->setToolTip(occurrenceTips[k]);
        join(onceVsAll, c_.optOnceVsAll[k], k);
        connect(c_.optOnceVsAll[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // Only the button turning on is handled, so one click runs the handler once.
            if (on)
                optOnceVsAll_Click(k);
        });
    }
    const std::array<QString, 3> portions{QStringLiteral("Prefix or     folder"),
                                          QStringLiteral("E&xtension    or folder"),
                                          QStringLiteral("En&tire Name     not path")};
    for (int k = 0; k < 3; ++k) {
        c_.optNamePortion[k]->setText(portions[k]);
        c_.optNamePortion[k]->setToolTip(QStringLiteral("Portion of object name to rename."));
        join(namePortion, c_.optNamePortion[k], k);
        connect(c_.optNamePortion[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                optNamePortion_Click(k);
        });
    }
    // toggled also fires on setChecked, so the paired handlers call each other. chkAdd_Click sets
    // chkFindReplace, and its handler sets chkAdd to the value it already holds, which emits
    // nothing more and ends the chain.
    connect(c_.chkAdd, &QCheckBox::toggled, this, [this] { chkAdd_Click(); });
    connect(c_.chkFindReplace, &QCheckBox::toggled, this, [this] { chkFindReplace_Click(); });
    connect(c_.chkAddBeg, &QCheckBox::toggled, this, [this] { chkAddBeg_Click(); });
    connect(c_.chkAddEnd, &QCheckBox::toggled, this, [this] { chkAddEnd_Click(); });
    for (QLineEdit* box : {c_.txtAdd, c_.txtFind, c_.txtReplace}) {
        // The validator is parented to its box and is freed with it.
        box->setValidator(new NamePartValidator(box));
        box->installEventFilter(this);
    }
}

void RenameOnlyFrame::LoadDefaults() {
    // The handlers are called explicitly because setChecked on a box that is already checked emits
    // no toggled, and the colours would otherwise stay unset.
    c_.optNamePortion[Prefix]->setChecked(true);
    optNamePortion_Click(Prefix);
    c_.optOnceVsAll[FirstOccurrence]->setChecked(true);
    optOnceVsAll_Click(FirstOccurrence);
    c_.txtAdd->setText(QStringLiteral("0"));
    c_.chkAdd->setChecked(true);
    chkAdd_Click();
    c_.chkAddBeg->setChecked(true);
    chkAddBeg_Click();
}

void RenameOnlyFrame::chkAdd_Click() {
    const bool insert = c_.chkAdd->isChecked();
    c_.chkFindReplace->setChecked(!insert);
    SetCaptionColour(c_.chkFindReplace, !insert);
    SetCaptionColour(c_.chkAdd, insert);
    // Once versus All applies only to Find and Replace, so those buttons are disabled while
    // inserting.
    for (QRadioButton* button : c_.optOnceVsAll)
        button->setEnabled(!insert);
}

void RenameOnlyFrame::chkFindReplace_Click() {
    const bool replace = c_.chkFindReplace->isChecked();
    c_.chkAdd->setChecked(!replace);
    SetCaptionColour(c_.chkFindReplace, replace);
    SetCaptionColour(c_.chkAdd, !replace);
    for (QRadioButton* button : c_.optOnceVsAll)
        button->setEnabled(replace);
}

void RenameOnlyFrame::chkAddBeg_Click() {
    const bool before = c_.chkAddBeg->isChecked();
    c_.chkAddEnd->setChecked(!before);
    // The Beg and End labels are coloured rather than their checkboxes.
    SetCaptionColour(c_.lblAddBeg, before);
    SetCaptionColour(c_.lblAddEnd, !before);
}

void RenameOnlyFrame::chkAddEnd_Click() {
    const bool after = c_.chkAddEnd->isChecked();
    c_.chkAddBeg->setChecked(!after);
    SetCaptionColour(c_.lblAddEnd, after);
    SetCaptionColour(c_.lblAddBeg, !after);
}

void RenameOnlyFrame::optNamePortion_Click(int index) {
    for (int k = 0; k < int(c_.optNamePortion.size()); ++k)
        SetCaptionColour(c_.optNamePortion[k], k == index);
}

void RenameOnlyFrame::optOnceVsAll_Click(int index) {
    for (int k = 0; k < int(c_.optOnceVsAll.size()); ++k)
        SetCaptionColour(c_.optOnceVsAll[k], k == index);
}

bool RenameOnlyFrame::AddTicked() const {
    return c_.chkAdd->isChecked();
}
bool RenameOnlyFrame::FindReplaceTicked() const {
    return c_.chkFindReplace->isChecked();
}
bool RenameOnlyFrame::AddEndTicked() const {
    return c_.chkAddEnd->isChecked();
}
QString RenameOnlyFrame::AddText() const {
    return c_.txtAdd->text();
}
QString RenameOnlyFrame::FindText() const {
    return c_.txtFind->text();
}
QString RenameOnlyFrame::ReplaceText() const {
    return c_.txtReplace->text();
}
int RenameOnlyFrame::NamePortionSelected() const {
    // The index follows the array positions, so Prefix is 0.
    return Selected(c_.optNamePortion.data(), int(c_.optNamePortion.size()));
}
int RenameOnlyFrame::OnceVsAllSelected() const {
    return Selected(c_.optOnceVsAll.data(), int(c_.optOnceVsAll.size()));
}

bool RenameOnlyFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only key presses in the three line edits are handled; everything else passes through
    // untouched.
    if (!box || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    if (updateDirHistory_)
        updateDirHistory_();
    QWidget* next = box == c_.txtFind ? static_cast<QWidget*>(c_.txtReplace) : c_.OKButton;
    if (next)
        next->setFocus(Qt::TabFocusReason);
    // Returning true consumes the key, so the box never sees it and Tab does not move the focus a
    // second time.
    return true;
}

}  // namespace korvane
