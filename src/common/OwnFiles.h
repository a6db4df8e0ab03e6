#pragma once

#include <QString>

#include <cstdint>

namespace korvane {

struct AppState;
struct FilePlace;

// The program's own files (its options and their copies, its histories, the shortcut edit file)
// live in regular files. What else the user may put under such a name is left as it is.
enum class OwnFileUse : std::uint8_t {
    Use,       // a regular file, or nothing yet: read and written as always
    KeepNone,  // the null device, named or linked to: the user keeps none of this file
    Refused,   // a FIFO, a socket, another device or a folder (or a link to one)
};

// Looks at what `path` leads to before one of the program's own files is read or written
// there. The null device is honoured without a word: nothing is read and nothing written. A
// refused object is neither read nor replaced, and the user is told once in the run, by the
// first reader or writer that meets it, in the form of a file too large to be ours: the reason,
// then `whatFollows` ("The Search For history starts empty and is not saved.").
OwnFileUse UseOwnFile(AppState& state, const QString& path, const QString& whatFollows);

// "<path> is a FIFO, not a file; Korvane neither reads nor replaces it. " (a link: "<path> leads
// to a FIFO (<object>), ..."), to be followed by what the program does without the file.
QString NotAFileNotice(const QString& path, const FilePlace& place);

struct FsResult;

// Tells that one of the program's own files could not be written and why, then `whatFollows`,
// in the same way: no such file fails to be written with only the logs knowing.
void TellNotWritten(AppState& state, const QString& path, const FsResult& failure,
                    const QString& whatFollows);

}  // namespace korvane
