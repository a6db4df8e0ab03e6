/*
 * Answers the Prompter interface with Qt dialogs parented to owner_: message boxes, text input,
 * file and folder choosers, and the program's own prompt windows. ShowPrompt keeps each prompt
 * window's size and place by window name in places_, so a window laid out at its first question
 * comes back the same for the rest of the run.
 */
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <map>

#include "common/platform/Prompter.h"

class QWidget;

namespace korvane {

// Shows the program's questions as Qt dialogs, owned by the given window.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}
    // Only dialogs opened after this call are parented to the new owner; with a null owner they
    // open as top-level windows.
    void SetOwner(QWidget* owner) { owner_ = owner; }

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

private:
    QWidget* owner_ = nullptr;
    // Each prompt window's size and place when it last closed, by window name.
    struct Place {
        QSize size;
        QPoint position;
    };
    // Written when a prompt window closes and read before its next question; entries are never
    // removed, so a window name is measured only once.
    std::map<QString, Place> places_;
};

}  // namespace korvane
