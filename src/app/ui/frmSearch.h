#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>

#include "actions/ui/ActionLauncherPanel.h"
#include "generate/CreateFileCommands.h"
#include "generate/GenerateContext.h"
#include "generate/RenameMenuCommands.h"
#include "playlists/PlaylistBranches.h"
#include "playlists/ui/PlaylistModePanel.h"
#include "results/ui/ResultListPanel.h"
#include "search/ui/SearchCriteriaPanel.h"
#include "shell/MenuHost.h"
#include "shell/ShortcutEditMode.h"

class QLabel;
class QPushButton;

namespace korvane {

struct AppState;
struct CommandLineResult;
class MainMenuBar;
class OptionsWindowHost;
class RenameWindowParts;
class ShortcutTargetFilter;
class frmSearchBatch;
class frmOptions;

// The main window: a shell that composes the panels and wires them. It keeps start-up, shutdown,
// layout and keys (app/ui/frmSearch.cpp) and puts the options into the panels' controls
// (app/ui/frmSearchOptions.cpp). Each panel owns its controls and procedures: the criteria and
// the search in SearchCriteriaPanel (search/ui), the result list and its work in
// ResultListPanel (results/ui). What a panel needs of a higher floor it asks through its host
// interface, implemented here. The menu bar (MainMenuBar) and Shortcut Editing Mode with its
// toggle cmdEditTargets are wired here (app/ui/frmSearchShell.cpp). The action buttons and the
// action window they open are the ActionLauncherPanel (actions/ui); the create-file commands,
// and OK of the action window for the writers, Make Folders and the renames, are wired in
// app/ui/frmSearchCreateFile.cpp. The one options window is owned here and reaches the panels
// through OptionsWindowHost (app/ui/OptionsWindowHost.cpp).
class frmSearch : public QMainWindow,
                  private ResultListHost,
                  private SearchPanelHost,
                  private MenuHost,
                  private ShortcutEditModeHost,
                  private ActionLauncherHost,
                  private SourceRenameWindows,
                  private PlaylistModeHost,
                  private CreateFileHost {
    Q_OBJECT

public:
    explicit frmSearch(AppState& state, QWidget* parent = nullptr);
    ~frmSearch() override;

    // Brings the program into its working state, in order: data folder and data files, the
    // histories and options, the two logs, the caption, the command line, the choice lists.
    // False when the program must end without showing the window.
    bool Form_Load(const QString& commandLine);
    // Closes the other windows and the logs and saves histories and options. Runs once, when
    // the window closes (also when the screen is too small for it).
    void Form_Unload();
    // Puts what the command line asks for into the location or the pattern box.
    void ApplyCommandLine(const CommandLineResult& result);
    // Puts the options read from the option file into the controls that show them.
    void ApplyOptionsToControls();

    SearchCriteriaPanel& Criteria() { return *criteria_; }
    ResultListPanel& ResultList() { return *list_; }
    ActionLauncherPanel& Launchers() { return *launchers_; }
    PlaylistModePanel& PlaylistMode() { return *playlist_; }
    // The playlist writer's parts, for the action window's list writer (GenerateContext).
    M3uPlaylistBranches& PlaylistWriterParts() { return *playlistBranches_; }
    MainMenuBar& Menus() { return *menus_; }
    ShortcutEditMode& ShortcutEditing() { return *shortcutEdit_; }
    QPushButton* cmdEditTargets() const { return cmdEditTargets_; }
    // The batch runs, the slide show and the banner lblDetailedStatus (frmSearchBatch.cpp).
    frmSearchBatch& Batch() { return *batch_; }
    // The options window, null until the Options menu item first opens it.
    frmOptions* OptionsWindow() const;
    // The banner lblDetailedStatus below the list (the automated runs' default destination, the
    // delete's progress).
    QLabel* lblDetailedStatus() const;

    // ---- the shortcut-editing lock and the shortcut columns (frmSearchShell.cpp)
    // Disables the criteria, the list with its selection and sort buttons, the Move, Rename and
    // Delete commands and the Tools, Run and Options menus while the shortcut edit file is
    // edited; the Copy command, cmdEditTargets and the banner stay. The unlock enables them all,
    // whatever they were before, except a folder-summary entry the lock found disabled.
    void DisableFormForLinkEdit() override;
    void ReEnableFormForLinkEdit() override;
    // Shows the target filter and the seven shortcut columns at their saved widths; or hides
    // the filter (emptied) and marks the columns off, their widths left as they are.
    void PrepareForShortcutEdit() override;
    void RemovePrepareForShortcutEdit() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Initialize();
    void Form_Resize();
    void Form_KeyPress(int keyAscii);
    void SizeDropDownToWindow(QComboBox* box);
    // The two counter rows at the window's bottom: the file counters, then the folder counters
    // (frmSearchLayout.cpp).
    QWidget* BuildCounterRows(QWidget* parent);

    // ---- what the panels ask of the window (frmSearch.cpp)
    bool FastSortTicked() const override;
    bool RepeatSearchTicked() const override;
    void RepeatSearch() override;
    void ListCleared() override;
    void FocusAfterActivation() override;
    void mnuPlayListWarning_Click() override;
    void cmdMoveSelected_Click() override;
    // The playlist requests of an automated playlist run (frmSearchBatch.cpp).
    void cmdM3uNamesOnly_Click() override;
    void mnuPathNamesM3u_Click() override;
    void cmdDeleteSelected_Click() override;
    void EndProgramAtOnce() override;
    bool EmptyFoldersKindSelected() const override;
    bool DeleteEmptyFoldersPass() const override;
    void Form_Activate() override;
    void OpenListedObject(const QString& path, const QString& typeName) override;
    void ShowContextMenu(QAbstractItemView& list, const ResultListModel& model,
                         const QPoint& position) override;
    bool DropListRequest(const QString& request) override;

    // ---- what the shell's menu commands ask of the window (frmSearchShell.cpp)
    void BuildFileArray() override;
    void SetSearchLocationText(const QString& text) override;
    void SetSearchForText(const QString& text) override;
    void UpdateFolderHistory() override;
    void UpdateSearchForHistory() override;

    // ---- Shortcut Editing Mode (frmSearchShell.cpp)
    void SetStatus(const QString& text) override;
    void ShowShortcutsWarning(bool shown) override;
    void SetEditTargetsCaption(const QString& caption) override;
    std::vector<ShortcutRow> ShortcutRowsOfList() override;
    void ApplyShortcutRows(const std::vector<ShortcutRow>& rows) override;
    QString CurrentSearchFolder() override;
    DateType ListDateType() override;
    void SetLinkEditLock(bool locked);

    // ---- the menu bar and the shell's controls (frmSearchShell.cpp)
    void BuildShellControls(QWidget* central);
    void ConnectMenus();
    // The renames from a source at the end of the Actions menu, after a separator.
    void ConnectRenameMenus();
    // The playlist mode's entries in the menu bar and the controls it switches.
    void ConnectPlaylistMode();

    // ---- the create-file commands and the action window's roads above it
    // (frmSearchCreateFile.cpp)
    // The create-file items into the Actions menu's "Create a File Based on Selected Objects"
    // and into Tools.
    void ConnectCreateFileMenus();
    QString SearchForText() const override;
    QString SearchLocationText() const override;
    bool ParseSearchLocations() override;
    QString DefaultDestination() const override;
    QString ActionDestinationText() const override;
    void ShowActionWindow(const ActionWindowSetup& setup) override;
    std::optional<RoadEnding> RunHandOffRoad(frmDialog& window) override;

    // ---- the action launchers (frmSearchActions.cpp)
    // The Actions menu forwards to the launchers, as do the two Tools commands.
    void cmdCopySelected_Click();
    void cmdRenameSelected_Click();
    void ConnectActionMenus();
    // The launcher buttons the shortcut-editing lock disables (cmdMoveSelected,
    // cmdDeleteSelected, cmdRenameSelected).
    std::vector<QWidget*> LaunchersLockedForLinkEdit() const;
    bool IncludeSubFoldersTicked() const override;
    bool AllObjectsChosen() const override;
    QString AutomatedPlaylistPath(const QString& folder) override;
    void HideDetailedStatus() override;
    void ActivateAfterAction() override;

    // ---- the playlist mode's hold on chkRepeatSearch (frmSearchShell.cpp)
    void HoldRepeatSearch() override;
    void ReleaseRepeatSearch() override;
    // What the Actions menu's renames from a source ask of the windows: the action window laid
    // out and shown for the action, and the loaded playlist reloaded afterwards.
    void ShowActionWindow(const QString& mainCaption) override;
    void mnuTools_LoadPlayList_Click() override;
    // A new action window: the renames give its rename controls their behaviour.
    void ActionWindowMade(frmDialog& dialog) override;

    // ---- the options window (OptionsWindowHost.cpp)
    // True while the options window is visible: the criteria stay locked after a search and the
    // guarded attribute boxes ignore clicks until its OK or Cancel.
    bool IsOptionsWindowShown() const override;
    // The Options menu item: shows the one options window, made at the first opening.
    void mnuOptions_Click();

    // ---- shell parts of the window (frmSearchShell.cpp)
    void ShowEditTargets(bool shown) override;
    // The shell's folder picker with nothing preselected, and its network places.
    QString GetBrowseFolder(const QString& title) override;
    void LinkTargetOfNetHood(QString& path) override;
    // Puts the focus on shortcut editing when its warning banner shows; false when it does not.
    bool FocusShortcutEditing();
    // The Tools menu's "create a list from the box" entry is enabled after the start cleared
    // the list.
    void StartUpToolsMenu();

    AppState& state_;
    ResultListPanel* list_ = nullptr;
    SearchCriteriaPanel* criteria_ = nullptr;
    PlaylistModePanel* playlist_ = nullptr;
    std::unique_ptr<M3uPlaylistBranches> playlistBranches_;
    // What the list writers read shortcut targets with.
    std::unique_ptr<ShortcutTargetReader> writerShortcuts_;
    // The renames' parts of the action window loaded last: its OK renames through them.
    QPointer<RenameWindowParts> renameParts_;
    ActionLauncherPanel* launchers_ = nullptr;
    MainMenuBar* menus_ = nullptr;
    QPushButton* cmdEditTargets_ = nullptr;
    std::unique_ptr<ShortcutTargetFilter> linkTargetTest_;
    std::unique_ptr<ShortcutEditMode> shortcutEdit_;
    std::unique_ptr<frmSearchBatch> batch_;
    std::unique_ptr<OptionsWindowHost> optionsHost_;
    QPointer<frmOptions> frmOptions_;
    // At the lock the folder-summary entry was disabled already; the unlock leaves it so.
    bool blnFolderSummaryWasOff = false;

    bool blnLoaded_ = false;
    bool blnUnloaded_ = false;
    bool blnEndingForScreen_ = false;
    const QEvent* lastKeyEvent_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;
};

}  // namespace korvane
