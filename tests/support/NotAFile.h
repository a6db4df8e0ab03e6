#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <vector>

#include "support/TempTree.h"

namespace korvane::test {

// What a user may put under the name of a file the program reads and writes, other than a file:
// each object, directly or through a link beside it.
enum class Standing {
    Fifo,
    Socket,
    Device,  // a character device that is not the null device (the numbers of /dev/zero)
    Folder,
    NullDevice,  // the null device, made anew: the user's way of keeping none of a file
};

struct StandIn {
    const char* name;
    Standing standing;
    bool throughLink;
};

// Every stand-in, directly and through a link.
inline std::vector<StandIn> StandIns(bool withNullDevice) {
    std::vector<StandIn> all = {
        {"a FIFO", Standing::Fifo, false},
        {"a link to a FIFO", Standing::Fifo, true},
        {"a socket", Standing::Socket, false},
        {"a device", Standing::Device, false},
        {"a link to a device", Standing::Device, true},
        {"a folder", Standing::Folder, false},
        {"a link to a folder", Standing::Folder, true},
    };
    if (withNullDevice) {
        all.push_back({"the null device", Standing::NullDevice, false});
        all.push_back({"a link to the null device", Standing::NullDevice, true});
    }
    return all;
}

// How an object stands: its type, identity and device numbers, a link followed after its own.
struct Footing {
    unsigned mode = 0;
    unsigned long long inode = 0;
    unsigned long long rdev = 0;
    unsigned targetMode = 0;
    unsigned long long targetInode = 0;
    bool operator==(const Footing&) const = default;
};

inline Footing FootingOf(const QString& path) {
    Footing footing;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        footing = {st.st_mode, st.st_ino, st.st_rdev, 0, 0};
    }
    if (S_ISLNK(st.st_mode) && ::stat(QFile::encodeName(path).constData(), &st) == 0) {
        footing.targetMode = st.st_mode;
        footing.targetInode = st.st_ino;
    }
    return footing;
}

// Puts the stand-in at `relative` in the tree (its object beside it, "<name> object", when
// reached through a link). False where the system refuses it (a device to a user without the
// privilege): the case is then passed over.
inline bool PutStandIn(TempTree& tree, const QString& relative, const StandIn& standIn) {
    const QString at = standIn.throughLink ? relative + QStringLiteral(" object") : relative;
    bool made = true;
    switch (standIn.standing) {
        case Standing::Fifo:
            made = tree.AddSpecial(at, S_IFIFO | 0644);
            break;
        case Standing::Socket:
            made = tree.AddSpecial(at, S_IFSOCK | 0755);
            break;
        case Standing::Device:
            made = tree.AddSpecial(at, S_IFCHR | 0666, makedev(1, 5));
            break;
        case Standing::NullDevice:
            made = tree.AddSpecial(at, S_IFCHR | 0666, makedev(1, 3));
            break;
        case Standing::Folder:
            tree.AddFolder(at);
            break;
    }
    if (made && standIn.throughLink) {
        tree.AddLink(relative, tree.path(at));
    }
    return made;
}

}  // namespace korvane::test
