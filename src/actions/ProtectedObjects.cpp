/*
 * Decides whether a dot-named object is protected from the running action, and asks the user
 * whether to lift that protection where the action would replace or delete it. IsHiddenOrSystem
 * looks the object up, reports a failed look-up through ReportUnreadable, and reuses an earlier
 * answer given for all objects. Otherwise it builds a question that OverrideDialogPrompt turns
 * into a five-button prompt. The answer stays in state.answers.bytOverrideAnswer, where later
 * calls and the caller read it, and each answer is written to the action log.
 */
#include "actions/ProtectedObjects.h"

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Joins message lines, and the line breaks inside the prompt questions.
const QString kBreak = QStringLiteral("\r\n");
constexpr int kRed = 255;

// Every log line written here starts with the log time.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// Tells of an object that could not be looked at: a box, or in Automatic Mode a log line.
void ReportUnreadable(AppState& state, const QString& displayPath, const FsResult& failure,
                      bool isFile) {
    ErrorContext& e = state.error;
    // Both not-found codes count as gone, so a folder is reported as a missing path whichever of
    // the two the file system gave.
    const bool gone = failure.number == kErrFileNotFound || failure.number == kErrPathNotFound;
    // A missing folder is a missing path; a missing file is a missing file unless its folder
    // went too.
    const int number = gone && !isFile ? kErrPathNotFound : failure.number;
    // The empty entries become blank lines once joined with kBreak, and the same list is written
    // line by line to the log in Automatic Mode.
    QStringList message;
    if (number == kErrPathNotFound) {
        message = {QStringLiteral(" Unable to get object: "), QString(), displayPath, QString(),
                   QStringLiteral("Most likely the object was deleted or has a special security "
                                  "lock.")};
    } else if (number == kErrFileNotFound) {
        message = {QStringLiteral(" Unable to get attributes for: "), QString(), displayPath,
                   QString(),
                   QStringLiteral("Most likely open or has special attributes or security lock "
                                  "or is missing.")};
    } else {
        message = {QStringLiteral(" Unexpected error ") + QString::number(number) +
                   QLatin1Char(' ') + failure.description};
    }
    // The joined text is kept in state.error only while the box and LogError use it, and it is
    // cleared at the end so no later error shows it.
    e.strErrMessage = message.join(kBreak);
    const bool known = number == kErrPathNotFound || number == kErrFileNotFound;
    // Interactively every failure gets a box. In Automatic Mode only the two not-found cases reach
    // the action log, and any other code always goes to LogError as well.
    if (!state.options.blnAutoMode) {
        if (state.platform.prompter)
            state.platform.prompter->MsgBox(e.strErrMessage, vbOKOnly);
    } else if (known) {
        WriteToActionLog(state, TimedLines(state, message));
    }
    if (!known) {
        LogError(state, number, failure.description, QStringLiteral("IsHiddenOrSystem"),
                 QStringLiteral("Module1"), displayPath, {}, 0, e.strErrMessage, {},
                 isFile ? kKindFile : kKindFolder);
    }
    e.strErrMessage.clear();
}

}  // namespace

PromptRequest OverrideDialogPrompt(const QString& question) {
    // The five buttons map to the answer values that the switch at the end of IsHiddenOrSystem
    // reads back.
    PromptRequest request;
    request.window = QStringLiteral("frmOverrideDialog");
    request.caption = QStringLiteral("Override System/Hidden Exclusion?");
    request.text = question;
    request.textColour = kRed;
    request.buttons = {
        {QStringLiteral("cmdYes"), QStringLiteral("&Yes"), Yes,
         QStringLiteral("Yes Override This Object")},
        {QStringLiteral("cmdNo"), QStringLiteral("&No"), No,
         QStringLiteral("Do Not Override This Object")},
        {QStringLiteral("cmdYesToAll"), QStringLiteral("Y&esToAll"), YesToAll,
         QStringLiteral("Override All Objects")},
        {QStringLiteral("cmdNoToAll"), QStringLiteral("N&o to all"), NoToAll,
         QStringLiteral("Do Not Override ANY Objects")},
        {QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Cancel,
         QStringLiteral("Cancel the rest of the action completely.")},
    };
    // Enter answers No, and so does closing the window.
    request.focusAnswer = No;
    request.closeAnswer = No;
    return request;
}

// Returns false quickly for names without a leading dot. The attribute flags and the stored answer
// decide the remaining cases, and the prompt is shown only for Delete or an overwrite.
bool IsHiddenOrSystem(AppState& state, const QString& displayPath, const QString& workingPath,
                      bool isFile, bool forOverwrite) {
    // Only a name that begins with "." is hidden here, and nothing is a system object; an object
    // with any other name is never protected and needs no look-up.
    if (!GetObjectName(workingPath).startsWith(QLatin1Char('.')))
        return false;
    // Stat fills `failure` when it cannot read the object. That failure is what ReportUnreadable
    // describes.
    FsResult failure;
    const ObjectInfo info =
        state.platform.fs ? state.platform.fs->Stat(workingPath, &failure) : ObjectInfo{};
    if (!info.exists()) {
        // The caller goes ahead and meets the problem itself.
        ReportUnreadable(state, displayPath, failure, isFile);
        return false;
    }
    // A dot-named object whose attributes carry neither flag is treated normally.
    if ((info.attributes & (kAttrHidden | kAttrSystem)) == 0)
        return false;

    DialogAnswers& answers = state.answers;
    // An earlier answer for all objects settles this one without a prompt: NoToAll protects the
    // object and YesToAll lifts the protection.
    if (answers.bytOverrideAnswer == NoToAll)
        return true;
    if (answers.bytOverrideAnswer == YesToAll)
        return false;

    const QString kind = isFile ? QStringLiteral("File ") : QStringLiteral("Folder ");
    QString question;
    if (state.action.strAction == QLatin1String("Delete")) {
        question = displayPath + kBreak +
                   QStringLiteral(" has the attribute(s) system or hidden. ") + kBreak + kind +
                   QStringLiteral("was not deleted.") + kBreak + kBreak +
                   QStringLiteral("Would you like to delete anyway?");
    } else if (!forOverwrite) {
        // A copy stays a copy, a move becomes one: nothing to ask.
        if (state.action.strAction == QLatin1String("Move") && !answers.blnSysHiddenWarned) {
            if (state.platform.prompter) {
                state.platform.prompter->MsgBox(
                    displayPath + kBreak + kBreak +
                        QStringLiteral(" has the attribute(s) system or hidden. ") + kBreak +
                        kBreak + kind + displayPath +
                        QStringLiteral(
                            ", and all others like it, will be copied and the original will still "
                            "exist.") +
                        kBreak + QStringLiteral("Assuming there are no other errors.") + kBreak +
                        kBreak +
                        QStringLiteral("You will not see this warning again this session."),
                    vbOKOnly);
            }
            // Set even when no prompter exists, so a move warns at most once per run.
            answers.blnSysHiddenWarned = true;
        }
        return true;
    } else {
        question = displayPath + kBreak +
                   QStringLiteral(" has the attribute(s) system or hidden. ") + kBreak + kind +
                   QStringLiteral("was not overwritten. ") + kBreak + kBreak +
                   QStringLiteral("Would you like to overwrite anyway?");
    }

    // Shown in Automatic Mode too: protection is only ever lifted by the user.
    state.strActiveForm = QStringLiteral("frmOverrideDialog");
    // Preset to No, so No is what stays stored while the window is open or when there is no
    // prompter.
    answers.bytOverrideAnswer = No;
    const int given = state.platform.prompter
                          ? state.platform.prompter->ShowPrompt(OverrideDialogPrompt(question))
                          : int{No};
    // Any value returned outside the No to Cancel range is stored as No, like Enter or closing the
    // window.
    answers.bytOverrideAnswer =
        static_cast<std::uint8_t>(given >= No && given <= Cancel ? given : int{No});

    // Yes and YesToAll return false, so the object is handled normally; No, NoToAll and Cancel
    // keep it protected. Cancel is left in bytOverrideAnswer for the caller to end its action, and
    // only the two for-all answers are reused by later calls.
    switch (answers.bytOverrideAnswer) {
        case Yes:
            Log(state, QStringLiteral(" User selected override to: ") + displayPath);
            return false;
        case NoToAll:
            Log(state, QStringLiteral(" User selected do not override to all at: ") + displayPath);
            return true;
        case YesToAll:
            Log(state, QStringLiteral(" User selected override to all at: ") + displayPath);
            return false;
        case Cancel:
            Log(state,
                QStringLiteral(" User selected cancel to all in override form at: ") + displayPath);
            return true;
        default:
            Log(state, QStringLiteral(" User selected do not override to: ") + displayPath);
            return true;
    }
}

}  // namespace korvane
