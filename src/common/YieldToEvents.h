#pragma once

namespace korvane {

// Lets the user interface run inside a long loop (Stop, Escape, Next, timers). Pumps events at
// most every ~30 ms of elapsed time, so calling it for every object costs next to nothing.
void YieldToEvents();
// Pumps events now, whatever the time since the last pump.
void YieldToEventsNow();

// While one lives, the pumps above leave the user's keys and clicks waiting: the window keeps
// painting, but nothing the user does runs until the work is done. For work that has no Stop
// and must not meet a second command halfway, such as re-sorting the list in place (a search or
// an action started mid-sort would find rows and selection half moved). The waiting input is
// delivered once the last hold ends.
class HoldUserInput {
public:
    HoldUserInput();
    ~HoldUserInput();
    HoldUserInput(const HoldUserInput&) = delete;
    HoldUserInput& operator=(const HoldUserInput&) = delete;
};

// Whether some work holds the user's input now.
bool UserInputHeld();

}  // namespace korvane
