/*
 * Answers the settings' existence checks and whole-file text reads and writes through Qt. A path
 * listed in `failRead` or `failWrite` returns its injected error number without touching the disk.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>

#include "common/platform/FileSystem.h"

namespace korvane::test {

// The few file-system services the settings need, over Qt, with failures that a test can
// inject per path (the error number WriteTextFile or ReadTextFile then returns).
class LocalFileSystem : public FileSystem {
public:
    std::map<QString, int> failWrite;
    std::map<QString, int> failRead;

    // Also true for a dangling link: QFileInfo::exists follows the link and reports false.
    bool Exists(const QString& path) const override {
        return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    }
    bool FolderExists(const QString& path) const override { return QFileInfo(path).isDir(); }
    bool FileExists(const QString& path) const override {
        // isDir follows links, so a link to a folder is not counted as a file.
        return Exists(path) && !QFileInfo(path).isDir();
    }
    FsResult ReadTextFile(const QString& path, QString* text) const override {
        if (auto it = failRead.find(path); it != failRead.end()) {
            return {it->second, 0, QStringLiteral("injected")};
        }
        QFile file(path);
        // Every failure to open is reported as kErrFileNotFound, whatever its cause, with Qt's
        // message.
        if (!file.open(QIODevice::ReadOnly)) {
            return {kErrFileNotFound, 0, file.errorString()};
        }
        *text = DecodeText(file.readAll());
        return {};
    }
    FsResult WriteTextFile(const QString& path, const QString& text) override {
        if (auto it = failWrite.find(path); it != failWrite.end()) {
            return {it->second, 0, QStringLiteral("injected")};
        }
        // QSaveFile replaces the target only at commit, so a failed write keeps the old file. Any
        // failure is reported as kErrPathNotFound.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            return {kErrPathNotFound, 0, file.errorString()};
        }
        return {};
    }
};

}  // namespace korvane::test
