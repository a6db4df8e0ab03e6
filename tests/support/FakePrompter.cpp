/*
 * Plays back scripted answers for message boxes, input boxes, file and folder pickers and prompts.
 * Each dialog first adds an entry to `asked`, holding its kind, text, style and title. It then
 * takes the next scripted value: message boxes and prompts take from `answers`, while the text and
 * picker dialogs take from `texts`. When a queue runs out, the test gets a failure but keeps
 * running with a cancel-like answer.
 */
#include "support/FakePrompter.h"

#include <gtest/gtest.h>

namespace korvane::test {

int FakePrompter::NextAnswer(const QString& what) {
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << what.toStdString();
        // Returning vbCancel lets the code under test follow its cancel path after the failure is
        // reported.
        return vbCancel;
    }
    const int value = answers.front();
    answers.pop_front();
    return value;
}

std::optional<QString> FakePrompter::NextText(const QString& what) {
    if (texts.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
        // The file and folder pickers turn this into an empty string through value_or.
        return std::nullopt;
    }
    auto value = texts.front();
    texts.pop_front();
    return value;
}

FakePrompter::Asked& FakePrompter::Record(const QString& kind, const QString& text, int style,
                                          const QString& title) {
    Asked question;
    question.kind = kind;
    question.text = text;
    question.style = style;
    question.title = title;
    asked.push_back(question);
    // The entry is returned by reference so the picker methods can fill in their extra fields
    // right after it is recorded.
    return asked.back();
}

int FakePrompter::MsgBox(const QString& text, int style, const QString& title) {
    Record(QStringLiteral("MsgBox"), text, style, title);
    return NextAnswer(text);
}

std::optional<QString> FakePrompter::InputBox(const QString& prompt, const QString& title,
                                              const QString&) {
    Record(QStringLiteral("InputBox"), prompt, 0, title);
    return NextText(prompt);
}

QString FakePrompter::GetOpenFileName(const QString& caption, const QString& folder,
                                      const QString& filter) {
    // The caption is stored as both the text and the title of the entry.
    Asked& question = Record(QStringLiteral("Open"), caption, 0, caption);
    question.folder = folder;
    question.filters = QStringList{filter};
    return NextText(caption).value_or(QString());
}

QString FakePrompter::GetOpenFileNameWithFilters(const QString& caption, const QString& folder,
                                                 const QStringList& filters, int selected,
                                                 const QString& proposedName, bool acceptNewName) {
    Asked& question = Record(QStringLiteral("Open"), caption, 0, caption);
    question.folder = folder;
    question.filters = filters;
    question.selectedFilter = selected;
    question.proposedName = proposedName;
    question.acceptNewName = acceptNewName;
    return NextText(caption).value_or(QString());
}

// The folder and filter arguments are neither recorded nor used.
QString FakePrompter::GetSaveFileName(const QString& caption, const QString&, const QString&) {
    Record(QStringLiteral("Save"), caption, 0, caption);
    return NextText(caption).value_or(QString());
}

QString FakePrompter::GetExistingDirectory(const QString& caption, const QString& folder) {
    Record(QStringLiteral("Folder"), caption, 0, caption).folder = folder;
    return NextText(caption).value_or(QString());
}

int FakePrompter::ShowPrompt(const PromptRequest& request) {
    // The whole request is kept, so a test can check its parts beyond the text and caption.
    Record(QStringLiteral("Prompt"), request.text, 0, request.caption).request = request;
    return NextAnswer(request.text);
}

const FakePrompter::Asked& FakePrompter::Last() const {
    // A static empty entry lets the caller go on reading fields after the failure instead of
    // crashing.
    static const Asked none;
    if (asked.empty()) {
        ADD_FAILURE() << "no question was asked";
        return none;
    }
    return asked.back();
}

}  // namespace korvane::test
