#pragma once

#include <QString>

namespace korvane {

// The two logs that stay open from start to exit.
struct LogStreams {
    QString strLogsReady;  // "Yes" once both logs are open
};

}  // namespace korvane
