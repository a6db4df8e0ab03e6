/*
 * Appends a "*EOF" end mark to a list file by reading it whole and saving it back through
 * QSaveFile.
 */
#include "generate/ListRepairStandIn.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include "common/platform/FileSystem.h"

namespace korvane {

FsResult RepairListEndMarkStandIn(FileSystem& fs, const QString& path) {
    (void)fs;
    // For a symbolic link the rewrite goes to the file it resolves to, so the link itself stays in
    // place.
    const QString list = QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath() : path;
    QFile in(list);
    if (!in.open(QIODevice::ReadOnly))
        return FsErrorFromErrno(EACCES, false, list);
    QByteArray bytes = in.readAll();
    in.close();
    // A last line without a line end gets CR LF first: "a" becomes "a\r\n*EOF", "a\n" becomes
    // "a\n*EOF", and an empty file becomes just "*EOF".
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes.append("\r\n");
    bytes.append("*EOF");
    QSaveFile out(list);
    // Without a successful commit QSaveFile discards its temporary, and the list keeps its old
    // contents.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return FsFailure(kErrPathFileAccess, out.errorString(), list);
    return FsResult::Success();
}

}  // namespace korvane
