#pragma once

#include <QString>

namespace korvane {

// What the main window hands to the action window, and what comes back.
struct ActionRequest {
    QString strAction;
    QString strPrevAction;
    QString strCreateFileKind;
    // The text of each link of a web page: "PN", "P", "N", "R" or "F".
    QString strHtmlLinkKind;
    bool blnActionDone = false;
    bool blnActionCancelled = false;
    // The delete asks the main window's next activation to repeat the search (when Repeat
    // Search is ticked); ticking Repeat Search clears it.
    bool blnRepeatAfterDelete = false;
    // A delete is running; another one is refused until it ends.
    bool blnDeleteRunning = false;
};

}  // namespace korvane
