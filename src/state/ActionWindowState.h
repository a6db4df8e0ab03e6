#pragma once

#include <QString>

#include <array>
#include <vector>

#include "common/platform/Mounts.h"

namespace korvane {

// The destination modes of the action window (optTo) and its folder structures (optStructure).
enum DestinationMode : int {
    OneLocation = 0,
    MultipleLocations = 1,
    UpFolderTree = 2,
    SpecialRule = 3,
};
enum FolderStructure : int {
    StructureNone = 0,
    Mirroring = 1,
    FolderToFolder = 2,
    Backup = 3,
};

// What the action window's controls say about where the objects go, as the window reads them
// when an object's destination is worked out.
struct DestinationControls {
    QString strDirText;                  // the text of cmbDir
    std::array<bool, 4> optTo{};         // the destination-mode buttons that are on
    std::array<bool, 4> optStructure{};  // the folder-structure buttons that are on
    QString strFolderTreeText;           // the text of txtFolderTree
};

// The action window's own variables, shared by its procedures. They live as long as the window
// and keep their values from one action to the next.
struct ActionWindowState {
    static constexpr int kMaxDestRoots = 1000;

    bool blnActionIsMove = false;     // the running copy-or-move action moves
    bool blnActionHadErrors = false;  // an object of the running action failed
    int bytDestinationMode = OneLocation;

    // Destination roots 1 to intDestRootCount (1 outside Multiple Locations), and the one being
    // served.
    std::vector<QString> strDestRoot = std::vector<QString>(kMaxDestRoots + 1);
    int intDestRootCount = 1;
    int intDestRootIndex = 1;
    // The roots read from the picked multiple-path-list files: entries 1 to intDestRootsListed
    // of strDestRoot, each once, in the order read, as lstMulti lists them. While Multiple
    // Locations is chosen intDestRootCount equals it.
    int intDestRootsListed = 0;
    // The files of filMultiPath read so far (their names; each is read once until the picks are
    // cleared), and the one read last, which the text editor was opened on.
    std::vector<QString> lngMplPickedIndex;
    long lngMplPickedCount = 0;
    QString strMplFile;

    QString strDestPath;      // the destination of the object being copied or moved
    long lngObjectIndex = 0;  // the object being handled, an index into the selection
    QString strDirResult;     // the last existence test of a target or name
    bool blnDuplicateIsFile = false;

    // Missing-folder recovery of one copy or move: the folder was already there; the folder was
    // created once in this step. And whether the last CreateMissingFolder made a folder.
    bool blnFolderAlreadyExisted = false;
    bool blnFolderCreatedOnce = false;
    bool blnFolderWasCreated = false;
    // The mounts the running command writes into, as it found each: an object whose folder now
    // lies on another (a stick pulled, its bare mount point left) is not made there.
    DestinationMounts destinationMounts;

    QString strBaseName;  // base name and extension of the name last split
    QString strExtension;
    QString strFolderPrefix;  // folder names an object moving up the tree is prefixed with

    // The Special Rule gave no destination for this object; for some object of the action.
    bool blnNoSpecialRuleDest = false;
    bool blnSpecialRuleFailed = false;
    // The Special Rule as CheckSpecialRule parsed it: the marks (entry k, from 1, holds the
    // character position of the k-th mark from the left; entry 0 is unused) and the search set
    // with its two numbers, rewritten as "|start,length|".
    bool blnRuleHasMarks = false;
    std::vector<int> intRulePosition;
    bool blnRuleHasSearchSet = false;
    int intRuleSearchStart = 0;
    int intRuleSearchLength = 0;
    QString strRuleSearchSet;
    // What SpecialRuleConvert counted for the end-of-action summary: objects given a folder,
    // given none, too short for the search set, too short for a mark (or whose folder was no
    // usable full path); the last mark position beyond a path and the last search that found
    // nothing. The dispatcher clears the counters and strRuleTooFarPosition for each action.
    QString strRuleTooFarPosition;
    QString strLastFailedSearchPath;
    long lngRuleSuccessCount = 0;
    long lngRuleNoFolderCount = 0;
    long lngRuleSearchSetTooFarCount = 0;
    long lngRuleMarkTooFarCount = 0;
    // The duplicate renamer asks for an object's folder a second time: nothing is counted,
    // logged or shown again.
    bool blnRuleRecheck = false;

    bool blnRenameCancelled = false;  // the user cancelled a rename at a name clash

    std::array<QString, 4> strStructureName{QStringLiteral("None"), QStringLiteral("Drive Mirror"),
                                            QStringLiteral("Folder to Folder"),
                                            QStringLiteral("Backup")};

    // The window is redrawn and events run once every intDoEventsInterval objects.
    int intDoEventsInterval = 1;
    int intDoEventsCounter = 0;

    bool blnAllUsersNoticeShown = false;
    bool blnNameWarningShown = false;

    // The similar-name search of the playlist writer: the folder searched, the entry kept out
    // of the hits, and the hits (entries 1 to the hit index - 1) with their sizes.
    QString strDupSearchRoot;
    QString strSimEntryPath;
    std::vector<QString> strSimHits;
    std::vector<qint64> lngSimHitSize;
};

}  // namespace korvane
