/*
 * Finds a free name for an object whose proposed name in its own folder is taken, and moves the
 * object there with MoveInPlace. Each try adds the duplicates frame's rename text to the proposed
 * name once more. Each try is checked for length, sent through the long-path step when needed, and
 * looked up with TakenNames. A name found there, or a move that meets an existing object, leads to
 * the next try. A file's base name and extension stay in the action window's state between tries.
 */
#include "generate/RenameDuplicateLocal.h"

#include "actions/CopyMove.h"
#include "actions/NameSplit.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/platform/Prompter.h"
#include "generate/RenameStep.h"
#include "generate/TakenNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kRoutine = QStringLiteral("RenameObjForDuplicateLocal");

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

}  // namespace

ObjectOutcome RenameObjForDuplicateLocal(RenameContext& context, TakenNames& names,
                                         const QString& displayPath, const QString& workingPath,
                                         const QString& proposedPath, bool isFile,
                                         QString* renamedTo) {
    AppState& state = context.State();
    ActionWindowState& window = state.actionWindow;
    const QString proposedName = GetObjectName(proposedPath);
    const QString folder = GetParentFolderWithSlash(proposedPath);
    if (isFile)
        FindNameAndExtension(window, proposedName);

    for (int tries = 1;; ++tries) {
        QString name = isFile ? window.strBaseName : proposedName;
        const QString text = context.rule.RenameText();
        // Without a text every try would be the taken name again.
        if (text.isEmpty()) {
            Log(state, QStringLiteral(" Was unable to rename ") + displayPath +
                           QStringLiteral(" as ") + proposedName +
                           QStringLiteral(" since that name is taken and the rename text is "
                                          "empty."));
            return ObjectOutcome::Skipped;
        }
        // RenameAsTitle always adds the text after the name, whatever chkRenameEnd says.
        const bool after = context.rule.RenameEndValue() == 1 ||
                           state.action.strAction == QLatin1String("RenameAsTitle");
        // With rename text "_" on the third try, "a.txt" becomes "a___.txt", or "___a.txt" when
        // the text goes before.
        for (int k = 0; k < tries; ++k)
            name = after ? name + text : text + name;
        if (isFile && !window.strExtension.isEmpty())
            name += QLatin1Char('.') + window.strExtension;
        // Every further try is longer still: the first name past 255 bytes ends the search.
        if (!CheckNewName(state, displayPath, name))
            return ObjectOutcome::Skipped;
        QString candidate = folder + name;

        if (candidate.size() > state.platform.limits.maxPath) {
            NotifyPathTooLong(state, displayPath, candidate, kRoutine, QStringLiteral("frmDialog"));
            const std::uint8_t answer = state.answers.bytLongPathAnswer;
            // Cancel returns Skipped here, the same as the skip answers.
            if (answer == LongPathSkip || answer == LongPathSkipAll || answer == LongPathCancel)
                return ObjectOutcome::Skipped;
            std::uint8_t code = ShortPathUnchanged;
            candidate = GetShortPathNameReturnCodes(state, candidate, false, code);
            if (code < ShortPathUnderMaxPath) {
                GiveUpPathWithoutShortForm(state, candidate, state.platform.limits.maxPath);
                return ObjectOutcome::Skipped;
            }
        }

        for (;;) {
            FsResult failure;
            // A non-empty strDirResult means the candidate already exists.
            window.strDirResult = names.Find(candidate, &failure);
            if (failure.ok())
                break;
            // The object's folder went: it is made again once, as a rename into a missing
            // folder would be.
            if (failure.number == kErrPathNotFound && !window.blnFolderCreatedOnce) {
                // The flag is set before the folder is made and is not cleared here, so a second
                // missing folder goes to the error handler.
                window.blnFolderCreatedOnce = true;
                QString made = candidate;
                CreateMissingFolder(context.action, made, false);
                continue;
            }
            ErrorContext& e = state.error;
            e.lngErrNumber = failure.number;
            e.strErrDescription = failure.description;
            e.strErrMessage = kRoutine + QStringLiteral(" has not proceeded as expected,") +
                              QStringLiteral("\r\ncopy or move did not occur.");
            HandleError(state, QStringLiteral("frmDialog"), name, proposedPath, candidate,
                        isFile ? kKindFile : kKindFolder);
            // Retry looks the candidate up again; any other answer marks the action as having
            // errors and fails this object.
            if (e.intErrAction == Retry)
                continue;
            window.blnActionHadErrors = true;
            return ObjectOutcome::Failed;
        }
        // Taken: the next try adds the text once more.
        if (!window.strDirResult.isEmpty())
            continue;
        const ObjectOutcome outcome =
            MoveInPlace(context, names, displayPath, workingPath, candidate, isFile);
        if (outcome == ObjectOutcome::Done && renamedTo)
            *renamedTo = candidate;
        // Taken meanwhile: the next try.
        if (outcome != ObjectOutcome::Exists)
            return outcome;
    }
}

}  // namespace korvane
