#include "playlists/PlaylistEdit.h"

#include <cstring>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/LongPaths.h"
#include "common/RecycleBin.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "results/ResultList.h"
#include "results/YearRank.h"
#include "search/NameMatching.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr std::uint32_t kReplacementMark = 0x008000;  // green: double-clicked in the mode
const QString kRoutine = QStringLiteral("cmdEditPlayList_Click");
const QString kModule = QStringLiteral("frmSearch");

const QString kRebuildMessage = QStringLiteral(
    "If Korvane built this originally, rebuild it, to see the changes that were made to the "
    "files.\r\n"
    "Reloading it will cause renamed or deleted files to show as no file size.\r\n\r\n"
    "Playlist should still work as a playlist, except deleted or renamed files will not play.");

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// The rows' texts and the cells the trash empties, in the order they are emptied.
constexpr int kEmptiedCells[] = {NameColumn,  SizeSubItem, PathSubItem,     PathNameSubItem,
                                 DateSubItem, YRYearRank,  ShortPathSubItem};

// Renames the file of one green row; false when the user ended the run at an error.
bool RenameReplacement(AppState& state, ResultListModel& model, int row, const QString& mark,
                       int extensionLength) {
    const QString name = model.RowText(row);
    const QString oldPath = model.CellText(row, PathNameSubItem);
    const QString newName = InsertYearRankMark(name, mark, extensionLength);
    const QString newCell = InsertYearRankMark(oldPath, mark, extensionLength);
    QString newPath = newCell;
    int limit = state.platform.limits.NearLimit();
    if (newPath.size() > limit) {
        std::uint8_t code = ShortPathUnchanged;
        newPath = GetShortPathNameReturnCodes(state, newPath, false, code, limit);
    }
    for (;;) {
        // Never onto a name that is taken: that is an error like any other.
        const FsResult moved =
            state.platform.fs ? state.platform.fs->Rename(oldPath, newPath)
                              : FsFailure(kErrPathFileAccess, QStringLiteral("no file system"));
        if (moved.ok())
            break;
        const QString reason = moved.sysErrno != 0
                                   ? QString::fromLocal8Bit(std::strerror(moved.sysErrno))
                                   : moved.description;
        // The error log gets its record from the error handling; the action log this line.
        Log(state, QStringLiteral(" Was unable to rename ") + oldPath +
                       QStringLiteral(" -- to -- ") + newPath + QStringLiteral(": ") + reason);
        const int action =
            ErrorTail(state, moved, kRoutine, kModule, name, oldPath, QString(), kKindFile);
        if (action == Retry)
            continue;
        // The row keeps its name: the file kept its own.
        return action == ResumeNext;
    }
    model.SetCellText(row, NameColumn, newName);
    model.SetCellText(row, PathNameSubItem, newCell);
    Log(state, QStringLiteral(" Renamed ") + oldPath + QStringLiteral(" -- to -- ") + newPath);
    return true;
}

}  // namespace

int PlaylistExtensionLength(const QString& name) {
    for (int length = 5; length >= 2; --length) {
        if (LikePattern(QStringLiteral("*.") + QString(length - 1, QLatin1Char('?'))).Matches(name))
            return length;
    }
    return 0;
}

QString InsertYearRankMark(const QString& text, const QString& mark, int extensionLength) {
    return text.left(text.size() - extensionLength) + mark + text.right(extensionLength);
}

void cmdEditPlayList_Click(AppState& state, ResultListModel& model,
                           const std::vector<char>& selected) {
    model.FlushPending();
    const int count = model.RowCount();
    std::vector<long> group(size_t(count), 0);
    std::vector<char> replacement(size_t(count), 0);
    std::vector<char> remove(size_t(count), 0);

    // Every row without text that is not the last opens a new group.
    long groups = 0;
    for (int row = 0; row < count; ++row) {
        if (model.RowText(row).isEmpty()) {
            if (row != count - 1)
                ++groups;
            continue;
        }
        if (model.CellColour(row, NameColumn) == kReplacementMark) {
            replacement[size_t(row)] = 1;
        } else if (size_t(row) < selected.size() && selected[size_t(row)]) {
            remove[size_t(row)] = 1;
        }
        group[size_t(row)] = groups;
    }

    // One command: a "for all" answer of the trash's refusal prompt ends with the press.
    RecycleCommandScope command(state);

    int firstRow = -1;
    for (int row = 0; row < count; ++row) {
        const long before = row == 0 ? 0 : group[size_t(row) - 1];
        if (group[size_t(row)] > before)
            firstRow = row;
        if (!replacement[size_t(row)])
            continue;
        const QString name = model.RowText(row);
        if (!YearRankMarkOfName(name).isEmpty())
            continue;  // it has a mark of its own
        const QString firstMark =
            firstRow >= 0 ? YearRankMarkOfName(model.RowText(firstRow)) : QString();
        if (firstMark.isEmpty())
            continue;
        const int extensionLength = PlaylistExtensionLength(name);
        if (extensionLength == 0)
            continue;
        if (!RenameReplacement(state, model, row, QLatin1Char(' ') + firstMark, extensionLength))
            return;
    }

    for (int row = 0; row < count; ++row) {
        if (!remove[size_t(row)])
            continue;
        const QString path = model.CellText(row, PathNameSubItem);
        // Only files go from here: a folder named in a playlist is never sent to the trash.
        if (state.platform.fs && state.platform.fs->Stat(path).isFolder()) {
            Log(state, QStringLiteral(" Was unable to delete ") + path +
                           QStringLiteral(" to recycle bin. It is a folder; only files are "
                                          "deleted in playlist mode."));
            continue;
        }
        const RecycleResult result = RecycleObjects(state, {{path, {}, true}}, false);
        const RecycleOutcome outcome =
            result.outcomes.empty() ? RecycleOutcome::Kept : result.outcomes.front();
        if (outcome == RecycleOutcome::Trashed || outcome == RecycleOutcome::Deleted) {
            // A permanent deletion the user asked for is logged by the trash's own prompt.
            if (outcome == RecycleOutcome::Trashed)
                Log(state, QStringLiteral(" Deleted ") + path + QStringLiteral(" to recycle bin."));
            for (int column : kEmptiedCells)
                model.SetCellText(row, column, QString());
        } else {
            Log(state, QStringLiteral(" Was unable to delete ") + path +
                           QStringLiteral(" to recycle bin."));
        }
        if (result.cancelled)
            break;  // the user cancelled the rest at the refusal prompt
    }

    if (state.platform.prompter) {
        state.platform.prompter->MsgBox(kRebuildMessage, vbOKOnly,
                                        QStringLiteral("Rebuild playlist"));
    }
}

}  // namespace korvane
