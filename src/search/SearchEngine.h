#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "common/platform/FileSystem.h"
#include "search/AttributeMatching.h"
#include "search/FolderReadAhead.h"
#include "search/FolderReader.h"
#include "search/LinkTargetTest.h"
#include "search/NameMatching.h"
#include "search/SearchCriteria.h"
#include "search/SkippedObjects.h"

namespace korvane {

struct AppState;
class VirtualStore;

// One object a search lists, with what the one stat of the search found out about it.
struct SearchHit {
    QString name;    // own name
    QString folder;  // long path of the folder that holds it
    QString path;    // long path
    bool isFile = true;
    ObjectInfo info;
    QDateTime date;  // the date of the chosen date type, local time
    LinkFields link;
    int searchForIndex = 1;      // position of the pattern that found it
    int searchFolderIndex = 1;   // position of its search folder
    qint32 filesInFolder = 0;    // folder rows: files directly inside
    qint32 foldersInFolder = 0;  // folder rows: subfolders directly inside
};

// What a search needs of the window it runs in. The window lists the rows, shows the captions,
// counters and the notices about objects left out, and lets events run; the search keeps every
// number itself.
class SearchHost : public SkippedNoticeWindows {
public:
    virtual ~SearchHost() = default;
    // Lists one object; true when a new row was added (false when it was listed already).
    virtual bool AddFileRow(const SearchHit& object) = 0;
    virtual bool AddFolderRow(const SearchHit& object) = 0;
    // lblCurrentFolder; `repaintNow` asks for the label to be drawn at once.
    virtual void ShowCurrentFolder(const QString& caption, bool repaintNow) = 0;
    virtual void ShowSearchFor(const QString& caption) = 0;  // lblSearchFor
    // lblNumOfFilesAttrib and lblNumOfDirsAttrib: objects in the search folders.
    virtual void ShowExamined(qint64 files, qint64 folders) = 0;
    // lblNumOfFilesFound and lblNumOfDirsFound.
    virtual void ShowFound(qint64 files, qint64 folders, bool repaintNow) = 0;
    // lblStatus during the search ("Searching", "Repeat searching").
    virtual void ShowSearching() = 0;
    // The window's side of ending a search early: `skipped` for Next Search, else Stop.
    virtual void SearchEndedEarly(bool skipped) = 0;
    virtual void SelectNone() = 0;  // cmdSelectNone_Click
    // Lets window events run (time-gated).
    virtual void Yield() = 0;
};

// One folder of the table of a search folder: entry 0 is the search folder itself, its
// subfolders follow level by level. A folder is read once; its entries serve the walk and every
// Find routine of every pattern.
struct TabledFolder {
    QString path;
    qint32 parent = -1;
    qint32 filesInFolder = 0;               // counted by the full walks
    qint32 foldersInFolder = 0;             // counted by the full walks
    bool read = false;                      // entries below are the folder's content
    bool walked = false;                    // the walk has handled the entries
    bool notWalked = false;                 // listed as a folder, but its content is not searched
    std::vector<QByteArray> improperNames;  // names left out: not valid UTF-8, control characters
    std::uint64_t device = 0;
    std::vector<ListedName> entries;
    // Look-ups of entries made ahead of the Find routines (by entry, in listing order); they
    // serve the first examination of the folder's files.
    std::vector<EntryInfoAhead> infosAhead;
};

// How a search ended.
enum class SearchEnd { Normal, Stopped, Skipped };

// The search engine of the main window: the folder walks, the name and attribute tests, the
// Find routines, the counters and the loops over search folders and patterns. Logic only: the
// window reaches it through SearchHost. Every long loop yields and polls the stop and skip flags.
class SearchEngine {
public:
    SearchEngine(AppState& state, SearchHost& host);
    ~SearchEngine();
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;

    // --- requests and state of the running search (the window reads and sets them) ---
    bool blnStopClicked = false;
    bool blnNextPressed = false;
    bool blnErrorPreparingForSearch = false;
    bool blnDeleteEmptyFoldersPass = false;
    bool blnRecycleBinAllowed = false;
    bool blnFolderErrorReported = false;
    bool blnSearchInAppFolder = false;
    bool blnSearchIsAppFolder = false;
    bool blnLikeOpPattern = false;
    bool blnLikeOpTableBuilt = false;
    bool blnSearchHadErrors = false;  // the error log got a record of this search

    int intSearchFolderIndex = 0;
    int intSearchForIndex = 0;
    QString strSearchRoot;
    QString strCurrentFolder;
    QString strDirPattern;
    QString strDirEntry;
    QString strFolderName;

    qint64 lngFilesSearched = 0;
    qint64 lngFoldersBefore = 0;
    qint64 lngFilesFound = 0;
    qint64 lngFoldersFound = 0;
    qint64 lngLastFolderIndex = 0;
    qint64 lngRowsSinceRefresh = 0;
    qint64 lngFilesSinceRefresh = 0;
    qint64 lngRefreshInterval = 999;
    // The numbers shown in lblNumOfFilesAttrib and lblNumOfDirsAttrib; they only rise.
    qint64 lngFilesExaminedShown = 0;
    qint64 lngFoldersExaminedShown = 0;

    // The most objects a list may hold; tests lower it.
    qint64 lngRowLimit = 250000;
    // Worker threads that read folders ahead of the full walk; 0 walks on this thread alone.
    int intReadAheadThreads = FolderReadAhead::DefaultThreads();
    // Folders of the last search that workers read ahead.
    qint64 lngFoldersReadAhead = 0;

    AttributeMasks masks;
    SearchCriteria criteria;

    // --- the search ---
    // Takes the criteria and builds the attribute masks (BuildSelectedAttributesVariable).
    void SetCriteria(const SearchCriteria& newCriteria);
    // Every search folder with every pattern (the loops of the search).
    SearchEnd RunSearchLoops();
    // Empties the counters of a new list.
    void ResetFound();
    // The shortcut test the search calls on each shortcut it would list; without one no
    // shortcut is read. Not owned.
    void SetLinkTargetTest(LinkTargetTest* test) { linkTargetTest_ = test; }
    // The store of redirected copies of the program's own files that the rows are redirected
    // to; none on this system. Not owned.
    const VirtualStore* virtualStore = nullptr;

    // --- folder table ---
    void BuildSubFoldersArray();
    void BuildSubFoldersArrayLevelOne();
    // One table serves both kinds of patterns: the LikeOp walks build it only when missing.
    void BuildSubFoldersArrayLikeOp();
    void BuildSubFoldersArrayLevelOneLikeOp();
    bool AddToFolderArray(qint32 parent, const QString& name);
    bool DetectRecycleBin(const QString& path) const;
    void EraseFolderTable();
    const std::vector<TabledFolder>& FolderTable() const { return table_; }

    // --- Find routines (the index is the table position to start at, 1 from the driver) ---
    void FindFilesAtRoot();
    void FindEmptyFilesAtRoot();
    void FindFilesInSubFolders(qint64& index);
    void FindEmptyFilesInSubFolders(qint64& index);
    void FindFoldersInSubFolders(qint64& index);
    void FindFoldersInSubFoldersLikeOp(qint64& index);
    void FindEmptyFoldersInSubFolders(qint64& index);
    void FindEmptyFoldersInSubFoldersLikeOp(qint64& index);
    void FindFilesAndFoldersInSubFolders(qint64& index);
    void FindFilesAndFoldersInSubFoldersLikeOp(qint64& index);

    // --- counters, stop and next ---
    // Count one listed object; true when the search must end (stop, skip or the row limit).
    bool TrackDirsFound();
    bool TrackFilesFound();
    bool TrackFileSearched();
    void SetRefreshCounters();
    void SetRefreshCountersFolders();
    void StopSearch();
    void AutomatedNext();

    // The pattern and table the Find routines use; set by the loops (tests set them directly).
    void SetCurrentPattern(const QString& pattern);
    void SetSearchRoot(const QString& root);

    // Kind text of the action log ("files", ... with " and search subfolders").
    QString KindLogText() const;

private:
    enum class Step { Continue, NextEntry, NextFolder, EndRoutine };

    bool YieldAndCheck();
    // Redraws the found counters and stops the search at the row limit.
    bool ShowFoundAndCheck();
    bool CheckFlags();
    void Log(const QString& text);
    void RaiseExaminedCounters();
    // The error tail of a walk or a Find routine; `skipped` is the object the search passes
    // over when the error log keeps no record of the failure (then the action log does).
    int ReportError(const FsResult& failure, const QString& routine, const QString& object,
                    const QString& path, const QString& search, int objectKind,
                    const QString& skipped);
    void LogSkipped(const QString& path, const FsResult& failure);
    // A search folder that cannot be read at all while security warnings are skipped: the
    // user is told, and the error log keeps it, so the search ends with its errors line.
    void ReportUnreadableSearchFolder(const QString& path, const FsResult& failure,
                                      const QString& routine);

    // Reads table entry i when it has not been read. False when its content cannot be searched.
    Step EnsureRead(qint32 index, const QString& routine);
    Step WalkFolder(qint32 index, bool fullWalk, const QString& routine);
    void BuildTable(bool fullWalk);

    // The file pipeline of one listed entry; `rowAdded` tells whether it was listed.
    Step ExamineFile(qint32 folderIndex, size_t entryIndex, bool emptyFiles, const QString& routine,
                     bool* rowAdded, bool* ended);
    // The look-up of an entry made ahead, when there is one.
    const ObjectInfo* InfoAhead(qint32 folderIndex, size_t entryIndex) const;
    // The folder pipeline of table entry i; `dateRead` false when the folder could not be read.
    Step ExamineFolder(qint32 index, const QString& routine, bool* dateRead, bool* ended);
    bool FolderIsEmpty(qint32 index) const;
    void FindFilesOfFolder(qint32 index, bool emptyFiles, bool oneEach, const QString& routine,
                           Step* outcome);
    // The folder joined with the pattern fits the path limit; otherwise the user is told (as
    // `routine`) and the search stops.
    bool PatternFitsPathLimit(const QString& folder, const QString& routine);

    // The folder whose files are being examined, held open so each file is looked up by its
    // name alone.
    int StatFolder(qint32 index);
    void CloseStatFolder();

    AppState& state_;
    SearchHost& host_;
    LinkTargetTest* linkTargetTest_ = nullptr;
    // Whether the look-ups of files decide the sparse bit (the boxes decide on it).
    HoleLook holes_ = HoleLook::Ask;
    int statFolderFd_ = -1;
    qint32 statFolderIndex_ = -1;
    NameTest nameTest_;
    std::vector<TabledFolder> table_;
    std::unique_ptr<FolderReadAhead> readAhead_;  // while the full walk builds the table
    // Device and inode of every folder read in this search (all search folders).
    std::set<std::pair<std::uint64_t, std::uint64_t>> walkedFolders_;
};

// Splits a multiple-object search's pieces and the rest of the search's helpers.
QString RemoveTrailingSlash(const QString& path);

class Mounts;
// The search's rule for trash folders: `lost+found`, the home trash ($XDG_DATA_HOME/Trash) and
// the trash folders at the top of a mount (".Trash", ".Trash-<uid>"; without a mount table,
// wherever they stand). Walks leave them out unless the user asked for trash.
bool IsRecycleBinFolder(const QString& path, const Mounts* mounts);

}  // namespace korvane
