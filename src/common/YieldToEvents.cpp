/*
 * Pumps the Qt event loop from long loops, with a timer that limits pumps to one per interval. A
 * count of live HoldUserInput objects makes every pump skip user input while any of them exists.
 */
#include "common/YieldToEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace korvane {

namespace {
constexpr qint64 kPumpIntervalMs = 30;
// A count, not a flag, so with nested holds input returns only when the outermost one ends.
int holds = 0;

void Pump() {
    QCoreApplication::processEvents(holds > 0 ? QEventLoop::ExcludeUserInputEvents
                                              : QEventLoop::AllEvents);
}
}  // namespace

void YieldToEvents() {
    static QElapsedTimer sinceLastPump;
    if (!sinceLastPump.isValid() || sinceLastPump.elapsed() >= kPumpIntervalMs) {
        Pump();
        sinceLastPump.restart();
    }
}

void YieldToEventsNow() {
    Pump();
}

HoldUserInput::HoldUserInput() {
    ++holds;
}

HoldUserInput::~HoldUserInput() {
    --holds;
}

bool UserInputHeld() {
    return holds > 0;
}

}  // namespace korvane
