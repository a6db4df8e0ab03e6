#include "search/MultiplePathList.h"

#include "common/platform/FileSystem.h"

namespace korvane {

MultiplePathListLines ReadMultiplePathList(const FileSystem& fs, const QString& path) {
    MultiplePathListLines read;
    QStringList lines;
    read.result = fs.ReadTextLines(path, &lines);
    if (!read.result.ok())
        return read;
    for (const QString& line : lines) {
        if (line == QLatin1String("*EOF")) {
            read.endMark = true;
            break;
        }
        read.lines.push_back(line);
    }
    return read;
}

}  // namespace korvane
