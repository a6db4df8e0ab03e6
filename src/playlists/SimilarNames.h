#pragma once

// The similar-name search of the playlist writer: for each playlist entry, the files under a
// chosen folder (the root) whose names resemble the entry's, found with three wildcard patterns
// of decreasing strictness, each over the root itself and then every folder below it.
//
// The tree is read from disk once per playlist written: every folder's listing is kept (in name
// order), and a walk whose folders all read cleanly is kept whole, so the three walks of every
// entry are served from memory. A walk served so writes the notices and log lines a walk on disk
// writes; a folder that could not be read is tried on disk again by every walk.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "common/platform/FileSystem.h"
#include "common/platform/FsResult.h"

namespace korvane {

struct AppState;

// The marker of a name to be ignored and the mark of a listing not made yet.
inline const QString kIllegalName = QStringLiteral("ILLEGAL*NAME");
inline const QString kDirNotPerformed = QStringLiteral("Dir function not performed yet");

// The words and the three patterns of a name (the first step of FindSimilar).
struct SimilarNamePatterns {
    std::vector<QString> words;  // the kept words from 0 (word 0 may be set with none kept)
    int keptCount = 0;
    int first = 0;
    int last = 0;
    int prev = 0;
    QString patterns[3];
};
SimilarNamePatterns MakeSimilarNamePatterns(const QString& strName);

// One name of a folder as the search reads it.
struct SimilarEntry {
    QString name;  // as shown: a name that is not valid UTF-8 has "?" for each bad byte
    ObjectKind kind = ObjectKind::Other;
    bool improper = false;  // not valid UTF-8: never a folder of the table nor a candidate
    bool playlist = false;  // holds ".m3u" in any letter case
};

// One folder's listing, in name order.
struct SimilarListing {
    std::vector<SimilarEntry> entries;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The search keeps its root, the entry kept out and the hits in the action window's state
// (state.actionWindow: strDupSearchRoot, strSimEntryPath, strSimHits, lngSimHitSize), with the
// flags of its notices; its folder table and candidates are its own.
class SimilarNameSearch {
public:
    explicit SimilarNameSearch(AppState& state);
    ~SimilarNameSearch();

    // The root picked for this playlist; forgets every listing read under another root.
    void SetRoot(const QString& root);
    // Forgets what was read, so the next walk reads the tree from disk again.
    void ForgetListings();
    // Serve the walks from memory (on by default); off, every walk reads the disk.
    void SetKeepListings(bool keep) { keepListings_ = keep; }
    // Folder listings read from disk since the root was set.
    long ListingCount() const { return listingCount_; }

    // ---- the search's own variables
    std::vector<QString> strSimFolder;  // the folder table: 0 the root, 1 to last its folders
    long lngSimFolderLast = 0;
    bool blnSimPatternEscape = false;
    QString strDirResult = kDirNotPerformed;
    std::vector<QString> strSimCandidate;  // entries 1 to intSimCandidateCount
    int intSimCandidateCount = 0;

    // Empties the hits, their sizes and the folder table before an entry is searched.
    void EraseArrays();

    // Searches the root and its folders for names like `strName` (the entry's name without
    // extension and year-rank). Returns in `lngHitIndex` the next free hit index.
    void FindSimilar(const QString& strName, long& lngHitIndex, const QString& strEntryPath);
    // Adds the matching files directly in the root.
    void FindFilesAtRoot(const QString& strPattern, long& lngHitIndex, const QString& strEntryPath);
    // Searches the folder table from `lngFolderIndex` to its end.
    void FindFilesInSubFolders(long& lngFolderIndex, const QString& strPattern, long& lngHitIndex,
                               const QString& strEntryPath);
    // Rebuilds the folder table from the root, level by level; `lngLevelEnd` returns the number
    // of folders found below the root, `lngLevelStart` one past it.
    void BuildSubFoldersArray(long& lngLevelStart, long& lngLevelEnd);

    // ---- name filters and notices
    // A non-empty name that does not match the pattern becomes "ILLEGAL*NAME".
    void CorrectNameIfNotLike(QString& strName, const QString& strPattern) const;
    // An improper name (its bytes are not UTF-8) becomes "ILLEGAL*NAME", with its warning (once
    // per action) and its error-log record (every time).
    void IsNameValid(QString& strName, const QString& strFolder, bool improper);
    // Sets `blnExclude` when the folder is a trash folder the walk must leave out: the search's
    // rule, lifted while a search folder of the main window is itself in the trash.
    void DetermineIfRecycleBin(const QString& strPath, bool& blnExclude) const;
    void ReportAllUsersFolder(const QString& strPath);
    // There is no All Users junction here: always "not this".
    static bool IsAllUsersFolder(const QString& parentWithSlash, const QString& name);

private:
    struct Walk;
    struct WalkEvent;

    // Reads a folder (or gives the listing kept); null with `failure` set when it cannot.
    const SimilarListing* ListFolder(const QString& path, bool isRoot, FsResult* failure);
    // Error 52 of a listing: the message naming the file system, then true; false when the
    // folder lies on no drive of the drive table (the caller's common exit decides).
    bool ReportNoAccess(const FsResult& failure, const QString& path, const QString& routine,
                        bool rootSearch);
    // The common error exit of a routine; returns the recovery code.
    int CommonExit(const FsResult& failure, const QString& routine, const QString& path);
    // One candidate: repeats, the entry itself and playlists out; true when it became a hit.
    void TakeCandidate(const QString& folder, const QString& name, long& lngHitIndex,
                       const QString& strEntryPath);
    bool StopAfterLongPath() const;
    void BuildWalkOnDisk(Walk& walk);
    void ReplayWalk(const Walk& walk);
    void AddToFolderArray(Walk& walk, long lngNextIndex, long lngParentIndex,
                          const QString& strName);
    // The files of the kept walk matching one pattern, root first, in walk order.
    bool FindInKeptWalk(const QString& strPattern, long& lngHitIndex, const QString& strEntryPath,
                        bool rootOnly, bool subFoldersOnly);
    void IndexKeptWalk();
    // The files of the kept walk whose upper-cased names hold `word` (UTF-8), in walk order.
    const std::vector<int>& FilesHolding(const QByteArray& word);

    AppState& state_;
    bool keepListings_ = true;
    long listingCount_ = 0;
    QHash<QString, std::shared_ptr<SimilarListing>> listings_;
    std::unique_ptr<Walk> keptWalk_;  // the last clean walk from the root
    std::unique_ptr<Walk> currentWalk_;
    const Walk* tableWalk_ = nullptr;  // the walk strSimFolder was copied from
    std::set<QString> candidateSet_;
};

}  // namespace korvane
