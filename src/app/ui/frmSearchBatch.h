#pragma once

// The main window's part of the batch runs and the browser slide show: the Tools menu items
// "Automated Object Move (Sort)", the two automated playlist generators and "Open Browser
// Repeatedly Based on a Text File (address list)", the green banner lblDetailedStatus, the timer
// Timer1 and the default destination each step of a run sets.
// The runs and the show themselves are plain logic (playlists/BatchRuns, playlists/SlideShow);
// this class gives them the window's controls.

#include <QObject>

#include <memory>

#include "playlists/BatchRuns.h"
#include "playlists/SlideShow.h"

class QAction;
class QLabel;
class QMainWindow;
class QTimer;

namespace korvane {

struct AppState;
class MainMenuBar;
class SearchCriteriaPanel;

class frmSearchBatch : public QObject,
                       private BatchRunHost,
                       private SlideShowHost,
                       private ShowTimer {
    Q_OBJECT

public:
    // `banner` is the window's lblDetailedStatus; the runs colour it green and give it its text.
    frmSearchBatch(AppState& state, QMainWindow& window, SearchCriteriaPanel& criteria,
                   MainMenuBar& menus, QLabel& banner);
    ~frmSearchBatch() override;

    QLabel* lblDetailedStatus() const { return lblDetailedStatus_; }

    void mnuTools_AutomatedMove_Click();
    void mnuTools_AutomatedPlayListGen_Click();
    void mnuTools_AutomatedPlayListGen_Full_Click();
    void mnuTools_BrowserUseText_Click();
    // The main window's default destination (strDefaultDestination), which the action window
    // proposes: each step of a run sets it.
    QString DefaultDestination() const;
    // The program ends: a running show ends with it.
    void EndSlideShow();

    SlideShow& Show() { return *show_; }
    QAction* mnuTools_AutomatedMove() const { return mnuTools_AutomatedMove_; }
    QAction* mnuTools_AutomatedPlayListGen() const { return mnuTools_AutomatedPlayListGen_; }
    QAction* mnuTools_AutomatedPlayListGen_Full() const {
        return mnuTools_AutomatedPlayListGen_Full_;
    }
    QAction* mnuTools_BrowserUseText() const { return mnuTools_BrowserUseText_; }

private:
    // BatchRunHost
    void SetSearchForText(const QString& text) override;
    void SetSearchLocationText(const QString& text) override;
    void SetDefaultDestination(const QString& folder) override;
    void cmdSearch_Click() override;
    bool StopClicked() const override;
    bool NextPressed() const override;
    FilesVsDirs SelectedObjectKind() const override;
    void SelectObjectKind(FilesVsDirs kind) override;
    void SetIncludeSubFolders(bool ticked) override;
    void SetRepeatSearch(bool ticked) override;
    void SetDeleteEmptyFoldersPass(bool on) override;
    void UnlockAfterSearch() override;
    void SetDetailedStatus(const QString& text) override;
    void SetRunItemsEnabled(bool enabled) override;
    void Yield() override;
    QString GetBrowseFolder(const QString& prompt) override;

    // SlideShowHost
    void MinimizeWindow() override;
    void RestoreWindow() override;
    QStringList BrowserCommand(QString& address) override;

    // ShowTimer: Timer1
    void Start(int intervalMs) override;
    void Stop() override;
    bool IsActive() const override;

    void BuildMenuItems();

    AppState& state_;
    QMainWindow& window_;
    SearchCriteriaPanel& criteria_;
    MainMenuBar& menus_;
    QLabel* lblDetailedStatus_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QAction* mnuTools_AutomatedMove_ = nullptr;
    QAction* mnuTools_AutomatedPlayListGen_ = nullptr;
    QAction* mnuTools_AutomatedPlayListGen_Full_ = nullptr;
    QAction* mnuTools_BrowserUseText_ = nullptr;
    // The main window's default destination, which the action window proposes.
    // A run is under way: its items and Options stay disabled across its searches.
    bool blnRunItemsLocked_ = false;
    std::unique_ptr<SlideShow> show_;
};

}  // namespace korvane
