/*
 * Builds the end-of-action report texts and prompts. DuplicatePolicyText says how duplicates were
 * handled and ActionVerbText supplies the verb; AlertActionResults joins the two into a special
 * rule's summary. Before that, AlertActionResults offers to open the error log when an automated
 * run had errors, and OpenErrorLog does the opening. The prompter and launcher come from
 * state.platform, and any step that needs one is skipped when it is null.
 */
#include "actions/ActionSummary.h"

#include "common/platform/Associations.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");

// Opens the program error log in the text editor; a start that fails is told.
void OpenErrorLog(AppState& state) {
    const QString file = state.paths.strErrorLogFile;
    Launcher* launcher = state.platform.launcher;
    // This text is what gets reported if no launcher exists or the editor command yields nothing
    // to start.
    QString error = QStringLiteral("no program could be started");
    bool started = false;
    if (launcher) {
        const ExternalPrograms& programs = state.programs;
        if (programs.blnNotepadFound) {
            // Only the first command line that CommandForEntry produces is used: its first element
            // is the program and the rest are its arguments.
            const std::vector<QStringList> launches =
                CommandForEntry(programs.strNotepadCommand, {file});
            if (!launches.empty() && !launches.front().isEmpty()) {
                const QStringList& launch = launches.front();
                started = launcher->Start(launch.front(), launch.mid(1), {}, &error);
            }
        } else {
            // Without a known editor, the file goes to the launcher's default opener instead.
            started = launcher->Open(file, &error);
        }
    }
    if (!started && state.platform.prompter) {
        state.platform.prompter->MsgBox(QStringLiteral("The text editor could not be started on ") +
                                            file + QStringLiteral(": ") + error,
                                        vbOKOnly + vbExclamation);
    }
}

}  // namespace

// The boxes are checked in the order Ask, OverWrite, SkipAll, Rename, and the first one equal to 1
// decides the text. If none is ticked, the result is empty. Under Ask, the wording follows the
// last answer given on the Ask form.
QString DuplicatePolicyText(const AppState& state, const PolicyBoxes& boxes) {
    if (boxes.chkAsk == 1) {
        QString ending;
        switch (state.answers.bytAskAnswer) {
            case AskSkip:
            case AskSkipAll:
                ending = QStringLiteral(" skip duplicate(s).)");
                break;
            case AskOverwrite:
            case AskOverwriteAll:
                ending = QStringLiteral(" overwrite duplicate(s).)");
                break;
            case AskRename:
            case AskRenameAll:
                ending = QStringLiteral(" rename duplicate(s).)");
                break;
            case AskCancel:
                ending = QStringLiteral(" Cancel).");
                break;
            case AskDeleteReplace:
            case AskDeleteReplaceAll:
                // Delete-and-replace is the only answer whose wording depends on whether the
                // action moves or copies.
                ending = state.actionWindow.blnActionIsMove
                             ? QStringLiteral(" recycle object and move.)")
                             : QStringLiteral(" recycle object and copy.)");
                break;
            // An unrecognised answer leaves the ending empty, so the text stops right after "was
            // -".
            default:
                break;
        }
        // The ending closes the parenthesis opened here. For Cancel, the ending puts the period
        // after the parenthesis rather than inside it.
        return QStringLiteral(
                   " acted upon as per the options you chose on the Ask form. (Your last choice "
                   "was -") +
               ending;
    }
    if (boxes.chkOverWrite == 1)
        return QStringLiteral(" overwritten as duplicates.");
    if (boxes.chkSkipAll == 1)
        return QStringLiteral(" skipped as duplicates.");
    if (boxes.chkRename == 1)
        return QStringLiteral(" renamed as duplicates.");
    return {};
}

QString ActionVerbText(const AppState& state) {
    return state.actionWindow.blnActionIsMove ? QStringLiteral(" moved or")
                                              : QStringLiteral(" copied or");
}

void AlertActionResults(AppState& state, const PolicyBoxes& boxes, bool specialRule,
                        const QString& ruleText) {
    const ActionWindowState& window = state.actionWindow;
    Prompter* prompter = state.platform.prompter;
    const QString p = DuplicatePolicyText(state, boxes);
    const QString v = ActionVerbText(state);

    // The error-log offer depends only on errors, automatic mode and a Yes answer, so it can
    // appear even when no special rule ran.
    if (window.blnActionHadErrors && state.options.blnAutoMode && prompter &&
        prompter->MsgBox(
            QStringLiteral(
                "Error has occurred, would you like to view the Program Error log file?"),
            vbYesNo + vbQuestion) == vbYes) {
        OpenErrorLog(state);
    }
    // Everything below applies only to a special rule, and only when there is a prompter to show
    // it.
    if (!specialRule || !prompter)
        return;

    // An object that failed is an error condition of the rule's action too.
    if (!window.blnSpecialRuleFailed && !window.blnActionHadErrors) {
        prompter->MsgBox(
            QStringLiteral(
                "No error conditions occured during Special Rule. Objects were successfully") +
                v + p + QStringLiteral(" See the action log for more details."),
            vbOKOnly);
        return;
    }
    // When no too-far position was recorded, a sample marker "*2*" is shown in its place.
    const QString mark =
        window.strRuleTooFarPosition.isEmpty()
            ? QStringLiteral(" example - *2*")
            : QStringLiteral(" - *") + window.strRuleTooFarPosition + QStringLiteral("*");
    const QString searchSet = window.blnRuleHasSearchSet
                                  ? QStringLiteral(" - ") + window.strRuleSearchSet
                                  : QStringLiteral(" example - |2,2|");
    // For example, with success count 5, blnActionIsMove set and only OverWrite ticked, this reads
    // "5 - objects were successfully moved or overwritten as duplicates. ".
    QString text = QStringLiteral("Rule text used: ") + kBreak + kBreak + ruleText + kBreak +
                   kBreak + QString::number(window.lngRuleSuccessCount) +
                   QStringLiteral(" - objects were successfully") + v + p + QStringLiteral(" ") +
                   kBreak + kBreak + QString::number(window.lngRuleNoFolderCount) +
                   QStringLiteral(" - objects did not find a destination folder.");
    // The last failed search path is added only when at least one object found no destination
    // folder.
    if (window.lngRuleNoFolderCount > 0) {
        text += kBreak + kBreak + QStringLiteral("The last search path that failed was: ") +
                kBreak + kBreak + window.strLastFailedSearchPath;
    }
    text += kBreak + kBreak + QString::number(window.lngRuleSearchSetTooFarCount) +
            QStringLiteral(" - objects path/name were shorter than character ") +
            QStringLiteral("position typed into the Search Set of the Special Rule.") + searchSet +
            QStringLiteral("  If any had exceeded, they would have ") +
            QStringLiteral("matched anything so the object was skipped entirely.");
    text += kBreak + kBreak + QString::number(window.lngRuleMarkTooFarCount) +
            QStringLiteral(" - objects path/name were shorter than character ") +
            QStringLiteral(
                "position typed into the Replacement Character of the Special Rule or there was "
                "a misplaced colon.") +
            mark;
    text += kBreak + kBreak + QStringLiteral("See the action log for more details.");
    prompter->MsgBox(text, vbOKOnly);
}

}  // namespace korvane
