#pragma once

#include <QByteArray>
#include <QString>

#include "common/platform/FsResult.h"

namespace korvane {

class FileSystem;

// Pages, name lists and the files the renames search come from outside and are read within
// bounds: a page is held whole only up to kMaxPageBytes, every other file is read a line at a
// time with lines cut into pieces of at most kMaxLinePieceBytes. Text is decoded leniently
// (UTF-8, Latin-1 for bytes that are not UTF-8). A link is followed to the file it names;
// pipes, devices and folders are refused.
inline constexpr qint64 kMaxPageBytes = qint64(64) << 20;
inline constexpr int kMaxLinePieceBytes = 64 << 10;

// Reads a whole page. A page over kMaxPageBytes is not read: `tooBig` is set and the result is
// a failure.
FsResult ReadPage(FileSystem& fs, const QString& path, QString* text, bool* tooBig);

// Reads a text file one line at a time; a line ends with LF or CR LF, and the last line may
// lack its end. A line longer than kMaxLinePieceBytes comes in pieces, each after the first
// marked as continuing its line.
class LineReader {
public:
    explicit LineReader(FileSystem& fs) : fs_(fs) {}
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    FsResult Open(const QString& path);
    // The next line or piece; false at the end of the file or on a failure (Failure() tells).
    bool Next(QString* line, bool* continued = nullptr);
    const FsResult& Failure() const { return failure_; }
    void Close();

private:
    bool Fill();

    FileSystem& fs_;
    QString path_;
    int fd_ = -1;
    QByteArray buffer_;
    qsizetype start_ = 0;
    bool atEnd_ = false;
    bool inLongLine_ = false;  // the last piece ended inside a line
    FsResult failure_;
};

}  // namespace korvane
