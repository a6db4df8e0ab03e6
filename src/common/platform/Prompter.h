#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// Message-box styles, added together as the program's callers give them (48 + 5 = 53).
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Message-box answers.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// One button of a modal prompt window: its caption, the answer value it gives and its tool tip.
struct PromptButton {
    QString objectName;  // "cmdYes", "cmdNoToAll", ...
    QString caption;     // "&Yes"
    int answer = 0;
    QString toolTip;
};

// A modal prompt window of the program (the long-path question, the recycle refusal, the
// duplicate question ...): a caption, a text and buttons that each answer with one value.
struct PromptRequest {
    QString window;   // the window's name, "frmAsk259", "frmOverrideRecycleFail", ...
    QString caption;  // the window title
    QString text;     // the question
    std::vector<PromptButton> buttons;
    int textColour = -1;           // the question's colour as 0xBBGGRR (255 is red); -1 the default
    int focusAnswer = 0;           // the button that has the focus when the window opens
    int closeAnswer = 0;           // the answer when the window is closed without a button
    bool buttonsInColumn = false;  // many long captions: one button under the other
};

// Every question the program asks goes through here: the real one shows Qt dialogs, the one in
// tests answers from a script and records what was asked.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box with the given style (buttons + icon + default button); returns the answer.
    // A box without its own title shows the program's name.
    virtual int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = {}) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText = {}) = 0;
    // File and folder dialogs; the empty text when cancelled.
    virtual QString GetOpenFileName(const QString& caption, const QString& folder,
                                    const QString& filter) = 0;
    // An open dialog with several filters ("Text Files (*.txt)"), the one at `selected` (from 0)
    // in force when it opens, proposing `proposedName` when one is given. With `acceptNewName`
    // it also takes a name that does not exist yet (a file an action is about to write), asking
    // nothing about replacing it. Dialogs that cannot preselect show the filters in their order.
    virtual QString GetOpenFileNameWithFilters(const QString& caption, const QString& folder,
                                               const QStringList& filters, int selected,
                                               const QString& proposedName = {},
                                               bool acceptNewName = false) {
        (void)selected;
        (void)proposedName;
        (void)acceptNewName;
        return GetOpenFileName(caption, folder, filters.join(QStringLiteral(";;")));
    }
    virtual QString GetSaveFileName(const QString& caption, const QString& folder,
                                    const QString& filter) = 0;
    virtual QString GetExistingDirectory(const QString& caption, const QString& folder) = 0;
    // A modal prompt window; returns the answer of the button pressed.
    virtual int ShowPrompt(const PromptRequest& request) = 0;
};

// The dialog filters of a filter text made of "description|patterns|" pairs
// ("Text Files (*.txt)|*.txt|Lists (*.txt;*.m3u)|*.txt;*.m3u|"): each description with its
// patterns, blank-separated, in parentheses: "Text Files (*.txt)", "Lists (*.txt *.m3u)". The
// pattern "*.*" (every file there) is "*" here, where a name need not hold a ".".
QStringList DialogFilters(const QString& pairs);

// The program's name, the title of a message box without its own.
inline QString ProgramName() {
    return QStringLiteral("Korvane");
}

}  // namespace korvane
