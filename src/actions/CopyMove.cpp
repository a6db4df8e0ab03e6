#include "actions/CopyMove.h"

#include <cerrno>
#include <cmath>
#include <memory>

#include "actions/ProtectedObjects.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/RecycleBin.h"
#include "common/YieldToEvents.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/Trash.h"
#include "common/platform/WriterCheck.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kWindow = QStringLiteral("frmDialog");

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

int KindOf(bool isFile) {
    return isFile ? kKindFile : kKindFolder;
}

// True when the folder at `duplicate` holds the object at `workingPath`: sending the duplicate
// to the trash would take the object with it.
bool HoldsTheObject(const FileSystem& fs, const QString& duplicate, const QString& workingPath) {
    return fs.LiesWithin(GetParentFolder(workingPath), duplicate);
}

// A destination on a drive that cannot be written (a CD or DVD): nothing is set there.
bool OnReadOnlyDrive(const AppState& state, const QString& path) {
    return state.platform.mounts && state.platform.mounts->MountOf(path).kind == DriveKind::CdRom;
}

// Records the failure and asks the error handler; the recovery code it gives.
int ReportFailure(AppState& state, const FsResult& failure, const QString& message,
                  const QString& object, const QString& destination, bool isFile) {
    ErrorContext& e = state.error;
    e.lngErrNumber = failure.number;
    e.strErrDescription = failure.description;
    e.strErrMessage = message;
    HandleError(state, kWindow, object, {}, destination, KindOf(isFile));
    return e.intErrAction;
}

// A source that is gone is told as such, never taken for a missing destination folder.
FsResult SourceGone(const QString& path) {
    return FsFailure(kErrFileNotFound, QStringLiteral("The object no longer exists"), path);
}

bool IsMissing(const FsResult& result) {
    return result.number == kErrFileNotFound || result.number == kErrPathNotFound;
}

// A failure inside a copy names the hidden temporary the copy was being made under: the line
// names the destination it was meant for instead.
FsResult AtDestination(FsResult failure, const QString& destination) {
    const QString hidden =
        GetParentFolderWithSlash(destination) + QLatin1String(kTemporaryPrefix);
    const qsizetype at = failure.description.indexOf(hidden);
    if (at < 0)
        return failure;
    qsizetype end = failure.description.indexOf(QLatin1Char('/'), at + hidden.size());
    if (end < 0)
        end = failure.description.size();
    failure.description.replace(at, end - at, destination);
    return failure;
}

bool NameTaken(const FsResult& result) {
    return result.sysErrno == EEXIST || result.sysErrno == ENOTEMPTY;
}

QString SkippedText(const QString& path) {
    return QStringLiteral(" Skipped ") + path +
           QStringLiteral(": pipes, sockets and devices are not copied.");
}

// One object sent to the trash without a question: how it went, and where it went.
struct Trashed {
    RecycleOutcome outcome = RecycleOutcome::Kept;
    QString as;  // where a trashed object is now
};

Trashed SendToTrash(AppState& state, const QString& path, const QString& displayName, bool isFile) {
    const RecycleResult recycled = RecycleObjects(state, {{path, displayName, isFile}}, true);
    Trashed trashed;
    if (!recycled.outcomes.empty())
        trashed.outcome = recycled.outcomes.front();
    if (!recycled.trashedAs.empty())
        trashed.as = recycled.trashedAs.front();
    return trashed;
}

// Takes an object the trash took a moment ago back to `path`, where it was. False when it stays
// there, `why` telling why.
bool PutBackFromTrash(AppState& state, const Trashed& trashed, const QString& path, QString* why) {
    if (trashed.outcome != RecycleOutcome::Trashed || trashed.as.isEmpty() ||
        state.platform.trash == nullptr) {
        *why = QStringLiteral("it is not in the trash");
        return false;
    }
    const FsResult back = state.platform.trash->PutBack(trashed.as, path);
    *why = back.description;
    return back.ok();
}

// An old object went to the trash for a replacement that then could not take its name: it comes
// back, so the name never ends up holding neither. An old object deleted for good (the trash
// refused it, and a standing answer said so) cannot.
void PutReplacedBack(AppState& state, const Trashed& trashed, const QString& path) {
    if (trashed.outcome != RecycleOutcome::Trashed)
        return;
    QString why;
    if (PutBackFromTrash(state, trashed, path, &why)) {
        Log(state, QStringLiteral(" Put ") + path +
                       QStringLiteral(" back from the trash, as its replacement could not take "
                                      "its place."));
    } else {
        Log(state, QStringLiteral(" ") + path +
                       QStringLiteral(" could not be put back from the trash (") + why +
                       QStringLiteral("): it is there as ") + trashed.as + QStringLiteral("."));
    }
}

// How the source of a move across file systems left once its copy had its name.
enum class SourceLeft { Trashed, Kept, Changed };

// After a copy was placed under its new name: the source goes to the trash, unless it is no longer
// as it was copied, or another program holds a file of it open for writing (the writing would go
// on into the trash). Kept (with its log line) when the trash kept the source, which now stands
// in both places. Changed when it stays where it is, or had to come back: it is put back where it
// was, the copy stays, and `note` says so for the move's failure line.
// From before it goes until it is found in the trash as it was copied, every file of it is held
// under a read lease (SourceLeases): a program that opens one for writing meanwhile waits, and
// the source comes back before it writes. `unchecked`, for the move's line, tells of a file whose
// writers could not be asked: what a program already holding it open writes lands in the trash.
SourceLeft TrashCopiedSource(AppState& state, const QString& workingPath,
                             const QString& displayPath, bool isFile, CopiedSource& copied,
                             const QString& destination, QString* note, QString* unchecked) {
    const auto it = [&](const QString& path) {
        return path == workingPath ? QStringLiteral("it") : displayPath;
    };
    SourceLeases leases;
    const LeaseLook look = leases.Take(copied);
    if (!look.written.isEmpty()) {
        *note = StillWrittenText(look.written) + QStringLiteral(": ") + it(look.written) +
                QStringLiteral(" stays where it is, and ") + destination +
                QStringLiteral(" holds the copy made before.");
        return SourceLeft::Changed;
    }
    if (!look.changed.isEmpty()) {
        *note = look.changed + QStringLiteral(" changed after it was copied: ") +
                it(look.changed) + QStringLiteral(" stays where it is, and ") + destination +
                QStringLiteral(" holds the copy made before the change.");
        return SourceLeft::Changed;
    }
    const Trashed trashed = SendToTrash(state, workingPath, displayPath, isFile);
    if (trashed.outcome == RecycleOutcome::Kept) {
        Log(state, QStringLiteral(" Was unable to delete ") + displayPath +
                       (isFile ? QStringLiteral(" to recycle bin (file already copied).")
                               : QStringLiteral(" to recycle bin (folder already copied).")));
        return SourceLeft::Kept;
    }
    // Gone meanwhile, or deleted for good: nothing is left to compare.
    if (trashed.outcome != RecycleOutcome::Trashed)
        return SourceLeft::Trashed;
    const LeaseBreak broken = leases.FirstBroken(copied, trashed.as);
    const QString changed = broken.path.isEmpty() ? FirstChanged(copied, trashed.as) : broken.path;
    if (changed.isEmpty()) {
        if (!look.unasked.isEmpty()) {
            *unchecked = QStringLiteral(" Whether another program held ") + look.unasked +
                         QStringLiteral(" open for writing could not be checked (") + look.why +
                         QStringLiteral(").");
        }
        return SourceLeft::Trashed;
    }
    const QString how = broken.opened ? QStringLiteral(" was opened for writing by another "
                                                       "program as it went to the trash")
                                      : QStringLiteral(" changed after it was copied");
    const QString kept = QStringLiteral(", and ") + destination +
                         (broken.opened ? QStringLiteral(" holds the copy made before.")
                                        : QStringLiteral(" holds the copy made before the change."));
    // Back before the lease is given back: the program waiting to write writes where the
    // source was.
    QString why;
    if (PutBackFromTrash(state, trashed, workingPath, &why)) {
        *note = changed + how + QStringLiteral(": ") + it(changed) +
                QStringLiteral(" was put back from the trash") + kept;
    } else {
        *note = changed + how + QStringLiteral(", and ") + displayPath +
                QStringLiteral(" could not be put back from the trash (") + why +
                QStringLiteral("): it is there as ") + trashed.as + kept;
    }
    return SourceLeft::Changed;
}

// Logs each unfinished placement met as it is finished or left.
std::function<void(const UnfinishedPlacement&)> PlacementTeller(AppState& state) {
    return [&state](const UnfinishedPlacement& placement) {
        Log(state, PlacementNote(placement, QStringLiteral("in place")));
    };
}

// A move's copy keeps what a move within one file system keeps (see CopyOptions::moving).
// `beingWritten`, when given, receives the first file of a plain copy that another program was
// still writing.
CopyOptions OptionsFor(AppState& state, bool flush, bool moving = false,
                       QString* beingWritten = nullptr) {
    CopyOptions options;
    options.flush = flush;
    options.moving = moving;
    options.skipped = [&state](const QString& path) { Log(state, SkippedText(path)); };
    if (beingWritten) {
        options.beingWritten = [beingWritten](const QString& path) {
            if (beingWritten->isEmpty())
                *beingWritten = path;
        };
    }
    // One note for each kind of thing lost, however many objects inside a folder lost it.
    auto told = std::make_shared<QStringList>();
    options.unkept = [&state, told](const QString& path, const QString& what) {
        if (told->contains(what))
            return;
        told->append(what);
        Log(state, QStringLiteral(" Could not keep ") + what + QStringLiteral(" of ") + path +
                       QStringLiteral(": the destination does not hold it."));
    };
    options.unfinished = PlacementTeller(state);
    options.progress = [] { YieldToEvents(); };
    return options;
}

// How one try of a copy ended.
struct CopyTry {
    enum Kind { Done, Skipped, Same, Exists, TrashRefused, Failed } kind = Failed;
    FsResult failure;
    bool replaced = false;    // an old object left its place for the copy
    bool trashed = false;     // ... into the trash
    bool combined = false;    // the copy took the old object's read-only state
    bool sourceGone = false;  // the object to copy no longer exists
    QString written;          // a file another program held open for writing when it was copied
};

// A copy's line, telling of a file that another program held open for writing when it was copied.
QString WithWriterNote(QString line, const QString& written) {
    if (written.isEmpty())
        return line;
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QStringLiteral(", but ") + written +
           QStringLiteral(" was held open for writing by another program.");
}

// The source is looked at only where the copy needs to know more than its data (overwriting
// takes over the old object's read-only state) or when the copy failed.
CopyTry TryCopy(AppState& state, const QString& sourcePath, const QString& workingPath,
                const QString& destination, bool overwrite, bool destinationOnCd) {
    FileSystem& fs = *state.platform.fs;
    CopyTry attempt;
    FsResult result;
    ObjectInfo source;
    ObjectInfo old;
    if (overwrite) {
        source = fs.Stat(workingPath, &result);
        if (!source.exists()) {
            attempt.sourceGone = IsMissing(result);
            attempt.failure = attempt.sourceGone ? SourceGone(sourcePath) : result;
            return attempt;
        }
        old = fs.Stat(destination);
        if (old.exists() && fs.SameObject(workingPath, destination)) {
            attempt.kind = CopyTry::Same;
            return attempt;
        }
    }
    const bool replacing = old.exists();

    QString temporary;
    Trashed oldTrashed;
    result =
        fs.CopyToTemporary(workingPath, GetParentFolder(destination),
                           OptionsFor(state, replacing, false, &attempt.written), &temporary,
                           overwrite ? &source : nullptr);
    if (!result.ok()) {
        // Why: a source that went, or one that is no data to copy.
        const ObjectInfo now = fs.Stat(workingPath);
        if (!now.exists()) {
            attempt.sourceGone = true;
            attempt.failure = SourceGone(sourcePath);
        } else if (now.kind == ObjectKind::Other) {
            Log(state, SkippedText(sourcePath));
            attempt.kind = CopyTry::Skipped;
        } else {
            attempt.failure = AtDestination(result, destination);
        }
        return attempt;
    }
    if (replacing) {
        // The copy takes the attributes of both; of those only read-only means something here.
        const int combined = CombineAttributes(source.attributes, old.attributes);
        if (combined != (source.attributes & combined)) {
            result = ChangeAttributes(fs, temporary, combined, destinationOnCd);
            if (!result.ok()) {
                fs.RemoveTemporary(temporary);
                attempt.failure = AtDestination(result, destination);
                return attempt;
            }
        }
        attempt.combined = true;
        oldTrashed = SendToTrash(state, destination, destination, !old.isFolder());
        if (oldTrashed.outcome == RecycleOutcome::Kept) {
            fs.RemoveTemporary(temporary);
            attempt.kind = CopyTry::TrashRefused;
            return attempt;
        }
        attempt.replaced = true;
        attempt.trashed = oldTrashed.outcome == RecycleOutcome::Trashed;
        if (attempt.trashed) {
            Log(state, QStringLiteral(" Deleted ") + destination +
                           QStringLiteral(" to recycle bin before it was overwritten."));
        }
    }
    result = fs.Rename(temporary, destination);
    if (!result.ok()) {
        PutReplacedBack(state, oldTrashed, destination);
        fs.RemoveTemporary(temporary);
        attempt.failure = AtDestination(result, destination);
        if (NameTaken(result) && !attempt.replaced)
            attempt.kind =
                fs.SameObject(workingPath, destination) ? CopyTry::Same : CopyTry::Exists;
        return attempt;
    }
    attempt.kind = CopyTry::Done;
    return attempt;
}

}  // namespace

bool CreateMissingFolder(ActionContext& action, QString& path, bool isFolder);

namespace {

enum class FolderRecovery { NotMissing, TryAgain, Failed };

// A destination whose folder is missing gets the folder made, once per copy or move, and the
// step is tried again; a source that is gone is not a missing folder.
FolderRecovery MakeMissingFolderOnce(ActionContext& action, const FsResult& failure,
                                     bool sourceGone, const QString& destination,
                                     const QString& line) {
    AppState& state = action.state;
    ActionWindowState& window = state.actionWindow;
    if (!IsMissing(failure) || sourceGone || window.blnFolderCreatedOnce ||
        state.platform.fs->FolderExists(GetParentFolder(destination)))
        return FolderRecovery::NotMissing;
    window.blnFolderCreatedOnce = true;
    QString folder = destination;
    if (CreateMissingFolder(action, folder, false))
        return FolderRecovery::TryAgain;
    window.blnActionHadErrors = true;
    // A stick pulled while the object was under way is named as the reason.
    const QString gone = DriveGoneReason(action, folder);
    Log(state, line + QStringLiteral(" did not occur. ") +
                   (gone.isEmpty() ? QStringLiteral("The folder could not be made.") : gone));
    return FolderRecovery::Failed;
}

}  // namespace

bool LongDestinationAllowed(AppState& state, const QString& routine, const QString& displayPath,
                            QString& destination, int threshold) {
    if (destination.size() <= threshold)
        return true;
    NotifyPathTooLong(state, displayPath, destination, routine, kWindow);
    const std::uint8_t answer = state.answers.bytLongPathAnswer;
    if (answer == LongPathSkip || answer == LongPathSkipAll || answer == LongPathCancel)
        return false;
    std::uint8_t code = ShortPathUnchanged;
    int limit = threshold;
    destination = GetShortPathNameReturnCodes(state, destination, false, code, limit);
    if (code >= ShortPathUnderMaxPath && destination.size() <= threshold)
        return true;
    GiveUpPathWithoutShortForm(state, destination, threshold);
    return false;
}

int DoEventsInterval(long selectedObjects) {
    // Halves go to the even neighbour, as the default rounding of the floating-point unit does.
    return static_cast<int>(std::nearbyint(double(selectedObjects) / 1000.0 + 1.0));
}

void CountDoEvents(ActionContext& action) {
    ActionWindowState& window = action.state.actionWindow;
    if (++window.intDoEventsCounter < window.intDoEventsInterval)
        return;
    window.intDoEventsCounter = 0;
    if (action.view)
        action.view->Redraw();
    YieldToEvents();
}

QString DriveGoneReason(ActionContext& action, const QString& folder) {
    QByteArray top;
    if (action.state.actionWindow.destinationMounts.StillThere(EncodePathBytes(folder), &top))
        return {};
    return QStringLiteral("The drive that held ") + DecodePathBytes(top) +
           QStringLiteral(" is no longer there.");
}

bool CreateMissingFolder(ActionContext& action, QString& path, bool isFolder) {
    AppState& state = action.state;
    ActionWindowState& window = state.actionWindow;
    window.blnFolderWasCreated = false;
    QString folder = isFolder ? path : GetParentFolder(path);
    if (folder.size() > state.platform.limits.ShorteningTarget()) {
        std::uint8_t code = ShortPathUnchanged;
        int limit = state.platform.limits.ShorteningTarget();
        folder = GetShortPathNameReturnCodes(state, folder, false, code, limit);
    }
    // The folder is made under the very name the copy or move will write into.
    folder = RemoveTrailSlash(folder);
    path = folder;
    if (const QString gone = DriveGoneReason(action, folder); !gone.isEmpty()) {
        Log(state, QStringLiteral(" Was unable to create folder ") + folder + QStringLiteral(". ") +
                       gone);
        return false;
    }
    for (;;) {
        const FolderLevels levels = CreateFolderLevels(state, folder);
        if (levels.existed) {
            window.blnFolderAlreadyExisted = true;
            return true;
        }
        window.blnFolderWasCreated = window.blnFolderWasCreated || levels.created;
        if (levels.failure.ok())
            return true;
        // A drive that is not there: nothing to make and nothing to say; the caller finds the
        // folder still missing.
        if (levels.missingRoot)
            return false;
        Log(state, QStringLiteral(" Was unable to create folder ") + folder + QStringLiteral(". ") +
                       levels.failure.description);
        ErrorContext& e = state.error;
        e.lngErrNumber = levels.failure.number;
        e.strErrDescription = levels.failure.description;
        e.strErrMessage = QStringLiteral("CreateMissingFolder has not proceeded as expected.");
        HandleError(state, kWindow, levels.failedLevel, {}, folder, kKindFolder);
        if (e.intErrAction != Retry)
            return false;
    }
}

ObjectOutcome CopyObject(ActionContext& action, const QString& sourcePath,
                         const QString& workingPath, QString& destination, bool isFile,
                         const QString& mode) {
    AppState& state = action.state;
    ActionWindowState& window = state.actionWindow;
    const bool overwrite = mode == QLatin1String("overwrite");

    // The destination is used as it was looked up: blanks are part of a name here.
    const QString copyLine =
        QStringLiteral(" Copy ") + sourcePath + QStringLiteral(" -- to -- ") + destination;
    // A copy onto the object itself (also a second name or a link of it, found by device and
    // inode before anything is replaced) would destroy it.
    const QString sameLine = copyLine + QStringLiteral(" skipped, as it is the object itself.");
    if (destination == sourcePath) {
        Log(state, sameLine);
        return ObjectOutcome::Skipped;
    }
    if (overwrite && HoldsTheObject(*state.platform.fs, destination, workingPath)) {
        Log(state, QStringLiteral(" Did not overwrite ") + destination + QStringLiteral(" with ") +
                       sourcePath + QStringLiteral(", as it holds the object itself."));
        window.blnActionHadErrors = true;
        return ObjectOutcome::Failed;
    }
    window.blnFolderAlreadyExisted = false;
    if (!LongDestinationAllowed(state, QStringLiteral("CopyObject"), sourcePath, destination,
                                state.platform.limits.NearLimit()))
        return ObjectOutcome::Skipped;

    if (action.view)
        action.view->SetStatus(QStringLiteral("Copying ") + sourcePath + QStringLiteral("  to  ") +
                               destination);
    CountDoEvents(action);
    if (const QString gone = DriveGoneReason(action, GetParentFolder(destination));
        !gone.isEmpty()) {
        window.blnActionHadErrors = true;
        Log(state, copyLine + QStringLiteral(" did not occur. ") + gone);
        return ObjectOutcome::Failed;
    }
    const bool destinationOnCd = OnReadOnlyDrive(state, destination);
    window.blnFolderCreatedOnce = false;

    if (overwrite) {
        if (state.answers.bytOverrideAnswer == Cancel) {
            Log(state, QStringLiteral(" User canceled delete of rest of files"));
            return ObjectOutcome::Skipped;
        }
        if (IsHiddenOrSystem(state, sourcePath, workingPath, isFile, true)) {
            Log(state, QStringLiteral(" User did not override in override form, of ") + sourcePath +
                           QStringLiteral(" to overwrite ") + destination);
            return ObjectOutcome::Skipped;
        }
    }

    const QString doneLine = QStringLiteral(" Copy ") + sourcePath + QStringLiteral(" -- to -- ") +
                             destination + QLatin1Char(' ') + mode;
    for (;;) {
        const CopyTry attempt =
            TryCopy(state, sourcePath, workingPath, destination, overwrite, destinationOnCd);
        switch (attempt.kind) {
            case CopyTry::Done:
                if (attempt.replaced && attempt.combined) {
                    Log(state,
                        QStringLiteral(" Attributes of ") + destination +
                            QStringLiteral(" were combined since it overwrote another object."));
                }
                Log(state, WithWriterNote(doneLine, attempt.written));
                return ObjectOutcome::Done;
            case CopyTry::Skipped:
                return ObjectOutcome::Skipped;
            case CopyTry::Same:
                Log(state, sameLine);
                return ObjectOutcome::Skipped;
            case CopyTry::Exists:
                return ObjectOutcome::Exists;
            case CopyTry::TrashRefused:
                Log(state, QStringLiteral(" Was unable to delete ") + destination +
                               QStringLiteral(" to recycle bin and overwrite with ") + sourcePath +
                               QStringLiteral(" overwrite was skipped."));
                if (!state.options.blnAutoMode && state.platform.prompter) {
                    state.platform.prompter->MsgBox(
                        QStringLiteral("Was unable to delete: ") + kBreak + kBreak + destination +
                            kBreak + kBreak + QStringLiteral(" to the trash and overwrite with: ") +
                            kBreak + kBreak + sourcePath + kBreak + kBreak +
                            QStringLiteral(" overwrite was skipped."),
                        vbOKOnly, ProgramName());
                }
                window.blnActionHadErrors = true;
                return ObjectOutcome::Failed;
            case CopyTry::Failed:
                break;
        }

        const FsResult& failure = attempt.failure;
        const FolderRecovery recovery =
            MakeMissingFolderOnce(action, failure, attempt.sourceGone, destination, copyLine);
        if (recovery == FolderRecovery::TryAgain)
            continue;
        if (recovery == FolderRecovery::Failed)
            return ObjectOutcome::Failed;
        // A name too long inside a folder being copied: the folder cannot be copied whole.
        if (!isFile && failure.number == kErrBadFileName) {
            const QStringList text = {QStringLiteral(" Folder: "), QString(), sourcePath, QString(),
                                      QStringLiteral("contains objects whose path exceed ") +
                                          QString::number(state.platform.limits.maxPath) +
                                          QStringLiteral(" characters, skipped.")};
            if (state.options.blnAutoMode) {
                WriteToActionLog(state, TimedLines(state, text));
            } else if (state.platform.prompter) {
                state.platform.prompter->MsgBox(text.join(kBreak), vbOKOnly, ProgramName());
            }
            window.blnActionHadErrors = true;
            Log(state, copyLine + QStringLiteral(" did not occur. ") + failure.description);
            return ObjectOutcome::Failed;
        }
        QString message =
            QStringLiteral("CopyObject has not proceeded as expected, copy did not occur.");
        if (attempt.sourceGone)
            message += QLatin1Char(' ') + sourcePath + QStringLiteral(" no longer exists.");
        if (ReportFailure(state, failure, message, sourcePath, destination, isFile) == Retry)
            continue;
        window.blnActionHadErrors = true;
        Log(state, copyLine + QStringLiteral(" did not occur. ") + failure.description);
        return ObjectOutcome::Failed;
    }
}

namespace {

// How one try of a move ended.
struct MoveTry {
    enum Kind { Done, Forced, Exists, Failed, CopiedOnly, Changed } kind = Failed;
    FsResult failure;
    bool sourceGone = false;
    QString note;  // why a source that changed after it was copied, or is written, stays
    QString unchecked;  // a file of a forced move whose writers could not be asked
};

// A move to another file system: the copy is made and flushed, renamed into place, and only
// then does the source go to the trash. A pipe, socket or device is made again there, as mv
// does.
MoveTry MoveAcross(AppState& state, const QString& displayPath, const QString& workingPath,
                   const QString& destination, bool isFile) {
    FileSystem& fs = *state.platform.fs;
    MoveTry attempt;
    FsResult result;
    const ObjectInfo source = fs.Stat(workingPath, &result);
    if (!source.exists()) {
        attempt.sourceGone = IsMissing(result);
        attempt.failure = attempt.sourceGone ? SourceGone(displayPath) : result;
        return attempt;
    }
    if (fs.Exists(destination)) {
        attempt.kind = MoveTry::Exists;
        return attempt;
    }
    const QString folder = GetParentFolder(destination);
    QString temporary;
    CopiedSource copied;
    result = fs.CopyToTemporary(workingPath, folder, OptionsFor(state, true, true), &temporary,
                                &source, &copied);
    if (!result.ok()) {
        attempt.failure = AtDestination(result, destination);
        return attempt;
    }
    result = fs.Rename(temporary, destination);
    if (!result.ok()) {
        fs.RemoveTemporary(temporary);
        attempt.kind = NameTaken(result) ? MoveTry::Exists : MoveTry::Failed;
        attempt.failure = AtDestination(result, destination);
        return attempt;
    }
    fs.FlushFolder(folder);  // the copy's name is on the disk before its source leaves
    switch (TrashCopiedSource(state, workingPath, displayPath, isFile, copied, destination,
                              &attempt.note, &attempt.unchecked)) {
        case SourceLeft::Trashed:
            attempt.kind = MoveTry::Forced;
            break;
        case SourceLeft::Kept:
            attempt.kind = MoveTry::CopiedOnly;
            break;
        case SourceLeft::Changed:
            attempt.kind = MoveTry::Changed;
            break;
    }
    return attempt;
}

}  // namespace

ObjectOutcome MoveObject(ActionContext& action, const QString& displayPath,
                         const QString& workingPath, QString& destination, bool isFile, bool rename,
                         const QString& logNote) {
    AppState& state = action.state;
    FileSystem& fs = *state.platform.fs;
    ActionWindowState& window = state.actionWindow;

    window.blnFolderAlreadyExisted = false;
    if (!LongDestinationAllowed(state, QStringLiteral("MoveObject"), displayPath, destination,
                                state.platform.limits.NearLimit()))
        return ObjectOutcome::Skipped;
    if (action.view) {
        action.view->SetStatus(
            rename
                ? QStringLiteral("Renaming ") + displayPath + QStringLiteral("  as  ") + destination
                : QStringLiteral("Moving ") + displayPath + QStringLiteral("  to  ") + destination);
    }
    CountDoEvents(action);
    window.blnFolderCreatedOnce = false;

    const QString what = rename ? QStringLiteral(" Renamed ") : QStringLiteral(" Move ");
    const QString between = rename ? QStringLiteral(" -- as -- ") : QStringLiteral(" -- to -- ");
    const QString line = what + displayPath + between + destination;
    if (destination == displayPath || fs.SameObject(workingPath, destination)) {
        Log(state, line + QStringLiteral(" skipped, as it is the object itself."));
        return ObjectOutcome::Skipped;
    }
    if (const QString gone = DriveGoneReason(action, GetParentFolder(destination));
        !gone.isEmpty()) {
        window.blnActionHadErrors = true;
        Log(state, line + QStringLiteral(" did not occur. ") + gone);
        return ObjectOutcome::Failed;
    }

    fs.TellPlacementsTo(PlacementTeller(state));
    for (;;) {
        MoveTry attempt;
        const FsResult moved = fs.Rename(workingPath, destination);
        if (moved.ok()) {
            attempt.kind = MoveTry::Done;
        } else if (NameTaken(moved)) {
            attempt.kind = MoveTry::Exists;
        } else if (moved.number == kErrRenameAcrossDisks) {
            attempt = MoveAcross(state, displayPath, workingPath, destination, isFile);
        } else {
            attempt.sourceGone = IsMissing(moved) && !fs.Exists(workingPath);
            attempt.failure = attempt.sourceGone ? SourceGone(displayPath) : moved;
        }
        switch (attempt.kind) {
            case MoveTry::Done:
                Log(state, line + logNote + (rename ? QString() : QStringLiteral(".")));
                return ObjectOutcome::Done;
            case MoveTry::Forced:
                Log(state, line + QStringLiteral(" forced") +
                               QStringLiteral("by copying and deleting.") + attempt.unchecked);
                return ObjectOutcome::Done;
            case MoveTry::Exists:
                return ObjectOutcome::Exists;
            case MoveTry::CopiedOnly:
                window.blnActionHadErrors = true;
                return ObjectOutcome::Failed;
            case MoveTry::Changed:
                window.blnActionHadErrors = true;
                Log(state, line + QStringLiteral(" did not occur. ") + attempt.note);
                return ObjectOutcome::Failed;
            case MoveTry::Failed:
                break;
        }

        const FsResult& failure = attempt.failure;
        const bool sourceGone = attempt.sourceGone;
        const FolderRecovery recovery =
            MakeMissingFolderOnce(action, failure, sourceGone, destination, line);
        if (recovery == FolderRecovery::TryAgain)
            continue;
        if (recovery == FolderRecovery::Failed)
            return ObjectOutcome::Failed;
        QString message = QStringLiteral(
            "MoveObject has not proceeded as expected, move did not occur, but copy may have "
            "occured.");
        if (sourceGone)
            message += QLatin1Char(' ') + displayPath + QStringLiteral(" no longer exists.");
        if (ReportFailure(state, failure, message, displayPath, destination, isFile) == Retry)
            continue;
        window.blnActionHadErrors = true;
        Log(state, line + QStringLiteral(" did not occur. ") + failure.description);
        return ObjectOutcome::Failed;
    }
}

ObjectOutcome ReplaceDuplicate(ActionContext& action, const QString& displayPath,
                               const QString& workingPath, QString& destination, bool isFile,
                               bool move, const std::function<bool()>& retryRefusedTrash) {
    AppState& state = action.state;
    FileSystem& fs = *state.platform.fs;
    ActionWindowState& window = state.actionWindow;

    const QString verb = move ? QStringLiteral(" Move ") : QStringLiteral(" Copy ");
    const QString line = verb + displayPath + QStringLiteral(" -- to -- ") + destination;
    if (destination == displayPath || fs.SameObject(workingPath, destination)) {
        Log(state, line + QStringLiteral(" skipped, as it is the object itself."));
        return ObjectOutcome::Skipped;
    }
    if (HoldsTheObject(fs, destination, workingPath)) {
        Log(state, QStringLiteral(" Did not replace ") + destination + QStringLiteral(" with ") +
                       displayPath + QStringLiteral(", as it holds the object itself."));
        window.blnActionHadErrors = true;
        return ObjectOutcome::Failed;
    }
    // Everything that can refuse the object is asked before anything is prepared.
    const bool isProtected = IsHiddenOrSystem(state, displayPath, workingPath, isFile, false);
    const bool moving = move && !isProtected;
    if (!LongDestinationAllowed(
            state, moving ? QStringLiteral("MoveObject") : QStringLiteral("CopyObject"),
            displayPath, destination, state.platform.limits.NearLimit()))
        return ObjectOutcome::Skipped;
    const ObjectInfo duplicate = fs.Stat(destination);
    if (action.view) {
        action.view->SetStatus((moving ? QStringLiteral("Moving ") : QStringLiteral("Copying ")) +
                               displayPath + QStringLiteral("  to  ") + destination);
    }
    CountDoEvents(action);
    window.blnFolderCreatedOnce = false;
    const QString folder = GetParentFolder(destination);
    const QString failedLine = (moving ? QStringLiteral(" Move ") : QStringLiteral(" Copy ")) +
                               displayPath + QStringLiteral(" -- to -- ") + destination;
    if (const QString gone = DriveGoneReason(action, folder); !gone.isEmpty()) {
        window.blnActionHadErrors = true;
        Log(state, failedLine + QStringLiteral(" did not occur. ") + gone);
        return ObjectOutcome::Failed;
    }

    // The replacement, ready beside the duplicate.
    QString temporary;
    bool renamedSource = false;  // the object itself waits under the temporary name
    bool trashSourceAfter = false;
    CopiedSource copied;  // what the copy of a move across file systems was made from
    QString written;      // a file of a plain copy that another program held open for writing
    for (;;) {
        FsResult result;
        bool sourceGone = false;
        if (moving) {
            result = fs.MoveAsideToTemporary(workingPath, folder, &temporary);
            renamedSource = result.ok();
            if (result.number == kErrRenameAcrossDisks) {
                trashSourceAfter = true;
                result = fs.CopyToTemporary(workingPath, folder, OptionsFor(state, true, true),
                                            &temporary, nullptr, &copied);
            }
        } else {
            written.clear();
            result = fs.CopyToTemporary(workingPath, folder,
                                        OptionsFor(state, true, false, &written), &temporary);
        }
        if (result.ok())
            break;
        sourceGone = !fs.Exists(workingPath);
        const FsResult failure =
            sourceGone ? SourceGone(displayPath) : AtDestination(result, destination);
        QString message = moving ? QStringLiteral(
                                       "MoveObject has not proceeded as expected, move did not "
                                       "occur, but copy may have occured.")
                                 : QStringLiteral(
                                       "CopyObject has not proceeded as expected, copy did not "
                                       "occur.");
        if (sourceGone)
            message += QLatin1Char(' ') + displayPath + QStringLiteral(" no longer exists.");
        if (ReportFailure(state, failure, message, displayPath, destination, isFile) == Retry) {
            trashSourceAfter = false;
            continue;
        }
        window.blnActionHadErrors = true;
        Log(state, failedLine + QStringLiteral(" did not occur. ") + failure.description);
        return ObjectOutcome::Failed;
    }

    // Puts the object back where it was, or removes the unused copy.
    const auto undo = [&]() -> bool {
        if (!renamedSource) {
            fs.RemoveTemporary(temporary);
            return true;
        }
        if (fs.Rename(temporary, workingPath).ok())
            return true;
        window.blnActionHadErrors = true;
        Log(state, QStringLiteral(" ") + displayPath +
                       QStringLiteral(" could not be put back and is at ") + temporary +
                       QStringLiteral("."));
        return false;
    };

    // The duplicate leaves for the trash only now.
    Trashed duplicateTrashed;
    for (;;) {
        duplicateTrashed = SendToTrash(state, destination, destination, !duplicate.isFolder());
        const RecycleOutcome outcome = duplicateTrashed.outcome;
        if (outcome == RecycleOutcome::Trashed || outcome == RecycleOutcome::Deleted) {
            Log(state, QStringLiteral(" Recycled ") + destination);
            break;
        }
        if (outcome == RecycleOutcome::NotFound)
            break;
        if (retryRefusedTrash && retryRefusedTrash())
            continue;
        return undo() ? ObjectOutcome::Skipped : ObjectOutcome::Failed;
    }

    const FsResult placed = fs.Rename(temporary, destination);
    if (!placed.ok()) {
        PutReplacedBack(state, duplicateTrashed, destination);
        undo();
        window.blnActionHadErrors = true;
        Log(state, failedLine + QStringLiteral(" did not occur. ") +
                       AtDestination(placed, destination).description);
        return ObjectOutcome::Failed;
    }
    if (trashSourceAfter) {
        fs.FlushFolder(folder);
        QString note;
        QString unchecked;
        switch (TrashCopiedSource(state, workingPath, displayPath, isFile, copied, destination,
                                  &note, &unchecked)) {
            case SourceLeft::Trashed:
                break;
            case SourceLeft::Kept:
                window.blnActionHadErrors = true;
                return ObjectOutcome::Failed;
            case SourceLeft::Changed:
                window.blnActionHadErrors = true;
                Log(state, failedLine + QStringLiteral(" did not occur. ") + note);
                return ObjectOutcome::Failed;
        }
        Log(state, failedLine + QStringLiteral(" forced") +
                       QStringLiteral("by copying and deleting.") + unchecked);
        return ObjectOutcome::Done;
    }
    Log(state, moving ? failedLine + QStringLiteral(".")
                      : WithWriterNote(failedLine + QLatin1Char(' '), written));
    return ObjectOutcome::Done;
}

ObjectOutcome PerformMoveOrCopy(ActionContext& action) {
    AppState& state = action.state;
    ActionWindowState& window = state.actionWindow;
    if (window.blnNoSpecialRuleDest)
        return ObjectOutcome::Skipped;
    const SelectionArrays& selection = state.selection;
    const auto i = static_cast<size_t>(window.lngObjectIndex);
    if (window.lngObjectIndex < 0 || i >= selection.strSelPathName.size())
        return ObjectOutcome::Skipped;
    const QString path = selection.strSelPathName[i];
    const QString shortPath =
        i < selection.strSelShortPath.size() && !selection.strSelShortPath[i].isEmpty()
            ? selection.strSelShortPath[i]
            : path;
    const bool isFile = i < selection.blnSelIsFile.size() && selection.blnSelIsFile[i];
    // A protected object is copied, also when the action moves: its source stays.
    const bool isProtected = IsHiddenOrSystem(state, path, shortPath, isFile, false);
    if (isProtected || !window.blnActionIsMove)
        return CopyObject(action, path, shortPath, window.strDestPath, isFile, QString());
    return MoveObject(action, path, shortPath, window.strDestPath, isFile, false, QString());
}

}  // namespace korvane
