/*
 * Renames the selected objects from a list of names, in two passes that each read the list from
 * its first line: line k belongs to selected object k in both, but the files pass renames only
 * files and the folders pass only folders. NameList wraps the line reader and, when the list ends
 * without "*EOF", tells the user, repairs the list, and then either reopens it for the folders
 * pass or ends the call. A pass stops at "*EOF", at an empty line or when the selection runs out.
 * After both passes a summary box is chosen from the last line read, where the reading stopped and
 * whether some object kept its name.
 */
#include "generate/RenameFromTextFile.h"

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/ListRepair.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "generate/RenameSelection.h"
#include "generate/RenameStep.h"
#include "generate/TakenNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kRoutine = QStringLiteral("RenameFromTextFile");
const QString kEndMark = QStringLiteral("*EOF");

// What reading the next name gave.
enum class Read {
    // A line was read, or "*EOF" stands in for the list's end once the mark could not be added.
    Line,
    NextPass,  // the list ended in the files pass and was repaired: the folders pass begins
    End,       // the routine ends without its summary
    // Reading or reopening the list failed; the failure is kept for Failure().
    Failed,
};

// The list of names, read a line at a time with its bytes that are not UTF-8 kept (the name an
// object takes is read by ReadingOfListLine). A line cut for its length is one line: its further
// pieces are passed over (its name is refused for its length anyway).
class NameList {
public:
    // state_ is declared before reader_, so fs() can already be called while reader_ is built.
    NameList(AppState& state, const QString& path)
        : state_(state), path_(path), reader_(fs(), 0, NotUtf8::AsBytes) {}

    FsResult Open() { return reader_.Open(path_); }
    const FsResult& Failure() const { return failure_; }

    // Reads again while continued is set, so each line of the list, cut or not, gives one Line
    // result.
    Read Next(QString* line, bool filesPass) {
        bool continued = false;
        do {
            if (!reader_.Next(line, &continued)) {
                // Next returning false with an ok failure is the list's end, not an error.
                if (!reader_.Failure().ok()) {
                    failure_ = reader_.Failure();
                    return Read::Failed;
                }
                return AtEnd(line, filesPass);
            }
        } while (continued);
        return Read::Line;
    }

private:
    FileSystem& fs() { return *state_.platform.fs; }

    // The list ends without its mark: the user is told, the mark is added for the next use.
    Read AtEnd(QString* line, bool filesPass) {
        // Set only after a failed repair: from then on the end reads as "*EOF", so the folders
        // pass stops there as at a written mark.
        if (endIsMark_) {
            *line = kEndMark;
            return Read::Line;
        }
        ErrorContext& e = state_.error;
        e.strErrMessage = QStringLiteral(
            "*EOF missing from end of text file. Ending Object renaming. Adding *EOF mark for "
            "next usage.");
        BoxOrLog(state_, e.strErrMessage);
        e.strErrMessage.clear();
        // The reader is closed before the repair writes to the same file.
        reader_.Close();
        const FsResult repaired = RepairListEndMark(fs(), path_);
        if (!repaired.ok()) {
            // The list stays as it was; its end serves as the mark for the rest of this call.
            endIsMark_ = true;
            TellEndMarkNotAdded(state_, path_, repaired);
        }
        // At the end of the folders pass the call ends without its summary, logging the repair
        // only when it worked.
        if (!filesPass) {
            if (repaired.ok()) {
                WriteToActionLog(
                    state_,
                    TimedLines(
                        state_,
                        {QStringLiteral(" User selected to rename objects using file: ") + path_,
                         QStringLiteral("*EOF missing from end of text file, added *EOF "
                                        "mark for next usage.")}));
            }
            return Read::End;
        }
        // In the files pass the list is reopened from its first line for the folders pass; a
        // failure here becomes Failed.
        failure_ = reader_.Open(path_);
        return failure_.ok() ? Read::NextPass : Read::Failed;
    }

    AppState& state_;
    QString path_;
    LineReader reader_;
    FsResult failure_;
    bool endIsMark_ = false;
};

// Used for every failure of this file, also when a rename step failed.
void FailureTail(AppState& state, const FsResult& failure, const QString& listFile) {
    SourceRenameFailure(state, failure, kRoutine, listFile, QStringLiteral("File not found."),
                        true);
}

}  // namespace

void RenameFromTextFile(RenameContext& context, const QString& listFile) {
    AppState& state = context.State();
    FileSystem& fs = *state.platform.fs;
    Prompter* prompter = state.platform.prompter;
    const ObjectInfo info = fs.Stat(listFile);
    if (!info.exists() || info.isFolder()) {
        if (prompter)
            prompter->MsgBox(QStringLiteral("File not found"), vbOKOnly);
        return;
    }
    NameList list(state, listFile);
    if (const FsResult opened = list.Open(); !opened.ok()) {
        FailureTail(state, opened, listFile);
        return;
    }

    // Shared by both passes, so names taken in the files pass are known in the folders pass.
    TakenNames names(fs);
    QString line;
    QString newPath;
    // i outlives the passes: the summary reads where the last pass stopped. lastIndex is the last
    // object handed to RenameStep.
    long i = 0;
    long lastIndex = 0;
    // Set when any line leaves blnFolderAlreadyExisted set; the summary is then replaced by the
    // long-path box.
    bool longContents = false;
    bool someKept = false;
    bool blankLine = false;
    // pass is advanced in the body, at the NextPass case or after a pass ends, not in the header.
    for (int pass = 0; pass < 2 && !blankLine;) {
        const bool filesPass = pass == 0;
        i = 0;
        Read read = list.Next(&line, filesPass);
        // Selection [file A, folder B, file C] with list "a", "b", "c", "*EOF": the files pass
        // renames A and C and passes over line "b"; the folders pass reads again from "a" and
        // renames only B.
        while (read == Read::Line && ObjectRemains(state, i) && line != kEndMark) {
            // An empty line ends both passes, not only this one.
            if (line.isEmpty()) {
                blankLine = true;
                break;
            }
            if (SelectedIsFile(state, i) == filesPass) {
                const QString path = SelectedPath(state, i);
                QString extension = filesPass ? FileExtension(SelectedName(state, i)) : QString();
                if (HasNoValue(extension))
                    extension.clear();
                lastIndex = i;
                state.actionWindow.lngObjectIndex = i;
                const QString folder = GetParentFolderWithSlash(path);
                // The name the line's bytes spell where an object has it already: a name
                // another program listed; else the line as written elsewhere reads.
                const QString name = ReadingOfListLine(fs, line, [&](const QString& reading) {
                    return folder + reading +
                           (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
                });
                const RenameStepResult step = RenameStep(context, names, i, folder, name, extension,
                                                         kRoutine, true, &newPath);
                if (!step.failure.ok()) {
                    FailureTail(state, step.failure, listFile);
                    return;
                }
                if (step.end)
                    return;
                // A step that neither failed nor ended but did not rename counts as kept.
                someKept = someKept || !step.renamed;
                state.error.strErrMessage.clear();
            }
            // Checked for every line, also for lines whose object belongs to the other pass.
            if (state.actionWindow.blnFolderAlreadyExisted)
                longContents = true;
            ++i;
            read = list.Next(&line, filesPass);
        }
        if (read == Read::End)
            return;
        if (read == Read::Failed) {
            FailureTail(state, list.Failure(), listFile);
            return;
        }
        if (read == Read::NextPass) {
            pass = 1;
            continue;
        }
        // After the files pass the list is opened again; after the folders pass, or an empty line,
        // the loop ends.
        if (blankLine || ++pass > 1)
            break;
        if (const FsResult opened = list.Open(); !opened.ok()) {
            FailureTail(state, opened, listFile);
            return;
        }
    }

    // Without a prompter there is no summary.
    if (!prompter)
        return;
    if (longContents) {
        prompter->MsgBox(QStringLiteral(" You received messages (or log entries) about renaming "
                                        "folders with objects whose path exceeds ") +
                             QString::number(state.platform.limits.maxPath) +
                             QStringLiteral(" characters."),
                         vbOKOnly);
        return;
    }
    // True when the selection still had objects where the reading stopped, so the list ran out
    // first.
    const bool objectsRemain = ObjectRemains(state, i);
    QString summary;
    // The checks are tried in this order, so a list that reaches "*EOF" with objects left reports
    // too few names even when some object kept its name.
    if (objectsRemain && line == kEndMark)
        summary = QStringLiteral("There were more objects to rename than names in the list. ");
    else if (line.isEmpty())
        summary = QStringLiteral("There was a blank line in the rename file. ");
    else if (!objectsRemain && line != kEndMark)
        summary = QStringLiteral("There were more names in the list than objects to rename. ");
    else if (someKept)
        summary = QStringLiteral(
            "Not every object could be renamed: see the action log. No extra names to use. ");
    else
        summary = QStringLiteral("All objects renamed. No extra names to use. ");
    // newPath keeps what the last RenameStep wrote to it, shown beside the path of lastIndex.
    prompter->MsgBox(summary + kBreak + kBreak + QStringLiteral("The last object named was: ") +
                         kBreak + kBreak + SelectedPath(state, lastIndex) + kBreak + kBreak +
                         QStringLiteral(" to: ") + kBreak + kBreak + newPath + kBreak + kBreak +
                         QStringLiteral("Files are always processed completely before "
                                        "processing folders."),
                     vbOKOnly);
}

}  // namespace korvane
