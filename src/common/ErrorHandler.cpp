/*
 * Handles the program's errors and keeps its error log. ErrorTail stores a failure's number and
 * description in state.error, seeds the message with the routine name and calls HandleError.
 * HandleError runs HandleErrorBody, which picks a title, box style and text by error number, may
 * ask the user, and sets intErrAction. It then writes one record through LogError and clears the
 * message fields. Box is the only place a box is shown and sets blnMsgShown, which WriterErrorTail
 * reads afterwards. OpenProgramErrorFile and CloseProgramErrorFile own the log stream in
 * state.logs that every record goes to.
 */
#include "common/ErrorHandler.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

#include "common/ActionLog.h"
#include "common/Format.h"
#include "common/LogFile.h"
#include "common/platform/FilePlace.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FsResult.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Every message and log record breaks its lines with kCrLf.
const QString& Br() {
    return kCrLf;
}

// Goes through FormatGeneralDate with the platform locale, so a time of exactly midnight shows the
// date alone.
QString Now(const AppState& state) {
    return FormatGeneralDate(CurrentTime(state), state.platform.locale);
}

// Shows a box unless Automatic Mode is on (or `always`); 0 when nothing was shown.
int Box(AppState& state, const QString& text, int style, const QString& title,
        bool always = false) {
    // In Automatic Mode only callers passing `always` get a box; without a prompter nothing is
    // shown and blnMsgShown is left as it was.
    if ((state.options.blnAutoMode && !always) || !state.platform.prompter) {
        return 0;
    }
    // Set before the box is shown, so that WriterErrorTail can tell the handler has already told
    // the user about this failure.
    state.error.blnMsgShown = true;
    return state.platform.prompter->MsgBox(text, style, title);
}

// The routine's name is the first word of the message its error tail wrote.
QString RoutineOf(const QString& message) {
    // ErrorTail writes "<procedure> has not proceeded as expected.", so "ParseSearchFolder has not
    // ..." gives "ParseSearchFolder"; a message with no blank is returned whole.
    const int blank = message.indexOf(QLatin1Char(' '));
    return blank < 0 ? message : message.left(blank);
}

// The folder that holds a path, or the path itself when it has none.
QString ParentFolderOf(const QString& path) {
    QString p = path;
    // Trailing slashes are dropped but a lone "/" is kept: "/a/b/" becomes "/a/b", whose folder is
    // "/a"; "/a" gives "/", "/" and "//" give themselves.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) {
        p.chop(1);
    }
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return path;
    }
    if (slash == 0) {
        return p == QStringLiteral("/") ? path : QStringLiteral("/");
    }
    return p.left(slash);
}

// Tells which kind of file system holds the path, as far as the mount table knows it. A path on
// a network mount gets no wording, as a network path never matches a drive.
QString FileSystemWording(const AppState& state, const QString& path) {
    // Only absolute paths can match a mount point; with no mount table there is no wording.
    if (!state.platform.mounts || !path.startsWith(QLatin1Char('/'))) {
        return {};
    }
    const MountEntry* best = nullptr;
    // The longest mount point that holds the path wins. With "/" and "/media/usb", "/media/usb/x"
    // picks "/media/usb". The added "/" keeps "/media/usb2" from matching it.
    for (const MountEntry& m : state.platform.mounts->Table()) {
        if (m.pseudo) {
            continue;
        }
        const QString& root = m.mountPoint;
        const bool holds =
            root == QStringLiteral("/") || path == root || path.startsWith(root + QLatin1Char('/'));
        if (holds && (!best || root.size() > best->mountPoint.size())) {
            best = &m;
        }
    }
    if (!best || best->kind == DriveKind::Network || best->kind == DriveKind::None) {
        return {};
    }
    // The comparison ignores case; only ntfs and ntfs3 count as NTFS, and every other type gets
    // the FAT-or-other wording.
    const QString type = best->fsType.toLower();
    if (type == QStringLiteral("ntfs") || type == QStringLiteral("ntfs3")) {
        return QStringLiteral(" and it is in a NTFS filesystem.");
    }
    return QStringLiteral(" and it is in a FAT or other filesystem.");
}

// Appends to strErrMessage, which starts with ErrorTail's routine line. Every branch ends at the
// shared log-and-clear tail below, except a permission-denied retry, which returns early.
void HandleErrorBody(AppState& state, const QString& module, const QString& object,
                     const QString& path, const QString& sod, int objectKind) {
    ErrorContext& e = state.error;
    const bool autoMode = state.options.blnAutoMode;
    QString kind = KindText(objectKind);
    bool unexpected = false;

    switch (e.lngErrNumber) {
        case kErrFileNotFound:
            e.strMsgTitle = QStringLiteral("File not found");
            e.intMsgStyle = 308;
            e.strErrMessage += Br() + Br() +
                               QStringLiteral("File or Folder is most likely already open") + Br() +
                               QStringLiteral("Or has special attributes or security lock.") +
                               Br() + Br() + QStringLiteral("Search folder or destination = ") +
                               Br() + sod + Br() + Br() + Br() + QStringLiteral("Path = ") + path +
                               Br() + Br() + Br() + QStringLiteral("File = ") + object + Br() +
                               Br() + QStringLiteral("Would you like to retry?");
            // Automatic Mode asks nothing and gives the step up.
            if (autoMode) {
                e.intErrAction = GiveUp;
            } else {
                e.intMsgAnswer = Box(state, e.strErrMessage, e.intMsgStyle, e.strMsgTitle);
                // Only a yes answer retries; a box that was not shown answers 0 and the step is
                // given up.
                e.intErrAction = e.intMsgAnswer == vbYes ? Retry : GiveUp;
            }
            break;

        case kErrBadFileName: {
            e.strMsgTitle = QStringLiteral("Bad File or Folder Name");
            const QString wording = FileSystemWording(state, path);
            if (module == QStringLiteral("frmSearch")) {
                e.intMsgStyle = 308;
                e.strErrMessage +=
                    Br() + Br() +
                    QStringLiteral("Likely you need to put in a CD or make network connection.") +
                    Br() + QStringLiteral("Search folder = ") + sod + Br() +
                    QStringLiteral("Path = ") + Br() + Br() + path + Br() + Br() +
                    QStringLiteral(" File = ") + Br() + Br() + object + Br() + Br() +
                    QStringLiteral("Or you do not have security access to this folder or file") +
                    wording + Br() + Br() +
                    QStringLiteral(
                        "If it's a network location a net device or pc may be turned off.") +
                    Br() + Br() +
                    QStringLiteral(
                        "also possible another program may have moved, deleted or renamed "
                        "it.") +
                    Br() + Br() + QStringLiteral("Would you like to retry?");
                // The routine name ErrorTail put first in the message decides this. A failure
                // while parsing the search folder is always asked about, even in Automatic Mode or
                // with blnSkipNTFS on, because Box gets `always`.
                const bool parsing =
                    e.strErrMessage.startsWith(QStringLiteral("ParseSearchFolder"));
                int answer = 0;
                // With blnSkipNTFS on and not parsing, no box appears, the answer stays 0 and the
                // step is given up. LogError then also leaves this error number out of the log.
                if ((!autoMode && !state.options.blnSkipNTFS) || parsing) {
                    answer = Box(state, e.strErrMessage, e.intMsgStyle, e.strMsgTitle, true);
                    e.intMsgAnswer = answer;
                }
                if (answer == vbYes) {
                    e.intErrAction = Retry;
                } else if (object == QStringLiteral("Dir function not performed yet")) {
                    e.intErrAction = GiveUpFolder;
                } else {
                    e.intErrAction = GiveUp;
                }
            } else if (module == QStringLiteral("frmDialog")) {
                e.intMsgStyle = 48;
                e.strErrMessage +=
                    Br() + Br() +
                    QStringLiteral("You may not have selected an existing folder or file.") + Br() +
                    QStringLiteral(
                        "Or you may be attempting to create a file that has the same name ") +
                    Br() + QStringLiteral("as an existant share that is a drive.") + Br() + Br() +
                    QStringLiteral("Destination = ") + sod + Br() + QStringLiteral("Path = ") +
                    path + QStringLiteral(" File = ") + object + Br() + Br() +
                    QStringLiteral("Likely you need to put in a CD or make network connection.") +
                    Br() +
                    QStringLiteral(
                        "If it's a network location a net device or pc may be turned off.") +
                    Br() + Br();
                // The box only informs; whatever the answer, the caller is told Unexpected.
                e.intMsgAnswer = Box(state, e.strErrMessage, e.intMsgStyle, e.strMsgTitle);
                e.intErrAction = Unexpected;
            } else if (e.strErrMessage.startsWith(QStringLiteral("ParseDefSearchFolder"))) {
                e.intErrAction = ResumeNext;
            } else {
                // Any other shared procedure gives the step up, so a caller never retries
                // without end on a code left from an earlier failure.
                e.intErrAction = GiveUp;
            }
            break;
        }

        case -2147024831L:
            e.strMsgTitle = QStringLiteral("Automation error - Network access is denied");
            e.intMsgStyle = 48;
            e.strErrMessage +=
                Br() + Br() +
                QStringLiteral(
                    "I have seen this error when attempting to write to a CD on a network.") +
                Br() + Br() + QStringLiteral("Search folder = ") + sod + Br() +
                QStringLiteral("Path = ") + Br() + Br() + path + Br() + Br() +
                QStringLiteral(" File = ") + Br() + Br() + object + Br() + Br() +
                QStringLiteral("If it's a network location a net device or pc may be turned off.") +
                Br() + Br();
            // Informational box only; the step is given up whatever the answer.
            e.intMsgAnswer = Box(state, e.strErrMessage, e.intMsgStyle, e.strMsgTitle);
            e.intErrAction = GiveUp;
            break;

        // The EOF notice is always shown, even in Automatic Mode, and also goes to the action log.
        // strErrMessage is not extended, so the error-log record carries only the routine line.
        case kErrInputPastEnd:
            e.strMsgTitle.clear();
            e.intMsgStyle = 0;
            e.intMsgAnswer = Box(
                state,
                QStringLiteral("*EOF missing from end of text file: ") + Br() + Br() + object +
                    Br() + Br() +
                    QStringLiteral(", system files will be corrected upon proper program exit."),
                0, {}, true);
            WriteToActionLog(state, LogTime(state) +
                                        QStringLiteral(" *EOF missing from end of text file: ") +
                                        object + QStringLiteral(", ended reading."));
            e.intErrAction = Unexpected;
            break;

        case kErrPermissionDenied:
            e.strMsgTitle = QStringLiteral("Permission denied");
            e.intMsgStyle = 53;
            e.strErrMessage +=
                Br() + Br() + QStringLiteral("Permission denied on ") + object +
                QStringLiteral(" or ") + sod + QStringLiteral(" action not performed.") + Br() +
                Br() + QStringLiteral("If action was copy folder\\file most likely open.") + Br() +
                Br() + QStringLiteral("Also write to device/folder may not be allowed.") + Br() +
                Br() + QStringLiteral("ex. CD/DVD device or full or write protected.");
            if (autoMode) {
                e.intErrAction = GiveUp;
            } else {
                e.intMsgAnswer = Box(state, e.strErrMessage, e.intMsgStyle, e.strMsgTitle);
                if (e.intMsgAnswer == vbRetry) {
                    // A retry leaves no record; its texts are spent all the same, so none of
                    // them reaches the next message.
                    e.intErrAction = Retry;
                    e.strMsgTitle.clear();
                    e.strErrMessage.clear();
                    e.intMsgStyle = 0;
                    return;
                }
                e.intErrAction = GiveUp;
            }
            break;

        // Given up without a box; the shared tail below still logs it.
        case kErrPathFileAccess:
            e.intErrAction = GiveUp;
            break;

        case kErrPathNotFound:
            e.strMsgTitle = QStringLiteral("Path not found");
            e.intMsgStyle = 48;
            // Only dialogs explain a missing path; other modules give up with the title set but no
            // box.
            if (module == QStringLiteral("frmDialog")) {
                // Kinds above zero, kKindNoType (1) and kKindUnknown (2), read as " error " in the
                // text; folder (0) and file (-1) keep their kind text.
                if (objectKind > 0) {
                    kind = QStringLiteral(" error ");
                }
                e.strErrMessage +=
                    Br() + Br() + QStringLiteral("Folder or drive: ") + Br() + Br() +
                    ParentFolderOf(sod) + Br() + Br() + QStringLiteral("or ") + kind + object +
                    Br() + Br() + QStringLiteral(" is not valid.") + Br() + Br() +
                    QStringLiteral(
                        "Or its a folder that contains objects whose path length "
                        "exceed ") +
                    QString::number(state.platform.limits.maxPath) + QStringLiteral(" characters.");
                e.intMsgAnswer = Box(state, e.strErrMessage, e.intMsgStyle, e.strMsgTitle);
            }
            e.intErrAction = GiveUp;
            break;

        default:
            unexpected = true;
            // strErrMessage is passed by reference, so the full report UIErrorMsg appends also
            // becomes the message the log record below carries.
            UIErrorMsg(state, e.lngErrNumber, e.strErrDescription, e.strErrMessage, module,
                       RoutineOf(e.strErrMessage), object, path, sod, objectKind);
            e.intErrAction = Unexpected;
            break;
    }

    // Runs for every branch that breaks. LogError drops bad-file-name errors when blnSkipNTFS is
    // on.
    LogError(state, e.lngErrNumber, e.strErrDescription, RoutineOf(e.strErrMessage), module, object,
             path, e.intErrAction, e.strErrMessage, sod, objectKind);
    // The copy is made after the record is written, so when the write succeeds the copy holds this
    // failure.
    if (unexpected) {
        UnexpectedErrorCopy(state);
    }
    // The texts are cleared so the next failure starts fresh; intErrAction and intMsgAnswer stay
    // for the caller to read.
    e.strMsgTitle.clear();
    e.strErrMessage.clear();
    e.intMsgStyle = 0;
}

}  // namespace

// Reports a failure of a log file itself: a box (suppressed in Automatic Mode) and an error-log
// record under "Module1" with recovery 0, with the log's path given as the search-or-destination.
// When the error log is the one failing, blnErrorLogFailed is already set, so the record is
// dropped.
void ReportLogFailure(AppState& state, const FsResult& failure, const QString& routine,
                      const QString& path, const QString& consequence) {
    QString text = QStringLiteral("unexpected error ") + QString::number(failure.number) +
                   QLatin1Char(' ') + failure.description;
    if (!consequence.isEmpty()) {
        text += Br() + Br() + consequence;
    }
    Box(state, text, vbOKOnly, {});
    LogError(state, failure.number, failure.description, routine, QStringLiteral("Module1"), {}, {},
             0, text, path, kKindFile);
}

QString KindText(int objectKind) {
    switch (objectKind) {
        case kKindFolder:
            return QStringLiteral(" folder ");
        case kKindFile:
            return QStringLiteral(" file ");
        case kKindNoType:
            return QStringLiteral(" no type");
        default:
            return QStringLiteral(" unknown");
    }
}

// Cleared first so blnMsgShown tells only about this failure once the handler returns.
void HandleError(AppState& state, const QString& module, const QString& object, const QString& path,
                 const QString& searchOrDestination, int objectKind) {
    state.error.blnMsgShown = false;
    try {
        HandleErrorBody(state, module, object, path, searchOrDestination, objectKind);
    } catch (const std::exception&) {
        // The handler itself failed: say so, and let the caller leave rather than act on a code
        // from an earlier failure.
        Box(state, QStringLiteral("error happened in HandleError****"), vbOKOnly, {}, true);
        state.error.strErrMessage.clear();
        state.error.intErrAction = Unexpected;
    }
}

// Returns intErrAction as the handler left it: Retry, GiveUp, GiveUpFolder, ResumeNext or
// Unexpected.
int ErrorTail(AppState& state, long number, const QString& description, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind) {
    state.error.lngErrNumber = number;
    state.error.strErrDescription = description;
    state.error.strErrMessage = procedure + QStringLiteral(" has not proceeded as expected.");
    HandleError(state, module, object, path, searchOrDestination, objectKind);
    return state.error.intErrAction;
}

int ErrorTail(AppState& state, const FsResult& failure, const QString& procedure,
              const QString& module, const QString& object, const QString& path,
              const QString& searchOrDestination, int objectKind) {
    return ErrorTail(state, failure.number, failure.description, procedure, module, object, path,
                     searchOrDestination, objectKind);
}

int WriterErrorTail(AppState& state, const FsResult& failure, const QString& procedure,
                    const QString& module, const QString& object, const QString& path,
                    const QString& searchOrDestination, int objectKind, const QString& file) {
    const int action =
        ErrorTail(state, failure, procedure, module, object, path, searchOrDestination, objectKind);
    // A box appears only when the handler showed none, and Box still keeps quiet in Automatic
    // Mode.
    if (!state.error.blnMsgShown) {
        Box(state,
            procedure + QStringLiteral(" has not proceeded as expected.") + Br() + Br() + file +
                QStringLiteral(" was not written.") + Br() + Br() + failure.description,
            vbOKOnly + vbExclamation, {});
    }
    return action;
}

void UIErrorMsg(AppState& state, long number, const QString& description, QString& message,
                const QString& module, const QString& routine, const QString& object,
                const QString& path, const QString& searchOrDestination, int objectKind) {
    // Exceptions while building or showing the report are caught here; they never reach
    // HandleError's own catch.
    try {
        message += Br() + Br() + Br() + Br() + QStringLiteral("ERROR CODE:  ") +
                   QString::number(number) + Br() + QStringLiteral("ERROR DESC:  ") + description +
                   Br() + QStringLiteral("Time: ") + Now(state) + Br() +
                   QStringLiteral("LOCATION:  ") + module + QStringLiteral(" - ") + routine + Br() +
                   QStringLiteral("Object : ") + object + Br() + QStringLiteral("Path : ") + path +
                   Br() + QStringLiteral("Search Folder or Destination: ") + searchOrDestination +
                   Br() + QStringLiteral("Type: ") + KindText(objectKind) + Br() + Br() +
                   QStringLiteral("OK returns you to the active form.");
        // Stored in state.error so the style and title stay readable until HandleErrorBody clears
        // them.
        state.error.intMsgStyle = 16;
        state.error.strMsgTitle = QStringLiteral("Client Error Message");
        Box(state, message, 16, state.error.strMsgTitle);
    } catch (const std::exception& failure) {
        // The exception's text stands in for the description; the record is filed under this
        // routine and "mError".
        LogError(state, number, QString::fromLocal8Bit(failure.what()),
                 QStringLiteral("UIErrorMsg"), QStringLiteral("mError"), {}, {}, 0, message, {},
                 kKindNoType);
    }
}

void LogError(AppState& state, long number, const QString& description, const QString& routine,
              const QString& module, const QString& object, const QString& path, int recovery,
              const QString& message, const QString& searchOrDestination, int objectKind) {
    // "Skip security access warnings" keeps bad-file-name errors out of the log;
    // LogErrorEvenIfSkipped bypasses this check.
    if (number == kErrBadFileName && state.options.blnSkipNTFS) {
        return;
    }
    LogErrorEvenIfSkipped(state, number, description, routine, module, object, path, recovery,
                          message, searchOrDestination, objectKind);
}

void LogErrorEvenIfSkipped(AppState& state, long number, const QString& description,
                           const QString& routine, const QString& module, const QString& object,
                           const QString& path, int recovery, const QString& message,
                           const QString& searchOrDestination, int objectKind) {
    LogStreams& logs = state.logs;
    // Nothing is written until the logs are marked ready, a stream is open and opening or writing
    // the header has not failed.
    if (logs.strLogsReady != QStringLiteral("Yes") || !logs.objErrorLog || logs.blnErrorLogFailed) {
        return;
    }
    // The names keep to their own line; the message may span several, as its box does.
    const QString lines[] = {
        QStringLiteral("Error Number = ") + QString::number(number),
        QStringLiteral("Error Desc: ") + description,
        QStringLiteral(" Time: ") + Now(state),
        QStringLiteral(" Search or Desination = ") + EscapeLineBreaks(searchOrDestination),
        QStringLiteral(" Object = ") + EscapeLineBreaks(object),
        QStringLiteral(" Object Type = ") + KindText(objectKind),
        QStringLiteral(" Path = ") + EscapeLineBreaks(path),
        QStringLiteral(" Routine : ") + routine,
        QStringLiteral(" Module ") + module,
        QStringLiteral(" Recovery : ") + QString::number(recovery),
        QStringLiteral(" Message : ") + message,
        QString(),
    };
    // Every line, the final empty one included, ends in kCrLf, so a blank line separates records.
    QString record;
    for (const QString& line : lines) {
        record += line + Br();
    }
    // The record goes in one write, on disk when this returns; a record that cannot be written
    // is abandoned, and nothing is shown.
    if (WriteLogText(*logs.objErrorLog, record).ok()) {
        // Counts only the records that actually reached the log.
        ++logs.lngErrorRecords;
    }
}

QString UnexpectedErrorCopy(AppState& state) {
    const QString log = state.paths.strErrorLogFile;
    // Only a log this run writes is copied: none is kept, or the name holds another's.
    if (!state.logs.objErrorLog || log.size() < 3 || !StatThroughLinks(log).exists()) {
        return {};
    }
    // Only the extension's letters are cut, so the dot stays: "KVProgramError._unexpected_...".
    const QString wanted = log.left(log.size() - 3) + QStringLiteral("_unexpected_error_") +
                           CurrentTime(state).toString(QStringLiteral("MM.dd.yy_HH.mm.ss")) +
                           QStringLiteral(".log");
    // A second unexpected error within the same second keeps the first copy.
    for (int attempt = 0; attempt < kLogOpenAttempts; ++attempt) {
        const QString copy = UniqueFileName(wanted);
        if (FileSystem().CopyFile(log, copy).ok()) {
            return copy;
        }
    }
    return {};
}

void OpenProgramErrorFile(AppState& state) {
    LogStreams& logs = state.logs;
    // Any earlier stream and failure mark are dropped, so a reopen starts clean.
    logs.objErrorLog.reset();
    logs.blnErrorLogFailed = false;
    QString path = state.paths.strErrorLogFile;
    // The null device at the log's name, or a link to it, is the user's way of keeping none.
    if (LookAtFilePlace(path).kind == PlaceKind::NullDevice) {
        // No stream is kept, so LogErrorEvenIfSkipped writes nothing for this run;
        // strErrorLogFound still names the file.
        logs.strErrorLogFound = QFileInfo(path).fileName();
        return;
    }
    FsResult failure;
    for (int attempt = 1;; ++attempt) {
        // Records whether a log already existed under this name (its file name) or not (empty),
        // before this attempt opens it.
        logs.strErrorLogFound =
            FileSystem().Exists(path) ? path.section(QLatin1Char('/'), -1) : QString();
        logs.objErrorLog = OpenLogFile(path, false, &failure);
        if (logs.objErrorLog) {
            break;
        }
        // Only failures that LogNameUnusable accepts move on to a new name, and only up to
        // kLogOpenAttempts times. Anything else is reported once, and the run goes on without a
        // log.
        if (!LogNameUnusable(failure) || attempt >= kLogOpenAttempts) {
            state.paths.strErrorLogFile = path;
            logs.blnErrorLogFailed = true;
            ReportLogFailure(
                state, failure, QStringLiteral("OpenProgramErrorFile"), path,
                QStringLiteral("The error log ") + path +
                    QStringLiteral(" could not be opened; this run goes on without it."));
            return;
        }
        // A locked or protected log: "KVProgramError_1.log", then "KVProgramError_1_1.log" ...
        path = path.left(path.size() - 4) + QStringLiteral("_1") + path.right(4);
    }
    // The name actually opened is kept, so later copies and reports use it.
    state.paths.strErrorLogFile = path;
    failure = WriteLogText(*logs.objErrorLog,
                           QStringLiteral("Opened Error Log at ") + Now(state) + Br() + Br());
    // When the first line cannot be written, the stream stays open but is marked failed, so no
    // record is written to it. CloseProgramErrorFile still closes it.
    if (!failure.ok()) {
        logs.blnErrorLogFailed = true;
        ReportLogFailure(state, failure, QStringLiteral("OpenProgramErrorFile"), path,
                         QStringLiteral("The error log ") + path +
                             QStringLiteral(" could not be written; this run goes on without it."));
    }
}

void CloseProgramErrorFile(AppState& state) {
    LogStreams& logs = state.logs;
    if (!logs.objErrorLog) {
        return;
    }
    // A log marked failed gets no closing line, but its stream is closed and released all the
    // same.
    if (!logs.blnErrorLogFailed) {
        const FsResult failure = WriteLogText(
            *logs.objErrorLog, Br() + QStringLiteral("Closed Error Log at ") + Now(state) + Br());
        if (!failure.ok()) {
            ReportLogFailure(state, failure, QStringLiteral("CloseProgramErrorFile"),
                             state.paths.strErrorLogFile, {});
        }
    }
    logs.objErrorLog->close();
    logs.objErrorLog.reset();
}

}  // namespace korvane
