// The main window's counter rows: the counters of the criteria panel and of the result list,
// each after its caption, in the two rows at the bottom of the window.
#include <QGridLayout>
#include <QLabel>

#include "app/ui/frmSearch.h"

namespace korvane {

QWidget* frmSearch::BuildCounterRows(QWidget* parent) {
    auto* rows = new QWidget(parent);
    rows->setObjectName(QStringLiteral("fraCounters"));
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    const FoundCounterLabels& found = criteria_->FoundCounters();
    const ListCounterLabels& list = list_->Counters();
    // The first row holds the file counters, the second the folder counters; the group count
    // and the status line close the second row.
    QLabel* const files[] = {
        found.Label4, found.lblNumOfFilesFound,   found.Label7, found.lblNumOfFilesAttrib,
        list.Label6,  list.lblNumOfFilesSelected, list.Label10, list.lblTotalSize};
    QLabel* const folders[] = {
        found.Label9, found.lblNumOfDirsFound,   found.Label8,  found.lblNumOfDirsAttrib,
        list.Label5,  list.lblNumOfDirsSelected, list.lblGroup, list.lblGroups};
    int column = 0;
    for (QLabel* label : files)
        grid->addWidget(label, 0, column++);
    column = 0;
    for (QLabel* label : folders)
        grid->addWidget(label, 1, column++);
    grid->addWidget(list.lblStatus, 1, column);
    // Numbers stay beside their captions; the room left goes to the status line.
    for (int c = 1; c < column; c += 2)
        grid->setColumnMinimumWidth(c, fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    grid->setColumnStretch(column, 1);
    return rows;
}

}  // namespace korvane
