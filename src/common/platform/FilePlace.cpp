/*
 * Finds what a path leads to, following a link, and sorts it into a regular file, the null device
 * or something else. It also gives the words and the failure used to refuse a step on something
 * that is not a file.
 */
#include "common/platform/FilePlace.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>

#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

// Only a character device numbered 1, 3 counts as the null device; any other device, even a block
// device with those numbers, is NotAFile.
PlaceKind PlaceKindOf(std::uint32_t mode, dev_t rdev) {
    if (S_ISREG(mode))
        return PlaceKind::File;
    if (S_ISCHR(mode) && rdev == makedev(1, 3))
        return PlaceKind::NullDevice;
    return PlaceKind::NotAFile;
}

}  // namespace

FilePlace LookAtFilePlace(const QString& path) {
    FilePlace place;
    place.object = path;
    const QByteArray name = EncodePathBytes(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return place;
    if (S_ISLNK(st.st_mode)) {
        place.throughLink = true;
        char resolved[PATH_MAX];
        // A link that names nothing leaves the name free, as it was always treated.
        if (!::realpath(name.constData(), resolved) || ::stat(resolved, &st) != 0)
            return place;
        // realpath resolves every link on the way, so the object is an absolute path, and st now
        // describes it rather than the link.
        place.object = DecodePathBytes(QByteArray(resolved));
    }
    place.kind = PlaceKindOf(st.st_mode, st.st_rdev);
    place.mode = st.st_mode;
    return place;
}

QString NotAFileText(std::uint32_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a file");
}

FsResult NotAFileFailure(const QString& path, const FilePlace& place) {
    QString reason = QStringLiteral("Not a regular file but ") + NotAFileText(place.mode);
    // Through a link, the reason names the object reached, as in "Not a regular file but a FIFO
    // (/run/app/pipe)".
    if (place.throughLink)
        reason += QStringLiteral(" (") + place.object + QLatin1Char(')');
    return FsFailure(kErrPathFileAccess, reason, path);
}

}  // namespace korvane
