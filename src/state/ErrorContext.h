#pragma once

#include <QString>

namespace korvane {

// What a procedure does after the error handler has spoken.
enum ErrorRecovery : int {
    Unexpected = 1,    // leave the procedure
    Retry = 2,         // run the failing step again
    ResumeNext = 3,    // continue after it
    GiveUp = 4,        // give up the current object
    GiveUpFolder = 5,  // give up the current folder (folder walks only)
};

// The one shared record of the last failure.
struct ErrorContext {
    int intErrAction = 0;
    long lngErrNumber = 0;
    QString strErrDescription;
    QString strErrMessage;
    int intMsgStyle = 0;
    QString strMsgTitle;
    int intMsgAnswer = 0;
    bool blnMsgShown = false;  // HandleError showed the user a box for the last failure
};

}  // namespace korvane
