/*
 * Runs the search window's automated batch operations: a move that searches each search-list line
 * and sends its results to the matching destination-list line, and two playlist generations
 * (local, one search per listed folder; full, one search per entry into one chosen folder). Each
 * run goes through BatchRun::Begin, where the subclass's Prepare asks its questions and checks
 * each list by reading it whole, then through passes that reopen the lists and read them a line at
 * a time with ListReader, setting the host's boxes and calling cmdSearch_Click per step, and
 * finally Close, which undoes Begin's locking. The run's settings and progress live in
 * AppState::automation, which the host's search and AutomatedRunBanner also read. Its blnAutoMove
 * and blnAutoPlaylist flags, set near the end of Prepare and cleared in Close, make the three menu
 * entry points refuse a second run while one is under way.
 */
#include "playlists/BatchRuns.h"

#include <QFileInfo>

#include <memory>
#include <optional>

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/EnvVars.h"
#include "common/ErrorHandler.h"
#include "common/ListEntries.h"
#include "common/ListRepair.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "search/SearchParsing.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Line break used to join the parts of every message-box text.
const QString kBreak = QStringLiteral("\r\n");
// The list line that ends a pass when the search list yields it; a destination or folder list read
// past it counts as running out.
const QString kEndMark = QStringLiteral("*EOF");
// Accepted only as the ending of the move's destination list; when a pass reads it, the
// destination list restarts at its first line, so 16 searches cycle through 4 destinations four
// times.
const QString kRepeatMark = QStringLiteral("*REPEAT");
const QString kListFilters = QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|");
const QString kMoveTitle = QStringLiteral("Automated Move");
const QString kPlaylistTitle = QStringLiteral("Automated Playlist Gen");

// How a run ends: through the closing steps (with or without its closing message), or at once
// (nothing has been changed yet).
enum class Ending { Closing, Quiet, AtOnce };

// The list a run reads step by step during a pass, a line at a time. Reading past its last line
// is the failure a list changed since its check gives (62), as is a list that grew too large.
// A list of folders names them by its lines' bytes where those folders exist
// (ReadingOfLocationLine); a list of patterns is read leniently.
class ListReader {
public:
    // `folders` picks both the byte reading and the ReadingOfLocationLine conversion, the same
    // pair CheckList uses for a destination list, so a pass sees the lines the check judged.
    ListReader(AppState& state, bool folders) : state_(state), folders_(folders) {}
    // Drops any previous reader before anything else, so after a failed open or reopen Next
    // returns nullopt instead of continuing the old file.
    bool Open(const QString& path) {
        path_ = path;
        reader_.reset();
        if (!state_.platform.fs)
            return false;
        // Same byte limit as the check; a list that grew past it since then fails while reading
        // and ends the pass as a failure.
        reader_ = std::make_unique<LineReader>(*state_.platform.fs, kMaxListBytes,
                                               folders_ ? NotUtf8::AsBytes : NotUtf8::AsLatin1);
        return reader_->Open(path).ok();
    }
    // Starts again from the first line; used for *REPEAT and, in the local playlist pass, before
    // each next search entry.
    bool Reopen() { return Open(path_); }
    // nullopt at end of file or with no open reader; every pass treats it as the list ending
    // before its mark.
    std::optional<QString> Next() {
        QString line;
        if (!reader_ || !reader_->NextLine(&line))
            return std::nullopt;
        return folders_ ? ReadingOfLocationLine(state_, line) : line;
    }

private:
    AppState& state_;
    bool folders_;
    QString path_;
    std::unique_ptr<LineReader> reader_;
};

// The failure of a pass: the list ran out before its end mark (62), or could not be read.
struct PassFailure {
    // Every pass failure uses these defaults; RecordPassFailure files them under the run's routine
    // name and lastList_.
    int number = kErrInputPastEnd;
    QString description = QStringLiteral("Input past end of file");
};

// Shared flow of a run: the subclass's Run calls Begin, performs its passes, then Close. A run
// object lives only for one menu click, so stopped_, stepHadErrors_ and the chosen paths start
// fresh each time.
class BatchRun {
public:
    // `routine_` is the routine name written into error records, one per menu entry point.
    BatchRun(AppState& state, BatchRunHost& host, QString routine)
        : state_(state), host_(host), run_(state.automation), routine_(std::move(routine)) {}
    virtual ~BatchRun() = default;

protected:
    // The run's questions and list checks, and its closing steps.
    virtual Ending Prepare() = 0;
    // Undoes Begin's locking and clears the run flags; called for Quiet and Closing endings, never
    // for AtOnce, which therefore leaves strPrevAction and the search lock as they were.
    virtual void Close() = 0;

    // Asks and checks; false when the run ends there (through its closing steps unless it ends
    // at once). Otherwise the run items are locked for the passes.
    bool Begin() {
        // Closing means go on: the passes run and Close follows them; Quiet runs only Close;
        // AtOnce returns with nothing undone.
        const Ending ending = Prepare();
        if (ending == Ending::AtOnce)
            return false;
        if (ending == Ending::Quiet) {
            Close();
            return false;
        }
        // Stays disabled until Close re-enables it.
        host_.SetRunItemsEnabled(false);
        return true;
    }

    // May be null; each helper then answers as a cancel (MsgBox vbCancel, InputBox nullopt,
    // ChooseList empty), so a run without a prompter ends Quiet at its first question.
    Prompter* prompter() const { return state_.platform.prompter; }

    // Prefixes the log time; callers' texts start with a space to separate them from it.
    void Log(const QString& text) { WriteToActionLog(state_, LogTime(state_) + text); }

    int MsgBox(const QString& text, int style, const QString& title = {}) {
        return prompter() ? prompter()->MsgBox(text, style, title) : vbCancel;
    }

    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& proposed) {
        if (!prompter())
            return std::nullopt;
        return prompter()->InputBox(prompt, title, proposed);
    }

    // The open dialog for a list file, in the data folder with text files preselected; the
    // empty text when cancelled.
    QString ChooseList(const QString& title) {
        if (!prompter())
            return {};
        // The data folder is the starting folder; the filter index 1 goes with kListFilters' label
        // and pattern pairs.
        return prompter()->GetOpenFileNameWithFilters(title, state_.paths.strDataFolder,
                                                      DialogFilters(kListFilters), 1);
    }

    // Reads a list to its mark; a list without one is repaired when the user agrees. nullopt
    // ends the run: `ending` says how.
    std::optional<ListLines> CheckList(const QString& path, const QStringList& marks,
                                       bool destination, bool dotBeforeNotice, Ending* ending) {
        // Set before any check, so it holds the list checked last (the destination list whenever
        // one is chosen); a pass failure names it whichever list ran out.
        lastList_ = path;
        // Without a file system the run ends Quiet.
        if (!state_.platform.fs) {
            *ending = Ending::Quiet;
            return std::nullopt;
        }
        // Reads the whole list up to the first line equal to any of `marks`; destination lines are
        // read as bytes, search lines leniently.
        ListLines list = ReadListLines(*state_.platform.fs, path, marks, kMaxListBytes,
                                       destination ? NotUtf8::AsBytes : NotUtf8::AsLatin1);
        // Destination lines are converted as the pass will convert them, so MoveListRefusals and
        // the length check see the same text.
        if (destination) {
            for (QString& line : list.lines)
                line = ReadingOfLocationLine(state_, line);
        }
        // A read failure ends Quiet; only a list over the size limit gets its own notice before
        // that.
        if (!list.result.ok()) {
            if (list.tooLarge)
                TellListTooLarge(state_, path);
            *ending = Ending::Quiet;
            return std::nullopt;
        }
        // A non-empty endMark means one of `marks` was found, so the list is used as read.
        if (!list.endMark.isEmpty())
            return list;
        // dotBeforeNotice only inserts ". " ahead of the sentence about the missing mark.
        const QString text =
            (destination ? QStringLiteral("In the selected Destination File: ")
                         : QStringLiteral("In the selected Search File: ")) +
            kBreak + kBreak + path + kBreak + kBreak +
            (dotBeforeNotice ? QStringLiteral(". ") : QString()) +
            QStringLiteral("There is no 'End of File' mark.(*EOF)") + kBreak + kBreak +
            QStringLiteral("Would you like it added, before continuing, or cancel?");
        // Anything but OK, including the vbCancel of a missing prompter, ends the run at once.
        if (MsgBox(text, vbOKCancel + vbQuestion, QStringLiteral("Missing *EOF, add or cancel?")) !=
            vbOK) {
            *ending = Ending::AtOnce;
            return std::nullopt;
        }
        // The mark is added in the file itself; the lines already read are kept as they are.
        const FsResult repaired = RepairListEndMark(*state_.platform.fs, path);
        if (!repaired.ok()) {
            // Going on would read past the list's end in the first pass.
            Log(QStringLiteral(" The *EOF mark could not be added to ") + path +
                QStringLiteral(": ") + repaired.description);
            MsgBox(QStringLiteral("The *EOF mark could not be added to ") + path +
                       QStringLiteral(".") + kBreak + kBreak + repaired.description,
                   vbOKOnly);
            *ending = Ending::Quiet;
            return std::nullopt;
        }
        WriteToActionLog(state_,
                         TimedLines(state_, {(destination ? QStringLiteral(" Destination file: ")
                                                          : QStringLiteral(" Search file: ")) +
                                                 path +
                                                 QStringLiteral(" was opened, it did not "
                                                                "have *EOF."),
                                             QStringLiteral("Added *EOF mark for "
                                                            "immediate usage.")}));
        // The repaired list counts as ending with *EOF even where *REPEAT was allowed, so a
        // repaired move destination list must then match the search list in length.
        list.endMark = kEndMark;
        return list;
    }

    // The run's search list: chosen, checked, named in the banner and logged.
    std::optional<ListLines> ChooseSearchList(const QString& title, bool dotBeforeNotice,
                                              Ending* ending) {
        // Empty when the dialog was cancelled, which ends the run Quiet.
        searchPath_ = ChooseList(title);
        if (searchPath_.isEmpty()) {
            *ending = Ending::Quiet;
            return std::nullopt;
        }
        // Only the file name goes into the banner, set before the check so it is there for every
        // step.
        run_.strAutoSearchFile = QFileInfo(searchPath_).fileName();
        std::optional<ListLines> list =
            CheckList(searchPath_, {kEndMark}, false, dotBeforeNotice, ending);
        if (list) {
            Log(QStringLiteral(" User selected to use this search list file ") + searchPath_);
        }
        return list;
    }

    std::optional<ListLines> ChooseDestinationList(const QStringList& marks, bool dotBeforeNotice,
                                                   Ending* ending) {
        // The destination list's path is kept for the passes, which reopen it rather than using
        // the checked lines.
        destPath_ = ChooseList(QStringLiteral("Select automated destination list file."));
        if (destPath_.isEmpty()) {
            *ending = Ending::Quiet;
            return std::nullopt;
        }
        std::optional<ListLines> list = CheckList(destPath_, marks, true, dotBeforeNotice, ending);
        if (list) {
            Log(QStringLiteral(" User selected to use this destination list file ") + destPath_);
        }
        return list;
    }

    // One search of a step, with the banner shown; notes whether the step had errors.
    void SearchStep() {
        // The banner is refreshed on every step from the current automation state.
        host_.SetDetailedStatus(AutomatedRunBanner(state_));
        // Both error indicators are cleared first so only this step's errors count; stepHadErrors_
        // then stays set for the rest of the run and selects the "errors" closing message.
        state_.actionWindow.blnActionHadErrors = false;
        state_.error.lngErrNumber = 0;
        // Searches with the text, locations and destination the pass has just set on the host.
        host_.cmdSearch_Click();
        if (state_.actionWindow.blnActionHadErrors || state_.error.lngErrNumber != 0)
            stepHadErrors_ = true;
    }

    // The yield after a step; true when the user pressed Stop.
    bool YieldAndCheckStop() {
        // The host's Yield runs between steps and StopClicked is checked right after; once set,
        // stopped_ stays set for the run.
        host_.Yield();
        if (host_.StopClicked())
            stopped_ = true;
        return stopped_;
    }

    // Records under the run's routine name, the search form's name and lastList_.
    void RecordPassFailure(const PassFailure& failure) {
        LogError(state_, failure.number, failure.description, routine_, QStringLiteral("frmSearch"),
                 lastList_, QString(), 0, QString(), QString(), kKindNoType);
    }

    // "<run> stopped by user.", "<run> is complete, but there were errors. ..." or "<run> is
    // complete."
    void ShowClosingMessage(const QString& run, bool failed) {
        // Stop takes precedence: a stopped run never reports its errors here.
        if (stopped_) {
            MsgBox(run + QStringLiteral(" stopped by user."), vbOKOnly);
        } else if (failed || stepHadErrors_) {
            MsgBox(run + QStringLiteral(" is complete, but there were errors. View current action "
                                        "log."),
                   vbOKOnly);
        } else {
            MsgBox(run + QStringLiteral(" is complete."), vbOKOnly);
        }
    }

    // Exactly one of skip-all and rename-all is true; overwrite and ask are always off during a
    // run.
    void SetPresets(bool skipAll) {
        run_.blnPresetOverwrite = false;
        run_.blnPresetSkipAll = skipAll;
        run_.blnPresetAsk = false;
        run_.blnPresetRenameAll = !skipAll;
    }

    AppState& state_;
    BatchRunHost& host_;
    AutomationState& run_;
    QString routine_;
    QString searchPath_;
    QString destPath_;
    QString lastList_;  // the list chosen last, which an error record names
    // Set by YieldAndCheckStop; read by Run to skip later passes and pick the closing message.
    bool stopped_ = false;
    // Set by SearchStep when any step reported errors; never cleared during the run.
    bool stepHadErrors_ = false;
};

// ---------------------------------------------------------------- the automated move

class AutomatedMove : public BatchRun {
public:
    AutomatedMove(AppState& state, BatchRunHost& host)
        : BatchRun(state, host, QStringLiteral("mnuTools_AutomatedMove_Click")) {}

    // The second pass for files runs only when the first ended normally: Pass returned false,
    // nothing failed and Stop was not pressed.
    void Run() {
        if (!Begin())
            return;
        bool failed = false;
        if (!Pass(&failed) && !failed && !stopped_ && run_.blnRepeatForFiles) {
            // Cleared before the pass so the repeat happens once.
            run_.blnRepeatForFiles = false;
            // The second pass reads the same two lists from their first lines, now finding files.
            host_.SelectObjectKind(FindFiles);
            // Cleared so no line from the first pass is still shown during the second.
            run_.strAutoSearchLine.clear();
            Pass(&failed);
        }
        // A failed pass skips the empty-folder step and the closing message; only the closing
        // steps run.
        if (failed) {
            Close();
            return;
        }
        // One extra search with no search text, for empty folders under the search locations as
        // they stand.
        if (!stopped_ && run_.blnRemoveEmptyFoldersAfterSort) {
            host_.SetSearchForText(QString());
            // Cleared before the step, so the banner shown during it reads "Delete empty folders =
            // False".
            run_.blnRemoveEmptyFoldersAfterSort = false;
            host_.SelectObjectKind(FindEmptyFolders);
            host_.SetDeleteEmptyFoldersPass(true);
            host_.SetIncludeSubFolders(true);
            host_.SetRepeatSearch(true);
            SearchStep();
            YieldAndCheckStop();
        }
        // blnAutoMoveFailed is cleared in Prepare; if anything sets it during the run, the
        // "errors" message is shown.
        ShowClosingMessage(QStringLiteral("Automated move"), run_.blnAutoMoveFailed);
        Close();
    }

private:
    // Asks in a fixed order: intro, search list, destination list, refusals, duplicate policy,
    // length check, repeat for files, empty folders, final confirmation. Every cancel ends Quiet
    // except a declined list repair and a length mismatch, which end at once.
    Ending Prepare() override {
        state_.action.strAction = QStringLiteral("Automated Move");
        // Per-run state is reset here, so nothing from an earlier run reaches the banner or the
        // passes.
        run_.blnAutoMoveFailed = false;
        run_.strAutoSearchLine.clear();
        run_.strAutoDestLine.clear();
        Log(QStringLiteral(" User selected to do a batch search and move."));
        const QString intro =
            QStringLiteral(
                "You MUST have the correct search folder already in the "
                "'Search Location(s):' box.") +
            kBreak + kBreak +
            QStringLiteral(
                "Make sure you have selected 'files vs folders' and 'Include "
                "Subfolders' as you like.") +
            kBreak + kBreak +
            QStringLiteral(
                "This option is always available for moving files. If you you want "
                "to move folders") +
            kBreak + QStringLiteral("you MUST be sure to NOT have selected 'Include Subfolders'.") +
            kBreak + kBreak +
            QStringLiteral(
                "Generally you will want the Search File and Destination File to "
                "have the same number of lines of text. Although you are allowed to "
                "use a *REPEAT mark instead of an *EOF mark at the end of the "
                "Destination File. Example: 16 searchs can be sent to 4 "
                "destinations.");
        if (MsgBox(intro, vbOKCancel, kMoveTitle) != vbOK)
            return Ending::Quiet;

        // Default for paths where the list helpers return without setting it; CheckList and the
        // choosers overwrite it.
        Ending ending = Ending::Quiet;
        const std::optional<ListLines> search =
            ChooseSearchList(QStringLiteral("Select automated search list file."), false, &ending);
        if (!search)
            return ending;
        const std::optional<ListLines> destinations =
            ChooseDestinationList({kEndMark, kRepeatMark}, true, &ending);
        if (!destinations)
            return ending;
        // All refusals are gathered and shown together, before any further question.
        const QStringList refusals = MoveListRefusals(state_, *search, *destinations);
        if (!refusals.isEmpty()) {
            Log(QStringLiteral(" The automated move was refused: ") +
                refusals.join(QStringLiteral(" ")));
            MsgBox(QStringLiteral("These lists cannot be used for an automated move:") + kBreak +
                       kBreak + refusals.join(kBreak),
                   vbOKOnly + vbExclamation, kMoveTitle);
            return Ending::Quiet;
        }

        const std::optional<QString> policy =
            InputBox(QStringLiteral("Select S,or R for skip, or rename"),
                     QStringLiteral("What to do with duplicates."), QStringLiteral("R"));
        // Only the first letter counts, in either case: "s", "skip" and "Rename" are accepted;
        // anything else, or a cancelled box, ends the run Quiet.
        const QString first = policy ? policy->left(1).toUpper() : QString();
        if (first == QLatin1String("S") || first == QLatin1String("R")) {
            const bool skip = first == QLatin1String("S");
            SetPresets(skip);
            Log((skip ? QStringLiteral(" User selected to skip all duplicates ")
                      : QStringLiteral(" User selected to rename all duplicates ")) +
                QStringLiteral("for all search and moves."));
        } else {
            MsgBox(QStringLiteral("Cancelled"), vbOKOnly);
            return Ending::Quiet;
        }

        // Lengths must match only with *EOF: 16 search lines with 4 destination lines ending
        // *REPEAT pass, the same lines ending *EOF are refused.
        if (destinations->endMark == kEndMark &&
            search->lines.size() != destinations->lines.size()) {
            MsgBox(QStringLiteral(
                       "Destination and search list files MUST match in length! Start over."),
                   vbOKOnly);
            return Ending::AtOnce;
        }

        run_.blnRepeatForFiles = false;
        // The repeat question is asked only when the object kind is folders.
        if (host_.SelectedObjectKind() == FindFolders) {
            const std::optional<QString> again =
                InputBox(QStringLiteral("Should I repeat the task again for files?"), QString(),
                         QStringLiteral("N"));
            // Any answer starting with y or Y; a cancelled box leaves the repeat off.
            if (again && again->left(1).toLower() == QLatin1String("y")) {
                run_.blnRepeatForFiles = true;
                WriteToActionLog(
                    state_, TimedLines(state_, {QStringLiteral(" User selected to use this search "
                                                               "for files also."),
                                                QString()}));
            }
        }
        run_.blnRemoveEmptyFoldersAfterSort = false;
        const std::optional<QString> remove =
            InputBox(QStringLiteral("Should I remove empty folders from the search folder after "
                                    "the sort is completed?"),
                     QString(), QStringLiteral("Y"));
        // Proposed "Y", so accepting the box as shown turns the empty-folder step on.
        if (remove && remove->left(1).toLower() == QLatin1String("y")) {
            run_.blnRemoveEmptyFoldersAfterSort = true;
            WriteToActionLog(
                state_, TimedLines(state_, {QStringLiteral(" User selected to delete all empty "
                                                           "folders in search folder after all "
                                                           "else is done."),
                                            QString()}));
        }

        // Set before the final confirmation; if the user declines, the Quiet ending runs Close,
        // which clears it again.
        run_.blnAutoMove = true;
        run_.strAutoSearchLine.clear();
        run_.strAutoDestLine.clear();
        if (MsgBox(
                QStringLiteral("Are you sure you want to perform an 'Automated Move' Operation?"),
                vbYesNo + vbCritical, kMoveTitle) != vbYes) {
            return Ending::Quiet;
        }
        return Ending::Closing;
    }

    // One pass over both lists; false when it ended normally or by Stop, true (with `failed`)
    // when a list ran out before its mark.
    bool Pass(bool* failed) {
        // Both lists are reopened by path, so changes made since the check show up here as
        // failures.
        ListReader search(state_, false);
        ListReader destinations(state_, true);
        // An open failure marks the pass failed without an error record.
        if (!search.Open(searchPath_) || !destinations.Open(destPath_)) {
            *failed = true;
            return true;
        }
        for (;;) {
            // The search line is read before the destination line, so a search list that ran out
            // fails first.
            const std::optional<QString> searchLine = search.Next();
            if (!searchLine)
                return Fail(failed);
            run_.strAutoSearchLine = *searchLine;
            std::optional<QString> destLine = destinations.Next();
            // Example with destinations "A", "B", "*REPEAT": searches 1 and 2 go to A and B,
            // search 3 reads *REPEAT, restarts the list and goes to A.
            if (destLine && *destLine == kRepeatMark) {
                if (!destinations.Reopen()) {
                    *failed = true;
                    return true;
                }
                destLine = destinations.Next();
            }
            // Checked after the destination read, so the destination line read alongside *EOF is
            // dropped and the pass ends normally even when destinations remain.
            if (run_.strAutoSearchLine == kEndMark)
                return false;
            // The destinations ran out before the searches: the list changed since its check.
            if (!destLine || *destLine == kRepeatMark || *destLine == kEndMark)
                return Fail(failed);
            // The destination line becomes the host's default destination for this step's search.
            run_.strAutoDestLine = *destLine;
            host_.SetSearchForText(run_.strAutoSearchLine);
            host_.SetDefaultDestination(run_.strAutoDestLine);
            SearchStep();
            // Stop ends the pass as a normal end; Run then sees stopped_.
            if (YieldAndCheckStop())
                return false;
        }
    }

    // Records the failure and always returns true, the value Pass gives for a failed pass.
    bool Fail(bool* failed) {
        RecordPassFailure(PassFailure());
        *failed = true;
        return true;
    }

    void Close() override {
        // Clearing the run flag here ends RunUnderWay, so the menu items may start a new run.
        host_.SetDetailedStatus(QString());
        run_.blnAutoMove = false;
        state_.action.strPrevAction = state_.action.strAction;
        host_.UnlockAfterSearch();
        host_.SetRunItemsEnabled(true);
    }
};

// ---------------------------------------------------------------- the playlist runs

class AutomatedPlaylists : public BatchRun {
public:
    // `full_` picks the run kind and the routine name its error records carry.
    AutomatedPlaylists(AppState& state, BatchRunHost& host, bool full)
        : BatchRun(state, host,
                   full ? QStringLiteral("mnuTools_AutomatedPlayListGen_Full_Click")
                        : QStringLiteral("mnuTools_AutomatedPlayListGen_Click")),
          full_(full) {}

    // One pass only; a failed pass ends through the closing steps without a message.
    void Run() {
        if (!Begin())
            return;
        const bool failed = full_ ? FullPass() : LocalPass();
        if (failed) {
            Close();
            return;
        }
        // Playlist runs pass no failure flag of their own; only Stop and step errors change the
        // message.
        ShowClosingMessage(QStringLiteral("Automated Playlist Generation"), false);
        Close();
    }

private:
    // Asks in order: intro, search list, then either a destination folder (full) or a folder list
    // (local), format and final confirmation.
    Ending Prepare() override {
        state_.action.strAction = full_ ? QStringLiteral("Automated Playlist Gen Full")
                                        : QStringLiteral("Automated Playlist Gen");
        Log(QStringLiteral(" User selected to do a batch search and Generate Playlists."));
        if (MsgBox(
                full_ ? FullIntro() : LocalIntro(), vbOKCancel,
                full_
                    ? QStringLiteral("Automated PlayList Generator - Full Path (all in one folder)")
                    : QStringLiteral("Automated PlayList Generator - Local (in each folder)")) !=
            vbOK) {
            return Ending::Quiet;
        }
        Ending ending = Ending::Quiet;
        const std::optional<ListLines> search =
            ChooseSearchList(full_ ? QStringLiteral("Select automated search list file.")
                                   : QStringLiteral("Select automated search for list file."),
                             !full_, &ending);
        if (!search)
            return ending;
        if (full_) {
            QString folder =
                host_.GetBrowseFolder(QStringLiteral("Select PlayList destination folder."));
            if (folder.isEmpty())
                return Ending::Quiet;
            // The folder is kept without trailing slashes: "/music//" becomes "/music", while "/"
            // stays "/".
            run_.strAutoPlaylistFolder = RemoveTrailingSlashes(folder);
        } else {
            // Only *EOF is accepted here; the checked lines are dropped because LocalPass reopens
            // the file.
            if (!ChooseDestinationList({kEndMark}, true, &ending))
                return ending;
        }
        // Duplicates are always renamed in playlist runs; the user is not asked.
        SetPresets(false);
        Log(QStringLiteral(" Program selected to rename all duplicates ") +
            QStringLiteral("for all search and moves."));
        run_.blnAutoPlaylist = true;
        // Set only for the full run, and Close clears it only for the full run.
        if (full_)
            run_.blnAutoPlaylistFull = true;
        run_.strAutoSearchLine.clear();
        run_.strAutoDestLine.clear();
        if (full_) {
            run_.blnAutoPlaylistLocal = false;
            run_.blnAutoPlaylistFullPath = true;
        } else {
            // Yes gives a local-format playlist, No a full-path one; exactly one of the two flags
            // is set.
            const bool local =
                MsgBox(QStringLiteral("Do you want a local(Yes) or full path playlist (No)?"),
                       vbYesNo + vbCritical, kPlaylistTitle) == vbYes;
            run_.blnAutoPlaylistLocal = local;
            run_.blnAutoPlaylistFullPath = !local;
        }
        if (MsgBox(QStringLiteral("Are you sure you want to perform an 'Automated PlayList "
                                  "Generation' Operation?"),
                   vbYesNo + vbCritical, kPlaylistTitle) != vbYes) {
            return Ending::Quiet;
        }
        return Ending::Closing;
    }

    // Removes every trailing '/' but keeps one character, so the root folder survives.
    static QString RemoveTrailingSlashes(QString folder) {
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        return folder;
    }

    // Every search entry in every listed folder; Next leaves the remaining folders of the
    // current entry. True when a list ran out before its mark.
    bool LocalPass() {
        ListReader search(state_, false);
        ListReader folders(state_, true);
        // An open failure returns true without an error record.
        if (!search.Open(searchPath_) || !folders.Open(destPath_))
            return true;
        // strAutoSearchLine was cleared in Prepare, so the loop always starts.
        while (run_.strAutoSearchLine != kEndMark) {
            const std::optional<QString> searchLine = search.Next();
            if (!searchLine)
                return Fail();
            run_.strAutoSearchLine = *searchLine;
            // strAutoDestLine is cleared after each entry, so every search entry walks the whole
            // folder list.
            while (run_.strAutoDestLine != kEndMark) {
                const std::optional<QString> folderLine = folders.Next();
                if (!folderLine)
                    return Fail();
                run_.strAutoDestLine = *folderLine;
                // The folder line is still read here, so a folder list that runs out at this point
                // still fails.
                if (run_.strAutoSearchLine == kEndMark) {
                    // Nothing is searched once the searches ran out.
                    break;
                }
                host_.SetSearchForText(run_.strAutoSearchLine);
                // The folder line becomes the location box's "|"-list.
                if (run_.strAutoDestLine != kEndMark &&
                    FitsList(state_, kLocationBoxList, run_.strAutoDestLine, ListForm::BarList)) {
                    host_.SetSearchLocationText(run_.strAutoDestLine);
                    host_.SetDefaultDestination(run_.strAutoDestLine);
                    SearchStep();
                }
                // Next leaves the remaining folders of this entry; Stop also leaves them and then
                // ends the outer loop below.
                if (YieldAndCheckStop() || host_.NextPressed())
                    break;
            }
            run_.strAutoDestLine.clear();
            if (stopped_)
                break;
            // A reopen failure returns true without an error record.
            if (!folders.Reopen())
                return true;
        }
        return false;
    }

    // Every search entry once in the search locations as they stand.
    bool FullPass() {
        ListReader search(state_, false);
        if (!search.Open(searchPath_))
            return true;
        for (;;) {
            const std::optional<QString> searchLine = search.Next();
            if (!searchLine)
                return Fail();
            run_.strAutoSearchLine = *searchLine;
            if (run_.strAutoSearchLine == kEndMark)
                return false;
            host_.SetSearchForText(run_.strAutoSearchLine);
            // Always set by the full run's Prepare; when empty, the host's destination is left as
            // it stands.
            if (!run_.strAutoPlaylistFolder.isEmpty())
                host_.SetDefaultDestination(run_.strAutoPlaylistFolder);
            SearchStep();
            if (YieldAndCheckStop())
                return false;
        }
    }

    // Records the failure and returns true, the value a failed playlist pass gives.
    bool Fail() {
        RecordPassFailure(PassFailure());
        return true;
    }

    // Clears the run flag so RunUnderWay lets a new run start; the full flag is cleared only when
    // this run set it.
    void Close() override {
        host_.SetDetailedStatus(QString());
        run_.blnAutoPlaylist = false;
        if (full_)
            run_.blnAutoPlaylistFull = false;
        state_.action.strPrevAction = state_.action.strAction;
        host_.UnlockAfterSearch();
        host_.SetRunItemsEnabled(true);
    }

    // Intro for the local run, shown before any list is chosen.
    static QString LocalIntro() {
        return QStringLiteral(
                   "Make sure you have the main results list sorted properly, BEFORE "
                   "running this!") +
               kBreak + kBreak +
               QStringLiteral(
                   "The default sort is object name alphabetical, unless it is "
                   "changed in options. It's the current sort that matters. Make sure "
                   "you have selected 'files' and you have set 'Include Subfolders' as "
                   "you like. For playlists without a path you MUST not include "
                   "subfolders. ") +
               kBreak + kBreak +
               QStringLiteral(
                   "Destination of the playlist is always the folder being searched "
                   "in this menu option.") +
               kBreak +
               QStringLiteral(
                   "Each 'Search For' entry will be searched and generated for each "
                   "destination in the destination file.") +
               kBreak + kBreak +
               QStringLiteral(
                   "You have the choice of Full Path or Local format for the "
                   "playlist.") +
               kBreak +
               QStringLiteral(
                   "Then each playlist file name will be: (search entry)_(timeindex)"
                   ".m3u - minus wildcards and dot.") +
               kBreak + kBreak +
               QStringLiteral("For playlist comments to work (but are not required) :") + kBreak +
               QStringLiteral(
                   "There can be no wild cards in ANY (playlist) search and "
                   "destination files! (*EOF required)") +
               kBreak + kBreak + QStringLiteral("The next menu option:") + kBreak + kBreak +
               QStringLiteral(
                   "Uses a single destination folder, search folder is not changed, "
                   "and always a full path playlist file is generated.");
    }

    // Intro for the full run, shown before any list is chosen.
    static QString FullIntro() {
        return QStringLiteral(
                   "Make sure you have the main results list sorted properly, BEFORE "
                   "running this!") +
               kBreak + QStringLiteral("The default sort is by object name alphabetical.") +
               kBreak + kBreak +
               QStringLiteral(
                   "Make sure the search folder(s) is/are shown in 'Search "
                   "Location(s)' box, BEFORE running this!") +
               kBreak + kBreak +
               QStringLiteral(
                   "Make sure you have selected 'files' and you have set 'Include "
                   "Subfolders' as you like.") +
               kBreak + kBreak +
               QStringLiteral(
                   "In order for playlist comments to work (playlist comments are "
                   "not required) : ") +
               kBreak +
               QStringLiteral(
                   "There can be no wild cards in ANY (playlist) search and "
                   "destination files! (Except *EOF required)") +
               kBreak + kBreak +
               QStringLiteral(
                   "This option uses a single destination, search folder is not "
                   "changed, and always a full path playlist file is generated.");
    }

    // Chosen at construction; selects intro, list questions, pass and flags.
    bool full_;
};

// True while any run is between the end of its Prepare and its Close; the menu entry points then
// return without doing anything.
bool RunUnderWay(const AppState& state) {
    return state.automation.blnAutoMove || state.automation.blnAutoPlaylist;
}

}  // namespace

// Gathers every reason rather than stopping at the first, with line numbers counted from 1; an
// empty result lets the move go on.
QStringList MoveListRefusals(AppState& state, const ListLines& search,
                             const ListLines& destinations) {
    QStringList refusals;
    for (qsizetype i = 0; i < search.lines.size(); ++i) {
        // Whatever the search itself would read as no pattern ("", "|", "  ") searches for "*".
        if (SearchForNamesNoPattern(search.lines.at(i))) {
            refusals << QStringLiteral(
                            "Line %1 of the search list is empty: it would move "
                            "everything found.")
                            .arg(i + 1);
        }
    }
    // An empty line list ending in *REPEAT means the destination list's first line is *REPEAT.
    if (destinations.lines.isEmpty() && destinations.endMark == kRepeatMark) {
        refusals << QStringLiteral(
            "The destination list begins with *REPEAT: it names no destination.");
    }
    // Each destination line is judged on its own; a line can give at most one refusal.
    for (qsizetype i = 0; i < destinations.lines.size(); ++i) {
        const QString& line = destinations.lines.at(i);
        // Judged as the action window will take the line: tidied, then expanded.
        QString folder = line;
        // Tidied with the same call the action window uses, so a line of only spaces counts as
        // naming no folder.
        TrimLocationSpaces(state, folder, true);
        if (folder.isEmpty()) {
            refusals
                << QStringLiteral("Line %1 of the destination list names no folder.").arg(i + 1);
        } else if (!ExpandedForLookUp(state, folder).startsWith(QLatin1Char('/'))) {
            // The message quotes the line as read, not as tidied or expanded: "music/rock" is
            // refused, "/music/rock" passes.
            refusals << QStringLiteral("Line %1 of the destination list is not a full path: %2")
                            .arg(i + 1)
                            .arg(line);
        }
    }
    return refusals;
}

// The move's banner takes precedence over the playlist one; with no run flag set the banner is
// empty, which clears the status.
QString AutomatedRunBanner(const AppState& state) {
    const AutomationState& run = state.automation;
    if (run.blnAutoMove) {
        return QStringLiteral("**** - Automated Move - **** Search file: ") +
               run.strAutoSearchFile + QStringLiteral(" Delete empty folders = ") +
               (run.blnRemoveEmptyFoldersAfterSort ? QStringLiteral("True")
                                                   : QStringLiteral("False"));
    }
    if (run.blnAutoPlaylist) {
        return QStringLiteral("**** - Automated PlayList Generation - **** Search file: ") +
               run.strAutoSearchFile;
    }
    return {};
}

// Entry points: each returns at once while a run is under way, otherwise builds a fresh run and
// runs it to its end.
void mnuTools_AutomatedMove_Click(AppState& state, BatchRunHost& host) {
    if (RunUnderWay(state))
        return;
    AutomatedMove(state, host).Run();
}

void mnuTools_AutomatedPlayListGen_Click(AppState& state, BatchRunHost& host) {
    if (RunUnderWay(state))
        return;
    AutomatedPlaylists(state, host, false).Run();
}

void mnuTools_AutomatedPlayListGen_Full_Click(AppState& state, BatchRunHost& host) {
    if (RunUnderWay(state))
        return;
    AutomatedPlaylists(state, host, true).Run();
}

}  // namespace korvane
