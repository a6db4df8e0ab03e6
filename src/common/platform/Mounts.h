#pragma once

#include <QString>

#include <functional>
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

}  // namespace korvane
