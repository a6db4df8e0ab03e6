#pragma once

// Playlist duplicate mode of the main window ("Playlist Delete Dup Mode"): a playlist written
// with its possible duplicates is loaded into the result list in groups, the user marks
// replacement files green and selects files to go, and "Delete and Rename Files in Playlist"
// applies the marks. The panel owns the button cmdEditPlayList and the two menu entries the
// menu bar shows: the Tools entry mnuTools_LoadPlayList and the banner mnuPlayListWarning. The
// controls of other panels that the mode switches are registered in Switches(); what belongs
// to higher floors (the repeat-search box, the date kind) is asked of PlaylistModeHost.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "search/SearchCriteria.h"

class QAction;
class QPushButton;

namespace korvane {

struct AppState;
class ResultListPanel;

// What the mode asks of the panels above it.
class PlaylistModeHost {
public:
    virtual ~PlaylistModeHost() = default;
    // On loading: the focus goes to chkFastSort, chkRepeatSearch gets its lost-focus handling
    // and is unticked and disabled.
    virtual void HoldRepeatSearch() = 0;
    // On leaving: chkRepeatSearch is enabled again (its tick is not restored).
    virtual void ReleaseRepeatSearch() = 0;
    // The kind of date the Date column shows (the date window's choice).
    virtual DateType ListDateType() = 0;
};

// Controls of other panels the mode switches; each panel registers its own.
struct PlaylistModeSwitches {
    // Enabled when a load starts, whether or not it goes on (mnuRun).
    std::vector<QPointer<QAction>> enabledOnLoad;
    // Enabled in the mode; leaving leaves them as clearing the list does (mnuActions,
    // mnuTools_BypassMPL, mnuTools_NewSearchFor).
    std::vector<QPointer<QAction>> enabledInMode;
    // Disabled in the mode, enabled on leaving (mnuDeleteSel).
    std::vector<QPointer<QAction>> disabledInMode;
    // Shown in the mode, hidden on leaving (fraStandardAction).
    std::vector<QPointer<QWidget>> shownInMode;
    // Hidden in the mode, shown on leaving (cmdDeleteSelected, cmdRenameSelected, and the
    // counter captions Label4, Label5, Label7, Label8, Label9).
    std::vector<QPointer<QWidget>> hiddenInMode;
    // Untouched on entering, shown on leaving (Label10).
    std::vector<QPointer<QWidget>> shownOnLeaving;
};

class PlaylistModePanel : public QWidget {
    Q_OBJECT

public:
    PlaylistModePanel(AppState& state, ResultListPanel& list, PlaylistModeHost& host,
                      QWidget* parent = nullptr);
    ~PlaylistModePanel() override;

    // "Load PlayList to Delete and Rename Duplicates": outside the mode it explains, asks for a
    // playlist and loads it; in the mode it loads the same playlist again without asking. The
    // copy, move and rename commands call it after their action window closed while the mode
    // is on. Cancel at a question leaves the list and the controls as they were.
    void mnuTools_LoadPlayList_Click();
    // Reads the playlist `folder`/`name` into the (emptied) result list.
    void OpenPlayListFile(const QString& name, const QString& folder);
    // The banner: leaves the mode, without asking. A search calls it before it starts.
    void mnuPlayListWarning_Click();
    // "Delete and Rename Files in Playlist".
    void cmdEditPlayList_Click();

    PlaylistModeSwitches& Switches() { return switches_; }

    // The menu entries, for the menu bar to show, and the button.
    QAction* mnuTools_LoadPlayList = nullptr;
    QAction* mnuPlayListWarning = nullptr;
    QPushButton* cmdEditPlayList = nullptr;

    // The playlist loaded last, its file name and folder; kept after the mode is left.
    QString strPlayListName;
    QString strPlayListFolder;

private:
    AppState& state_;
    ResultListPanel& list_;
    PlaylistModeHost& host_;
    PlaylistModeSwitches switches_;
};

}  // namespace korvane
