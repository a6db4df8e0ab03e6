#pragma once

namespace korvane {

// How one road of the action window's OK button ends, so that the button's handler can finish
// the press the same way for every action.
enum class RoadEnding {
    // A refusal: the road has shown its message. The window is enabled again and laid out
    // again for the same action, and the press ends without the end-of-action report.
    Refused,
    // The user declined, nothing was selected, or the action kept the window open after
    // errors: enabled again, laid out again, then the end-of-action report.
    StayOpen,
    // The action finished: the window is hidden, then the end-of-action report.
    Finished,
    // The routine itself decided whether the window stays shown; only the end-of-action
    // report follows.
    ReportOnly,
    // The window is enabled again and nothing else happens (a rename the user cancelled at a
    // name clash).
    EnableOnly,
    // A failure ended the action after the press's error handling had spoken: the end-of-action
    // report, then the window enabled again and laid out again (after a give-up only the
    // latter).
    Errored,
};

}  // namespace korvane
