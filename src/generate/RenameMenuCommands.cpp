/*
 * Opens four rename-from-source actions from the menu, each handler filling a SourceRename and
 * handing it to Launch. Launch stores the action name first, then shows the explanation with OK
 * and Cancel when there is one and stops on Cancel. With a selection it logs the click, opens the
 * action window with the caption and, in playlist mode, runs the load-playlist command. Without a
 * selection it says "Nothing is selected." unless auto move or auto playlist is on.
 * kRenameMenuCommands ties each menu name and caption to its handler.
 */
#include "generate/RenameMenuCommands.h"

#include "common/ActionLog.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Line break used inside the explanation texts.
const QString kBreak = QStringLiteral("\r\n");

// action holds the same text as the kRoutine of the matching rename routine, such as
// "RenameFromTextFile".
struct SourceRename {
    QString action;
    QString mainCaption;
    QString logText;
    QString explanation;  // shown first, with OK and Cancel, when not empty
    QString explanationTitle;
};

void Launch(AppState& state, SourceRenameWindows& windows, const SourceRename& rename) {
    // Set before the explanation box, so it stays set even when Cancel is pressed.
    state.action.strAction = rename.action;
    Prompter* prompter = state.platform.prompter;
    // Without a prompter the explanation is skipped and the launch goes on as if OK was pressed.
    if (!rename.explanation.isEmpty() && prompter &&
        prompter->MsgBox(rename.explanation, vbOKCancel, rename.explanationTitle) == vbCancel)
        return;
    // A last index of 0 or more means at least one object is selected.
    if (state.selection.lngSelUBound >= 0) {
        WriteToActionLog(state, LogTime(state) + rename.logText);
        windows.ShowActionWindow(rename.mainCaption);
        // Runs after the action window is shown, and only in playlist mode.
        if (state.automation.blnPlaylistMode)
            windows.mnuTools_LoadPlayList_Click();
        return;
    }
    // In the automatic move and playlist modes an empty selection ends silently.
    if (!state.automation.blnAutoMove && !state.automation.blnAutoPlaylist && prompter)
        prompter->MsgBox(QStringLiteral("Nothing is selected."), vbOKOnly);
}

}  // namespace

// No explanation: the action window opens at once.
void mnuRenameSelFromFile_Click(AppState& state, SourceRenameWindows& windows) {
    Launch(state, windows,
           {QStringLiteral("RenameFromTextFile"),
            QStringLiteral("Rename from text File"),
            QStringLiteral(" User clicked the on the 'Rename Objects based on list' menu item "
                           "which opened the Action form. "),
            {},
            {}});
}

// The explanation box has the same title as the action window's caption.
void mnuRenameSelFromTitle_Click(AppState& state, SourceRenameWindows& windows) {
    Launch(state, windows,
           {QStringLiteral("RenameAsTitle"), QStringLiteral("Rename as <Title>"),
            QStringLiteral(" User clicked the on the 'Rename Objects based on Html <title>' menu "
                           "item which opened the Action form. "),
            QStringLiteral("If you have selected a set of files, first the program will check if "
                           "the file itself is an .htm(l). ") +
                QStringLiteral("If so, it uses its own title tag to rename. If not, second the "
                               "program will look for an .htm(l), in the same folder, ") +
                QStringLiteral("with a matching name and use it's title tag. If no match is found "
                               "it will use the title tag of the first .htm(l) ") +
                QStringLiteral("in the same folder. When the object is a folder the same steps "
                               "are taken except working inside the ") +
                QStringLiteral("folder and a folder can NOT be an html.") + kBreak + kBreak +
                QStringLiteral("The <Title> will be added to the beginning of the current name."),
            QStringLiteral("Rename as <Title>")});
}

// The caption ends in ": ".
void mnuRenameSelFromHTMLSearch_Click(AppState& state, SourceRenameWindows& windows) {
    Launch(state, windows,
           {QStringLiteral("RenameFromHTMLSearch"),
            QStringLiteral("Rename from HTML File: "),
            QStringLiteral(" User clicked the on the 'Rename Objects based on Html link' menu "
                           "item which opened the Action form. "),
            {},
            {}});
}

// The explanation asks for the prefix list before the window opens; its title is the action name.
void mnuRenameSelFromSelfSearch_Click(AppState& state, SourceRenameWindows& windows) {
    Launch(state, windows,
           {QStringLiteral("RenameFromSelfSearch"), QStringLiteral("Rename from Self Search"),
            QStringLiteral(" User clicked the on the 'Rename by adding prefix' menu item which "
                           "opened the Action form. "),
            QStringLiteral("You MUST have already created a file of possible prefixes ") + kBreak +
                QStringLiteral("to search for within the files to be renamed.") + kBreak + kBreak +
                QStringLiteral("If the text prefix is found within the file, it will be renamed ") +
                kBreak +
                QStringLiteral("with that prefix in parentheses. ex - (Prefix)old filename.ext"),
            QStringLiteral("RenameFromSelfSearch")});
}

// Each entry holds, in order, the menu name, its caption and the handler it runs.
const std::array<RenameMenuCommand, 4> kRenameMenuCommands{{
    {"mnuRenameSelFromFile", "Rename objects based on 'list of names' text file",
     &mnuRenameSelFromFile_Click},
    {"mnuRenameSelFromTitle", "Rename objects based on html <title> tag",
     &mnuRenameSelFromTitle_Click},
    {"mnuRenameSelFromHTMLSearch",
     "Rename Objects based on html link <a Search here>name as this</a>",
     &mnuRenameSelFromHTMLSearch_Click},
    {"mnuRenameSelFromSelfSearch",
     "Rename, by adding prefix in (),  based on found string inside file",
     &mnuRenameSelFromSelfSearch_Click},
}};

}  // namespace korvane
