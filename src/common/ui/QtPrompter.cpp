#include "common/ui/QtPrompter.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/Colours.h"

namespace korvane {

namespace {

struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<BoxButton> ButtonsForStyle(int style) {
    switch (style & 7) {
        case vbOKCancel:
            return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
        case vbAbortRetryIgnore:
            return {{QMessageBox::Abort, vbAbort},
                    {QMessageBox::Retry, vbRetry},
                    {QMessageBox::Ignore, vbIgnore}};
        case vbYesNoCancel:
            return {{QMessageBox::Yes, vbYes},
                    {QMessageBox::No, vbNo},
                    {QMessageBox::Cancel, vbCancel}};
        case vbYesNo:
            return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
        case vbRetryCancel:
            return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
        default:
            return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon IconForStyle(int style) {
    switch (style & 0x70) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The width a box needs for its whole title beside the title bar's icon and buttons. A short
// question in a narrow box would leave the window manager to cut the title ("What to... licates.")
// or hide it, and the title names the question.
int TitleWidth(const QWidget& box, const QString& title) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(title) + 120;
}

// The width of a prompt window's text, in average characters.
constexpr int kPromptTextColumns = 64;

}  // namespace

int QtPrompter::MsgBox(const QString& text, int style, const QString& title) {
    QMessageBox box(IconForStyle(style), title.isEmpty() ? ProgramName() : title, text,
                    QMessageBox::NoButton, owner_);
    const auto buttons = ButtonsForStyle(style);
    for (const auto& b : buttons) {
        box.addButton(b.button);
    }
    // A message box sizes itself to its text: a row as wide as the title keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(TitleWidth(box, box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int defaultIndex = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (defaultIndex < static_cast<int>(buttons.size())) {
        box.setDefaultButton(buttons[defaultIndex].button);
    }
    // Closing the box answers as its cancel button would, or as its only button.
    const int pressed = box.exec();
    for (const auto& b : buttons) {
        if (pressed == b.button) {
            return b.answer;
        }
    }
    for (const auto& b : buttons) {
        if (b.answer == vbCancel) {
            return vbCancel;
        }
    }
    return buttons.size() == 1 ? buttons.front().answer : vbNo;
}

std::optional<QString> QtPrompter::InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) {
    const QString caption = title.isEmpty() ? ProgramName() : title;
    QInputDialog dialog(owner_);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    const QSize proposed = dialog.sizeHint();
    dialog.resize(qMax(proposed.width(), TitleWidth(dialog, caption)), proposed.height());
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

QString QtPrompter::GetOpenFileName(const QString& caption, const QString& folder,
                                    const QString& filter) {
    return QFileDialog::getOpenFileName(owner_, caption, folder, filter);
}

QString QtPrompter::GetOpenFileNameWithFilters(const QString& caption, const QString& folder,
                                               const QStringList& filters, int selected,
                                               const QString& proposedName, bool acceptNewName) {
    QFileDialog dialog(owner_, caption, folder, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(acceptNewName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks its own questions about an existing file before it writes one.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The dialog opens with the filter the caller chose in force.
    if (selected >= 0 && selected < filters.size()) {
        dialog.selectNameFilter(filters.at(selected));
    }
    if (!proposedName.isEmpty()) {
        dialog.selectFile(proposedName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtPrompter::GetSaveFileName(const QString& caption, const QString& folder,
                                    const QString& filter) {
    return QFileDialog::getSaveFileName(owner_, caption, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompter::GetExistingDirectory(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(owner_, caption, folder);
}

int QtPrompter::ShowPrompt(const PromptRequest& request) {
    QDialog dialog(owner_);
    dialog.setObjectName(request.window);
    dialog.setWindowTitle(request.caption);
    // The text reads like a label but wraps a long path anywhere, and scrolls when a later
    // question of the same window is longer than the first.
    auto* text = new QTextEdit(&dialog);
    text->setObjectName(QStringLiteral("lbl"));
    // Line ends as the questions are written (CR LF) are one line break each.
    QString shown = request.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text->setPlainText(shown);
    text->setReadOnly(true);
    text->setFocusPolicy(Qt::NoFocus);
    text->setFrameShape(QFrame::NoFrame);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->viewport()->setAutoFillBackground(false);
    if (request.textColour >= 0) {
        QPalette palette = text->palette();
        palette.setColor(QPalette::Text, ColourFromBgr(std::uint32_t(request.textColour)));
        text->setPalette(palette);
    }
    // Many long captions stand in a column beside the text, the others in a row below it.
    QBoxLayout* layout = request.buttonsInColumn ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                 : static_cast<QBoxLayout*>(new QVBoxLayout);
    dialog.setLayout(layout);
    layout->addWidget(text, 1);
    QBoxLayout* row = request.buttonsInColumn ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                              : static_cast<QBoxLayout*>(new QHBoxLayout);
    layout->addLayout(row);

    int answer = request.closeAnswer;
    for (const auto& b : request.buttons) {
        auto* button = new QPushButton(b.caption, &dialog);
        button->setObjectName(b.objectName);
        button->setToolTip(b.toolTip);
        // Enter presses the button that has the focus, wherever Tab moved it.
        button->setAutoDefault(true);
        row->addWidget(button);
        const int value = b.answer;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, value] {
            answer = value;
            dialog.accept();
        });
        if (b.answer == request.focusAnswer) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    if (request.buttonsInColumn)
        row->addStretch(1);

    // A window is laid out at its first question and keeps that size and place for the rest
    // of the run, so that its buttons stay under the pointer from one question to the next.
    const auto kept = places_.find(request.window);
    if (kept != places_.end()) {
        dialog.resize(kept->second.size);
        dialog.move(kept->second.position);
    } else {
        // Measured in the fonts the window will show.
        dialog.ensurePolished();
        const QFontMetrics metrics(text->font());
        const int textWidth = metrics.averageCharWidth() * kPromptTextColumns;
        const int margins = 2 * (int(text->document()->documentMargin()) + text->frameWidth());
        int textHeight = metrics
                             .boundingRect(QRect(0, 0, textWidth, 1 << 20),
                                           Qt::TextWordWrap | Qt::TextWrapAnywhere, shown)
                             .height() +
                         margins + metrics.lineSpacing();
        if (const QScreen* screen = dialog.screen())
            textHeight = qMin(textHeight, screen->availableGeometry().height() * 2 / 3);
        text->setMinimumSize(textWidth + margins, textHeight);
        dialog.adjustSize();
        text->setMinimumSize(0, 0);
        dialog.resize(qMax(dialog.width(), TitleWidth(dialog, request.caption)), dialog.height());
    }
    dialog.exec();
    places_[request.window] = {dialog.size(), dialog.pos()};
    return answer;
}

}  // namespace korvane
