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
// after the other can have one id, and be told apart only by their lines of the table.
// Everything else lies on one mount for the rest of the machine. The objects themselves are
// real: whether one is there, its device number and its inode come from the system (so the
// mounts of a test made on one disk share one device number). Mounting or unmounting is a change
// of the table, as the kernel's would be.
class MountsTable : public MountFacts {
public:
    MountsTable() : standIn_(*this) {}

    // `folder` and what lies below it are on a mount of `type` ("fuse.fusefat fusefat": the type
    // and the source, as the table gives them) with `id`.
    void Mount(const QString& folder, std::uint64_t id, const QByteArray& type) {
        Unmount(folder);
        const QByteArray at = Real(QFile::encodeName(folder));
        struct stat st {};
        ::stat(at.constData(), &st);
        const QByteArray device =
            QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev));
        mounts_.push_back({at, id, "1 " + device + " / " + at + " rw - " + type + " rw"});
        ++changes_;
    }
    void Unmount(const QString& folder) {
        const QByteArray at = Real(QFile::encodeName(folder));
        std::erase_if(mounts_, [&](const Entry& entry) { return entry.folder == at; });
        ++changes_;
    }

    bool Identify(int folder, const QByteArray& name, MountIdentity* mount,
                  std::uint64_t* inode) const override {
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, name.isEmpty() ? AT_EMPTY_PATH : 0) != 0)
            return false;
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
        *mount = MountIdentity{on ? on->id : 1, st.st_dev, false};
        return true;
    }
    std::map<std::uint64_t, QByteArray> Lines() const override {
        std::map<std::uint64_t, QByteArray> lines{{1, "0 8:1 / / rw - ext4 /dev/sda1 rw"}};
        for (const Entry& entry : mounts_)
            lines[entry.id] = entry.line;
        return lines;
    }
    std::uint64_t Changes() override { return changes_; }

private:
    struct Entry {
        QByteArray folder;  // its real path
        std::uint64_t id = 0;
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
