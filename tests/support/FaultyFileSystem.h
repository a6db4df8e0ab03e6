#pragma once

#include <QFile>
#include <QStringList>

#include <array>
#include <iterator>
#include <map>

#include <unistd.h>

#include "common/platform/FileSystem.h"

namespace korvane::test {

// The steps of the file system that a test can make fail.
enum class FsStep {
    Stat,
    List,
    OpenForReading,
    CreateTemporary,  // a temporary file, folder, link, pipe, socket or device beside the target
    CreateExclusive,  // a new file inside a folder being copied
    CopyData,
    SetModeAndTimes,
    Flush,
    Close,
    Rename,
    RemoveTemporary,
    MakeFolder,
    ReadLink,
    MakeLink,
    MakeHardLink,
    MakeSpecial,  // a pipe, socket or device
    SetOwner,
    CopyAttributes,  // the extended attributes
    kCount
};

// The real file system, with failures a test injects: reading a path (ReadTextFile, or
// OpenForReading for the line readers) or WriteTextFile of it returns the given error number
// without touching the file; FailNth makes the n-th call of a
// step (counted from 1) fail with an errno, as the system would. A failing CopyData first
// writes part of the data, as a disk that fills up or breaks in the middle of a copy does.
class FaultyFileSystem : public FileSystem {
public:
    std::map<QString, int> failWrite;
    std::map<QString, int> failRead;

    // The n-th call of the step fails with `err` (ENOSPC, EACCES, ENOENT, EXDEV, EIO ...); a
    // step can have several such calls.
    void FailNth(FsStep step, int n, int err) { faults_[Index(step)][n] = err; }
    // Every call of the step from the n-th on fails.
    void FailFrom(FsStep step, int n, int err) { from_[Index(step)] = {n, err}; }
    int Calls(FsStep step) const { return calls_[Index(step)]; }
    void Reset() {
        faults_ = {};
        from_ = {};
        calls_ = {};
        journal.clear();
    }

    // From Record() on, every step called is written to `journal` by its name ("Rename",
    // "CopyData" ...), in order; a test may add events of its own (the trash taking an object)
    // to read the order of everything that happened.
    void Record() {
        recording_ = true;
        journal.clear();
    }
    mutable QStringList journal;
    static QString StepName(FsStep step) {
        static const char* const kNames[] = {
            "Stat",     "List",            "OpenForReading", "CreateTemporary", "CreateExclusive",
            "CopyData", "SetModeAndTimes", "Flush",          "Close",           "Rename",
            "RemoveTemporary", "MakeFolder", "ReadLink",     "MakeLink",
            "MakeHardLink",    "MakeSpecial",     "SetOwner",       "CopyAttributes"};
        static_assert(std::size(kNames) == kSteps);
        return QString::fromLatin1(kNames[Index(step)]);
    }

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

    ObjectInfo Stat(const QString& path, FsResult* error = nullptr) const override {
        if (const int err = Hit(FsStep::Stat)) {
            if (error) {
                *error = FsErrorFromErrno(err, false, path);
            }
            return {};
        }
        return FileSystem::Stat(path, error);
    }
    std::vector<FolderEntry> ListFolder(const QString& path,
                                        FsResult* error = nullptr) const override {
        if (const int err = Hit(FsStep::List)) {
            if (error) {
                *error = FsErrorFromErrno(err, true, path);
            }
            return {};
        }
        return FileSystem::ListFolder(path, error);
    }
    FsResult OpenForReading(const QString& path, int* fd, OpenFileStatus* status) override {
        if (auto it = failRead.find(path); it != failRead.end()) {
            return {it->second, 0, QStringLiteral("injected")};
        }
        if (const int err = Hit(FsStep::OpenForReading)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::OpenForReading(path, fd, status);
    }
    FsResult CreateTemporaryFile(const QString& folder, std::uint32_t mode, QString* path,
                                 int* fd) override {
        if (const int err = Hit(FsStep::CreateTemporary)) {
            return FsErrorFromErrno(err, true, folder);
        }
        return FileSystem::CreateTemporaryFile(folder, mode, path, fd);
    }
    FsResult CreateTemporaryFolder(const QString& folder, QString* path) override {
        if (const int err = Hit(FsStep::CreateTemporary)) {
            return FsErrorFromErrno(err, true, folder);
        }
        return FileSystem::CreateTemporaryFolder(folder, path);
    }
    FsResult CreateTemporaryLink(const QString& folder, const QByteArray& target,
                                 QString* path) override {
        if (const int err = Hit(FsStep::CreateTemporary)) {
            return FsErrorFromErrno(err, true, folder);
        }
        return FileSystem::CreateTemporaryLink(folder, target, path);
    }
    FsResult CreateTemporarySpecialFile(const QString& folder, std::uint32_t mode,
                                        std::uint64_t device, QString* path) override {
        if (const int err = Hit(FsStep::CreateTemporary)) {
            return FsErrorFromErrno(err, true, folder);
        }
        return FileSystem::CreateTemporarySpecialFile(folder, mode, device, path);
    }
    FsResult CreateFileExclusive(const QString& path, std::uint32_t mode, int* fd) override {
        if (const int err = Hit(FsStep::CreateExclusive)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::CreateFileExclusive(path, mode, fd);
    }
    FsResult CopyData(int in, int out, qint64 size, const QString& source,
                      const QString& target) override {
        if (const int err = Hit(FsStep::CopyData)) {
            // Part of the data arrives before the failure.
            char buffer[4096];
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got > 0) {
                [[maybe_unused]] const ssize_t put = ::write(out, buffer, size_t(got) / 2 + 1);
            }
            return FsErrorFromErrno(err, false, target);
        }
        return FileSystem::CopyData(in, out, size, source, target);
    }
    FsResult SetModeAndTimes(int fd, std::uint32_t mode, std::int64_t accessedNs,
                             std::int64_t modifiedNs, const QString& path,
                             QStringList* unkept) override {
        if (const int err = Hit(FsStep::SetModeAndTimes)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::SetModeAndTimes(fd, mode, accessedNs, modifiedNs, path, unkept);
    }
    FsResult SetMode(int fd, std::uint32_t mode, const QString& path,
                     QStringList* unkept) override {
        if (const int err = Hit(FsStep::SetModeAndTimes)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::SetMode(fd, mode, path, unkept);
    }
    FsResult SetFolderModeAndTimes(const QString& path, std::uint32_t mode, std::int64_t accessedNs,
                                   std::int64_t modifiedNs, QStringList* unkept) override {
        if (const int err = Hit(FsStep::SetModeAndTimes)) {
            return FsErrorFromErrno(err, true, path);
        }
        return FileSystem::SetFolderModeAndTimes(path, mode, accessedNs, modifiedNs, unkept);
    }
    FsResult Flush(int fd, const QString& path) override {
        if (const int err = Hit(FsStep::Flush)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::Flush(fd, path);
    }
    FsResult CloseFile(int fd, const QString& path) override {
        if (const int err = Hit(FsStep::Close)) {
            ::close(fd);  // the descriptor is gone either way, as with a failing close
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::CloseFile(fd, path);
    }
    FsResult Rename(const QString& source, const QString& target) override {
        if (const int err = Hit(FsStep::Rename)) {
            return FsErrorFromErrno(err, false, target);
        }
        return FileSystem::Rename(source, target);
    }
    FsResult RemoveTemporary(const QString& path) override {
        if (const int err = Hit(FsStep::RemoveTemporary)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::RemoveTemporary(path);
    }
    FsResult CreateFolder(const QString& path) override {
        if (const int err = Hit(FsStep::MakeFolder)) {
            return FsErrorFromErrno(err, true, path);
        }
        return FileSystem::CreateFolder(path);
    }
    FsResult ReadLink(const QString& path, QByteArray* target) override {
        if (const int err = Hit(FsStep::ReadLink)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::ReadLink(path, target);
    }
    FsResult CreateLink(const QByteArray& target, const QString& path) override {
        if (const int err = Hit(FsStep::MakeLink)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::CreateLink(target, path);
    }
    FsResult SetOwner(int fd, const QString& path, std::uint32_t owner,
                      std::uint32_t group) override {
        if (const int err = Hit(FsStep::SetOwner)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::SetOwner(fd, path, owner, group);
    }
    FsResult CopyExtendedAttributes(int from, const QString& source, int to, const QString& target,
                                    std::uint32_t mode, QStringList* unkept = nullptr) override {
        if (const int err = Hit(FsStep::CopyAttributes)) {
            return FsErrorFromErrno(err, false, target);
        }
        return FileSystem::CopyExtendedAttributes(from, source, to, target, mode, unkept);
    }
    FsResult CreateHardLink(const QString& existing, const QString& path) override {
        if (const int err = Hit(FsStep::MakeHardLink)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::CreateHardLink(existing, path);
    }
    FsResult CreateSpecialFile(const QString& path, std::uint32_t mode,
                               std::uint64_t device) override {
        if (const int err = Hit(FsStep::MakeSpecial)) {
            return FsErrorFromErrno(err, false, path);
        }
        return FileSystem::CreateSpecialFile(path, mode, device);
    }

private:
    static constexpr size_t kSteps = static_cast<size_t>(FsStep::kCount);
    static size_t Index(FsStep step) { return static_cast<size_t>(step); }

    // Counts the call; the errno to fail it with, or 0.
    int Hit(FsStep step) const {
        if (recording_) {
            journal.push_back(StepName(step));
        }
        const int call = ++calls_[Index(step)];
        const auto& calls = faults_[Index(step)];
        if (auto it = calls.find(call); it != calls.end()) {
            return it->second;
        }
        const auto& [from, err] = from_[Index(step)];
        return from > 0 && call >= from ? err : 0;
    }

    std::array<std::map<int, int>, kSteps> faults_{};
    std::array<std::pair<int, int>, kSteps> from_{};
    mutable std::array<int, static_cast<size_t>(FsStep::kCount)> calls_{};
    bool recording_ = false;
};

}  // namespace korvane::test
