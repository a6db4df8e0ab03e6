// Browse and the multiple-path lists of the action window: what the Browse button offers for
// each action and destination mode, the list files of the data folder that give the roots of
// Multiple Locations, and the text editor opened on the list file picked last.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>

#include "actions/DestinationBrowse.h"
#include "actions/MultiplePathLists.h"
#include "actions/ui/frmDialog.h"
#include "actions/ui/frmDrive.h"
#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/platform/Associations.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"

namespace korvane {

// Chooses the browse style from the action, the destination mode and the folder structure through
// BrowseKindFor. After every style except a cancelled file dialog, the box text goes into the
// destination history and the drop-down list is rebuilt, so a picked path is offered again next
// time. Focus then returns to the box.
void frmDialog::cmdBrowse_Click() {
    const QString& action = state_.action.strAction;
    switch (BrowseKindFor(action, SelectedDestinationMode(), SelectedStructure())) {
        case BrowseKind::FileDialog:
            // A cancelled file dialog leaves the box and the focus as they were.
            if (!BrowseFile()) {
                return;
            }
            break;
        case BrowseKind::FolderPicker:
            BrowseFolder(
                BrowseStartFolder(state_, DirText(), action != QLatin1String("MakeFolders")));
            break;
        case BrowseKind::DrivePicker:
            BrowseDrive();
            break;
        case BrowseKind::RootRelative:
            BrowseBelowFirstRoot();
            break;
        case BrowseKind::Nothing:
            break;
    }
    // This also runs after a cancelled folder or drive pick, because those pickers put the old
    // text back and only re-record it.
    UpdateDirHistory(state_, DirText());
    FillDirList();
    cmbDir_->setFocus();
}

// Returns true only when a name came back. It returns false with no prompter or on cancel, and
// then cmdBrowse_Click skips the history update and the refocus.
bool frmDialog::BrowseFile() {
    Prompter* prompter = state_.platform.prompter;
    if (!prompter) {
        return false;
    }
    const BrowseFileDialogSetup setup =
        BrowseFileDialog(state_.action.strCreateFileKind, state_.action.strAction);
    const QString start = BrowseStartFolder(state_, DirText(), false);
    // The open form, which also takes the name of a file still to be written.
    const QString chosen = prompter->GetOpenFileNameWithFilters(
        setup.title, start, setup.filters, setup.selectedFilter, setup.proposedName, true);
    if (chosen.isEmpty()) {
        return false;
    }
    SetDirText(chosen);
    return true;
}

// An empty result, from a cancel or from having no prompter, restores the text held before the
// dialog. The box is therefore never left blank by a cancel.
void frmDialog::BrowseFolder(const QString& start) {
    const QString kept = DirText();
    QString folder;
    if (state_.platform.prompter) {
        folder =
            state_.platform.prompter->GetExistingDirectory(QStringLiteral("Select folder"), start);
    }
    SetDirText(folder.isEmpty() ? kept : folder);
}

// Lets the user pick a folder under the first listed root and keeps only the part of the path
// below that root. The first root sits at strDestRoot[1] because the root slots count from 1. The
// dialog opens in that root, with a trailing slash added.
void frmDialog::BrowseBelowFirstRoot() {
    Prompter* prompter = state_.platform.prompter;
    if (!prompter) {
        return;
    }
    // intDestRootsListed counts the roots read from list files. At zero, slot 1 holds nothing to
    // browse from.
    if (window_.intDestRootsListed < 1) {
        prompter->MsgBox(QStringLiteral("Pick a multiple path list first: the folder is chosen "
                                        "below the first folder it lists."),
                         vbOKOnly + vbExclamation, {});
        return;
    }
    const QString root = window_.strDestRoot[1];
    const QString kept = DirText();
    const QString folder =
        prompter->GetExistingDirectory(QStringLiteral("Select folder"), GetFolderWithSlash(root));
    if (folder.isEmpty()) {
        SetDirText(kept);
        return;
    }
    // BelowFirstRoot gives nothing when the pick lies outside the root. Then the old text is put
    // back.
    const std::optional<QString> below = BelowFirstRoot(root, folder);
    if (!below) {
        prompter->MsgBox(QStringLiteral("The folder ") + folder +
                             QStringLiteral(" is not inside the first destination folder ") + root +
                             QStringLiteral(". Only the part of a path below it can be added to "
                                            "every listed folder; the destination was left as it "
                                            "was."),
                         vbOKOnly + vbExclamation, {});
        SetDirText(kept);
        return;
    }
    SetDirText(*below);
}

// frmDrive is modal and starts from the box text. When Pick returns nothing, the box keeps its
// text.
void frmDialog::BrowseDrive() {
    if (!state_.platform.mounts) {
        return;
    }
    frmDrive drive(state_, *state_.platform.mounts, DirText(), this);
    if (const std::optional<QString> chosen = drive.Pick()) {
        SetDirText(*chosen);
    }
    // Set after the picker closes, so the app state again names this window as the active form.
    state_.strActiveForm = QStringLiteral("frmDialog");
}

// ---- the list files of Multiple Locations

void frmDialog::RefreshMplFiles() {
    // Cleared first, so a missing file system or an empty data folder leaves an empty list, not a
    // stale one.
    filMultiPath_->clear();
    const QString folder = state_.paths.strDataFolder;
    if (!state_.platform.fs || folder.isEmpty()) {
        return;
    }
    QStringList names;
    for (const FolderEntry& entry : state_.platform.fs->ListFolder(folder)) {
        // Keeps non-folder entries whose names end in .mpl in any letter case.
        if (entry.kind != ObjectKind::Folder &&
            entry.name.endsWith(QLatin1String(".mpl"), Qt::CaseInsensitive)) {
            names.push_back(entry.name);
        }
    }
    // Case-folded order first, with ties broken by a case-sensitive compare, so equal-looking
    // names still get a fixed order. For example, "a.mpl" and "A.mpl" fold equal; then 'A' (65) is
    // less than 'a' (97), so "A.mpl" comes first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    filMultiPath_->addItems(names);
    // The files already read stay marked as picked.
    const std::vector<QString>& picked = window_.lngMplPickedIndex;
    for (int row = 0; row < filMultiPath_->count(); ++row) {
        QListWidgetItem* item = filMultiPath_->item(row);
        if (std::find(picked.begin(), picked.end(), item->text()) != picked.end()) {
            item->setSelected(true);
        }
    }
}

// Handles both a click and an activation of a row, so one file can arrive twice. The picked-name
// guard makes the second arrival only restore the selection. A new file is opened in the editor,
// read with the roots listed so far and capped at kMaxDestRoots, and its roots are appended after
// the existing ones.
void frmDialog::filMultiPath_Click(int row) {
    QListWidgetItem* item = filMultiPath_->item(row);
    if (!item) {
        return;
    }
    lstMulti_->show();
    SetCaptionColour(lstMulti_, false);
    const QString name = item->text();
    std::vector<QString>& picked = window_.lngMplPickedIndex;
    // A file is read once; clicking it again must not take its pick away.
    if (std::find(picked.begin(), picked.end(), name) != picked.end()) {
        item->setSelected(true);
        return;
    }
    const QString file = JoinPath(state_.paths.strDataFolder, name);
    window_.strMplFile = file;
    item->setSelected(true);
    OpenMplInEditor(file);

    // Slots 1 to intDestRootsListed hold the current roots. Slot 0 is not used.
    QStringList listed;
    for (int i = 1; i <= window_.intDestRootsListed; ++i) {
        listed.push_back(window_.strDestRoot[size_t(i)]);
    }
    const MultiplePathListRead read =
        ReadMultiplePathList(state_, file, listed, ActionWindowState::kMaxDestRoots);
    if (!read.ok) {
        // Nothing of the file is taken; it can be picked again once it is put right.
        item->setSelected(false);
        if (state_.platform.prompter) {
            state_.platform.prompter->MsgBox(read.message, vbOKOnly + vbExclamation, {});
        }
        return;
    }
    // The name is recorded only after a good read, so a failed file stays pickable.
    // lngMplPickedCount mirrors the size of the list.
    picked.push_back(name);
    window_.lngMplPickedCount = static_cast<long>(picked.size());
    // New roots go into the next free slots. For example, with 2 roots listed and a file giving 3,
    // they land in slots 3, 4 and 5, and intDestRootsListed becomes 5.
    for (const QString& root : read.roots) {
        ++window_.intDestRootsListed;
        window_.strDestRoot[size_t(window_.intDestRootsListed)] = root;
        auto* line = new QTreeWidgetItem(lstMulti_);
        line->setText(0, root);
    }
    if (!read.endMarkFound) {
        WriteToActionLog(state_,
                         LogTime(state_) + QStringLiteral(" The multiple path list ") + file +
                             QStringLiteral(" has no *EOF line; every line of it was used."));
    }
    // Root count and OK visibility are only refreshed while Multiple Locations is the selected
    // mode.
    if (optTo_[MultipleLocations]->isChecked()) {
        ShowRootsForMultipleLocations();
    }
}

// Forgets every list file. It ends the editor, blanks every root slot, clears the picks, and sets
// the listed count to 0 and the root count back to 1. The refresh at the end then shows no row
// selected, because the picked list is now empty.
void frmDialog::lstMulti_DblClick() {
    EndMplEditor();
    std::fill(window_.strDestRoot.begin(), window_.strDestRoot.end(), QString());
    lstMulti_->clear();
    window_.lngMplPickedIndex.clear();
    window_.lngMplPickedCount = 0;
    window_.intDestRootsListed = 0;
    window_.intDestRootCount = 1;
    if (optTo_[MultipleLocations]->isChecked()) {
        ShowRootsForMultipleLocations();
    }
    RefreshMplFiles();
}

// ---- the text editor on the list file

void frmDialog::OpenMplInEditor(const QString& file) {
    // Only one editor is kept: any earlier one is ended first. A command is built only when a text
    // editor was found. The first element of the first launch is the program and the rest are its
    // arguments.
    EndMplEditor();
    Launcher* launcher = state_.platform.launcher;
    const ExternalPrograms& programs = state_.programs;
    const std::vector<QStringList> launches =
        programs.blnNotepadFound ? CommandForEntry(programs.strNotepadCommand, {file})
                                 : std::vector<QStringList>{};
    // An empty command or no launcher is only logged. A launch that fails is shown to the user
    // along with the launcher's error text.
    if (!launcher || launches.empty() || launches.front().isEmpty()) {
        WriteToActionLog(state_, LogTime(state_) +
                                     QStringLiteral(" No text editor was found to show ") + file +
                                     QStringLiteral("."));
        return;
    }
    const QStringList& launch = launches.front();
    QString error;
    // The handle is kept so EndMplEditor can close this editor later.
    mplEditor_ = launcher->StartKept(launch.front(), launch.mid(1), &error);
    if (!mplEditor_ && state_.platform.prompter) {
        state_.platform.prompter->MsgBox(
            QStringLiteral("The text editor could not be started on ") + file +
                QStringLiteral(": ") + error,
            vbOKOnly + vbExclamation, {});
    }
}

// Does nothing when no editor is held. Otherwise it ends the editor and drops the handle, so a
// second call does nothing.
void frmDialog::EndMplEditor() {
    if (mplEditor_) {
        mplEditor_->End();
        mplEditor_.reset();
    }
}

}  // namespace korvane
