#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace korvane {

// One most-recently-used list of an input box: its items in the box's order, the last-use date
// of each, and how many items at the front are pinned (built-in patterns, default search titles),
// which are never evicted, stamped or saved. The box shows exactly these items.
struct HistoryList {
    std::vector<QString> items;
    std::vector<QDateTime> dates;  // one per item; an invalid date-time is a blank date
    int intFirstHistoryIndex = 0;  // the first history item; the items before it are pinned
    int capacity = 200;            // the most items the box holds, pinned ones included
    // The user chose to repair the list's damaged file by hand: nothing may touch that file this
    // run.
    bool blnFileLeftForRepair = false;
};

// The three lists, kept for the whole run whether or not their windows exist.
struct HistoryLists {
    HistoryList searchFor{{}, {}, 0, 200, false};     // frmSearch.cmbSearchFor
    HistoryList folders{{}, {}, 0, 201, false};       // frmSearch.cmbDir
    HistoryList destinations{{}, {}, 0, 200, false};  // frmDialog.cmbDir
};

}  // namespace korvane
