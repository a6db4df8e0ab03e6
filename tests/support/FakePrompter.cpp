#include "support/FakePrompter.h"

#include <gtest/gtest.h>

namespace korvane::test {

int FakePrompter::NextAnswer(const QString& what) {
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << what.toStdString();
        return vbCancel;
    }
    const int value = answers.front();
    answers.pop_front();
    return value;
}

std::optional<QString> FakePrompter::NextText(const QString& what) {
    if (texts.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
        return std::nullopt;
    }
    auto value = texts.front();
    texts.pop_front();
    return value;
}

int FakePrompter::MsgBox(const QString& text, int style, const QString& title) {
    asked.push_back({QStringLiteral("MsgBox"), text, style, title, {}});
    return NextAnswer(text);
}

std::optional<QString> FakePrompter::InputBox(const QString& prompt, const QString& title,
                                              const QString&) {
    asked.push_back({QStringLiteral("InputBox"), prompt, 0, title, {}});
    return NextText(prompt);
}

QString FakePrompter::GetOpenFileName(const QString& caption, const QString&, const QString&) {
    asked.push_back({QStringLiteral("Open"), caption, 0, caption, {}});
    return NextText(caption).value_or(QString());
}

QString FakePrompter::GetSaveFileName(const QString& caption, const QString&, const QString&) {
    asked.push_back({QStringLiteral("Save"), caption, 0, caption, {}});
    return NextText(caption).value_or(QString());
}

QString FakePrompter::GetOpenFileNameWithStart(const QString& caption, const QString& folder,
                                               const QString& filter,
                                               const FileDialogStart& start) {
    asked.push_back({QStringLiteral("Open"), caption, 0, caption, {}, folder, filter, start});
    return NextText(caption).value_or(QString());
}

QString FakePrompter::GetSaveFileNameWithStart(const QString& caption, const QString& folder,
                                               const QString& filter,
                                               const FileDialogStart& start) {
    asked.push_back({QStringLiteral("Save"), caption, 0, caption, {}, folder, filter, start});
    return NextText(caption).value_or(QString());
}

QString FakePrompter::GetExistingDirectory(const QString& caption, const QString& folder) {
    asked.push_back({QStringLiteral("Folder"), caption, 0, caption, {}, folder});
    return NextText(caption).value_or(QString());
}

int FakePrompter::ShowPrompt(const PromptRequest& request) {
    asked.push_back({QStringLiteral("Prompt"), request.text, 0, request.caption, request});
    return NextAnswer(request.text);
}

const FakePrompter::Asked& FakePrompter::Last() const {
    static const Asked none;
    if (asked.empty()) {
        ADD_FAILURE() << "no question was asked";
        return none;
    }
    return asked.back();
}

}  // namespace korvane::test
