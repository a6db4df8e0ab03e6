#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/platform/FsResult.h"
#include "common/platform/PathBytes.h"

namespace korvane {

class FileSystem;
struct AppState;

// Pages, lists and the files the renames search come from outside and are read within bounds:
// a page is held whole only up to kMaxPageBytes; every other file is read a line at a time with
// lines cut into pieces of at most kMaxLinePieceBytes. The lists a user hands over (playlists,
// the batch runs' lists, address lists, folder-name lists, multiple-path lists) are refused
// unread when they are larger than kMaxListBytes, so no list can make the program hold more
// than that. Text is decoded leniently (UTF-8, Latin-1 for bytes that are not UTF-8), or with
// those bytes kept as they are (NotUtf8::AsBytes) for the lists whose lines name objects
// (ReadingOfListLine). A byte-order mark is taken off only at the very start of a file, never
// from a later line. A link is followed to the file it names; pipes, devices and folders are
// refused.
inline constexpr qint64 kMaxPageBytes = qint64(64) << 20;
inline constexpr int kMaxLinePieceBytes = 64 << 10;
inline constexpr qint64 kMaxListBytes = qint64(64) << 20;

// Reads a whole page. A page over kMaxPageBytes is not read: `tooBig` is set and the result is
// a failure.
FsResult ReadPage(FileSystem& fs, const QString& path, QString* text, bool* tooBig);

// Reads a text file one line at a time; a line ends with LF, CR LF or CR alone (FindLineBreak),
// and the last line may lack its end. A line longer than kMaxLinePieceBytes comes in pieces, each
// after the first marked as continuing its line; a piece never ends inside a UTF-8 character. With
// a bound, a file larger than `maxBytes` fails to open and one that grows past it while it is read
// ends with the same failure; TooLarge() tells.
class LineReader {
public:
    explicit LineReader(FileSystem& fs, qint64 maxBytes = 0, NotUtf8 notUtf8 = NotUtf8::AsLatin1)
        : fs_(fs), maxBytes_(maxBytes), notUtf8_(notUtf8) {}
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    FsResult Open(const QString& path);
    // The next line or piece; false at the end of the file or on a failure (Failure() tells).
    bool Next(QString* line, bool* continued = nullptr);
    // The next whole line, its pieces joined: only for a bounded reader, whose bound limits it.
    bool NextLine(QString* line);
    const FsResult& Failure() const { return failure_; }
    bool TooLarge() const { return tooLarge_; }
    void Close();

private:
    bool Fill();
    FsResult TooLargeFailure();

    FileSystem& fs_;
    qint64 maxBytes_ = 0;  // 0: no bound
    NotUtf8 notUtf8_ = NotUtf8::AsLatin1;
    QString path_;
    int fd_ = -1;
    QByteArray buffer_;
    qsizetype start_ = 0;
    qint64 bytesRead_ = 0;
    bool atEnd_ = false;
    bool atFileStart_ = true;  // a byte-order mark may still stand before the first line
    bool inLongLine_ = false;  // the last piece ended inside a line
    bool crEnded_ = false;     // the last line ended with a CR that ended the buffer
    bool tooLarge_ = false;
    FsResult failure_;
};

// A list read up to its end mark.
struct ListLines {
    FsResult result;
    QStringList lines;  // every line before the first mark, as it stands
    QString endMark;    // the mark met; empty when the list ended without one
    bool tooLarge = false;
};

// Reads a list of at most `maxBytes` up to the first line that equals one of `marks`
// (compared exactly); the lines after it are never read. A larger list is refused unread.
ListLines ReadListLines(FileSystem& fs, const QString& path, const QStringList& marks = {},
                        qint64 maxBytes = kMaxListBytes, NotUtf8 notUtf8 = NotUtf8::AsLatin1);

// The reading of a line of a list another program may have written (read with NotUtf8::AsBytes)
// that names an object: the line's bytes as they stand where they name an existing object, else
// the Latin-1 reading (a list written on a system whose "é" is one byte, or a name yet to be
// made). `place` gives the path a reading names (in the list's folder, in a folder the names are
// made in); without it the reading is the path. A line of UTF-8 is itself, unlooked-at.
QString ReadingOfListLine(const FileSystem& fs, const QString& line,
                          const std::function<QString(const QString&)>& place = {});
// The same for a line of search locations or destinations: each "|"-separated location by
// itself, looked up as it will be used (blanks around it taken off, "~", $NAME and %NAME%
// expanded).
QString ReadingOfLocationLine(const AppState& state, const QString& line);

// What the user is told of a list over kMaxListBytes.
QString ListTooLargeText(const QString& path);
// Tells it: an action-log line, and a box unless in Automatic Mode.
void TellListTooLarge(AppState& state, const QString& path);

// The program's own files (its options, its histories, the shortcut edit file) are read within
// a bound of their own that no file the program writes comes near. One over it is not read: it
// is renamed out of the way beside itself, "<name> (too large)<.ext>" or the first free
// "<name> (too large)_N<.ext>", never deleted, and the user is told once; the caller goes on as
// if the file were missing.
struct OwnFileLines : ListLines {
    bool setAside = false;  // a file over its bound was renamed out of the way
};
// Reads every line of such a file. `whatFollows` ends the notice: what the program does without
// the file ("The Search For history starts empty."). The notice is an action-log line and a box
// unless in Automatic Mode; before the logs are open (the start-up reads the Search For history
// and the options first) it waits for TellWaitingNotices.
OwnFileLines ReadOwnFileLines(AppState& state, FileSystem& fs, const QString& path, qint64 maxBytes,
                              const QString& whatFollows);
// Tells a notice about one of those files: an action-log line, and a box unless in Automatic
// Mode; before the logs are open it waits for TellWaitingNotices.
void TellOwnFileNotice(AppState& state, const QString& text);
// Tells the notices that waited; the start-up calls it once both logs are open.
void TellWaitingNotices(AppState& state);

}  // namespace korvane
