#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QIODevice;

namespace korvane {

struct AppState;

// The current time as action-log entries begin with it: "mm/dd/yyyy hh:mm:ss".
QString LogTime(const AppState& state);
// The current time of the program's clock (the system time when none is set).
QDateTime CurrentTime(const AppState& state);

// The run's action-log path: "<data folder>/KVAction mm.dd.yy hh.nn.ss.log".
QString ActionLogName(const QString& dataFolder, const QDateTime& when);
// The path itself when nothing has that name, else the first free "<name>_N<.ext>".
QString UniqueFileName(const QString& path);

// Opens the run's action log (state.paths.strActionLogFile) and writes its header. The log is
// always a new file: a name already taken gets a "_N" suffix.
void OpenActionLog(AppState& state);
// Writes one entry (text, underline, empty line) while action logging is on, in one write, on
// disk when this returns. Callers pass LogTime(state) + " text". The text is one line: the CR,
// LF and NUL a name in it may hold, and its bytes that are not UTF-8, are written as escapes
// (EscapeLineBreaks), so that a name can neither break the entry nor pass for another name.
void WriteToActionLog(AppState& state, const QString& text);
// The same for an entry of several lines (a message that a box shows too): each line escaped,
// and the lines joined by CR LF, the program's own line breaks.
void WriteToActionLog(AppState& state, const QStringList& lines);

// `lines` with the current time (LogTime) before the first, as an entry of several lines begins.
QStringList TimedLines(const AppState& state, QStringList lines);

// The text on one line: CR as "\r", LF as "\n", NUL as "\0", each byte of a name that is not
// UTF-8 (DecodePathBytes) as "\x" and its two hexadecimal digits, and a run of backslashes
// doubled where it stands before any of these or an "r", an "n", a "0" or an "x", so that every
// text reads back as exactly itself and no name passes for another.
QString EscapeLineBreaks(const QString& text);
// Writes the footer and closes the log.
void CloseActionLog(AppState& state);

// The number of hyphens under an entry: its length, or two thirds of it (rounded) when the
// entry spans several lines.
int UnderlineLength(const QString& text);

// Line writers shared by every writer of the program's text files: the text and CR LF, or the
// text and CR LF twice. False when the stream did not take every byte (the caller's error tail
// decides); the string forms append to a text being built.
bool WriteLine(const QString& text, QIODevice& stream);
bool WriteDoubleLine(const QString& text, QIODevice& stream);
void WriteLine(const QString& text, QString& buffer);
void WriteDoubleLine(const QString& text, QString& buffer);

}  // namespace korvane
