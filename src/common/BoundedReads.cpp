#include "common/BoundedReads.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <unistd.h>

#include "common/ActionLog.h"
#include "common/EnvVars.h"
#include "common/PathCase.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/LineBreaks.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr qsizetype kChunk = 64 << 10;

// Opens the file a path names, following a link to it.
FsResult OpenFile(FileSystem& fs, const QString& path, int* fd, OpenFileStatus* status) {
    FsResult failure;
    const ObjectInfo info = fs.Stat(path, &failure);
    if (!info.exists())
        return failure.ok() ? FsFailure(kErrFileNotFound, QStringLiteral("Not found"), path)
                            : failure;
    QString file = path;
    if (info.kind == ObjectKind::Link) {
        file = RealPath(path);
        if (file.isEmpty())
            return FsFailure(kErrFileNotFound, QStringLiteral("The link names no file"), path);
    }
    return fs.OpenForReading(file, fd, status);
}

// Reads up to `limit` bytes more onto `bytes`, a chunk at a time; `end` tells whether the file
// ended first.
FsResult ReadSome(int fd, const QString& path, qsizetype limit, QByteArray* bytes, bool* end) {
    *end = false;
    qsizetype got = 0;
    while (got < limit) {
        const qsizetype before = bytes->size();
        const qsizetype want = std::min(kChunk, limit - got);
        bytes->resize(before + want);
        const ssize_t n = ::read(fd, bytes->data() + before, size_t(want));
        if (n < 0) {
            bytes->resize(before);
            if (errno == EINTR)
                continue;
            return FsErrorFromErrno(errno, false, path);
        }
        bytes->resize(before + n);
        if (n == 0) {
            *end = true;
            break;
        }
        got += n;
    }
    return FsResult::Success();
}

}  // namespace

FsResult ReadPage(FileSystem& fs, const QString& path, QString* text, bool* tooBig) {
    *tooBig = false;
    int fd = -1;
    OpenFileStatus status;
    FsResult result = OpenFile(fs, path, &fd, &status);
    if (!result.ok())
        return result;
    QByteArray bytes;
    bool end = false;
    // One byte beyond the bound tells a page that grew past it since it was looked at.
    if (status.size <= kMaxPageBytes)
        result = ReadSome(fd, path, kMaxPageBytes + 1, &bytes, &end);
    ::close(fd);
    if (!result.ok())
        return result;
    if (status.size > kMaxPageBytes || bytes.size() > kMaxPageBytes) {
        *tooBig = true;
        return FsFailure(kErrPathFileAccess, QStringLiteral("The page is larger than 64 MiB"),
                         path);
    }
    *text = DecodeText(bytes);
    return FsResult::Success();
}

LineReader::~LineReader() {
    Close();
}

FsResult LineReader::Open(const QString& path) {
    Close();
    path_ = path;
    OpenFileStatus status;
    failure_ = OpenFile(fs_, path, &fd_, &status);
    if (!failure_.ok()) {
        fd_ = -1;
        return failure_;
    }
    if (maxBytes_ > 0 && status.size > maxBytes_) {
        Close();
        return TooLargeFailure();
    }
    return failure_;
}

void LineReader::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    start_ = 0;
    bytesRead_ = 0;
    atEnd_ = false;
    atFileStart_ = true;
    inLongLine_ = false;
    crEnded_ = false;
    tooLarge_ = false;
}

FsResult LineReader::TooLargeFailure() {
    tooLarge_ = true;
    failure_ = FsFailure(kErrPathFileAccess,
                         QStringLiteral("The file is larger than %1 MiB").arg(maxBytes_ >> 20),
                         path_);
    return failure_;
}

bool LineReader::Fill() {
    if (fd_ < 0 || atEnd_)
        return false;
    buffer_.remove(0, start_);
    start_ = 0;
    const qsizetype before = buffer_.size();
    failure_ = ReadSome(fd_, path_, kChunk, &buffer_, &atEnd_);
    bytesRead_ += buffer_.size() - before;
    // A byte-order mark some editors put first is not part of the first line; once the first
    // bytes are in (a read goes on to a whole chunk or the end), no later one is taken off.
    if (atFileStart_ && failure_.ok() && (buffer_.size() >= 3 || atEnd_)) {
        if (buffer_.startsWith("\xEF\xBB\xBF"))
            buffer_.remove(0, 3);
        atFileStart_ = false;
    }
    // A file that grew past the bound since it was opened is refused as a whole.
    if (failure_.ok() && maxBytes_ > 0 && bytesRead_ > maxBytes_) {
        Close();
        TooLargeFailure();
    }
    return failure_.ok();
}

bool LineReader::Next(QString* line, bool* continued) {
    for (;;) {
        if (crEnded_) {
            // The line before ended with a CR: a LF right after it belongs to that line end.
            if (start_ == buffer_.size() && !atEnd_ && fd_ >= 0) {
                if (!Fill())
                    return false;
                continue;
            }
            if (start_ < buffer_.size() && buffer_.at(start_) == '\n')
                ++start_;
            crEnded_ = false;
        }
        const LineBreak lineBreak = FindLineBreak(buffer_, start_);
        const qsizetype lineEnd = lineBreak.at;
        const qsizetype available = (lineEnd >= 0 ? lineEnd : buffer_.size()) - start_;
        const bool continues = inLongLine_;
        if (available > kMaxLinePieceBytes) {
            // A piece ends between two characters: a UTF-8 character cut in two would decode
            // as two wrong ones.
            qsizetype piece = kMaxLinePieceBytes;
            while (piece > kMaxLinePieceBytes - 3 &&
                   (static_cast<unsigned char>(buffer_.at(start_ + piece)) & 0xC0) == 0x80) {
                --piece;
            }
            *line = DecodeUtf8(QByteArrayView(buffer_).sliced(start_, piece), notUtf8_);
            start_ += piece;
            inLongLine_ = true;
        } else if (lineEnd >= 0) {
            *line = DecodeUtf8(QByteArrayView(buffer_).sliced(start_, available), notUtf8_);
            start_ = lineEnd + lineBreak.width;
            crEnded_ = lineBreak.crAtEnd;
            inLongLine_ = false;
        } else if (atEnd_ || fd_ < 0) {
            if (available == 0)
                return false;
            *line = DecodeUtf8(QByteArrayView(buffer_).sliced(start_), notUtf8_);
            start_ = buffer_.size();
            inLongLine_ = false;
        } else {
            if (!Fill())
                return false;
            continue;
        }
        if (continued)
            *continued = continues;
        return true;
    }
}

bool LineReader::NextLine(QString* line) {
    if (!Next(line))
        return false;
    // While the last piece was cut inside its line, the next one continues it.
    QString piece;
    while (inLongLine_ && Next(&piece))
        *line += piece;
    return failure_.ok();
}

ListLines ReadListLines(FileSystem& fs, const QString& path, const QStringList& marks,
                        qint64 maxBytes, NotUtf8 notUtf8) {
    ListLines list;
    LineReader reader(fs, maxBytes, notUtf8);
    // A list that failed to open gives no line, and its failure stays the reader's.
    reader.Open(path);
    QString line;
    while (reader.NextLine(&line)) {
        if (marks.contains(line)) {
            list.endMark = line;
            break;
        }
        list.lines.push_back(line);
    }
    list.result = reader.Failure();
    list.tooLarge = reader.TooLarge();
    if (!list.result.ok())
        list.lines.clear();
    return list;
}

QString ReadingOfListLine(const FileSystem& fs, const QString& line,
                          const std::function<QString(const QString&)>& place) {
    // Nearly every line is UTF-8 and has one reading only.
    if (!HoldsBytesNotUtf8(line))
        return line;
    if (fs.Exists(place ? place(line) : line))
        return line;
    return Latin1Reading(line);
}

QString ReadingOfLocationLine(const AppState& state, const QString& line) {
    if (!HoldsBytesNotUtf8(line))
        return line;
    const FileSystem& fs = FileSystemOf(state);
    const auto place = [&state](const QString& reading) {
        QString location = reading;
        TrimLocationSpaces(state, location, false);
        return ExpandedForLookUp(state, location);
    };
    QStringList locations = line.split(QLatin1Char('|'));
    for (QString& location : locations)
        location = ReadingOfListLine(fs, location, place);
    return locations.join(QLatin1Char('|'));
}

QString ListTooLargeText(const QString& path) {
    return path + QStringLiteral(" is larger than %1 MiB, too large for a list; it was not read.")
                      .arg(kMaxListBytes >> 20);
}

namespace {

void Tell(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + QLatin1Char(' ') + text);
    if (!state.options.blnAutoMode && state.platform.prompter)
        state.platform.prompter->MsgBox(text, vbOKOnly + vbExclamation);
}

// "64 MiB", "1.5 MiB", "512 KiB".
QString SizeText(qint64 bytes) {
    if (bytes >= (qint64(1) << 20))
        return QString::number(double(bytes) / double(qint64(1) << 20), 'g', 4) +
               QStringLiteral(" MiB");
    return QString::number(double(bytes) / 1024.0, 'g', 4) + QStringLiteral(" KiB");
}

// Renames the file to a free name beside it; the new path, or empty with the failure.
QString SetAside(FileSystem& fs, const QString& path, FsResult* failure) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        dot = path.size();
    const QString wanted = path.left(dot) + QStringLiteral(" (too large)") + path.mid(dot);
    // A name taken between the look and the rename, which never replaces, is another try.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString free = UniqueFileName(wanted);
        *failure = fs.Rename(path, free);
        if (failure->ok())
            return free;
        if (failure->number != kErrFileAlreadyExists && failure->number != kErrPathFileAccess)
            break;
    }
    return {};
}

}  // namespace

void TellOwnFileNotice(AppState& state, const QString& text) {
    // A notice of the start-up waits until the logs are open and Automatic Mode is known.
    if (state.logs.strLogsReady != QStringLiteral("Yes")) {
        state.logs.waitingNotices.push_back(text);
        return;
    }
    Tell(state, text);
}

void TellListTooLarge(AppState& state, const QString& path) {
    Tell(state, ListTooLargeText(path));
}

OwnFileLines ReadOwnFileLines(AppState& state, FileSystem& fs, const QString& path, qint64 maxBytes,
                              const QString& whatFollows) {
    OwnFileLines own;
    static_cast<ListLines&>(own) = ReadListLines(fs, path, {}, maxBytes);
    if (!own.tooLarge)
        return own;
    FsResult failure;
    const QString aside = SetAside(fs, path, &failure);
    own.setAside = !aside.isEmpty();
    QString text = path + QStringLiteral(" is larger than ") + SizeText(maxBytes) +
                   QStringLiteral(", more than Korvane ever writes there, and was not read. ");
    if (own.setAside)
        text += QStringLiteral("It was renamed ") + aside + QStringLiteral(". ");
    else
        text += QStringLiteral("It could not be renamed out of the way (") + failure.description +
                QStringLiteral(") and is left as it is. ");
    TellOwnFileNotice(state, text + whatFollows);
    return own;
}

void TellWaitingNotices(AppState& state) {
    const QStringList waiting = std::exchange(state.logs.waitingNotices, {});
    for (const QString& text : waiting)
        Tell(state, text);
}

}  // namespace korvane
