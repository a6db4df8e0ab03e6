/*
 * Works out what the Browse button of the action window opens and how it is set up. BrowseKindFor
 * picks the kind of picker from the action, the destination mode and the folder structure.
 * BrowseFileDialog builds the title, filters, preselected filter and proposed name of the file
 * dialog for the actions that write or read a file. BrowseStartFolder chooses the folder a picker
 * opens in, and BelowFirstRoot turns a picked folder into the part below the first Multiple
 * Locations root. The functions keep no state between calls; only BrowseStartFolder reads
 * AppState, for its mount table and first default search folder.
 */
#include "actions/DestinationBrowse.h"

#include <QStringList>

#include "common/EnvVars.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Each filter is a "label|pattern|" pair ending in "|", so filters can be joined by plain
// concatenation into one list for DialogFilters to split.
const QString kAll = QStringLiteral("All Files (*.*)|*.*|");
const QString kText = QStringLiteral("Text Files (*.txt)|*.txt|");
const QString kPlaylist = QStringLiteral("Playlist Files (*.m3u)|*.m3u|");
const QString kMpl = QStringLiteral("Multiple Path List Files (*.mpl)|*.mpl|");
const QString kHtml = QStringLiteral("Html Files (*.htm*)|*.htm*|");
const QString kTxtM3uMpl = QStringLiteral("(*.txt;*.m3u;*.mpl)|*.txt;*.m3u;*.mpl|");
const QString kTxtM3u = QStringLiteral("(*.txt;*.m3u)|*.txt;*.m3u|");

// These are the actions whose destination is a file. BrowseKindFor tests them first, so for these
// actions the destination mode is not looked at. The names must match the ones BrowseFileDialog
// tests.
bool IsFileAction(const QString& action) {
    static const QStringList actions = {
        QStringLiteral("Path and Names"),
        QStringLiteral("Names Only"),
        QStringLiteral("Target Paths"),
        QStringLiteral("CreateHTML"),
        QStringLiteral("Create MPL From Combo Box"),
        QStringLiteral("Numeric Increment"),
        QStringLiteral("RenameFromTextFile"),
        QStringLiteral("RenameFromHTMLSearch"),
        QStringLiteral("RenameFromSelfSearch"),
    };
    return actions.contains(action);
}

// `selected` counts from 1, as the table of the file dialogs gives it.
BrowseFileDialogSetup DialogSetup(const QString& title, const QString& pairs, int selected,
                                  const QString& proposedName) {
    // Turns the 1-based position into the 0-based selectedFilter. For example, 4 in the
    // five-filter list (All, Text, Playlist, MPL, combined) selects index 3, the MPL filter.
    return {title, DialogFilters(pairs), selected - 1, proposedName};
}

}  // namespace

BrowseKind BrowseKindFor(const QString& action, int destinationMode, int folderStructure) {
    if (IsFileAction(action)) {
        return BrowseKind::FileDialog;
    }
    // MakeFolders is tested before the Move/Copy filter below, so it gets a folder picker whatever
    // destination mode is on.
    if (action == QLatin1String("MakeFolders")) {
        return BrowseKind::FolderPicker;
    }
    if (action != QLatin1String("Move") && action != QLatin1String("Copy") &&
        action != QLatin1String("CopyRenameAsFolderName")) {
        return BrowseKind::Nothing;
    }
    // Up Folder Tree, or a mode value that matches none of the cases, falls to the default and
    // gets no picker.
    switch (destinationMode) {
        case OneLocation:
            // Under Mirroring, GetDestinationPath keeps only the mount point of the destination
            // box, so a drive is the only thing there is to choose.
            return folderStructure == Mirroring ? BrowseKind::DrivePicker
                                                : BrowseKind::FolderPicker;
        case SpecialRule:
            return BrowseKind::FolderPicker;
        case MultipleLocations:
            return BrowseKind::RootRelative;
        default:
            return BrowseKind::Nothing;
    }
}

BrowseFileDialogSetup BrowseFileDialog(const QString& createFileKind, const QString& action) {
    // The three list-file kinds share this five-filter list and differ only in the preselected
    // filter: 4 is MPL, 3 is Playlist and 2 is Text.
    const QString listFiles = kAll + kText + kPlaylist + kMpl + kTxtM3uMpl;
    const QString mplName = QStringLiteral("New Multiple Path List File.mpl");
    const QString playlistName = QStringLiteral("New Playlist.m3u");
    // The list-file kind is tested before the action, so it decides the dialog even for an action
    // that has a case of its own below.
    if (createFileKind == QLatin1String("Create MPL")) {
        return DialogSetup(QStringLiteral("MPL File to create."), listFiles, 4, mplName);
    }
    if (createFileKind == QLatin1String("Create M3u")) {
        return DialogSetup(QStringLiteral("Playlist File to create."), listFiles, 3, playlistName);
    }
    if (createFileKind == QLatin1String("Create Txt")) {
        return DialogSetup(QStringLiteral("Text File to create."), listFiles, 2,
                           QStringLiteral("New Text File.txt"));
    }
    // This list has no MPL filter, so position 4 is the combined txt/m3u filter: All, Text,
    // Playlist, then txt;m3u.
    if (action == QLatin1String("Names Only")) {
        return DialogSetup(QStringLiteral("Playlist File to create."),
                           kAll + kText + kPlaylist + kTxtM3u, 4, playlistName);
    }
    // Position 5 is the combined txt;m3u;mpl filter.
    if (action == QLatin1String("Path and Names")) {
        return DialogSetup(QStringLiteral("MPL File to create."), listFiles, 5, mplName);
    }
    if (action == QLatin1String("Target Paths")) {
        return DialogSetup(QStringLiteral("Target Path List File to create."), kAll + kText, 2,
                           QStringLiteral("New Target Path List.txt"));
    }
    if (action == QLatin1String("CreateHTML")) {
        return DialogSetup(QStringLiteral("HTML File to create."), kAll + kHtml, 2,
                           QStringLiteral("New Web Page.htm"));
    }
    if (action == QLatin1String("Create MPL From Combo Box")) {
        return DialogSetup(QStringLiteral("MPL File to create."), kAll + kMpl, 2, mplName);
    }
    if (action == QLatin1String("Numeric Increment")) {
        return DialogSetup(QStringLiteral("Numeric Increment File to create."), kAll + kText, 2,
                           QStringLiteral("New Numeric Increment List.txt"));
    }
    // The three Rename actions read an existing file, so no name is proposed.
    if (action == QLatin1String("RenameFromTextFile")) {
        return DialogSetup(QStringLiteral("Select a valid 'new names' list file."), kAll + kText, 2,
                           {});
    }
    if (action == QLatin1String("RenameFromHTMLSearch")) {
        return DialogSetup(QStringLiteral("Select a valid webpage."), kAll + kHtml, 2, {});
    }
    if (action == QLatin1String("RenameFromSelfSearch")) {
        return DialogSetup(QStringLiteral("Select a valid 'prefix search string' list file."),
                           kAll + kText, 2, {});
    }
    // Any other action gets a default setup: empty title, no filters and filter 0.
    return {};
}

QString BrowseStartFolder(AppState& state, const QString& destinationText, bool withSlash) {
    const QString text = destinationText.trimmed();
    // Without a mount table, no path is taken as a drive root.
    const bool root = state.platform.mounts && IsRootPath(text, *state.platform.mounts);
    // Falls back to the default search folder for a blank text, a text not starting with "/" (such
    // as "docs/x"), "/" itself, or a mount point.
    if (HasNoValue(LooseValue(text)) || !text.startsWith(QLatin1Char('/')) ||
        text == QLatin1String("/") || root) {
        return RemoveTrailSlash(
            RemoveEnvVarAndRestorePath(state, state.options.strDefSearchFolder[0]));
    }
    // Otherwise the picker opens in the folder that holds the text. For example, "/home/a/b" opens
    // in "/home/a", or in "/home/a/" with withSlash.
    return withSlash ? GetParentFolderWithSlash(text) : GetParentFolder(text);
}

std::optional<QString> BelowFirstRoot(const QString& root, const QString& picked) {
    if (root.isEmpty() || picked.isEmpty()) {
        return std::nullopt;
    }
    // Both sides lose a trailing slash, so "/mnt/x/" and "/mnt/x" compare equal.
    const QString base = RemoveTrailSlash(root);
    const QString folder = RemoveTrailSlash(picked);
    // With "/" as the root, the picked folder is itself the part below it. For example, "/data/a"
    // gives "/data/a", and "/" gives the empty text.
    if (base == QLatin1String("/")) {
        return folder == base ? QString() : folder;
    }
    if (folder == base) {
        return QString();
    }
    // The root is compared with "/" appended, so "/mnt/xy" is not taken as lying in "/mnt/x". For
    // example, root "/mnt/x" and picked "/mnt/x/a/b" give "/a/b".
    if (folder.startsWith(base + QLatin1Char('/'))) {
        return folder.mid(base.size());
    }
    return std::nullopt;
}

}  // namespace korvane
