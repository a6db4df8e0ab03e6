/*
 * Routes the action window's OK press for actions that neither copy nor move to one road each,
 * chosen by state.action.strAction in RunHandOffRoad. Each road checks the destination text, asks
 * the user through a message box and logs the request to the action log. It then calls the worker,
 * which is CopyToTextFile, MakeFolders or one of context.renames. The returned RoadEnding tells
 * the caller whether the window stays open, closes or only reports. The roads share AppState:
 * NothingSelected reads the selection's upper bound, and AfterWriting reads the error flag the
 * writer sets.
 */
#include "generate/HandOff.h"

#include "common/ActionLog.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "generate/ActionNames.h"
#include "generate/GenerateContext.h"
#include "generate/ListWriter.h"
#include "generate/MakeFolders.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// CR LF separates the lines of the message boxes; two in a row leave an empty line.
const QString kBreak = QStringLiteral("\r\n");

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// Returns the MsgBox code of the button pressed, such as vbOK.
int Box(AppState& state, const QString& text, int style) {
    return state.platform.prompter->MsgBox(text, style);
}

// The actions whose whole work is one call of CopyToTextFile; FileWritingRoad serves all six.
bool IsFileWritingAction(const QString& action) {
    return action == kNamesOnly || action == kPathAndNames || action == kTargetPaths ||
           action == kCreateHtml || action == kCreateMplFromComboBox || action == kNumericIncrement;
}

bool IsSourceRenameAction(const QString& action) {
    return action == kRenameFromHtmlSearch || action == kRenameFromSelfSearch ||
           action == kRenameFromTextFile;
}

// lngSelUBound is the highest selected index: one selected object gives 0, none gives -1.
bool NothingSelected(const AppState& state) {
    return state.selection.lngSelUBound <= -1;
}

// A file, not a folder, has the name (a link counts as a file).
bool NamesFile(const FileSystem& fs, const QString& path) {
    // A path that does not exist gives false, so a new destination takes the new-file branch of
    // FileWritingRoad.
    const ObjectInfo info = fs.Stat(path);
    return info.exists() && !info.isFolder();
}

// "nothing was selected": the window stays open for the user's next try.
RoadEnding RefuseEmptySelection(AppState& state) {
    Box(state, QStringLiteral("nothing was selected"), vbOKOnly);
    return RoadEnding::StayOpen;
}

// After a file was written: the window closes unless something failed.
RoadEnding AfterWriting(GenerateContext& context) {
    // The writer sets blnActionHadErrors on each failure it reports, so a failed write leaves the
    // window open for another try.
    return context.state.actionWindow.blnActionHadErrors ? RoadEnding::StayOpen
                                                         : RoadEnding::Finished;
}

bool Confirmed(AppState& state, const QString& question) {
    // Only OK counts; Cancel or any other answer declines.
    return Box(state, question, vbOKCancel + vbInformation) == vbOK;
}

}  // namespace

bool IsHandOffAction(const QString& action) {
    // Every action accepted here has a branch in RunHandOffRoad, so true here means that function
    // returns a value.
    return IsFileWritingAction(action) || action == kMakeFolders ||
           IsAutomatedPlaylistAction(action) || action == kRename || action == kRenameAsTitle ||
           IsSourceRenameAction(action);
}

std::optional<RoadEnding> RunHandOffRoad(GenerateContext& context) {
    // The first matching test picks the road; any other action gives nullopt, for the caller to
    // handle elsewhere.
    const QString& action = context.state.action.strAction;
    if (IsFileWritingAction(action))
        return FileWritingRoad(context);
    if (action == kMakeFolders)
        return MakeFoldersRoad(context);
    if (IsAutomatedPlaylistAction(action))
        return AutomatedPlaylistRoad(context);
    if (action == kRename)
        return RenameRoad(context);
    if (action == kRenameAsTitle)
        return RenameAsTitleRoad(context);
    if (IsSourceRenameAction(action))
        return SourceRenameRoad(context);
    return std::nullopt;
}

RoadEnding FileWritingRoad(GenerateContext& context) {
    AppState& state = context.state;
    const FileSystem& fs = *state.platform.fs;
    const QString destination = context.window.DestinationText();
    const QString& action = state.action.strAction;
    const QString caption = context.window.MainCaption();

    // A text shorter than four characters, such as "a.m", is refused before any file check, while
    // "a.m3" passes.
    if (destination.size() < 4) {
        Box(state, QStringLiteral("You did not select a proper file name.") + kBreak + kBreak,
            vbOKOnly);
        return RoadEnding::Refused;
    }
    // The folder test comes first because NamesFile is false for a folder, which would otherwise
    // reach the new-file question.
    if (fs.FolderExists(destination)) {
        Box(state,
            destination +
                QStringLiteral(" is a folder, you can not write a file over an existing folder."),
            vbOKOnly);
        return RoadEnding::Refused;
    }
    const QString request = QStringLiteral(" User selected to copy ") + action +
                            QStringLiteral(" to text file: ") + destination;

    // An existing file is replaced only after this question; ReplacePolicy::Confirmed lets
    // PutInPlace send the old file to the trash before the new one goes in.
    if (NamesFile(fs, destination)) {
        if (!Confirmed(state,
                       QStringLiteral("Are you sure you want to ") + caption + QStringLiteral(" ") +
                           destination + QStringLiteral(" ?") + kBreak + kBreak +
                           QStringLiteral("The current file will be replaced by this action."))) {
            return RoadEnding::StayOpen;
        }
        state.actionWindow.blnNameWarningShown = false;
        state.actionWindow.blnAllUsersNoticeShown = false;
        Log(state, request);
        CopyToTextFile(context, ReplacePolicy::Confirmed);
        // The playlist's similar-name arrays are erased once the write is over.
        context.playlist.EraseSimilarNameArrays(state);
        return AfterWriting(context);
    }

    // For Names Only the question adds a reminder that a local playlist must sit in the songs'
    // folder.
    const QString question =
        action == kNamesOnly
            ? QStringLiteral("Are you sure you want to ") + caption + QStringLiteral(" ") +
                  destination + kBreak + kBreak +
                  QStringLiteral(
                      "(Local playlists only work if created in same folder as all the songs) ?")
            : QStringLiteral("Are you sure you want to ") + caption + QStringLiteral(" ") +
                  destination + QStringLiteral(" ?");
    if (!Confirmed(state, question))
        return RoadEnding::StayOpen;
    // This is checked after the question, so the user answers first. MPLs from the search
    // locations and numeric lists take no selected objects and go on with none.
    if (action != kCreateMplFromComboBox && action != kNumericIncrement && NothingSelected(state))
        return RefuseEmptySelection(state);
    Log(state, request);
    // With NewFileOnly, an object of this name that appears before the temporary is put in place
    // is left alone, and PutInPlace reports an error.
    CopyToTextFile(context, ReplacePolicy::NewFileOnly);
    return AfterWriting(context);
}

RoadEnding MakeFoldersRoad(GenerateContext& context) {
    AppState& state = context.state;
    const QString destination = context.window.DestinationText();
    // Texts under two characters are refused, and those of two or three skip the file test below,
    // so "/a" goes straight to MakeFolders.
    if (destination.size() < 2) {
        Box(state, QStringLiteral("You did not select a valid location for folders."), vbOKOnly);
        return RoadEnding::Refused;
    }
    if (destination.size() > 3 && NamesFile(*state.platform.fs, destination)) {
        Box(state,
            destination + QStringLiteral(" is a file, you can not create folders inside it."),
            vbOKOnly);
        return RoadEnding::Refused;
    }
    MakeFolders(context);
    return RoadEnding::ReportOnly;
}

RoadEnding AutomatedPlaylistRoad(GenerateContext& context) {
    AppState& state = context.state;
    const QString destination = context.window.DestinationText();
    // In an automated run an empty selection is logged rather than shown in a box, and the step
    // ends Finished.
    if (NothingSelected(state)) {
        WriteToActionLog(
            state, TimedLines(state, {QStringLiteral("Was unable to Generate "
                                                     "Playlist , no objects found."),
                                      QStringLiteral("This search step skipped."), QString()}));
        return RoadEnding::Finished;
    }
    Log(state, QStringLiteral(" User selected to ") + state.action.strAction +
                   QStringLiteral("object names to file as list: ") + destination);
    // CopyToTextFile turns this destination into the output path; for an automated action it
    // passes the name through RemoveButLastDot.
    CopyToTextFile(context, ReplacePolicy::NewFileOnly);
    context.playlist.EraseSimilarNameArrays(state);
    return AfterWriting(context);
}

RoadEnding RenameRoad(GenerateContext& context) {
    AppState& state = context.state;
    WriterWindow& window = context.window;
    // The question comes first and the log entry before the selection check, so even a refused
    // empty selection leaves the request in the action log.
    if (!Confirmed(state, QStringLiteral("Are you sure you want to rename all selected objects?")))
        return RoadEnding::StayOpen;
    // The log records which of the two rename modes the window is set to: find and replace, or
    // inserted text.
    if (window.FindReplaceTicked()) {
        WriteToActionLog(
            state, TimedLines(state, {QStringLiteral(" User selected to find and "
                                                     "replace rename using: "),
                                      QStringLiteral("Find: ") + window.FindText() +
                                          QStringLiteral(" Replace: ") + window.ReplaceText()}));
    } else {
        Log(state, QStringLiteral(" User selected to insert: ") + window.AddText());
    }
    if (NothingSelected(state))
        return RefuseEmptySelection(state);
    context.renames.RenameOnly(context);
    // RenameOnly sets blnRenameCancelled when the user stops it. The flag is cleared for the next
    // press, and the ending is EnableOnly with blnActionDone left as it was.
    if (state.actionWindow.blnRenameCancelled) {
        state.actionWindow.blnRenameCancelled = false;
        return RoadEnding::EnableOnly;
    }
    // blnActionDone records that the rename road reached its end.
    state.action.blnActionDone = true;
    return RoadEnding::Finished;
}

RoadEnding RenameAsTitleRoad(GenerateContext& context) {
    AppState& state = context.state;
    if (!Confirmed(state, QStringLiteral("Are you sure you want to rename all selected objects?")))
        return RoadEnding::StayOpen;
    Log(state, QStringLiteral(" User selected to insert <TITLE> at beg of the current name"));
    if (NothingSelected(state))
        return RefuseEmptySelection(state);
    context.renames.RenameAsTitle(context);
    state.action.blnActionDone = true;
    return RoadEnding::Finished;
}

RoadEnding SourceRenameRoad(GenerateContext& context) {
    AppState& state = context.state;
    const QString& action = state.action.strAction;
    const QString source = context.window.DestinationText();
    QString refusal;
    QString logText;
    // Only the three actions of IsSourceRenameAction arrive here, so the last branch is
    // RenameFromTextFile.
    if (action == kRenameFromHtmlSearch) {
        refusal = QStringLiteral("You did not select an existing html file name.");
        logText = QStringLiteral(
            " User selected to rename all files based on a search within "
            "this file: ");
    } else if (action == kRenameFromSelfSearch) {
        refusal = QStringLiteral("You did not select an existing file name.");
        logText = QStringLiteral(
            " User selected to rename all files based on a search of itself "
            "for prefixes within this file: ");
    } else {
        refusal = QStringLiteral("You did not select an existing file name.");
        logText = QStringLiteral(
            " User selected to rename all files based on a list within this "
            "file: ");
    }
    // The source is checked before the question: an empty text is refused without a stat, and a
    // folder or a missing path fails NamesFile.
    if (source.isEmpty() || !NamesFile(*state.platform.fs, source)) {
        Box(state, refusal + kBreak + kBreak, vbOKOnly);
        return RoadEnding::Refused;
    }
    if (!Confirmed(state, QStringLiteral("Are you sure you want to rename all selected objects?")))
        return RoadEnding::StayOpen;
    Log(state, logText + source);
    if (NothingSelected(state))
        return RefuseEmptySelection(state);
    // The same three-way split as above hands the source path to its rename routine.
    if (action == kRenameFromHtmlSearch)
        context.renames.RenameFromHTMLSearch(context, source);
    else if (action == kRenameFromSelfSearch)
        context.renames.RenameFromSelfSearch(context, source);
    else
        context.renames.RenameFromTextFile(context, source);
    state.action.blnActionDone = true;
    return RoadEnding::Finished;
}

}  // namespace korvane
