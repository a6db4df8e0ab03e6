#include "generate/ui/RenameOnlyFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>

namespace korvane {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

void SetCaptionColour(QWidget* widget, const QColor& colour) {
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// Drops the characters a name cannot hold from whatever reaches the box: typed, pasted or
// dropped.
class RefusedCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        QString kept;
        kept.reserve(input.size());
        int cursor = position;
        for (qsizetype k = 0; k < input.size(); ++k) {
            if (RenameOnlyFrame::kRefusedCharacters.contains(input[k])) {
                if (k < position)
                    --cursor;
                continue;
            }
            kept += input[k];
        }
        input = kept;
        position = cursor;
        return Acceptable;
    }
};

int Selected(const QRadioButton* const* buttons, int count) {
    for (int k = 0; k < count; ++k) {
        if (buttons[k] && buttons[k]->isChecked())
            return k;
    }
    return 0;
}

}  // namespace

const QString RenameOnlyFrame::kRefusedCharacters = QStringLiteral("\\/:\"*?<>|");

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
    // group with those of a frame inside it.
    auto* onceVsAll = new QButtonGroup(this);
    auto* namePortion = new QButtonGroup(this);
    const std::array<QString, 2> occurrences{QStringLiteral("First Occurrence in name"),
                                             QStringLiteral("All Occurrences")};
    const std::array<QString, 2> occurrenceTips{QStringLiteral("Replace only once per object"),
                                                QStringLiteral("Replace all text found.")};
    for (int k = 0; k < 2; ++k) {
        c_.optOnceVsAll[k]->setText(occurrences[k]);
        c_.optOnceVsAll[k]->setToolTip(occurrenceTips[k]);
        onceVsAll->addButton(c_.optOnceVsAll[k], k);
        connect(c_.optOnceVsAll[k], &QRadioButton::toggled, this, [this, k](bool on) {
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
        namePortion->addButton(c_.optNamePortion[k], k);
        connect(c_.optNamePortion[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                optNamePortion_Click(k);
        });
    }
    connect(c_.chkAdd, &QCheckBox::toggled, this, [this] { chkAdd_Click(); });
    connect(c_.chkFindReplace, &QCheckBox::toggled, this, [this] { chkFindReplace_Click(); });
    connect(c_.chkAddBeg, &QCheckBox::toggled, this, [this] { chkAddBeg_Click(); });
    connect(c_.chkAddEnd, &QCheckBox::toggled, this, [this] { chkAddEnd_Click(); });
    for (QLineEdit* box : {c_.txtAdd, c_.txtFind, c_.txtReplace}) {
        box->setValidator(new RefusedCharacters(box));
        box->installEventFilter(this);
    }
}

void RenameOnlyFrame::LoadDefaults() {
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
    SetCaptionColour(c_.chkFindReplace, insert ? kBlack : kRed);
    SetCaptionColour(c_.chkAdd, insert ? kRed : kBlack);
    for (QRadioButton* button : c_.optOnceVsAll)
        button->setEnabled(!insert);
}

void RenameOnlyFrame::chkFindReplace_Click() {
    const bool replace = c_.chkFindReplace->isChecked();
    c_.chkAdd->setChecked(!replace);
    SetCaptionColour(c_.chkFindReplace, replace ? kRed : kBlack);
    SetCaptionColour(c_.chkAdd, replace ? kBlack : kRed);
    for (QRadioButton* button : c_.optOnceVsAll)
        button->setEnabled(replace);
}

void RenameOnlyFrame::chkAddBeg_Click() {
    const bool before = c_.chkAddBeg->isChecked();
    c_.chkAddEnd->setChecked(!before);
    SetCaptionColour(c_.lblAddBeg, before ? kRed : kBlack);
    SetCaptionColour(c_.lblAddEnd, before ? kBlack : kRed);
}

void RenameOnlyFrame::chkAddEnd_Click() {
    const bool after = c_.chkAddEnd->isChecked();
    c_.chkAddBeg->setChecked(!after);
    SetCaptionColour(c_.lblAddEnd, after ? kRed : kBlack);
    SetCaptionColour(c_.lblAddBeg, after ? kBlack : kRed);
}

void RenameOnlyFrame::optNamePortion_Click(int index) {
    for (int k = 0; k < int(c_.optNamePortion.size()); ++k)
        SetCaptionColour(c_.optNamePortion[k], k == index ? kRed : kBlack);
}

void RenameOnlyFrame::optOnceVsAll_Click(int index) {
    for (int k = 0; k < int(c_.optOnceVsAll.size()); ++k)
        SetCaptionColour(c_.optOnceVsAll[k], k == index ? kRed : kBlack);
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
    return Selected(c_.optNamePortion.data(), int(c_.optNamePortion.size()));
}
int RenameOnlyFrame::OnceVsAllSelected() const {
    return Selected(c_.optOnceVsAll.data(), int(c_.optOnceVsAll.size()));
}

bool RenameOnlyFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return false;
    switch (event->type()) {
        case QEvent::FocusIn:
            SetBackground(box, kYellow);
            break;
        case QEvent::FocusOut:
            SetBackground(box, kWhite);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
                break;
            if (updateDirHistory_)
                updateDirHistory_();
            QWidget* next = box == c_.txtFind ? static_cast<QWidget*>(c_.txtReplace) : c_.OKButton;
            if (next)
                next->setFocus(Qt::TabFocusReason);
            return true;
        }
        default:
            break;
    }
    return false;
}

}  // namespace korvane
