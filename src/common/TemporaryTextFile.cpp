/*
 * Streams text into a temporary file beside the target and moves it to the target's name only once
 * Finish has succeeded. Open makes the temporary; the Write calls fill buffer_ and hand it to the
 * descriptor in kChunk-sized drains; Finish drains the rest, sets the mode, flushes and closes;
 * PutInPlace or ReplaceInPlace then renames. failure_ holds the first error, and every later write
 * returns at once. Discard, also run by the destructor, removes the temporary unless a rename has
 * placed it.
 */
#include "common/TemporaryTextFile.h"

#include <cerrno>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

// Written to the disk in pieces of this size.
constexpr qsizetype kChunk = 1 << 18;

}  // namespace

TemporaryTextFile::TemporaryTextFile(FileSystem& fs, QString target)
    : fs_(fs), target_(std::move(target)) {}

TemporaryTextFile::~TemporaryTextFile() {
    Discard();
}

FsResult TemporaryTextFile::Open() {
    failure_ = fs_.CreateTemporaryFile(GetParentFolder(target_), 0666, &temporary_, &fd_);
    // The name is cleared on failure so that Discard has no temporary to remove.
    if (!failure_.ok())
        temporary_.clear();
    // The 4096 spare bytes above kChunk let most appends that cross the threshold land without
    // growing the buffer before Drain empties it.
    buffer_.reserve(kChunk + 4096);
    return failure_;
}

void TemporaryTextFile::Write(const QByteArray& bytes) {
    if (fd_ < 0 || !failure_.ok())
        return;
    buffer_.append(bytes);
    // Only a non-empty write moves past the file's start, so an empty first write still leaves the
    // next text encoded as the file's start.
    started_ = started_ || !bytes.isEmpty();
    if (buffer_.size() >= kChunk)
        Drain();
}

QByteArray TemporaryTextFile::Encoded(QStringView text) const {
    return started_ ? text.toUtf8() : Utf8AtFileStart(text);
}

void TemporaryTextFile::Write(QStringView text) {
    Write(Encoded(text));
}

void TemporaryTextFile::WriteLine(QStringView text) {
    if (fd_ < 0 || !failure_.ok())
        return;
    buffer_.append(Encoded(text));
    buffer_.append("\r\n", 2);
    // A line always moves past the start, even an empty one, because CR LF has been appended.
    started_ = true;
    if (buffer_.size() >= kChunk)
        Drain();
}

void TemporaryTextFile::WriteDoubleLine(QStringView text) {
    WriteLine(text);
    Write(QByteArray("\r\n", 2));
}

void TemporaryTextFile::Drain() {
    const char* data = buffer_.constData();
    qsizetype left = buffer_.size();
    // A short write advances data and loops for the remainder; EINTR retries the same piece, and
    // any other error stops the loop and is kept in failure_.
    while (left > 0 && failure_.ok()) {
        const ssize_t put = ::write(fd_, data, size_t(left));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            failure_ = FsErrorFromErrno(errno, false, target_);
            break;
        }
        data += put;
        left -= put;
    }
    // Cleared even after a failure, since every later write is ignored anyway.
    buffer_.clear();
}

FsResult TemporaryTextFile::Finish(std::uint32_t mode) {
    if (fd_ < 0)
        return failure_.ok() ? FsFailure(kErrPathFileAccess, QStringLiteral("Not open"), target_)
                             : failure_;
    if (failure_.ok())
        Drain();
    // A file system without Unix modes (FAT) cannot hold one: the list is written all the same.
    if (failure_.ok())
        failure_ = fs_.SetMode(fd_, mode, target_, &unkept_);
    if (failure_.ok())
        failure_ = fs_.Flush(fd_, target_);
    // Closing runs on every path through Finish, so the descriptor is released; its own error is
    // reported only when nothing failed earlier.
    const FsResult closed = fs_.CloseFile(fd_, target_);
    fd_ = -1;
    if (failure_.ok())
        failure_ = closed;
    // finished_ gates both renames: after a failed Finish they return failure_ through Unfinished.
    finished_ = failure_.ok();
    return failure_;
}

FsResult TemporaryTextFile::PutInPlace() {
    if (!finished_)
        return Unfinished();
    const FsResult renamed = fs_.Rename(temporary_, target_);
    // Set only on success, so Discard keeps the file that now has the target's name, and a failed
    // rename can be tried again.
    placed_ = renamed.ok();
    return renamed;
}

FsResult TemporaryTextFile::ReplaceInPlace() {
    if (!finished_)
        return Unfinished();
    const FsResult renamed = fs_.RenameTemporaryOver(temporary_, target_);
    placed_ = renamed.ok();
    return renamed;
}

FsResult TemporaryTextFile::Unfinished() const {
    return failure_.ok()
               ? FsFailure(kErrPathFileAccess, QStringLiteral("The file is not complete"), target_)
               : failure_;
}

void TemporaryTextFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!placed_ && !temporary_.isEmpty()) {
        fs_.RemoveTemporary(temporary_);
        temporary_.clear();
    }
    buffer_.clear();
}

std::uint32_t NewFileMode() {
    // umask can only be read by setting it, so it is set to 0 and at once restored. Example: a
    // mask of 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~std::uint32_t(mask);
}

}  // namespace korvane
