/*
 * The create-file commands of the main window, each described as a Command record: the action
 * name, file kind, caption, proposed destination, override name and log text. Run drives the
 * shared path: Begin writes the request into state and rebuilds the selection, NothingSelected
 * stops an empty run, ActionTest picks between the proposal and the box's text, and Finish settles
 * the destination, logs, shows the modal action window and records strPrevAction. The HTML and
 * MPL-from-combo commands call Begin and Finish themselves to put a question or a parse between
 * them. Finish must come after ActionTest, because ActionTest compares strAction with the
 * strPrevAction that Finish sets.
 */
#include "generate/CreateFileCommands.h"

#include "common/ActionLog.h"
#include "common/Format.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "generate/ActionNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Separates the paragraphs of the link-kind question as CR LF.
const QString kBreak = QStringLiteral("\r\n");

// The file names each command proposes; the same name is joined to the default destination when
// one is set.
const QString kNewPlaylist = QStringLiteral("New Playlist.m3u");
const QString kNewMpl = QStringLiteral("New Multiple Path List File.mpl");
const QString kNewNamesOnly = QStringLiteral("New Names Only Text File.txt");
const QString kNewFullPath = QStringLiteral("New Full Path Text File.txt");
const QString kNewTargetList = QStringLiteral("New Target Path List.txt");
const QString kNewWebPage = QStringLiteral("New Web Page.htm");
const QString kNewNumericList = QStringLiteral("New Numeric Increment Text File.txt");

const QString kCopyNamesOnly = QStringLiteral("Copy Names Only to Text File:");
const QString kCopyPathAndNames = QStringLiteral("Copy Path and Names to Text File:");

// How many "_N" suffixes an automated playlist name tries before it takes the last.
constexpr int kMaxNameTries = 1000;

// The time from LogTime comes first; the log texts passed in start with a space so they read after
// it.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// In an automated run no message box is shown, and the playlist commands keep the action name
// already set.
bool Automated(const AppState& state) {
    return state.automation.blnAutoMove || state.automation.blnAutoPlaylist;
}

// Index 0 of the default search folders, trailing slash removed, is the folder most commands
// propose their file in.
QString FirstDefaultSearchFolder(const AppState& state) {
    return RemoveTrailSlash(state.options.strDefSearchFolder[0]);
}

// One create-file command as the shared steps run it.
struct Command {
    QString action;                    // set in step 1 (empty: left as it is)
    bool keepAutomatedAction = false;  // the playlist commands leave an automated run's name
    std::optional<QString> kind;       // strCreateFileKind
    // False for the commands that work without selected rows: BuildFileArray is not called and
    // nothing is checked.
    bool needsSelection = true;
    QString caption;                  // lblMain
    std::optional<QString> proposal;  // the action test's proposal; nothing: no action test
    // With a non-blank default destination, an empty override proposes that folder itself, any
    // other name is joined to it.
    std::optional<QString> override;  // with a default destination; nothing: none
    bool automatedNames = false;      // the playlist commands' automated-run names
    bool hideFolderTree = true;
    std::optional<bool> addEof;
    QString logText;
};

// Steps 1 and 2: the request, and the selection rebuilt where the command needs one.
void Begin(AppState& state, CreateFileHost& host, const Command& command) {
    // In an automated run the playlist commands keep the running action's name, so an automated
    // playlist action still reads as one when the window opens.
    if (!command.action.isEmpty() && !(command.keepAutomatedAction && Automated(state)))
        state.action.strAction = command.action;
    if (command.kind)
        state.action.strCreateFileKind = *command.kind;
    // Must come before NothingSelected, which reads the lngSelUBound this rebuilds.
    if (command.needsSelection)
        host.BuildFileArray();
}

bool NothingSelected(AppState& state) {
    // lngSelUBound is the last index, so -1 means no selection and 0 already means one object.
    if (state.selection.lngSelUBound > -1)
        return false;
    // Without a prompter, or in an automated run, the message is skipped but the command still
    // stops.
    if (!Automated(state) && state.platform.prompter)
        state.platform.prompter->MsgBox(QStringLiteral("Nothing is selected."), vbOKOnly);
    return true;
}

// The action test: the proposal goes into the box when the action changed or the box is blank.
QString ActionTest(const AppState& state, CreateFileHost& host, const QString& proposal) {
    const QString now = host.ActionDestinationText();
    // Example: after Names Only the user picks Path and Names; the actions differ, so the proposal
    // replaces the path in the box. Repeating Names Only with a path in the box keeps that path.
    if (state.action.strAction != state.action.strPrevAction || HasNoValue(LooseValue(now)))
        return proposal;
    return now;
}

// Steps 5 to 9 with the destination the command chose (nothing keeps the box's text).
void Finish(AppState& state, CreateFileHost& host, const Command& command,
            std::optional<QString> destination) {
    ActionWindowSetup setup;
    setup.lblMain = command.caption;
    setup.hideFolderTree = command.hideFolderTree;
    setup.chkAddEOF = command.addEof;

    const QString defaultDestination = host.DefaultDestination();
    const AutomationState& automation = state.automation;
    // The branches are tried in order, so an automated move wins over a playlist run and a full
    // playlist run over a plain one; only commands with automatedNames take any of them.
    if (command.automatedNames && automation.blnAutoMove) {
        // An automated move keeps the box as the test left it.
    } else if (command.automatedNames && automation.blnAutoPlaylistFull) {
        destination =
            AutomatedPlaylistPath(state, automation.strAutoPlaylistFolder, host.SearchForText());
    } else if (command.automatedNames && automation.blnAutoPlaylist) {
        QString searched = host.SearchLocationText();
        // One trailing '|' is cut from the search location text, e.g. "/music|" gives "/music".
        if (searched.endsWith(QLatin1Char('|')))
            searched.chop(1);
        destination = AutomatedPlaylistPath(state, searched, host.SearchForText());
    } else if (command.override && !HasNoValue(LooseValue(defaultDestination))) {
        // Example: default destination "/out" and override "New Web Page.htm" propose "/out/New
        // Web Page.htm"; an empty override proposes "/out".
        destination = command.override->isEmpty() ? defaultDestination
                                                  : JoinPath(defaultDestination, *command.override);
    }
    // Still nothing when no branch applied and no proposal was made: the window then keeps its box
    // text.
    setup.cmbDir = destination;

    if (!command.logText.isEmpty())
        Log(state, command.logText);
    host.ShowActionWindow(setup);
    // Set only after the modal window has returned, so the next command's ActionTest compares
    // against this command's action.
    state.action.strPrevAction = state.action.strAction;
}

// The whole of a command without questions of its own.
void Run(AppState& state, CreateFileHost& host, const Command& command) {
    Begin(state, host, command);
    if (command.needsSelection && NothingSelected(state))
        return;
    std::optional<QString> destination;
    // Without a proposal the destination stays nothing unless a branch in Finish chooses one.
    if (command.proposal)
        destination = ActionTest(state, host, *command.proposal);
    Finish(state, host, command, destination);
}

// A text list proposed as `fileName` in the first default search folder, or in the default
// destination where one is set.
Command TextListCommand(const AppState& state, const QString& action, const QString& caption,
                        const QString& fileName, const QString& logText) {
    Command command;
    command.action = action;
    command.caption = caption;
    command.proposal = JoinPath(FirstDefaultSearchFolder(state), fileName);
    command.override = fileName;
    command.logText = logText;
    return command;
}

Command PlaylistCommand(const AppState& state, const QString& action, const QString& caption,
                        const QString& logText) {
    // No file kind is set here: the menu commands set it before or on the command.
    Command command = TextListCommand(state, action, caption, kNewPlaylist, logText);
    command.keepAutomatedAction = true;
    command.automatedNames = true;
    return command;
}

// A path helper's root test: the mount point that holds the folder is the folder itself.
bool AtRoot(const AppState& state, const QString& folder) {
    // Ends the upward climbs in CommonFolderOfSelection: a folder that is itself its mount point
    // is not climbed past.
    return GetDriveOrShare(folder, *state.platform.mounts) == RemoveTrailSlash(folder);
}

QString FolderOfObject(const SelectionArrays& selection, size_t i) {
    // A file stands for its parent folder, a folder row for itself.
    return selection.blnSelIsFile[i] ? GetParentFolder(selection.strSelPathName[i])
                                     : selection.strSelPathName[i];
}

}  // namespace

void cmdM3uNamesOnly_Click(AppState& state, CreateFileHost& host) {
    // Empty log text: Finish writes nothing to the action log for this button.
    Run(state, host, PlaylistCommand(state, kNamesOnly, kCopyNamesOnly, {}));
}

void mnuNamesM3u_Click(AppState& state, CreateFileHost& host) {
    // Set before the shared command, which sets no kind of its own and so leaves this one in
    // place.
    state.action.strCreateFileKind = kCreateM3u;
    cmdM3uNamesOnly_Click(state, host);
}

void mnuPathNamesM3u_Click(AppState& state, CreateFileHost& host) {
    Command command = PlaylistCommand(
        state, kPathAndNames, kCopyPathAndNames,
        QStringLiteral(" User clicked the on the 'Create file as a full path playlist' menu item "
                       "which opened the Action form. "));
    command.kind = kCreateM3u;
    Run(state, host, command);
}

void cmdCopyNames_Click(AppState& state, CreateFileHost& host) {
    // Proposed in the data folder rather than a search folder; no kind is set, so the one from
    // before stays unless mnuPathNamesMPL_Click set it.
    Command command;
    command.action = kPathAndNames;
    command.caption = kCopyPathAndNames;
    command.proposal = JoinPath(state.paths.strDataFolder, kNewMpl);
    command.override = kNewMpl;
    Run(state, host, command);
}

void mnuPathNamesMPL_Click(AppState& state, CreateFileHost& host) {
    state.action.strCreateFileKind = kCreateMpl;
    cmdCopyNames_Click(state, host);
}

void mnuNamesTxt_Click(AppState& state, CreateFileHost& host) {
    Command command = TextListCommand(
        state, kNamesOnly, kCopyNamesOnly, kNewNamesOnly,
        QStringLiteral(" User clicked the on the 'Create file as Object Names Only Text File' "
                       "menu item which opened the Action form. "));
    command.kind = kCreateTxt;
    Run(state, host, command);
}

void mnuPathNamesTxt_Click(AppState& state, CreateFileHost& host) {
    // The notice comes before the selection check, so it appears even when nothing is selected.
    if (state.platform.prompter) {
        state.platform.prompter->MsgBox(
            QStringLiteral("This option will also create a 2nd file, in the same folder, with "
                           "only the path list."),
            vbOKOnly);
    }
    Command command = TextListCommand(
        state, kPathAndNames, kCopyPathAndNames, kNewFullPath,
        QStringLiteral(" User clicked the on the 'Create file as a Full Path Text File' menu item "
                       "which opened the Action form. "));
    command.kind = kCreateTxt;
    Run(state, host, command);
}

void mnuTools_TargetPaths_Click(AppState& state, CreateFileHost& host) {
    Run(state, host,
        TextListCommand(state, kTargetPaths, QStringLiteral("Copy Target Paths to Text File:"),
                        kNewTargetList,
                        QStringLiteral(" User clicked the on the 'Create file as a Shortct Target "
                                       "Path List' menu item which opened the Action form. ")));
}

void mnuTools_CreateHtml_Click(AppState& state, CreateFileHost& host) {
    Command command;
    command.action = kCreateHtml;
    command.caption = QStringLiteral("Create HTML page from objects to:");
    command.override = kNewWebPage;
    command.addEof = false;
    command.logText = QStringLiteral(
        " User clicked the on the 'Create file as a Simple HTML' menu item which opened the "
        "Action form. ");
    // Begin runs first so the selection is rebuilt, but the nothing-selected check waits until a
    // link kind was given.
    Begin(state, host, command);

    const std::optional<QString> answer = state.platform.prompter->InputBox(
        QStringLiteral("What should the text be, for each entry?") + kBreak + kBreak +
            QStringLiteral("Recommend 'name only' for shortcuts and many other situations.") +
            kBreak + kBreak +
            QStringLiteral("Path\\Name is the default, since all info is included.") + kBreak +
            kBreak + QStringLiteral("(PN-'Path\\Name', P-'Path Only', N-'Name Only', ") + kBreak +
            QStringLiteral("R - 'Relative portion of path only' (For one path only), ") + kBreak +
            QStringLiteral("F - 'Parent folder name only')"),
        QStringLiteral("TEXT"), QStringLiteral("PN"));
    // Cancel or an empty answer ends the command before anything is logged or shown, though Begin
    // has already set strAction.
    if (!answer || answer->isEmpty())
        return;
    // Example: "name" is upper-cased to "NAME", which begins with "N" and gives "N".
    state.action.strHtmlLinkKind = HtmlLinkKindFromAnswer(answer->toUpper());

    if (NothingSelected(state))
        return;
    // With a common folder the page is proposed beside the objects; without one the user is told
    // and the usual action test decides.
    const QString common = CommonFolderOfSelection(state, FirstDefaultSearchFolder(state));
    std::optional<QString> destination;
    if (!common.isEmpty()) {
        destination = JoinPath(common, kNewWebPage);
    } else {
        state.platform.prompter->MsgBox(
            QStringLiteral("All selected objects do not reside in one location"), vbOKOnly);
        destination =
            ActionTest(state, host, JoinPath(FirstDefaultSearchFolder(state), kNewWebPage));
    }
    Finish(state, host, command, destination);
}

void mnuTools_CreateMPLfromCombo_Click(AppState& state, CreateFileHost& host) {
    Command command;
    command.action = kCreateMplFromComboBox;
    command.needsSelection = false;
    command.caption = QStringLiteral("Create MPL From Combo Box:");
    command.proposal = JoinPath(state.paths.strDataFolder, kNewMpl);
    command.logText = QStringLiteral(" User clicked the on the ") +
                      QStringLiteral(
                          "'Create Multiple Paths List from Search Location(s) Box' menu item "
                          "which opened the Action form. ");
    Begin(state, host, command);
    // A list of locations the parse refused would hold none of them: the parse has said why,
    // and no window opens.
    if (!host.ParseSearchLocations()) {
        Log(state, QStringLiteral(" No Multiple Path List was made from the Search Location(s) "
                                  "box: it holds no valid search folder."));
        return;
    }
    // The proposal goes through the action test only after the parse accepted the text.
    Finish(state, host, command, ActionTest(state, host, *command.proposal));
}

void mnuTools_NumericIncrement_Click(AppState& state, CreateFileHost& host) {
    Command command;
    command.action = kNumericIncrement;
    command.needsSelection = false;
    command.caption = QStringLiteral("Create Numeric Increment Text File:");
    // A file of its own, never the file another command proposed.
    command.proposal = JoinPath(FirstDefaultSearchFolder(state), kNewNumericList);
    // An empty override: with a default destination set, the proposal is replaced by that folder
    // itself, with no file name.
    command.override = QString();
    command.hideFolderTree = false;
    command.addEof = true;
    command.logText = QStringLiteral(
        " User clicked the on the 'Create Numeric Incremented Text File' menu item which opened "
        "the Action form. ");
    Run(state, host, command);
}

void mnuTools_MakeFolders_Click(AppState& state, CreateFileHost& host) {
    Command command;
    command.action = kMakeFolders;
    command.needsSelection = false;
    command.caption = QStringLiteral("Make Folders in:");
    // A folder, never the file another command proposed.
    command.proposal = FirstDefaultSearchFolder(state);
    command.override = QString();
    command.hideFolderTree = false;
    command.addEof = false;
    command.logText = QStringLiteral(
        " User clicked the on the 'Create Folders' menu item which opened the Action form. ");
    Run(state, host, command);
}

// Built on the first call and kept; the function pointers stay valid for the program's life.
const std::vector<CreateFileMenuItem>& CreateFileMenuItems() {
    static const QString actions = QStringLiteral("Actions");
    static const QString tools = QStringLiteral("Tools");
    static const std::vector<CreateFileMenuItem> items = {
        {actions, QStringLiteral("mnuNamesM3u"), QStringLiteral("as a Local Audio/Video Playlist"),
         &mnuNamesM3u_Click},
        {actions, QStringLiteral("mnuPathNamesM3u"),
         QStringLiteral("as a Full Path Audio/Video Playlist"), &mnuPathNamesM3u_Click},
        {actions, QStringLiteral("mnuPathNamesMPL"),
         QStringLiteral("as an MPL - Multiple Path List (Folder List)"), &mnuPathNamesMPL_Click},
        {actions, QStringLiteral("mnuNamesTxt"),
         QStringLiteral("as an Object Names Only Text File"), &mnuNamesTxt_Click},
        {actions, QStringLiteral("mnuPathNamesTxt"), QStringLiteral("as a Full Path Text File"),
         &mnuPathNamesTxt_Click},
        {actions, QStringLiteral("mnuTools_TargetPaths"),
         QStringLiteral("as a Shortcut (link) Target Paths List "), &mnuTools_TargetPaths_Click},
        {actions, QStringLiteral("mnuTools_CreateHtml"),
         QStringLiteral("as a Simple HTML Web Page"), &mnuTools_CreateHtml_Click},
        {tools, QStringLiteral("mnuTools_CreateMPLfromCombo"),
         QStringLiteral("Create Multiple Path List from 'Search Location(s)' Box"),
         &mnuTools_CreateMPLfromCombo_Click},
        {tools, QStringLiteral("mnuTools_NumericIncrement"),
         QStringLiteral("Create Numeric Incremented Text File"), &mnuTools_NumericIncrement_Click},
        {tools, QStringLiteral("mnuTools_MakeFolders"), QStringLiteral("Create Folders"),
         &mnuTools_MakeFolders_Click},
    };
    return items;
}

QString HtmlLinkKindFromAnswer(const QString& upperAnswer) {
    struct Rule {
        const char* begins;
        const char* kind;
    };
    // Order matters: "PATH\" is tried before "PATH", so "PATH\NAME" gives "PN", not "P". The
    // quoted forms take answers typed with the prompt's quote, e.g. "'PATH ONLY'" gives "P". Any
    // answer starting with N or R matches, e.g. "RELATIVE" gives "R".
    static const Rule rules[] = {
        {"N", "N"},  {"PATH\\", "PN"},  {"PATH", "P"},  {"PARE", "F"},  {"R", "R"},
        {"'N", "N"}, {"'PATH\\", "PN"}, {"'PATH", "P"}, {"'PARE", "F"}, {"'R", "R"},
    };
    for (const Rule& rule : rules) {
        if (upperAnswer.startsWith(QLatin1String(rule.begins)))
            return QLatin1String(rule.kind);
    }
    // Short codes no prefix rule caught are taken as typed.
    if (upperAnswer == QLatin1String("P") || upperAnswer == QLatin1String("PN") ||
        upperAnswer == QLatin1String("F")) {
        return upperAnswer;
    }
    // Anything else, e.g. "X" or "PA", falls back to path and name.
    return QStringLiteral("PN");
}

QString CommonFolderOfSelection(const AppState& state, const QString& fallback) {
    const SelectionArrays& selection = state.selection;
    // lngSelUBound of -1 gives a count of 0 and an empty result.
    const size_t count = size_t(selection.lngSelUBound + 1);
    if (count == 0)
        return {};
    QString common;
    // Starts from the shortest folder; on equal lengths the first one stays.
    for (size_t i = 0; i < count; ++i) {
        const QString folder = FolderOfObject(selection, i);
        if (i == 0 || folder.size() < common.size())
            common = folder;
    }
    if (common.isEmpty())
        common = fallback;

    // Each round checks that every object's folder climbs to `common`, else `common` moves up one
    // level. Example with a mount at /m: /m/a/b and /m/a/c start with common /m/a/b; /m/a/c climbs
    // to /m without meeting it, so common becomes /m/a, which both reach.
    for (;;) {
        bool allMet = true;
        for (size_t i = 0; i < count && allMet; ++i) {
            QString folder = FolderOfObject(selection, i);
            while (folder != common && !AtRoot(state, folder)) {
                const QString parent = GetParentFolder(folder);
                if (parent == folder)
                    break;  // a path that never reaches a root ends its climb here
                folder = parent;
            }
            allMet = folder == common;
        }
        if (allMet)
            return common;
        const QString parent = GetParentFolder(common);
        // No common folder once `common` is a mount point or has no parent, e.g. objects on two
        // mounts.
        if (AtRoot(state, common) || parent == common)
            return {};
        common = parent;
    }
}

QString AutomatedPlaylistPath(AppState& state, const QString& folder, const QString& searchFor) {
    QString name;
    RemoveWildcards(searchFor, name);
    ReturnLegalName(name);
    // Leading dots are removed one at a time, e.g. "..mix" gives "mix".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Example: at 14:05:09 the stamp is "_140509".
    const QString stamp =
        QLatin1Char('_') +
        FormatDate(CurrentTime(state), QStringLiteral("hhmmss"), state.platform.locale);
    // The name as the writer will keep it: only its last "."; a long pattern is cut to a name
    // the file system takes, keeping the time and the number.
    const QString base =
        RemoveButLastDot(name + stamp + QStringLiteral(".m3u")).chopped(4 + stamp.size());
    const int nameMax = state.platform.limits.nameMax;
    QString path = JoinPath(folder, FitName(base, stamp + QStringLiteral(".m3u"), nameMax));
    const FileSystem* fs = state.platform.fs;
    // Tries "_1" up to "_1000" before ".m3u"; if every one exists the last is returned anyway.
    // Without a file system the first name is used unchecked.
    for (int n = 1; fs && fs->Exists(path) && n <= kMaxNameTries; ++n)
        path = JoinPath(
            folder,
            FitName(base, stamp + QLatin1Char('_') + QString::number(n) + QStringLiteral(".m3u"),
                    nameMax));
    return path;
}

}  // namespace korvane
