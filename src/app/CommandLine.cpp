#include "app/CommandLine.h"

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/ListEntries.h"
#include "common/ListRepair.h"
#include "common/platform/FileSystem.h"
#include "search/MultiplePathList.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kReadAttempts = 3;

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

    // What the name leads to, as the file system holds the name (argv's bytes, UTF-8 or not).
    const ObjectInfo info = StatThroughLinks(strCommandLine);
    if (!info.exists()) {
        ErrorTail(state, kErrPathNotFound, QStringLiteral("Path not found"),
                  QStringLiteral("CommandLineOptions"), QStringLiteral("frmSearch"), strCommandLine,
                  {}, {}, kKindUnknown);
        return result;
    }
    if (info.isFolder()) {
        if (!FitsList(state, kLocationBoxList, strCommandLine, ListForm::BarList)) {
            return result;
        }
        result.target = CommandLineResult::Location;
        result.text = strCommandLine;
        return result;
    }
    if (!strCommandLine.endsWith(QStringLiteral(".mpl"), Qt::CaseInsensitive)) {
        result.target = CommandLineResult::Pattern;
        result.text = strCommandLine.section(QLatin1Char('/'), -1);
        return result;
    }

    // Read through the file system, which refuses a pipe or a device named like a list: opening
    // one directly would wait for a writer and hang the start-up.
    static FileSystem realFileSystem;
    FileSystem& fs = state.platform.fs ? *state.platform.fs : realFileSystem;
    MultiplePathListLines read;
    for (int attempt = 1;; ++attempt) {
        read = ReadMultiplePathList(state, fs, strCommandLine);
        if (read.result.ok()) {
            break;
        }
        if (read.tooLarge) {
            TellListTooLarge(state, strCommandLine);
            return result;
        }
        const int action =
            ErrorTail(state, read.result, QStringLiteral("CommandLineOptions"),
                      QStringLiteral("frmSearch"), strCommandLine, {}, {}, kKindUnknown);
        if (action != Retry || attempt >= kReadAttempts) {
            return result;
        }
    }

    result.target = CommandLineResult::Location;
    for (const QString& line : read.lines) {
        result.text += line + QLatin1Char('|');
    }
    if (read.endMark) {
        return result;
    }
    // The list ended without its end mark: the entries read so far stay, and the mark is added
    // for the next time, after the list's own bytes.
    const FsResult repaired = RepairListEndMark(fs, strCommandLine);
    if (repaired.ok()) {
        WriteToActionLog(state, TimedLines(state, {QStringLiteral(" MPL file: ") + strCommandLine +
                                                       QStringLiteral(" was opened, it did not "
                                                                      "have *EOF."),
                                                   QStringLiteral("Added *EOF mark for next "
                                                                  "usage.")}));
    } else {
        // The entries are in the box all the same; the list stays as it was.
        LogError(state, kErrPermissionDenied, QStringLiteral("the *EOF line could not be added"),
                 QStringLiteral("CommandLineOptions"), QStringLiteral("frmSearch"), strCommandLine,
                 {}, 0, QStringLiteral("CommandLineOptions has not proceeded as expected."), {},
                 kKindUnknown);
        TellEndMarkNotAdded(state, strCommandLine, repaired);
    }
    return result;
}

}  // namespace korvane
