#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringView>

#include "generate/GenerateContext.h"

namespace korvane {

class TemporaryTextFile;
struct ActionWindowState;

// One run of the list writer as its parts see it: the output path and the output being
// written. The output is a temporary beside the path, put in place when the run is complete.
class ListWriterRun {
public:
    ListWriterRun(GenerateContext& context, QString outputPath);

    GenerateContext& context;
    AppState& state;
    const QString outputPath;  // P, the file being written

    // Lines of the output file; nothing happens before the output exists.
    void Write(QStringView text);
    void WriteLine(QStringView text);
    void WriteDoubleLine(QStringView text);
    // True once a write has failed; the rest of the run is then in vain.
    bool OutputFailed() const;

    // Shows "Writing " and the line in the action window's status line; the status changes at
    // most every tenth of a second, so a long list is not slowed by redrawing it.
    void ShowWriting(const QString& line);

    void Attach(TemporaryTextFile* output) { output_ = output; }

private:
    TemporaryTextFile* output_ = nullptr;
    QElapsedTimer shown_;
};

// Which existing file a run may replace: one the user confirmed, or none.
enum class ReplacePolicy { Confirmed, NewFileOnly };

// How a run of the list writer ended.
enum class WriteOutcome {
    Written,    // the file (and its companion) is in place
    Cancelled,  // the user cancelled a question; nothing was written
    Failed,     // reported; blnActionHadErrors is set and nothing was written, or, when only the
                // companion failed, the list without it
};

// Writes the output file of every create-file action from the action name, the file kind, the
// selection or the search locations, to the path in the action window's destination box.
// Every question comes first; then the file is written to a temporary beside its place and
// put there when complete. An existing file is replaced only under ReplacePolicy::Confirmed,
// and then goes to the trash first (the trash's refusal prompt decides; a kept file means
// nothing is written). Cancel or failure leaves an existing file as it was and creates none.
WriteOutcome CopyToTextFile(GenerateContext& context, ReplacePolicy policy);

// The output path of a run: the destination text without "|"; in an automated playlist run the
// file name keeps only its last ".".
QString ListOutputPath(const QString& destinationText, const QString& action);

// The companion list of a full-path list: its name with " Extra Path Only" before the
// extension; only the file name is split, and a name without an extension gets no dot. A name
// that would pass `nameMax` bytes is cut to fit (FitName).
QString CompanionPath(ActionWindowState& window, const QString& outputPath, int nameMax);

// The end mark "*EOF" ends the file: always for a name ending ".mpl", else when "Add EOF" is
// ticked and the name does not end ".m3u" (both exact in case).
bool EndMarkWanted(const QString& outputPath, bool addEofTicked);

// Tells of a path over the path limit that has no short form: a box (or, in Automatic Mode, an
// action-log line) and the long-path answer Skip (Cancel in Automatic Mode); sets
// blnActionHadErrors.
void LongPathNotice(AppState& state, const QString& path);

// The line of a playlist's entry: `entry` is the name (a local playlist) or the full path, `path`
// the object's full path. Players read a line beginning with "#" as a comment and trim white
// space off both ends of a line, so:
// - an entry ending in a blank or a tab, or holding bytes that are not UTF-8, is written as the
//   file address of `path` (ConvertPathToURL: "file://" and the percent-encoded path), which
//   players read whole; in a local playlist that entry thus names its file by its full path,
//   wherever the playlist is;
// - a name beginning with "#" or a blank is written "./" and the name.
// Every other entry is written as it is.
QString PlaylistEntryLine(const QString& entry, const QString& path);

}  // namespace korvane
