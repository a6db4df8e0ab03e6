#pragma once

#include <QMainWindow>
#include <QPointer>

#include "results/ui/ResultListPanel.h"
#include "search/ui/SearchCriteriaPanel.h"

namespace korvane {

struct AppState;
struct CommandLineResult;

// The main window: a shell that composes the panels and wires them. It keeps start-up, shutdown,
// layout and keys (app/ui/frmSearch.cpp) and puts the options into the panels' controls
// (app/ui/frmSearchOptions.cpp). Each panel owns its controls and procedures: the criteria and
// the search in SearchCriteriaPanel (search/ui), the result list and its work in
// ResultListPanel (results/ui). What a panel needs of a higher floor it asks through its host
// interface, implemented here; the parts whose panels are not built yet are stand-ins in
// app/ui/frmSearchStandIns.cpp.
class frmSearch : public QMainWindow, private ResultListHost, private SearchPanelHost {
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

    // ---- what the panels ask of the window (frmSearch.cpp)
    bool FastSortTicked() const override;
    bool RepeatSearchTicked() const override;
    void RepeatSearch() override;
    void ListCleared() override;
    void FocusAfterActivation() override;

    // ---- stand-ins for panels and commands not built yet (frmSearchStandIns.cpp)
    void cmdDeleteSelected_Click() override;
    void cmdMoveSelected_Click() override;
    void mnuPlayListWarning_Click() override;
    bool IsOptionsWindowShown() const override;
    void ShowEditTargets(bool shown) override;
    void PrepareForShortcutEdit() override;
    void RemovePrepareForShortcutEdit() override;
    QString GetBrowseFolder(const QString& title) override;
    void LinkTargetOfNetHood(QString& path) override;
    // Puts the focus on shortcut editing when its warning banner shows; false when it does not.
    bool FocusShortcutEditing();
    // Start-up step of a menu not built yet: the Tools menu's "create a list from the box"
    // entry is enabled after the list was cleared.
    void StartUpToolsMenu();

    AppState& state_;
    ResultListPanel* list_ = nullptr;
    SearchCriteriaPanel* criteria_ = nullptr;

    bool blnLoaded_ = false;
    bool blnUnloaded_ = false;
    bool blnEndingForScreen_ = false;
    const QEvent* lastKeyEvent_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;
};

}  // namespace korvane
