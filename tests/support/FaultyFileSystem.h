#pragma once

#include <map>

#include "common/platform/FileSystem.h"

namespace korvane::test {

// The real file system, with failures a test injects per path: ReadTextFile or WriteTextFile
// then returns the given error number without touching the file.
class FaultyFileSystem : public FileSystem {
public:
    std::map<QString, int> failWrite;
    std::map<QString, int> failRead;

    FsResult ReadTextFile(const QString& path, QString* text) const override {
        if (auto it = failRead.find(path); it != failRead.end()) {
            return {it->second, 0, QStringLiteral("injected")};
        }
        return FileSystem::ReadTextFile(path, text);
    }
    FsResult WriteTextFile(const QString& path, const QString& text) override {
        if (auto it = failWrite.find(path); it != failWrite.end()) {
            return {it->second, 0, QStringLiteral("injected")};
        }
        return FileSystem::WriteTextFile(path, text);
    }
};

}  // namespace korvane::test
