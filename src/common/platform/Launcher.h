#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {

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
};

class SystemLauncher : public Launcher {
public:
    bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               QString* error) override;
    bool Open(const QString& pathOrUrl, QString* error) override;
    QString FindProgram(const QString& name) const override;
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

    bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               QString* error) override;
    bool Open(const QString& pathOrUrl, QString* error) override;
    QString FindProgram(const QString& name) const override;
};

}  // namespace korvane
