#pragma once

#include "options/OptionsHost.h"

namespace korvane {

struct AppState;
class ActionLauncherPanel;
class ResultListPanel;
class SearchCriteriaPanel;

// The main window's side of the options window: answers its questions and carries out its
// changes on the panels, through their typed routines.
//
// While a search has the criteria locked, nothing here enables a control or a menu entry the
// lock disabled: the options window may change the switches' values, and the unlock after the
// search enables them again.
class OptionsWindowHost : public OptionsHost {
public:
    OptionsWindowHost(AppState& state, SearchCriteriaPanel& criteria, ResultListPanel& list,
                      ActionLauncherPanel& launchers);

    bool CriteriaLocked() const override;
    bool IncludeSubFoldersTicked() const override;
    void SetIncludeSubFoldersEnabled(bool enabled) override;
    void ShowSizeBox() override;
    FilesVsDirs SelectedObjectKind() const override;
    void optFilesVsDirs_Click(FilesVsDirs kind) override;
    void SetAttributeBoxValue(AttributeBox box, AttribState value) override;
    void SetAttributeBoxCaptionColour(AttributeBox box, int bgr) override;
    void UnlockAfterSearch() override;
    QString SearchLocationText() const override;
    void SetSearchLocationText(const QString& text) override;
    bool RepeatSearchTicked() const override;
    void SetRepeatSearchTicked(bool ticked) override;
    bool FastSortTicked() const override;
    void FocusFastSort() override;

    bool ResultListVisible() const override;
    void SetColumnWidths() override;
    void RemoveUnusedListItems() override;

    void EnableActionWindowAsk() override;

    void UpdateDefSearchFolders() override;
    void CreateMPLFromDefaultSearch(int slot, const QString& name) override;

    QString GetBrowseFolder(const QString& startFolder, const QString& prompt) override;

private:
    AppState& state_;
    SearchCriteriaPanel& criteria_;
    ResultListPanel& list_;
    ActionLauncherPanel& launchers_;
};

}  // namespace korvane
