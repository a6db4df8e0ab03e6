#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

#include "app/ResultRows.h"
#include "search/SearchEngine.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace korvane {

struct AppState;
class ResultListModel;

// The main window: the search criteria, the result list and every menu.
//
// One class, defined across several files by concern: start-up, shutdown, layout and keys in
// app/ui/frmSearch.cpp; the result list in app/ui/frmSearchList.cpp; the options applied to the
// controls in app/ui/frmSearchOptions.cpp; the criteria panel and the search in
// search/ui/frmSearchCriteria.cpp.
class frmSearch : public QMainWindow {
    Q_OBJECT

public:
    explicit frmSearch(AppState& state, QWidget* parent = nullptr);
    ~frmSearch() override;

    // Puts the options read from the option file into the controls that show them.
    void ApplyOptionsToControls();

    // ---- result list (app/ui/frmSearchList.cpp)
    // The list's rows and the builders that add them.
    ResultListModel& ResultModel() { return *lstMainModel_; }
    ResultRows& Rows() { return *resultRows_; }

    // ---- the search (search/ui/frmSearchCriteria.cpp) (search/ui/frmSearchCriteria.cpp) ---
    // Runs a search with the criteria shown. Refused while a search is still running.
    void cmdSearch_Click();
    // Asks the running search to stop; the search ends at its next check and then unlocks.
    void cmdStop_Click();
    // Asks an automated run to skip to its next search.
    void cmdNext_Click();
    // Starts a search once the current event is handled: for key handlers and other windows,
    // so a search never runs inside the handler that asked for it.
    void QueueSearch();
    void UnlockAfterSearch();
    // The search's flags and counters (blnStopClicked, blnErrorPreparingForSearch ...).
    SearchEngine& Search() { return *search_; }
    bool IsSearchRunning() const { return searchRunning_; }

private:
    // Creates the criteria panel's controls inside `panel` (search/ui/frmSearchCriteria.cpp).
    void BuildCriteriaPanel(QWidget* panel);
    // Creates the result list inside `area` (app/ui/frmSearchList.cpp).
    void BuildResultList(QWidget* area);

    AppState& state_;
    QWidget* fraCriteria_ = nullptr;
    QWidget* fraResults_ = nullptr;

    // ---- result list (app/ui/frmSearchList.cpp)
    QTreeView* lstMain = nullptr;
    ResultListModel* lstMainModel_ = nullptr;
    std::unique_ptr<ResultRows> resultRows_;

    // ---- the search (search/ui/frmSearchCriteria.cpp)
    friend class SearchWindowHost;
    // One search from the preparation to the end phase; true when a repeat-and-delete pass
    // wants the next search.
    bool RunOneSearch();
    bool PrepareSearch();
    void EndSearchEarlyDuringPreparation();
    void FinishSearch(SearchEnd end);
    bool ContinueAfterSearch(SearchEnd end);
    void LockDuringSearch();
    void ReEnableAfterSearch();
    void TurnOnChkNot();
    void ShowSearchEndedEarly(bool skipped);
    void ValidateSizeCriteria();
    void ValidateDateCriteria();
    SearchCriteria ReadSearchCriteria() const;
    FilesVsDirs SelectedObjectKind() const;
    void ResetFoundCounters();
    template <class T>
    T* Control(const char* name) const;

    std::unique_ptr<SearchHost> searchHost_;
    std::unique_ptr<SearchEngine> search_;
    bool searchRunning_ = false;
    QStringList listedFolders_;  // folders listed by the running search (repeat-and-delete pass)
    QComboBox* cmbSearchFor_ = nullptr;
    QComboBox* cmbDir_ = nullptr;
    QComboBox* cboSize_ = nullptr;
    QComboBox* cboDate_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QCheckBox* chkIncludeSubFolders_ = nullptr;
    QCheckBox* chkNot_ = nullptr;
    QCheckBox* chkFastSort_ = nullptr;
    std::array<QRadioButton*, 5> optFilesVsDirs_{};
    std::array<QCheckBox*, kAttributeBoxCount> attributeBoxes_{};
    QLabel* lblNumOfFilesFound_ = nullptr;
    QLabel* lblNumOfDirsFound_ = nullptr;
    QLabel* lblNumOfFilesAttrib_ = nullptr;
    QLabel* lblNumOfDirsAttrib_ = nullptr;
    QLabel* lblCurrentFolder_ = nullptr;
    QLabel* lblSearchFor_ = nullptr;
};

}  // namespace korvane
