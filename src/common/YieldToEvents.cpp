#include "common/YieldToEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace korvane {

namespace {
constexpr qint64 kPumpIntervalMs = 30;
}

void YieldToEvents() {
    static QElapsedTimer sinceLastPump;
    if (!sinceLastPump.isValid() || sinceLastPump.elapsed() >= kPumpIntervalMs) {
        QCoreApplication::processEvents();
        sinceLastPump.restart();
    }
}

void YieldToEventsNow() {
    QCoreApplication::processEvents();
}

}  // namespace korvane
