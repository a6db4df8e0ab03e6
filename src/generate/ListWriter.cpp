#include "generate/ListWriter.h"

#include <optional>

#include "actions/CopyMove.h"
#include "actions/NameSplit.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/ListEntries.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/RecycleBin.h"
#include "common/TemporaryTextFile.h"
#include "common/TextHelpers.h"
#include "common/platform/FilePlace.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "generate/ActionNames.h"
#include "generate/HtmlPage.h"
#include "generate/TargetsAndNumbers.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kWindow = QStringLiteral("frmDialog");
const QString kRoutine = QStringLiteral("CopyToTextFile");
constexpr qint64 kStatusEveryMs = 100;

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

int Box(AppState& state, const QString& text, int style) {
    return state.platform.prompter ? state.platform.prompter->MsgBox(text, style) : vbCancel;
}

// What the action and the file kind ask the writer for.
struct WriterKind {
    QString action;
    bool automated = false;
    bool companion = false;  // a full-path text list and its " Extra Path Only" list
    bool fromSearchLocations = false;
    bool numeric = false;
    bool page = false;
    bool similarNames = false;  // "Names Only" and "Path and Names" may list similar names
    bool playlist = false;      // a playlist: a "Create M3u" file or an automated run's
    // How the entries are read back: one per line, and for a multiple-path list also as the
    // "|"-separated search locations.
    ListForm form = ListForm::Lines;
};

WriterKind KindOf(const AppState& state, const QString& outputPath) {
    WriterKind kind;
    kind.action = state.action.strAction;
    kind.automated = IsAutomatedPlaylistAction(kind.action);
    kind.companion = kind.action == kPathAndNames && state.action.strCreateFileKind == kCreateTxt;
    kind.fromSearchLocations = kind.action == kCreateMplFromComboBox;
    kind.numeric = kind.action == kNumericIncrement;
    kind.page = kind.action == kCreateHtml;
    kind.similarNames = kind.action == kNamesOnly || kind.action == kPathAndNames;
    kind.playlist = kind.automated || state.action.strCreateFileKind == kCreateM3u;
    const bool mpl = kind.fromSearchLocations ||
                     (kind.action == kPathAndNames && state.action.strCreateFileKind == kCreateMpl) ||
                     outputPath.endsWith(QLatin1String(".mpl"), Qt::CaseInsensitive);
    kind.form = mpl ? ListForm::BarList : ListForm::Lines;
    return kind;
}

// The entry each selected object gets, by the first rule that applies.
enum class EntryKind { FullPath, Name, Target, Anchor, None };

EntryKind EntryKindOf(const AppState& state, const WriterKind& kind) {
    const AutomationState& automation = state.automation;
    if (kind.action == kPathAndNames || (kind.automated && automation.blnAutoPlaylistFullPath))
        return EntryKind::FullPath;
    if (kind.action == kNamesOnly ||
        (kind.action == kAutomatedPlaylistGen && automation.blnAutoPlaylistLocal)) {
        return EntryKind::Name;
    }
    if (kind.action == kTargetPaths)
        return EntryKind::Target;
    if (kind.page)
        return EntryKind::Anchor;
    return EntryKind::None;
}

// The writer's general error handling: the failure is reported and recorded; true when the
// user asked to try the step again.
bool ReportFailure(ListWriterRun& run, const FsResult& failure, const QString& line) {
    AppState& state = run.state;
    state.actionWindow.blnActionHadErrors = true;
    Log(state, QStringLiteral(" ") + run.outputPath + QStringLiteral(" was not written. ") +
                   failure.description);
    return WriterErrorTail(state, failure, kRoutine, kWindow, line, line, run.outputPath,
                           kKindUnknown, run.outputPath) == Retry;
}

// The folder the list goes into must exist: asked once, made with its missing levels.
bool EnsureOutputFolder(ListWriterRun& run) {
    AppState& state = run.state;
    FileSystem& fs = *state.platform.fs;
    ActionWindowState& window = state.actionWindow;
    const QString folder = GetParentFolder(run.outputPath);
    if (fs.FolderExists(folder))
        return true;
    const int answer = Box(state,
                           QStringLiteral("You are attempting to create a object in ") + folder +
                               kBreak + QStringLiteral("This folder does not exist.") + kBreak +
                               kBreak + QStringLiteral("Would you like me to create the folder?"),
                           vbYesNo + vbExclamation);
    if (answer != vbYes) {
        state.error.strErrMessage =
            QStringLiteral("Folder or drive ") + folder + QStringLiteral(" is not valid.");
        Box(state, state.error.strErrMessage, vbOKOnly);
        state.error.strErrMessage.clear();
        window.blnActionHadErrors = true;
        return false;
    }
    QString path = run.outputPath;
    ActionContext action = run.context.Action();
    CreateMissingFolder(action, path, false);
    window.blnFolderCreatedOnce = true;
    if (fs.FolderExists(folder))
        return true;
    // The folder could not be made; CreateMissingFolder has reported why.
    window.blnActionHadErrors = true;
    Log(state, QStringLiteral(" ") + run.outputPath +
                   QStringLiteral(" was not written: its folder could not be made."));
    return false;
}

// The companion's path, within the path limit; empty when the user skipped or nothing fits.
QString CheckedCompanionPath(ListWriterRun& run) {
    AppState& state = run.state;
    QString companion =
        CompanionPath(state.actionWindow, run.outputPath, state.platform.limits.nameMax);
    if (companion.size() <= state.platform.limits.maxPath)
        return companion;
    NotifyPathTooLong(state, companion, companion, kRoutine, kWindow, true);
    const int answer = state.answers.bytLongPathAnswer;
    if (answer == LongPathSkip || answer == LongPathSkipAll || answer == LongPathCancel) {
        state.actionWindow.blnActionHadErrors = true;
        return {};
    }
    std::uint8_t code = ShortPathUnchanged;
    companion = GetShortPathNameReturnCodes(state, companion, false, code);
    if (code < ShortPathUnderMaxPath) {
        LongPathNotice(state, companion);
        return {};
    }
    return companion;
}

// The outcome of writing the contents.
enum class BodyResult { Written, Cancelled, Failed };

class ListBody {
public:
    ListBody(ListWriterRun& run, const WriterKind& kind, TemporaryTextFile* companion,
             const NumericPlan* numbers)
        : run_(run),
          state_(run.state),
          window_(run.context.window),
          kind_(kind),
          companion_(companion),
          numbers_(numbers) {}

    BodyResult Write() {
        if (kind_.page)
            WriteHtmlPageHeader(run_);
        run_.context.playlist.WriteHeader(run_);

        if (kind_.fromSearchLocations) {
            WriteSearchLocations();
        } else if (kind_.numeric) {
            if (!WriteNumericLines(run_, *numbers_))
                return BodyResult::Cancelled;
        } else {
            const BodyResult loop = WriteSelection();
            if (loop != BodyResult::Written)
                return loop;
            run_.context.playlist.AfterLoop(run_);
        }

        const bool endMark = EndMarkWanted(run_.outputPath, window_.AddEofTicked());
        if (endMark)
            run_.WriteLine(QStringLiteral("*EOF"));
        if (kind_.page)
            run_.WriteLine(HtmlPageFooter());
        if (companion_ && endMark)
            companion_->WriteLine(QStringLiteral("*EOF"));
        return BodyResult::Written;
    }

private:
    void WriteSearchLocations() {
        ActionContext action = run_.context.Action();
        const SearchFolderTable& table = state_.searchFolders;
        for (int i = 1; i <= table.intSearchFolderCount && !run_.OutputFailed(); ++i) {
            const QString& line = table.strSearchFolder[size_t(i)];
            run_.ShowWriting(line);
            CountDoEvents(action);
            if (!FitsListFile(state_, run_.outputPath, line, kind_.form))
                continue;
            run_.WriteLine(line);
        }
    }

    BodyResult WriteSelection() {
        const SelectionArrays& selection = state_.selection;
        const EntryKind entry = EntryKindOf(state_, kind_);
        const bool similar = kind_.similarNames && window_.FindSimilarTicked();
        for (long i = 0; i <= selection.lngSelUBound; ++i) {
            if (run_.OutputFailed())
                return BodyResult::Written;  // the failure is reported when the file is finished
            state_.actionWindow.lngObjectIndex = i;
            const QString& path = selection.strSelPathName[size_t(i)];
            QString line;
            switch (entry) {
                case EntryKind::FullPath:
                case EntryKind::Name: {
                    line = entry == EntryKind::FullPath ? path : selection.strSelName[size_t(i)];
                    // A playlist names by its address what it cannot write as it stands.
                    const bool fits = kind_.playlist
                                          ? FitsList(state_, run_.outputPath, line, kind_.form)
                                          : FitsListFile(state_, run_.outputPath, line, kind_.form);
                    if (!fits)
                        continue;
                    const QString written = kind_.playlist ? PlaylistEntryLine(line, path) : line;
                    run_.context.playlist.BeforeEntry(run_, i);
                    run_.ShowWriting(written);
                    run_.WriteLine(written);
                    if (companion_)
                        companion_->WriteLine(GetParentFolder(path));
                    break;
                }
                case EntryKind::Target:
                case EntryKind::Anchor: {
                    // Both read a shortcut's target; an object may be left out.
                    std::optional<QString> read;
                    const BodyResult outcome = Retried(
                        [&](FsResult* failure) {
                            read = entry == EntryKind::Target ? TargetPathLine(run_, i, failure)
                                                              : HtmlAnchorText(run_, i, failure);
                        },
                        path);
                    if (outcome != BodyResult::Written)
                        return outcome;
                    if (!read)
                        continue;
                    line = *read;
                    if (entry == EntryKind::Target &&
                        !FitsListFile(state_, run_.outputPath, line, kind_.form)) {
                        continue;
                    }
                    run_.ShowWriting(line);
                    run_.WriteLine(line);
                    if (entry == EntryKind::Anchor)
                        run_.Write(kBreak);  // an empty line after each link
                    break;
                }
                case EntryKind::None:
                    continue;
            }
            if (similar && !kind_.automated && !run_.context.playlist.AfterEntry(run_, i, line)) {
                return state_.actionWindow.blnActionHadErrors ? BodyResult::Failed
                                                              : BodyResult::Cancelled;
            }
        }
        return BodyResult::Written;
    }

    // Runs a step that reads one shortcut; a failure is reported and the step run again when
    // the user asks.
    template <typename Step>
    BodyResult Retried(Step step, const QString& path) {
        for (;;) {
            FsResult failure;
            step(&failure);
            if (failure.ok())
                return BodyResult::Written;
            if (!ReportFailure(run_, failure, path))
                return BodyResult::Failed;
        }
    }

    ListWriterRun& run_;
    AppState& state_;
    WriterWindow& window_;
    const WriterKind& kind_;
    TemporaryTextFile* companion_;
    const NumericPlan* numbers_;
};

// The permission bits of the file at `path`, or a new file's.
std::uint32_t ModeFor(const FileSystem& fs, const QString& path) {
    const ObjectInfo info = fs.Stat(path);
    return info.exists() && info.kind == ObjectKind::File ? info.mode : NewFileMode();
}

// Puts a finished temporary in its place. An object of that name goes to the trash first when
// the policy allows it; otherwise, or when the trash keeps it, nothing is put in place.
bool PutInPlace(ListWriterRun& run, TemporaryTextFile& file, ReplacePolicy policy) {
    AppState& state = run.state;
    FileSystem& fs = *state.platform.fs;
    const QString& target = file.Target();
    const ObjectInfo existing = fs.Stat(target);
    if (existing.exists()) {
        // A folder in the way is never replaced by a list, whatever was confirmed; nor is a
        // pipe, a socket or a device, which the trash would take away from its users.
        const bool folder = existing.isFolder() || existing.linkToFolder;
        if (folder || existing.kind == ObjectKind::Other) {
            state.actionWindow.blnActionHadErrors = true;
            const QString text =
                QStringLiteral(" ") + target +
                (folder ? QStringLiteral(" is a folder, you can not write a file over an "
                                         "existing folder.")
                        : QStringLiteral(" is ") + NotAFileText(existing.mode) +
                              QStringLiteral(", not a file; a list is never written over it."));
            Log(state, text);
            if (!state.options.blnAutoMode)
                Box(state, text.mid(1), vbOKOnly + vbExclamation);
            return false;
        }
        if (policy != ReplacePolicy::Confirmed) {
            state.actionWindow.blnActionHadErrors = true;
            const QString text = QStringLiteral(" ") + target +
                                 QStringLiteral(" already exists and was not replaced.");
            Log(state, text);
            if (!state.options.blnAutoMode)
                Box(state, text.mid(1), vbOKOnly + vbExclamation);
            return false;
        }
        RecycleCommandScope scope(state);
        const RecycleResult recycled = RecycleObjects(state, {{target, target, true}}, false);
        if (!recycled.outcomes.empty() && recycled.outcomes.front() == RecycleOutcome::Kept) {
            state.actionWindow.blnActionHadErrors = true;
            Log(state, QStringLiteral(" ") + target +
                           QStringLiteral(" was kept, as it could not go to the trash; the new "
                                          "file was not written."));
            return false;
        }
    }
    for (;;) {
        const FsResult placed = file.PutInPlace();
        if (placed.ok())
            return true;
        if (!ReportFailure(run, placed, target))
            return false;
    }
}

}  // namespace

ListWriterRun::ListWriterRun(GenerateContext& context, QString outputPath)
    : context(context), state(context.state), outputPath(std::move(outputPath)) {}

void ListWriterRun::Write(QStringView text) {
    if (output_)
        output_->Write(text);
}

void ListWriterRun::WriteLine(QStringView text) {
    if (output_)
        output_->WriteLine(text);
}

void ListWriterRun::WriteDoubleLine(QStringView text) {
    if (output_)
        output_->WriteDoubleLine(text);
}

bool ListWriterRun::OutputFailed() const {
    return output_ && output_->Failed();
}

void ListWriterRun::ShowWriting(const QString& line) {
    if (shown_.isValid() && shown_.elapsed() < kStatusEveryMs)
        return;
    shown_.start();
    context.window.SetStatus(QStringLiteral("Writing ") + line);
}

QString ListOutputPath(const QString& destinationText, const QString& action) {
    const QString text = RemoveBars(destinationText);
    if (!IsAutomatedPlaylistAction(action))
        return text;
    return GetParentFolderWithSlash(text) + RemoveButLastDot(GetObjectName(text));
}

QString CompanionPath(ActionWindowState& window, const QString& outputPath, int nameMax) {
    const qsizetype slash = outputPath.lastIndexOf(QLatin1Char('/'));
    FindNameAndExtension(window, outputPath.mid(slash + 1));
    const QString extension =
        window.strExtension.isEmpty() ? QString() : QLatin1Char('.') + window.strExtension;
    return outputPath.left(slash + 1) +
           FitName(window.strBaseName + QStringLiteral(" Extra Path Only"), extension, nameMax);
}

bool EndMarkWanted(const QString& outputPath, bool addEofTicked) {
    const QString end = outputPath.right(4);
    return end == QLatin1String(".mpl") || (addEofTicked && end != QLatin1String(".m3u"));
}

void LongPathNotice(AppState& state, const QString& path) {
    GiveUpPathWithoutShortForm(state, path, state.platform.limits.maxPath);
    state.actionWindow.blnActionHadErrors = true;
}

QString PlaylistEntryLine(const QString& entry, const QString& path) {
    // Players trim blanks and tabs off both ends of a line. At the end nothing but an address
    // keeps them: its percent-encoded blank is no blank to a player. Bytes that are not UTF-8
    // would become other characters in the text; an address holds them as they are.
    if ((!entry.isEmpty() && entry.back().isSpace()) || HoldsBytesNotUtf8(entry)) {
        QString file = path;
        return ConvertPathToURL(file);
    }
    // A line beginning "#" reads as a comment; "./" keeps such a name, and one beginning with a
    // blank, whole, and still names the file beside the playlist.
    const bool comment = entry.startsWith(QLatin1Char('#'));
    const bool blankFirst = !entry.isEmpty() && entry.front().isSpace();
    return comment || blankFirst ? QStringLiteral("./") + entry : entry;
}

WriteOutcome CopyToTextFile(GenerateContext& context, ReplacePolicy policy) {
    AppState& state = context.state;
    FileSystem& fs = *state.platform.fs;
    // The output path, as the box shows it from here on.
    const QString outputPath =
        ListOutputPath(context.window.DestinationText(), state.action.strAction);
    const WriterKind kind = KindOf(state, outputPath);
    context.window.SetDestinationText(outputPath);
    ListWriterRun run(context, outputPath);

    // Every question before anything is written.
    state.actionWindow.blnFolderCreatedOnce = false;
    if (!EnsureOutputFolder(run))
        return WriteOutcome::Failed;
    QString companionPath;
    if (kind.companion) {
        companionPath = CheckedCompanionPath(run);
        if (companionPath.isEmpty())
            return WriteOutcome::Failed;
    }
    if (kind.similarNames && context.window.FindSimilarTicked() &&
        !context.playlist.AskDuplicateSearchFolder(run)) {
        return WriteOutcome::Cancelled;
    }
    NumericPlan numbers;
    if (kind.numeric) {
        switch (AskNumericIncrement(context, outputPath, &numbers)) {
            case NumericQuestions::Accepted:
                break;
            case NumericQuestions::Cancelled:
                return WriteOutcome::Cancelled;
            case NumericQuestions::Failed:
                return WriteOutcome::Failed;
        }
    }

    // The contents, into temporaries beside their places; a retry writes them anew.
    for (;;) {
        TemporaryTextFile main(fs, outputPath);
        std::optional<TemporaryTextFile> companion;
        FsResult opened = main.Open();
        if (opened.ok() && kind.companion) {
            companion.emplace(fs, companionPath);
            opened = companion->Open();
        }
        if (!opened.ok()) {
            if (ReportFailure(run, opened, QString()))
                continue;
            return WriteOutcome::Failed;
        }
        run.Attach(&main);
        const BodyResult body =
            ListBody(run, kind, companion ? &*companion : nullptr, &numbers).Write();
        run.Attach(nullptr);
        if (body == BodyResult::Cancelled)
            return WriteOutcome::Cancelled;
        if (body == BodyResult::Failed)
            return WriteOutcome::Failed;

        FsResult finished = main.Finish(ModeFor(fs, outputPath));
        if (finished.ok() && companion)
            finished = companion->Finish(ModeFor(fs, companionPath));
        if (!finished.ok()) {
            if (ReportFailure(run, finished, QString()))
                continue;
            return WriteOutcome::Failed;
        }
        // A drive without Unix modes (a FAT stick) takes the list without one.
        for (const TemporaryTextFile* file : {&main, companion ? &*companion : nullptr}) {
            for (const QString& what : file ? file->Unkept() : QStringList())
                Log(state, QStringLiteral(" Could not keep ") + what + QStringLiteral(" of ") +
                               file->Target() +
                               QStringLiteral(": the destination does not hold it."));
        }

        if (!PutInPlace(run, main, policy))
            return WriteOutcome::Failed;
        if (companion && !PutInPlace(run, *companion, policy))
            return WriteOutcome::Failed;
        return WriteOutcome::Written;
    }
}

}  // namespace korvane
