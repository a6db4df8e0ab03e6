/*
 * Carries out the Help and Tools menu commands, and lists them in tables of name, caption and
 * handler for the menu host. The Help and viewer commands open a text file in the text editor or
 * the rich-text application through View, which tells the user when nothing could be started. The
 * two copy commands rebuild the selection through the host, put the selected folders or names into
 * a search box as a list with a bar after every entry, and refresh that box's history. Entries
 * that a bar-separated list cannot hold are logged and left out.
 */
#include "shell/MainMenus.h"

#include "common/ActionLog.h"
#include "common/ListEntries.h"
#include "common/PathHelpers.h"
#include "common/ShippedFiles.h"
#include "common/platform/Prompter.h"
#include "shell/MenuHost.h"
#include "shell/OpeningObjects.h"
#include "state/AppState.h"

namespace korvane {

// Pairs of label and pattern, every part ended by "|"; DialogFilters turns this text into the
// dialog's filters.
const QString kViewAnyFilters = QStringLiteral(
    "Action Logs (KVAction*.log)|KVAction*.log|"
    "Error Logs (KVProgramError*.log)|KVProgramError*.log|"
    "Option Files (KVOptionFile*.*)|KVOptionFile*.*|"
    "History Files (*HistoryFile*.*)|*HistoryFile*.*|"
    "All Files (*.*)|*.*|"
    "Text Files (*.txt)|*.txt|"
    "Playlist Files (*.m3u)|*.m3u|"
    "Multiple Path List Files (*.mpl)|*.mpl|"
    "(*.txt;*.m3u;*.mpl)|*.txt;*.m3u;*.mpl|");

namespace {

enum class Viewer { Notepad, WordPad, NotepadElseWordPad };

// The open call fills error, which is shown with the file's name when nothing was started.
void View(AppState& state, const QString& file, Viewer viewer) {
    QString error;
    bool started = false;
    switch (viewer) {
        case Viewer::Notepad:
            started = OpenWithNotepad(state, file, &error);
            break;
        case Viewer::WordPad:
            started = OpenWithWordPad(state, file, &error);
            break;
        case Viewer::NotepadElseWordPad:
            started = OpenWithNotepadElseWordPad(state, file, &error);
            break;
    }
    if (!started) {
        TellUser(state, CannotViewMessage(file, error));
    }
}

// The pages ship beside the program or, installed, in its data folder; without this check a
// missing page would open as a new, empty document in the editor and look like a help page with
// nothing in it.
void ViewHelpPage(AppState& state, const char* page, Viewer viewer) {
    // FindShippedFile returns empty when the page is found in neither place; the message then
    // names the page as it would lie in the program's folder.
    const QString name = QString::fromUtf8(page);
    const QString file = FindShippedFile(state.paths.strAppFolder, name);
    if (file.isEmpty()) {
        TellUser(state, CannotViewMessage(JoinPath(state.paths.strAppFolder, name),
                                          QStringLiteral("The help page is missing from the "
                                                         "program's folder.")));
        return;
    }
    View(state, file, viewer);
}

bool HoldsListBreaker(const QString& text) {
    // A non-empty refusal means the text cannot be one entry of a bar-separated list.
    return !ListEntryRefusal(text, ListForm::BarList).isEmpty();
}

// The common part of the two copy commands: false when nothing is selected.
bool StartCopyIntoBox(AppState& state, MenuHost& host, const QString& action,
                      const QString& logText) {
    // strAction is set before BuildFileArray, but strPrevAction only once a selection is found, so
    // an empty selection leaves the previous action as it was.
    state.action.strAction = action;
    host.BuildFileArray();
    // A negative upper bound means an empty selection. In the automatic move and playlist modes
    // the command then ends without a message.
    if (state.selection.lngSelUBound < 0) {
        if (!state.automation.blnAutoMove && !state.automation.blnAutoPlaylist) {
            TellUser(state, QStringLiteral("Nothing is selected."));
        }
        return false;
    }
    state.action.strPrevAction = state.action.strAction;
    WriteToActionLog(state, LogTime(state) + logText);
    return true;
}

void LogLeftOut(AppState& state, const QString& text, const QString& box) {
    WriteToActionLog(state, LogTime(state) + QLatin1Char(' ') + text +
                                QStringLiteral(" was left out of the ") + box +
                                QStringLiteral(" box: a text holding \"|\" or a line break "
                                               "cannot be put into it."));
}

}  // namespace

void mnuHelp_Help_Click(AppState& state, MenuHost&) {
    ViewHelpPage(state, kHelpPageFiles[0], Viewer::WordPad);
}

void mnuHelp_Ver_Click(AppState& state, MenuHost&) {
    ViewHelpPage(state, kHelpPageFiles[1], Viewer::WordPad);
}

void mnuHelp_Advanced_Click(AppState& state, MenuHost&) {
    ViewHelpPage(state, kHelpPageFiles[2], Viewer::NotepadElseWordPad);
}

void mnuHelp_HotKey_Click(AppState& state, MenuHost&) {
    ViewHelpPage(state, kHelpPageFiles[3], Viewer::WordPad);
}

void mnuHelp_GenInfo_Click(AppState& state, MenuHost&) {
    ViewHelpPage(state, kHelpPageFiles[4], Viewer::NotepadElseWordPad);
}

void mnuToolViewActionLog_Click(AppState& state, MenuHost&) {
    View(state, state.paths.strActionLogFile, Viewer::Notepad);
}

void mnuToolViewAnyActionLog_Click(AppState& state, MenuHost&) {
    if (state.platform.prompter == nullptr) {
        return;
    }
    const QString chosen = state.platform.prompter->GetOpenFileNameWithFilters(
        QStringLiteral("Select Action Log file."), state.paths.strDataFolder,
        DialogFilters(kViewAnyFilters), kViewAnySelectedFilter);
    if (chosen.isEmpty()) {
        return;  // Cancel ends the command without a word
    }
    View(state, chosen, Viewer::Notepad);
}

void mnuToolViewDestinationHistoryFile_Click(AppState& state, MenuHost&) {
    // The file as last written; the action window is left alone (showing it could press its
    // OK in a batch).
    View(state, state.paths.strDestHistoryFile, Viewer::Notepad);
}

void mnuToolViewSearchFolderHistoryFile_Click(AppState& state, MenuHost&) {
    View(state, state.paths.strFolderHistoryFile, Viewer::Notepad);
}

void mnuToolViewSearchForHistoryFile_Click(AppState& state, MenuHost&) {
    View(state, state.paths.strSearchForHistoryFile, Viewer::Notepad);
}

void mnuTools_BypassMPL_Click(AppState& state, MenuHost& host) {
    if (!StartCopyIntoBox(state, host, QStringLiteral("ByPass MPL"),
                          QStringLiteral(" User clicked the on the 'Copy paths into Search "
                                         "Location(s) Box' menu item. "))) {
        return;
    }
    const SelectionArrays& s = state.selection;
    QStringList folders;
    // The bound is inclusive: an lngSelUBound of 2 means three selected entries.
    for (long i = 0; i <= s.lngSelUBound; ++i) {
        const auto at = static_cast<size_t>(i);
        const QString& path = s.strSelPathName[at];
        // A file gives its folder, a folder gives itself. Selected /a/x.txt, /a/y.txt and /b give
        // "/a|/b|": the second /a is dropped and every entry ends with a bar. The comparison is
        // exact, so the same folder spelled differently is kept twice.
        const QString folder = s.blnSelIsFile[at] ? GetParentFolder(path) : path;
        if (HoldsListBreaker(folder)) {
            LogLeftOut(state, folder, QStringLiteral("'Search Location(s)'"));
            continue;
        }
        // Each folder once: the search refuses a location given twice as overlapping.
        if (!folders.contains(folder)) {
            folders << folder;
        }
    }
    QString text;
    for (const QString& folder : folders) {
        text += folder + QLatin1Char('|');
    }
    // The text replaces the box's content, and then the host updates the folder history.
    host.SetSearchLocationText(text);
    host.UpdateFolderHistory();
}

void mnuTools_NewSearchFor_Click(AppState& state, MenuHost& host) {
    if (!StartCopyIntoBox(state, host, QStringLiteral("New Search For"),
                          QStringLiteral(" User clicked the on the 'Copy objects into Search For "
                                         "Box' menu item. "))) {
        return;
    }
    const SelectionArrays& s = state.selection;
    QString text;
    // Names are not made unique here, so two selected files with the same name put that name in
    // twice.
    for (long i = 0; i <= s.lngSelUBound; ++i) {
        const QString& name = s.strSelName[static_cast<size_t>(i)];
        if (HoldsListBreaker(name)) {
            LogLeftOut(state, name, QStringLiteral("'Search For'"));
            continue;
        }
        text += name + QLatin1Char('|');
    }
    host.SetSearchForText(text);
    host.UpdateSearchForHistory();
}

// The Help handlers use indexes 0 to 4 of kHelpPageFiles, in the order of this table.
const std::array<MenuCommand, 5> kHelpMenuCommands{{
    {"mnuHelp_Help", "Help", &mnuHelp_Help_Click},
    {"mnuHelp_Ver", "Version Changes", &mnuHelp_Ver_Click},
    {"mnuHelp_Advanced", "Advanced Functions List", &mnuHelp_Advanced_Click},
    {"mnuHelp_HotKey", "Internet Shortcut HotKey codes", &mnuHelp_HotKey_Click},
    {"mnuHelp_GenInfo", "General Information", &mnuHelp_GenInfo_Click},
}};

// Each entry pairs the menu item's name with its caption and with the handler the host calls with
// the state.
const std::array<MenuCommand, 5> kToolsViewerCommands{{
    {"mnuToolViewActionLog", "View Current Action Log", &mnuToolViewActionLog_Click},
    {"mnuToolViewAnyActionLog", "View Any Korvane file", &mnuToolViewAnyActionLog_Click},
    {"mnuToolViewDestinationHistoryFile", "View Destination History",
     &mnuToolViewDestinationHistoryFile_Click},
    {"mnuToolViewSearchFolderHistoryFile", "View 'Search  Location(s)' History",
     &mnuToolViewSearchFolderHistoryFile_Click},
    {"mnuToolViewSearchForHistoryFile", "View 'Search  For' History",
     &mnuToolViewSearchForHistoryFile_Click},
}};

const std::array<MenuCommand, 2> kToolsCopyIntoBoxCommands{{
    {"mnuTools_BypassMPL", "Copy Paths Directly into 'Search Location(s)' Box",
     &mnuTools_BypassMPL_Click},
    {"mnuTools_NewSearchFor", "Copy Object Names Directly into 'Search For' Box",
     &mnuTools_NewSearchFor_Click},
}};

}  // namespace korvane
