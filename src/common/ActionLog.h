#pragma once

#include <QDateTime>
#include <QString>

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
// Writes one entry (text, underline, empty line) while action logging is on; every entry is
// flushed at once. Callers pass LogTime(state) + " text". CR LF breaks the entry's lines; a CR
// or LF on its own (a name can hold one) is written as the two characters "\r" or "\n".
void WriteToActionLog(AppState& state, const QString& text);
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
