#pragma once

// The playlist writer's parts plugged into the list writer's frame: the header, the rank-gap
// comments while chkComments is ticked, the folder question and the possible-duplicate lines
// while chkFindSimilar is ticked. The action window hands one to the list writer in place of
// the stand-in that writes entries only.

#include <QString>

#include <functional>

#include "generate/GenerateContext.h"
#include "playlists/PlaylistWriter.h"

namespace korvane {

class M3uPlaylistBranches : public PlaylistBranches {
public:
    // `searchForText` reads the main window's search box (cmbSearchFor), which an automated
    // run's header names.
    M3uPlaylistBranches(AppState& state, std::function<QString()> searchForText);

    void WriteHeader(ListWriterRun& run) override;
    bool AskDuplicateSearchFolder(ListWriterRun& run) override;
    void BeforeEntry(ListWriterRun& run, long index) override;
    bool AfterEntry(ListWriterRun& run, long index, const QString& line) override;
    void AfterLoop(ListWriterRun& run) override;
    void EraseSimilarNameArrays(AppState& state) override;

    PlaylistWriter& Writer() { return writer_; }

private:
    PlaylistWriter writer_;
    std::function<QString()> searchForText_;
};

}  // namespace korvane
