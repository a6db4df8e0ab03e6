#include "common/ActionLog.h"

#include <QFileInfo>
#include <QIODevice>

#include <cmath>

#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/LogFile.h"
#include "common/platform/Clock.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

QDateTime CurrentTime(const AppState& state) {
    return state.platform.clock ? state.platform.clock->Now() : QDateTime::currentDateTime();
}

QString LogTime(const AppState& state) {
    // "mm/dd/yyyy hh:mm:ss" with the locale's date and time separators.
    const QDateTime now = CurrentTime(state);
    const QChar date = state.platform.locale.dateSeparator;
    const QChar time = state.platform.locale.timeSeparator;
    return now.toString(QStringLiteral("MM")) + date + now.toString(QStringLiteral("dd")) + date +
           now.toString(QStringLiteral("yyyy")) + QLatin1Char(' ') +
           now.toString(QStringLiteral("HH")) + time + now.toString(QStringLiteral("mm")) + time +
           now.toString(QStringLiteral("ss"));
}

QString ActionLogName(const QString& dataFolder, const QDateTime& when) {
    return dataFolder + QStringLiteral("/KVAction ") +
           when.toString(QStringLiteral("MM.dd.yy HH.mm.ss")) + QStringLiteral(".log");
}

QString UniqueFileName(const QString& path) {
    const auto taken = [](const QString& p) {
        const QFileInfo info(p);
        return info.exists() || info.isSymLink();
    };
    if (!taken(path)) {
        return path;
    }
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash) {
        dot = path.size();
    }
    for (int n = 1;; ++n) {
        const QString candidate =
            path.left(dot) + QLatin1Char('_') + QString::number(n) + path.mid(dot);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

int UnderlineLength(const QString& text) {
    if (text.contains(QStringLiteral("\r\n"))) {
        return static_cast<int>(std::lround(text.size() * 2.0 / 3.0));
    }
    return static_cast<int>(text.size());
}

bool WriteLine(const QString& text, QIODevice& stream) {
    const QByteArray bytes = (text + kCrLf).toUtf8();
    return stream.write(bytes) == bytes.size();
}

bool WriteDoubleLine(const QString& text, QIODevice& stream) {
    const QByteArray bytes = (text + kCrLf + kCrLf).toUtf8();
    return stream.write(bytes) == bytes.size();
}

void WriteLine(const QString& text, QString& buffer) {
    buffer += text;
    buffer += kCrLf;
}

void WriteDoubleLine(const QString& text, QString& buffer) {
    buffer += text;
    buffer += kCrLf;
    buffer += kCrLf;
}

void OpenActionLog(AppState& state) {
    LogStreams& logs = state.logs;
    logs.objActionLog.reset();
    logs.blnActionLogFailed = false;

    // Each run writes a new file: a name already in use (two starts in one second) is kept and
    // this run's log gets a suffix.
    QString path = state.paths.strActionLogFile;
    FsResult failure;
    for (int attempt = 1;; ++attempt) {
        const QString free = UniqueFileName(path);
        logs.strActionLogFound = free == path ? QString() : QFileInfo(path).fileName();
        path = free;
        logs.objActionLog = OpenLogFile(path, true, &failure);
        if (logs.objActionLog) {
            break;
        }
        if (!LogNameUnusable(failure) || attempt >= kLogOpenAttempts) {
            state.paths.strActionLogFile = path;
            logs.blnActionLogFailed = true;
            ReportLogFailure(
                state, failure, QStringLiteral("OpenActionLog"), path,
                QStringLiteral("The action log ") + path +
                    QStringLiteral(" could not be opened; this run goes on without it."));
            return;
        }
        path = ActionLogName(state.paths.strDataFolder, CurrentTime(state));
    }
    state.paths.strActionLogFile = path;

    const QString header = QStringLiteral("Opened Log at ") +
                           FormatGeneralDate(CurrentTime(state), state.platform.locale) + kCrLf +
                           kCrLf +
                           (state.options.blnFileLog ? QStringLiteral("Logging is turned on.")
                                                     : QStringLiteral("Logging is turned off.")) +
                           kCrLf + kCrLf;
    failure = WriteLogText(*logs.objActionLog, header);
    if (!failure.ok()) {
        logs.blnActionLogFailed = true;
        ReportLogFailure(state, failure, QStringLiteral("OpenActionLog"), path,
                         QStringLiteral("The action log ") + path +
                             QStringLiteral(" could not be written; this run goes on without it."));
    }
}

namespace {

// The text with every CR or LF that is not part of a CR LF pair written as "\r" or "\n".
QString EscapeLoneLineBreaks(const QString& text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pairStart =
            c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n');
        if (pairStart) {
            escaped += QStringLiteral("\r\n");
            ++i;
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            escaped += QStringLiteral("\\r");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

void WriteToActionLog(AppState& state, const QString& rawText) {
    LogStreams& logs = state.logs;
    // Nothing is written before the log is open, and a log that failed was reported once.
    if (!state.options.blnFileLog || !logs.objActionLog || logs.blnActionLogFailed) {
        return;
    }
    // Entries break their lines with CR LF; a name that holds a line break of its own keeps its
    // entry whole.
    const QString text = EscapeLoneLineBreaks(rawText);
    const QString entry =
        text + kCrLf + QString(UnderlineLength(text), QLatin1Char('-')) + kCrLf + kCrLf;
    constexpr int kWriteAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        const FsResult failure = WriteLogText(*logs.objActionLog, entry);
        if (failure.ok()) {
            return;
        }
        if (failure.number == kErrBadFileName && !state.options.blnAutoMode &&
            state.platform.prompter) {
            state.platform.prompter->MsgBox(
                QStringLiteral("File system object or network unavailable."), vbOKOnly, {});
        }
        const int action =
            ErrorTail(state, failure, QStringLiteral("WriteToActionLog"), QStringLiteral("Module1"),
                      QStringLiteral("Log File"), state.paths.strDataFolder, {}, kKindUnknown);
        if (action == Retry && attempt < kWriteAttempts) {
            continue;
        }
        // The user has been told; the next entries would only fail the same way.
        logs.blnActionLogFailed = true;
        return;
    }
}

void CloseActionLog(AppState& state) {
    LogStreams& logs = state.logs;
    if (!logs.objActionLog) {
        return;
    }
    if (!logs.blnActionLogFailed) {
        const FsResult failure =
            WriteLogText(*logs.objActionLog,
                         kCrLf + QStringLiteral("Closed Log at ") +
                             FormatGeneralDate(CurrentTime(state), state.platform.locale) + kCrLf);
        if (!failure.ok()) {
            ReportLogFailure(state, failure, QStringLiteral("CloseActionLog"),
                             state.paths.strActionLogFile, {});
        }
    }
    logs.objActionLog->close();
    logs.objActionLog.reset();
}

}  // namespace korvane
