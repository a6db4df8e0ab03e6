/*
 * Runs the playlist duplicate mode: entering it, loading the same playlist again, leaving it, and
 * applying the user's marks. The constructor builds the button and the two menu actions, all
 * hidden until a load enters the mode. A load outside the mode first shows two explanations and a
 * file dialog, then runs steps it shares with a reload. Those steps clear the result list, set
 * state_.automation.blnPlaylistMode, read the playlist into the list's model and switch the
 * controls other panels registered in switches_. Leaving undoes the showing, hiding and disabling,
 * and applying turns the list's selection into per-row flags for the edit function.
 */
#include "playlists/ui/PlaylistModePanel.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>

#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/platform/Prompter.h"
#include "playlists/PlaylistEdit.h"
#include "playlists/PlaylistReader.h"
#include "results/ResultList.h"
#include "results/ui/ResultListPanel.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// The Tools action carries this caption outside the mode, and it doubles as the title of the load
// questions; a load swaps in kReloadCaption and leaving the mode puts this one back.
const QString kLoadCaption = QStringLiteral("Load PlayList to Delete and Rename Duplicates");
const QString kReloadCaption = QStringLiteral("Reload PlayList to Delete and Rename Duplicates");
// Joins the paragraphs of the two explanation boxes below.
const QString kBreak = QStringLiteral("\r\n");

const QString kFirstExplanation =
    QStringLiteral(
        "The most important first step, BEFORE running this, is to generate the playlist for") +
    kBreak +
    QStringLiteral(
        "the primary purpose of finding duplicates. The duplicate finding happens on "
        "Action Form not the Search Form.") +
    kBreak + kBreak +
    QStringLiteral(
        "Building a playlist in order to find duplicates can run for quite a while. It "
        "depends on how many files are selected for the playlist, and how large the "
        "folder searched is. ");

const QString kSecondExplanation =
    QStringLiteral(
        "Once you have generated the proper playlist and load it here, there are two "
        "possible actions to take:") +
    kBreak + kBreak +
    QStringLiteral(
        "1. By double clicking (and removing the file selection), the file name will "
        "turn green and be renamed with the same Year-Rank as the first entry in the "
        "group (the original selected file for the playlist) at the end of the name. "
        "These should be selected first, these are the replacement files.") +
    kBreak + kBreak +
    QStringLiteral(
        "2. By using normal selection methods you can select the files to be deleted. "
        "These can be any files listed except the replacement files colored green. The "
        "highlighted files will be deleted after the renames.") +
    kBreak + kBreak +
    QStringLiteral(
        "Note: Potentially no duplicates may be found. There is no reason you have to "
        "select replacement files or delete files, for that matter. ") +
    kBreak + kBreak +
    QStringLiteral(
        "After everything is selected all you have to do is click 'Delete and Rename "
        "Files in Playlist' button.") +
    kBreak + kBreak +
    QStringLiteral(
        "To load a different playlist you must first exit Playlist Delete Dup Mode. By "
        "pressing cancel in the menu bar, or searching.");

// Pairs of caption and pattern separated by "|", handed to DialogFilters for the open dialog.
const QString kPlaylistFilters = QStringLiteral("All Files (*.*)|*.*|M3u Files (*.m3u)|*.m3u|");

// Applies `apply` to every registered control that still exists: a QPointer turns null once its
// object is deleted, so a control another panel has destroyed is skipped rather than dereferenced.
template <class T>
void ForEach(const std::vector<QPointer<T>>& controls, void (*apply)(T*)) {
    for (const QPointer<T>& control : controls) {
        if (control)
            apply(control);
    }
}

}  // namespace

// The panel keeps references to the state, the result list panel and the host for its whole life,
// so all three must outlive it.
PlaylistModePanel::PlaylistModePanel(AppState& state, ResultListPanel& list, PlaylistModeHost& host,
                                     QWidget* parent)
    : QWidget(parent), state_(state), list_(list), host_(host) {
    setObjectName(QStringLiteral("fraPlaylistMode"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    cmdEditPlayList = new QPushButton(QStringLiteral("Delete and Rename Files in Playlist"), this);
    cmdEditPlayList->setObjectName(QStringLiteral("cmdEditPlayList"));
    cmdEditPlayList->setToolTip(QStringLiteral(
        "Duplicate file finder by similar name. Button makes changes you selected by editting "
        "PlayList. Also deletes selected files. Rename dup files where (Year-Rank) is missing."));
    row->addWidget(cmdEditPlayList);
    row->addStretch(1);
    // The panel takes no room in the window outside the mode.
    cmdEditPlayList->hide();
    hide();

    // Both actions are owned by the panel and reach the menu bar only through the public pointers;
    // the banner stays invisible until a load sets the mode.
    mnuTools_LoadPlayList = new QAction(kLoadCaption, this);
    mnuTools_LoadPlayList->setObjectName(QStringLiteral("mnuTools_LoadPlayList"));
    mnuPlayListWarning = new QAction(
        QStringLiteral("**** - PlayList Delete Dup Mode - **** Click Here to Cancel"), this);
    mnuPlayListWarning->setObjectName(QStringLiteral("mnuPlayListWarning"));
    mnuPlayListWarning->setVisible(false);

    // Each connection uses the panel as its context object, so it is dropped when the panel is
    // destroyed.
    connect(cmdEditPlayList, &QAbstractButton::clicked, this, [this] { cmdEditPlayList_Click(); });
    connect(mnuTools_LoadPlayList, &QAction::triggered, this,
            [this] { mnuTools_LoadPlayList_Click(); });
    connect(mnuPlayListWarning, &QAction::triggered, this, [this] { mnuPlayListWarning_Click(); });
}

PlaylistModePanel::~PlaylistModePanel() = default;

void PlaylistModePanel::mnuTools_LoadPlayList_Click() {
    // Whether this is a reload is read before anything changes: in the mode no question is asked,
    // and the strPlayListName and strPlayListFolder stored by the last fresh load are read again.
    const bool reload = state_.automation.blnPlaylistMode;
    QString chosen;
    if (!reload) {
        // Every question comes first: a Cancel leaves the list as it is.
        Prompter* prompter = state_.platform.prompter;
        // Without a prompter the load returns as if cancelled, so the mode cannot be entered from
        // outside without one.
        if (!prompter || prompter->MsgBox(kFirstExplanation, vbOKCancel, kLoadCaption) != vbOK)
            return;
        if (prompter->MsgBox(kSecondExplanation, vbOKCancel, kLoadCaption) != vbOK)
            return;
        chosen = prompter->GetOpenFileNameWithFilters(QStringLiteral("Select PlayList."),
                                                      QDir::homePath(),
                                                      DialogFilters(kPlaylistFilters), 1);
        // An empty answer from the file dialog counts as a Cancel, before any control or the list
        // has been touched.
        if (chosen.isEmpty())
            return;
    }

    // From here on a fresh load and a reload run the same steps; the list is emptied first so that
    // rows of an earlier search or load never mix with the playlist's groups.
    list_.ClearList();
    state_.action.strAction = QStringLiteral("Load PlayList");
    mnuTools_LoadPlayList->setText(kReloadCaption);
    host_.HoldRepeatSearch();
    // Actions in enabledOnLoad are switched on at this point, before the mode flag is set.
    ForEach<QAction>(switches_.enabledOnLoad, [](QAction* a) { a->setEnabled(true); });

    if (reload) {
        WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" User selected to ReLoad ") +
                                     strPlayListName +
                                     QStringLiteral(" as a PlayList for Editing, Deleting and "
                                                    "Renaming."));
    } else {
        // Only a fresh load stores the name and folder; a reload keeps the stored pair and logs
        // the stored name instead of a full path.
        strPlayListName = GetObjectName(chosen);
        strPlayListFolder = GetParentFolder(chosen);
        WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" User selected to Load ") +
                                     chosen +
                                     QStringLiteral(" as a PlayList for Editing, Deleting and "
                                                    "Renaming."));
    }

    // The mode flag is set before the playlist is read, so the read runs with the mode already on.
    state_.automation.blnPlaylistMode = true;
    mnuPlayListWarning->setVisible(true);
    ForEach<QAction>(switches_.enabledInMode, [](QAction* a) { a->setEnabled(true); });

    // The member wrapper is used here so that the host's current date kind is passed on with the
    // read.
    OpenPlayListFile(strPlayListName, strPlayListFolder);

    list_.ShowList(true);
    show();
    cmdEditPlayList->show();
    list_.ShowSelectionButtons(true);
    ForEach<QWidget>(switches_.shownInMode, [](QWidget* w) { w->show(); });
    ForEach<QWidget>(switches_.hiddenInMode, [](QWidget* w) { w->hide(); });
    ForEach<QAction>(switches_.disabledInMode, [](QAction* a) { a->setEnabled(false); });
    // The file array is built only after the rows are in the list and the controls are switched,
    // and the list takes the focus last.
    list_.BuildFileArray();
    list_.FocusList();
}

void PlaylistModePanel::OpenPlayListFile(const QString& name, const QString& folder) {
    // The korvane:: qualifier picks the free function of the same name rather than this member,
    // which would call itself; the rows go into the model behind the result list.
    korvane::OpenPlayListFile(state_, list_.ResultModel(), name, folder, host_.ListDateType());
}

void PlaylistModePanel::mnuPlayListWarning_Click() {
    // Leaving never asks a question and works the same whatever state the list is in; the mode
    // flag is cleared first, and the caption then returns to kLoadCaption.
    state_.automation.blnPlaylistMode = false;
    mnuTools_LoadPlayList->setText(kLoadCaption);
    WriteToActionLog(state_, LogTime(state_) + QStringLiteral(" User cancelled PlayList mode."));
    mnuPlayListWarning->setVisible(false);
    list_.ClearList();
    cmdEditPlayList->hide();
    hide();
    list_.ShowSelectionButtons(false);
    // Each registered list is switched back the opposite way; enabledOnLoad and enabledInMode are
    // not touched here.
    ForEach<QWidget>(switches_.shownInMode, [](QWidget* w) { w->hide(); });
    ForEach<QWidget>(switches_.hiddenInMode, [](QWidget* w) { w->show(); });
    ForEach<QAction>(switches_.disabledInMode, [](QAction* a) { a->setEnabled(true); });
    host_.ReleaseRepeatSearch();
    // Controls in shownOnLeaving are only ever shown, on leaving, and never hidden by entering the
    // mode.
    ForEach<QWidget>(switches_.shownOnLeaving, [](QWidget* w) { w->show(); });
}

void PlaylistModePanel::cmdEditPlayList_Click() {
    ResultListModel& model = list_.ResultModel();
    // Pending changes in the model are flushed before the row count is taken and before the edit
    // runs.
    model.FlushPending();
    // One flag per model row, 1 for a selected row; rows outside the model are dropped. For 5 rows
    // with rows 1, 3 and 7 selected the flags are {0,1,0,1,0}.
    std::vector<char> selected(size_t(model.RowCount()), 0);
    for (const int row : list_.SelectedRows()) {
        if (row >= 0 && size_t(row) < selected.size())
            selected[size_t(row)] = 1;
    }
    korvane::cmdEditPlayList_Click(state_, model, selected);
}

}  // namespace korvane
