#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace korvane {

enum class DriveKind { None, Fixed, Removable, CdRom, Network };

// One line of the mount table.
struct MountEntry {
    QString mountPoint;
    QString source;
    QString fsType;
    DriveKind kind = DriveKind::None;
    bool pseudo = false;  // proc, sysfs, ... never a drive, never walked into
};

// Decides, for a block device name such as "sda1", whether its disk is removable.
using RemovableProbe = std::function<bool(const QString& device)>;

// Parses /proc/self/mountinfo text and classifies every mount: CD/DVD (iso9660, udf), network
// (IsNetworkFileSystem), removable (a block device the probe calls removable, or anything
// mounted under /media or /run/media), fixed (other file systems on block devices), none
// (pseudo file systems, tmpfs, overlay, squashfs, ...). "/" itself is always at least fixed.
std::vector<MountEntry> ParseMountInfo(const QByteArray& text, const RemovableProbe& isRemovable);

// True for file-system types that are never drives and never walked into.
bool IsPseudoFileSystem(const QString& fsType);
// True for network file-system types (cifs, nfs, sshfs, ...).
bool IsNetworkFileSystem(const QString& fsType);

// The mount table of the running system (read once, re-read on Refresh).
class Mounts {
public:
    virtual ~Mounts() = default;
    virtual const std::vector<MountEntry>& Table() const = 0;
    virtual void Refresh() = 0;

    // The mount that holds the path (longest mount-point prefix on whole components).
    MountEntry MountOf(const QString& path) const;
    // True when the path is a mount point ("/" is the root of roots); a trailing "/" is ignored.
    // This is the test for "the root of a drive" everywhere.
    bool IsRoot(const QString& path) const;
    // The mounts that are drives ("/" first), as the drive collection of the program.
    std::vector<MountEntry> Drives() const;
};

// Tells from /sys/block/<disk>/removable whether the disk of a device ("sdb1", "sdb") is removable.
bool IsRemovableBlockDevice(const QString& device);

// Reads /proc/self/mountinfo and /sys/block/<disk>/removable.
class SystemMounts : public Mounts {
public:
    SystemMounts();
    const std::vector<MountEntry>& Table() const override { return table_; }
    void Refresh() override;

private:
    std::vector<MountEntry> table_;
};

// A fixed table, for tests.
class FixedMounts : public Mounts {
public:
    explicit FixedMounts(std::vector<MountEntry> table) : table_(std::move(table)) {}
    const std::vector<MountEntry>& Table() const override { return table_; }
    void Refresh() override {}

private:
    std::vector<MountEntry> table_;
};

// Which mount an object lies on. A device number does not tell one mount from another over time:
// FUSE mounts that no disk stands behind (FAT through fusefat, a stick's file system mounted from
// an image, a share through sshfs) get anonymous numbers, and the next such mount takes the
// lowest one free, so a stick plugged in after another was pulled often has the number the other
// had. The kernel's id of the mount tells them apart while they are mounted. Where the kernel may
// give an id again after an unmount (`unique` false), a mount is told by its id together with its
// line of the mount table (its type, source, device and place).
struct MountIdentity {
    std::uint64_t id = 0;  // 0: not known
    std::uint64_t device = 0;
    bool unique = false;  // an id the kernel gives no other mount while it runs

    bool known() const { return id != 0; }
    bool operator==(const MountIdentity&) const = default;
};

// Where the program learns which mount an object lies on and what each mount is: statx and
// /proc/self/mountinfo. A test stands a table of its own in (MountFactsStandIn).
class MountFacts {
public:
    virtual ~MountFacts() = default;
    // Looks at `name` in the open folder `folder` (or at a path, with AT_FDCWD; an empty name
    // looks at the open object itself), every link followed: false, with errno set, when there
    // is nothing there. `mount` receives the mount it lies on (its id 0 where the kernel cannot
    // tell) and its device number, `inode` its inode. One look, as a stat is.
    virtual bool Identify(int folder, const QByteArray& name, MountIdentity* mount,
                          std::uint64_t* inode = nullptr) const;
    // The mount table's line for every mount now, by the id that may be given again (the line
    // without that id); empty when it cannot be read.
    virtual std::map<std::uint64_t, QByteArray> Lines() const;
    // A count that grows whenever the mount table may have changed since it was last asked: one
    // poll of the table, a system call. Where the table cannot be watched it grows at every call.
    virtual std::uint64_t Changes();
};

// The facts in use: the system's, or those a test stands in.
MountFacts& CurrentMountFacts();

// Stands `facts` in for the system's for as long as it lives.
class MountFactsStandIn {
public:
    explicit MountFactsStandIn(MountFacts& facts);
    ~MountFactsStandIn();
    MountFactsStandIn(const MountFactsStandIn&) = delete;
    MountFactsStandIn& operator=(const MountFactsStandIn&) = delete;

private:
    MountFacts* before_;
};

// What the program learns once of a mounted file system and keeps for its life (whether a folder
// renamed there keeps what it holds), each answer with the mount it was learnt of: a new mount
// at the same place, or with the same device number or id, is asked anew. Safe between threads.
class MountAnswers {
public:
    // The answer kept for `mount`, if any.
    std::optional<bool> Find(const MountIdentity& mount);
    // Keeps `answer` for `mount`. `changes` is what MountFacts::Changes said before the answer
    // was sought: should the table have changed since, an id that may be given again may have
    // passed to another mount meanwhile, and nothing is kept.
    void Keep(const MountIdentity& mount, bool answer, std::uint64_t changes);

private:
    struct Kept {
        MountIdentity mount;
        QByteArray line;  // for an id that may be given again
        bool answer = false;
    };
    // Drops the answers whose id the table no longer shows as it was, once the table changed.
    void DropChanged(MountFacts& facts);

    std::mutex guard_;
    std::vector<Kept> kept_;
    std::uint64_t changes_ = 0;
};

// The mounts one command writes into, each as the command found it under the folder it first
// wrote to there. A stick pulled in the middle of a command leaves its bare mount point (where
// it is listed for mounting, or was mounted by hand) or nothing: what is made there afterwards
// lands on the disk beneath, hidden once the stick is back. A command asks before each object.
class DestinationMounts {
public:
    // A new command: nothing is known.
    void Forget();
    // True when the folder `folder` (made or still to be made) lies on the mount the command
    // found under the top folder holding it, or under a top folder not met yet (which the command
    // then keeps). False, with `top` the mount's top folder, when that mount is no longer there:
    // pulled, or another mounted in its place. Costs one poll of the mount table, and one look at
    // the folder the first time it is asked for since the table last changed; the table itself is
    // read only when it changed.
    bool StillThere(const QByteArray& folder, QByteArray* top);

private:
    struct Met {
        QByteArray top;  // the highest folder of the path on that mount
        MountIdentity mount;
        QByteArray line;    // for an id that may be given again
        bool gone = false;  // the table showed another mount with its id
    };

    std::vector<Met> met_;
    std::uint64_t changes_ = 0;
    QSet<QByteArray> found_;     // folders found on their mount since the table last changed
    std::uint64_t foundAt_ = 0;  // MountFacts::Changes then
};

}  // namespace korvane
