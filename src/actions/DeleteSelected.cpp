/*
 * Sends the current selection to the trash as one batch. DeleteSelectedObjects refuses to start
 * while another delete runs, then asks for confirmation unless this is the empty-folder pass. It
 * turns Automatic Mode off and copies the selection. It leaves out hidden or system objects the
 * user skips, the trash itself and repeated paths, and queues the rest. Objects inside a queued
 * folder are dropped before a single RecycleObjects call. StatusKeeper and DeleteRun put the
 * status line, Automatic Mode, the override answer and the running flag back on every way out,
 * early returns included.
 */
#include "actions/DeleteSelected.h"

#include <QSet>

#include <vector>

#include "actions/ProtectedObjects.h"
#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/RecycleBin.h"
#include "common/YieldToEvents.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// CR LF pair placed between the lines of each message box text.
const QString kBreak = QStringLiteral("\r\n");

// Every log entry starts with the time from LogTime.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// The lines are joined with no break after the last one, because this text ends the question.
QString Confirmation() {
    const QStringList lines = {
        QStringLiteral("Are you sure you want delete all selected objects?"),
        QString(),
        QStringLiteral("This program will delete read-only objects"),
        QString(),
        QStringLiteral("This program will not allow deletion of system or hidden (files/folders)."),
        QStringLiteral("Unless you select to override at the prompt."),
        QString(),
        QStringLiteral(
            "BUT if you select to delete a folder that contains system or hidden files."),
        QStringLiteral("They will be deleted unless the selected folder has the attribute"),
        QStringLiteral("system or hidden set. Again unless you override."),
        QString(),
        QStringLiteral("Also when deleting objects on a usb or network drive, they go to that "
                       "drive's own trash; on a drive without a usable trash they will NOT be "
                       "placed in the trash"),
    };
    return lines.join(kBreak);
}

// How many objects the question is about, so that a selection made by mistake shows.
QString SelectionCount(long files, long folders) {
    // Picks the singular only for exactly one: files 2 and folders 1 give "You selected 3 objects:
    // 2 files and 1 folder."; zero files gives "0 files".
    const auto count = [](long n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    return QStringLiteral("You selected ") + count(files + folders, "object", "objects") +
           QStringLiteral(": ") + count(files, "file", "files") + QStringLiteral(" and ") +
           count(folders, "folder", "folders") + QLatin1Char('.');
}

// A delete that ends before anything was queued leaves the status line as it found it.
class StatusKeeper {
public:
    // The status text is captured here, before ShowStatus("Deleting") replaces it.
    explicit StatusKeeper(DeleteHost& host) : host_(host), before_(host.Status()) {}
    // Any return before Done, such as nothing selected, a declined question or a cancel, puts the
    // captured text back.
    ~StatusKeeper() {
        if (!done_)
            host_.ShowStatus(before_);
    }
    StatusKeeper(const StatusKeeper&) = delete;
    StatusKeeper& operator=(const StatusKeeper&) = delete;
    void Done() { done_ = true; }

private:
    DeleteHost& host_;
    const QString before_;
    bool done_ = false;
};

// Whatever way the delete ends: Automatic Mode on again when it was on, the answers for all of
// this command forgotten, and the next delete allowed.
class DeleteRun {
public:
    // Setting blnDeleteRunning here and clearing it in the destructor lets the guard at the start
    // of DeleteSelectedObjects stop a second delete, whatever way this one ends.
    explicit DeleteRun(AppState& state)
        : state_(state), autoModeWasOn_(state.options.blnAutoMode), recycleCommand_(state) {
        state_.action.blnDeleteRunning = true;
    }
    // Automatic Mode is only switched back on, never off, so a mode that was off stays as the
    // delete left it.
    ~DeleteRun() {
        if (autoModeWasOn_)
            state_.options.blnAutoMode = true;
        state_.answers.bytOverrideAnswer = No;
        state_.action.blnDeleteRunning = false;
    }
    DeleteRun(const DeleteRun&) = delete;
    DeleteRun& operator=(const DeleteRun&) = delete;

    bool AutoModeWasOn() const { return autoModeWasOn_; }

private:
    AppState& state_;
    const bool autoModeWasOn_;
    RecycleCommandScope recycleCommand_;  // clears bytRecycleFailAnswer at both ends
};

// An object inside a queued folder goes to the trash with its folder: trashing it first would
// leave the folder without it, and trashing it after would find it gone.
void DropObjectsInsideQueuedFolders(AppState& state, std::vector<RecycleItem>& queue,
                                    const QSet<QString>& queuedFolders) {
    // With no folder queued no object can be inside one, so the queue stays as it is.
    if (queuedFolders.isEmpty())
        return;
    std::vector<RecycleItem> kept;
    kept.reserve(queue.size());
    for (RecycleItem& item : queue) {
        QString folder = item.path;
        bool inside = false;
        // Walks up the ancestors only, never the object itself, until GetParentFolder returns the
        // same path or empty. With C:/a queued, C:/a/b/c.txt goes through C:/a/b, finds C:/a and
        // is dropped; C:/a itself is kept.
        for (;;) {
            const QString parent = GetParentFolder(folder);
            if (parent == folder || parent.isEmpty())
                break;
            folder = parent;
            if (queuedFolders.contains(folder)) {
                inside = true;
                break;
            }
        }
        if (inside) {
            Log(state, QStringLiteral(" ") + item.path +
                           QStringLiteral(" left the queue: it goes to the recycle bin with ") +
                           folder + QStringLiteral("."));
        } else {
            kept.push_back(std::move(item));
        }
    }
    // The kept objects stay in their queue order.
    queue.swap(kept);
}

}  // namespace

// Every line, the blank last one included, is followed by a break, so the text ends in an empty
// line before the selection count.
QString DeleteFolderWarning() {
    const QStringList lines = {
        QStringLiteral("ARE YOU REALLY SURE???"),
        QString(),
        QStringLiteral("Deleting at least one folder and many files with include subfolders "
                       "selected, may have unexpected results!"),
        QString(),
        QStringLiteral("Files with HIDDEN or SYSTEM Attributes may get DELETED with out single "
                       "file warnings!"),
        QString(),
        QStringLiteral("Also when deleting files on a usb or network drive, they go to that "
                       "drive's own trash; on a drive without a usable trash they will NOT be "
                       "placed in the trash'"),
        QString(),
    };
    QString text;
    for (const QString& line : lines)
        text += line + kBreak;
    return text;
}

void DeleteSelectedObjects(AppState& state, DeleteHost& host) {
    if (state.action.blnDeleteRunning) {
        // The running delete owns the queue; a second one would work on the same objects.
        Log(state, QStringLiteral(" Delete not started: a delete is still running."));
        return;
    }
    // Built only after the running-delete check, so a refused second delete never clears the flag
    // of the one still running.
    DeleteRun run(state);
    Prompter* prompter = state.platform.prompter;
    // On the empty-folder pass there is no question and no Automatic Mode notice, and the form is
    // not activated again at the end.
    const bool emptyFolderPass = host.DeleteEmptyFoldersPass();

    // Made before ShowStatus so that the text it keeps is the one from before the delete.
    StatusKeeper status(host);
    host.ShowStatus(QStringLiteral("Deleting"));
    state.action.strAction = QStringLiteral("Delete");
    state.action.blnActionCancelled = false;
    state.answers.bytOverrideAnswer = No;
    // Called before the selection fields below are read and copied.
    host.BuildFileArray();
    // The selection as it is now: the list may change while the loop lets events run.
    const long lastIndex = state.selection.lngSelUBound;
    const std::vector<QString> paths = state.selection.strSelPathName;
    const std::vector<QString> shortPaths = state.selection.strSelShortPath;
    const std::vector<bool> isFile = state.selection.blnSelIsFile;

    const long folders = host.SelectedFolders();
    const long files = host.SelectedFiles();
    const bool subFolders = host.IncludeSubFoldersTicked();
    // Example: 2 folders with subfolders ticked and the empty-folder kind not selected warn; 1
    // folder with 3 files and subfolders ticked warn; 1 folder and no files never warn.
    const bool warn = (folders > 1 && subFolders && !host.EmptyFoldersKindSelected()) ||
                      (folders == 1 && files > 0 && subFolders);

    // -1 is the bound of an empty selection. The box is left out while an automatic move or
    // playlist runs.
    if (lastIndex == -1) {
        if (!state.automation.blnAutoMove && !state.automation.blnAutoPlaylist && prompter)
            prompter->MsgBox(QStringLiteral("Nothing is selected."), vbOKOnly, {});
        return;
    }

    if (!emptyFolderPass) {
        QString& message = state.error.strErrMessage;
        // The question is kept in strErrMessage only while it is shown and is cleared right after.
        message = (warn ? DeleteFolderWarning() : QString()) + SelectionCount(files, folders) +
                  kBreak + kBreak + Confirmation();
        // No is the default: Enter alone never sends a selection to the trash.
        const int answer =
            prompter ? prompter->MsgBox(message, vbYesNo + vbDefaultButton2, {}) : vbNo;
        message.clear();
        if (answer != vbYes) {
            state.action.blnActionCancelled = true;
            return;
        }
    }

    // The protected-object and refusal prompts are asked, whatever Automatic Mode says.
    if (run.AutoModeWasOn() && !emptyFolderPass && prompter)
        prompter->MsgBox(QStringLiteral("Turning off automatic mode during delete."), vbOKOnly, {});
    // Switched off on the empty-folder pass too, without a notice; DeleteRun switches it back on.
    state.options.blnAutoMode = false;

    const QString savedCaption = host.DetailedStatus();
    Log(state, QStringLiteral(
                   " User selected to delete all selected objects to the recycle bin at start."));

    std::vector<RecycleItem> queue;
    QSet<QString> queued;
    QSet<QString> queuedFolders;
    // Bounded both by the saved upper index and by the copied path list. isFile and shortPaths get
    // their own size checks because they may be shorter.
    for (long i = 0; i <= lastIndex && size_t(i) < paths.size(); ++i) {
        YieldToEvents();
        const QString& path = paths[size_t(i)];
        const bool file = size_t(i) < isFile.size() && isFile[size_t(i)];
        // The short form, when there is one, is the path the hidden or system test works on.
        const QString& working = size_t(i) < shortPaths.size() && !shortPaths[size_t(i)].isEmpty()
                                     ? shortPaths[size_t(i)]
                                     : path;
        // A Cancel given during this object's prompts is found by the check at the end of the same
        // pass, before the next object.
        if (IsHiddenOrSystem(state, path, working, file, false)) {
            Log(state, QStringLiteral(" User skipped delete of ") + path);
        } else if (IsTrashFolderOrInside(state, path)) {
            Log(state, QStringLiteral(" Skipped delete of ") + path +
                           QStringLiteral(". Because it is the Recycle Bin."));
        } else if (!queued.contains(path)) {
            queued.insert(path);
            if (!file)
                queuedFolders.insert(path);
            // Its type is looked up again should it have to be deleted permanently.
            queue.push_back({path, path, std::nullopt});
            Log(state,
                QStringLiteral(" ") + path + QStringLiteral(" is queued for the recycle bin."));
        }
        if (state.answers.bytOverrideAnswer == Cancel) {
            // Nothing has been touched yet: nothing goes, and the list stays as it is.
            Log(state, QStringLiteral(" User canceled delete of the objects"));
            state.action.blnActionCancelled = true;
            return;
        }
    }
    DropObjectsInsideQueuedFolders(state, queue, queuedFolders);

    // The text tells whether refused objects may already be deleted permanently, that is whether
    // the refused-trash answer is YesToAll at this point.
    host.ShowDetailedStatus(
        state.answers.bytRecycleFailAnswer == YesToAll
            ? QStringLiteral("Recycling or permanently deleting: Everything selected at once.")
            : QStringLiteral("Recycling: Everything selected at once."));

    if (queue.empty()) {
        Log(state, QStringLiteral(" No object was queued for the recycle bin."));
    } else {
        // The whole queue goes in one call; the result is counted by outcome.
        const RecycleResult result = RecycleObjects(state, queue, false);
        const int trashed = result.Count(RecycleOutcome::Trashed);
        // Only when every queued object reached the trash is the short line written; otherwise the
        // counts of trashed, deleted, kept and not found follow.
        if (size_t(trashed) == queue.size()) {
            Log(state, QStringLiteral(" Deleted all queued objects to the recycle bin."));
        } else {
            Log(state, QStringLiteral(" Was unable to delete some (or one) of the queued objects") +
                           QStringLiteral(" to the recycle bin."));
            Log(state, QStringLiteral(" Of %1 queued objects: %2 moved to the recycle bin, %3 "
                                      "deleted permanently, %4 kept, %5 not found.")
                           .arg(queue.size())
                           .arg(trashed)
                           .arg(result.Count(RecycleOutcome::Deleted))
                           .arg(result.Count(RecycleOutcome::Kept))
                           .arg(result.Count(RecycleOutcome::NotFound)));
        }
    }
    // The detailed status from before the delete is put back.
    host.ShowDetailedStatus(savedCaption);

    // From here the status line is not restored: the delete ran, and the list is cleared.
    status.Done();
    host.ClearList();
    // Only after a confirmed delete is the form activated again with blnRepeatAfterDelete set.
    if (!emptyFolderPass) {
        state.action.blnRepeatAfterDelete = true;
        host.Form_Activate();
    }
}

}  // namespace korvane
