/*
 * Adds the end mark "*EOF" to a list file and reports when that fails. RepairListEndMark follows a
 * link at the name to its file, reads every byte, appends the mark and writes the result through a
 * TemporaryTextFile. Before the temporary file replaces the list, it compares the list's device,
 * inode, size and modification time with those read at the start. TellEndMarkNotAdded writes the
 * failure to the action log and, outside Automatic Mode and when a prompter exists, shows it in a
 * box.
 */
#include "common/ListRepair.h"

#include <unistd.h>

#include "common/ActionLog.h"
#include "common/TemporaryTextFile.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Both sides must exist: a list deleted or missing on either look never matches, so it counts as
// changed and is left alone.
bool SameVersion(const ObjectInfo& a, const ObjectInfo& b) {
    return a.exists() && b.exists() && a.device == b.device && a.inode == b.inode &&
           a.size == b.size && a.modifiedNs == b.modifiedNs;
}

}  // namespace

FsResult RepairListEndMark(FileSystem& fs, const QString& path) {
    QString list = path;
    FsResult failure;
    // This first look is kept as `before`, the version the final comparison must find again.
    ObjectInfo before = fs.Stat(list, &failure);
    if (!failure.ok())
        return failure;
    if (before.kind == ObjectKind::Link) {
        list = RealPath(path);
        if (list.isEmpty())
            return FsFailure(kErrFileNotFound, QStringLiteral("The link names no file"), path);
        before = fs.Stat(list, &failure);
        if (!failure.ok())
            return failure;
    }

    int in = -1;
    OpenFileStatus status;
    failure = fs.OpenForReading(list, &in, &status);
    if (!failure.ok())
        return failure;
    QByteArray bytes;
    failure = ReadAll(in, list, &bytes);
    ::close(in);
    if (!failure.ok())
        return failure;

    // Example: "a\r\nb" becomes "a\r\nb\r\n*EOF", while "a\n" becomes "a\n*EOF"; an empty file
    // becomes "*EOF" alone, with no empty line before it.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes.append("\r\n");
    bytes.append("*EOF");

    TemporaryTextFile out(fs, list);
    failure = out.Open();
    if (!failure.ok())
        return failure;
    out.Write(bytes);
    // Finish is given the mode read when the list was opened, so the new file keeps the list's
    // permissions.
    failure = out.Finish(status.mode);
    if (!failure.ok())
        return failure;
    // Written by someone else while it was being read: their version stays.
    if (!SameVersion(before, fs.Stat(list)))
        return FsFailure(kErrPathFileAccess,
                         QStringLiteral("The list changed while it was being repaired"), list);
    return out.ReplaceInPlace();
}

void TellEndMarkNotAdded(AppState& state, const QString& path, const FsResult& failure) {
    const QString text = QStringLiteral("The *EOF mark could not be added to ") + path +
                         QStringLiteral(". ") + failure.description;
    WriteToActionLog(state, LogTime(state) + QLatin1Char(' ') + text);
    if (!state.options.blnAutoMode && state.platform.prompter)
        state.platform.prompter->MsgBox(text, vbOKOnly + vbExclamation);
}

}  // namespace korvane
