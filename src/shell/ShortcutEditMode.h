#pragma once

#include <QString>

#include <vector>

#include "common/platform/Prompter.h"
#include "search/SearchCriteria.h"
#include "shell/ShortcutFiles.h"
#include "shell/ShortcutRows.h"

namespace korvane {

struct AppState;
struct OptionSettings;

// Texts of Shortcut Editing Mode.
QString EditLinksCaption();           // cmdEditTargets outside the mode
QString SaveTargetsCaption();         // cmdEditTargets in the mode
QString EditTargetsToolTip();         // cmdEditTargets
QString ShortcutsWarningCaption();    // the banner mnuShortcutsWarning
QString ShortcutWarningTitle();       // frmShortcutWarning
QString ShortcutWarningTopText();     // lblTop
QString ShortcutWarningBottomText();  // lblBottom
// The question window as the prompter shows it: lblTop and lblBottom as one text, OK answers 1,
// Cancel 6, and closing the window (or Escape) is Cancel.
PromptRequest ShortcutWarningRequest();

// True when a Search For text names shortcut files: lower-cased, it matches "*.lnk*" or "*.url*".
bool NamesShortcutFiles(const QString& searchFor);
// Marks the seven shortcut columns (12 to 18) shown or not.
void MarkShortcutColumns(OptionSettings& options, bool shown);
// cboTargetPath's width while the shortcut columns are prepared: 4815 twips.
constexpr int kTargetPathWidthTwips = 4815;

// What the mode needs of the main window beyond the lock: the banner, the toggle's caption and
// the result rows it edits.
class ShortcutEditModeHost : public ShortcutEditHost {
public:
    virtual void ShowShortcutsWarning(bool shown) = 0;  // the banner
    virtual void SetEditTargetsCaption(const QString& caption) = 0;
    // The list's rows in list order, and the rows to put back after the mode changed them
    // (selection, names, cells 9, 11 and 12 to 19, size and date when refreshed).
    virtual std::vector<ShortcutRow> ShortcutRowsOfList() = 0;
    virtual void ApplyShortcutRows(const std::vector<ShortcutRow>& rows) = 0;
    // The short form of the search folder the search walked last, and the date kind the Date
    // column shows.
    virtual QString CurrentSearchFolder() = 0;
    virtual DateType ListDateType() = 0;
};

// Shortcut Editing Mode of the main window: the toggle cmdEditTargets (first press writes the
// edit file and locks the window, second press saves the shortcuts) and the banner's cancel.
// The mode is on while the toggle reads "  Save &Targets".
class ShortcutEditMode {
public:
    ShortcutEditMode(AppState& state, ShortcutEditModeHost& host,
                     ShortcutFiles& files = ShortcutFiles::System());

    bool IsOn() const { return on_; }
    void cmdEditTargets_Click();
    void mnuShortcutsWarning_Click();

    // The list pairs with the edit file's records by position, so while the mode is on a
    // request to repeat the search or empty the list is logged and dropped. True when dropped.
    bool DropListRequest(const QString& request);

    ShortcutEditSession& Session() { return session_; }

private:
    void FirstPress();
    void SecondPress();

    AppState& state_;
    ShortcutEditModeHost& host_;
    ShortcutFiles& files_;
    ShortcutEditSession session_;
    bool on_ = false;
};

}  // namespace korvane
