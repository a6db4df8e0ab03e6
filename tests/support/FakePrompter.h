#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

#include "common/platform/Prompter.h"

namespace korvane::test {

// Answers the program's questions from a script and records every question asked, so a test
// can check the exact text. An unscripted question fails the test.
class FakePrompter : public Prompter {
public:
    struct Asked {
        QString kind;  // "MsgBox", "InputBox", "Open", "Save", "Folder", "Prompt"
        QString text;
        int style = 0;
        QString title;
        PromptRequest request;  // for "Prompt"
        QString folder;         // the folder a file or folder dialog opened on
        QStringList filters;    // a file dialog's filters
        int selectedFilter = 0;
        QString proposedName;  // the name a file dialog proposed
        bool acceptNewName = false;
    };

    std::vector<Asked> asked;
    std::deque<int> answers;                   // MsgBox and ShowPrompt answers, in order
    std::deque<std::optional<QString>> texts;  // InputBox and dialog answers, in order

    void Answer(int value) { answers.push_back(value); }
    void AnswerText(std::optional<QString> value) { texts.push_back(std::move(value)); }

    int MsgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString GetOpenFileName(const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString GetOpenFileNameWithFilters(const QString& caption, const QString& folder,
                                       const QStringList& filters, int selected,
                                       const QString& proposedName = {},
                                       bool acceptNewName = false) override;
    QString GetSaveFileName(const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString GetExistingDirectory(const QString& caption, const QString& folder) override;
    int ShowPrompt(const PromptRequest& request) override;

    // The last question asked; fails the test when none was.
    const Asked& Last() const;

private:
    Asked& Record(const QString& kind, const QString& text, int style, const QString& title);
    int NextAnswer(const QString& what);
    std::optional<QString> NextText(const QString& what);
};

}  // namespace korvane::test
