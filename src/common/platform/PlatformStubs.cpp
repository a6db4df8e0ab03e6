// Placeholder bodies so the program links while the platform services are written; each is
// replaced by its real implementation in its own file.
#include <QFile>
#include <QStandardPaths>

#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FsResult.h"
#include "common/platform/Launcher.h"
#include "common/platform/Mounts.h"
#include "common/platform/Trash.h"

namespace korvane {

int ErrorNumberFromErrno(int, bool) { return kErrPathFileAccess; }
FsResult FsErrorFromErrno(int err, bool isFolder, const QString&) {
    return {ErrorNumberFromErrno(err, isFolder), err, {}};
}

ObjectInfo FileSystem::Stat(const QString&, FsResult*) const { return {}; }
bool FileSystem::Exists(const QString& path) const { return QFile::exists(path); }
bool FileSystem::FolderExists(const QString&) const { return false; }
bool FileSystem::FileExists(const QString&) const { return false; }
std::vector<FolderEntry> FileSystem::ListFolder(const QString&, FsResult*) const { return {}; }
FsResult FileSystem::SetAttributes(const QString&, int) { return {}; }
FsResult FileSystem::CopyFile(const QString&, const QString&) { return {}; }
FsResult FileSystem::CopyFolder(const QString&, const QString&) { return {}; }
FsResult FileSystem::Rename(const QString&, const QString&) { return {}; }
FsResult FileSystem::DeleteFile(const QString&) { return {}; }
FsResult FileSystem::DeleteFolder(const QString&) { return {}; }
FsResult FileSystem::CreateFolder(const QString&) { return {}; }
FsResult FileSystem::CreateFolderPath(const QString&) { return {}; }
FsResult FileSystem::ReadTextFile(const QString&, QString*) const { return {}; }
FsResult FileSystem::ReadTextLines(const QString&, QStringList*) const { return {}; }
FsResult FileSystem::WriteTextFile(const QString&, const QString&) { return {}; }
bool FileSystem::SameObject(const QString&, const QString&) const { return false; }
QString DecodeText(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

std::vector<MountEntry> ParseMountInfo(const QByteArray&, const RemovableProbe&) { return {}; }
bool IsPseudoFileSystem(const QString&) { return false; }
bool IsNetworkFileSystem(const QString&) { return false; }
MountEntry Mounts::MountOf(const QString&) const { return {}; }
bool Mounts::IsRoot(const QString& path) const { return path == QLatin1String("/"); }
std::vector<MountEntry> Mounts::Drives() const { return {}; }
SystemMounts::SystemMounts() = default;
void SystemMounts::Refresh() {}

QString SystemEnvironment::Value(const QString& name) const { return qEnvironmentVariable(name.toUtf8().constData()); }
bool SystemEnvironment::Contains(const QString& name) const { return qEnvironmentVariableIsSet(name.toUtf8().constData()); }
EnvPairs SystemEnvironment::Process() const { return {}; }
EnvPairs SystemEnvironment::System() const { return {}; }
EnvPairs SystemEnvironment::User() const { return {}; }
QString SystemEnvironment::KernelRelease() const { return {}; }
EnvPairs ParseEnvironmentFile(const QString&) { return {}; }
QString FakeEnvironment::Value(const QString& name) const {
    for (const auto& [n, v] : process) {
        if (n == name) return v;
    }
    return {};
}
bool FakeEnvironment::Contains(const QString& name) const {
    for (const auto& [n, v] : process) {
        if (n == name) return true;
    }
    return false;
}

bool SystemLauncher::Start(const QString&, const QStringList&, const QString&, QString*) { return false; }
bool SystemLauncher::Open(const QString&, QString*) { return false; }
QString SystemLauncher::FindProgram(const QString& name) const { return QStandardPaths::findExecutable(name); }
bool RecordingLauncher::Start(const QString& program, const QStringList& arguments, const QString& workingFolder, QString*) {
    started.push_back({program, arguments, workingFolder});
    return !fail;
}
bool RecordingLauncher::Open(const QString& pathOrUrl, QString*) {
    opened.push_back(pathOrUrl);
    return !fail;
}
QString RecordingLauncher::FindProgram(const QString& name) const {
    return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

namespace {
class RefusingTrash : public Trash {
public:
    TrashOutcome MoveToTrash(const QString&) override { return {TrashOutcome::Refused, 0, {}, {}}; }
};
}  // namespace
std::unique_ptr<Trash> MakeSystemTrash(const Mounts&) { return std::make_unique<RefusingTrash>(); }

}  // namespace korvane
