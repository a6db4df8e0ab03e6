/*
 * Plugs the playlist writer into the list writer's per-file hooks: WriteHeader starts the writer's
 * file and writes the header, BeforeEntry and AfterLoop add rank-gap comment lines while comments
 * are ticked, and AfterEntry adds possible-duplicate lines while find-similar is ticked. All
 * per-file state lives in the owned PlaylistWriter, to which each hook forwards. The search-box
 * reader only feeds the header.
 */
#include "playlists/PlaylistBranches.h"

#include "generate/ListWriter.h"
#include "state/AppState.h"

namespace korvane {

M3uPlaylistBranches::M3uPlaylistBranches(AppState& state, std::function<QString()> searchForText)
    : writer_(state), searchForText_(std::move(searchForText)) {}

void M3uPlaylistBranches::WriteHeader(ListWriterRun& run) {
    // The body is written from its start, once per file (and again when the file is retried).
    writer_.BeginFile(run.outputPath);
    const ActionRequest& action = run.state.action;
    // With no search-box reader the header gets an empty search text; an empty header writes
    // nothing.
    const QString header = PlaylistHeaderText(run.state, action.strAction, action.strCreateFileKind,
                                              searchForText_ ? searchForText_() : QString());
    if (!header.isEmpty())
        run.Write(header);
}

bool M3uPlaylistBranches::AskDuplicateSearchFolder(ListWriterRun&) {
    return writer_.AskDuplicateSearchFolder();
}

void M3uPlaylistBranches::BeforeEntry(ListWriterRun& run, long index) {
    if (!run.context.window.CommentsTicked())
        return;
    const SelectionArrays& selection = run.state.selection;
    // `index` must be a valid, non-negative row of the selection arrays: it is cast straight to
    // size_t.
    for (const QString& line : writer_.RankGapLinesBefore(selection.strSelName[size_t(index)]))
        run.WriteLine(line);
}

// True goes on with the next entry, as does a run with find-similar unticked; false follows a
// NoShortForm, Cancel or Failed step.
bool M3uPlaylistBranches::AfterEntry(ListWriterRun& run, long index, const QString& line) {
    AppState& state = run.state;
    WriterWindow& window = run.context.window;
    if (!window.FindSimilarTicked())
        return true;
    const SelectionArrays& selection = state.selection;
    // The entry's size is that of the written full path, or of the selected object's path.
    const QString sizePath = state.action.strAction == QLatin1String("Path and Names")
                                 ? line
                                 : selection.strSelShortPath[size_t(index)];
    bool ticked = true;
    QStringList lines;
    // The writer may clear `ticked`; unticking the box then makes every later call return at the
    // first check.
    const PlaylistWriter::DuplicateStep step =
        writer_.PossibleDuplicateLines(selection.strSelName[size_t(index)], line, sizePath,
                                       window.DeviationText(), ticked, &lines);
    if (!ticked)
        window.SetFindSimilarTicked(false);
    switch (step) {
        case PlaylistWriter::DuplicateStep::Continue:
            for (const QString& duplicate : lines)
                run.WriteLine(duplicate);
            return true;
        case PlaylistWriter::DuplicateStep::NoShortForm:
            LongPathNotice(state, writer_.noShortFormPath);
            return false;
        // Cancel and Failed are treated alike: both mark the action as having had errors.
        case PlaylistWriter::DuplicateStep::Cancel:
        case PlaylistWriter::DuplicateStep::Failed:
            state.actionWindow.blnActionHadErrors = true;
            return false;
    }
    // Reached only by a step value outside the four cases.
    return true;
}

void M3uPlaylistBranches::AfterLoop(ListWriterRun& run) {
    if (!run.context.window.CommentsTicked())
        return;
    for (const QString& line : writer_.RankGapTail())
        run.WriteLine(line);
}

// The arrays are the writer's own, so the state argument is not needed.
void M3uPlaylistBranches::EraseSimilarNameArrays(AppState&) {
    writer_.EraseSimilarNameArrays();
}

}  // namespace korvane
