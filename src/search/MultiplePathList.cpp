#include "search/MultiplePathList.h"

#include "common/BoundedReads.h"

namespace korvane {

MultiplePathListLines ReadMultiplePathList(FileSystem& fs, const QString& path) {
    ListLines list = ReadListLines(fs, path, {QStringLiteral("*EOF")});
    MultiplePathListLines read;
    read.result = list.result;
    read.lines = std::move(list.lines);
    read.endMark = !list.endMark.isEmpty();
    read.tooLarge = list.tooLarge;
    return read;
}

}  // namespace korvane
