#include "common/platform/Launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace korvane {

namespace {

// Ends nothing: what a launcher gives when it cannot keep hold of a program it started.
class UnheldProgram final : public StartedProgram {
public:
    void End() override {}
};

// A started program held by a process file descriptor: a signal sent through it reaches that
// process or, once it has ended, nobody.
class HeldProgram final : public StartedProgram {
public:
    explicit HeldProgram(int pidfd) : pidfd_(pidfd) {}
    ~HeldProgram() override {
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    void End() override {
        if (pidfd_ < 0)
            return;
        ::syscall(SYS_pidfd_send_signal, pidfd_, SIGTERM, nullptr, 0);
        ::close(pidfd_);
        pidfd_ = -1;
    }

private:
    int pidfd_;
};

// Records the end of a program the recording launcher "started".
class RecordedProgram final : public StartedProgram {
public:
    RecordedProgram(std::shared_ptr<QStringList> ended, QString what)
        : ended_(std::move(ended)), what_(std::move(what)) {}
    void End() override {
        if (!what_.isEmpty())
            ended_->push_back(what_);
        what_.clear();
    }

private:
    std::shared_ptr<QStringList> ended_;
    QString what_;
};

}  // namespace

std::unique_ptr<StartedProgram> Launcher::StartKept(const QString& program,
                                                    const QStringList& arguments, QString* error) {
    if (!Start(program, arguments, {}, error))
        return nullptr;
    return std::make_unique<UnheldProgram>();
}

bool SystemLauncher::Start(const QString& program, const QStringList& arguments,
                           const QString& workingFolder, QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

bool SystemLauncher::Open(const QString& pathOrUrl, QString* error) {
    const QString opener = FindProgram(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (error)
            *error = QStringLiteral("xdg-open is not installed");
        return false;
    }
    // A relative name that begins with "-" must not read as an option.
    QString target = pathOrUrl;
    if (target.startsWith(QLatin1Char('-')))
        target.prepend(QStringLiteral("./"));
    return Start(opener, {target}, {}, error);
}

std::unique_ptr<StartedProgram> SystemLauncher::StartKept(const QString& program,
                                                          const QStringList& arguments,
                                                          QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        if (error)
            *error = process.errorString();
        return nullptr;
    }
    // Held at once, while the number still names the process just started. A program that has
    // already ended (it handed the file to a running copy of itself) leaves nothing to end.
    const long pidfd = pid > 0 ? ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0) : -1;
    if (pidfd < 0)
        return std::make_unique<UnheldProgram>();
    return std::make_unique<HeldProgram>(static_cast<int>(pidfd));
}

QString SystemLauncher::FindProgram(const QString& name) const {
    if (name.isEmpty())
        return {};
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

bool RecordingLauncher::Start(const QString& program, const QStringList& arguments,
                              const QString& workingFolder, QString* error) {
    started.push_back({program, arguments, workingFolder});
    if (fail && error)
        *error = QStringLiteral("could not start ") + program;
    return !fail;
}

bool RecordingLauncher::Open(const QString& pathOrUrl, QString* error) {
    opened.push_back(pathOrUrl);
    const bool failed = fail || failOpen;
    if (failed && error)
        *error = QStringLiteral("could not open ") + pathOrUrl;
    return !failed;
}

QString RecordingLauncher::FindProgram(const QString& name) const {
    return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

std::unique_ptr<StartedProgram> RecordingLauncher::StartKept(const QString& program,
                                                             const QStringList& arguments,
                                                             QString* error) {
    if (!Start(program, arguments, {}, error))
        return nullptr;
    return std::make_unique<RecordedProgram>(
        ended, (QStringList{program} + arguments).join(QLatin1Char(' ')));
}

}  // namespace korvane
