#pragma once

#include <QString>
#include <QStringList>

#include "common/platform/FsResult.h"

namespace korvane {

class FileSystem;
struct AppState;

// What a reader takes from a multiple-path-list file (".mpl"): every line before the first line
// that is exactly "*EOF", as it stands (not trimmed; an empty line is an empty entry), its bytes
// read as the folders it names (ReadingOfLocationLine). A file without that line is read to its
// end; the reader never writes to it. A file larger than a list may be is refused unread
// (`tooLarge`, see ListTooLargeText).
struct MultiplePathListLines {
    FsResult result;
    QStringList lines;
    bool endMark = false;  // the "*EOF" line was found
    bool tooLarge = false;
};

MultiplePathListLines ReadMultiplePathList(const AppState& state, FileSystem& fs,
                                           const QString& path);

}  // namespace korvane
