#pragma once

#include <QString>

namespace korvane {

struct AppState;

// What the delete needs of the main window: the selection and its counters, the switches that
// decide the folder warning, the empty-folder pass of the search, the two status labels, and
// the list's clearing and hand-back.
class DeleteHost {
public:
    virtual ~DeleteHost() = default;
    // Rebuilds the selection arrays and the selection counters.
    virtual void BuildFileArray() = 0;
    // lblNumOfFilesSelected and lblNumOfDirsSelected read as numbers (blank is 0).
    virtual long SelectedFiles() const = 0;
    virtual long SelectedFolders() const = 0;
    // chkIncludeSubFolders is ticked; the object kind Empty folders (optFilesVsDirs(4)) is on.
    virtual bool IncludeSubFoldersTicked() const = 0;
    virtual bool EmptyFoldersKindSelected() const = 0;
    // The search's empty-folder pass is deleting what it found (blnDeleteEmptyFoldersPass).
    virtual bool DeleteEmptyFoldersPass() const = 0;
    // lblStatus; lblDetailedStatus, shown with the caption.
    virtual QString Status() const = 0;
    virtual void ShowStatus(const QString& text) = 0;
    virtual QString DetailedStatus() const = 0;
    virtual void ShowDetailedStatus(const QString& caption) = 0;
    virtual void ClearList() = 0;
    // The main window's activation handling, run at once (repeats the search when asked).
    virtual void Form_Activate() = 0;
};

// The warning that opens the confirmation when folders are deleted with their subfolders.
QString DeleteFolderWarning();

// The Delete command of the main window: asks, leaves protected objects and trash folders
// alone, queues the rest and sends the queue to the trash in one command, whose refusals are
// asked about object by object. Every object gets its log line and the outcome line tells what
// happened to the queue. The search's empty-folder pass runs it without the confirmation.
// Automatic Mode is off while it runs (its prompts are asked) and back on however it ends; a
// delete started while one runs is refused.
void DeleteSelectedObjects(AppState& state, DeleteHost& host);

}  // namespace korvane
