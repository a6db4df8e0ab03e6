#pragma once

#include <QString>

class QColor;

namespace korvane {

class ResultListModel;
class ResultRows;

// What the search asks of the result list while it fills it: the rows and their builders, the
// list commands it runs at its start and end, and the status line and counters shown with the
// list. The result list panel (results/ui/ResultListPanel) implements it; the search panel holds
// it without knowing the widget.
class ResultListCommands {
public:
    virtual ~ResultListCommands() = default;

    virtual ResultListModel& ResultModel() = 0;
    virtual ResultRows& Rows() = 0;

    // Empties the list and resets every display that only makes sense with a result.
    virtual void ClearList() = 0;
    // Rebuilds the selection arrays, the selection counters and the total size.
    virtual void BuildFileArray() = 0;
    virtual void cmdSelectAll_Click() = 0;
    virtual void cmdSelectNone_Click() = 0;
    // Sorts and regroups after a search unless Fast Sort is ticked, rebuilds the selection and
    // shows the groups.
    virtual void GroupListAfterSearch() = 0;

    // lblStatus: the text, and the label shown when there is one.
    virtual void ShowStatus(const QString& text) = 0;
    virtual QString StatusText() const = 0;
    // lblDetailedStatus, the one-line banner of the window: its caption, and the caption set
    // with the label shown.
    virtual QString DetailedStatusCaption() const = 0;
    virtual void ShowDetailedStatus(const QString& caption) = 0;
    // lstMain; hidden while a search runs.
    virtual void ShowList(bool shown) = 0;
    virtual bool IsListShown() const = 0;
    // lblTotalSize; hidden while a search runs.
    virtual void ShowTotalSize(bool shown) = 0;
    // fraSelection and cmdDoVersionSort: the list commands, shown once a search has listed.
    virtual void ShowListCommands() = 0;
    // The caption colour of the selection counters and the total size.
    virtual void SetSelectionCounterColour(const QColor& colour) = 0;
    // lblGroups and the group count the sorts read.
    virtual void ShowGroups(long groups) = 0;
    // The caption colour of the group count, which follows Fast Sort's caption.
    virtual void SetGroupsCaptionColour(const QColor& colour) = 0;
    // The captions of lblNumOfFilesSelected and lblNumOfDirsSelected: the selected files and
    // folders as BuildFileArray counted them, blank after ClearList.
    virtual QString SelectedFilesCaption() const = 0;
    virtual QString SelectedDirsCaption() const = 0;
};

}  // namespace korvane
