#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

#include "common/platform/FsResult.h"

namespace korvane {

class FileSystem;

// A text file written under a temporary name beside its final place and put there only when it
// is complete, so a cancelled or failed write never leaves a partial or emptied file under the
// final name. Writing is buffered: a list of 250,000 lines is streamed, never built whole. The
// first failure is kept and every later write is ignored; Finish reports it.
class TemporaryTextFile {
public:
    TemporaryTextFile(FileSystem& fs, QString target);
    ~TemporaryTextFile();  // removes a temporary that was not put in place
    TemporaryTextFile(const TemporaryTextFile&) = delete;
    TemporaryTextFile& operator=(const TemporaryTextFile&) = delete;

    // Creates the temporary in the target's folder.
    FsResult Open();

    void Write(const QByteArray& bytes);
    // As UTF-8, without a byte-order mark but before a U+FEFF that begins the file
    // (Utf8AtFileStart).
    void Write(QStringView text);
    void WriteLine(QStringView text);        // the text and CR LF
    void WriteDoubleLine(QStringView text);  // the text and CR LF twice

    // Writes what is buffered, gives the file `mode` (permission bits), flushes it to the disk
    // and closes it. A mode the destination cannot hold is no failure: Unkept() names it.
    FsResult Finish(std::uint32_t mode);
    // Renames the finished temporary to the target; never replaces an object that has the name.
    // May be tried again after a failure.
    FsResult PutInPlace();
    // Renames the finished temporary over the target: only for a file rewritten with all it
    // held (a repair), never for a replacement the user was asked about.
    FsResult ReplaceInPlace();
    // Removes the temporary.
    void Discard();

    const QString& Target() const { return target_; }
    const QString& Temporary() const { return temporary_; }
    const FsResult& Failure() const { return failure_; }
    bool Failed() const { return !failure_.ok(); }
    // What the destination could not hold of the finished file ("the mode").
    const QStringList& Unkept() const { return unkept_; }

private:
    void Drain();
    QByteArray Encoded(QStringView text) const;
    FsResult Unfinished() const;

    FileSystem& fs_;
    QString target_;
    QString temporary_;
    int fd_ = -1;
    bool finished_ = false;
    bool placed_ = false;
    bool started_ = false;  // bytes have been written: the file's start is behind
    QByteArray buffer_;
    FsResult failure_;
    QStringList unkept_;
};

// The permission bits a new file gets: read and write for all, less the process's umask.
std::uint32_t NewFileMode();

}  // namespace korvane
