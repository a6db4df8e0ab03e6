#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

#include "common/platform/FsResult.h"
#include "results/CostlyCells.h"
#include "results/YearRank.h"

namespace korvane {

struct AppState;
class ResultListModel;
class VirtualStore;

// The seven shortcut values of the file about to be listed (cells 12 to 18). The shortcut filter
// fills them for exactly the file it passes next; the file row builder empties them after every
// file, listed or not.
struct LinkColumnValues {
    QString strTargetPathOfLink;       // target path (a ".url": its address)
    QString strTargetArgumentsOfLink;  // ".lnk" only
    QString strWorkingDirOfLink;       // "Start In", ".lnk" only
    QString strHotKeyOfLink;
    QString strWindowStyleOfLink;  // "Normal", "Maximized", "Minimized" or empty
    QString strDescriptionOfLink;  // ".lnk" only
    QString strIconPathNameOfLink;

    void Clear() { *this = LinkColumnValues(); }
};

// What the walk has already read of the object being listed, so the row needs no second stat.
struct FoundObject {
    qint64 size = 0;      // dblObjectSize: bytes (files)
    QDateTime date;       // dtmObjectDate: the date of the kind chosen for the date criteria
    int attributes = -1;  // AttribBit values from the walk's stat; -1: the builder looks them up
};

// Where the search stands; the search sets these before it walks a search folder and a pattern.
struct RowSearchState {
    int intSearchForIndex = 1;          // 1-based Search-For entry being searched
    int intSearchFolderIndex = 0;       // search folder being walked (cell 26)
    QString strSearchFolder;            // that search folder, long form, no trailing "/"
    QString strCurrentFolder;           // the same in short form
    bool blnSearchInAppFolder = false;  // see ComputeAppFolderFlags (VirtualStore.h)
    bool blnSearchIsAppFolder = false;
    QString strDirArgument;  // folder and pattern last handed to the listing (error reports)
};

// Turns the objects a search finds into rows of the result list. One per main window; the search
// fills `search` and `link`, and sets the two counting hooks (TrackFilesFound, TrackDirsFound),
// which run once for every row added (before it is added; they may yield and may stop the
// search, the row is added all the same).
class ResultRows {
public:
    ResultRows(AppState& state, ResultListModel& model);
    ~ResultRows();
    ResultRows(const ResultRows&) = delete;
    ResultRows& operator=(const ResultRows&) = delete;

    RowSearchState search;
    LinkColumnValues link;
    std::function<void()> trackFilesFound;
    std::function<void()> trackDirsFound;
    // The store of redirected copies of the program's own files; none on this system.
    VirtualStore* virtualStore = nullptr;
    // The system's build number (above 9000 a redirected row shows no attribute letters).
    int intWinBuild = 0;

    // Lists one file that passed every criterion, or notes the further Search-For entry in the
    // row that already lists it. name: as the listing gave it; folder: long form, no trailing
    // "/"; shortFolder: the form handed to the listing; pathName: folder + "/" + name;
    // shortPathName: shortFolder + "/" + name; firstEntry: the Search-For entry being searched
    // is entry 1. The search-folder position is read from `search`.
    // Returns the failure when the file vanished before its letters were read (nothing listed);
    // the caller reports it through its own error handling.
    FsResult GetFileInfoForList(const QString& name, const QString& folder,
                                const QString& shortFolder, const QString& pathName,
                                const QString& shortPathName, bool firstEntry,
                                const FoundObject& found);

    // Lists one folder that passed every criterion (or notes the further entry). path: long
    // form, no trailing "/"; shortPath: the form handed to the listing; alternativePath: the
    // walk's form of at most the path limit (empty when the path is short enough); the counts
    // of files and subfolders directly inside, as the walk counted them.
    void AddFolderToListBox(const QString& name, const QString& path, const QString& shortPath,
                            const QString& alternativePath, bool firstEntry, qint64 filesCount,
                            qint64 foldersCount, const FoundObject& found);

private:
    AppState& state_;
    ResultListModel& model_;
    // The costly cells of the rows added here, worked out when the list first needs them.
    TypeNameCells typeNameCells_;
    VersionCells versionCells_;
    ExeTypeCells exeTypeCells_;
};

// The attribute letters of an AttribBit value, in the fixed order "rhsa6125AC".
QString BuildAttributeString(int attributes);

// The text before the first NUL character (the whole text when it holds none).
QString GetStringBeforeNull(const QString& text);

// The type name of a file, found by its name alone (no reading of the contents); empty when
// the name says nothing.
QString GetTypeName(const QString& path);

}  // namespace korvane
