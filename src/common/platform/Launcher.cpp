#include "common/platform/Launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace korvane {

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

}  // namespace korvane
