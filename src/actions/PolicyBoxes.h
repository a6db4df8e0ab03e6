#pragma once

#include "actions/Duplicates.h"

namespace korvane {

// The duplicate-policy boxes of the action window by their values (0 unticked, 1 ticked, 2 the
// grey state), the rename rule below them and the Up Folder Tree rename box, as an action reads
// them when it starts.
struct PolicyBoxes {
    int chkRename = 0;
    int chkSkipAll = 0;
    int chkOverWrite = 0;
    int chkAsk = 0;
    RenameRule rule;
    bool chkFolderRename = false;
};

}  // namespace korvane
