/*
 * Finds the files under a search root whose names resemble one playlist entry's name, and stores
 * them as hits in the application state. MakeSimilarNamePatterns cuts the name into words and
 * builds three wildcard patterns. FindSimilar runs each pattern in turn: first against the root's
 * files, then against a breadth-first table of subfolders built by BuildSubFoldersArray. Folder
 * listings are cached by path in listings_. When keepListings_ is set, a walk that read every
 * folder is kept with its notices; it is replayed for later patterns and entries, and indexed so
 * names can be found by substring instead of by reading each folder. Changing the root through
 * SetRoot drops the cached listings and walks, and TakeCandidate collects at most 500 distinct
 * paths per entry.
 */
#include "playlists/SimilarNames.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/YieldToEvents.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "search/FolderReader.h"
#include "search/NameMatching.h"
#include "search/SearchEngine.h"
#include "search/SearchParsing.h"
#include "search/SkippedObjects.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Module name handed to every LogError and ErrorTail call in this file.
const QString kModule = QStringLiteral("frmDialog");
// Line break placed between the lines of every message and notice built here.
const QString kBreak = QStringLiteral("\r\n");
// Action name under which TakeCandidate compares a path with the entry path passed in, rather than
// with the window's stored entry path.
const QString kPathAndNames = QStringLiteral("Path and Names");

// Limits of the search's tables: words of a name, candidates of an entry, and the hit index
// from which names below the root are passed over.
constexpr int kMaxWords = 101;
// TakeCandidate takes no path once this many distinct ones were met for an entry, and
// FindInKeptWalk may then stop visiting files.
constexpr int kMaxCandidates = 500;
// Hit indexes start at 1 and root hits raise them too, so a subfolder file is taken only while
// root and subfolder hits together number fewer than 98.
constexpr long kSubFolderHitLimit = 99;

// A notice with one OK button, which closing the window answers too.
void ShowOkNotice(Prompter& prompter, const QString& window, const QString& caption,
                  const QString& text) {
    PromptRequest notice;
    notice.window = window;
    notice.caption = caption;
    notice.text = text;
    // The OK button, the focus answer and the close answer all use 1, and the prompt's result is
    // not used here.
    notice.buttons.push_back({QStringLiteral("cmdOk"), QStringLiteral("OK"), 1, {}});
    notice.focusAnswer = 1;
    notice.closeAnswer = 1;
    prompter.ShowPrompt(notice);
}

// The text of a word from `from` to `to` (1-based, inclusive), empty when the range is.
QString Mid1(const QString& text, int from, int to) {
    // A 1-based inclusive slice: Mid1("ab cd", 4, 5) takes mid(3, 2), giving "cd". A start below 1
    // or an end before the start gives an empty string instead of passing odd arguments to mid.
    if (to < from || from < 1)
        return {};
    return text.mid(from - 1, to - from + 1);
}

// Position (1-based) of the first blank at or after `start`, 0 when none.
int InStrBlank(const QString& text, int start) {
    // A start below 1 counts as 1, and a start past the end gives 0. indexOf is 0-based, so the
    // position is shifted both ways: InStrBlank("ab cd", 1) finds index 2 and returns 3.
    if (start < 1)
        start = 1;
    if (start > text.size())
        return 0;
    const qsizetype at = text.indexOf(QLatin1Char(' '), start - 1);
    return at < 0 ? 0 : int(at) + 1;
}

bool Like(const QString& text, const QString& pattern) {
    // Whole-text wildcard match, with the pattern compiled afresh on each call.
    return LikePattern(pattern).Matches(text);
}

// Words that say nothing of a title: dashes, a blank, "the", and numbers of one, two or four
// digits (track numbers, years), with or without a closing parenthesis.
bool IsDroppedWord(const QString& word) {
    if (word == QLatin1String("-") || word == QLatin1String("~") || word == QLatin1String(" "))
        return true;
    // "the" is dropped in any letter case.
    if (word.compare(QLatin1String("THE"), Qt::CaseInsensitive) == 0)
        return true;
    // Each pattern must match the whole word, so "12" or "2001)" is dropped while "123" or "12a"
    // is kept.
    for (const char* pattern : {"#", "##", "####", "#)", "##)", "####)"}) {
        if (Like(word, QString::fromLatin1(pattern)))
            return true;
    }
    return false;
}

bool IsYearRankWord(const QString& word) {
    // Four digits, a dash and three digits; such a word is not used as the first or last word of a
    // pattern.
    return Like(word, QStringLiteral("####-###"));
}

QString ClosingWord(QString word) {
    // Only one closing parenthesis is removed, so "Song))" becomes "Song)". The last word of each
    // pattern goes through this, so "(Live)" leaves "(Live" and a name where other text follows it
    // still matches.
    if (word.endsWith(QLatin1Char(')')))
        word.chop(1);
    return word;
}

// Upper case one code point at a time, as the wildcard match compares.
QString UpperPerCodePoint(QStringView text) {
    // Each code point is mapped on its own by the one-to-one mapping of QChar::toUpper, so the
    // result has as many code points as the input. A lone surrogate has no case and stays as it
    // is.
    QString upper;
    upper.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t ch = text[i].unicode();
        qsizetype width = 1;
        // A surrogate pair is joined into one code point first, so letters outside the basic plane
        // are upper-cased too.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const char32_t up = QChar::toUpper(ch);
        if (QChar::requiresSurrogates(up)) {
            upper += QChar(QChar::highSurrogate(up));
            upper += QChar(QChar::lowSurrogate(up));
        } else {
            upper += QChar(char16_t(up));
        }
        i += width;
    }
    return upper;
}

// The longest run of characters of a similar-name pattern that stand for themselves ("*" and
// "?" are wildcards; a pattern holding "[" or "#" is escaped, so those are literal), upper-cased.
QString LongestLiteralRun(const QString& pattern) {
    // Only a strictly longer run replaces the best one, so ties keep the earlier run: "Abc?de"
    // gives the runs "Abc" and "de" and returns "ABC".
    QString best;
    QString run;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?')) {
            if (run.size() > best.size())
                best = run;
            run.clear();
        } else {
            run += c;
        }
    }
    // The run after the last wildcard is checked here, since no wildcard follows to close it.
    if (run.size() > best.size())
        best = run;
    return UpperPerCodePoint(best);
}

}  // namespace

// ---------------------------------------------------------------- words and patterns

SimilarNamePatterns MakeSimilarNamePatterns(const QString& strName) {
    // Worked example, "Artist - Song Title": blanks at 7, 9 and 14, plus the end mark 20, cut the
    // words "Artist", "-", "Song" and "Title". The dash is dropped, leaving three kept words with
    // first 0, last 2 and prev 1. The patterns are then "*Artist*Song*Title*", "*Artist*Title*"
    // and "*Artist*Song*".
    SimilarNamePatterns p;
    const QString& s = strName;
    const int length = int(s.size());
    // Dropped words take no slot, and once kMaxWords words are kept the rest of the name is
    // ignored, so word indexes below count kept words only.
    auto keep = [&](const QString& word) {
        if (IsDroppedWord(word) || p.keptCount >= kMaxWords)
            return;
        p.words.push_back(word);
        ++p.keptCount;
    };

    // The first separator is looked for from position 3, so a blank at position 1 or 2 never
    // separates two words.
    const int firstSeparator = InStrBlank(s, 3);
    if (firstSeparator == 0) {
        // No word can be cut: only the text after a blank at the start counts, as word 0.
        const int blank = InStrBlank(s, 1);
        if (blank == 1 || blank == 2) {
            // mid is 0-based, so it takes the text just after the blank. This word is pushed
            // without keep, so keptCount stays 0.
            const QString word = s.mid(blank);
            if (word != QLatin1String("-") && word != QLatin1String("~"))
                p.words.push_back(word);
        }
    } else {
        std::vector<int> separators{firstSeparator};
        for (;;) {
            // Each search starts two past the previous blank, so the character right after a blank
            // is never a separator. The end is marked one past the last character, so the last
            // word runs to the end.
            const int next = InStrBlank(s, separators.back() + 2);
            if (next == 0) {
                separators.push_back(length + 1);
                break;
            }
            separators.push_back(next);
        }
        // A leading blank is left out of the first word.
        const int firstStart = s.startsWith(QLatin1Char(' ')) ? 2 : 1;
        keep(Mid1(s, firstStart, separators[0] - 1));
        for (size_t k = 1; k < separators.size(); ++k)
            keep(Mid1(s, separators[k - 1] + 1, separators[k] - 1));
    }

    auto word = [&](int index) {
        return index >= 0 && size_t(index) < p.words.size() ? p.words[size_t(index)] : QString();
    };
    // A four-digit-dash-three-digit first word is passed over, so the patterns start at the second
    // word.
    p.first = IsYearRankWord(word(0)) ? 1 : 0;
    const int n = p.keptCount;
    if (n >= 2) {
        const QString lastWord = word(n - 1);
        // With two or more kept words, the last one is used unless it is such a number or empty,
        // in which case the one before it is used. With fewer words, index 1 is used, which is
        // then empty.
        p.last = (IsYearRankWord(lastWord) || lastWord.isEmpty()) ? n - 2 : n - 1;
    } else {
        p.last = 1;
    }
    // prev is the word before last, or last itself when last is 0 or 1.
    p.prev = p.last > 1 ? p.last - 1 : p.last;

    // Pattern 0 holds every word from first to last, pattern 1 the first and last, and pattern 2
    // the first and prev. Each begins and ends with "*" and has "*" between words, a shape
    // FindInKeptWalk relies on.
    QString all = QStringLiteral("*");
    for (int k = p.first; k <= p.last; ++k)
        all += (k == p.last ? ClosingWord(word(k)) : word(k)) + QLatin1Char('*');
    p.patterns[0] = all;
    p.patterns[1] = QLatin1Char('*') + word(p.first) + QLatin1Char('*') +
                    ClosingWord(word(p.last)) + QLatin1Char('*');
    p.patterns[2] = QLatin1Char('*') + word(p.first) + QLatin1Char('*') +
                    ClosingWord(word(p.prev)) + QLatin1Char('*');
    return p;
}

// ---------------------------------------------------------------- the walk and its index

struct SimilarNameSearch::WalkEvent {
    // The notices a disk walk gives, kept so ReplayWalk can give them again when the walk is
    // served from memory. folder is the path concerned; name is set only for an improper name.
    enum Kind { NestedRecovery, ImproperName, SameFolder, AllUsers } kind;
    QString folder;
    QString name;
};

// One breadth-first walk under root. folders, listings, devices, parents and skipped are parallel
// vectors indexed by folder number, with 0 the root, and AddToFolderArray grows them together.
struct SimilarNameSearch::Walk {
    QString root;
    std::vector<QString> folders;  // 0 the root
    // The listing of each folder, null where the folder is not searched (a trash folder, a
    // folder met before, a pseudo file system, or one that could not be read).
    std::vector<std::shared_ptr<const SimilarListing>> listings;
    // Device of each folder's listing, 0 until the folder is read; compared with the parent's
    // device to find where a mount begins.
    std::vector<std::uint64_t> devices;
    // Index in folders of each folder's parent; the root is its own parent.
    std::vector<size_t> parents;
    // Folders left out for good: met before under another path, or a pseudo file system.
    std::vector<char> skipped;
    // The (device, inode) pair of every listed folder, used to notice a folder reached again under
    // another path.
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::vector<WalkEvent> events;
    bool clean = true;  // every folder was read: the walk can be served from memory

    // The files of the walk, root first, in walk order; their upper-cased names in UTF-8 joined
    // by "/" (no name holds one), for finding a word in all of them at once.
    bool indexed = false;
    std::vector<std::pair<int, int>> files;  // folder, entry
    // One extra offset, the total size, follows the last file, so file i spans offsets[i] to
    // offsets[i+1]-1 with its '/' left out. For example, "A.MP3/B.OGG/" has offsets 0, 6 and 12.
    std::vector<size_t> offsets;             // start of each file's name in `upperNames`
    QByteArray upperNames;
    // The files whose names hold a word, by word: entries of a playlist share their first
    // words (an artist), so most words are looked for once.
    QHash<QByteArray, std::shared_ptr<const std::vector<int>>> holding;
    // Total number of indexes stored in holding, used to bound its memory.
    size_t holdingSize = 0;
    // Number of root files; they occupy files[0, rootFiles).
    size_t rootFiles = 0;
    // Set when any indexed file has an improper name, so FindInKeptWalk cannot stop early at the
    // candidate cap.
    bool anyImproper = false;
    // Longest subfolder path, so one check tells whether every subfolder plus a pattern fits the
    // path limit.
    qsizetype longestFolder = 0;
};

SimilarNameSearch::SimilarNameSearch(AppState& state) : state_(state) {
    // Starts with a one-slot hit table, since hits are stored from index 1.
    EraseArrays();
}

SimilarNameSearch::~SimilarNameSearch() = default;

void SimilarNameSearch::SetRoot(const QString& root) {
    // Cached listings and walks belong to one root, so they are dropped only when the root
    // changes. The count of disk reads restarts on every call.
    if (root != state_.actionWindow.strDupSearchRoot)
        ForgetListings();
    state_.actionWindow.strDupSearchRoot = root;
    listingCount_ = 0;
}

void SimilarNameSearch::ForgetListings() {
    // Clearing tableWalk_ makes the next BuildSubFoldersArray copy the folder table again instead
    // of trusting the old one.
    tableWalk_ = nullptr;
    listings_.clear();
    keptWalk_.reset();
    currentWalk_.reset();
}

void SimilarNameSearch::EraseArrays() {
    // Slot 0 of both hit tables stays unused. The folder table is emptied and its last index set
    // to 0, so FindFilesInSubFolders walks nothing until BuildSubFoldersArray fills the table.
    state_.actionWindow.strSimHits.assign(1, QString());
    state_.actionWindow.lngSimHitSize.assign(1, 0);
    strSimFolder.clear();
    tableWalk_ = nullptr;
    lngSimFolderLast = 0;
}

const SimilarListing* SimilarNameSearch::ListFolder(const QString& path, bool isRoot,
                                                    FsResult* failure) {
    // With keeping on, a path is read from disk at most once per cache lifetime. A failed read is
    // never cached, so it is tried again next time.
    if (keepListings_) {
        const auto found = listings_.constFind(path);
        if (found != listings_.cend())
            return found->get();
    }
    FolderListing raw;
    FsResult result = ReadFolder(path, &raw, isRoot);
    // Counts real reads only; a cache hit returns before this.
    ++listingCount_;
    if (!result.ok()) {
        // A folder that may not be read is a bad name to the error handling, as in the search.
        if (result.number == kErrPermissionDenied)
            result.number = kErrBadFileName;
        *failure = result;
        return nullptr;
    }
    auto listing = std::make_shared<SimilarListing>();
    listing->device = raw.device;
    listing->inode = raw.inode;
    listing->entries.reserve(raw.entries.size() + raw.improperNames.size());
    for (ListedName& entry : raw.entries) {
        SimilarEntry e;
        // Any name containing ".m3u" in any letter case, including ".m3u8" and the middle of a
        // name, is flagged as a playlist and never becomes a hit.
        e.playlist = entry.name.contains(QLatin1String(".m3u"), Qt::CaseInsensitive);
        e.name = std::move(entry.name);
        e.kind = entry.kind;
        listing->entries.push_back(std::move(e));
    }
    // Raw names are sorted by bytes first, so two that show the same name keep a fixed order
    // through the stable sort below.
    std::sort(raw.improperNames.begin(), raw.improperNames.end());
    const QByteArray folderBytes = EncodePathBytes(GetFolderWithSlash(path));
    for (const QByteArray& bytes : raw.improperNames) {
        SimilarEntry e;
        e.name = ShownName(bytes);
        e.improper = true;
        struct stat st {};
        const QByteArray full = folderBytes + bytes;
        // lstat does not follow a link, so a link to a folder counts as a file; a failed lstat
        // also gives File.
        e.kind = ::lstat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? ObjectKind::Folder
                                                                            : ObjectKind::File;
        listing->entries.push_back(std::move(e));
    }
    // Name order, so which hits come first never depends on the order the disk keeps.
    std::stable_sort(listing->entries.begin(), listing->entries.end(),
                     [](const SimilarEntry& a, const SimilarEntry& b) { return a.name < b.name; });
    // Without keeping, the listing lives until the folder is read again.
    const SimilarListing* kept = listing.get();
    // listings_ owns the listing and replaces any earlier one for this path; BuildWalkOnDisk takes
    // the shared pointer from here to hold it in its walk.
    listings_.insert(path, std::move(listing));
    return kept;
}

bool SimilarNameSearch::ReportNoAccess(const FsResult& failure, const QString& path,
                                       const QString& routine, bool rootSearch) {
    // Returns false when there is no mount service, or the path is not on a real fixed, removable
    // or CD drive, leaving the failure to CommonExit.
    if (!state_.platform.mounts)
        return false;
    const MountEntry mount = state_.platform.mounts->MountOf(path);
    const bool drive =
        !mount.pseudo && (mount.kind == DriveKind::Fixed || mount.kind == DriveKind::Removable ||
                          mount.kind == DriveKind::CdRom);
    if (!drive)
        return false;
    const QString type = mount.fsType.toLower();
    // fuseblk is counted with the NTFS types.
    const bool ntfs = type == QLatin1String("ntfs") || type == QLatin1String("ntfs3") ||
                      type == QLatin1String("fuseblk");
    QStringList lines;
    if (ntfs) {
        // The firmer NTFS wording is given only for a subfolder failing in the subfolder search;
        // the root and other routines get the hedged wording.
        const bool subFolderSearch = routine == QLatin1String("FindFilesInSubFolders");
        lines = {path, QString(),
                 subFolderSearch && !rootSearch
                     ? QStringLiteral("you do not have security access and is NTFS filesystem.")
                     : QStringLiteral("you do not have security access and may be NTFS "
                                      "filesystem or share.")};
    } else {
        lines = {failure.description + QStringLiteral(" FAT Drive or other non-NTFS ") + path};
    }
    const QString message = lines.join(kBreak);
    // blnSkipNTFS silences both the box and the action log line, but the error log below is
    // written either way.
    if (!state_.options.blnSkipNTFS) {
        if (!state_.options.blnAutoMode) {
            if (state_.platform.prompter)
                state_.platform.prompter->MsgBox(message, vbOKOnly, {});
        } else {
            // In the action log, the first line is indented by one blank.
            lines.first().prepend(QLatin1Char(' '));
            WriteToActionLog(state_, TimedLines(state_, lines));
        }
    }
    LogError(state_, failure.number, failure.description, routine, kModule, path, path,
             state_.error.intErrAction, message, state_.actionWindow.strDupSearchRoot, kKindFolder);
    // The shared error message is cleared so the next error does not reuse it. Returning true
    // tells the caller to give up this folder without the error tail.
    state_.error.strErrMessage.clear();
    return true;
}

int SimilarNameSearch::CommonExit(const FsResult& failure, const QString& routine,
                                  const QString& path) {
    // Hands the failure and the last entry name reached to the shared error tail. Its answer
    // (Retry, ResumeNext, GiveUp, GiveUpFolder or another) decides what each caller does next.
    return ErrorTail(state_, failure, routine, kModule, strDirResult, path,
                     state_.actionWindow.strDupSearchRoot, kKindFolder);
}

bool SimilarNameSearch::StopAfterLongPath() const {
    const std::uint8_t answer = state_.answers.bytLongPathAnswer;
    // True only when the long-path question was asked and answered with skip, skip all or cancel;
    // FindSimilar then gives up the entry's remaining patterns.
    return state_.answers.blnLongPathAsked &&
           (answer == LongPathSkip || answer == LongPathSkipAll || answer == LongPathCancel);
}

void SimilarNameSearch::TakeCandidate(const QString& folder, const QString& name, long& lngHitIndex,
                                      const QString& strEntryPath) {
    // The candidate table is full: no further name can be told from a repeat, so none is taken.
    if (intSimCandidateCount >= kMaxCandidates)
        return;
    QString path = GetFolderWithSlash(folder) + name;
    // candidateSet_ is cleared per entry, so a file matched by several patterns is taken once.
    if (!candidateSet_.insert(path).second)
        return;  // met before for this entry
    // The entry's own file is counted and remembered as a candidate even though it is not made a
    // hit below.
    ++intSimCandidateCount;
    strSimCandidate.push_back(path);
    // For the "Path and Names" action the entry path passed in is compared; otherwise the one
    // stored in the action window is.
    const QString& keepOut = state_.action.strAction == kPathAndNames
                                 ? strEntryPath
                                 : state_.actionWindow.strSimEntryPath;
    // Letter case counts here: two names that differ only in case are two files.
    if (path == keepOut)
        return;
    // The hit table grows as needed, and lngHitIndex then points at the next free slot, so after a
    // search it is one past the last hit.
    if (state_.actionWindow.strSimHits.size() <= size_t(lngHitIndex))
        state_.actionWindow.strSimHits.resize(size_t(lngHitIndex) + 1);
    state_.actionWindow.strSimHits[size_t(lngHitIndex)] = std::move(path);
    ++lngHitIndex;
}

// ---------------------------------------------------------------- the searches

void SimilarNameSearch::FindSimilar(const QString& strName, long& lngHitIndex,
                                    const QString& strEntryPath) {
    // Candidate count, table (slot 0 unused) and set are reset, so every entry may take up to
    // kMaxCandidates paths.
    intSimCandidateCount = 0;
    strSimCandidate.assign(1, QString());
    candidateSet_.clear();
    // A plain skip answer covers only the entry it was given for, while skip all and cancel carry
    // over.
    if (state_.answers.bytLongPathAnswer == LongPathSkip)
        state_.answers.bytLongPathAnswer = LongPathContinue;

    const SimilarNamePatterns made = MakeSimilarNamePatterns(strName);
    // Hits are stored from slot 1 for each entry.
    lngHitIndex = 1;
    const int maxPath = state_.platform.limits.maxPath;
    for (const QString& pattern : made.patterns) {
        // '[' and '#' would act as wildcard syntax, so a pattern holding them is escaped before
        // matching, keeping '*' and '?' as wildcards.
        blnSimPatternEscape =
            pattern.contains(QLatin1Char('[')) || pattern.contains(QLatin1Char('#'));
        // When the root plus the pattern exceeds the path limit, the disk search is used so that
        // its too-long notice is given.
        const bool rootTooLong =
            GetFolderWithSlash(state_.actionWindow.strDupSearchRoot).size() + pattern.size() >
            qsizetype(maxPath);
        if (keepListings_ && keptWalk_ && keptWalk_->root == state_.actionWindow.strDupSearchRoot &&
            !rootTooLong) {
            // Root files only, taken from the kept walk's index.
            FindInKeptWalk(pattern, lngHitIndex, strEntryPath, true, false);
        } else {
            FindFilesAtRoot(pattern, lngHitIndex, strEntryPath);
        }
        if (StopAfterLongPath())
            return;
        long levelStart = 0;
        long levelEnd = 0;
        // The folder table is rebuilt or replayed for each pattern, so a replayed walk's notices
        // are given once per pattern.
        BuildSubFoldersArray(levelStart, levelEnd);
        // levelEnd is the last folder number, so 1 or more means the root has at least one
        // subfolder in the table.
        if (levelEnd >= 1) {
            // currentWalk_ is null only when the walk just served or stored is the kept one.
            const bool kept = keepListings_ && keptWalk_ && currentWalk_ == nullptr &&
                              keptWalk_->root == state_.actionWindow.strDupSearchRoot;
            if (kept) {
                IndexKeptWalk();
            }
            // The index is used only if the longest subfolder plus '/' plus the pattern fits the
            // path limit; otherwise each folder is searched on its own so that too-long paths get
            // their notices.
            if (kept && keptWalk_->longestFolder + 1 + pattern.size() <= qsizetype(maxPath)) {
                FindInKeptWalk(pattern, lngHitIndex, strEntryPath, false, true);
            } else {
                // Folder numbers start at 1, past the root already searched.
                long folderIndex = 1;
                FindFilesInSubFolders(folderIndex, pattern, lngHitIndex, strEntryPath);
            }
        }
        if (StopAfterLongPath())
            return;
    }
}

void SimilarNameSearch::FindFilesAtRoot(const QString& strPattern, long& lngHitIndex,
                                        const QString& strEntryPath) {
    const QString routine = QStringLiteral("FindFilesAtRoot");
    const QString root = state_.actionWindow.strDupSearchRoot;
    const QString searchPath = GetFolderWithSlash(root) + strPattern;
    // A root whose path plus pattern is too long gets a notice and no root hits; FindSimilar
    // checks the answer afterwards.
    if (searchPath.size() > state_.platform.limits.maxPath) {
        NotifyPathTooLong(state_, searchPath, searchPath, routine, kModule);
        return;
    }
    // strDirResult records the last entry reached, for the error tail, and starts as not
    // performed.
    strDirResult = kDirNotPerformed;
    const SimilarListing* listing = nullptr;
    for (;;) {
        FsResult failure;
        listing = ListFolder(root, true, &failure);
        if (listing)
            break;
        // An access failure on a real drive is reported and ends the root search. Any other
        // failure goes to the error tail, and only Retry reads the root again.
        if (failure.number == kErrBadFileName && ReportNoAccess(failure, root, routine, true))
            return;
        if (CommonExit(failure, routine, root) != Retry)
            return;
    }
    QString pattern = strPattern;
    if (blnSimPatternEscape)
        StrLikeEscape(pattern, LikeWildcards::Keep);
    const LikePattern like(pattern);
    for (const SimilarEntry& entry : listing->entries) {
        // Folders are never hits.
        if (entry.kind == ObjectKind::Folder)
            continue;
        strDirResult = entry.name;
        if (!like.Matches(entry.name))
            continue;  // CorrectNameIfNotLike
        // An improper name that matches gives its warning but never becomes a hit.
        if (entry.improper) {
            QString name = entry.name;
            IsNameValid(name, root, true);
            continue;
        }
        // Files flagged as playlists in ListFolder never become hits.
        if (entry.playlist)
            continue;
        // No hit limit applies at the root; only the candidate cap stops it.
        TakeCandidate(root, entry.name, lngHitIndex, strEntryPath);
    }
}

void SimilarNameSearch::FindFilesInSubFolders(long& lngFolderIndex, const QString& strPattern,
                                              long& lngHitIndex, const QString& strEntryPath) {
    const QString routine = QStringLiteral("FindFilesInSubFolders");
    QString pattern = strPattern;
    if (blnSimPatternEscape)
        StrLikeEscape(pattern, LikeWildcards::Keep);
    const LikePattern like(pattern);
    // The skip flags come from the walk that filled strSimFolder, so folder numbers line up with
    // it.
    const Walk* walk = currentWalk_ ? currentWalk_.get() : keptWalk_.get();
    // The loop continues from the caller's folder index, stops after the last folder or at the
    // first empty slot, and leaves the index where it ended.
    for (; lngFolderIndex <= lngSimFolderLast && size_t(lngFolderIndex) < strSimFolder.size() &&
           !strSimFolder[size_t(lngFolderIndex)].isEmpty();
         ++lngFolderIndex) {
        const QString folder = strSimFolder[size_t(lngFolderIndex)];
        bool exclude = false;
        DetermineIfRecycleBin(folder, exclude);
        if (exclude)
            continue;
        // A folder the walk met before under another path, or on a pseudo file system, is not
        // searched either.
        if (walk && size_t(lngFolderIndex) < walk->skipped.size() &&
            walk->skipped[size_t(lngFolderIndex)])
            continue;
        strDirResult = kDirNotPerformed;
        const QString searchPath = GetFolderWithSlash(folder) + strPattern;
        // A too-long folder path gets a notice. Skip and skip all go to the next folder, cancel
        // ends the search, and any other answer goes on to read the folder.
        if (searchPath.size() > state_.platform.limits.maxPath) {
            NotifyPathTooLong(state_, searchPath, searchPath, routine, kModule);
            const std::uint8_t answer = state_.answers.bytLongPathAnswer;
            if (answer == LongPathSkip || answer == LongPathSkipAll)
                continue;
            if (answer == LongPathCancel)
                return;
        }
        const SimilarListing* listing = nullptr;
        bool nextFolder = false;
        for (;;) {
            FsResult failure;
            listing = ListFolder(folder, false, &failure);
            if (listing)
                break;
            // An access failure on a real drive, or a ResumeNext, GiveUp or GiveUpFolder answer,
            // moves to the next folder. Retry reads again, and any other answer ends the search.
            if (failure.number == kErrBadFileName &&
                ReportNoAccess(failure, searchPath, routine, false)) {
                nextFolder = true;
                break;
            }
            const int action = CommonExit(failure, routine, searchPath);
            if (action == Retry)
                continue;
            if (action == ResumeNext || action == GiveUp || action == GiveUpFolder) {
                nextFolder = true;
                break;
            }
            return;
        }
        if (nextFolder)
            continue;
        for (const SimilarEntry& entry : listing->entries) {
            if (entry.kind == ObjectKind::Folder)
                continue;
            strDirResult = entry.name;
            if (!like.Matches(entry.name))
                continue;
            if (entry.improper) {
                QString name = entry.name;
                IsNameValid(name, folder, true);
                continue;
            }
            // Past kSubFolderHitLimit no subfolder file becomes a hit, but matching goes on so
            // improper names still give their warnings.
            if (lngHitIndex >= kSubFolderHitLimit || entry.playlist)
                continue;
            TakeCandidate(folder, entry.name, lngHitIndex, strEntryPath);
        }
    }
}

void SimilarNameSearch::BuildSubFoldersArray(long& lngLevelStart, long& lngLevelEnd) {
    const Walk* walk = nullptr;
    // A kept walk for the same root is served from memory: its notices are given again and no
    // folder is read.
    if (keepListings_ && keptWalk_ && keptWalk_->root == state_.actionWindow.strDupSearchRoot) {
        currentWalk_.reset();
        ReplayWalk(*keptWalk_);
        walk = keptWalk_.get();
    } else {
        auto fresh = std::make_unique<Walk>();
        BuildWalkOnDisk(*fresh);
        // Only a walk that read every folder is kept, and only while keeping is on; any other walk
        // serves as the current walk until the next build.
        if (fresh->clean && keepListings_) {
            keptWalk_ = std::move(fresh);
            currentWalk_.reset();
            walk = keptWalk_.get();
        } else {
            currentWalk_ = std::move(fresh);
            walk = currentWalk_.get();
        }
    }
    // The same walk served again leaves the table as it is.
    if (walk != tableWalk_ || strSimFolder.size() != walk->folders.size())
        strSimFolder = walk->folders;
    tableWalk_ = walk;
    // lngSimFolderLast is the last folder number, 0 when the root has no subfolders, and
    // lngLevelStart is one past it.
    lngSimFolderLast = long(walk->folders.size()) - 1;
    lngLevelEnd = lngSimFolderLast;
    lngLevelStart = lngSimFolderLast + 1;
}

void SimilarNameSearch::BuildWalkOnDisk(Walk& walk) {
    const QString routine = QStringLiteral("BuildSubFoldersArray");
    walk.root = state_.actionWindow.strDupSearchRoot;
    // Index 0 is the root: its own parent, unread and unskipped.
    walk.folders.assign(1, state_.actionWindow.strDupSearchRoot);
    walk.listings.assign(1, nullptr);
    walk.devices.assign(1, 0);
    walk.parents.assign(1, 0);
    walk.skipped.assign(1, 0);
    // Every notice and log line the walk gives is kept, so a walk served from memory gives
    // them again.
    auto record = [&walk](WalkEvent::Kind kind, const QString& folder, const QString& name) {
        walk.events.push_back({kind, folder, name});
    };
    size_t levelStart = 0;
    size_t levelEnd = 0;
    // Breadth first by level: each pass reads folders levelStart to levelEnd and appends their
    // subfolders, and the appended range becomes the next level. The loop ends when a pass adds
    // none.
    while (levelStart <= levelEnd && levelStart < walk.folders.size()) {
        for (size_t j = levelStart; j <= levelEnd; ++j) {
            strDirResult = kDirNotPerformed;
            const QString folder = walk.folders[j];
            bool exclude = false;
            // A trash folder is neither read nor walked into, but it keeps its slot with a null
            // listing and is not marked skipped.
            DetermineIfRecycleBin(RemoveTrailSlash(folder), exclude);
            if (exclude)
                continue;
            std::shared_ptr<const SimilarListing> listing;
            bool leave = false;
            for (;;) {
                FsResult failure;
                const SimilarListing* read = ListFolder(folder, j == 0, &failure);
                if (read) {
                    // The shared pointer is taken from the cache so the walk keeps the listing
                    // alive even if listings_ later replaces it.
                    listing = listings_.value(folder);
                    break;
                }
                // Any failed read stops this walk from being kept, so a later build walks the disk
                // again.
                walk.clean = false;
                if (failure.number == kErrFileNotFound || failure.number == kErrPathNotFound)
                    break;  // gone since it was tabled: the next folder
                if (failure.number == kErrBadFileName &&
                    ReportNoAccess(failure, folder, routine, false))
                    break;
                LogError(state_, failure.number, failure.description, routine, kModule,
                         QStringLiteral("special case"), QStringLiteral("having double error"),
                         state_.error.intErrAction, QStringLiteral("this is a special error test"),
                         state_.actionWindow.strDupSearchRoot, kKindFolder);
                const int action = CommonExit(failure, routine, folder);
                if (action == Retry)
                    continue;
                // Other answers end the walk at once, leaving the table as built so far.
                if (action != ResumeNext && action != GiveUp && action != GiveUpFolder)
                    leave = true;
                break;
            }
            if (leave)
                return;
            if (!listing)
                continue;
            // Stored before the checks below, so this folder's children can compare their device
            // with it.
            walk.devices[j] = listing->device;
            // A file system such as proc or sysfs is never walked into.
            if (j > 0 && state_.platform.mounts &&
                walk.devices[walk.parents[j]] != listing->device &&
                state_.platform.mounts->MountOf(folder).pseudo) {
                // The device test comes first, so MountOf is asked only where a folder's device
                // differs from its parent's, that is at a mount point.
                walk.skipped[j] = 1;
                continue;
            }
            // A folder met twice (a bind mount) is walked and searched once.
            if (!walk.seen.insert({listing->device, listing->inode}).second) {
                walk.skipped[j] = 1;
                record(WalkEvent::SameFolder, folder, {});
                WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" Skipped ") + folder +
                                             QStringLiteral(" as the same folder was already "
                                                            "searched under another path."));
                continue;
            }
            // Only folders that pass every check keep their listing, and IndexKeptWalk later
            // indexes those.
            walk.listings[j] = listing;
            // A folder named recovery-mode, in any letter case, inside another of that name is
            // logged and not walked.
            const bool recoveryFolder =
                GetObjectName(folder).compare(QLatin1String("recovery-mode"),
                                              Qt::CaseInsensitive) == 0;
            for (const SimilarEntry& entry : listing->entries) {
                strDirResult = entry.name;
                if (recoveryFolder && entry.kind == ObjectKind::Folder &&
                    entry.name.compare(QLatin1String("recovery-mode"), Qt::CaseInsensitive) == 0) {
                    const QString path = JoinPath(folder, entry.name);
                    record(WalkEvent::NestedRecovery, path, {});
                    WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" Skipped ") + path +
                                                 QStringLiteral(" as nested Recovery-Mode folders "
                                                                "are not allowed (Ubuntu)."));
                    continue;
                }
                if (entry.improper) {
                    // Recorded before the warning so a replay gives the same warning; the
                    // improperly named object is not walked.
                    record(WalkEvent::ImproperName, folder, entry.name);
                    QString name = entry.name;
                    IsNameValid(name, folder, true);
                    continue;
                }
                // Links are never walked: only a real folder enters the table.
                if (entry.kind != ObjectKind::Folder)
                    continue;
                // The next free folder number is passed, so AddToFolderArray appends the child
                // with j as its parent.
                AddToFolderArray(walk, long(walk.folders.size()), long(j), entry.name);
            }
        }
        levelStart = levelEnd + 1;
        levelEnd = walk.folders.size() - 1;
        // Lets pending events run once per level of the walk.
        YieldToEvents();
    }
}

void SimilarNameSearch::AddToFolderArray(Walk& walk, long lngNextIndex, long lngParentIndex,
                                         const QString& strName) {
    const QString& parent = walk.folders[size_t(lngParentIndex)];
    const QString path = JoinPath(parent, strName);
    if (IsAllUsersFolder(GetFolderWithSlash(parent), strName)) {
        walk.events.push_back({WalkEvent::AllUsers, path, {}});
        ReportAllUsersFolder(path);
        return;
    }
    // A number other than the next free slot adds nothing, which keeps the five parallel vectors
    // the same length.
    if (size_t(lngNextIndex) != walk.folders.size())
        return;
    // The child starts unread, unskipped and with device 0.
    walk.folders.push_back(path);
    walk.listings.push_back(nullptr);
    walk.devices.push_back(0);
    walk.parents.push_back(size_t(lngParentIndex));
    walk.skipped.push_back(0);
}

void SimilarNameSearch::ReplayWalk(const Walk& walk) {
    // Events come back in the order the walk gave them, with the same log lines and warnings.
    for (const WalkEvent& event : walk.events) {
        switch (event.kind) {
            case WalkEvent::NestedRecovery:
                WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" Skipped ") +
                                             event.folder +
                                             QStringLiteral(" as nested Recovery-Mode folders are "
                                                            "not allowed (Ubuntu)."));
                break;
            case WalkEvent::ImproperName: {
                QString name = event.name;
                IsNameValid(name, event.folder, true);
                break;
            }
            case WalkEvent::SameFolder:
                WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" Skipped ") +
                                             event.folder +
                                             QStringLiteral(" as the same folder was already "
                                                            "searched under another path."));
                break;
            case WalkEvent::AllUsers:
                ReportAllUsersFolder(event.folder);
                break;
        }
    }
    YieldToEvents();
}

void SimilarNameSearch::IndexKeptWalk() {
    Walk& walk = *keptWalk_;
    // Built once per kept walk, whose files do not change after it is kept.
    if (walk.indexed)
        return;
    walk.indexed = true;
    walk.files.clear();
    walk.offsets.clear();
    walk.upperNames.clear();
    auto addFolder = [&](size_t f) {
        // The root is searched even where the walk leaves it out (a trash folder picked as the
        // root): its listing was read by the root search.
        const SimilarListing* listing =
            f == 0 && !walk.listings[0] ? listings_.value(walk.root).get() : walk.listings[f].get();
        if (!listing)
            return;
        for (size_t e = 0; e < listing->entries.size(); ++e) {
            const SimilarEntry& entry = listing->entries[e];
            if (entry.kind == ObjectKind::Folder)
                continue;
            walk.files.emplace_back(int(f), int(e));
            walk.offsets.push_back(size_t(walk.upperNames.size()));
            walk.upperNames += UpperPerCodePoint(entry.name).toUtf8();
            walk.upperNames += '/';
            walk.anyImproper = walk.anyImproper || entry.improper;
        }
    };
    addFolder(0);
    // Root files come first, so files[0, rootFiles) are the root's and the rest the subfolders',
    // in walk order.
    walk.rootFiles = walk.files.size();
    for (size_t f = 1; f < walk.folders.size(); ++f) {
        // Measured over every subfolder, trash and skipped ones included, before the trash check.
        walk.longestFolder = std::max(walk.longestFolder, walk.folders[f].size());
        bool exclude = false;
        // Trash folders are left out by the same rule as the disk search, and skipped folders add
        // nothing as their listing is null.
        DetermineIfRecycleBin(walk.folders[f], exclude);
        if (!exclude)
            addFolder(f);
    }
    // The closing offset marks the end of the last name.
    walk.offsets.push_back(size_t(walk.upperNames.size()));
}

// Returns the ascending indexes of the files whose upper-cased names contain word, cached per word
// in the kept walk. The reference stays valid until a later call clears the cache.
const std::vector<int>& SimilarNameSearch::FilesHolding(const QByteArray& word) {
    Walk& walk = *keptWalk_;
    const auto found = walk.holding.constFind(word);
    if (found != walk.holding.cend())
        return **found;
    auto files = std::make_shared<std::vector<int>>();
    const char* names = walk.upperNames.constData();
    const size_t length = size_t(walk.upperNames.size());
    size_t from = 0;
    while (from < length) {
        // Names are joined by '/', so a word without '/' can only match inside a single name.
        const void* at =
            ::memmem(names + from, length - from, word.constData(), size_t(word.size()));
        if (!at)
            break;
        const size_t position = size_t(static_cast<const char*>(at) - names);
        // The file whose name holds the match: the last one starting at or before it.
        const auto it = std::upper_bound(walk.offsets.begin(), walk.offsets.end(), position);
        const size_t index = size_t(it - walk.offsets.begin()) - 1;
        files->push_back(int(index));
        // The search resumes at the next file's start, so each file is listed once and the list
        // stays ascending, which lower_bound in FindInKeptWalk needs. In "ARTIST A.MP3/ARTIST
        // B.MP3/" with offsets 0, 13 and 26, "ARTIST" is found at 0 and 13, giving files 0 and 1.
        from = walk.offsets[index + 1];
    }
    // The remembered lists stay within a few megabytes.
    walk.holdingSize += files->size();
    // Past 4,000,000 stored indexes, the whole cache is dropped and restarts with this list alone.
    if (walk.holdingSize > 4'000'000) {
        walk.holding.clear();
        walk.holdingSize = files->size();
    }
    walk.holding.insert(word, files);
    return *files;
}

bool SimilarNameSearch::FindInKeptWalk(const QString& strPattern, long& lngHitIndex,
                                       const QString& strEntryPath, bool rootOnly,
                                       bool subFoldersOnly) {
    IndexKeptWalk();
    const Walk& walk = *keptWalk_;
    QString pattern = strPattern;
    if (blnSimPatternEscape)
        StrLikeEscape(pattern, LikeWildcards::Keep);
    const LikePattern like(pattern);
    // rootOnly limits the visit to the root's files, and subFoldersOnly to the others.
    const size_t begin = subFoldersOnly ? walk.rootFiles : 0;
    const size_t end = rootOnly ? walk.rootFiles : walk.files.size();

    // The pattern is "*", words and "*" between them: without a "?", a name matches when its
    // upper-cased text holds the words in order, which is told without the wildcard match.
    const bool wordsOnly = !strPattern.contains(QLatin1Char('?'));
    // Words are upper-cased the same way as the indexed names and compared as UTF-8 bytes.
    std::vector<QByteArray> upperWords;
    for (const QString& word : strPattern.split(QLatin1Char('*'), Qt::SkipEmptyParts))
        upperWords.push_back(UpperPerCodePoint(word).toUtf8());
    std::vector<std::string_view> words;
    for (const QByteArray& word : upperWords)
        words.emplace_back(word.constData(), size_t(word.size()));
    auto matches = [&](size_t index, const SimilarEntry& entry) {
        if (!wordsOnly)
            return like.Matches(entry.name);
        // The name's bytes end before its '/'. Words must appear in order without overlap: for
        // "*Artist*Song*", "ARTIST - SONG.MP3" matches (ARTIST at 0, SONG at 9), while "SONG BY
        // ARTIST" does not, since no SONG follows ARTIST.
        const std::string_view name(walk.upperNames.constData() + walk.offsets[index],
                                    walk.offsets[index + 1] - walk.offsets[index] - 1);
        size_t from = 0;
        for (const std::string_view word : words) {
            const size_t at = name.find(word, from);
            if (at == std::string_view::npos)
                return false;
            from = at + word.size();
        }
        return true;
    };

    auto visit = [&](size_t index) {
        const auto [folderIndex, entryIndex] = walk.files[index];
        const SimilarEntry& entry = walk.listings[size_t(folderIndex)]->entries[size_t(entryIndex)];
        if (!matches(index, entry))
            return;
        strDirResult = entry.name;
        const QString& folder = walk.folders[size_t(folderIndex)];
        if (entry.improper) {
            QString name = entry.name;
            IsNameValid(name, folder, true);
            return;
        }
        // The hit limit binds subfolder files only, as in the disk searches; root files are bound
        // by the candidate cap.
        if ((folderIndex != 0 && lngHitIndex >= kSubFolderHitLimit) || entry.playlist)
            return;
        TakeCandidate(folder, entry.name, lngHitIndex, strEntryPath);
    };
    // Once the candidate table is full nothing further can happen, unless an improper name
    // still has its warning to give.
    auto finished = [&] { return intSimCandidateCount >= kMaxCandidates && !walk.anyImproper; };

    // Every pattern of an entry begins with the entry's first word: only the names holding the
    // longest part of it that stands for itself can match.
    const qsizetype firstEnd = strPattern.indexOf(QLatin1Char('*'), 1);
    const QString literal = LongestLiteralRun(strPattern.mid(1, firstEnd < 0 ? -1 : firstEnd - 1));
    // An empty first word, or one made only of wildcards, gives no literal, and every file in the
    // range is tried.
    if (literal.isEmpty()) {
        for (size_t i = begin; i < end && !finished(); ++i)
            visit(i);
        return true;
    }
    const std::vector<int>& holding = FilesHolding(literal.toUtf8());
    // The list is ascending, so lower_bound jumps to the range's first file and the loop stops at
    // the range's end.
    for (auto it = std::lower_bound(holding.begin(), holding.end(), int(begin));
         it != holding.end() && size_t(*it) < end && !finished(); ++it) {
        visit(size_t(*it));
    }
    return true;
}

// ---------------------------------------------------------------- name filters and notices

void SimilarNameSearch::CorrectNameIfNotLike(QString& strName, const QString& strPattern) const {
    // An empty name is left as it is; a name that does not match becomes kIllegalName.
    if (strName.isEmpty())
        return;
    QString pattern = strPattern;
    if (blnSimPatternEscape)
        StrLikeEscape(pattern, LikeWildcards::Keep);
    if (!LikePattern(pattern).Matches(strName))
        strName = kIllegalName;
}

void SimilarNameSearch::IsNameValid(QString& strName, const QString& strFolder, bool improper) {
    // Only improper names are handled; any other name is left unchanged.
    if (!improper)
        return;
    // The message is built in the shared error message so LogError receives it, and it is cleared
    // after logging.
    QString& message = state_.error.strErrMessage;
    message = QStringLiteral("An improperly named file or folder was found in ") + kBreak + kBreak +
              strFolder + QLatin1Char('.') + kBreak + kBreak + QStringLiteral("It contains ") +
              QString::number(strName.size()) + QStringLiteral(" characters in its name. ") +
              kBreak + kBreak + QStringLiteral("The name is: ") + kBreak + kBreak + strName +
              kBreak + kBreak + QStringLiteral("where '?' - represents an improper character.") +
              kBreak + kBreak +
              QStringLiteral("This file/folder will be not displayed or included in totals.");
    // The box appears only while blnNameWarningShown is unset and never in auto mode, but every
    // improper name is still logged.
    if (!state_.options.blnAutoMode && !state_.actionWindow.blnNameWarningShown) {
        if (state_.platform.prompter)
            state_.platform.prompter->MsgBox(QStringLiteral("IsNameValid says ") + message,
                                             vbOKOnly, {});
        state_.actionWindow.blnNameWarningShown = true;
    }
    // The caller's copy of the name becomes kIllegalName.
    strName = kIllegalName;
    LogError(state_, 0, kIllegalName, QStringLiteral("IsNameValid"), kModule, kIllegalName,
             strFolder, state_.error.intErrAction, message, state_.actionWindow.strDupSearchRoot,
             kKindUnknown);
    message.clear();
}

void SimilarNameSearch::DetermineIfRecycleBin(const QString& strPath, bool& blnExclude) const {
    // A folder that is not trash leaves blnExclude as the caller set it, so callers start it at
    // false.
    if (!IsRecycleBinFolder(strPath, state_.platform.mounts))
        return;
    // A search folder of the main window in the trash lets the walk into trash folders.
    const SearchFolderTable& table = state_.searchFolders;
    // Search folders are numbered from 1 to intSearchFolderCount, also bounded by the table's
    // size; a single one inside the trash is enough.
    for (int k = 1; k <= table.intSearchFolderCount && size_t(k) < table.strSearchFolder.size();
         ++k) {
        const QString& folder = table.strSearchFolder[size_t(k)];
        if (!folder.isEmpty() && IsInsideTrash(folder))
            return;
    }
    blnExclude = true;
}

bool SimilarNameSearch::IsAllUsersFolder(const QString& /*parentWithSlash*/,
                                         const QString& /*name*/) {
    return false;
}

void SimilarNameSearch::ReportAllUsersFolder(const QString& strPath) {
    const QString message = AllUsersNotice(state_, strPath);
    // The shown flag is set even in auto mode or without a prompter, so once it is set no later
    // call shows a box.
    if (!state_.options.blnAutoMode && !state_.actionWindow.blnAllUsersNoticeShown &&
        state_.platform.prompter) {
        ShowOkNotice(*state_.platform.prompter, QStringLiteral("frmAllUsers"),
                     QStringLiteral("\\Users\\All Users"), message);
    }
    state_.actionWindow.blnAllUsersNoticeShown = true;
}

}  // namespace korvane
