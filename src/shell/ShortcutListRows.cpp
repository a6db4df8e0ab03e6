/*
 * Copies result-list rows into ShortcutRow values for Shortcut Editing Mode and writes the edited
 * values back. kEditedCells maps each editable column to its ShortcutRow member through a pointer
 * to member, so reading and writing walk one table and stay in step. Rows pair by index, so a list
 * and a vector of different lengths only exchange their common prefix.
 */
#include "shell/ShortcutListRows.h"

#include <algorithm>

#include "results/ResultList.h"

namespace korvane {

namespace {

// The cells the mode may change, with the member of ShortcutRow that holds each.
struct EditedCell {
    int column;
    QString ShortcutRow::*member;
};
// Adding an entry here makes both the read and the write-back cover that column.
constexpr EditedCell kEditedCells[] = {
    {NameColumn, &ShortcutRow::name},
    {PathNameSubItem, &ShortcutRow::pathName},
    {PathNameNoSrchSubItem, &ShortcutRow::pathNameNoSrch},
    {TargetPathOfLinkSubItem, &ShortcutRow::target},
    {TargetArgumentsOfLink, &ShortcutRow::arguments},
    {WorkingDirOfLinkSubItem, &ShortcutRow::workingDir},
    {HotKeyOfLink, &ShortcutRow::hotKey},
    {WindowStyleOfLink, &ShortcutRow::windowStyle},
    {DescriptionOfLink, &ShortcutRow::description},
    {IconPathNameOfLinkSubItem, &ShortcutRow::iconLocation},
    {PathNameLengthSubItem, &ShortcutRow::pathNameLength},
};

}  // namespace

std::vector<ShortcutRow> ShortcutRowsOfModel(const ResultListModel& model,
                                             const std::vector<int>& selectedRows) {
    std::vector<ShortcutRow> rows(size_t(model.RowCount()));
    for (int i = 0; i < model.RowCount(); ++i) {
        ShortcutRow& row = rows[size_t(i)];
        for (const EditedCell& cell : kEditedCells)
            row.*cell.member = model.CellText(i, cell.column);
        // The extension is lower-cased so that IsShortcut's comparison with "lnk" and "url"
        // ignores case.
        row.ext = model.CellText(i, ExtSubItem).toLower();
        row.folder = model.CellText(i, PathSubItem);
        row.shortPath = model.CellText(i, ShortPathSubItem);
    }
    // Selection numbers outside the list are ignored, not used as indexes.
    for (const int selected : selectedRows) {
        if (selected >= 0 && selected < model.RowCount())
            rows[size_t(selected)].selected = true;
    }
    return rows;
}

std::vector<int> ApplyShortcutRowsToModel(ResultListModel& model,
                                          const std::vector<ShortcutRow>& rows) {
    model.FlushPending();  // every row a view can be told about
    std::vector<int> selected;
    // Only the shorter length is applied: with 10 list rows and 12 vector rows, vector rows 10 and
    // 11 are dropped.
    const int count = std::min(model.RowCount(), int(rows.size()));
    for (int i = 0; i < count; ++i) {
        const ShortcutRow& row = rows[size_t(i)];
        if (row.selected)
            selected.push_back(i);
        // Only what differs is set: an explicit cell costs memory in a list of 250,000 rows.
        for (const EditedCell& cell : kEditedCells) {
            const QString& text = row.*cell.member;
            if (model.CellText(i, cell.column) != text)
                model.SetCellText(i, cell.column, text);
        }
        if (row.refreshed) {
            ResultRow& stored = model.MutableRow(i);
            stored.size = row.size;
            // An invalid date is stored as 0, and kNoDate is cleared in either case.
            stored.date = row.date.isValid() ? row.date.toSecsSinceEpoch() : 0;
            stored.flags &= std::uint8_t(~ResultRow::kNoDate);
            // One signal covers the row's cells from the Size column through the Date column.
            emit model.dataChanged(model.index(i, SizeSubItem), model.index(i, DateSubItem));
        }
    }
    return selected;
}

}  // namespace korvane
