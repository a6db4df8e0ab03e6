#pragma once

#include <QDialog>
#include <QPointer>

#include <array>
#include <vector>

#include "options/OptionsRules.h"
#include "search/AttributeMatching.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace korvane {

class AttribCheckBox;
class OptionsHost;
struct AppState;

// The options window: eight tabs that edit every option, with OK, Apply and Cancel.
//
// One modeless instance, made at the first opening and hidden (never destroyed) by OK and
// Cancel, so its controls keep their state between openings. Every control's rule runs when
// its state changes, whether the user or code changes it, and to its end before the changing
// code goes on: a Qt signal of a real change does exactly that. Setting a control to the state
// it already has runs nothing. Rules nest, so window-level flags let a rule stand aside while
// code sets many controls at once.
class frmOptions : public QDialog {
    Q_OBJECT

public:
    frmOptions(AppState& state, OptionsHost& host, QWidget* parent = nullptr);
    ~frmOptions() override;

    // The first opening: centres the window, shows the first tab and loads the options.
    void Form_Load();
    // Each activation: whether a search locks the main window's criteria, and the refresh after
    // an opening.
    void Form_Activate();

    // Every control from the options (the first opening and Cancel).
    void PopulateFormFromOptions();
    // Every control into the options. An invalid number of seconds per web page stores nothing:
    // the message, the Web tab and the focus in the seconds box; returns false then.
    bool SaveFormToOptions();

    void cmdOk_Click();
    void cmdApply_Click();
    void cmdCancel_Click();

    // Tells the user to search again to see newly chosen slow columns.
    void AlertAboutColumnChange();

    // Window-level state the rules share (read by the tests too).
    bool SearchActive() const { return blnSearchActive; }
    bool InvalidEntry() const { return blnInvalidEntry; }
    bool ColumnAlertPending() const { return blnColumnAlertPending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape is the Cancel button.
    void reject() override;

private:
    // ---- lifecycle, tabs, keys
    void BuildTabs();
    void BuildListTab(QWidget* frame);
    void BuildOpenTab(QWidget* frame);
    void BuildGeneralTab(QWidget* frame);
    void BuildSystemHiddenTab(QWidget* frame);
    void BuildLoggingTab(QWidget* frame);
    void BuildLinkFilesTab(QWidget* frame);
    void BuildWebTab(QWidget* frame);
    void BuildSortTab(QWidget* frame);
    void ConnectRules();
    void UpdateOptionsState();
    void tbsOptions_Click();
    void Form_KeyDown();
    void FocusTabStrip();
    void DeferredUnlock();
    // Without Expert Mode the main window's attribute boxes and object kind take the safe
    // choices on OK and Apply.
    void SafeMainWindowUnlessExpert();
    void RejectDefWebSeconds(const QString& message);

    // ---- columns, quick sets and sort
    void chkList_Click(int column);
    void optQuickList_Click(int set);
    void optSortBy_Click(int column);
    void ColourSortOptions(int defaultColumn);
    void DeselectQuickSets();

    // ---- attribute defaults and Expert Mode
    void AttribBox_Click(AttributeBox box);
    void optAttribDef_Click(int preset);
    void chkAllowAll_Click();
    void SetAttribBox(AttributeBox box, int state);
    int AttribBoxState(AttributeBox box) const;
    void DeselectPresets();

    // ---- default search folders, general, logging, web, environment variables
    void optDefSearchFolder_Click(int slot);
    void lblDefFolder_Validate();
    void txtDefFolder_Validate();
    void StoreSelectedSlot();
    int SelectedSlot() const;
    void cmdBrowse_Click();
    void optFilesVsDirs_Click(int kind);
    void chkAllowUserSelectSubfolders_Click();
    void chkDefaultToIncludeSubfolders_Click();
    void chkAutoOptions_Click();
    void chkAutoMode_Click();
    void chkAutoEnvVar_Click();
    void cmdRebuildEnvVar_Click();
    void FillEnvVarList();

    // What the controls hold, as the store reads them. Taken when the options have been loaded
    // into the controls and after each store, it tells which controls the user changed: only
    // those are stored. Loading runs the controls' rules (an unticked column moves the sort
    // away from it), and some options say more than their control can show (the shortcut
    // columns the Search For text hides, a window size kept as its whole item text), so a
    // control the user left alone leaves its option as it was.
    struct FormValues {
        bool allowAll = false;
        bool allowUserSelectSubfolders = false;
        bool defaultToIncludeSubfolders = false;
        bool autoOptions = false;
        bool skipNTFS = false;
        int filesVsDirs = 0;
        std::array<int, kAttributeBoxCount> attributes{};
        std::array<bool, 25> columns{};
        int sortBy = 0;
        bool lockColumnWidths = false;
        bool descending = false;
        bool noContextMenuWarning = false;
        bool noColumnWarning = false;
        bool listDuplicates = false;
        bool fileLog = false;
        bool autoMode = false;
        bool autoEnvVar = false;
        bool removeEnvVar = false;
        std::vector<EnvVarRow> envVars;
        bool askWebTime = false;
        bool askWebSize = false;
        QString webSeconds;
        int webSize = 0;
    };
    FormValues ReadForm() const;

    AppState& state_;
    OptionsHost& host_;

    // Window-level flags, all false when the window is made.
    bool blnLoaded = false;
    bool blnSearchActive = false;
    bool blnInvalidEntry = false;
    bool blnColumnAlertPending = false;
    bool blnApplyingQuickSet = false;
    bool blnSettingAttribs = false;
    bool blnRebuildingEnvVars = false;
    // The options are being loaded into the controls: what that ticks was not just chosen, so
    // the column message stays quiet.
    bool blnLoadingOptions = false;
    // The window lost the focus to a message or dialog (modal): regaining it is no activation.
    bool blnLeftForPrompt = false;
    FormValues loaded_;

    QTabWidget* tbsOptions = nullptr;
    std::array<QGroupBox*, 8> Frame{};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

    // "List" and "Sort"
    QCheckBox* chkNoColumnWarning = nullptr;
    QCheckBox* chkLockColumnWidths = nullptr;
    QCheckBox* chkFastSearch = nullptr;
    QCheckBox* chkNoContextMenuWarning = nullptr;
    std::array<QCheckBox*, 25> chkList{};  // 1 to 24
    std::array<QRadioButton*, 10> optQuickList{};
    QButtonGroup* quickListGroup_ = nullptr;
    std::array<QRadioButton*, 25> optSortBy{};
    QButtonGroup* sortByGroup_ = nullptr;
    QCheckBox* chkDesc = nullptr;

    // "Open"
    std::array<QRadioButton*, 5> optFilesVsDirs{};
    QButtonGroup* filesVsDirsGroup_ = nullptr;
    std::array<QRadioButton*, 19> optDefSearchFolder{};
    QButtonGroup* defSearchFolderGroup_ = nullptr;
    QLineEdit* txtDefFolder = nullptr;
    QLineEdit* lblDefFolder = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QGroupBox* fraAttribDef = nullptr;
    std::array<QRadioButton*, 3> optAttribDef{};
    QButtonGroup* attribDefGroup_ = nullptr;
    QGroupBox* fraAttribDefExpert = nullptr;
    std::array<AttribCheckBox*, kAttributeBoxCount> attribBoxes_{};  // by AttributeBox

    // "General"
    QCheckBox* chkSkipNTFS = nullptr;
    QCheckBox* chkDefaultToIncludeSubfolders = nullptr;
    QCheckBox* chkAutoOptions = nullptr;
    QCheckBox* chkAllowUserSelectSubfolders = nullptr;
    QCheckBox* chkAllowAll = nullptr;
    QLabel* lblDuringSearch = nullptr;

    // "System/Hidden"
    QGroupBox* fraAllowSystemHidden = nullptr;
    QCheckBox* chkAllowMove = nullptr;
    QCheckBox* chkAllowOverwrite = nullptr;
    QCheckBox* chkAllowDelete = nullptr;

    // "Logging"
    QCheckBox* chkAutoMode = nullptr;
    QCheckBox* chkFileLog = nullptr;
    QCheckBox* chkErrorLog = nullptr;

    // "Link Files"
    QCheckBox* chkAutoEnvVar = nullptr;
    QCheckBox* chkRemoveEnvVar = nullptr;
    QLabel* lblIncludeEnvVar = nullptr;
    QTreeWidget* lstMain = nullptr;
    QPushButton* cmdRebuildEnvVar = nullptr;

    // "Web"
    QLineEdit* txtDefTime = nullptr;
    QComboBox* cmbDefSize = nullptr;
    QCheckBox* chkAskTime = nullptr;
    QCheckBox* chkAskSize = nullptr;
};

// The main window's Options menu item: logs, marks the window as just opened, shows the one
// options window (made at the first opening, owned by `owner`) without blocking, keeps the
// search-location text, and without Expert Mode runs the object-kind handler again for Files,
// Empty Files and Empty Folders.
void mnuOptions_Click(AppState& state, OptionsHost& host, QPointer<frmOptions>& window,
                      QWidget* owner);

}  // namespace korvane
