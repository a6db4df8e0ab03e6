/*
 * Writes the run's action log. OpenActionLog picks a free file name, opens the file and writes a
 * header. WriteToActionLog escapes each entry so it stays on its own lines, then appends it with
 * an underline, and CloseActionLog writes a footer and releases the file. The shared state is
 * state.logs: objActionLog is the open file, and blnActionLogFailed, once set, stops every later
 * write, so a failure is reported once. The order is Open, then writes, then Close; writes made
 * before Open, after a failure or after Close are dropped by Logging.
 */
#include "common/ActionLog.h"

#include <QFileInfo>
#include <QIODevice>

#include <cmath>

#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/LogFile.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

// A clock set in state.platform takes precedence over the system time, so every stamp and file
// name follows it.
QDateTime CurrentTime(const AppState& state) {
    return state.platform.clock ? state.platform.clock->Now() : QDateTime::currentDateTime();
}

QString LogTime(const AppState& state) {
    // "mm/dd/yyyy hh:mm:ss" with the locale's date and time separators. Every entry of a long
    // action is stamped: where the clock tells the second cheaply, the local time is worked out
    // and written once a second, which costs more than the rest of an entry.
    struct Stamp {
        qint64 second = -1;
        QChar dateSeparator;
        QChar timeSeparator;
        QString text;
    };
    // The cache is thread_local, so each thread keeps its own and no lock is needed.
    thread_local Stamp last;
    const FormatLocale& locale = state.platform.locale;
    const std::optional<qint64> second = state.platform.clock ? state.platform.clock->SecondsNow()
                                                              : QDateTime::currentSecsSinceEpoch();
    // The cached text is reused only when the clock gave a second, that second equals the cached
    // one, and neither separator has changed. For example, two entries written in the same second
    // share one formatted text.
    if (second && *second == last.second && locale.dateSeparator == last.dateSeparator &&
        locale.timeSeparator == last.timeSeparator)
        return last.text;
    const QDateTime now = CurrentTime(state);
    QString text = FormatDate(now, QStringLiteral("mm/dd/yyyy hh:mm:ss"), locale);
    // A clock that returns no second never fills the cache, so with it every call formats the time
    // again. The cached second is taken from `now`, the same moment the text shows.
    if (second)
        last = {now.toSecsSinceEpoch(), locale.dateSeparator, locale.timeSeparator, text};
    return text;
}

QString ActionLogName(const QString& dataFolder, const QDateTime& when) {
    // Here MM is the month and mm the minutes. A start at 14:05:09 gives a name ending in
    // "14.05.09.log", and two starts in one second give the same name.
    return dataFolder + QStringLiteral("/KVAction ") +
           when.toString(QStringLiteral("MM.dd.yy HH.mm.ss")) + QStringLiteral(".log");
}

QString UniqueFileName(const QString& path) {
    // The data folder may be named in any bytes (HOME may hold them): asked as they stand.
    const auto taken = [](const QString& p) { return FileSystem().Exists(p); };
    if (!taken(path)) {
        return path;
    }
    // A dot at or before the last slash belongs to a folder name, or there is no dot at all, so
    // the suffix goes at the end. "logs.d/run" becomes "logs.d/run_1", while "run.log" becomes
    // "run_1.log".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash) {
        dot = path.size();
    }
    // The count goes up with no bound until a free name is found. Each candidate is checked
    // separately, so a gap such as a taken _1 and a free _2 is filled by _2.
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
        // A multi-line entry gets two thirds of its length, rounded. For example, a 30-character
        // text containing CR LF gets 20 hyphens.
        return static_cast<int>(std::lround(text.size() * 2.0 / 3.0));
    }
    return static_cast<int>(text.size());
}

bool WriteLine(const QString& text, QIODevice& stream) {
    // The whole line goes out in one write, and a short write gives false.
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
    // Any earlier log object is dropped and the failure flag cleared, so a second call starts from
    // nothing.
    logs.objActionLog.reset();
    logs.blnActionLogFailed = false;

    // Each run writes a new file: a name already in use (two starts in one second) is kept and
    // this run's log gets a suffix.
    QString path = state.paths.strActionLogFile;
    FsResult failure;
    for (int attempt = 1;; ++attempt) {
        const QString free = UniqueFileName(path);
        // strActionLogFound keeps the file name of the taken file, or stays empty when the wanted
        // name was free.
        logs.strActionLogFound = free == path ? QString() : QFileInfo(path).fileName();
        path = free;
        logs.objActionLog = OpenLogFile(path, true, &failure);
        if (logs.objActionLog) {
            break;
        }
        // Another try, with a name made from the current time, happens only when LogNameUnusable
        // accepts the failure, and at most kLogOpenAttempts times in all. Any other failure
        // reports at once and gives up.
        if (!LogNameUnusable(failure) || attempt >= kLogOpenAttempts) {
            // The last path tried is stored even on failure, so the report and any later message
            // name the file that failed.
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
    // If the header cannot be written, the log is marked failed and Logging then refuses every
    // entry, but the file stays open until CloseActionLog.
    failure = WriteLogText(*logs.objActionLog, header);
    if (!failure.ok()) {
        logs.blnActionLogFailed = true;
        ReportLogFailure(state, failure, QStringLiteral("OpenActionLog"), path,
                         QStringLiteral("The action log ") + path +
                             QStringLiteral(" could not be written; this run goes on without it."));
    }
}

QString EscapeLineBreaks(const QString& text) {
    // Nearly every entry holds none of these.
    if (!AnyUnit(text, [](char16_t u) {
            // The bitwise | runs every test without branching. The mask matches any surrogate,
            // paired or not, so text with valid pairs also takes the slow path below.
            return (u == u'\n') | (u == u'\r') | (u == u'\\') | (u == 0) | ((u & 0xF800) == 0xD800);
        }))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            escaped += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c == QChar(0)) {
            escaped += QStringLiteral("\\0");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            escaped += c;
            escaped += text.at(++i);
        } else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
            // A byte of a name that is not UTF-8: written as it is, it would read as another
            // character, and as "?" it would name another object.
            escaped += QStringLiteral("\\x") +
                       QString::number(c.unicode() - 0xDC00, 16).toUpper().rightJustified(2, u'0');
        } else if (c.isSurrogate()) {
            // Lone surrogates outside the byte range get the replacement character.
            escaped += QChar(QChar::ReplacementCharacter);  // as a path writes it (EncodePathBytes)
        } else if (c == QLatin1Char('\\')) {
            // A run of backslashes is doubled only when it stands before something a reader would
            // take as an escape. "a\b" stays as it is, but a backslash followed by the letter n
            // becomes two backslashes and n, so it cannot read back as an escaped LF.
            qsizetype end = i;
            while (end < text.size() && text.at(end) == QLatin1Char('\\')) {
                ++end;
            }
            const qsizetype run = end - i;
            const QChar next = end < text.size() ? text.at(end) : QChar();
            const bool readAsEscape =
                end < text.size() &&
                (next == QLatin1Char('r') || next == QLatin1Char('n') || next == QLatin1Char('0') ||
                 next == QLatin1Char('x') || next == QLatin1Char('\r') ||
                 next == QLatin1Char('\n') || next == QChar(0) ||
                 (next.unicode() >= 0xDC80 && next.unicode() <= 0xDCFF));
            escaped += QString(readAsEscape ? 2 * run : run, QLatin1Char('\\'));
            // i moves to the run's last backslash, and the loop's ++i lands on the following
            // character, which the next pass handles.
            i = end - 1;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

namespace {

void WriteEntry(AppState& state, const QString& text) {
    LogStreams& logs = state.logs;
    const QString entry =
        text + kCrLf + QString(UnderlineLength(text), QLatin1Char('-')) + kCrLf + kCrLf;
    // Up to three writes are tried while ErrorTail answers Retry.
    constexpr int kWriteAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        const FsResult failure = WriteLogText(*logs.objActionLog, entry);
        if (failure.ok()) {
            return;
        }
        // A bad file name first gets its own message box, except in Automatic Mode or when there
        // is no prompter.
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

// Nothing is written before the log is open, and a log that failed was reported once.
bool Logging(const AppState& state) {
    return state.options.blnFileLog && state.logs.objActionLog && !state.logs.blnActionLogFailed;
}

}  // namespace

void WriteToActionLog(AppState& state, const QString& text) {
    if (Logging(state)) {
        WriteEntry(state, EscapeLineBreaks(text));
    }
}

QStringList TimedLines(const AppState& state, QStringList lines) {
    // An empty list gets one empty line, so the time still has a line to begin.
    if (lines.isEmpty()) {
        lines.append(QString());
    }
    lines.first().prepend(LogTime(state));
    return lines;
}

void WriteToActionLog(AppState& state, const QStringList& lines) {
    if (!Logging(state)) {
        return;
    }
    QString text;
    // Each line is escaped on its own, so the CR LF joining them are the only real breaks in the
    // entry.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += kCrLf;
        }
        text += EscapeLineBreaks(lines.at(i));
    }
    WriteEntry(state, text);
}

void CloseActionLog(AppState& state) {
    LogStreams& logs = state.logs;
    if (!logs.objActionLog) {
        return;
    }
    // A log that failed gets no footer, but it is still closed and released.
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
