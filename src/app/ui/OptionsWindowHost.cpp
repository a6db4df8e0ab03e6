// The main window's side of the options window: the host the options window calls, and the
// Options menu item with the one options window the main window owns.
#include "app/ui/OptionsWindowHost.h"

#include <QAction>

#include "actions/ui/ActionLauncherPanel.h"
#include "app/ui/frmSearch.h"
#include "options/ui/frmOptions.h"
#include "results/ui/ResultListPanel.h"
#include "search/SearchLocationListParser.h"
#include "search/ui/SearchCriteriaPanel.h"
#include "settings/DefaultSearchFolders.h"
#include "shell/ShellWrappers.h"
#include "state/AppState.h"

namespace korvane {

OptionsWindowHost::OptionsWindowHost(AppState& state, SearchCriteriaPanel& criteria,
                                     ResultListPanel& list, ActionLauncherPanel& launchers)
    : state_(state), criteria_(criteria), list_(list), launchers_(launchers) {}

// ---- the criteria panel

bool OptionsWindowHost::CriteriaLocked() const {
    return criteria_.IsCriteriaLocked();
}

bool OptionsWindowHost::IncludeSubFoldersTicked() const {
    return criteria_.IncludeSubFoldersTicked();
}

void OptionsWindowHost::SetIncludeSubFoldersEnabled(bool enabled) {
    // A running search keeps its switches locked; the unlock enables the box.
    if (enabled && criteria_.IsCriteriaLocked()) {
        return;
    }
    criteria_.SetIncludeSubFoldersEnabled(enabled);
}

void OptionsWindowHost::ShowSizeBox() {
    criteria_.ShowSizeBox();
}

FilesVsDirs OptionsWindowHost::SelectedObjectKind() const {
    return criteria_.SelectedObjectKind();
}

void OptionsWindowHost::optFilesVsDirs_Click(FilesVsDirs kind) {
    criteria_.optFilesVsDirs_Click(kind);
    // The kind's handling offers the automated move; during a search the lock keeps it off
    // (a run started then would search while the search runs), and the unlock decides.
    if (criteria_.IsCriteriaLocked()) {
        if (QAction* move = criteria_.Switches().mnuTools_AutomatedMove) {
            move->setEnabled(false);
        }
    }
}

void OptionsWindowHost::SetAttributeBoxValue(AttributeBox box, AttribState value) {
    criteria_.SetAttributeBox(box, value);
}

void OptionsWindowHost::SetAttributeBoxCaptionColour(AttributeBox box, int /*bgr*/) {
    // The options window gives the colour of the value it has just set, which is the colour the
    // panel's own caption handling gives the box.
    criteria_.AttributeBox_Click(box);
}

void OptionsWindowHost::UnlockAfterSearch() {
    criteria_.UnlockAfterSearch();
}

QString OptionsWindowHost::SearchLocationText() const {
    return criteria_.DirText();
}

void OptionsWindowHost::SetSearchLocationText(const QString& text) {
    criteria_.SetDirText(text);
}

bool OptionsWindowHost::RepeatSearchTicked() const {
    return criteria_.RepeatSearchTicked();
}

void OptionsWindowHost::SetRepeatSearchTicked(bool ticked) {
    criteria_.SetRepeatSearch(ticked);
}

bool OptionsWindowHost::FastSortTicked() const {
    return criteria_.FastSortTicked();
}

void OptionsWindowHost::FocusFastSort() {
    criteria_.FocusFastSort();
}

// ---- the result list

bool OptionsWindowHost::ResultListVisible() const {
    return list_.IsListShown();
}

void OptionsWindowHost::SetColumnWidths() {
    list_.SetColumnWidths();
}

void OptionsWindowHost::RemoveUnusedListItems() {
    list_.RemoveUnusedListItems();
}

// ---- the action window

void OptionsWindowHost::EnableActionWindowAsk() {
    // An action window closed by the user is loaded again for the next action, and then takes
    // the box's state from the option itself.
    if (frmDialog* dialog = launchers_.ActionWindow()) {
        dialog->EnableChkAsk();
    }
}

// ---- the default search folders

void OptionsWindowHost::UpdateDefSearchFolders() {
    SearchLocationListParser parser;
    korvane::UpdateDefSearchFolders(state_, &parser);
    // The location box's list shows the titles in front of the folder history.
    criteria_.ShowHistoryLists();
}

void OptionsWindowHost::CreateMPLFromDefaultSearch(int slot, const QString& name) {
    if (slot < 0 || slot >= OptionSettings::kStoredDefSearchSlots) {
        return;
    }
    state_.defaultSearch.bytDefSearchIndex = static_cast<std::uint8_t>(slot);
    SearchLocationListParser parser;
    korvane::CreateMPLFromDefaultSearch(state_, parser, name);
}

// ---- the shell

QString OptionsWindowHost::GetBrowseFolder(const QString& startFolder, const QString& prompt) {
    state_.strBrowseStartFolder = startFolder;
    return korvane::GetBrowseFolder(state_, prompt);
}

// ---- the main window's Options menu item and the window it opens

bool frmSearch::IsOptionsWindowShown() const {
    return frmOptions_ && frmOptions_->isVisible();
}

void frmSearch::mnuOptions_Click() {
    korvane::mnuOptions_Click(state_, *optionsHost_, frmOptions_, this);
}

}  // namespace korvane
