/*
 * Carries out the in-place rename of the selection. RenameOnly walks the selected rows twice,
 * files first and then folders, fills a RenameObject for each and hands it to Insert or to
 * FindAndReplace by the ticked option. Both build the new name through NewName, refuse unusable
 * names through CheckNewName, pass long paths through CheckLongNewPath, look the name up in the
 * shared TakenNames and rename through MoveInPlace. Their Flow result tells the outer loop to go
 * on, to stop, or to stop with an error-log record. NewName reads window.strBaseName and
 * strExtension, which are filled for each file before its turn.
 */
#include "generate/RenameOnly.h"

#include "actions/CopyMove.h"
#include "actions/NameSplit.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "generate/RenameSelection.h"
#include "generate/RenameStep.h"
#include "generate/TakenNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Joins the lines of a clash box; the empty entries of ClashText become blank lines between them.
const QString kBreak = QStringLiteral("\r\n");
// Routine name handed to the long-path step and to the error-log record.
const QString kRoutine = QStringLiteral("RenameOnly");

// What follows one object's turn.
enum class Flow {
    NextObject,
    End,     // the whole rename ends
    Failed,  // a look-up failed: the rename ends with an error-log record
};

// One selected object while it is renamed.
struct RenameObject {
    long index = 0;
    bool isFile = false;
    QString folderPart;  // its folder, with "/"
    // The display path from the selection, used in messages; FindAndReplace follows later names in
    // its own copy.
    QString oldPath;
    // The path handed to the file system.
    QString workingPath;
    // The part of the name being changed: the base name, the extension or the whole name by the
    // portion choice; always the whole name for a folder.
    QString portion;
    QString kindWord;  // " File " or " Folder "
    // The latest new path tried; the long-path step may shorten it, and it goes into the error-log
    // record.
    QString newPath;
    // Set by a failed TakenNames look-up; Flow::Failed sends it to the error log.
    FsResult failure;
};

// Seven entries that, joined with kBreak, give three text lines with blank lines between; Insert
// logs the same lines.
QStringList ClashText(const QString& path, const QString& newPath) {
    return {QStringLiteral("Could not rename: "),
            QString(),
            path,
            QString(),
            QStringLiteral(" as: "),
            QString(),
            newPath};
}

// The new name of a file by its portion; a folder's is the portion itself.
QString NewName(const AppState& state, const RenameObject& object, int portion,
                const QString& text) {
    const ActionWindowState& window = state.actionWindow;
    if (!object.isFile || portion == EntireName)
        return text;
    // Example: base name "song" and text "ogg" give "song.ogg".
    if (portion == Extension)
        return window.strBaseName + QLatin1Char('.') + text;
    // Any other portion keeps the extension: text "my song" with extension "mp3" gives "my
    // song.mp3"; a file without an extension gets no dot.
    return window.strExtension.isEmpty() ? text : text + QLatin1Char('.') + window.strExtension;
}

// After a rename: a long-path question met for this object decides whether its turn goes on.
Flow AnswerCheck(const AppState& state, bool* goOn) {
    *goOn = true;
    // No question was asked during this object's turn, since RenameOnly clears the flag before
    // each object, so the turn goes on.
    if (!state.answers.blnLongPathAsked)
        return Flow::NextObject;
    const std::uint8_t answer = state.answers.bytLongPathAnswer;
    // A skip answer ends this object's turn but lets the next object come; Cancel ends the whole
    // rename; any other answer goes on.
    if (answer == LongPathSkip || answer == LongPathSkipAll) {
        *goOn = false;
        return Flow::NextObject;
    }
    if (answer == LongPathCancel) {
        *goOn = false;
        return Flow::End;
    }
    return Flow::NextObject;
}

// Only called when the step is not Go: Skip becomes the next object, End the end of the rename.
Flow LongPathFlow(LongPathStep step) {
    return step == LongPathStep::End ? Flow::End : Flow::NextObject;
}

Flow Insert(RenameContext& context, TakenNames& names, RenameObject& object) {
    AppState& state = context.State();
    const RenameOnlyOptions& options = *context.options;
    const int portion = options.NamePortionSelected();
    // Example: portion "song" and text "_v2" give "song_v2" with Add End ticked and "_v2song"
    // without.
    object.portion = options.AddEndTicked() ? object.portion + options.AddText()
                                            : options.AddText() + object.portion;
    const QString name = NewName(state, object, portion, object.portion);
    // The object's own folder part keeps the rename in place.
    object.newPath = object.folderPart + name;
    if (context.action.view) {
        context.action.view->SetStatus(QStringLiteral("Renaming ") + object.oldPath +
                                       QStringLiteral("  as  ") + object.newPath);
    }
    // An unusable name is logged by CheckNewName and the object keeps its name.
    if (!CheckNewName(state, object.oldPath, name))
        return Flow::NextObject;
    // May replace newPath by its short form; the look-up and the rename then use that form.
    const LongPathStep step =
        CheckLongNewPath(state, object.oldPath, object.newPath, kRoutine, true);
    if (step != LongPathStep::Go)
        return LongPathFlow(step);

    // A non-empty result means the name is taken; a failed look-up ends the whole rename through
    // Flow::Failed.
    state.actionWindow.strDirResult = names.Find(object.newPath, &object.failure);
    if (!object.failure.ok())
        return Flow::Failed;
    // Exists stands both for a name found taken and for one MoveInPlace found taken meanwhile.
    ObjectOutcome outcome = ObjectOutcome::Exists;
    if (state.actionWindow.strDirResult.isEmpty()) {
        outcome = MoveInPlace(context, names, object.oldPath, object.workingPath, object.newPath,
                              object.isFile);
    }
    if (outcome == ObjectOutcome::Exists) {
        const QStringList text = ClashText(object.oldPath, object.newPath);
        // Every clash of Insert is told: a box outside Automatic Mode, and a log line in every
        // mode.
        if (!state.options.blnAutoMode && state.platform.prompter) {
            state.platform.prompter->MsgBox(text.join(kBreak) + kBreak + kBreak +
                                                QStringLiteral("That") + object.kindWord +
                                                QStringLiteral("name already exists"),
                                            vbOKOnly);
        }
        WriteToActionLog(state, TimedLines(state, text));
        return Flow::NextObject;
    }
    // The turn ends either way, so only the flow from AnswerCheck counts here.
    bool goOn = true;
    return AnswerCheck(state, &goOn);
}

// Whether the new name is taken for a find and replace: by the object itself under exactly
// that name, or by another object under that name in any case. A name that differs from the
// object's own only in case is the object's, and it is renamed.
bool FindReplaceClash(AppState& state, TakenNames& names, const QString& currentWorking,
                      const QString& newPath, FsResult* failure) {
    ActionWindowState& window = state.actionWindow;
    const QString newName = GetObjectName(newPath);
    const QString ownName = GetObjectName(currentWorking);
    // Cleared so that a free name leaves no earlier look-up result behind.
    window.strDirResult.clear();
    // Exactly the own name means the replacement changed nothing; it counts as taken by the object
    // itself.
    if (newName == ownName) {
        window.strDirResult = ownName;
        return true;
    }
    const QString folder = GetParentFolder(newPath);
    // The caller checks failure before it uses the answer.
    const QStringList variants = names.Variants(folder, newName, failure);
    for (const QString& variant : variants) {
        if (variant == ownName)
            continue;
        // A mount that ignores case finds the object itself under any spelling.
        if (state.platform.fs->SameObject(currentWorking, JoinPath(folder, variant)))
            continue;
        window.strDirResult = variant;
        return true;
    }
    // Only the object's own entries matched, so the name is free; strDirResult still records the
    // first matching entry.
    if (!variants.isEmpty())
        window.strDirResult = variants.front();
    return false;
}

Flow FindAndReplace(RenameContext& context, TakenNames& names, RenameObject& object,
                    bool& clashReported) {
    AppState& state = context.State();
    const RenameOnlyOptions& options = *context.options;
    const int portion = options.NamePortionSelected();
    // current and currentWorking follow the object's name after each rename, while object.oldPath
    // keeps the first name.
    QString current = object.oldPath;
    QString currentWorking = object.workingPath;
    // 1-based position of the last occurrence handled; 0 before the first search.
    int position = 0;
    bool pastClash = false;

    for (;;) {
        // The find and replace texts are read again on every pass.
        const QString find = options.FindText();
        const int f = int(find.size());
        const int r = int(options.ReplaceText().size());
        // The next search skips the replacement just made. Example: find "a", replace "bb" in
        // "xaya": position 2 gives "xbbya" and start 2+1+1 = 4, which finds position 5. With find
        // "ab", replace "c" in "xabyab", position 2 gives "xcyab" and start 2+1 = 3, which finds
        // position 4.
        int start = position + 1;
        if (!pastClash && position != 0 && r > f)
            start = position + 1 + (r - f);
        else if (!pastClash && position != 0 && r < f)
            start = position + r;
        pastClash = false;

        // With an empty find text each position from start up to the portion's length counts as an
        // occurrence.
        if (find.isEmpty()) {
            position = start <= object.portion.size() ? start : 0;
        } else {
            // Case is ignored; indexOf counts from 0, hence the shift by one both ways.
            const qsizetype at = object.portion.indexOf(find, start - 1, Qt::CaseInsensitive);
            position = at < 0 ? 0 : int(at) + 1;
        }
        // No occurrence left: the object's turn ends.
        if (position == 0)
            return Flow::NextObject;

        // Only the name is trimmed; object.portion stays untrimmed so later positions still match
        // it.
        const QString replaced = TrimBlanks(ReplaceFoundText(options, object.portion, position));
        const QString name = NewName(state, object, portion, replaced);
        object.newPath = object.folderPart + name;
        // Checked against current, the name the object has now.
        if (!CheckNewName(state, current, name))
            return Flow::NextObject;
        // Unlike Insert, the message leaves out the path's length.
        const LongPathStep step =
            CheckLongNewPath(state, object.oldPath, object.newPath, kRoutine, false);
        if (step != LongPathStep::Go)
            return LongPathFlow(step);

        // FindReplaceClash leaves the object's own spelling in another case free, so MoveInPlace
        // takes it through a temporary name.
        bool clash =
            FindReplaceClash(state, names, currentWorking, object.newPath, &object.failure);
        if (!object.failure.ok())
            return Flow::Failed;
        ObjectOutcome outcome = ObjectOutcome::Exists;
        if (!clash) {
            outcome =
                MoveInPlace(context, names, current, currentWorking, object.newPath, object.isFile);
            clash = outcome == ObjectOutcome::Exists;  // taken meanwhile
        }
        if (clash) {
            const QString line = QStringLiteral(" Was unable to rename ") + current +
                                 QStringLiteral(" as ") + object.newPath;
            // clashReported is shared by every object of the call, so only the first clash is
            // boxed or logged; later ones pass silently.
            if (!clashReported) {
                clashReported = true;
                if (state.options.blnAutoMode || !state.platform.prompter) {
                    WriteToActionLog(state, LogTime(state) + line);
                } else {
                    const int answer = state.platform.prompter->MsgBox(
                        ClashText(current, object.newPath).join(kBreak) + kBreak + kBreak +
                            QStringLiteral("That") + object.kindWord +
                            QStringLiteral("name already exists"),
                        vbOKCancel);
                    // Cancel records blnRenameCancelled and ends this object's turn.
                    if (answer == vbCancel) {
                        WriteToActionLog(
                            state, LogTime(state) + line + QStringLiteral(" and user canceled."));
                        state.actionWindow.blnRenameCancelled = true;
                        return Flow::NextObject;
                    }
                    WriteToActionLog(state, LogTime(state) + line);
                }
            }
            // An empty replacement would find the same occurrence again.
            pastClash = r == 0;
            // The portion is not replaced after a clash, so the search goes on past this
            // occurrence in the unchanged portion.
            continue;
        }

        // A long-path question answered with skip or cancel during this rename ends the turn with
        // the flow it gives.
        bool goOn = true;
        const Flow flow = AnswerCheck(state, &goOn);
        if (!goOn)
            return flow;
        // A step that did not happen ends this object's renames: the next would start from a
        // name the object does not have.
        if (outcome != ObjectOutcome::Done)
            return Flow::NextObject;
        // The display path keeps its own folder part and takes the new name; the working path
        // becomes the new path, which may be a short form.
        current = GetParentFolderWithSlash(current) + GetObjectName(object.newPath);
        currentWorking = object.newPath;
        // FirstOccurrence allows one rename per object.
        if (options.OnceVsAllSelected() == FirstOccurrence)
            return Flow::NextObject;
        // Untrimmed, so that position still points at the replacement when the next start is
        // worked out.
        object.portion = ReplaceFoundText(options, object.portion, position);
    }
}

}  // namespace

QString ReplaceFoundText(const RenameOnlyOptions& options, const QString& portion, int position) {
    // Example: portion "abcdef", find "cd", position 3: left(2) is "ab", rest 6-2-3+1 = 2 gives
    // "ef", so "ab" + replacement + "ef". The clamp matters because right() with a negative count
    // returns the whole string.
    const qsizetype restLength = portion.size() - options.FindText().size() - position + 1;
    return portion.left(position - 1) + options.ReplaceText() +
           portion.right(std::max<qsizetype>(restLength, 0));
}

QString BuildReplacedName(const RenameOnlyOptions& options, const QString& folderPart,
                          const QString& portion, int position) {
    // The same replacement the renames make, with the folder part before the trimmed name.
    return folderPart + TrimBlanks(ReplaceFoundText(options, portion, position));
}

void RenameOnly(RenameContext& context) {
    AppState& state = context.State();
    // Without options or a file system nothing is renamed.
    if (!context.options || !state.platform.fs)
        return;
    const RenameOnlyOptions& options = *context.options;
    ActionWindowState& window = state.actionWindow;
    // One TakenNames serves the whole call, so the renames made earlier in it are known to later
    // look-ups.
    TakenNames names(*state.platform.fs);
    bool clashReported = false;

    // Files go first: a selected folder renamed earlier would change the folder part of the stored
    // paths of files inside it.
    for (const bool filesPass : {true, false}) {
        // The bound is read again for each pass.
        const long last = state.selection.lngSelUBound;
        for (long i = 0; i <= last; ++i) {
            // Rows with an empty path and rows of the other kind are passed over.
            if (!ObjectRemains(state, i) || SelectedIsFile(state, i) != filesPass)
                continue;
            window.lngObjectIndex = i;
            // Cleared so that AnswerCheck reacts only to a question asked for this object.
            state.answers.blnLongPathAsked = false;
            RenameObject object;
            object.index = i;
            object.isFile = filesPass;
            object.oldPath = SelectedPath(state, i);
            object.folderPart = GetParentFolderWithSlash(object.oldPath);
            object.workingPath = SelectedWorkingPath(state, i);
            const QString name = SelectedName(state, i);
            if (object.isFile) {
                // Fills window.strBaseName and strExtension, which NewName reads for this file.
                FindNameAndExtension(window, name);
                const int portion = options.NamePortionSelected();
                // Prefix works on the base name, Extension on the extension, and any other portion
                // on the whole name.
                object.portion = portion == Prefix      ? window.strBaseName
                                 : portion == Extension ? FileExtension(name)
                                                        : name;
                object.kindWord = QStringLiteral(" File ");
            } else {
                object.portion = name;
                object.kindWord = QStringLiteral(" Folder ");
            }
            CountDoEvents(context.action);

            Flow flow = Flow::NextObject;
            // Add wins when both are ticked; with neither ticked the object is left as it is.
            if (options.AddTicked())
                flow = Insert(context, names, object);
            else if (options.FindReplaceTicked())
                flow = FindAndReplace(context, names, object, clashReported);
            // End returns at once, with no record.
            if (flow == Flow::End)
                return;
            // A failed look-up is recorded once in the error log and ends the rename; the objects
            // after it are not tried.
            if (flow == Flow::Failed) {
                window.blnActionHadErrors = true;
                LogError(state, object.failure.number, object.failure.description, kRoutine,
                         QStringLiteral("frmDialog"), object.portion, object.folderPart, 0,
                         state.error.strErrMessage, object.newPath,
                         object.isFile ? kKindFile : kKindFolder);
                return;
            }
        }
    }
}

}  // namespace korvane
