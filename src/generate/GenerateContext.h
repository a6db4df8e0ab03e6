#pragma once

#include <QElapsedTimer>
#include <QString>

#include "actions/ActionContext.h"
#include "common/platform/FsResult.h"

namespace korvane {

struct AppState;
class ListWriterRun;

// What the writers, Make Folders and the hand-off roads need of the action window: the values
// of its controls and the few things they do to it. An adapter over the action window
// implements it; tests record what was done.
class WriterWindow : public ActionWindowView {
public:
    virtual QString DestinationText() const = 0;  // cmbDir
    virtual void SetDestinationText(const QString& text) = 0;
    virtual QString MainCaption() const = 0;     // lblMain
    virtual bool AddEofTicked() const = 0;       // chkAddEOF
    virtual bool CommentsTicked() const = 0;     // chkComments
    virtual bool FindSimilarTicked() const = 0;  // chkFindSimilar
    virtual void SetFindSimilarTicked(bool ticked) = 0;
    virtual QString DeviationText() const = 0;             // txtDeviation
    virtual bool FindReplaceTicked() const = 0;            // chkFindReplace (value 1)
    virtual QString FindText() const = 0;                  // txtFind
    virtual QString ReplaceText() const = 0;               // txtReplace
    virtual QString AddText() const = 0;                   // txtAdd
    virtual void SetBusyCaption(const QString& text) = 0;  // lblBusy
    virtual void ReEnableFormForAction() = 0;
    virtual void Hide() = 0;
};

// Long work in the action window (numbered lines, many folders, renames that read pages): it
// offers Stop while it lives. Without a window (`view` none) nothing is offered and nothing
// stops the work.
class LongWork {
public:
    // `total` steps, or 0 when the number is not known.
    LongWork(ActionWindowView* view, qint64 total) : view_(view), total_(total) {
        if (view_)
            view_->OfferStop(true);
    }
    ~LongWork() {
        if (view_)
            view_->OfferStop(false);
    }
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // After each step, `done` of them so far: shows the progress a few times a second; true
    // when the user asked to stop.
    bool Stopped(qint64 done);
    // True when the user asked to stop; no progress is shown.
    bool StopRequested() const { return view_ && view_->StopRequested(); }

private:
    ActionWindowView* const view_;
    const qint64 total_;
    QElapsedTimer shown_;
};

// Reads what a shortcut file points to. The shortcut reader implements it; until it is in place
// every target reads empty (NoShortcutTargets).
class ShortcutTargetReader {
public:
    virtual ~ShortcutTargetReader() = default;
    // The target path of a ".lnk" file or the address of a ".url" file; empty when the shortcut
    // has none. A file that cannot be read gives the failure.
    virtual FsResult ReadTarget(const QString& path, QString* target) = 0;
};

// The playlist writer's parts of the list writer, each called at its place in the list
// writer's frame; each decides by the action and the action window's boxes whether it writes.
class PlaylistBranches {
public:
    virtual ~PlaylistBranches() = default;
    // After the page header: the playlist header lines.
    virtual void WriteHeader(ListWriterRun& run) = 0;
    // Before anything is written, for "Names Only" and "Path and Names" with chkFindSimilar
    // ticked: the folder to search for similar names. False ends the writer; nothing is written.
    virtual bool AskDuplicateSearchFolder(ListWriterRun& run) = 0;
    // Before the line of each name or full-path entry: the rank-gap comment lines.
    virtual void BeforeEntry(ListWriterRun& run, long index) = 0;
    // After the line of each entry of "Names Only" and "Path and Names" with chkFindSimilar
    // ticked: the possible-duplicate lines. False ends the writer; nothing is written
    // (blnActionHadErrors tells a failure from a cancel).
    virtual bool AfterEntry(ListWriterRun& run, long index, const QString& line) = 0;
    // After the last entry: the rank-gap tail.
    virtual void AfterLoop(ListWriterRun& run) = 0;
    // After a file was written: the similar-name search's arrays are erased.
    virtual void EraseSimilarNameArrays(AppState& state) = 0;
};

struct GenerateContext;

// The renames in place, which the hand-off roads call.
class RenameRoutines {
public:
    virtual ~RenameRoutines() = default;
    virtual void RenameOnly(GenerateContext& context) = 0;
    virtual void RenameAsTitle(GenerateContext& context) = 0;
    virtual void RenameFromHTMLSearch(GenerateContext& context, const QString& file) = 0;
    virtual void RenameFromSelfSearch(GenerateContext& context, const QString& file) = 0;
    virtual void RenameFromTextFile(GenerateContext& context, const QString& file) = 0;
};

// Everything a writer, Make Folders or a hand-off road runs on.
struct GenerateContext {
    AppState& state;
    WriterWindow& window;
    ShortcutTargetReader& shortcuts;
    PlaylistBranches& playlist;
    RenameRoutines& renames;

    ActionContext Action() { return {state, &window}; }
};

// ---- Plain parts for runs without the shell's shortcut reader or the playlist writer's parts
// (the writers' benchmark and tests).

// Every shortcut reads as one without a target.
class NoShortcutTargets : public ShortcutTargetReader {
public:
    FsResult ReadTarget(const QString& path, QString* target) override;
};

// Playlists get their entries only: no header, comments or possible duplicates.
class NoPlaylistBranches : public PlaylistBranches {
public:
    void WriteHeader(ListWriterRun&) override {}
    bool AskDuplicateSearchFolder(ListWriterRun&) override { return true; }
    void BeforeEntry(ListWriterRun&, long) override {}
    bool AfterEntry(ListWriterRun&, long, const QString&) override { return true; }
    void AfterLoop(ListWriterRun&) override {}
    void EraseSimilarNameArrays(AppState& state) override;
};

}  // namespace korvane
