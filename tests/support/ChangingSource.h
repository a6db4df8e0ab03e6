#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/FaultyFileSystem.h"

namespace korvane::test {

// How another program changes a file while it is being copied. RewrittenUnseen writes every byte
// anew in place, keeping the size, and leaves the times as they were: what a rewrite within one
// tick of a file system keeping whole seconds (FAT keeps 2 s) looks like.
enum class SourceChange { Grows, Shrinks, IsReplaced, RewrittenUnseen };

inline const char* ToString(SourceChange change) {
    switch (change) {
        case SourceChange::Grows:
            return "grows";
        case SourceChange::Shrinks:
            return "shrinks";
        case SourceChange::IsReplaced:
            return "is replaced";
        case SourceChange::RewrittenUnseen:
            return "is rewritten within one tick";
    }
    return "?";
}

// Changes the file at `path` as another program would; the new contents.
inline QByteArray ChangeFile(const QString& path, SourceChange change) {
    const QByteArray name = QFile::encodeName(path);
    switch (change) {
        case SourceChange::Grows: {
            const int fd = ::open(name.constData(), O_WRONLY | O_APPEND);
            [[maybe_unused]] const ssize_t put = ::write(fd, "+more", 5);
            ::close(fd);
            break;
        }
        case SourceChange::Shrinks: {
            QFile file(path);
            [[maybe_unused]] const bool cut = file.resize(file.size() / 2);
            break;
        }
        case SourceChange::IsReplaced: {
            const QByteArray other = name + ".new";
            const int fd = ::open(other.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            [[maybe_unused]] const ssize_t put = ::write(fd, "replacement", 11);
            ::close(fd);
            ::rename(other.constData(), name.constData());
            break;
        }
        case SourceChange::RewrittenUnseen: {
            struct stat before {};
            QFile file(path);
            if (::stat(name.constData(), &before) != 0 || !file.open(QIODevice::ReadWrite))
                break;
            QByteArray bytes = file.readAll();
            for (char& byte : bytes)
                byte = static_cast<char>(byte + 1);
            file.seek(0);
            [[maybe_unused]] const qint64 put = file.write(bytes);
            file.close();
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, name.constData(), times, 0);
            break;
        }
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real file system with its faults, where another program changes the source of a copy at
// a chosen moment: `beforeCopyData` runs before every copy of file data, with the count of such
// copies so far (from 1) and the file being copied; `duringCopyData` halfway through it, once
// the first half of the size the file had when it was opened is copied; `beforeRename` before
// every rename, with its two paths.
class ChangingSourceFileSystem : public FaultyFileSystem {
public:
    std::function<void(int call, const QString& source)> beforeCopyData;
    std::function<void(int call, const QString& source)> duringCopyData;
    std::function<void(const QString& source, const QString& target)> beforeRename;

    FsResult Rename(const QString& source, const QString& target) override {
        if (beforeRename)
            beforeRename(source, target);
        return FaultyFileSystem::Rename(source, target);
    }

    FsResult CopyData(int in, int out, qint64 size, const QString& source,
                      const QString& target) override {
        ++copies_;
        if (beforeCopyData)
            beforeCopyData(copies_, source);
        if (duringCopyData && size > 1) {
            QByteArray half(static_cast<qsizetype>(size / 2), '\0');
            const ssize_t got = ::read(in, half.data(), static_cast<size_t>(half.size()));
            if (got > 0 && ::write(out, half.constData(), static_cast<size_t>(got)) == got) {
                duringCopyData(copies_, source);
                size -= got;
            }
        }
        return FaultyFileSystem::CopyData(in, out, size, source, target);
    }

private:
    int copies_ = 0;
};

}  // namespace korvane::test
