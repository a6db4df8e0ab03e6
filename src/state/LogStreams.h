#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

// The two logs that stay open from start to exit. Both are opened unbuffered, so every line is
// on disk as soon as it is written and a reader (or a crash) sees it at once.
struct LogStreams {
    // The action log: one file per run.
    QString strActionLogFound;            // the name found when opening, empty when it was new
    std::unique_ptr<QFile> objActionLog;  // open from start-up to shutdown
    bool blnActionLogFailed = false;      // could not be opened or written; the user was told once

    // The error log: emptied at every start.
    QString strErrorLogFound;
    std::unique_ptr<QFile> objErrorLog;
    bool blnErrorLogFailed = false;
    qint64 lngErrorRecords = 0;  // records written to the error log in this run

    QString strLogsReady;  // "Yes" once the start-up has opened both logs
    // Notices the start-up had to give before the logs were open; told once they are.
    QStringList waitingNotices;
    // The program's own files the user was told of as unusable in this run, each told once.
    QStringList ownFilesTold;
};

}  // namespace korvane
