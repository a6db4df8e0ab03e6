#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "common/platform/Mounts.h"

namespace korvane::test {

// A mount table of a test's own, standing in for the system's while it lives. Folders the test
// mounts lie on mounts it numbers, with ids the kernel may give again: two sticks mounted one
// after the other can have one id and one device number, told apart only by their lines of the
// table. Everything else lies on one mount for the rest of the machine. The objects themselves
// are real: whether one is there, and its inode, come from the system. Mounting or unmounting is
// a change of the table, as the kernel's would be.
class MountsTable : public MountFacts {
public:
    MountsTable() : standIn_(*this) {}

    // `folder` and what lies below it are on a mount of `type` ("fuse.fusefat fusefat": the type
    // and the source, as the table gives them) with `id` and the device `major`:`minor`.
    void Mount(const QString& folder, std::uint64_t id, std::uint32_t minor, const QByteArray& type) {
        Unmount(folder);
        const MountIdentity mount{id, makedev(0, minor), false};
        const QByteArray at = Real(QFile::encodeName(folder));
        mounts_.push_back({at, mount,
                           "1 0:" + QByteArray::number(minor) + " / " + at + " rw - " + type +
                               " rw"});
        ++changes_;
    }
    void Unmount(const QString& folder) {
        const QByteArray at = Real(QFile::encodeName(folder));
        std::erase_if(mounts_, [&](const Entry& entry) { return entry.folder == at; });
        ++changes_;
    }

    MountIdentity Identify(int folder, const QByteArray& name,
                           std::uint64_t* inode) const override {
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, name.isEmpty() ? AT_EMPTY_PATH : 0) != 0)
            return {};
        if (inode)
            *inode = st.st_ino;
        QByteArray path = name;
        if (folder != AT_FDCWD) {
            const QByteArray open = Real("/proc/self/fd/" + QByteArray::number(folder));
            path = name.isEmpty() ? open : open + '/' + name;
        }
        path = Real(path);
        const Entry* on = nullptr;
        for (const Entry& entry : mounts_) {
            const bool holds = path == entry.folder || path.startsWith(entry.folder + '/');
            if (holds && (!on || entry.folder.size() > on->folder.size()))
                on = &entry;
        }
        return on ? on->mount : MountIdentity{1, st.st_dev, false};
    }
    std::map<std::uint64_t, QByteArray> Lines() const override {
        std::map<std::uint64_t, QByteArray> lines{{1, "0 8:1 / / rw - ext4 /dev/sda1 rw"}};
        for (const Entry& entry : mounts_)
            lines[entry.mount.id] = entry.line;
        return lines;
    }
    std::uint64_t Changes() override { return changes_; }

private:
    struct Entry {
        QByteArray folder;  // its real path
        MountIdentity mount;
        QByteArray line;
    };

    // The path with every link resolved, as far as it exists.
    static QByteArray Real(const QByteArray& path) {
        char resolved[PATH_MAX];
        return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
    }

    std::vector<Entry> mounts_;
    std::uint64_t changes_ = 1;
    MountFactsStandIn standIn_;
};

}  // namespace korvane::test
