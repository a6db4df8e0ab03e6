/*
 * Holds the steps shared by the in-place renames. CheckNewName and CheckLongNewPath vet a new name
 * and path, and MoveInPlace performs the rename and keeps TakenNames in step. RenameStep chains
 * them for one selected object of the source renames, falling back to RenameObjForDuplicateLocal
 * when the name is taken. BoxOrLog and SourceRenameFailure report by Automatic Mode, and
 * RenameStopOffer lets long work be stopped.
 */
#include "generate/RenameStep.h"

#include "actions/CopyMove.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/ListEntries.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/YieldToEvents.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "generate/RenameDuplicateLocal.h"
#include "generate/RenameSelection.h"
#include "generate/TakenNames.h"
#include "state/AppState.h"

namespace korvane {

// Example: two spaces, "a", a tab and a space become "a" followed by the tab: only spaces go.
QString TrimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString UnusableNameReason(const QString& name) {
    // Emptiness and the dot names are judged after all white space is trimmed; the character
    // checks look at the name as given.
    const QString tidy = name.trimmed();
    if (tidy.isEmpty())
        return QStringLiteral("the new name is empty");
    if (tidy == QLatin1String(".") || tidy == QLatin1String(".."))
        return QStringLiteral("the new name is \".\" or \"..\"");
    // Lists and logs could not name the object on one line.
    if (HoldsLineBreak(name))
        return QStringLiteral("the new name holds a line break");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("the new name holds a \"/\"");
    if (name.contains(QChar(0)))
        return QStringLiteral("the new name holds a NUL character");
    // The limit counts encoded bytes, not characters.
    if (EncodePathBytes(tidy).size() > 255)
        return QStringLiteral("the new name is longer than 255 bytes");
    // The first rule broken is the one reported.
    return {};
}

bool CheckNewName(AppState& state, const QString& displayPath, const QString& name) {
    const QString reason = UnusableNameReason(name);
    if (reason.isEmpty())
        return true;
    // The object keeps its name, and only the action log hears of it; no box is shown.
    WriteToActionLog(state, LogTime(state) + QStringLiteral(" Was unable to rename ") +
                                displayPath + QStringLiteral(" as ") + name +
                                QStringLiteral(" since ") + reason + QLatin1Char('.'));
    return false;
}

void BoxOrLog(AppState& state, const QString& text, bool alwaysLog) {
    // In Automatic Mode the text is logged and no box is shown, whatever alwaysLog says.
    if (state.options.blnAutoMode) {
        WriteToActionLog(state, LogTime(state) + text);
        return;
    }
    if (state.platform.prompter)
        state.platform.prompter->MsgBox(text, vbOKOnly);
    if (alwaysLog)
        WriteToActionLog(state, LogTime(state) + text);
}

void SourceRenameFailure(AppState& state, const FsResult& failure, const QString& routine,
                         const QString& source, const QString& badNameText, bool logBadName) {
    ErrorContext& e = state.error;
    // A bad name gets the caller's text in place of the error number.
    if (failure.number == kErrBadFileName) {
        e.strErrMessage = badNameText;
        // Told through BoxOrLog and then dropped: no error-log record follows.
        if (logBadName) {
            BoxOrLog(state, e.strErrMessage);
            e.strErrMessage.clear();
            return;
        }
    } else {
        e.strErrMessage = QStringLiteral("unexpected error ") + QString::number(failure.number) +
                          QLatin1Char(' ') + failure.description;
    }
    // A box outside Automatic Mode; the error-log record is written in every mode.
    if (!state.options.blnAutoMode && state.platform.prompter)
        state.platform.prompter->MsgBox(e.strErrMessage, vbOKOnly);
    LogError(state, failure.number, failure.description, routine, QStringLiteral("frmDialog"), {},
             {}, 0, e.strErrMessage, source, kKindFile);
    e.strErrMessage.clear();
}

LongPathStep CheckLongNewPath(AppState& state, const QString& displayPath, QString& newPath,
                              const QString& routine, bool withLength) {
    // At or under the limit the path goes on untouched.
    if (newPath.size() <= state.platform.limits.maxPath)
        return LongPathStep::Go;
    NotifyPathTooLong(state, displayPath, newPath, routine, QStringLiteral("frmDialog"));
    // Read after NotifyPathTooLong, which asks the question or applies a standing answer.
    const std::uint8_t answer = state.answers.bytLongPathAnswer;
    if (answer == LongPathSkip || answer == LongPathSkipAll)
        return LongPathStep::Skip;
    if (answer == LongPathCancel)
        return LongPathStep::End;
    std::uint8_t code = ShortPathUnchanged;
    // newPath takes the returned form whatever the code; only codes from ShortPathUnderMaxPath up
    // let the rename go on.
    newPath = GetShortPathNameReturnCodes(state, newPath, false, code);
    if (code >= ShortPathUnderMaxPath)
        return LongPathStep::Go;
    // A true answer from GiveUpPathWithoutShortForm ends the whole rename; false skips only this
    // object.
    return GiveUpPathWithoutShortForm(state, newPath, state.platform.limits.maxPath, withLength)
               ? LongPathStep::End
               : LongPathStep::Skip;
}

ObjectOutcome MoveInPlace(RenameContext& context, TakenNames& names, const QString& displayPath,
                          const QString& workingPath, QString& newPath, bool isFile) {
    AppState& state = context.State();
    FileSystem& fs = *state.platform.fs;
    const QString oldName = GetObjectName(workingPath);
    const QString newName = GetObjectName(newPath).trimmed();
    // Case-only: the names differ only in case, the folder is the same and the file system sees
    // one object at both paths.
    const bool caseOnly = oldName != newName &&
                          QString::compare(oldName, newName, Qt::CaseInsensitive) == 0 &&
                          GetParentFolder(workingPath) == GetParentFolder(newPath) &&
                          fs.SameObject(workingPath, newPath);
    // Any other rename goes straight through MoveObject; names learns of it only when it was done.
    if (!caseOnly) {
        const ObjectOutcome outcome =
            MoveObject(context.action, displayPath, workingPath, newPath, isFile, true, {});
        if (outcome == ObjectOutcome::Done)
            names.Renamed(workingPath, newPath);
        return outcome;
    }

    // The mount ignores case: the name is the object's own to it, so the object leaves it for
    // a moment.
    QString temporary;
    // The temporary name lies in the object's own folder.
    const FsResult away =
        fs.MoveAsideToTemporary(workingPath, GetParentFolder(workingPath), &temporary);
    if (!away.ok()) {
        state.actionWindow.blnActionHadErrors = true;
        WriteToActionLog(state, LogTime(state) + QStringLiteral(" Renamed ") + displayPath +
                                    QStringLiteral(" -- as -- ") + newPath +
                                    QStringLiteral(" did not occur. ") + away.description);
        // The object still has its old name.
        return ObjectOutcome::Failed;
    }
    const ObjectOutcome outcome =
        MoveObject(context.action, displayPath, temporary, newPath, isFile, true, {});
    // names records the rename from the original working path, not from the temporary one.
    if (outcome == ObjectOutcome::Done) {
        names.Renamed(workingPath, newPath);
        return outcome;
    }
    // The rename from the temporary name did not happen, so the object is moved back; if that
    // fails too, the log names where it was left.
    const FsResult back = fs.Rename(temporary, workingPath);
    if (!back.ok()) {
        state.actionWindow.blnActionHadErrors = true;
        WriteToActionLog(state, LogTime(state) + QLatin1Char(' ') + displayPath +
                                    QStringLiteral(" could not get its name back and is now ") +
                                    temporary + QStringLiteral(". ") + back.description);
    }
    // The outcome of the failed rename is returned even when the old name came back.
    return outcome;
}

RenameStopOffer::RenameStopOffer(RenameContext& context)
    : context_(context), work_(context.action.view, 0) {}

bool RenameStopOffer::Stopped() {
    // Events run first so that a press of Stop can register before it is checked.
    YieldToEvents();
    if (!work_.StopRequested())
        return false;
    // The stop is logged once, however often Stopped is called after it.
    if (!logged_) {
        logged_ = true;
        AppState& state = context_.State();
        WriteToActionLog(state,
                         LogTime(state) + QStringLiteral(" User selected to stop renaming."));
    }
    return true;
}

RenameStepResult RenameStep(RenameContext& context, TakenNames& names, long index,
                            const QString& folder, const QString& core, const QString& extension,
                            const QString& routine, bool longPathStep, QString* newPath) {
    AppState& state = context.State();
    RenameStepResult result;
    // Display path, working path and kind all come from the selection row.
    const QString display = SelectedPath(state, index);
    const QString working = SelectedWorkingPath(state, index);
    const bool isFile = SelectedIsFile(state, index);
    const QString name = extension.isEmpty() ? core : core + QLatin1Char('.') + extension;
    QString path = folder + name;
    // Set before any check, so a caller sees the intended path even when the step stops early.
    if (newPath)
        *newPath = path;
    // A blank line or link text would leave a name of its extension alone.
    if (core.trimmed().isEmpty() && !extension.isEmpty()) {
        WriteToActionLog(state, LogTime(state) + QStringLiteral(" Was unable to rename ") +
                                    display + QStringLiteral(" as ") + name +
                                    QStringLiteral(" since the new name is empty but for its "
                                                   "extension."));
        // All fields stay false: the object keeps its name and the routine goes on.
        return result;
    }
    if (!CheckNewName(state, display, name))
        return result;
    // The look-up below uses the path as built, before the long-path step may shorten it.
    const QString shortPath = path;
    if (longPathStep) {
        const LongPathStep step = CheckLongNewPath(state, display, path, routine, true);
        if (newPath)
            *newPath = path;
        // Skip means no rename and no end; newPath already holds the path the step left.
        if (step == LongPathStep::Skip)
            return result;
        if (step == LongPathStep::End) {
            result.end = true;
            return result;
        }
    }

    // A failed look-up ends the routine and hands its failure to the caller's error tail.
    state.actionWindow.strDirResult = names.Find(shortPath, &result.failure);
    if (!result.failure.ok()) {
        result.end = true;
        return result;
    }
    ObjectOutcome outcome = ObjectOutcome::Exists;
    // An empty result means the name is free.
    if (state.actionWindow.strDirResult.isEmpty())
        outcome = MoveInPlace(context, names, display, working, path, isFile);
    // Taken, also by the object itself in any case, or taken meanwhile.
    QString renamedTo = path;
    // RenameObjForDuplicateLocal handles every taken case and reports the name it took in
    // renamedTo.
    if (outcome == ObjectOutcome::Exists)
        outcome =
            RenameObjForDuplicateLocal(context, names, display, working, path, isFile, &renamedTo);
    if (newPath)
        *newPath = renamedTo;
    result.renamed = outcome == ObjectOutcome::Done;
    // A long-path question cancelled inside the rename ends the routine too.
    if (state.answers.blnLongPathAsked && state.answers.bytLongPathAnswer == LongPathCancel)
        result.end = true;
    return result;
}

}  // namespace korvane
