#pragma once

namespace korvane {

// The notices about objects a search leaves out (names that cannot be shown or kept, names
// ending in a blank): each is shown at most once per program run.
struct SkippedObjectNotices {
    // The foreign-characters notice (frmForChar) has been shown in this run.
    bool blnNameWarningShown = false;
    // The trailing-blank notice has been dealt with in this run (shown or not).
    bool blnTrailingSpWarningShown = false;
    // Set around a name check whose findings stay out of the action log; the main window's
    // activation clears it too.
    bool blnQuietNameCheck = false;
};

}  // namespace korvane
