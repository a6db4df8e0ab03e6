#pragma once

// The list-file driven runs of the Tools menu: the automated move (a search list and a
// destination list; each search's results moved to its destination) and the two automated
// playlist runs (one playlist per search, written into each folder searched or all into one
// folder). A run drives the main window's ordinary search through BatchRunHost: it puts each
// list line into the search box (and, in the local playlist run, the location box), runs the
// search and lets the search driver hand the results to the move or the playlist request, which
// confirm themselves while AutomationState says a run is under way.

#include <QString>
#include <QStringList>

#include "common/BoundedReads.h"
#include "state/OptionSettings.h"

namespace korvane {

struct AppState;

// What a run asks of the main window.
class BatchRunHost {
public:
    virtual ~BatchRunHost() = default;
    virtual void SetSearchForText(const QString& text) = 0;       // cmbSearchFor
    virtual void SetSearchLocationText(const QString& text) = 0;  // cmbDir
    virtual void SetDefaultDestination(const QString& folder) = 0;
    // One search to its end (the search driver: select all, then move or write the playlist).
    virtual void cmdSearch_Click() = 0;
    virtual bool StopClicked() const = 0;
    virtual bool NextPressed() const = 0;
    virtual FilesVsDirs SelectedObjectKind() const = 0;
    // Selects optFilesVsDirs(kind), its handling included.
    virtual void SelectObjectKind(FilesVsDirs kind) = 0;
    virtual void SetIncludeSubFolders(bool ticked) = 0;
    virtual void SetRepeatSearch(bool ticked) = 0;
    // The search deletes the empty folders it finds and searches again until none is left.
    virtual void SetDeleteEmptyFoldersPass(bool on) = 0;
    virtual void UnlockAfterSearch() = 0;
    // The green banner lblDetailedStatus; the empty text empties and hides it.
    virtual void SetDetailedStatus(const QString& text) = 0;
    // The Options menu and the three run items: disabled while a run is under way.
    virtual void SetRunItemsEnabled(bool enabled) = 0;
    // One turn of the message loop, so that Stop and Next are seen.
    virtual void Yield() = 0;
    // The folder picker with the prompt as its title; the empty text on Cancel. A bookmarked
    // network place comes back as the folder it stands for.
    virtual QString GetBrowseFolder(const QString& prompt) = 0;
};

// The Tools menu items.
void mnuTools_AutomatedMove_Click(AppState& state, BatchRunHost& host);
void mnuTools_AutomatedPlayListGen_Click(AppState& state, BatchRunHost& host);
void mnuTools_AutomatedPlayListGen_Full_Click(AppState& state, BatchRunHost& host);

// The banner the search driver shows while a step of a run is under way; empty outside a run.
QString AutomatedRunBanner(const AppState& state);

// ---- the list files, for the runs and their tests

// The lines of a move run's lists that would make the run unsafe or endless, each as one line
// of text naming it: a search line that names no pattern for the search ("", "|", "||" ...: it
// would move everything found), a destination line
// that is empty or not a full path once its variables are expanded, and a destination list that
// begins with "*REPEAT" (it names no destination). Empty when the lists can be used.
QStringList MoveListRefusals(AppState& state, const ListLines& search,
                             const ListLines& destinations);

}  // namespace korvane
