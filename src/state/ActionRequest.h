#pragma once

#include <QString>

namespace korvane {

// What the main window hands to the action window, and what comes back.
struct ActionRequest {
    QString strAction;
    QString strPrevAction;
    QString strCreateFileKind;
    bool blnActionDone = false;
    bool blnActionCancelled = false;
};

}  // namespace korvane
