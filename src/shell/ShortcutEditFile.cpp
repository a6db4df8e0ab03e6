/*
 * Turns the selected shortcut rows into a labelled text file, opens it in a text editor, and later
 * reads it back and applies it. On read-back, every record is checked against the rows before
 * ShortcutWriter saves any shortcut file. OpenTargetPathFile must come before SaveTargetPathFile.
 * Records pair with rows by position, so the selection and order of the rows must be the same for
 * both calls. RecordLines fixes the label order for writing and reading alike. File steps go
 * through RunEditStep, which sends failures to the error handler and sets
 * session.blnLinkEditError.
 */
#include "shell/ShortcutEditFile.h"

#include <algorithm>
#include <optional>

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/ListEntries.h"
#include "common/LogFile.h"
#include "common/LongPaths.h"
#include "common/OwnFiles.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FilePlace.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "shell/OpeningObjects.h"
#include "shell/ShellLink.h"
#include "shell/ShortcutSupport.h"
#include "shell/ShortcutWriter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Any Name value longer than this is refused on read-back, matching the 175 told to the user in
// UnusablePathMessage.
constexpr int kMaxNameLength = 175;
// How far below the path limit a target is kept as typed (200 where the limit is 259).
constexpr int kTargetBelowPathLimit = 59;

// A read line must start with exactly one of these labels, including the spaces around "=".
// Everything after the label is the value, untrimmed, so a space typed after "= " becomes part of
// the value.
const QString kName = QStringLiteral("Name = ");
const QString kTarget = QStringLiteral("Target = ");
const QString kArguments = QStringLiteral("Arguments = ");
const QString kStartIn = QStringLiteral("Start in = ");
const QString kHotKey = QStringLiteral("HotKey = ");
const QString kWindowStyle = QStringLiteral("Window Style = ");
const QString kDescription = QStringLiteral("Description = ");
const QString kIcon = QStringLiteral("Icon = ");

// Every line end of the edit file and every paragraph break of the messages is CR LF.
const QString& Br() {
    return kCrLf;
}

// Every action-log entry of this file starts with the log time.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// The labelled lines of a row's record, in file order.
std::vector<std::pair<QString, QString>> RecordLines(const ShortcutRow& row) {
    // A ".url" row takes four lines and any other shortcut row takes eight. The read-back walks
    // this same list, so the row's ext decides how many lines its record uses.
    if (row.ext == QLatin1String("url"))
        return {{kName, row.name},
                {kTarget, row.target},
                {kHotKey, row.hotKey},
                {kIcon, row.iconLocation}};
    return {{kName, row.name},
            {kTarget, row.target},
            {kArguments, row.arguments},
            {kStartIn, row.workingDir},
            {kHotKey, row.hotKey},
            {kWindowStyle, row.windowStyle},
            {kDescription, row.description},
            {kIcon, row.iconLocation}};
}

// The value as typed, or its short form when it is longer than `threshold` and may be
// shortened to `limit`; nothing when it cannot be made usable. Without short names a value
// passes up to the path limit.
std::optional<QString> FitValue(AppState& state, const QString& value, int threshold, int limit) {
    if (value.size() <= threshold)
        return value;
    // Without short names there is no shortening. For example, with a path limit of 259, a
    // 230-character target passes as typed and a 260-character one is refused.
    if (!state.platform.shortNames) {
        if (value.size() <= state.platform.limits.maxPath)
            return value;
        return std::nullopt;
    }
    std::uint8_t code = 0;
    const QString shortened = GetShortPathNameReturnCodes(state, value, false, code, limit);
    // Any return code below ShortPathUnderMaxPath counts as failure. The shortened text is used
    // only from that code upward.
    if (code < ShortPathUnderMaxPath)
        return std::nullopt;
    return shortened;
}

// A name the user typed stands for one name in the shortcut's folder.
bool IsOneName(const AppState& state, const QString& name) {
    // The length check counts UTF-8 bytes, not characters, so a name of non-ASCII letters reaches
    // nameMax sooner than its character count suggests.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name.toUtf8().size() <= state.platform.limits.nameMax;
}

QString NothingUpdatedYet() {
    return QStringLiteral("No shortcut files have been updated yet. ");
}

// `lastComplete` is the original path of the last record read in full. When it is empty, no record
// was complete.
QString WrongLinesMessage(const QString& lastComplete) {
    QString text =
        QStringLiteral("The Shortcut Edit File does not have the correct number of lines in it.") +
        Br() + Br() + NothingUpdatedYet() + Br() + Br();
    if (lastComplete.isEmpty())
        return text +
               QStringLiteral("No shortcut references were completely updated to this list.");
    return text + lastComplete +
           QStringLiteral(
               " was the last shortcut reference read completely; no shortcut references were "
               "updated to this list.");
}

// Used when the lines run out before every selected shortcut row has found its record.
QString RemovedSetsMessage() {
    return QStringLiteral(
               "The Shortcut Edit File does not have the correct number of lines in it.") +
           Br() + Br() + NothingUpdatedYet() + Br() + Br() +
           QStringLiteral("It appears you removed exactly one or more full shortcuts sets, ") +
           QStringLiteral(
               "from the shortcut edit file. This will never work as they are processed in the "
               "order ") +
           QStringLiteral(
               "they appear in the list. If you don't want to edit some, either don't select "
               "them ") +
           QStringLiteral(
               "or make no changes to them. If you want to delete them simply delete them the "
               "normal way.");
}

QString UnusablePathMessage(const AppState& state, const QString& line, const QString& pathName) {
    return QStringLiteral("Unable to calculate usable path for - ") + line +
           QStringLiteral(" of: ") + Br() + Br() + pathName +
           QStringLiteral(", cancelling entire operation.") + Br() + Br() + NothingUpdatedYet() +
           Br() + Br() + QStringLiteral("No shortcut references were updated to this list.") +
           Br() + Br() + QStringLiteral("Remember a Path\\Name can not exceed ") +
           QString::number(state.platform.limits.maxPath) +
           QStringLiteral(" characters, although an attempt to use ") +
           QStringLiteral(
               "a short path form of the path will occur. Link names will be limited to 175 "
               "characters.");
}

// Runs a step of the edit-file routines: a failure goes to the error handler; Retry runs the
// step again (at most three times); anything else gives up with blnLinkEditError set. A step
// that writes the file says why it failed in any case (WriterErrorTail).
template <typename Step>
bool RunEditStep(AppState& state, ShortcutEditSession& session, const QString& routine, Step&& step,
                 bool writes = false) {
    const QString& file = state.paths.strTargetPathFile;
    // `attempt` counts from 0. Retry goes on while it is below kShortcutMaxRetries, so the step
    // runs at most kShortcutMaxRetries + 1 times.
    for (int attempt = 0;; ++attempt) {
        const FsResult result = step();
        if (result.ok())
            return true;
        // A writing step uses WriterErrorTail, which also takes the file as its last argument.
        // Other steps use ErrorTail.
        const int action = writes ? WriterErrorTail(state, result, routine, kShortcutModule,
                                                    QString(), QString(), file, kKindFile, file)
                                  : ErrorTail(state, result, routine, kShortcutModule, QString(),
                                              QString(), file, kKindFile);
        if (action == Retry && attempt < kShortcutMaxRetries)
            continue;
        // Whatever the handler answered, the caller sees Unexpected and the session error flag.
        state.error.intErrAction = Unexpected;
        session.blnLinkEditError = true;
        return false;
    }
}

// The most bytes the edit file may have for `records` records: every value at the longest a
// shortcut holds (its texts 65,535 characters, its paths up to the path limit with an icon
// index, its name NAME_MAX bytes), three bytes a character, with labels and line ends. A larger
// file never came from the program.
qint64 MaxEditFileBytes(const AppState& state, qint64 records) {
    // With a path limit of 259 and a nameMax of 255: texts = 196,605 and paths = 3 × 271 = 813. A
    // record is then 3 × 197,418 + 255 + 1024 = 593,533 bytes, and two records allow 1,187,066
    // bytes.
    const PathLimits& limits = state.platform.limits;
    const qint64 texts = 3 * qint64(ShellLink::kMaxTextLength);  // arguments, description, hot key
    const qint64 paths = 3 * (qint64(limits.maxPath) + 12);      // target, start in, icon
    const qint64 record = 3 * (texts + paths) + limits.nameMax + 1024;
    // Zero records still allow the size of one record.
    return std::max<qint64>(records, 1) * record;
}

// The edit file must be a file the text editor can open and save: a pipe, a device (the null
// device too) or a folder under its name is left as it is, and the user is told why.
bool EditFileUsable(AppState& state, const QString& file) {
    const FilePlace place = LookAtFilePlace(file);
    // Missing is accepted because writing the file creates it. SaveTargetPathFile checks that the
    // file exists before calling this.
    if (place.kind == PlaceKind::Missing || place.kind == PlaceKind::File)
        return true;
    TellUser(state, NotAFileNotice(file, place) +
                        QStringLiteral("Shortcut Edit mode needs a file there to edit in the text "
                                       "editor; no shortcut files have been updated."));
    return false;
}

// Turns the bool result of OpenWithNotepad into an FsResult so that RunEditStep can offer Retry.
// The preset text is what gets reported unless OpenWithNotepad replaces it.
FsResult StartTextEditor(AppState& state, const QString& file) {
    QString error = QStringLiteral("No program to open the file with");
    return OpenWithNotepad(state, file, &error) ? FsResult::Success()
                                                : FsFailure(kErrFileNotFound, error, file);
}

}  // namespace

QString BuildTargetPathFileText(AppState& state, std::vector<ShortcutRow>& rows, int* records) {
    QString text;
    int count = 0;
    for (ShortcutRow& row : rows) {
        // This changes the caller's rows. Once a row without a target is deselected, the read-back
        // expects no record for it, so rows and records keep pairing.
        if (row.target.isEmpty())
            row.selected = false;
        // Rows that are not shortcuts are skipped but keep their selection. ReadTargetPathRecords
        // applies this same test.
        if (!row.selected || !row.IsShortcut())
            continue;
        const auto lines = RecordLines(row);
        // If any one value of a row is refused as a line, the whole row is dropped, because one
        // broken line would shift every later record.
        const bool oneLine = std::all_of(lines.begin(), lines.end(), [](const auto& line) {
            return ListEntryRefusal(line.second, ListForm::Lines).isEmpty();
        });
        if (!oneLine) {
            // Deselecting the row here is what keeps the read-back from waiting for its record.
            row.selected = false;
            Log(state, QLatin1Char(' ') + row.pathName +
                           QStringLiteral(" was left out of the Shortcut Edit file, as one of its "
                                          "values holds a line break."));
            continue;
        }
        for (const auto& [label, value] : lines)
            text += label + value + Br();
        ++count;
    }
    if (records)
        *records = count;
    return text;
}

void OpenTargetPathFile(AppState& state, std::vector<ShortcutRow>& rows,
                        ShortcutEditSession& session, ShortcutEditHost& host) {
    const QString file = state.paths.strTargetPathFile;
    Log(state, QStringLiteral("  User chose to initiate Shortcut Edit mode"));
    // Both flags are reset so that the caller reads only this call's outcome.
    session.blnLinkEditError = false;
    session.blnNoLinksToEdit = false;

    int records = 0;
    // The text is built first, so the rows' deselections are already made even when the file turns
    // out unusable.
    const QString text = BuildTargetPathFileText(state, rows, &records);
    const QString routine = QStringLiteral("OpenTargetPathFile");
    if (!EditFileUsable(state, file)) {
        session.blnLinkEditError = true;
        return;
    }
    // The file is written even with zero records, so any earlier edit file there is replaced by
    // empty text.
    if (!RunEditStep(
            state, session, routine,
            [&] { return ShortcutFileSystem(state).WriteTextFile(file, text); }, true))
        return;
    // With no records, the window is not locked and no editor is started.
    if (records == 0) {
        session.blnNoLinksToEdit = true;
        return;
    }
    // The window is locked before the editor starts. If starting fails, the call returns with the
    // window still locked and blnLinkEditError set.
    host.DisableFormForLinkEdit();
    if (!RunEditStep(state, session, routine, [&] { return StartTextEditor(state, file); }))
        return;
    Log(state,
        QLatin1Char(' ') + file + QStringLiteral(" file opened properly for Shortcut Edit mode"));
}

TargetPathReadBack ReadTargetPathRecords(AppState& state, const std::vector<ShortcutRow>& rows,
                                         const QStringList& lines,
                                         const QString& strCurrentFolder) {
    // Each path value is checked against this limit, or shortened to fit under it.
    TargetPathReadBack result;
    const int maxPath = state.platform.limits.maxPath;
    // `next` is the one line cursor shared by all rows. Each record starts where the previous one
    // stopped.
    qsizetype next = 0;
    QString lastComplete;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ShortcutRow& row = rows[i];
        if (!row.selected || !row.IsShortcut())
            continue;
        const bool isLnk = row.ext == QLatin1String("lnk");
        // The record starts as a copy of the row, so values that are not edited stay as they were.
        // The original path and name are kept for messages and for the session.
        TargetPathReadBack::Record record{i, row, row.pathName, row.name};
        ShortcutRow& cells = record.cells;
        // This keeps the row's own path without the search folder, so a renamed shortcut can keep
        // its place under that folder.
        const QString oldRelative = row.pathNameNoSrch;

        for (const auto& labelled : RecordLines(row)) {
            const QString& label = labelled.first;
            if (next >= lines.size()) {
                result.refusal = RemovedSetsMessage();
                return result;
            }
            const QString line = lines[next++];
            // A label that does not match means the lines have shifted, so nothing after this
            // point can be paired.
            if (!line.startsWith(label)) {
                result.refusal = WrongLinesMessage(lastComplete);
                return result;
            }
            const QString value = line.mid(label.size());
            // A refusal returns the records collected so far as well. SaveTargetPathFile ignores
            // them when `refusal` is set.
            const auto refuse = [&] {
                result.refusal = UnusablePathMessage(state, line, record.origPathName);
                return result;
            };
            if (label == kName) {
                if (value.size() > kMaxNameLength || !IsOneName(state, value))
                    return refuse();
                cells.name = value;
                // Only a changed name recomputes the path cells. An unchanged name leaves pathName
                // as it was.
                if (value != record.origName) {
                    // The new path keeps the shortcut in its folder. A rename never moves the
                    // file.
                    const QString wanted = JoinPath(GetParentFolder(record.origPathName), value);
                    const auto fitted = FitValue(state, wanted, maxPath, 0);
                    if (!fitted)
                        return refuse();
                    cells.pathName = *fitted;
                    // When the path was shortened, the relative form is cut from it after the
                    // search folder and its separator. Otherwise the old name is cut off the end
                    // of oldRelative and the new name added, so "sub/a.lnk" renamed from "a.lnk"
                    // to "b.lnk" becomes "sub/b.lnk".
                    if (*fitted != wanted)
                        cells.pathNameNoSrch = fitted->mid(strCurrentFolder.size() + 1);
                    else
                        cells.pathNameNoSrch =
                            oldRelative.left(oldRelative.size() - record.origName.size()) + value;
                    cells.pathNameLength = QString::number(cells.pathName.size());
                }
            } else if (label == kTarget) {
                // Threshold and limit are the same here. With a path limit of 259, a target of up
                // to 200 characters is kept as typed, and a longer one is shortened to fit in 200.
                const int threshold = maxPath - kTargetBelowPathLimit;
                const auto fitted = FitValue(state, value, threshold, threshold);
                if (!fitted)
                    return refuse();
                cells.target = *fitted;
            } else if (label == kArguments) {
                cells.arguments = value;
            } else if (label == kStartIn) {
                const auto fitted = FitValue(state, value, maxPath, 0);
                if (!fitted)
                    return refuse();
                cells.workingDir = *fitted;
            } else if (label == kHotKey) {
                cells.hotKey = value;
            } else if (label == kWindowStyle) {
                cells.windowStyle = value;
            } else if (label == kDescription) {
                cells.description = value;
            } else if (label == kIcon) {
                // An empty Icon line clears the icon for both kinds of shortcut and moves on to
                // the next label.
                if (value.isEmpty()) {
                    cells.iconLocation.clear();
                    continue;
                }
                // A result below zero is taken to mean there is no comma. A ".lnk" icon must carry
                // its index, while a ".url" one may lack it.
                const qsizetype comma = FindPosOfLast(value, QStringLiteral(",")) - 1;
                if (comma < 0 && isLnk)
                    return refuse();
                // The index keeps its comma, for example ",3", so appending it to the fitted path
                // gives back the same form.
                const QString index = comma < 0 ? QString() : value.mid(comma);
                const QString path = comma < 0 ? value : value.left(comma);
                const auto fitted = FitValue(state, path, maxPath, 0);
                if (!fitted)
                    return refuse();
                cells.iconLocation = *fitted + index;
            }
        }
        // This is set only after all of a row's lines have been read, which is what
        // WrongLinesMessage reports.
        lastComplete = record.origPathName;
        result.records.push_back(std::move(record));
    }
    // Surplus records: the file no longer pairs with the rows.
    for (qsizetype i = next; i < lines.size(); ++i) {
        // Only blank lines may follow the last record. Any other text means the file has more
        // records than the selection.
        if (!lines[i].trimmed().isEmpty()) {
            result.refusal = WrongLinesMessage(lastComplete);
            return result;
        }
    }
    return result;
}

void SaveTargetPathFile(AppState& state, std::vector<ShortcutRow>& rows,
                        ShortcutEditSession& session, ShortcutEditHost& host,
                        const QString& strCurrentFolder, DateType dateType, ShortcutFiles& files) {
    const QString file = state.paths.strTargetPathFile;
    Log(state, QStringLiteral(" User selected to save the files selected for Shortcut Edit mode"));
    // With no prompter the answer is No, so nothing is applied and the window is just unlocked
    // below.
    const int answer =
        state.platform.prompter
            ? state.platform.prompter->MsgBox(
                  QStringLiteral("Are you sure you want to apply these changes to the link files?"),
                  vbYesNo + vbCritical)
            : vbNo;
    // Any answer other than Yes skips straight to clearing the status and unlocking the window.
    if (answer == vbYes) {
        if (!ShortcutFileSystem(state).Exists(file)) {
            TellUser(state, QStringLiteral("The Shortcut Edit File does not exist, exiting."));
            session.blnLinkEditError = true;
            return;
        }
        if (!EditFileUsable(state, file)) {
            session.blnLinkEditError = true;
            return;
        }
        // These are indexed by row number. Rows without a record keep empty names and false.
        session.strEditOrigPathName.assign(rows.size(), QString());
        session.strEditOrigName.assign(rows.size(), QString());
        session.recordEdited.assign(rows.size(), false);
        // This count is used only to bound how many bytes may be read.
        const qint64 records = std::count_if(rows.begin(), rows.end(), [](const ShortcutRow& row) {
            return row.selected && row.IsShortcut();
        });
        OwnFileLines read;
        if (!RunEditStep(state, session, QStringLiteral("SaveTargetPathFile"), [&] {
                read = ReadOwnFileLines(state, ShortcutFileSystem(state), file,
                                        MaxEditFileBytes(state, records),
                                        QStringLiteral("No shortcut files have been updated."));
                // A file over its bound is reported as success so that RunEditStep neither offers
                // Retry nor reports it again. It is handled just below.
                return read.tooLarge ? FsResult::Success() : read.result;
            }))
            return;
        // A file over its bound was set aside and told of: it counts as missing.
        if (read.tooLarge) {
            session.blnLinkEditError = true;
            return;
        }
        const QStringList& lines = read.lines;
        const bool empty = std::all_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.trimmed().isEmpty();
        });
        // An all-blank file changes nothing. The call still falls through to unlock the window.
        if (empty) {
            TellUser(state,
                     QStringLiteral(
                         "The Shortcut Edit File is empty, no shortcut files have been updated."));
        } else {
            const TargetPathReadBack readBack =
                ReadTargetPathRecords(state, rows, lines, strCurrentFolder);
            // Returning here comes before any row is changed, and the window stays locked for the
            // caller to handle.
            if (!readBack.refusal.isEmpty()) {
                TellUser(state, readBack.refusal);
                session.blnLinkEditError = true;
                return;
            }
            for (const TargetPathReadBack::Record& record : readBack.records) {
                // This comparison must come before the assignment below, while rows[record.row]
                // still holds the old values.
                session.recordEdited[record.row] =
                    RecordLines(record.cells) != RecordLines(rows[record.row]);
                rows[record.row] = record.cells;
                session.strEditOrigPathName[record.row] = record.origPathName;
                session.strEditOrigName[record.row] = record.origName;
            }
            Log(state,
                QLatin1Char(' ') + file +
                    QStringLiteral(
                        " file changes for Shortcut Edit mode were restored to the main list."));
            host.SetStatus(QStringLiteral("Updating Shortcuts From List"));
            ShortcutWriter(state, files).SaveToLinkFiles(rows, session, host, dateType);
        }
    }
    // Reached after No, after an empty file, or after saving.
    host.SetStatus(QString());
    host.ReEnableFormForLinkEdit();
}

}  // namespace korvane
