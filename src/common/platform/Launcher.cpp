#include "common/platform/Launcher.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "common/platform/PathBytes.h"

extern char** environ;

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

    void EndWithin(int graceMs) override {
        if (pidfd_ < 0)
            return;
        ::syscall(SYS_pidfd_send_signal, pidfd_, SIGTERM, nullptr, 0);
        // The descriptor becomes readable when the process has ended.
        if (!WaitForEnd(graceMs)) {
            ::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
            WaitForEnd(1000);
        }
        ::close(pidfd_);
        pidfd_ = -1;
    }

private:
    bool WaitForEnd(int timeoutMs) {
        pollfd ended{pidfd_, POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&ended, 1, timeoutMs);
            if (ready >= 0)
                return ready > 0;
            if (errno != EINTR)
                return false;
        }
    }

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

// Starts `program` with `arguments` in `workingFolder` (the current one when empty), its input
// the null device; `pidfd`, when asked, receives a process file descriptor that holds it (-1 where
// none could be opened). The program, every argument and the
// folder reach the system byte for byte as the file system holds them (PathBytes.h): a name that
// is not UTF-8 leads to its own object, never to another one. The program is reaped when it ends,
// so that it leaves nothing behind however long this program runs.
bool Spawn(const QString& program, const QStringList& arguments, const QString& workingFolder,
           int* pidfd, QString* error) {
    std::vector<QByteArray> words;
    words.reserve(static_cast<size_t>(arguments.size()) + 1);
    words.push_back(EncodePathBytes(program));
    for (const QString& argument : arguments)
        words.push_back(EncodePathBytes(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const QByteArray folder = EncodePathBytes(workingFolder);
    if (!workingFolder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // The program starts with no signal blocked and every signal as the system sets it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t started = 0;
    const int rc = program.contains(QLatin1Char('/'))
                       ? ::posix_spawn(&started, argv[0], &actions, &attributes, argv.data(),
                                       environ)
                       : ::posix_spawnp(&started, argv[0], &actions, &attributes, argv.data(),
                                        environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error)
            *error = QStringLiteral("could not start ") + program + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(rc));
        return false;
    }
    // Held before it can be reaped, while the number still names the process just started.
    if (pidfd)
        *pidfd = static_cast<int>(::syscall(SYS_pidfd_open, started, 0));
    std::thread([started] {
        while (::waitpid(started, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

std::unique_ptr<StartedProgram> Launcher::StartKept(const QString& program,
                                                    const QStringList& arguments, QString* error) {
    if (!Start(program, arguments, {}, error))
        return nullptr;
    return std::make_unique<UnheldProgram>();
}

bool SystemLauncher::Start(const QString& program, const QStringList& arguments,
                           const QString& workingFolder, QString* error) {
    return Spawn(program, arguments, workingFolder, nullptr, error);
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
    int pidfd = -1;
    if (!Spawn(program, arguments, {}, &pidfd, error))
        return nullptr;
    if (pidfd < 0)
        return std::make_unique<UnheldProgram>();
    return std::make_unique<HeldProgram>(pidfd);
}

bool IsRunnableFile(const QString& path) {
    const QByteArray encoded = EncodePathBytes(path);
    struct stat st {};
    return !path.isEmpty() && ::stat(encoded.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::faccessat(AT_FDCWD, encoded.constData(), X_OK, AT_EACCESS) == 0;
}

QString SystemLauncher::FindProgram(const QString& name) const {
    if (name.isEmpty())
        return {};
    if (name.contains(QLatin1Char('/'))) {
        if (!IsRunnableFile(name))
            return {};
        if (name.startsWith(QLatin1Char('/')))
            return name;
        char* current = ::get_current_dir_name();
        const QString folder = current ? DecodePathBytes(QByteArray(current)) : QString();
        std::free(current);
        return folder + QLatin1Char('/') + name;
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
