/*
 * Handles a press of OK in the action window. RunActionPress clears the answers left from earlier
 * actions, then settles the destination text: it trims spaces, substitutes a short path when the
 * text is too long, replaces an All Users path, and expands variables. Inside a scope that limits
 * the trash's "for all" answers to this command, copy and move actions go to CopyMoveRoad, which
 * picks the automated move, folder-name or copy/move road; other actions go to the optional
 * hand-off. Each road checks the destination, takes the duplicate policy from the first ticked
 * box, confirms where a user can answer, and runs the duplicate loop through RunPolicy.
 * PressFailures answers failures from that loop, and EndPress turns the road's ending into hiding,
 * re-enabling or reporting.
 */
#include "actions/ActionPress.h"

#include "actions/ActionSummary.h"
#include "actions/CopyMove.h"
#include "actions/DestinationPaths.h"
#include "actions/SpecialRule.h"
#include "common/ActionLog.h"
#include "common/EnvVars.h"
#include "common/ErrorHandler.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/RecycleBin.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// CRLF line break used inside message texts.
const QString kBreak = QStringLiteral("\r\n");
const QString kWindow = QStringLiteral("frmDialog");
// These action names are compared with strAction to choose the road.
const QString kCopy = QStringLiteral("Copy");
const QString kMove = QStringLiteral("Move");
const QString kAutomatedMove = QStringLiteral("Automated Move");
const QString kFolderName = QStringLiteral("CopyRenameAsFolderName");
const QString kNoFolder = QStringLiteral("It appears you did not select a destination folder. ");

// Puts LogTime's stamp in front of every line written to the action log.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// With no prompter the answer is vbCancel, so every confirmation that must equal vbOK counts as
// declined.
int Box(AppState& state, const QString& text, int style) {
    return state.platform.prompter ? state.platform.prompter->MsgBox(text, style) : vbCancel;
}

RoadEnding Refuse(AppState& state, const QString& text) {
    Box(state, text, vbOKOnly);
    return RoadEnding::Refused;
}

// Index of the first of the four option buttons that is on, or -1 if none is. Callers index
// strStructureName only when the result is at least 0.
int FirstOn(const std::array<bool, 4>& buttons) {
    for (int i = 0; i < 4; ++i) {
        if (buttons[size_t(i)])
            return i;
    }
    return -1;
}

// lngSelUBound is the last index of the selection, so -1 or less means nothing is selected.
bool NothingSelected(const AppState& state) {
    return state.selection.lngSelUBound <= -1;
}

bool AutomatedRun(const AppState& state) {
    return state.automation.blnAutoMove || state.automation.blnAutoPlaylist;
}

// Without a mount table, an empty FixedMounts, built once, is used instead.
const Mounts& MountTable(const AppState& state) {
    static const FixedMounts kRootOnly({});
    return state.platform.mounts ? *state.platform.mounts : static_cast<const Mounts&>(kRootOnly);
}

enum class Policy { None, RenameAll, SkipAll, OverwriteAll, Ask };

// The first ticked box wins, in this order; a grey box counts as ticked.
Policy ChosenPolicy(const PolicyBoxes& boxes) {
    // Any non-zero box state counts as ticked. Rename All is tested first, so it wins when several
    // boxes are ticked.
    if (boxes.chkRename != 0)
        return Policy::RenameAll;
    if (boxes.chkSkipAll != 0)
        return Policy::SkipAll;
    if (boxes.chkOverWrite != 0)
        return Policy::OverwriteAll;
    if (boxes.chkAsk != 0)
        return Policy::Ask;
    return Policy::None;
}

const QString kNoPolicy = QStringLiteral(
    "No choice for duplicates is ticked. Tick Overwrite All, Rename All, Skip All or Ask Me For "
    "All, then press OK again.");

// Runs the loop of the policy over the selection. `logLines` writes the choice first, with
// `askLine` for Ask; `overwriteMessage` tells a move that Overwrite All becomes Skip All.
LoopEnd RunPolicy(AppState& state, ActionPressWindow& window, LoopFailureHandler& failures,
                  Policy policy, const PolicyBoxes& boxes, bool logLines, const QString& askLine,
                  bool overwriteMessage) {
    // DuplicateRun is handed the destination controls as they are read now, the folder-rename box
    // and the failure handler.
    ActionContext action{state, &window};
    DuplicateRun run(action, window.ReadDestinationControls(), boxes.rule, boxes.chkFolderRename,
                     &failures);
    switch (policy) {
        case Policy::RenameAll:
            if (logLines)
                Log(state, QStringLiteral(" User selected to rename all duplicates ") +
                               QStringLiteral("at start."));
            return run.RenameObjAll();
        case Policy::SkipAll:
            if (logLines)
                Log(state, QStringLiteral(" User selected to skip all duplicates ") +
                               QStringLiteral("at start."));
            return run.SkipAll();
        case Policy::OverwriteAll:
            if (logLines)
                Log(state, QStringLiteral(" User selected to overwrite all duplicates ") +
                               QStringLiteral("at start."));
            // A move never overwrites: Overwrite All runs as Skip All. The box saying so appears
            // only when `overwriteMessage` is set, which the automated move does not set.
            if (state.actionWindow.blnActionIsMove) {
                if (overwriteMessage)
                    Box(state,
                        QStringLiteral("Overwrite can not be performed when moving files.") +
                            kBreak + QStringLiteral("This will skip all duplicates found."),
                        vbOKOnly);
                return run.SkipAll();
            }
            return run.OverWriteAll();
        case Policy::Ask:
            if (logLines)
                Log(state, askLine + QStringLiteral("at start."));
            // The standing Ask answer is reset before the Ask loop, so no answer from an earlier
            // run carries over.
            state.answers.bytAskAnswer = AskSkip;
            return run.Ask();
        case Policy::None:
            break;
    }
    // Each caller refuses or skips on Policy::None before calling, so this return is reached only
    // if that order changes.
    return LoopEnd::Completed;
}

// The refusal a destination root earns, if any.
std::optional<RoadEnding> CheckRoot(AppState& state, const QString& root, int mode) {
    const FileSystem& fs = *state.platform.fs;
    if (fs.Exists(root) && !fs.FolderExists(root))
        return Refuse(state,
                      root + QStringLiteral(" is a file, you can not copy objects inside it."));
    if (root.size() <= 1)
        return Refuse(state, kNoFolder);
    if (mode == OneLocation && !root.contains(QLatin1Char('/')))
        return Refuse(state, kNoFolder);
    return std::nullopt;
}

// The warning before a mirror onto the mount the objects come from.
void WarnOfMirrorOntoOriginals(AppState& state, const DestinationControls& controls,
                               QString& prefix) {
    // Runs only for Mirroring with a non-empty selection. It compares the drive of the destination
    // with that of the first selected object only.
    if (FirstOn(controls.optStructure) != Mirroring || NothingSelected(state))
        return;
    const int mode = FirstOn(controls.optTo);
    const QString destination =
        mode == MultipleLocations ? state.actionWindow.strDestRoot[1] : controls.strDirText;
    if (destination.isEmpty())
        return;
    const Mounts& mounts = MountTable(state);
    // When both lie on the same drive or share, the warning is added to the prefix shown before
    // the confirmation.
    if (GetDriveOrShare(destination, mounts) ==
        GetDriveOrShare(state.selection.strSelPathName.front(), mounts)) {
        prefix += QStringLiteral("You are about to copy file(s)\\folder(s) ") + kBreak +
                  QStringLiteral("on to the very same location(s) as the original(s).") + kBreak +
                  kBreak;
    }
}

// The position is 1-based: "&Copy" gives 1. A caption without '&' gives indexOf -1 + 1 = 0.
QString WithoutAccessKey(QString caption) {
    bool nothingFound = false;
    RemoveCharacter(qint32(caption.indexOf(QLatin1Char('&')) + 1), caption, nothingFound, false);
    return caption;
}

RoadEnding CopyOrMoveRoad(AppState& state, ActionPressWindow& window,
                          LoopFailureHandler& failures) {
    ActionWindowState& w = state.actionWindow;
    const QString& action = state.action.strAction;
    const DestinationControls controls = window.ReadDestinationControls();
    const PolicyBoxes boxes = window.ReadPolicyBoxes();
    const int mode = FirstOn(controls.optTo);
    const int structure = FirstOn(controls.optStructure);
    const QString text = controls.strDirText;
    QString prefix;

    // The Up Folder Tree check applies only to Move; an up-tree copy goes on without it.
    if (mode == UpFolderTree && action == kMove) {
        if (IsBlankOrZero(LooseValue(controls.strFolderTreeText))) {
            window.FocusFolderTree();
            return Refuse(state,
                          QStringLiteral("Must have a value of one or greater in the 'Up Folder "
                                         "Tree' textbox."));
        }
    } else if (mode == OneLocation || mode == MultipleLocations) {
        // '*' and '|' are refused in the typed destination for one or several locations.
        if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('|')))
            return Refuse(state,
                          QStringLiteral("There is an asterick '*' or bar '|' in the destination "
                                         "path."));
        QString root = text;
        // For a copy to several locations, the root checked is the first root when mirroring, and
        // otherwise the folder below the first root named by the text. In all other cases it is
        // the typed text.
        if (action == kCopy && mode == MultipleLocations) {
            const QString& first = w.strDestRoot[1];
            root = structure == Mirroring ? first : FolderBelowRoot(first, text);
            // A root at or over maxPath is replaced by its short path. An unchanged path or one
            // still over the limit ends the road after the critical box.
            if (root.size() >= state.platform.limits.maxPath) {
                std::uint8_t code = ShortPathUnchanged;
                root = GetShortPathNameReturnCodes(state, root, false, code);
                if (code == ShortPathUnchanged || code == ShortPathStillOver259) {
                    Box(state,
                        root + QStringLiteral(" exceeds ") +
                            QString::number(state.platform.limits.maxPath) +
                            QStringLiteral(" characters in length AND ") +
                            QStringLiteral(
                                "the folder portion does not exist. Was unable to calculate a "
                                "short path to substitute."),
                        vbOKOnly + vbCritical);
                    return RoadEnding::Refused;
                }
            }
        }
        if (const auto refusal = CheckRoot(state, root, mode))
            return *refusal;
        // The loop condition includes the mode, so roots 2 to intDestRootCount are checked only
        // for multiple locations, after root 1 passed CheckRoot.
        for (int index = 2; index <= w.intDestRootCount && mode == MultipleLocations; ++index) {
            if (const auto refusal = CheckRoot(state, w.strDestRoot[size_t(index)], mode))
                return *refusal;
        }
    } else if (mode == SpecialRule) {
        // Any result other than kRuleOk ends the road with no further box here.
        if (CheckSpecialRule(state, text) != kRuleOk)
            return RoadEnding::Refused;
        // A text longer than 4 characters that contains a dot only adds a warning: "/tmp/a.b" (8
        // characters) is warned about. "a.b" gets no warning and is not refused, because it is
        // longer than 1 character.
        if (text.size() > 4 && text.contains(QLatin1Char('.'))) {
            prefix = QStringLiteral("It appears you did not select a destination folder.") +
                     kBreak + text + QStringLiteral(" may have an extension.") + kBreak + kBreak;
        } else if (text.size() <= 1) {
            return Refuse(state, kNoFolder + kBreak + kBreak);
        }
    }

    // Runs after the mode checks, so the mirror warning follows any extension warning in the
    // prefix.
    WarnOfMirrorOntoOriginals(state, controls, prefix);
    const Policy policy = ChosenPolicy(boxes);
    if (policy == Policy::None)
        return Refuse(state, kNoPolicy);

    const QString caption = window.MainCaption();
    // When no structure button is on, the name at index 0 is used.
    const QString name =
        structure >= 0 ? w.strStructureName[size_t(structure)] : w.strStructureName[0];
    QString question;
    switch (mode) {
        case OneLocation:
            question = QStringLiteral("Are you sure you want to ") + caption + QLatin1Char(' ') +
                       text + QStringLiteral(" using folder structure - ") + name +
                       QStringLiteral(" ?");
            break;
        case MultipleLocations:
            question = QStringLiteral("Are you sure you want to ") + caption + QLatin1Char(' ') +
                       (structure == Mirroring ? w.strDestRoot[1]
                                               : FolderBelowRoot(w.strDestRoot[1], text)) +
                       QStringLiteral(" and other destination folders?") + kBreak +
                       QStringLiteral("Using folder structure - ") + name + QStringLiteral(" ?");
            break;
        case UpFolderTree:
            question = (boxes.chkFolderRename
                            ? QStringLiteral("Are you sure you want to move and rename object(s) ")
                            : QStringLiteral("Are you sure you want to move object(s) ")) +
                       QStringLiteral("up folder tree ") + controls.strFolderTreeText +
                       QStringLiteral(" folder(s)?") + kBreak +
                       QStringLiteral("Using folder structure - ") + name + QStringLiteral(" ?");
            break;
        // The default case covers Special Rule and also a mode of -1.
        default:
            question = QStringLiteral("Are you sure you want to ") + caption +
                       QStringLiteral(" to varying folders using Special Rule - ") + text +
                       QStringLiteral("?");
            break;
    }
    // Any answer but OK leaves the window open; nothing has been changed or logged at this point.
    if (Box(state, prefix + question, vbOKCancel + vbInformation) != vbOK)
        return RoadEnding::StayOpen;

    // The special-rule counters are reset and the MPL editor is closed only after the user said
    // OK.
    if (mode == SpecialRule)
        ResetSpecialRuleCounters(w);
    if (mode == MultipleLocations) {
        // strMplFile is reduced to what GetObjectName returns for it.
        w.strMplFile = GetObjectName(w.strMplFile);
        window.EndMplEditor();
    }
    // The selection is checked after the confirmation, so the user may see the question before
    // learning nothing was selected.
    if (NothingSelected(state)) {
        Box(state, QStringLiteral("nothing was selected"), vbOKOnly);
        return RoadEnding::StayOpen;
    }
    Log(state, QStringLiteral(" User selected to ") + action +
                   QStringLiteral("objects to folder: ") + text + QStringLiteral(" Using ") +
                   WithoutAccessKey(window.DestinationModeCaption(mode)));
    const LoopEnd end =
        RunPolicy(state, window, failures, policy, boxes, true,
                  QStringLiteral(
                      " User selected to be asked when duplicates, in the destination are found, "),
                  true);
    // Whatever the loop did, moved objects are no longer where the list shows them.
    if (action == kMove || w.blnActionIsMove)
        state.action.blnActionDone = true;
    // Only a failed loop counts as an error; Completed and the other endings both finish.
    return end == LoopEnd::Failed ? RoadEnding::Errored : RoadEnding::Finished;
}

// Runs with nobody to answer: it shows no confirmation, and its problems go to the action log.
// Each problem skips the step through `skipStep`, which logs the lines, marks the automation as
// failed when asked to, hides the window and returns EnableOnly.
RoadEnding AutomatedMoveRoad(AppState& state, ActionPressWindow& window,
                             LoopFailureHandler& failures) {
    const QString text = window.DestinationText();
    const FileSystem& fs = *state.platform.fs;
    const auto skipStep = [&](const QStringList& lines, bool failed) {
        WriteToActionLog(state, TimedLines(state, lines));
        if (failed)
            state.automation.blnAutoMoveFailed = true;
        window.Hide();
        return RoadEnding::EnableOnly;
    };
    if (fs.Exists(text) && !fs.FolderExists(text)) {
        return skipStep({text + QStringLiteral(" is a file, you can not move objects inside it.") +
                             QStringLiteral("This search step skipped."),
                         QString()},
                        true);
    }
    // After trying to create the folder, it tests again for the folder instead of relying on the
    // attempt, and skips the step if it is still missing.
    if (!fs.FolderExists(text)) {
        ActionContext action{state, &window};
        QString folder = text;
        CreateMissingFolder(action, folder, true);
        if (!fs.FolderExists(text)) {
            return skipStep({QStringLiteral("Was unable to create destination folder ") + text,
                             QStringLiteral("This search step skipped."), QString()},
                            true);
        }
    }
    // An empty selection is logged, but the step is not marked as failed.
    if (NothingSelected(state)) {
        return skipStep({QStringLiteral("Was unable to do move, no objects found."),
                         QStringLiteral("This search step skipped."), QString()},
                        false);
    }
    Log(state, QStringLiteral(" User selected to ") + state.action.strAction +
                   QStringLiteral("objects to folder: ") + text);
    const PolicyBoxes boxes = window.ReadPolicyBoxes();
    const Policy policy = ChosenPolicy(boxes);
    if (policy == Policy::None) {
        // Nobody is there to tick a box: the step is skipped rather than left waiting.
        return skipStep({QStringLiteral("No choice for duplicates was ticked."),
                         QStringLiteral("This search step skipped."), QString()},
                        true);
    }
    // No policy line is logged and no Overwrite box is shown, which keeps the run free of dialogs.
    const LoopEnd end = RunPolicy(state, window, failures, policy, boxes, false, {}, false);
    // Set whether or not the loop failed, as in the copy/move road.
    state.action.blnActionDone = true;
    return end == LoopEnd::Failed ? RoadEnding::Errored : RoadEnding::Finished;
}

// For the folder-name action, the folder count is read from the Up Folder Tree box, and the
// destination needs only the checks below.
RoadEnding FolderNameRoad(AppState& state, ActionPressWindow& window,
                          LoopFailureHandler& failures) {
    const DestinationControls controls = window.ReadDestinationControls();
    const PolicyBoxes boxes = window.ReadPolicyBoxes();
    const QString text = controls.strDirText;
    const ActionWindowState& w = state.actionWindow;
    QString prefix;
    if (IsBlankOrZero(LooseValue(controls.strFolderTreeText))) {
        window.FocusFolderTree();
        return Refuse(state,
                      QStringLiteral("Must have a selected more than one Folder name to use."));
    }
    if (text.size() > 4 && text.contains(QLatin1Char('.'))) {
        prefix = QStringLiteral("It appears you did not select a destination folder.") + kBreak +
                 text + QStringLiteral(" may have an extension.") + kBreak + kBreak;
    } else if (text.isEmpty() && controls.optTo[OneLocation]) {
        return Refuse(state, kNoFolder + kBreak + kBreak);
    } else if (text.size() == 1) {
        return Refuse(
            state, QStringLiteral("It appears you did not select a valid destination folder.") +
                       kBreak + text + QStringLiteral(" is only one character.") + kBreak + kBreak);
    }
    WarnOfMirrorOntoOriginals(state, controls, prefix);
    const Policy policy = ChosenPolicy(boxes);
    if (policy == Policy::None)
        return Refuse(state, kNoPolicy);
    const int structure = FirstOn(controls.optStructure);
    const QString name =
        structure >= 0 ? w.strStructureName[size_t(structure)] : w.strStructureName[0];
    if (Box(state,
            prefix + QStringLiteral("Are you sure you want to ") + window.MainCaption() +
                QLatin1Char(' ') + text + QStringLiteral(" using folder structure - ") + name +
                QStringLiteral(" ?"),
            vbOKCancel + vbInformation) != vbOK)
        return RoadEnding::StayOpen;
    if (NothingSelected(state)) {
        Box(state, QStringLiteral("nothing was selected"), vbOKOnly);
        return RoadEnding::StayOpen;
    }
    Log(state, QStringLiteral(" User selected to ") + state.action.strAction +
                   QStringLiteral("objects to folder: ") + text);
    const LoopEnd end =
        RunPolicy(state, window, failures, policy, boxes, true,
                  QStringLiteral(" User selected to be asked when duplicates found, "), true);
    // Unlike the other two roads, this one leaves blnActionDone as it was.
    return end == LoopEnd::Failed ? RoadEnding::Errored : RoadEnding::Finished;
}

// What the press does with a failure that reaches it.
class PressFailures : public LoopFailureHandler {
public:
    // One object lives for one press, so `askedToCreate_` limits the offer to create the folder to
    // once per press.
    PressFailures(AppState& state, ActionPressWindow& window) : state_(state), window_(window) {}

    // Returns true when the failed object should be tried again.
    bool RetryAfter(const FsResult& failure) override {
        ErrorContext& e = state_.error;
        ActionWindowState& w = state_.actionWindow;
        const QString text = window_.DestinationText();
        // The first path-not-found failure offers to create the destination. Yes creates it and
        // asks for a retry; No reports the drive or folder as invalid and gives up on that object.
        if (failure.number == kErrPathNotFound && !askedToCreate_) {
            askedToCreate_ = true;
            const QString parent = GetParentFolder(text);
            if (Box(state_,
                    QStringLiteral("You are attempting to create a object in ") + parent + kBreak +
                        QStringLiteral("This folder does not exist.") + kBreak + kBreak +
                        QStringLiteral("Would you like me to create the folder?"),
                    vbYesNo + vbExclamation) == vbYes) {
                ActionContext action{state_, &window_};
                QString path = text;
                CreateMissingFolder(action, path, false);
                w.blnFolderCreatedOnce = true;
                return true;
            }
            e.strErrMessage =
                QStringLiteral("Folder or drive ") + parent + QStringLiteral(" is not valid.");
            Box(state_, e.strErrMessage, vbOKOnly);
            // The message is cleared after it is shown, so it does not remain in the error state
            // for a later handling.
            e.strErrMessage.clear();
            w.blnActionHadErrors = true;
            return false;
        }
        // Every other failure, including a second path-not-found, goes to HandleError. A Retry
        // choice asks for another try, and a GiveUp choice is kept in `gaveUp` for EndPress.
        w.blnActionHadErrors = true;
        e.lngErrNumber = failure.number;
        e.strErrDescription = failure.description;
        e.strErrMessage = QStringLiteral("OKButton_Click has not proceeded as expected.");
        HandleError(state_, kWindow, {}, {}, DestinationForError(text), kKindNoType);
        if (e.intErrAction == Retry)
            return true;
        gaveUp = e.intErrAction == GiveUp;
        return false;
    }

    bool gaveUp = false;

private:
    // Describes the destination by the chosen mode. For several locations the current root index
    // is bounds-checked, and an empty root is used when it is out of range.
    QString DestinationForError(const QString& text) const {
        const DestinationControls controls = window_.ReadDestinationControls();
        const ActionWindowState& w = state_.actionWindow;
        switch (FirstOn(controls.optTo)) {
            case MultipleLocations: {
                const auto index = static_cast<size_t>(w.intDestRootIndex);
                return FolderBelowRoot(
                    index < w.strDestRoot.size() ? w.strDestRoot[index] : QString(), text);
            }
            case UpFolderTree:
                return QStringLiteral("move up folder tree ") + controls.strFolderTreeText +
                       QStringLiteral(" folders.");
            case SpecialRule:
                return QStringLiteral("use Special Rule - ") + text;
            default:
                return text;
        }
    }

    AppState& state_;
    ActionPressWindow& window_;
    bool askedToCreate_ = false;
};

// Refused lays the window out again without a report. StayOpen lays out and reports. Finished
// hides, then reports. ReportOnly only reports, and EnableOnly only re-enables. Errored after
// GiveUp only lays out again; otherwise it flags a special-rule failure, reports and lays out.
void EndPress(AppState& state, ActionPressWindow& window, RoadEnding ending, bool gaveUp) {
    // Read before anything hides or re-enables the window, so it reflects the option used for this
    // press.
    const bool specialRule = window.ReadDestinationControls().optTo[SpecialRule];
    const auto layOutAgain = [&] {
        window.ReEnableFormForAction();
        // An automated run's window would press OK anew for the same step: the step ends.
        if (AutomatedRun(state))
            window.Hide();
        else
            window.Form_Activate();
    };
    const auto report = [&] {
        AlertActionResults(state, window.ReadPolicyBoxes(), specialRule, window.DestinationText());
        window.ReEnableFormForAction();
    };
    switch (ending) {
        case RoadEnding::Refused:
            layOutAgain();
            return;
        case RoadEnding::StayOpen:
            layOutAgain();
            report();
            return;
        case RoadEnding::Finished:
            window.Hide();
            report();
            return;
        case RoadEnding::ReportOnly:
            report();
            return;
        case RoadEnding::EnableOnly:
            window.ReEnableFormForAction();
            return;
        case RoadEnding::Errored:
            if (gaveUp) {
                layOutAgain();
                return;
            }
            if (specialRule) {
                Box(state,
                    QStringLiteral(
                        " There was an unusual error condition while doing a Special Rule "
                        "operation.") +
                        kBreak + kBreak +
                        QStringLiteral("Check Action log for full details in tools menu."),
                    vbOKOnly);
                state.actionWindow.blnSpecialRuleFailed = true;
            }
            report();
            layOutAgain();
            return;
    }
}

}  // namespace

// True only for the four copy and move actions, which RunActionPress sends to CopyMoveRoad.
bool IsCopyMoveAction(const QString& action) {
    return action == kCopy || action == kMove || action == kAutomatedMove || action == kFolderName;
}

RoadEnding CopyMoveRoad(AppState& state, ActionPressWindow& window, LoopFailureHandler& failures) {
    // Each destination folder is opened once for all the temporaries made in it.
    const FoldersHeld held(state.platform.fs);
    const QString& action = state.action.strAction;
    if (action == kAutomatedMove)
        return AutomatedMoveRoad(state, window, failures);
    if (action == kFolderName)
        return FolderNameRoad(state, window, failures);
    return CopyOrMoveRoad(state, window, failures);
}

// The first two characters are kept and the rest is compared in upper case. "C:/Users/All Users/x"
// becomes "C:/ProgramData/x": text.mid(18) skips 2 + 16 characters. The short form
// "/USERS/ALLUSE~1" is 15 characters, hence mid(17).
std::optional<QString> AllUsersSubstitution(const QString& text, bool junctionsExist) {
    if (!junctionsExist)
        return std::nullopt;
    const QString tail = text.mid(2).toUpper();
    if (tail.startsWith(QLatin1String("/USERS/ALL USERS")))
        return text.left(2) + QStringLiteral("/ProgramData") + text.mid(18);
    if (tail.startsWith(QLatin1String("/USERS/ALLUSE~1")))
        return text.left(2) + QStringLiteral("/ProgramData") + text.mid(17);
    return std::nullopt;
}

// Every early return here comes before DisableFormForAction, so a declined or refused long path
// leaves the form enabled and nothing reset but the answers.
void RunActionPress(AppState& state, ActionPressWindow& window, HandOffRoads* handOff) {
    ActionWindowState& w = state.actionWindow;
    DialogAnswers& answers = state.answers;
    const PathLimits& limits = state.platform.limits;

    // Every action starts with no answer standing from an earlier one.
    w.blnSpecialRuleFailed = false;
    // The long-path, override and Ask answers are reset, so a "for all" answer from an earlier
    // action never applies to this one.
    answers.bytLongPathAnswer = LongPathSkip;
    answers.blnLongPathAsked = false;
    answers.bytOverrideAnswer = No;
    answers.bytAskAnswer = AskSkip;
    // The similar-name search's warnings come once per action, so again in this one.
    w.blnAllUsersNoticeShown = false;
    w.blnNameWarningShown = false;

    QString text = window.DestinationText();
    // The trimmed text is written back before the length check, so the check and the later steps
    // see the same text the box shows.
    TrimLocationSpaces(state, text, true);
    window.SetDestinationText(text);
    // A text over maxPath needs the user's OK to try a short path. If the short path is unchanged
    // or still too long, the press ends with the box text.
    if (text.size() > limits.maxPath) {
        const QString limit = QString::number(limits.maxPath);
        if (Box(state,
                QStringLiteral("What is typed into the Destination combo box exceeds ") + limit +
                    QStringLiteral(" characters in length. ") +
                    QStringLiteral(
                        "Some applications may not be able to work with files so deep in the "
                        "folder structure. ") +
                    kBreak + kBreak + QStringLiteral("The system supports ") + limit +
                    QStringLiteral(" characters in most situations. ") +
                    QStringLiteral(
                        "Using the short paths standard that limit CAN be greatly exceeded, but "
                        "can cause issues.") +
                    kBreak + kBreak +
                    QStringLiteral(
                        " Would you like to continue and attempt to use the short path?"),
                vbOKCancel + vbCritical) != vbOK)
            return;
        std::uint8_t code = ShortPathUnchanged;
        text = GetShortPathNameReturnCodes(state, text, false, code);
        window.SetDestinationText(text);
        if (code == ShortPathUnchanged || code == ShortPathStillOver259) {
            Box(state,
                QStringLiteral("What is typed into the Destination combo box exceeds ") + limit +
                    QStringLiteral(" characters in length AND ") +
                    QStringLiteral(
                        "the folder portion does not exist. Was unable to calculate a short path "
                        "to substitute."),
                vbOKOnly + vbCritical);
            return;
        }
    }
    // The substituted path replaces the text and the box, and the user is told which folder is
    // used instead.
    if (const std::optional<QString> substituted = AllUsersSubstitution(text)) {
        Box(state,
            text + QStringLiteral(" is not a real folder, substituting the actual folder ") +
                *substituted,
            vbOKOnly);
        text = *substituted;
        window.SetDestinationText(text);
    }

    // These flags are cleared only once the destination text has passed its checks, and before the
    // form is disabled for the run.
    state.action.blnActionDone = false;
    state.action.blnActionCancelled = false;
    w.blnActionHadErrors = false;
    window.DisableFormForAction();
    window.Redraw();
    w.blnFolderCreatedOnce = false;
    // The text with its variables removed is written back, and the road reads it from the window.
    window.SetDestinationText(RemoveEnvVarAndRestorePath(state, window.DestinationText()));
    w.strFolderPrefix.clear();

    PressFailures failures(state, window);
    // ReportOnly stays as the ending for a non-copy action without a hand-off, or when the
    // hand-off road returns no ending.
    RoadEnding ending = RoadEnding::ReportOnly;
    {
        // A "for all" answer about objects the trash refuses lasts this command only.
        const RecycleCommandScope command(state);
        // So do the drives its objects go to: a stick pulled and plugged in again between two
        // commands is where the next one writes.
        w.destinationMounts.Forget();
        // The remembered destination drives are forgotten before and after the road, so each
        // command looks at the mounts again.
        if (IsCopyMoveAction(state.action.strAction)) {
            ending = CopyMoveRoad(state, window, failures);
        } else if (handOff) {
            if (const std::optional<RoadEnding> road = handOff->RunHandOffRoad())
                ending = *road;
        }
        w.destinationMounts.Forget();
    }
    // The scope above has ended here, so the trash's "for all" answer is gone before the results
    // are reported.
    EndPress(state, window, ending, failures.gaveUp);
}

}  // namespace korvane
