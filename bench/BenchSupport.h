#pragma once

// What the benchmarks share: a prompter that never waits, the choice of a bench folder on a disk
// file system, the case filter and a stopwatch (the logs are BenchLogs.h's).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <linux/magic.h>
#include <sys/statfs.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"

namespace korvane::bench {

// Answers every question with its safe default, so the run never waits, and prints each message
// but those that start with `unreported` (an expected closing message, say).
class QuietPrompter : public Prompter {
public:
    explicit QuietPrompter(QString unreported = {}) : unreported_(std::move(unreported)) {}
    int MsgBox(const QString& text, int style, const QString&) override {
        if (unreported_.isEmpty() || !text.startsWith(unreported_))
            std::fprintf(stderr, "message: %s\n", qPrintable(text.left(160)));
        return (style & 7) == vbYesNo ? vbNo : vbOK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    int ShowPrompt(const PromptRequest& request) override { return request.closeAnswer; }

private:
    QString unreported_;
};

// As the program itself does at launch: without TZ, glibc re-reads /etc/localtime at every
// local-time conversion (each log line's time stamp).
inline void PinLocalTimeZone() {
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 0);
}

// Whether a case runs: all of them, or the one whose letter the second argument names.
inline std::function<bool(const char*)> CaseWanted(int argc, char** argv) {
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    return [only](const char* letter) { return only.isEmpty() || only == QLatin1String(letter); };
}

inline bool OnMemoryFileSystem(const QString& path) {
    struct statfs st {};
    if (::statfs(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return st.f_type == TMPFS_MAGIC || st.f_type == RAMFS_MAGIC;
}

// The bench folder: `chosen`, or `build/<fallbackName>` under the current folder where `chosen`
// is held in memory (a disk is what the figures are for). Made, and its mount printed.
inline QString DiskBenchFolder(const QString& chosen, const char* fallbackName,
                               const Mounts& mounts) {
    QString root = chosen;
    QDir().mkpath(root);
    if (OnMemoryFileSystem(root)) {
        const QString fallback =
            QDir::currentPath() + QStringLiteral("/build/") + QLatin1String(fallbackName);
        std::printf("%s is held in memory; using %s instead\n", qPrintable(root),
                    qPrintable(fallback));
        root = fallback;
        QDir().mkpath(root);
    }
    const MountEntry mount = mounts.MountOf(root);
    std::printf("bench folder %s on %s (%s, mounted at %s)\n\n", qPrintable(root),
                qPrintable(mount.fsType), qPrintable(mount.source), qPrintable(mount.mountPoint));
    return root;
}

inline double Seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace korvane::bench
