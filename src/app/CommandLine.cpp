#include "app/CommandLine.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/FileSystem.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kReadAttempts = 3;

// The lines of a list file: split at CR LF or LF; a line end at the very end opens no new line.
QStringList SplitLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Adds the missing end mark through a temporary file, so a failed write leaves the list as it was.
bool AppendEndMark(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(contents);
    file.write("\r\n*EOF");
    return file.commit();
}

}  // namespace

CommandLineResult CommandLineOptions(AppState& state, const QString& argument) {
    CommandLineResult result;
    // One trailing "/" goes; "/" itself stays the root folder.
    QString strCommandLine = argument;
    if (strCommandLine.size() > 1 && strCommandLine.endsWith(QLatin1Char('/'))) {
        strCommandLine.chop(1);
    }
    if (strCommandLine.isEmpty()) {
        return result;
    }

    const QFileInfo info(strCommandLine);
    if (!info.exists()) {
        ErrorTail(state, kErrPathNotFound, QStringLiteral("Path not found"),
                  QStringLiteral("CommandLineOptions"), QStringLiteral("frmSearch"), strCommandLine,
                  {}, {}, kKindUnknown);
        return result;
    }
    if (info.isDir()) {
        result.target = CommandLineResult::Location;
        result.text = strCommandLine;
        return result;
    }
    if (!strCommandLine.endsWith(QStringLiteral(".mpl"), Qt::CaseInsensitive)) {
        result.target = CommandLineResult::Pattern;
        result.text = info.fileName();
        return result;
    }

    QByteArray contents;
    for (int attempt = 1;; ++attempt) {
        QFile file(strCommandLine);
        if (file.open(QIODevice::ReadOnly)) {
            contents = file.readAll();
            break;
        }
        const int action =
            ErrorTail(state,
                      file.error() == QFileDevice::PermissionsError ? kErrPermissionDenied
                                                                    : kErrPathFileAccess,
                      file.errorString(), QStringLiteral("CommandLineOptions"),
                      QStringLiteral("frmSearch"), strCommandLine, {}, {}, kKindUnknown);
        if (action != Retry || attempt >= kReadAttempts) {
            return result;
        }
    }

    result.target = CommandLineResult::Location;
    for (const QString& line : SplitLines(DecodeText(contents))) {
        if (line == QStringLiteral("*EOF")) {
            return result;
        }
        result.text += line + QLatin1Char('|');
    }
    // The list ended without its end mark: the entries read so far stay, and the mark is added
    // for the next time.
    if (AppendEndMark(strCommandLine, contents)) {
        WriteToActionLog(state, LogTime(state) + QStringLiteral(" MPL file: ") + strCommandLine +
                                    QStringLiteral(" was opened, it did not have *EOF.") +
                                    QStringLiteral("\r\n") +
                                    QStringLiteral("Added *EOF mark for next usage."));
    } else {
        // The entries are in the box all the same; the list stays as it was.
        LogError(state, kErrPermissionDenied, QStringLiteral("the *EOF line could not be added"),
                 QStringLiteral("CommandLineOptions"), QStringLiteral("frmSearch"), strCommandLine,
                 {}, 0, QStringLiteral("CommandLineOptions has not proceeded as expected."), {},
                 kKindUnknown);
    }
    return result;
}

}  // namespace korvane
