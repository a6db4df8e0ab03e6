/*
 * Reads a multiple-path list through ReadListLines, which stops at the "*EOF" line and refuses
 * files over kMaxListBytes. Each raw line becomes the reading ReadingOfLocationLine gives it, and
 * the read result and the size refusal are carried over.
 */
#include "search/MultiplePathList.h"

#include "common/BoundedReads.h"

namespace korvane {

MultiplePathListLines ReadMultiplePathList(const AppState& state, FileSystem& fs,
                                           const QString& path) {
    ListLines list =
        ReadListLines(fs, path, {QStringLiteral("*EOF")}, kMaxListBytes, NotUtf8::AsBytes);
    MultiplePathListLines read;
    read.result = list.result;
    read.lines.reserve(list.lines.size());
    for (const QString& line : list.lines)
        read.lines.push_back(ReadingOfLocationLine(state, line));
    read.endMark = !list.endMark.isEmpty();
    read.tooLarge = list.tooLarge;
    return read;
}

}  // namespace korvane
