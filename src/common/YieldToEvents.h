#pragma once

namespace korvane {

// Lets the user interface run inside a long loop (Stop, Escape, Next, timers). Pumps events at
// most every ~30 ms of elapsed time, so calling it for every object costs next to nothing.
void YieldToEvents();
// Pumps events now, whatever the time since the last pump.
void YieldToEventsNow();

}  // namespace korvane
