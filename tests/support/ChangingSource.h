#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "support/FaultyFileSystem.h"

namespace korvane::test {

// How another program changes a file while it is being copied.
enum class SourceChange { Grows, Shrinks, IsReplaced };

inline const char* ToString(SourceChange change) {
    switch (change) {
        case SourceChange::Grows:
            return "grows";
        case SourceChange::Shrinks:
            return "shrinks";
        case SourceChange::IsReplaced:
            return "is replaced";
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
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real file system with its faults, where another program changes the source of a copy at
// a chosen moment: `beforeCopyData` runs before every copy of file data, with the count of such
// copies so far (from 1) and the file being copied; `beforeRename` before every rename, with its
// two paths.
class ChangingSourceFileSystem : public FaultyFileSystem {
public:
    std::function<void(int call, const QString& source)> beforeCopyData;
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
        return FaultyFileSystem::CopyData(in, out, size, source, target);
    }

private:
    int copies_ = 0;
};

}  // namespace korvane::test
