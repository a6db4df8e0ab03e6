/*
 * Drives the Edit Links button as a two-state toggle kept in on_. The first press shows the
 * warning prompt, writes the edit file and opens the editor through OpenTargetPathFile, then
 * changes the caption to Save Targets. The second press reads the file back through
 * SaveTargetPathFile and turns the mode off. Each press copies the list rows out, passes them on,
 * and applies them back, so deselections show in the list. While on_ is set, DropListRequest turns
 * away list changes so the rows keep pairing with the file by position.
 */
#include "shell/ShortcutEditMode.h"
#include "shell/OpeningObjects.h"

#include <QStringList>

#include "common/ActionLog.h"
#include "common/LogFile.h"
#include "shell/ShortcutEditFile.h"
#include "shell/ShortcutSupport.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Columns 12 to 18 inclusive, seven in all. blnListItems must hold index 18.
constexpr int kFirstShortcutColumn = 12;
constexpr int kLastShortcutColumn = 18;

// Paragraphs are separated by one blank line.
QString Paragraphs(const QStringList& paragraphs) {
    return paragraphs.join(kCrLf + kCrLf);
}

const QString kEditError =
    QStringLiteral("Error has occurred in Edit Link Files (Shortcut), refresh the search.");

}  // namespace

QString EditLinksCaption() {
    return QStringLiteral("Edi&t Links (shortcuts)");
}

QString SaveTargetsCaption() {
    return QStringLiteral("  Save &Targets");
}

QString EditTargetsToolTip() {
    return QStringLiteral("Edit the shortcut information for the selected shortcuts.    (Links)");
}

QString ShortcutsWarningCaption() {
    return QStringLiteral("**** - Edit Shortcuts Mode - **** Click Here to Cancel");
}

QString ShortcutWarningTitle() {
    return QStringLiteral("Edit Links (shortcuts) in Bulk");
}

QString ShortcutWarningTopText() {
    return Paragraphs({
        QStringLiteral("After you select OK, a text editor window will open listing the details "
                       "of the shortcuts ") +
            QStringLiteral("you selected. Editing the details and saving the file Korvane will be "
                           "able to apply all the changes you made. "),
        QStringLiteral("I recommend you cancel and use the copy button to make a backup before "
                       "editing."),
        QStringLiteral("A good way of making many changes quickly is to use the Find and Replace "
                       "window of the text editor."),
        QStringLiteral("You don't have to change anything. But you can not get out of Shortcut "
                       "Editing Mode ") +
            QStringLiteral("until you either select 'Save Targets', press cancel in menu bar or "
                           "close Korvane. ") +
            QStringLiteral("After you select 'Save Targets' you have the opportunity to cancel."),
        QStringLiteral("Korvane does NOT allow editing of lnk(s) and url(s) that have no "
                       "TargetPath. You must edit those manually.") +
            QStringLiteral(" Some shortcuts point at something that is not a file, such as a "
                           "settings page or a folder of the desktop, and have no target path "
                           "that can be read, shortcuts like: ") +
            QStringLiteral("'computer.lnk'."),
    });
}

QString ShortcutWarningBottomText() {
    return QStringLiteral(
        "Internet shortcuts use codes for HotKeys. See Internet HotKey document for information "
        "on HotKey codes.");
}

PromptRequest ShortcutWarningRequest() {
    PromptRequest request;
    request.window = QStringLiteral("frmShortcutWarning");
    request.caption = ShortcutWarningTitle();
    request.text = ShortcutWarningTopText() + kCrLf + kCrLf + ShortcutWarningBottomText();
    request.buttons = {
        {QStringLiteral("cmdOk"), QStringLiteral("OK"), ShortcutWarningOk, {}},
        {QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), ShortcutWarningCancel, {}}};
    request.focusAnswer = ShortcutWarningOk;
    request.closeAnswer = ShortcutWarningCancel;
    return request;
}

bool NamesShortcutFiles(const QString& searchFor) {
    const QString lower = searchFor.toLower();
    // This is a case-insensitive substring test, so "A.LNK" matches, and so does any text with
    // ".url" anywhere in it.
    return lower.contains(QLatin1String(".lnk")) || lower.contains(QLatin1String(".url"));
}

void MarkShortcutColumns(OptionSettings& options, bool shown) {
    for (int column = kFirstShortcutColumn; column <= kLastShortcutColumn; ++column)
        options.blnListItems[size_t(column)] = shown;
}

ShortcutEditMode::ShortcutEditMode(AppState& state, ShortcutEditModeHost& host,
                                   ShortcutFiles& files)
    : state_(state), host_(host), files_(files) {}

void ShortcutEditMode::cmdEditTargets_Click() {
    if (on_)
        SecondPress();
    else
        FirstPress();
}

void ShortcutEditMode::FirstPress() {
    // The banner is shown before the prompt and hidden again if the user cancels.
    host_.ShowShortcutsWarning(true);
    // The answer of an earlier warning never stands for this one.
    state_.answers.bytShortcutWarningAnswer = 0;
    // With no prompter the prompt counts as Cancel.
    const int answer = state_.platform.prompter
                           ? state_.platform.prompter->ShowPrompt(ShortcutWarningRequest())
                           : int(ShortcutWarningCancel);
    // Any answer other than OK, closing the window included, is stored as Cancel.
    state_.answers.bytShortcutWarningAnswer =
        std::uint8_t(answer == ShortcutWarningOk ? ShortcutWarningOk : ShortcutWarningCancel);
    if (state_.answers.bytShortcutWarningAnswer == ShortcutWarningCancel) {
        host_.ShowShortcutsWarning(false);
        return;
    }
    host_.SetStatus(QStringLiteral("Building Target Path File"));
    std::vector<ShortcutRow> rows = host_.ShortcutRowsOfList();
    OpenTargetPathFile(state_, rows, session_, host_);
    // The rows are applied back even on failure, so rows deselected while building the file show
    // in the list.
    host_.ApplyShortcutRows(rows);
    // The mode turns on only when the file was written and the editor started for at least one
    // record.
    if (!session_.blnLinkEditError && !session_.blnNoLinksToEdit) {
        on_ = true;
        host_.SetEditTargetsCaption(SaveTargetsCaption());
    } else {
        if (session_.blnNoLinksToEdit) {
            TellUser(state_,
                     QStringLiteral("No 'lnk' or 'url' files to edit here.") + kCrLf + kCrLf +
                         QStringLiteral(
                             "Only select those with a Target Path. It is not allowed to edit "
                             "'lnk' or 'url' files with no Target Path") +
                         QStringLiteral("If you need to, edit those manually first."));
        } else {
            TellUser(state_, kEditError);
        }
        // The banner stays: choosing it unlocks a window the failure left locked.
        session_.blnLinkEditError = false;
        session_.blnNoLinksToEdit = false;
    }
    host_.SetStatus(QString());
}

void ShortcutEditMode::SecondPress() {
    host_.SetStatus(QStringLiteral("Updating List Display"));
    std::vector<ShortcutRow> rows = host_.ShortcutRowsOfList();
    // The search folder and date type come from the host at the time of this press, not from the
    // first one.
    SaveTargetPathFile(state_, rows, session_, host_, host_.CurrentSearchFolder(),
                       host_.ListDateType(), files_);
    host_.ApplyShortcutRows(rows);
    // The mode turns off whether or not the read-back succeeded.
    on_ = false;
    host_.SetEditTargetsCaption(EditLinksCaption());
    if (session_.blnLinkEditError) {
        TellUser(state_, kEditError);
        session_.blnLinkEditError = false;
        // A refused or failed read-back returns with the window still locked, so it is unlocked
        // here.
        host_.ReEnableFormForLinkEdit();
    }
    host_.ShowShortcutsWarning(false);
}

// Cancelling does not read the edit file, so no row or shortcut changes.
void ShortcutEditMode::mnuShortcutsWarning_Click() {
    host_.ReEnableFormForLinkEdit();
    on_ = false;
    host_.SetEditTargetsCaption(EditLinksCaption());
    WriteToActionLog(state_,
                     LogTime(state_) + QStringLiteral(" User cancelled Shortcut Editing Mode."));
    host_.ShowShortcutsWarning(false);
}

bool ShortcutEditMode::DropListRequest(const QString& request) {
    // A true result means the request was turned away and logged. False leaves it to the caller.
    if (!on_)
        return false;
    WriteToActionLog(state_, LogTime(state_) + QLatin1Char(' ') + request +
                                 QStringLiteral(" was not done: Shortcut Editing Mode is on and "
                                                "the list must stay as the edit file was "
                                                "written."));
    return true;
}

}  // namespace korvane
