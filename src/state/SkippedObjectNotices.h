#pragma once

namespace korvane {

// The notice about names a search leaves out because they cannot be shown or kept: shown at
// most once per program run.
struct SkippedObjectNotices {
    // The foreign-characters notice (frmForChar) has been shown in this run.
    bool blnNameWarningShown = false;
    // Set around a name check whose findings stay out of the action log; the main window's
    // activation clears it too.
    bool blnQuietNameCheck = false;
};

}  // namespace korvane
