/*
 * Carries a Move or Copy action over every selected object and every destination root, and settles
 * what happens where the destination name is already taken. DuplicateRun works out each
 * destination with GetDestinationPath and refuses a target that is the object itself or lies
 * inside it. DetermineIfDuplicateExists then looks at the destination: a free name is written at
 * once, and a taken one is overwritten, renamed, skipped or put to the user through the frmAsk
 * prompt built by AskPromptText and AskPrompt. The parts share state through state.actionWindow
 * (object and root index, strDestPath, error flags) and state.answers (the long-path answer and
 * the standing Ask answer). placed_ keeps the device and inode of each object this run wrote, so a
 * later duplicate cannot overwrite or recycle that object.
 */
#include "actions/Duplicates.h"

#include "actions/CopyMove.h"
#include "actions/DestinationPaths.h"
#include "actions/NameSplit.h"
#include "actions/ProtectedObjects.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/ListEntries.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "results/ExeInfo.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// The line break used to join the prompt texts and the log lines.
const QString kBreak = QStringLiteral("\r\n");
const QString kWindow = QStringLiteral("frmDialog");

// A rename that finds every name taken gives up after this many tries.
constexpr int kMaxRenameTries = 100;

// Each action-log line begins with LogTime.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// Without a prompter, the box answers vbCancel. The retry callback of RecycleAndReplace takes that
// as giving up.
int Box(AppState& state, const QString& text, int style, const QString& title = {}) {
    return state.platform.prompter ? state.platform.prompter->MsgBox(text, style, title) : vbCancel;
}

// The answers that show the prompt again at the next duplicate.
bool AsksAgain(std::uint8_t answer) {
    // These are the answers that cover one duplicate only. The "all" answers are not listed, so a
    // stored "all" answer serves the later duplicates without showing the prompt again.
    return answer == AskSkip || answer == AskOverwrite || answer == AskRename ||
           answer == AskDeleteReplace;
}

struct ObjectFacts {
    QString name;
    QString path;
    QString workingPath;
    bool isFile = false;
};

// Reads the selection entry at lngObjectIndex. The name falls back to the last part of the path,
// and the working path to the full path when no short path is stored. An index past the selection
// gives empty facts with isFile false.
ObjectFacts CurrentObject(const AppState& state) {
    const SelectionArrays& s = state.selection;
    const auto i = static_cast<size_t>(state.actionWindow.lngObjectIndex);
    ObjectFacts facts;
    if (i < s.strSelPathName.size()) {
        facts.path = s.strSelPathName[i];
        facts.name = i < s.strSelName.size() ? s.strSelName[i] : GetObjectName(facts.path);
        facts.workingPath = i < s.strSelShortPath.size() && !s.strSelShortPath[i].isEmpty()
                                ? s.strSelShortPath[i]
                                : facts.path;
        facts.isFile = i < s.blnSelIsFile.size() && s.blnSelIsFile[i];
    }
    return facts;
}

// The rename text added `tries` times after or before the name.
QString WithRenameText(QString name, const RenameRule& rule, int tries) {
    // For example, with "song", "_x" and 2 tries, atEnd gives "song_x_x". Without atEnd the text
    // goes in front, "_x_xsong", even when atBeginning is not set.
    for (int k = 0; k < tries; ++k)
        name = rule.atEnd ? name + rule.text : rule.text + name;
    return name;
}

// The texts the prompt shows of one side: size, version and OS of a file; empty for a folder.
struct SideTexts {
    QString size;
    QString version;
    QString os;
    QString date;
};

SideTexts DescribeSide(AppState& state, const QString& path, bool describeFile) {
    SideTexts texts;
    // Makes one Stat call. A missing object leaves every text empty; a folder gets only its date.
    const ObjectInfo info = state.platform.fs->Stat(path);
    if (info.exists())
        texts.date = FormatGeneralDate(info.modified, state.platform.locale);
    if (describeFile && info.exists() && !info.isFolder()) {
        // Formats the size in bytes with thousands grouping in the platform locale.
        texts.size = FormatNumber(qint64(info.size), QStringLiteral("##,###,###,##0"),
                                  state.platform.locale);
        GetExeInfo(path, texts.version, texts.os);
    }
    return texts;
}

}  // namespace

// Tests the length of strDestPath before looking it up. A path longer than maxPath is settled by
// the long-path answer, or shortened, before the name is checked.
DuplicateFinding DetermineIfDuplicateExists(ActionContext& action, const QString& objectPath,
                                            FsResult* failure) {
    AppState& state = action.state;
    ActionWindowState& window = state.actionWindow;
    const PathLimits& limits = state.platform.limits;
    if (failure)
        *failure = FsResult::Success();

    if (window.strDestPath.size() > limits.maxPath) {
        NotifyPathTooLong(state, objectPath, window.strDestPath,
                          QStringLiteral("DetermineIfDuplicateExists"), kWindow);
        // NotifyPathTooLong leaves its outcome in bytLongPathAnswer, which is read right after it.
        const std::uint8_t answer = state.answers.bytLongPathAnswer;
        if (answer == LongPathSkip || answer == LongPathSkipAll)
            return DuplicateFinding::Skip;
        if (answer == LongPathCancel)
            return DuplicateFinding::Cancel;
        // Neither skip nor cancel was chosen, so a short form of the path is tried. Only the two
        // codes below let the shortened path replace strDestPath.
        std::uint8_t code = ShortPathUnchanged;
        int limit = 0;
        const QString shortened =
            GetShortPathNameReturnCodes(state, window.strDestPath, false, code, limit);
        if (code == ShortPathUnderMaxPath || code == ShortPathWithinLimit) {
            window.strDestPath = shortened;
        } else {
            QStringList message = {
                window.strDestPath + QStringLiteral("'s path exceeds ") +
                    QString::number(limits.maxPath) +
                    QStringLiteral(" characters in length. You may be exceeding ") +
                    QString::number(limits.AbsoluteLimit() + 1) + QStringLiteral(" characters. "),
                QString(),
                QStringLiteral("Length of path shown above is : ") +
                    QString::number(window.strDestPath.size()) + QStringLiteral(" characters."),
                QString(),
                QStringLiteral(
                    "Path above maybe partly converted to a short path. Possibly all required "
                    "folders could not be created.")};
            // In Automatic Mode no box is shown. The message is logged, and the stored Cancel
            // answer ends the whole operation. Outside it, only this object is skipped after the
            // box.
            if (state.options.blnAutoMode) {
                message.last() += QStringLiteral("Canceling the entire operation.");
                WriteToActionLog(state, TimedLines(state, message));
                state.answers.bytLongPathAnswer = LongPathCancel;
                return DuplicateFinding::Cancel;
            }
            message.last() += QStringLiteral("Skipping this object.");
            Box(state, message.join(kBreak), vbOKOnly + vbCritical, ProgramName());
            WriteToActionLog(state, TimedLines(state, message));
            state.answers.bytLongPathAnswer = LongPathSkip;
            return DuplicateFinding::Skip;
        }
    }

    FsResult lookUp;
    const ObjectInfo info = state.platform.fs->Stat(window.strDestPath, &lookUp);
    // A missing name counts as free even when the look-up failed with another error. ServeRoot
    // retries or gives up on that failure before it uses the finding.
    if (!info.exists()) {
        window.strDirResult.clear();
        // A missing name, or a missing folder on the way to it: free (the copy makes the
        // folder). Anything else is a look-up that failed.
        if (!lookUp.ok() && lookUp.number != kErrFileNotFound &&
            lookUp.number != kErrPathNotFound && failure)
            *failure = lookUp;
        return DuplicateFinding::Free;
    }
    // strDirResult holds the name of the object in the way, and blnDuplicateIsFile its kind, for
    // the code that handles the duplicate.
    window.strDirResult = GetObjectName(window.strDestPath);
    window.blnDuplicateIsFile = !info.isFolder();
    return window.blnDuplicateIsFile ? DuplicateFinding::File : DuplicateFinding::Folder;
}

// Three tests in turn: the same path text; the same existing object reached by another path; and,
// for a folder, a destination inside it. For example, folder "/a" going to "/a/sub/a" has parent
// "/a/sub", which lies within "/a".
bool IsSelfTarget(const FileSystem& fs, const QString& objectPath, bool isFile,
                  const QString& destination) {
    if (destination == objectPath)
        return true;
    // Exists is checked first, so SameObject compares only a destination that is there.
    if (fs.Exists(destination) && fs.SameObject(objectPath, destination))
        return true;
    // Inside the folder: the folder the destination goes into, reached through whatever links
    // its path holds, is the object or lies below it.
    return !isFile && fs.LiesWithin(GetParentFolder(destination), objectPath);
}

QString AskPromptText(AppState& state, const QString& objectName, const QString& objectPath,
                      const QString& workingPath, bool objectIsFile, const QString& destination,
                      bool duplicateIsFile, const RenameRule& rule) {
    const QString sourceKind = objectIsFile ? QStringLiteral("File ") : QStringLiteral("Folder ");
    const QString destinationKind =
        duplicateIsFile ? QStringLiteral("File ") : QStringLiteral("Folder ");
    // Both sides are described by the object's kind. A folder object gets only dates, and a file
    // that meets a folder gets no size for the folder, since DescribeSide also checks isFolder.
    const SideTexts there = DescribeSide(state, destination, objectIsFile);
    // The source is described through its working path (its short path when one is stored), while
    // the text shows its full path.
    const SideTexts here = DescribeSide(state, workingPath, objectIsFile);
    QString ruleText;
    if (rule.atEnd)
        ruleText =
            QStringLiteral("'") + rule.text + QStringLiteral("' at ") + QStringLiteral("end.");
    // atBeginning is tested last, so with both flags set the text reads "beginning". With neither
    // set, the rule line ends after "Add".
    if (rule.atBeginning) {
        ruleText = QStringLiteral("'") + rule.text + QStringLiteral("' at ") +
                   QStringLiteral("beginning.");
    }
    return QStringLiteral("Duplicate found of ") + sourceKind + QStringLiteral(":") + kBreak +
           kBreak + QStringLiteral("'") + objectName + QStringLiteral("'") + kBreak + kBreak +
           QStringLiteral("Would you like to replace existing ") + kBreak + kBreak + kBreak +
           GetParentFolder(destination) + kBreak + GetObjectName(destination) + kBreak +
           QStringLiteral(" of type ") + destinationKind + kBreak + kBreak +
           QStringLiteral("Size: ") + there.size + kBreak + QStringLiteral("Version: ") +
           there.version + kBreak + QStringLiteral("for OS: ") + there.os + kBreak +
           QStringLiteral("Date: ") + there.date + kBreak + kBreak +
           QStringLiteral("with This One?") + kBreak + kBreak + GetParentFolder(objectPath) +
           kBreak + GetObjectName(objectPath) + kBreak + QStringLiteral(" of type ") + sourceKind +
           kBreak + kBreak + QStringLiteral("Size: ") + here.size + kBreak +
           QStringLiteral("Version: ") + here.version + kBreak + QStringLiteral("for OS: ") +
           here.os + kBreak + QStringLiteral("Date: ") + here.date + kBreak + kBreak + kBreak +
           kBreak + kBreak + kBreak + QStringLiteral("Rename rule: Add  ") + ruleText;
}

PromptRequest AskPrompt(const QString& question, bool move, bool objectIsFile,
                        bool duplicateIsFile) {
    bool overwrite = true;
    bool overwriteAll = true;
    bool deleteReplace = true;
    bool deleteReplaceAll = true;
    QString deleteReplaceCaption =
        QStringLiteral("Recycle this duplicate folder and contents, then replace.");
    // A move offers neither overwrite nor recycle-and-replace. A file-on-file copy drops only
    // recycle-and-replace, so a folder-on-folder copy offers every button.
    if (move) {
        overwrite = overwriteAll = deleteReplace = deleteReplaceAll = false;
    } else if (objectIsFile && duplicateIsFile) {
        deleteReplace = deleteReplaceAll = false;
    }
    // When a file meets a folder, both overwrites and the "all" recycle are dropped. The single
    // recycle-and-replace keeps its place for a copy, with a caption naming the kind being
    // recycled; for a move it stays hidden.
    if (objectIsFile != duplicateIsFile) {
        overwrite = overwriteAll = deleteReplaceAll = false;
        deleteReplaceCaption =
            duplicateIsFile
                ? QStringLiteral("Recycle duplicate file, then replace with original folder.")
                : QStringLiteral("Recycle duplicate folder, then replace with original file.");
    }

    PromptRequest request;
    request.window = QStringLiteral("frmAsk");
    request.caption = QStringLiteral("Skip, Replace or  Rename Duplicates?");
    request.text = question;
    request.buttonsInColumn = true;
    // Buttons are added in the order of the calls below, and a button that is not shown is left
    // out.
    const auto add = [&request](bool shown, const char* name, const QString& caption, int answer,
                                const QString& tip) {
        if (shown)
            request.buttons.push_back({QString::fromLatin1(name), caption, answer, tip});
    };
    add(true, "cmdSkip", QStringLiteral("&Skip this duplicate only."), AskSkip,
        QStringLiteral("Skip this one only"));
    add(overwrite, "cmdOverwrite", QStringLiteral("&OverWrite this duplicate only."), AskOverwrite,
        QStringLiteral("Overwrite this one only. (Folder contents with different names will not "
                       "be overwritten.)"));
    add(true, "cmdRename", QStringLiteral("&Rename this duplicate only."), AskRename,
        QStringLiteral("Rename this one only"));
    add(true, "cmdSkipAll", QStringLiteral("S&kip all duplicates."), AskSkipAll,
        QStringLiteral("Skip all duplicates not yet completed for this action."));
    add(overwriteAll, "cmdOverwriteAll", QStringLiteral("O&verWrite all duplicates."),
        AskOverwriteAll,
        QStringLiteral("Overwrite all duplicates not yet completed for this action.  (Folder "
                       "contents with different names will not be overwritten.)"));
    add(true, "cmdRenameAll", QStringLiteral("R&ename all duplicates."), AskRenameAll,
        QStringLiteral("Rename all duplicates not yet completed for this action."));
    add(true, "cmdCancel", QStringLiteral("&Cancel   (the action for objects not yet processed)."),
        AskCancel, QStringLiteral("Cancel portion of the action that has not yet been completed."));
    add(deleteReplace, "cmdDeleteReplace", deleteReplaceCaption, AskDeleteReplace,
        QStringLiteral("Delete the matching entire folder, and its contents, and replace with "
                       "folder being copied."));
    add(deleteReplaceAll, "cmdDeleteReplaceAll",
        QStringLiteral("Recyc&le all duplicate folders and contents, then replace."),
        AskDeleteReplaceAll,
        QStringLiteral("Delete the matching entire folder, and their contents, and replace with "
                       "folder being copied.   Do that for all duplicate folder names found."));
    // Both the focused button and closing the window mean Skip.
    request.focusAnswer = AskSkip;
    request.closeAnswer = AskSkip;
    return request;
}

// ---- the run

DuplicateRun::DuplicateRun(ActionContext& action, DestinationControls destination,
                           RenameRule rename, bool folderRename, LoopFailureHandler* failures)
    : action_(action),
      destination_(std::move(destination)),
      rename_(std::move(rename)),
      folderRename_(folderRename),
      failures_(failures) {}

// Runs the whole selection with one fixed policy; these three entry points differ only in the
// policy.
LoopEnd DuplicateRun::OverWriteAll() {
    return Run(Policy::OverwriteAll);
}

LoopEnd DuplicateRun::RenameObjAll() {
    return Run(Policy::RenameAll);
}

LoopEnd DuplicateRun::SkipAll() {
    return Run(Policy::SkipAll);
}

// asking_ is set only while this run goes. It makes TryAgainAfter report through ErrorTail and
// turns a failure into Cancelled instead of Failed.
LoopEnd DuplicateRun::Ask() {
    asking_ = true;
    const LoopEnd end = Run(Policy::Ask);
    asking_ = false;
    return end;
}

// Outside the Ask run, failures go to the LoopFailureHandler. Without one, nothing is retried.
bool DuplicateRun::TryAgainAfter(const FsResult& failure) {
    AppState& state = action_.state;
    if (!asking_)
        return failures_ && failures_->RetryAfter(failure);
    // The prompt loop reports its own failures; giving up an object goes on with the next root.
    const ObjectFacts object = CurrentObject(state);
    // Retry returns true. GiveUp or ResumeNext marks the object or root as given up, so Run moves
    // on. Any other code ends the Ask run.
    const int code =
        ErrorTail(state, failure, QStringLiteral("Ask"), kWindow, object.name, object.path,
                  state.actionWindow.strDestPath, object.isFile ? kKindFile : kKindFolder);
    if (code == Retry)
        return true;
    state.actionWindow.blnActionHadErrors = true;
    askGaveUpRoot_ = code == GiveUp || code == ResumeNext;
    return false;
}

// Handles a failed destination look-up. When the user does not retry, the object is logged as not
// moved or copied, and ServeRoot goes on with the next root.
bool DuplicateRun::LookUpAgainAfter(const FsResult& failure) {
    AppState& state = action_.state;
    ActionWindowState& window = state.actionWindow;
    const ObjectFacts object = CurrentObject(state);
    const int code = ErrorTail(state, failure, QStringLiteral("DetermineIfDuplicateExists"),
                               kWindow, object.name, object.path, window.strDestPath,
                               object.isFile ? kKindFile : kKindFolder);
    if (code == Retry)
        return true;
    window.blnActionHadErrors = true;
    Log(state, (window.blnActionIsMove ? QStringLiteral(" Move ") : QStringLiteral(" Copy ")) +
                   object.path + QStringLiteral(" -- to -- ") + window.strDestPath +
                   QStringLiteral(" did not occur. ") + failure.description);
    return false;
}

// The long-path answer counts only when the question was asked for the current root, since Run
// clears blnLongPathAsked around each root. Cancel stops the run, and either skip goes on to the
// next root.
DuplicateRun::RootEnd DuplicateRun::LongPathCheck() const {
    const DialogAnswers& answers = action_.state.answers;
    if (!answers.blnLongPathAsked)
        return RootEnd::Go;
    if (answers.bytLongPathAnswer == LongPathCancel)
        return RootEnd::Stop;
    if (answers.bytLongPathAnswer == LongPathSkip || answers.bytLongPathAnswer == LongPathSkipAll)
        return RootEnd::Next;
    return RootEnd::Go;
}

// After the last call for a root, only a long-path Cancel stops the run; everything else goes on
// to the next root.
DuplicateRun::RootEnd DuplicateRun::AfterLastCall() const {
    return LongPathCheck() == RootEnd::Stop ? RootEnd::Stop : RootEnd::Next;
}

LoopEnd DuplicateRun::Run(Policy policy) {
    AppState& state = action_.state;
    ActionWindowState& window = state.actionWindow;
    // lngSelUBound is the last index and is included. Both object indexes are set because helpers
    // read one or the other. The long-path flag is cleared so no answer carries over from the
    // previous object.
    for (long i = 0; i <= state.selection.lngSelUBound; ++i) {
        window.lngObjectIndex = i;
        state.selection.lngSelIndex = i;
        state.answers.blnLongPathAsked = false;
        // For Up Folder Tree with the folder rename, the prefix is rebuilt once per object, before
        // any root is served.
        if (destination_.optTo[UpFolderTree] && folderRename_) {
            for (;;) {
                const FsResult failure = RenameFolderPrefix(state, destination_);
                if (failure.ok())
                    break;
                // A failure that is not retried skips this object when the Ask handler gave it up.
                // Otherwise it ends the run, as Cancelled in the Ask run and Failed in the others.
                if (!TryAgainAfter(failure)) {
                    if (askGaveUpRoot_)
                        break;
                    return asking_ ? LoopEnd::Cancelled : LoopEnd::Failed;
                }
            }
            if (askGaveUpRoot_) {
                askGaveUpRoot_ = false;
                continue;
            }
        }
        // Roots are counted from 1 to intDestRootCount. The long-path flag is cleared before and
        // after each root, so an answer covers that root only.
        for (int root = 1; root <= window.intDestRootCount; ++root) {
            window.intDestRootIndex = root;
            state.answers.blnLongPathAsked = false;
            const RootEnd end = ServeRoot(policy);
            state.answers.blnLongPathAsked = false;
            if (end == RootEnd::Stop)
                return LoopEnd::Cancelled;
            if (end == RootEnd::Failed) {
                if (askGaveUpRoot_) {
                    askGaveUpRoot_ = false;
                    continue;
                }
                // The prompt loop's own error handling ends only the prompt loop.
                return asking_ ? LoopEnd::Cancelled : LoopEnd::Failed;
            }
        }
    }
    return LoopEnd::Completed;
}

// The refusal is shown only outside Automatic Mode, and is logged in either case.
void DuplicateRun::RefuseSelfTarget(const QString& path) {
    AppState& state = action_.state;
    const QStringList text = {QStringLiteral(" User attempted to write object: "),
                              QString(),
                              path,
                              QString(),
                              QStringLiteral(" upon itself or to its own subfolder as: "),
                              QString(),
                              state.actionWindow.strDestPath};
    if (!state.options.blnAutoMode)
        Box(state, text.join(kBreak), vbOKOnly, ProgramName());
    WriteToActionLog(state, TimedLines(state, text));
}

// Only Done outcomes are recorded. They are kept by device and inode, so the same object is
// recognised under another path.
void DuplicateRun::Remember(ObjectOutcome outcome, const QString& destination) {
    if (outcome != ObjectOutcome::Done)
        return;
    const ObjectInfo info = action_.state.platform.fs->Stat(destination);
    if (info.exists())
        placed_.insert({info.device, info.inode});
}

// Returns at once without a Stat call when the run has placed nothing yet.
bool DuplicateRun::PutThereByThisRun(const QString& destination) const {
    if (placed_.empty())
        return false;
    const ObjectInfo info = action_.state.platform.fs->Stat(destination);
    return info.exists() && placed_.count({info.device, info.inode}) > 0;
}

DuplicateRun::RootEnd DuplicateRun::ServeRoot(Policy policy) {
    AppState& state = action_.state;
    ActionWindowState& window = state.actionWindow;
    const ObjectFacts object = CurrentObject(state);

    for (;;) {
        FsResult failure;
        // The only failure here comes from a level count. TryAgainAfter decides between trying
        // again and ending the root as Failed.
        window.strDestPath =
            GetDestinationPath(state, destination_, object.name, object.path, &failure);
        if (failure.ok())
            break;
        if (!TryAgainAfter(failure))
            return RootEnd::Failed;
    }
    // Building the path may have asked the long-path question. A skip or cancel given then is
    // honoured before anything is looked up.
    if (const RootEnd end = LongPathCheck(); end != RootEnd::Go)
        return end;
    // The Special Rule found no folder for it: there is nothing to test, write or rename.
    if (window.blnNoSpecialRuleDest)
        return RootEnd::Next;
    // A destination without a name of its own would be the folder it names.
    if (window.strDestPath.isEmpty() || window.strDestPath.endsWith(QLatin1Char('/'))) {
        Log(state, QStringLiteral(" No destination could be worked out for ") + object.path +
                       QStringLiteral(", it was skipped."));
        window.blnActionHadErrors = true;
        return RootEnd::Next;
    }
    if (IsSelfTarget(*state.platform.fs, object.path, object.isFile, window.strDestPath)) {
        RefuseSelfTarget(object.path);
        return RootEnd::Next;
    }

    // Allows at most two looks. When a free name is found taken by the time the move or copy runs
    // (Exists), the destination is looked at once more and handled as a duplicate. On the second
    // look, that outcome just ends the root.
    for (int look = 0; look < 2; ++look) {
        DuplicateFinding finding = DuplicateFinding::Free;
        for (;;) {
            FsResult failure;
            finding = DetermineIfDuplicateExists(action_, object.path, &failure);
            if (failure.ok())
                break;
            // A look-up the user does not retry ends this root only; LookUpAgainAfter has logged
            // it.
            if (!LookUpAgainAfter(failure))
                return RootEnd::Next;
        }
        if (finding == DuplicateFinding::Skip)
            return RootEnd::Next;
        if (finding == DuplicateFinding::Cancel)
            return RootEnd::Stop;
        if (finding == DuplicateFinding::Free) {
            const ObjectOutcome outcome = PerformMoveOrCopy(action_);
            Remember(outcome, window.strDestPath);
            // Something took the name since it was looked at: it is a duplicate after all.
            if (outcome == ObjectOutcome::Exists && look == 0)
                continue;
            return AfterLastCall();
        }
        // These policies apply only to a name that is taken. SkipAll leaves the duplicate as it is
        // and goes on.
        switch (policy) {
            case Policy::OverwriteAll:
                OverWriteDuplicate();
                break;
            case Policy::RenameAll:
                RenameObjForDuplicate();
                break;
            case Policy::SkipAll:
                break;
            case Policy::Ask:
                // The Ask path returns its own end, since cancel, skip and recycle-and-replace
                // each choose it.
                return AskAbout(finding);
        }
        return AfterLastCall();
    }
    return RootEnd::Next;
}

DuplicateRun::RootEnd DuplicateRun::AskAbout(DuplicateFinding finding) {
    AppState& state = action_.state;
    ActionWindowState& window = state.actionWindow;
    DialogAnswers& answers = state.answers;
    const ObjectFacts object = CurrentObject(state);
    const bool duplicateIsFile = finding == DuplicateFinding::File;
    // A standing answer covers duplicates of the object's own kind only.
    if (object.isFile != duplicateIsFile)
        answers.bytAskAnswer = AskSkip;

    // The prompt is shown when there is no standing answer or the last answer covered one
    // duplicate only. After a mismatch in kind, Skip was just stored, so the prompt is shown.
    if (AsksAgain(answers.bytAskAnswer)) {
        const QString question =
            AskPromptText(state, object.name, object.path, object.workingPath, object.isFile,
                          window.strDestPath, duplicateIsFile, rename_);
        const PromptRequest prompt =
            AskPrompt(question, window.blnActionIsMove, object.isFile, duplicateIsFile);
        state.strActiveForm = QStringLiteral("frmAsk");
        // Skip is stored before the prompt is shown. Without a prompter, Skip is also the answer.
        answers.bytAskAnswer = AskSkip;
        const int given =
            state.platform.prompter ? state.platform.prompter->ShowPrompt(prompt) : int{AskSkip};
        // An answer that matches no offered button is taken as Skip, so a hidden button, such as
        // Overwrite on a move, cannot act.
        bool offered = false;
        for (const PromptButton& button : prompt.buttons)
            offered = offered || button.answer == given;
        answers.bytAskAnswer = static_cast<std::uint8_t>(offered ? given : int{AskSkip});
        const QString& path = object.path;
        // An "all" answer is logged here, once, when it is chosen. The single answers are logged
        // below at each duplicate.
        switch (answers.bytAskAnswer) {
            case AskSkipAll:
                Log(state, QStringLiteral(" User selected skip to all in Ask form at: ") + path);
                break;
            case AskOverwriteAll:
                Log(state,
                    QStringLiteral(" User selected overwrite to all in Ask form at: ") + path);
                break;
            case AskRenameAll:
                Log(state, QStringLiteral(" User selected rename to all in Ask form at: ") + path);
                break;
            case AskDeleteReplaceAll:
                Log(state, QStringLiteral(" User selected delete and replace to ") +
                               QStringLiteral("all file\\folders in Ask form at: ") + path);
                break;
            default:
                break;
        }
    }

    const QString& path = object.path;
    // Acts on the stored answer, whether it was just given or is standing from an earlier "all".
    switch (answers.bytAskAnswer) {
        case AskSkip:
            Log(state, QStringLiteral(" User selected skip in Ask form to object: ") + path);
            return RootEnd::Next;
        case AskOverwrite:
            Log(state, QStringLiteral(" User selected overwrite in Ask form to object: ") + path);
            OverWriteDuplicate();
            break;
        case AskRename:
            Log(state, QStringLiteral(" User selected rename in Ask form to object: ") + path);
            RenameObjForDuplicate();
            break;
        case AskSkipAll:
            return RootEnd::Next;
        case AskOverwriteAll:
            OverWriteDuplicate();
            break;
        case AskRenameAll:
            RenameObjForDuplicate();
            break;
        case AskCancel:
            Log(state, QStringLiteral(" User selected cancel to all in Ask form at: ") + path);
            return RootEnd::Stop;
        case AskDeleteReplace:
            Log(state,
                QStringLiteral(" User selected Recycle and Replace in ask form to: ") + path);
            return RecycleAndReplace();
        case AskDeleteReplaceAll:
            return RecycleAndReplace();
        default:
            // An answer value with no case here goes on to the next root without writing.
            return RootEnd::Next;
    }
    return AfterLastCall();
}

DuplicateRun::RootEnd DuplicateRun::RecycleAndReplace() {
    AppState& state = action_.state;
    ActionWindowState& window = state.actionWindow;
    const ObjectFacts object = CurrentObject(state);
    // Does not replace what this run placed. For example, two selected objects with one name going
    // into one folder: otherwise the second would recycle the first one's copy.
    if (PutThereByThisRun(window.strDestPath)) {
        Log(state, QStringLiteral(" Did not replace ") + window.strDestPath +
                       QStringLiteral(" with ") + object.path +
                       QStringLiteral(", as this action put it there itself."));
        return RootEnd::Next;
    }
    // strDestPath is copied so the retry callback holds its own copy of the path.
    const QString destination = window.strDestPath;
    // Passed to ReplaceDuplicate to decide whether to try again. It returns true only on the Retry
    // button; Cancel, or having no prompter, logs the refusal and returns false.
    const auto retry = [&state, &destination]() {
        const int answer =
            Box(state,
                kBreak + kBreak + QStringLiteral("Permission denied on: ") + kBreak + kBreak +
                    destination + kBreak + kBreak + QStringLiteral(" action not performed.") +
                    kBreak + kBreak +
                    QStringLiteral(
                        "With Recycle and Replace, object is most likely open, possibly in an "
                        "application.") +
                    kBreak + kBreak +
                    QStringLiteral("Also write to device/folder may not be allowed.") + kBreak +
                    kBreak + QStringLiteral("ex. CD/DVD device is write protected."),
                vbRetryCancel + vbExclamation, QStringLiteral("Permission denied"));
        if (answer == vbRetry)
            return true;
        WriteToActionLog(
            state,
            TimedLines(state,
                       {QStringLiteral(" User selected Recycle and Replace in Ask form to "
                                       "object: ") +
                            destination +
                            QStringLiteral("Permission was denied, action was not performed."),
                        QString(),
                        QStringLiteral("With Recycle and Replace, object was most "
                                       "likely open, possibly in explorer or other "
                                       "application.")}));
        return false;
    };
    const ObjectOutcome outcome =
        ReplaceDuplicate(action_, object.path, object.workingPath, window.strDestPath,
                         object.isFile, window.blnActionIsMove, retry);
    Remember(outcome, window.strDestPath);
    return AfterLastCall();
}

ObjectOutcome DuplicateRun::OverWriteDuplicate() {
    AppState& state = action_.state;
    ActionWindowState& window = state.actionWindow;
    const ObjectFacts object = CurrentObject(state);
    // Writing an object onto its own path is skipped.
    if (window.strDestPath == object.path)
        return ObjectOutcome::Skipped;
    const ObjectInfo duplicate = state.platform.fs->Stat(window.strDestPath);
    // isFolder equal to isFile means the kinds differ: a folder against a file, or a file against
    // a folder.
    if (duplicate.exists() && duplicate.isFolder() == object.isFile) {
        Log(state, QStringLiteral(" Did not overwrite ") + window.strDestPath +
                       QStringLiteral(" with ") + object.path +
                       QStringLiteral(", as one is a file and the other a folder."));
        return ObjectOutcome::Skipped;
    }
    if (PutThereByThisRun(window.strDestPath)) {
        Log(state, QStringLiteral(" Did not overwrite ") + window.strDestPath +
                       QStringLiteral(" with ") + object.path +
                       QStringLiteral(", as this action put it there itself."));
        return ObjectOutcome::Skipped;
    }
    // The overwrite is done as a copy, with "overwrite" passed to CopyObject, and a Done outcome
    // is recorded in placed_.
    const ObjectOutcome outcome =
        CopyObject(action_, object.path, object.workingPath, window.strDestPath, object.isFile,
                   QStringLiteral("overwrite"));
    Remember(outcome, window.strDestPath);
    return outcome;
}

ObjectOutcome DuplicateRun::RenameObjForDuplicate() {
    AppState& state = action_.state;
    ActionWindowState& window = state.actionWindow;
    const FileSystem& fs = *state.platform.fs;
    const ObjectFacts object = CurrentObject(state);
    const auto leave = [&](const QString& why) {
        Log(state, QStringLiteral(" Did not rename ") + object.path + QStringLiteral(" at ") +
                       window.strDestPath + QStringLiteral(": ") + why);
        return ObjectOutcome::Skipped;
    };
    // Each try adds the text once more; without a text every try would be the taken name.
    if (rename_.text.isEmpty())
        return leave(QStringLiteral("there is no rename text, the object stays where it is."));

    // The name that meets the duplicate gets the rename text: the object's own name, or the name
    // of folders a summary copy is given.
    const QString named = state.action.strAction == QLatin1String("CopyRenameAsFolderName")
                              ? GetObjectName(window.strDestPath)
                              : object.name;
    // For a file, FindNameAndExtension fills strBaseName and strExtension. The text goes onto the
    // base name and the extension is added back: "song.mp3" with "_1" at the end gives
    // "song_1.mp3", then "song_1_1.mp3".
    if (object.isFile)
        FindNameAndExtension(window, named);

    // Each try adds the text once more, up to kMaxRenameTries names.
    for (int tries = 1; tries <= kMaxRenameTries; ++tries) {
        const QString name =
            WithRenameText(object.isFile ? window.strBaseName : named, rename_, tries);
        QString candidate;
        for (;;) {
            FsResult failure;
            window.blnRuleRecheck = true;
            candidate = GetDestinationPath(state, destination_, name, object.path, &failure);
            window.blnRuleRecheck = false;
            if (failure.ok())
                break;
            // A failed path build is reported through ErrorTail. Anything but Retry ends the
            // rename as Failed and marks the action as having errors.
            const int code =
                ErrorTail(state, failure, QStringLiteral("RenameObjForDuplicate"), kWindow, name,
                          object.path, candidate, object.isFile ? kKindFile : kKindFolder);
            if (code != Retry) {
                window.blnActionHadErrors = true;
                return ObjectOutcome::Failed;
            }
        }
        const DialogAnswers& answers = state.answers;
        // A long-path skip or cancel given while the path was built ends the rename without
        // writing.
        if (answers.blnLongPathAsked && (answers.bytLongPathAnswer == LongPathSkip ||
                                         answers.bytLongPathAnswer == LongPathSkipAll ||
                                         answers.bytLongPathAnswer == LongPathCancel))
            return ObjectOutcome::Skipped;
        if (window.blnNoSpecialRuleDest)
            return ObjectOutcome::Skipped;
        // The Up Folder Tree prefix goes in front with a space, as in GetDestinationPath.
        QString leaf = HasNoValue(LooseValue(window.strFolderPrefix))
                           ? name
                           : window.strFolderPrefix + QLatin1Char(' ') + name;
        if (object.isFile && !window.strExtension.isEmpty())
            leaf += QLatin1Char('.') + window.strExtension;
        // One name in the object's destination folder, nothing that leads elsewhere.
        // A line break would make a name that no list or log line could hold.
        if (leaf.contains(QLatin1Char('/')) || leaf.contains(QChar(0)) || HoldsLineBreak(leaf) ||
            leaf == QLatin1String(".") || leaf == QLatin1String(".."))
            return leave(QStringLiteral("the new name ") + leaf + QStringLiteral(" is no name."));
        // The length is counted in UTF-8 bytes, since nameMax is a byte limit.
        if (leaf.toUtf8().size() > state.platform.limits.nameMax) {
            return leave(QStringLiteral("a new name would be longer than ") +
                         QString::number(state.platform.limits.nameMax) +
                         QStringLiteral(" bytes."));
        }
        // The leaf replaces the last name of the built path, so only the leaf needed the checks
        // above.
        candidate = GetParentFolderWithSlash(candidate) + leaf;
        if (!LongDestinationAllowed(state, QStringLiteral("RenameObjForDuplicate"), object.path,
                                    candidate, state.platform.limits.maxPath))
            return ObjectOutcome::Skipped;

        // A taken name moves on to the next try. strDirResult shows the taken name meanwhile.
        if (fs.Exists(candidate)) {
            window.strDirResult = GetObjectName(candidate);
            continue;
        }
        window.strDirResult.clear();
        ObjectOutcome outcome;
        // The object is moved only when IsHiddenOrSystem answers false. Otherwise, and for every
        // copy action, it is copied.
        if (window.blnActionIsMove &&
            !IsHiddenOrSystem(state, object.path, object.workingPath, object.isFile, false)) {
            outcome = MoveObject(action_, object.path, object.workingPath, candidate, object.isFile,
                                 false, QString());
        } else {
            outcome = CopyObject(action_, object.path, object.workingPath, candidate, object.isFile,
                                 QString());
        }
        // Exists means the name was taken between the check and the write, so the next try is
        // made.
        if (outcome == ObjectOutcome::Exists)
            continue;  // taken since it was looked at: the next name
        Remember(outcome, candidate);
        return outcome;
    }
    // Reached when every try found its name taken; the object is logged and left where it is.
    return leave(QStringLiteral("no free name was found in ") + QString::number(kMaxRenameTries) +
                 QStringLiteral(" tries."));
}

}  // namespace korvane
