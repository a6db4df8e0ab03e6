#pragma once

#include <QString>

#include "search/AttributeMatching.h"
#include "state/OptionSettings.h"

namespace korvane {

// Everything the options window asks of the windows and concerns above or beside it: the main
// window's criteria panel and result list, the action window, the default search folders and
// the folder picker. The main window implements it and hands it to the options window; tests
// record the calls.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    // ---- the criteria panel
    // True from the start of a search until the unlock after it has taken effect (the locked
    // minimum-size box): a search runs, or one ended while the options window was open.
    virtual bool CriteriaLocked() const = 0;
    // The "Include subfolders" box: ticked (the folder-count columns are then not slow), and
    // its enabled state, which the option blnAllowUserSelectSubfolders decides.
    virtual bool IncludeSubFoldersTicked() const = 0;
    virtual void SetIncludeSubFoldersEnabled(bool enabled) = 0;
    // Makes the size-criterion box chkSize visible (the object kind may have hidden it).
    virtual void ShowSizeBox() = 0;
    // The object kind selected on the main window, and its public handler, run again for it.
    virtual FilesVsDirs SelectedObjectKind() const = 0;
    virtual void optFilesVsDirs_Click(FilesVsDirs kind) = 0;
    // One of the main window's ten attribute boxes: its value, and its caption colour as
    // 0xBBGGRR. Set by value and colour apart, in the order the options window gives.
    virtual void SetAttributeBoxValue(AttributeBox box, AttribState value) = 0;
    virtual void SetAttributeBoxCaptionColour(AttributeBox box, int bgr) = 0;
    // Unlocks the criteria after a search; does nothing while the options window is visible.
    virtual void UnlockAfterSearch() = 0;
    // The search-location box's text, kept across the opening of the options window.
    virtual QString SearchLocationText() const = 0;
    virtual void SetSearchLocationText(const QString& text) = 0;
    // The "Repeat Search After Action" box.
    virtual bool RepeatSearchTicked() const = 0;
    virtual void SetRepeatSearchTicked(bool ticked) = 0;
    // The "Fast Sort" box: ticked, and the focus put on it.
    virtual bool FastSortTicked() const = 0;
    virtual void FocusFastSort() = 0;

    // ---- the result list
    virtual bool ResultListVisible() const = 0;
    // Applies the column flags and widths of the options to the list.
    virtual void SetColumnWidths() = 0;
    // Removes the group spacer rows.
    virtual void RemoveUnusedListItems() = 0;

    // ---- the action window
    // Enables its "&Ask Me For All" box (chkAsk).
    virtual void EnableActionWindowAsk() = 0;

    // ---- the default search folders
    // Rebuilds the main window's list of default searches from the entries and creates the
    // missing list files.
    virtual void UpdateDefSearchFolders() = 0;
    // Writes "<name>.mpl" in the data folder from the folders of default search entry `slot`
    // (the entry bytDefSearchIndex names), only when no such file exists yet.
    virtual void CreateMPLFromDefaultSearch(int slot, const QString& name) = 0;

    // ---- the shell
    // The folder picker preselecting `startFolder` (empty: none); the empty text on Cancel.
    virtual QString GetBrowseFolder(const QString& startFolder, const QString& prompt) = 0;
};

}  // namespace korvane
