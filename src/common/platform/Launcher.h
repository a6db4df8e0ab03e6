#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace korvane {

// A program this program started and may end again, such as the text editor a window opened on
// a file. Ending it reaches that very process only: never another one that was given its number
// after it ended.
class StartedProgram {
public:
    virtual ~StartedProgram() = default;
    // Asks the program to end (SIGTERM) while it runs; nothing once it has ended.
    virtual void End() = 0;
    // Asks the program to end and waits up to `graceMs` for it; a program still running then
    // is ended for good (SIGKILL). A program this launcher cannot hold is only asked.
    virtual void EndWithin(int graceMs) {
        (void)graceMs;
        End();
    }
};

// True when `path` leads (through links) to a regular file the user may run. Byte for byte,
// whatever bytes the names hold.
bool IsRunnableFile(const QString& path);

// Starts other programs. Arguments are always passed as a list, never through a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a program detached; false with the reason when it could not be started.
    virtual bool Start(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}, QString* error = nullptr) = 0;
    // Opens a file, folder or address with the user's default program for it.
    virtual bool Open(const QString& pathOrUrl, QString* error = nullptr) = 0;
    // Finds an installed program on PATH; empty when it is not installed.
    virtual QString FindProgram(const QString& name) const = 0;
    // Starts a program detached, as Start does, and keeps hold of it so that the caller can end
    // it later; null with the reason when it could not be started. A launcher that cannot keep
    // hold of what it starts gives a program that End leaves alone.
    virtual std::unique_ptr<StartedProgram> StartKept(const QString& program,
                                                      const QStringList& arguments,
                                                      QString* error = nullptr);
};

class SystemLauncher : public Launcher {
public:
    bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               QString* error) override;
    bool Open(const QString& pathOrUrl, QString* error) override;
    QString FindProgram(const QString& name) const override;
    std::unique_ptr<StartedProgram> StartKept(const QString& program, const QStringList& arguments,
                                              QString* error) override;
};

// Records what would have been started, for tests.
class RecordingLauncher : public Launcher {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    std::vector<Call> started;
    QStringList opened;
    QStringList installed;  // programs FindProgram reports as installed (as "/usr/bin/<name>")
    bool fail = false;      // every start and every open fails
    bool failOpen = false;  // only opening through the desktop fails
    // The programs started with StartKept that were ended since, as "program arguments...".
    std::shared_ptr<QStringList> ended = std::make_shared<QStringList>();

    bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               QString* error) override;
    bool Open(const QString& pathOrUrl, QString* error) override;
    QString FindProgram(const QString& name) const override;
    std::unique_ptr<StartedProgram> StartKept(const QString& program, const QStringList& arguments,
                                              QString* error) override;
};

}  // namespace korvane
