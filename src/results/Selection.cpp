#include "results/Selection.h"

#include <QItemSelection>
#include <QItemSelectionModel>

#include <algorithm>
#include <string_view>

#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "results/Grouping.h"
#include "results/ResultList.h"
#include "results/Sorting.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kFolderType = QStringLiteral("  File Folder");

// Error numbers the error tail reports for a bad row, as the program's runtime would raise them.
constexpr long kErrSubscript = 9;
constexpr long kErrTypeMismatch = 13;
constexpr long kErrInvalidCall = 5;

bool HoldsShortComponent(const QString& text) {
    return text.contains(QLatin1Char('~'));
}

// The name ends in ".lnk" or ".url", letter case ignored. Read for every row when the counters
// are worked out, so the common ASCII ending is compared directly; only letters beyond ASCII,
// which may fold to these, take the full comparison.
bool EndsWithShortcutExtension(const QString& name) {
    const qsizetype size = name.size();
    if (size < 4 || name.at(size - 4) != QLatin1Char('.'))
        return false;
    char ending[3];
    for (qsizetype i = 0; i < 3; ++i) {
        const char16_t c = name.at(size - 3 + i).unicode();
        if (c >= 0x80) {
            return name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive) ||
                   name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive);
        }
        ending[i] = char(c | 0x20);  // ASCII upper-case letters to lower case
    }
    return std::string_view(ending, 3) == "lnk" || std::string_view(ending, 3) == "url";
}

// The Ext cell reads "lnk" or "url": the lower-cased extension of the name.
bool IsShortcutRow(const ResultListModel& model, int row) {
    const ResultRow& r = model.Row(row);
    if (HasExplicitCell(r, ExtSubItem)) {
        const QString ext = model.CellText(row, ExtSubItem);
        return ext == QLatin1String("lnk") || ext == QLatin1String("url");
    }
    return EndsWithShortcutExtension(r.name);
}

// The Short Path cell; where the folder has no other short form it is the same text as the
// Path\Name cell already read, which is then shared instead of built again.
QString ShortPathCell(const ResultListModel& model, int row, const QString& pathName) {
    const ResultRow& r = model.Row(row);
    const ResultFolder& folder = model.Folder(r.folder);
    if (r.kind == ResultRow::kFile && !HasExplicitCell(r, ShortPathSubItem) &&
        !HasExplicitCell(r, PathNameSubItem) && folder.altPath.isEmpty() &&
        folder.shortPath == folder.path) {
        return pathName;
    }
    return model.CellText(row, ShortPathSubItem);
}

// The Type cell reads "  File Folder". A file's type name still to be looked up never reads so,
// so it is not looked up for this.
bool TypeCellIsFolder(const ResultListModel& model, int row) {
    return !model.CellPending(row, TypeSubItem) && model.CellText(row, TypeSubItem) == kFolderType;
}

}  // namespace

SelectionDisplay BuildFileArray(AppState& state, const ResultListModel& model,
                                QItemSelectionModel* selection) {
    SelectionArrays& sel = state.selection;
    const bool playlistMode = state.automation.blnPlaylistMode;
    const int rowCount = model.RowCount();
    const std::vector<char> selected = SelectedRowFlags(model, selection);
    // One slot for each selected row and one more: the arrays never hold more entries than that.
    const size_t slotCount =
        static_cast<size_t>(std::count(selected.begin(), selected.end(), char(1))) + 1;

    sel.strSelName.assign(slotCount, QString());
    sel.strSelPathName.assign(slotCount, QString());
    sel.blnSelIsFile.assign(slotCount, false);
    sel.strSelShortPath.assign(slotCount, QString());
    sel.blnSelNoDate.assign(slotCount, false);
    if (playlistMode) {
        sel.strSelRelPath.clear();
    } else {
        sel.strSelRelPath.assign(slotCount, QString());
    }
    sel.lngSelUBound = -1;

    SelectionDisplay shown;
    long j = 0;
    qint64 total = 0;

    // Leaves on an error the user did not ask to step over: the entries so far stand.
    auto fail = [&](long number, const QString& description, int row) {
        const QString object = row >= 0 ? model.RowText(row) : QString();
        const QString path = row >= 0 ? model.CellText(row, PathSubItem) : QString();
        return ErrorTail(state, number, description, QStringLiteral("BuildFileArray"),
                         QStringLiteral("frmSearch"), object, path, QString(), kKindUnknown);
    };

    // The total counts every file row, selected or not; the list keeps it.
    total = model.TotalFileSize();
    for (int row = 0; row < rowCount; ++row) {
        if (selected[static_cast<size_t>(row)]) {
            const ResultRow& r = model.Row(row);
            const RowKind kind = model.Kind(row);
            // Spacer rows cannot be selected (the model makes them unselectable) and the flags
            // leave them out, so they never give an entry.
            if (kind == RowKind::Folder || kind == RowKind::File) {
                const bool isFile = kind == RowKind::File;
                const bool noDate = isFile && DateCellEmpty(model, row);
                const QString pathName = model.CellText(row, PathNameSubItem);
                QString relPath;
                if (!playlistMode) {
                    relPath = model.CellText(row, PathNameNoSrchSubItem);
                    while (HoldsShortComponent(relPath)) {
                        bool isNumber = false;
                        const int k =
                            model.CellText(row, SearchFolderIndexSubItem).toInt(&isNumber);
                        long number = 0;
                        if (!isNumber) {
                            number = kErrTypeMismatch;
                        } else if (k < 0 || k > SearchFolderTable::kMaxEntries ||
                                   static_cast<size_t>(k) >=
                                       state.searchFolders.strSearchFolder.size()) {
                            number = kErrSubscript;
                        } else {
                            // The folder and the "/" after it go, also for the root "/".
                            const qsizetype cut =
                                GetFolderWithSlash(state.searchFolders.strSearchFolder[size_t(k)])
                                    .size();
                            if (pathName.size() >= cut) {
                                relPath = pathName.mid(cut);
                                break;
                            }
                            number = kErrInvalidCall;
                        }
                        const int action = fail(
                            number, QStringLiteral("The relative path could not be made."), row);
                        if (action == 2) {
                            continue;  // the user asked to try again
                        }
                        if (action == 3) {
                            break;  // go on with the cell as it stands
                        }
                        sel.lngSelUBound = j - 1;
                        return shown;
                    }
                    sel.strSelRelPath[size_t(j)] = relPath;
                }
                sel.strSelPathName[size_t(j)] = pathName;
                sel.strSelName[size_t(j)] = r.name;
                sel.blnSelIsFile[size_t(j)] = isFile;
                sel.blnSelNoDate[size_t(j)] = noDate;
                sel.strSelShortPath[size_t(j)] = ShortPathCell(model, row, pathName);
                if (isFile) {
                    ++shown.files;
                    if (IsShortcutRow(model, row)) {
                        shown.hasShortcut = true;
                    }
                } else {
                    ++shown.folders;
                }
                ++j;
            }
        }
    }
    shown.totalSize =
        FormatNumber(total, QStringLiteral("#,###,###,###,##0"), state.platform.locale);
    sel.lngSelUBound = j - 1;
    shown.completed = true;
    return shown;
}

SelectionTally::Counts SelectionTally::Count(const ResultListModel& model,
                                             const QItemSelectionModel* selection) {
    Counts counts;
    if (!selection || !selection->hasSelection())
        return counts;
    const int rowCount = model.RowCount();
    if (model_ != &model || changeCount_ != model.ChangeCount() ||
        before_.size() != size_t(rowCount) + 1) {
        before_.assign(size_t(rowCount) + 1, Before());
        Before running;
        for (int row = 0; row < rowCount; ++row) {
            switch (model.Kind(row)) {
                case RowKind::File:
                    ++running.files;
                    if (IsShortcutRow(model, row))
                        ++running.shortcuts;
                    break;
                case RowKind::Folder:
                    ++running.folders;
                    break;
                default:
                    break;  // spacer rows and rows of no kind give no entry
            }
            before_[size_t(row) + 1] = running;
        }
        model_ = &model;
        changeCount_ = model.ChangeCount();
    }
    // The selected rows as runs, each row once however the ranges overlap.
    std::vector<std::pair<int, int>> runs;
    for (const QItemSelectionRange& range : selection->selection()) {
        const int top = std::max(0, range.top());
        const int bottom = std::min(range.bottom(), rowCount - 1);
        if (top <= bottom)
            runs.emplace_back(top, bottom);
    }
    std::sort(runs.begin(), runs.end());
    int next = 0;  // the first row not counted yet
    long shortcuts = 0;
    for (const auto& [top, bottom] : runs) {
        const int from = std::max(top, next);
        if (from > bottom)
            continue;
        const Before& above = before_[size_t(from)];
        const Before& through = before_[size_t(bottom) + 1];
        counts.files += through.files - above.files;
        counts.folders += through.folders - above.folders;
        shortcuts += through.shortcuts - above.shortcuts;
        next = bottom + 1;
    }
    counts.hasShortcut = shortcuts > 0;
    return counts;
}

std::vector<char> RowsToSelect(const ResultListModel& model, SelectCommand command,
                               const std::vector<char>& selectedNow, bool playlistMode) {
    const int rowCount = model.RowCount();
    std::vector<char> flags(static_cast<size_t>(rowCount), 0);
    for (int row = 0; row < rowCount; ++row) {
        const size_t i = static_cast<size_t>(row);
        const RowKind kind = model.Kind(row);
        const bool isSpacer = kind == RowKind::Spacer;
        // Missing playlist entries carry an empty Date cell; only then is the cell read.
        auto dateFilled = [&] { return !playlistMode || !DateCellEmpty(model, row); };
        switch (command) {
            case SelectCommand::All:
                flags[i] =
                    !isSpacer && model.CellColour(row, DateSubItem) != kColourBlack && dateFilled();
                break;
            case SelectCommand::AllFolders:
                flags[i] = TypeCellIsFolder(model, row);
                break;
            case SelectCommand::AllFiles:
                flags[i] = !TypeCellIsFolder(model, row) && dateFilled();
                break;
            case SelectCommand::Reverse: {
                const bool was = i < selectedNow.size() && selectedNow[i];
                flags[i] = !was && !model.Row(row).name.isEmpty() && dateFilled();
                break;
            }
        }
    }
    return flags;
}

QString SelectCommandLogText(SelectCommand command) {
    switch (command) {
        case SelectCommand::All:
            return QStringLiteral(" User selected all files and folders");
        case SelectCommand::AllFolders:
            return QStringLiteral(" User selected all folders");
        case SelectCommand::AllFiles:
            return QStringLiteral(" User selected all files.");
        case SelectCommand::Reverse:
            return QStringLiteral(" User selected to reverse current selection.");
    }
    return {};
}

}  // namespace korvane
