/*
 * Searches every search folder for every Search For pattern. The search folder's own files are
 * found first, then a folder table is built breadth-first, with optional read-ahead workers; index
 * 0 is the search folder and each entry names its parent. A Find routine walks that table and
 * hands hits to SearchHost. The table is built on the first pattern and reused by later ones.
 * walkedFolders_ keeps device and inode of every folder read in the run, so one reached twice is
 * read once. Each routine polls YieldAndCheck for the stop and Next flags. SetCriteria must
 * precede SetCurrentPattern.
 */
#include "search/SearchEngine.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/LogFile.h"
#include "common/LongPaths.h"
#include "common/platform/FreedesktopTrash.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "results/VirtualStore.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// The module name handed to the error handler and LogError with each record.
const QString kModule = QStringLiteral("frmSearch");
// strDirEntry holds this text whenever no single entry is being handled, and error records of
// folder reads name it as the object.
const QString kDirMarker = QStringLiteral("Dir function not performed yet");
// The search stops at lngRowLimit rows; this text is only what is shown or logged when it does.
const QString kRowLimitMessage = QStringLiteral(
    " You are about to run out of memory this application can use, stopping the search at "
    "250,000 objects in the list.");

// The last path component: "/a/b" gives "b", a path with no "/" is returned whole, and a path
// ending in "/" gives the empty text.
QString OwnName(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// Decides whether ExamineFile asks the link-target test; the suffix is compared without case, so
// "A.LNK" counts.
bool IsShortcutName(const QString& name) {
    return name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive);
}

}  // namespace

// Removes one trailing "/" but keeps "/" alone, so the file-system root stays a path: "/home/"
// gives "/home", "/" stays "/".
QString RemoveTrailingSlash(const QString& path) {
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

SearchEngine::SearchEngine(AppState& state, SearchHost& host) : state_(state), host_(host) {}

// Closes the descriptor StatFolder may still hold.
SearchEngine::~SearchEngine() {
    CloseStatFolder();
}

// Keeps one folder descriptor open for the table index last asked for, so the look-ups of all
// files of one folder share it. Asking for another index closes the old descriptor first.
int SearchEngine::StatFolder(qint32 index) {
    if (index != statFolderIndex_) {
        CloseStatFolder();
        statFolderFd_ = OpenFolderForStat(table_[size_t(index)].path);
        statFolderIndex_ = index;
    }
    return statFolderFd_;
}

// -1 in both fields means nothing is cached, so the next StatFolder opens afresh whatever index it
// is given.
void SearchEngine::CloseStatFolder() {
    if (statFolderFd_ >= 0)
        ::close(statFolderFd_);
    statFolderFd_ = -1;
    statFolderIndex_ = -1;
}

void SearchEngine::SetCriteria(const SearchCriteria& newCriteria) {
    criteria = newCriteria;
    // The attribute masks are worked out once per search from the ten box states, not per object.
    masks = BuildSelectedAttributesVariable(criteria.attributeStates);
    // Whether a file has a hole is asked as it is looked up only when the boxes decide on the
    // sparse bit; otherwise only of the files listed.
    holes_ = (DecidingAttributeBits(masks) & kAttrSparse) != 0 ? HoleLook::Ask : HoleLook::Leave;
}

// Zeroes the found and examined counters and the last tabled index; RunSearchLoops later sets the
// bases per pattern.
void SearchEngine::ResetFound() {
    lngFilesFound = 0;
    lngFoldersFound = 0;
    lngFilesSearched = 0;
    lngLastFolderIndex = 0;
    lngFilesExaminedShown = 0;
    lngFoldersExaminedShown = 0;
}

// nameTest_ takes criteria.notMatching as it is built, so SetCriteria must have run first.
// blnLikeOpPattern decides in RunSearchLoops whether the like-op table flags are set.
void SearchEngine::SetCurrentPattern(const QString& pattern) {
    state_.searchFor.strCurrentSearchFor = pattern;
    blnLikeOpPattern = IsLikeOpPattern(pattern);
    nameTest_ = NameTest(pattern, criteria.notMatching);
}

void SearchEngine::SetSearchRoot(const QString& root) {
    // Both paths start equal; only strSearchRoot is compared with table_[0].path to decide whether
    // the tabled root can be reused.
    strSearchRoot = RemoveTrailingSlash(root);
    strCurrentFolder = strSearchRoot;  // no short forms here
}

// criteria.kind indexes the five texts directly, in the order files, empty files, files and
// folders, folders, empty folders.
QString SearchEngine::KindLogText() const {
    static const char* const kTexts[] = {"files", "empty files", "files and folders", "folders",
                                         "empty folders"};
    QString text = QString::fromLatin1(kTexts[criteria.kind]);
    if (criteria.includeSubFolders)
        text += QStringLiteral(" and search subfolders");
    return text;
}

void SearchEngine::Log(const QString& text) {
    WriteToActionLog(state_, LogTime(state_) + text);
}

// Whether ErrorTail wrote a record is learnt by comparing the error-record count before and after
// it. A written record marks the search as having errors; an action other than Retry with no
// record leaves only the skipped line in the action log. The caller acts on the returned choice.
int SearchEngine::ReportError(const FsResult& failure, const QString& routine,
                              const QString& object, const QString& path, const QString& search,
                              int objectKind, const QString& skipped) {
    const qint64 recordsBefore = state_.logs.lngErrorRecords;
    const int action =
        ErrorTail(state_, failure, routine, kModule, object, path, search, objectKind);
    if (state_.logs.lngErrorRecords > recordsBefore) {
        blnSearchHadErrors = true;
    } else if (action != Retry) {
        // The error log keeps no record of this one (a folder the user may not read while
        // security warnings are skipped), so the action log tells what the search left out.
        LogSkipped(skipped, failure);
    }
    return action;
}

namespace {
// The system's errno text is preferred; without an errno the FsResult's own description is used.
QString ReasonOf(const FsResult& failure) {
    return failure.sysErrno != 0 ? QString::fromLocal8Bit(std::strerror(failure.sysErrno))
                                 : failure.description;
}
}  // namespace

// Writes, for example, " Skipped /data/x as it could not be read: " followed by the errno text and
// a full stop.
void SearchEngine::LogSkipped(const QString& path, const FsResult& failure) {
    Log(QStringLiteral(" Skipped ") + path + QStringLiteral(" as it could not be read: ") +
        ReasonOf(failure) + QLatin1Char('.'));
}

// Shown as a box only when not in Automatic Mode and a prompter exists; it is logged in every
// case.
void SearchEngine::ReportUnreadableSearchFolder(const QString& path, const FsResult& failure,
                                                const QString& routine) {
    const QString text =
        QStringLiteral("This search folder could not be read, nothing in it was searched:") +
        kCrLf + kCrLf + path + kCrLf + kCrLf + QStringLiteral("Reason: ") + ReasonOf(failure) +
        QLatin1Char('.');
    if (!state_.options.blnAutoMode && state_.platform.prompter)
        state_.platform.prompter->MsgBox(text, vbOKOnly + vbExclamation);
    // Kept under the failure's own number: the error log passes over bad names while security
    // warnings are skipped, but not a search folder that could not be searched at all.
    const qint64 recordsBefore = state_.logs.lngErrorRecords;
    LogError(state_, failure.number, ReasonOf(failure), routine, kModule, kDirMarker, path,
             GiveUpFolder, text, strDirPattern, kKindUnknown);
    if (state_.logs.lngErrorRecords > recordsBefore)
        blnSearchHadErrors = true;
}

// The read-ahead workers are ended before StopSearch or AutomatedNext hand control to the host.
// Stop is checked first, so with both flags set the search stops rather than skipping. True tells
// the caller to end its routine at once.
bool SearchEngine::CheckFlags() {
    if (blnStopClicked || blnNextPressed) {
        readAhead_.reset();  // the workers end with the search
    }
    if (blnStopClicked) {
        StopSearch();
        return true;
    }
    if (blnNextPressed) {
        AutomatedNext();
        return true;
    }
    return false;
}

// The host's event processing is where a Stop or Next click sets its flag, so the flags are read
// right after it.
bool SearchEngine::YieldAndCheck() {
    host_.Yield();
    return CheckFlags();
}

// ---------------------------------------------------------------- counters, stop and next

bool SearchEngine::ShowFoundAndCheck() {
    // With an interval of 9 the found rows are repainted on every tenth row; with 0, on every row.
    const bool repaint = lngRowsSinceRefresh > lngRefreshInterval;
    if (repaint)
        lngRowsSinceRefresh = 0;
    host_.ShowFound(lngFilesFound, lngFoldersFound, repaint);
    // Setting blnStopClicked makes the YieldAndCheck below end the search through StopSearch. The
    // flag test keeps the message from coming back on later rows.
    if (lngFilesFound + lngFoldersFound >= lngRowLimit && !blnStopClicked) {
        // An unattended run must never wait for a click.
        if (state_.options.blnAutoMode || !state_.platform.prompter) {
            Log(kRowLimitMessage);
        } else {
            state_.platform.prompter->MsgBox(kRowLimitMessage, vbOKOnly);
        }
        blnStopClicked = true;
    }
    return YieldAndCheck();
}

// Counts one folder row and its repaint share before the limit and stop checks.
bool SearchEngine::TrackDirsFound() {
    ++lngFoldersFound;
    ++lngRowsSinceRefresh;
    return ShowFoundAndCheck();
}

// Counts one file row and its repaint share before the limit and stop checks.
bool SearchEngine::TrackFilesFound() {
    ++lngFilesFound;
    ++lngRowsSinceRefresh;
    // The examined-files counter never shows fewer files than were found.
    if (lngFilesExaminedShown < lngFilesFound) {
        // Root files are found before the table walk counts them, so found can run ahead: with 5
        // searched and 7 found, 7 is shown.
        lngFilesExaminedShown = std::max(lngFilesSearched, lngFilesFound);
        host_.ShowExamined(lngFilesExaminedShown, lngFoldersExaminedShown);
    }
    return ShowFoundAndCheck();
}

// The examined-files display is redrawn only after more than lngRefreshInterval files, but the
// flags are polled on every file.
bool SearchEngine::TrackFileSearched() {
    ++lngFilesSearched;
    ++lngFilesSinceRefresh;
    if (lngFilesSinceRefresh > lngRefreshInterval) {
        if (lngFilesSearched > lngFilesExaminedShown) {
            lngFilesExaminedShown = lngFilesSearched;
            host_.ShowExamined(lngFilesExaminedShown, lngFoldersExaminedShown);
        }
        lngFilesSinceRefresh = 0;
    }
    return YieldAndCheck();
}

namespace {
// Traced: n = 500 gives 0, a redraw every time; n = 5000 gives 9 without a size or date condition
// and 0 with one; n = 50000 gives 99 without and 9 with. A size or date condition thus refreshes
// more often.
qint64 RefreshIntervalFor(qint64 n, bool sizeOrDate) {
    if (n < 1000)
        return 0;
    if (n < 10000)
        return sizeOrDate ? 0 : 9;
    return sizeOrDate ? 9 : 99;
}
}  // namespace

void SearchEngine::SetRefreshCounters() {
    // Based on the files counted while the table was built.
    lngRefreshInterval =
        RefreshIntervalFor(lngFilesSearched, criteria.sizeDate.intSizeDateMode != 0);
}

void SearchEngine::SetRefreshCountersFolders() {
    // Folder searches base the interval on the number of tabled folders instead.
    lngRefreshInterval =
        RefreshIntervalFor(lngLastFolderIndex, criteria.sizeDate.intSizeDateMode != 0);
}

// Ends any delete-empty-folders pass; false tells the host this was Stop, not Next.
void SearchEngine::StopSearch() {
    blnDeleteEmptyFoldersPass = false;
    host_.SearchEndedEarly(false);
}

// As StopSearch, but true tells the host the user asked for the next search.
void SearchEngine::AutomatedNext() {
    blnDeleteEmptyFoldersPass = false;
    host_.SearchEndedEarly(true);
}

// Shown values are only raised, never lowered. Folders examined are those before this search
// folder plus the last table index, so repeating a folder for a later pattern adds nothing.
void SearchEngine::RaiseExaminedCounters() {
    bool changed = false;
    if (lngFilesSearched > lngFilesExaminedShown) {
        lngFilesExaminedShown = lngFilesSearched;
        changed = true;
    }
    if (lngFoldersBefore + lngLastFolderIndex > lngFoldersExaminedShown) {
        lngFoldersExaminedShown = lngFoldersBefore + lngLastFolderIndex;
        changed = true;
    }
    if (changed)
        host_.ShowExamined(lngFilesExaminedShown, lngFoldersExaminedShown);
}

// ---------------------------------------------------------------- folder table

void SearchEngine::EraseFolderTable() {
    // Workers and the cached descriptor refer to table indices, so both are ended before the table
    // goes. shrink_to_fit gives the memory back, and the cleared like-op flag makes the next
    // pattern count the table as not yet built.
    readAhead_.reset();
    CloseStatFolder();
    table_.clear();
    table_.shrink_to_fit();
    blnLikeOpTableBuilt = false;
}

// "lost+found" is refused wherever it is. "Trash" is refused only when it is the home trash
// folder. ".Trash" and ".Trash-*" are refused at the top of a mount, or anywhere when no mount
// table is known. For "/mnt/.Trash-1000" the parent is "/mnt"; for "/.Trash" the max keeps it "/".
bool IsRecycleBinFolder(const QString& path, const Mounts* mounts) {
    const QString name = OwnName(path);
    const QString parent = path.left(std::max<qsizetype>(path.size() - name.size() - 1, 1));
    if (name == QLatin1String("lost+found"))
        return true;
    // The trash of the home folder and the trash folders at the top of every mount.
    if (name == QLatin1String("Trash")) {
        const QString home = HomeTrashFolderPath();
        if (!home.isEmpty() && parent + QStringLiteral("/Trash") == home)
            return true;
    }
    if (name.startsWith(QLatin1String(".Trash-")) || name == QLatin1String(".Trash")) {
        if (!mounts)
            return true;
        return mounts->IsRoot(parent);
    }
    return false;
}

// blnRecycleBinAllowed turns the whole check off.
bool SearchEngine::DetectRecycleBin(const QString& path) const {
    if (blnRecycleBinAllowed)
        return false;
    return IsRecycleBinFolder(path, state_.platform.mounts);
}

// Appends a subfolder under `parent` and queues it for the workers. The AllUsers junction and
// trash folders are left out, and the return is then false. push_back may move every table
// element, so references into table_ do not survive this call.
bool SearchEngine::AddToFolderArray(qint32 parent, const QString& name) {
    const QString path = JoinPath(table_[size_t(parent)].path, name);
    if (IsAllUsersJunction(path)) {
        ReportAllUsersFolder(state_, host_, path);
        return false;
    }
    if (DetectRecycleBin(path))
        return false;
    TabledFolder folder;
    folder.path = path;
    folder.parent = parent;
    table_.push_back(std::move(folder));
    // lngLastFolderIndex always names the newest entry, which BuildTable uses to find where the
    // next level ends.
    lngLastFolderIndex = qint64(table_.size()) - 1;
    if (readAhead_)
        readAhead_->Queue(qint32(lngLastFolderIndex), path);
    return true;
}

// Loads a folder's entries at most once. Continue means its entries are ready; NextFolder means it
// is passed over (gone, skipped, or given up); EndRoutine means the error handler ended the
// routine. The read and notWalked flags make repeated calls cheap.
SearchEngine::Step SearchEngine::EnsureRead(qint32 index, const QString& routine) {
    if (table_[size_t(index)].read)
        return Step::Continue;
    if (table_[size_t(index)].notWalked)
        return Step::NextFolder;
    const QString path = table_[size_t(index)].path;
    // The error handler reads the entry and pattern from these fields, so they are set before any
    // read can fail.
    strDirEntry = kDirMarker;
    strDirPattern = JoinPath(path, QString());
    // A folder read ahead by a worker serves the first attempt; a retry reads it again here.
    std::unique_ptr<FolderAhead> ahead = readAhead_ ? readAhead_->Take(index) : nullptr;
    for (;;) {
        FolderListing listing;
        std::vector<EntryInfoAhead> infos;
        FsResult result;
        if (ahead) {
            // Counts the folders served by workers rather than read here.
            ++lngFoldersReadAhead;
            result = std::move(ahead->result);
            listing = std::move(ahead->listing);
            infos = std::move(ahead->infos);
            ahead.reset();
        } else {
            // The search folder itself is read through a link the user named; below it, a link
            // is listed and never walked.
            result = ReadFolder(path, &listing, index == 0);
        }
        if (result.ok()) {
            TabledFolder& folder = table_[size_t(index)];
            // Device and inode identify the folder whatever path reached it, so a folder reached
            // through a second path is caught below.
            const std::pair<std::uint64_t, std::uint64_t> id{listing.device, listing.inode};
            const qint32 parent = folder.parent;
            folder.device = listing.device;
            // Another file system begins here: never walk into proc, sysfs and their kin.
            const bool newDevice = parent < 0 || table_[size_t(parent)].device != listing.device;
            // Only a mount known to be pseudo is passed over; with no mount table every file
            // system is walked.
            if (newDevice && state_.platform.mounts &&
                state_.platform.mounts->MountOf(path).pseudo) {
                folder.notWalked = true;
                return Step::NextFolder;
            }
            // The set lives for the whole of RunSearchLoops, so a folder read under one search
            // folder is skipped under another.
            if (!walkedFolders_.insert(id).second) {
                folder.notWalked = true;
                Log(QStringLiteral(" Skipped ") + path +
                    QStringLiteral(" as the same folder was already searched under another path."));
                return Step::NextFolder;
            }
            // The walk reports improper names when it handles the folder.
            folder.improperNames = std::move(listing.improperNames);
            folder.entries = std::move(listing.entries);
            folder.infosAhead = std::move(infos);
            folder.read = true;
            return Step::Continue;
        }
        // A folder that vanished is skipped quietly, except the search folder itself, which gets a
        // skipped line.
        if (result.number == kErrPathNotFound || result.number == kErrFileNotFound) {
            // The folder went away since it was tabled; a search folder that went away is
            // worth a line, as nothing at all is found in it.
            table_[size_t(index)].notWalked = true;
            if (index == 0)
                LogSkipped(path, result);
            return Step::NextFolder;
        }
        // Only the copy handed to the error handler is renumbered; ReportUnreadableSearchFolder
        // gets the original result with its own number and reason.
        FsResult failure = result;
        // A folder that may not be read counts as a bad name, as the error handler knows it
        // (the option to skip security warnings then passes over it without a question).
        if (failure.number == kErrPermissionDenied)
            failure.number = kErrBadFileName;
        const int action =
            ReportError(failure, routine, strDirEntry, path, strDirPattern, kKindUnknown, path);
        // The read is repeated directly, as `ahead` is already reset.
        if (action == Retry)
            continue;
        table_[size_t(index)].notWalked = true;
        // Only the search folder, refused as a bad name while blnSkipNTFS is set, gets the box and
        // the forced record.
        if (index == 0 && failure.number == kErrBadFileName && state_.options.blnSkipNTFS)
            ReportUnreadableSearchFolder(path, result, routine);
        // Any other action ends the routine.
        if (action == GiveUp || action == GiveUpFolder || action == ResumeNext) {
            return Step::NextFolder;
        }
        return Step::EndRoutine;
    }
}

// Counts a folder's files and subfolders and tables its subfolders. A full walk tables them under
// their own parent; a level-one walk tables every subfolder under the root and counts every file.
// The walked flag makes a second call do nothing.
SearchEngine::Step SearchEngine::WalkFolder(qint32 index, bool fullWalk, const QString& routine) {
    const Step read = EnsureRead(index, routine);
    if (read != Step::Continue)
        return read;
    TabledFolder* folder = &table_[size_t(index)];
    if (folder->walked)
        return Step::Continue;
    folder->walked = true;
    const QString folderPath = folder->path;
    const QString folderName = OwnName(folderPath);
    // Names the folder gave that cannot be listed: told once per run, logged every time.
    const std::vector<QByteArray> improper = folder->improperNames;
    for (const QByteArray& bytes : improper)
        IsNameValid(state_, host_, bytes, folderPath);
    // Compared without case, so "Recovery-Mode" counts as well.
    const bool nestedRecoveryParent =
        folderName.compare(QLatin1String("recovery-mode"), Qt::CaseInsensitive) == 0;
    const size_t count = folder->entries.size();
    for (size_t e = 0; e < count; ++e) {
        // The entry is copied and table_ is indexed anew on each turn, because AddToFolderArray
        // may move the table and leave `folder` pointing at old storage.
        const ListedName entry = table_[size_t(index)].entries[e];
        if (YieldAndCheck())
            return Step::EndRoutine;
        strDirEntry = entry.name;
        if (entry.kind == ObjectKind::Folder) {
            // A recovery folder inside a recovery folder of the same name is left alone.
            if (fullWalk && nestedRecoveryParent &&
                entry.name.compare(QLatin1String("recovery-mode"), Qt::CaseInsensitive) == 0) {
                Log(QStringLiteral(" Skipped ") + JoinPath(folderPath, entry.name) +
                    QStringLiteral(" as nested Recovery-Mode folders are not allowed (Ubuntu)."));
                continue;
            }
            if (fullWalk) {
                ++table_[size_t(index)].foldersInFolder;
                // Counts cover every folder walked, but subfolders and searched files beyond the
                // root are taken only with subfolders included. Without them, a full walk tables
                // just the root and its direct subfolders, which is what the folder-count columns
                // need.
                if (criteria.includeSubFolders || index == 0)
                    AddToFolderArray(index, entry.name);
                if (YieldAndCheck())
                    return Step::EndRoutine;
            } else {
                // A level-one walk hangs every subfolder on the root.
                AddToFolderArray(0, entry.name);
            }
        } else {
            if (fullWalk) {
                ++table_[size_t(index)].filesInFolder;
                if (criteria.includeSubFolders || index == 0) {
                    if (TrackFileSearched())
                        return Step::EndRoutine;
                }
            } else if (TrackFileSearched()) {
                return Step::EndRoutine;
            }
        }
    }
    // The marker comes back so later error records name no stale entry.
    strDirEntry = kDirMarker;
    return Step::Continue;
}

void SearchEngine::BuildTable(bool fullWalk) {
    const QString routine = fullWalk ? QStringLiteral("BuildSubFoldersArray")
                                     : QStringLiteral("BuildSubFoldersArrayLevelOne");
    // The search folder's own entries may have been read by the root search already.
    if (table_.empty() || table_[0].path != strSearchRoot) {
        EraseFolderTable();
        TabledFolder root;
        root.path = strSearchRoot;
        table_.push_back(std::move(root));
    } else {
        // Keeping entry 0 keeps its read entries, so the root is not read again; the old
        // subfolders are dropped and the counts zeroed so the walk counts afresh.
        table_.resize(1);
        table_[0].walked = false;
        table_[0].filesInFolder = 0;
        table_[0].foldersInFolder = 0;
    }
    lngLastFolderIndex = 0;
    host_.ShowCurrentFolder(QStringLiteral("Building list of folders with - ") + strSearchRoot,
                            true);
    // Workers read the tabled folders ahead of the walk, and look up the files the first pattern
    // will examine; they end with the walk, which has taken every folder back by then.
    struct EndReadAhead {
        std::unique_ptr<FolderReadAhead>& readAhead;
        ~EndReadAhead() { readAhead.reset(); }
    } endReadAhead{readAhead_};
    // Workers are started only for a full walk with threads configured.
    if (fullWalk && intReadAheadThreads > 0) {
        // Only the kinds that examine files let the workers look files up ahead.
        const bool examinesFiles = criteria.kind == FindFiles || criteria.kind == FindAllObjects ||
                                   criteria.kind == FindEmptyFiles;
        readAhead_ = std::make_unique<FolderReadAhead>(intReadAheadThreads, nameTest_,
                                                       examinesFiles, holes_);
    }
    // A level-one build walks the root alone and stops there.
    if (!fullWalk) {
        WalkFolder(0, false, routine);
        RaiseExaminedCounters();
        return;
    }
    // Breadth-first by levels: levelStart to levelEnd is the level being walked, and walking it
    // appends the next. Traced: walking 0 tables 1 to 3; then 1 to 3 are walked and table 4 to 6;
    // when a level adds nothing, levelStart passes lngLastFolderIndex and the loop ends.
    qint64 levelStart = 0;
    qint64 levelEnd = 0;
    while (levelStart <= lngLastFolderIndex) {
        for (qint64 i = levelStart; i <= levelEnd; ++i) {
            host_.ShowCurrentFolder(
                QStringLiteral("Building list of folders with - ") + table_[size_t(i)].path, false);
            const Step step = WalkFolder(qint32(i), true, routine);
            // A folder passed over (NextFolder) just lets the level go on; only EndRoutine stops
            // the build.
            if (step == Step::EndRoutine)
                return;
        }
        levelStart = levelEnd + 1;
        levelEnd = lngLastFolderIndex;
        RaiseExaminedCounters();
        if (YieldAndCheck())
            return;
    }
}

void SearchEngine::BuildSubFoldersArray() {
    BuildTable(true);
}

void SearchEngine::BuildSubFoldersArrayLevelOne() {
    BuildTable(false);
}

void SearchEngine::BuildSubFoldersArrayLikeOp() {
    // The like-op build runs only when the table holds no more than the root or the root is not
    // yet walked, so a table built by the plain build is reused.
    if (table_.size() <= 1 || !table_[0].walked)
        BuildTable(true);
}

void SearchEngine::BuildSubFoldersArrayLevelOneLikeOp() {
    if (table_.size() <= 1 || !table_[0].walked)
        BuildTable(false);
}

// ---------------------------------------------------------------- Find routines

bool SearchEngine::PatternFitsPathLimit(const QString& folder, const QString& routine) {
    // Under NOT every name is read, so "*" stands in the pattern measured against the limit.
    const QString pattern = JoinPath(
        folder, criteria.notMatching ? QStringLiteral("*") : state_.searchFor.strCurrentSearchFor);
    strDirPattern = pattern;
    if (pattern.size() <= state_.platform.limits.maxPath)
        return true;
    NotifyPathTooLong(state_, pattern, QString(), routine, QStringLiteral("frmSearch"));
    // Too long a pattern stops the whole search, and the stop flag ends the routine at its next
    // poll.
    blnStopClicked = true;
    return false;
}

// lower_bound needs infosAhead sorted by entry index. The pointer points into the table and stays
// valid only until the folder's infos are cleared or the table changes.
const ObjectInfo* SearchEngine::InfoAhead(qint32 folderIndex, size_t entryIndex) const {
    const std::vector<EntryInfoAhead>& infos = table_[size_t(folderIndex)].infosAhead;
    const auto found = std::lower_bound(
        infos.begin(), infos.end(), entryIndex,
        [](const EntryInfoAhead& info, size_t entry) { return info.entry < entry; });
    return found != infos.end() && found->entry == entryIndex ? &found->info : nullptr;
}

// Tests one listed entry in turn: name, look-up (taken from the workers or made here), not a
// folder, attributes, date, size or emptiness, shortcut target, then the row. Any failing test
// gives Continue with no row. rowAdded and ended tell the caller about oneEach and a stop.
SearchEngine::Step SearchEngine::ExamineFile(qint32 folderIndex, size_t entryIndex, bool emptyFiles,
                                             const QString& routine, bool* rowAdded, bool* ended) {
    *rowAdded = false;
    *ended = false;
    // A copy: the error handler may let events run while it asks.
    const ListedName entry = table_[size_t(folderIndex)].entries[entryIndex];
    // The name test comes first and needs no look-up, so most entries cost nothing more.
    if (!nameTest_.Passes(entry.name))
        return Step::Continue;
    const QString folder = table_[size_t(folderIndex)].path;
    strDirEntry = entry.name;
    SearchHit found;
    found.name = entry.name;
    found.folder = folder;
    found.path = JoinPath(folder, entry.name);
    found.isFile = true;
    const ObjectInfo* ahead = InfoAhead(folderIndex, entryIndex);
    for (;;) {
        // The workers' look-up serves once, as the loop is left right away; a Retry can only
        // follow a look-up made here.
        if (ahead) {
            found.info = *ahead;
            break;
        }
        const FsResult result =
            StatObjectIn(StatFolder(folderIndex), entry.name, found.path, &found.info, holes_);
        if (result.ok())
            break;
        // An object that went away since the folder was read is passed over quietly.
        if (result.number == kErrFileNotFound || result.number == kErrPathNotFound) {
            // An entry gone since the folder was read is not an error and brings no record.
            return Step::Continue;
        }
        const int action =
            ReportError(result, routine, strDirEntry, folder, strDirPattern, kKindFile, found.path);
        if (action == Retry)
            continue;
        // GiveUp and ResumeNext skip this file; GiveUpFolder skips the rest of the folder; any
        // other action ends the routine.
        if (action == GiveUp || action == ResumeNext)
            return Step::Continue;
        if (action == GiveUpFolder)
            return Step::NextFolder;
        return Step::EndRoutine;
    }
    // An entry listed as a file that looks up as a folder is not a file hit.
    if (found.info.isFolder())
        return Step::Continue;
    if (!DoesObjectMatchAttributesSelected(found.info.attributes, true, masks)) {
        return Step::Continue;
    }
    ObjectDateAndSize object;
    // The folder is passed as both its long and short form, as paths here have no short form.
    if (!GetFileDate(state_, criteria.sizeDate.dateType, entry.name, folder, folder, &object,
                     &found.info))
        return Step::Continue;
    found.date = object.dtmObjectDate;
    if (emptyFiles) {
        // An empty-files search needs size 0 and then the date condition alone.
        if (found.info.size != 0)
            return Step::Continue;
        if (!FoundEmptyFileMeetsDateCriteria(criteria.sizeDate, found.date))
            return Step::Continue;
    } else {
        if (!FoundFileMeetsSizeAndDateCriteria(criteria.sizeDate, found.date, found.info.size)) {
            return Step::Continue;
        }
        // Without a shortcut reader a shortcut's target is unknown: only an empty filter passes it.
        if (IsShortcutName(entry.name) &&
            !(linkTargetTest_ ? linkTargetTest_->FoundFileMeetsLinkTargetCriteria(
                                    found.path, criteria.targetFilter, &found.link)
                              : criteria.targetFilter.isEmpty())) {
            return Step::Continue;
        }
    }
    // A file listed shows its sparse bit, also when the boxes left it undecided.
    if (found.info.holeNotAsked) {
        found.info.holeNotAsked = false;
        if (FileHasHoleIn(StatFolder(folderIndex), entry.name, found.path))
            found.info.attributes |= kAttrSparse;
    }
    // The indexes record which pattern and which search folder produced the row.
    found.searchForIndex = intSearchForIndex;
    found.searchFolderIndex = intSearchFolderIndex;
    // A row the host refuses is not counted, but the flags are still polled.
    if (host_.AddFileRow(found)) {
        *rowAdded = true;
        if (TrackFilesFound()) {
            *ended = true;
            return Step::EndRoutine;
        }
    } else if (YieldAndCheck()) {
        *ended = true;
        return Step::EndRoutine;
    }
    return Step::Continue;
}

// Reports through `outcome` only EndRoutine; a folder passed over, refused or ended early by
// oneEach leaves Continue so the caller moves on.
void SearchEngine::FindFilesOfFolder(qint32 index, bool emptyFiles, bool oneEach,
                                     const QString& routine, Step* outcome) {
    *outcome = Step::Continue;
    Step read = EnsureRead(index, routine);
    if (read == Step::EndRoutine) {
        *outcome = Step::EndRoutine;
        return;
    }
    if (read != Step::Continue)
        return;
    const QString folder = table_[size_t(index)].path;
    if (!PatternFitsPathLimit(folder, routine))
        return;  // the stop flag ends the routine at its next poll
    host_.ShowCurrentFolder(QStringLiteral("Current search folder - ") + folder,
                            lngRefreshInterval == 0);
    if (!table_[size_t(index)].improperNames.empty()) {
        // The walk logs these names; here they only bring the notice, when none was shown yet.
        const std::vector<QByteArray> improper = table_[size_t(index)].improperNames;
        for (const QByteArray& bytes : improper) {
            // The quiet flag is set around each call only, so the walk's own checks still log
            // normally.
            state_.notices.blnQuietNameCheck = true;
            IsNameValid(state_, host_, bytes, folder);
            state_.notices.blnQuietNameCheck = false;
        }
    }
    strDirEntry = kDirMarker;
    // The look-ups made ahead serve this examination only; a later pattern looks up afresh.
    struct ForgetInfosAhead {
        std::vector<TabledFolder>& table;
        qint32 index;
        ~ForgetInfosAhead() {
            // The size check guards against a table cleared while the folder was examined.
            if (size_t(index) < table.size())
                std::vector<EntryInfoAhead>().swap(table[size_t(index)].infosAhead);
        }
    } forget{table_, index};
    const size_t count = table_[size_t(index)].entries.size();
    for (size_t e = 0; e < count; ++e) {
        // Folders are tabled and examined by the folder routines, not here.
        if (table_[size_t(index)].entries[e].kind == ObjectKind::Folder)
            continue;
        bool added = false;
        bool ended = false;
        const Step step = ExamineFile(index, e, emptyFiles, routine, &added, &ended);
        if (step == Step::EndRoutine) {
            *outcome = Step::EndRoutine;
            return;
        }
        if (step == Step::NextFolder)
            return;
        // With oneEach the first file added ends the folder.
        if (added && oneEach)
            return;
    }
    strDirEntry = kDirMarker;
}

// Starts a new table with the root when none matches the search folder. The root's entries read
// here are kept for the later build.
void SearchEngine::FindFilesAtRoot() {
    if (table_.empty() || table_[0].path != strSearchRoot) {
        EraseFolderTable();
        TabledFolder root;
        root.path = strSearchRoot;
        table_.push_back(std::move(root));
    }
    if (YieldAndCheck())
        return;
    // The outcome is not needed: the caller polls the flags right after.
    Step outcome;
    FindFilesOfFolder(0, false, criteria.oneEach, QStringLiteral("FindFilesAtRoot"), &outcome);
}

void SearchEngine::FindEmptyFilesAtRoot() {
    if (table_.empty() || table_[0].path != strSearchRoot) {
        EraseFolderTable();
        TabledFolder root;
        root.path = strSearchRoot;
        table_.push_back(std::move(root));
    }
    if (YieldAndCheck())
        return;
    Step outcome;
    FindFilesOfFolder(0, true, false, QStringLiteral("FindEmptyFilesAtRoot"), &outcome);
}

// `index` is taken by reference so the caller's position moves with it. RunSearchLoops starts at
// 1, as the root's files were examined at the root. table_.size() is read on every turn.
void SearchEngine::FindFilesInSubFolders(qint64& index) {
    for (; index < qint64(table_.size()); ++index) {
        if (YieldAndCheck())
            return;
        Step outcome;
        FindFilesOfFolder(qint32(index), false, criteria.oneEach,
                          QStringLiteral("FindFilesInSubFolders"), &outcome);
        if (outcome == Step::EndRoutine)
            return;
    }
}

// Like FindFilesInSubFolders, with only size-0 files and no oneEach.
void SearchEngine::FindEmptyFilesInSubFolders(qint64& index) {
    for (; index < qint64(table_.size()); ++index) {
        if (YieldAndCheck())
            return;
        Step outcome;
        FindFilesOfFolder(qint32(index), true, false, QStringLiteral("FindEmptyFilesInSubFolders"),
                          &outcome);
        if (outcome == Step::EndRoutine)
            return;
    }
}

// Examines a tabled folder by its own name. dateRead turns false only when the folder cannot be
// looked up, is no longer a folder, or its date cannot be read. A folder that merely fails the
// name, attribute or date test keeps it true.
SearchEngine::Step SearchEngine::ExamineFolder(qint32 index, const QString& routine, bool* dateRead,
                                               bool* ended) {
    *dateRead = true;
    *ended = false;
    const QString path = table_[size_t(index)].path;
    strFolderName = OwnName(path);
    if (!nameTest_.Passes(strFolderName))
        return Step::Continue;
    SearchHit found;
    found.name = strFolderName;
    // The parent of "/a/b" is "/a"; the max keeps "/" for "/a".
    found.folder = path.left(std::max<qsizetype>(path.size() - strFolderName.size() - 1, 1));
    found.path = path;
    found.isFile = false;
    for (;;) {
        // Folders are looked up by full path, without the cached descriptor.
        const FsResult result = StatObject(path, &found.info);
        if (result.ok())
            break;
        *dateRead = false;
        if (result.number == kErrFileNotFound || result.number == kErrPathNotFound) {
            return Step::Continue;
        }
        const int action = ReportError(result, routine, strFolderName, path,
                                       QStringLiteral("'") + strSearchRoot + QStringLiteral("'"),
                                       kKindFolder, path);
        // dateRead is set back so a successful retry is not counted as unreadable.
        if (action == Retry) {
            *dateRead = true;
            continue;
        }
        // Every skipping action passes over this folder alone; the loop goes on to the next.
        if (action == GiveUp || action == GiveUpFolder || action == ResumeNext) {
            return Step::Continue;
        }
        return Step::EndRoutine;
    }
    if (!found.info.isFolder()) {
        *dateRead = false;
        return Step::Continue;
    }
    if (!DoesObjectMatchAttributesSelected(found.info.attributes, false, masks)) {
        return Step::Continue;
    }
    ObjectDateAndSize object;
    if (!GetDirDate(state_, criteria.sizeDate.dateType, path, path, &object, &found.info)) {
        *dateRead = false;
        return Step::Continue;
    }
    found.date = object.dtmObjectDate;
    if (!FoundFolderMeetsDateCriteria(criteria.sizeDate, found.date))
        return Step::Continue;
    found.searchForIndex = intSearchForIndex;
    found.searchFolderIndex = intSearchFolderIndex;
    // Counts come from the table build's walk and stay zero for a folder walked only at level one.
    found.filesInFolder = table_[size_t(index)].filesInFolder;
    found.foldersInFolder = table_[size_t(index)].foldersInFolder;
    if (host_.AddFolderRow(found)) {
        if (TrackDirsFound()) {
            *ended = true;
            return Step::EndRoutine;
        }
    } else if (YieldAndCheck()) {
        *ended = true;
        return Step::EndRoutine;
    }
    return Step::Continue;
}

void SearchEngine::FindFoldersInSubFolders(qint64& index) {
    // Starting at 1 skips the search folder itself, which is never listed as a hit.
    for (; index < qint64(table_.size()); ++index) {
        host_.ShowCurrentFolder(
            QStringLiteral("Current search folder - ") + table_[size_t(index)].path,
            lngRefreshInterval == 0);
        if (YieldAndCheck())
            return;
        bool dateRead = false;
        bool ended = false;
        const Step step = ExamineFolder(qint32(index), QStringLiteral("FindFoldersInSubFolders"),
                                        &dateRead, &ended);
        if (step == Step::EndRoutine)
            return;
    }
}

void SearchEngine::FindFoldersInSubFoldersLikeOp(qint64& index) {
    // The like-op table is the same table, so the plain routine serves.
    FindFoldersInSubFolders(index);
}

bool SearchEngine::FolderIsEmpty(qint32 index) const {
    const TabledFolder& folder = table_[size_t(index)];
    // A folder not read, or skipped, is never empty; unlistable names count as content, so a
    // folder holding only such names is not listed.
    return folder.read && !folder.notWalked && folder.entries.empty() &&
           folder.improperNames.empty();
}

void SearchEngine::FindEmptyFoldersInSubFolders(qint64& index) {
    const QString routine = QStringLiteral("FindEmptyFoldersInSubFolders");
    for (; index < qint64(table_.size()); ++index) {
        host_.ShowCurrentFolder(
            QStringLiteral("Current search folder - ") + table_[size_t(index)].path,
            lngRefreshInterval == 0);
        // The read comes before the poll, and only a folder read successfully and empty goes on to
        // be examined.
        const Step read = EnsureRead(qint32(index), routine);
        if (read == Step::EndRoutine)
            return;
        if (YieldAndCheck())
            return;
        if (read != Step::Continue || !FolderIsEmpty(qint32(index)))
            continue;
        bool dateRead = false;
        bool ended = false;
        if (ExamineFolder(qint32(index), routine, &dateRead, &ended) == Step::EndRoutine)
            return;
    }
}

void SearchEngine::FindEmptyFoldersInSubFoldersLikeOp(qint64& index) {
    FindEmptyFoldersInSubFolders(index);
}

void SearchEngine::FindFilesAndFoldersInSubFolders(qint64& index) {
    const QString routine = QStringLiteral("FindFilesAndFoldersInSubFolders");
    for (; index < qint64(table_.size()); ++index) {
        // With a size condition no folder rows are made, as a folder has no size; only files are
        // examined.
        if (!criteria.sizeDate.SizeChecked()) {
            bool dateRead = true;
            bool ended = false;
            if (ExamineFolder(qint32(index), routine, &dateRead, &ended) == Step::EndRoutine) {
                return;
            }
            // A folder whose date cannot be read is passed over with its files.
            if (!dateRead)
                continue;
        }
        if (YieldAndCheck())
            return;
        Step outcome;
        FindFilesOfFolder(qint32(index), false, false, routine, &outcome);
        if (outcome == Step::EndRoutine)
            return;
    }
}

void SearchEngine::FindFilesAndFoldersInSubFoldersLikeOp(qint64& index) {
    // Both kinds of patterns use one table, so the one-visit routine serves them.
    FindFilesAndFoldersInSubFolders(index);
}

// ---------------------------------------------------------------- the loops

SearchEnd SearchEngine::RunSearchLoops() {
    const int folderCount = state_.searchFolders.intSearchFolderCount;
    const int patternCount = state_.searchFor.intSearchForCount;
    // Program and data folders are compared with each search folder to set the application-folder
    // flags.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString dataFolder = RemoveTrailingSlash(state_.paths.strDataFolder);
    const QString kind = KindLogText();
    // A stop comes back as Stopped; an early end by Next comes back as Skipped.
    auto ended = [this]() { return blnStopClicked ? SearchEnd::Stopped : SearchEnd::Skipped; };
    // A folder met twice is read once in the whole search, whichever search folder met it.
    walkedFolders_.clear();
    lngFoldersReadAhead = 0;
    struct ForgetWalkedFolders {
        std::set<std::pair<std::uint64_t, std::uint64_t>>& folders;
        ~ForgetWalkedFolders() { folders.clear(); }
    } forget{walkedFolders_};

    // The folder and pattern arrays are 1-based.
    for (intSearchFolderIndex = 1; intSearchFolderIndex <= folderCount; ++intSearchFolderIndex) {
        // Each search folder begins with an empty table, built again on its first pattern.
        EraseFolderTable();
        // Each pattern restarts the files-searched counter and the folder base from these values,
        // so examining one folder for several patterns does not add to the shown totals.
        const qint64 fileBase = lngFilesExaminedShown;
        const qint64 folderBase = lngFoldersExaminedShown;
        SetSearchRoot(state_.searchFolders.strSearchFolder[size_t(intSearchFolderIndex)]);
        const AppFolderFlags appFolder = ComputeAppFolderFlags(
            strSearchRoot, programFolder, dataFolder, state_.systemInfo.intWinBuild,
            state_.paths.blnAppInProtectedFolder, virtualStore);
        blnSearchInAppFolder = appFolder.blnSearchInAppFolder;
        blnSearchIsAppFolder = appFolder.blnSearchIsAppFolder;

        for (intSearchForIndex = 1; intSearchForIndex <= patternCount; ++intSearchForIndex) {
            const QString pattern = state_.searchFor.strSearchFor[size_t(intSearchForIndex)];
            Log(QStringLiteral(" Start portion of search for ") + kind + QStringLiteral(" with ") +
                pattern + QStringLiteral(" in ") + strSearchRoot);
            lngFilesSearched = fileBase;
            lngFoldersBefore = folderBase;
            SetCurrentPattern(pattern);
            host_.ShowSearchFor(QStringLiteral("Current search string - ") +
                                (criteria.notMatching ? QStringLiteral("Not ") : QString()) +
                                pattern);
            host_.ShowCurrentFolder(QStringLiteral("Current search folder - ") + strSearchRoot,
                                    true);
            if (YieldAndCheck())
                return ended();
            // Error records made before any folder read name the root joined with the pattern.
            strDirPattern = JoinPath(strCurrentFolder, pattern);

            // File kinds first examine the search folder's own files.
            switch (criteria.kind) {
                case FindFiles:
                case FindAllObjects:
                    FindFilesAtRoot();
                    if (YieldAndCheck())
                        return ended();
                    break;
                case FindEmptyFiles:
                    FindEmptyFilesAtRoot();
                    break;
                default:
                    break;
            }
            host_.ShowSearching();
            host_.SelectNone();

            // Position 1 skips the root in every Find routine below.
            qint64 position = 1;
            if (criteria.includeSubFolders) {
                // Only the first pattern builds the table; later patterns reuse it, and a like-op
                // pattern only sets its flag once.
                if (intSearchForIndex == 1) {
                    BuildSubFoldersArray();
                    if (blnLikeOpPattern) {
                        blnLikeOpTableBuilt = true;
                        BuildSubFoldersArrayLikeOp();
                    }
                } else if (blnLikeOpPattern && !blnLikeOpTableBuilt) {
                    blnLikeOpTableBuilt = true;
                    BuildSubFoldersArrayLikeOp();
                }
                if (YieldAndCheck())
                    return ended();
                SetRefreshCounters();
                switch (criteria.kind) {
                    case FindFiles:
                        FindFilesInSubFolders(position);
                        break;
                    case FindAllObjects:
                        if (blnLikeOpPattern) {
                            FindFilesAndFoldersInSubFoldersLikeOp(position);
                        } else {
                            FindFilesAndFoldersInSubFolders(position);
                        }
                        break;
                    case FindEmptyFolders:
                        // Empty kinds redraw on every row.
                        lngRefreshInterval = 0;
                        if (blnLikeOpPattern) {
                            FindEmptyFoldersInSubFoldersLikeOp(position);
                        } else {
                            FindEmptyFoldersInSubFolders(position);
                        }
                        break;
                    case FindEmptyFiles:
                        lngRefreshInterval = 0;
                        FindEmptyFilesInSubFolders(position);
                        break;
                    case FindFolders:
                        // Folder searches redraw by folder count.
                        SetRefreshCountersFolders();
                        if (blnLikeOpPattern) {
                            FindFoldersInSubFoldersLikeOp(position);
                        } else {
                            FindFoldersInSubFolders(position);
                        }
                        break;
                }
            } else {
                // Only the search folder's own files were wanted (a folder has no size).
                if (criteria.sizeDate.SizeChecked())
                    continue;
                if (intSearchForIndex == 1) {
                    // The folder-count columns need the full walk, which without subfolders tables
                    // only the root's direct subfolders.
                    if (criteria.folderCountColumnsShown) {
                        BuildSubFoldersArray();
                    } else {
                        BuildSubFoldersArrayLevelOne();
                    }
                    if (blnLikeOpPattern)
                        blnLikeOpTableBuilt = true;
                } else if (blnLikeOpPattern && !blnLikeOpTableBuilt) {
                    // No rebuild is needed: the table from the first pattern serves, so only the
                    // flag is set.
                    blnLikeOpTableBuilt = true;
                    if (YieldAndCheck())
                        return ended();
                }
                SetRefreshCounters();
                switch (criteria.kind) {
                    case FindFolders:
                        SetRefreshCountersFolders();
                        FindFoldersInSubFolders(position);
                        break;
                    case FindAllObjects:
                        // The search folder's files were examined at the root; here only its
                        // tabled subfolders are examined as folders.
                        FindFoldersInSubFolders(position);
                        break;
                    case FindEmptyFolders:
                        lngRefreshInterval = 0;
                        FindEmptyFoldersInSubFolders(position);
                        break;
                    default:
                        break;
                }
            }
            // Each pattern ends with a poll so a click during its last folder takes effect before
            // the next pattern.
            if (YieldAndCheck())
                return ended();
        }
    }
    // Every folder and pattern ran without Stop or Next.
    return SearchEnd::Normal;
}

}  // namespace korvane
