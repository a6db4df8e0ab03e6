/*
 * Copies and removes the two POSIX access-list extended attributes of a new or rewritten object.
 * TakeAccessListsOf copies the lists of the source onto the new descriptor and records in
 * AccessListsHeld which it found. It then passes that record to DropInheritedAccessLists, which
 * removes those lists the folder gave the new object that the source did not have.
 */
#include "common/platform/AccessLists.h"

#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace korvane {

void AccessListsHeld::Note(const char* name) {
    if (std::strcmp(name, kAccessListAttribute) == 0)
        access = true;
    else if (std::strcmp(name, kDefaultListAttribute) == 0)
        defaults = true;
}

int DropInheritedAccessLists(int fd, const QByteArray& path, std::uint32_t mode,
                             AccessListsHeld source) {
    if (S_ISLNK(mode))
        return 0;
    // Asking costs less than taking away a list that is not there, which most copies have not.
    const auto held = [fd, &path](const char* name) {
        // Reading with a null buffer and size 0 only asks for the size, so a return of 0 or more
        // means the list exists.
        return (fd >= 0 ? ::fgetxattr(fd, name, nullptr, 0)
                        : ::lgetxattr(path.constData(), name, nullptr, 0)) >= 0;
    };
    const auto drop = [fd, &path](const char* name) {
        return fd >= 0 ? ::fremovexattr(fd, name) : ::lremovexattr(path.constData(), name);
    };
    int failed = 0;
    // The default list exists only on folders. A failed removal is recorded, but the access list
    // is still tried, and the later errno wins.
    if (!source.defaults && S_ISDIR(mode) && held(kDefaultListAttribute) &&
        drop(kDefaultListAttribute) != 0)
        failed = errno;
    if (!source.access && held(kAccessListAttribute)) {
        // 07777 keeps the permission, set-id and sticky bits of mode and drops its file-type bits,
        // which chmod does not take.
        const mode_t wanted = mode & 07777;
        if (drop(kAccessListAttribute) != 0)
            failed = errno;
        else if ((fd >= 0 ? ::fchmod(fd, wanted) : ::chmod(path.constData(), wanted)) != 0)
            failed = errno;
    }
    return failed;
}

bool PassesOnLists(const QByteArray& path) {
    if (::getxattr(path.constData(), kDefaultListAttribute, nullptr, 0) >= 0)
        return true;
    // A missing attribute or a file system without attributes gives false; any other error cannot
    // tell, so it gives true.
    return errno != ENODATA && errno != ENOTSUP;
}

int TakeAccessListsOf(const QByteArray& from, int fd, std::uint32_t mode) {
    AccessListsHeld held;
    // XATTR_SIZE_MAX bytes, so no read fails because the buffer is too small.
    QByteArray value(XATTR_SIZE_MAX, '\0');  // as much as any list can hold
    for (const char* name : {kAccessListAttribute, kDefaultListAttribute}) {
        // Only folders have a default list, so a file is not asked for one.
        if (std::strcmp(name, kDefaultListAttribute) == 0 && !S_ISDIR(mode))
            continue;
        const ssize_t size =
            ::lgetxattr(from.constData(), name, value.data(), static_cast<size_t>(value.size()));
        if (size < 0) {
            // Without the list, or on a file system without lists.
            if (errno == ENODATA || errno == ENOTSUP || errno == ENOSYS)
                continue;
            return errno;
        }
        held.Note(name);
        if (::fsetxattr(fd, name, value.constData(), static_cast<size_t>(size), 0) != 0)
            return errno;
    }
    // An empty path, since the descriptor is always valid here.
    return DropInheritedAccessLists(fd, QByteArray(), mode, held);
}

}  // namespace korvane
