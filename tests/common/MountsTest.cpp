/*
 * Tests the mount table parser, the lookups built on it and the running system's table. A fixed
 * sample in mountinfo form is parsed with a probe callback that calls only sdc1 removable. The
 * tests then check how each entry is classified and how escaped mount points decode. They also
 * check how a path maps to its mount on whole names, which paths are mount roots, and which
 * entries count as drives. FixedMounts wraps a given table; SystemMounts reads the live one.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"

namespace korvane {
namespace {

// A desktop's mount table: the system disk, pseudo file systems, a USB stick and a disc under
// /media, shares, a snap and a disk the probe calls removable.
const QByteArray kSampleTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=4000k,mode=755\n"
    "26 25 0:23 / /dev/pts rw shared:3 - devpts devpts rw,gid=5,mode=620\n"
    "27 22 0:24 / /run rw,nosuid,nodev shared:5 - tmpfs tmpfs rw,size=800k,mode=755\n"
    "28 24 0:26 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2 rw,nsdelegate\n"
    "40 22 8:17 / /media/anna/USB\\040STICK rw,nosuid,nodev shared:40 - vfat /dev/sdb1 "
    "rw,uid=1000\n"
    "41 22 11:0 / /media/anna/HOLIDAY\\040DVD ro shared:41 - iso9660 /dev/sr0 ro\n"
    "42 22 0:50 / /mnt/nas rw shared:42 - cifs //nas/media rw,vers=3.0\n"
    "43 22 0:51 / /mnt/tab\\011name rw shared:43 - nfs4 server:/export rw\n"
    "44 22 0:52 / /home/anna/remote rw shared:44 - fuse.sshfs anna@host: rw\n"
    "45 22 8:33 / /data rw,relatime shared:45 - ext4 /dev/sdc1 rw\n"
    "46 22 7:0 / /snap/core/1234 ro,nodev shared:46 - squashfs /dev/loop0 ro\n"
    "47 22 8:2 / /mnt/back\\134slash rw shared:47 master:3 - ext4 /dev/sda2 rw\n"
    "not a mount line\n"
    "\n";

// Parses kSampleTable with a probe that records each device name it is asked about, when a list is
// given. The probe answers true only for "sdc1", so /data, an ext4 disk on /dev/sdc1, comes out
// Removable while /dev/sda1 stays Fixed.
std::vector<MountEntry> ParseSample(QStringList* probed = nullptr) {
    return ParseMountInfo(kSampleTable, [probed](const QString& device) {
        if (probed)
            probed->append(device);
        return device == QLatin1String("sdc1");
    });
}

TEST(MountTable, ClassifiesEveryKindOfMount) {
    QStringList probed;
    const std::vector<MountEntry> table = ParseSample(&probed);
    // The sample has 17 lines, but "not a mount line" and the empty line yield no entry, leaving
    // 15.
    ASSERT_EQ(table.size(), 15u);
    struct Case {
        const char* mountPoint;
        DriveKind kind;
        bool pseudo;
    };
    // Listed in table order, so cases[i] matches table[i]. Only proc, sysfs, devtmpfs, devpts and
    // cgroup2 are pseudo; tmpfs at /run and the squashfs snap are no drive but still not pseudo.
    const Case cases[] = {
        {"/", DriveKind::Fixed, false},
        {"/proc", DriveKind::None, true},
        {"/sys", DriveKind::None, true},
        {"/dev", DriveKind::None, true},
        {"/dev/pts", DriveKind::None, true},
        {"/run", DriveKind::None, false},
        {"/sys/fs/cgroup", DriveKind::None, true},
        {"/media/anna/USB STICK", DriveKind::Removable, false},
        {"/media/anna/HOLIDAY DVD", DriveKind::CdRom, false},
        {"/mnt/nas", DriveKind::Network, false},
        {"/mnt/tab\tname", DriveKind::Network, false},
        {"/home/anna/remote", DriveKind::Network, false},
        {"/data", DriveKind::Removable, false},
        {"/snap/core/1234", DriveKind::None, false},
        {"/mnt/back\\slash", DriveKind::Fixed, false},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        // Octal escapes in the table decode here: \040 to a space, \011 to a tab and \134 to a
        // backslash.
        EXPECT_EQ(table[i].mountPoint, QString::fromUtf8(cases[i].mountPoint)) << i;
        EXPECT_EQ(table[i].kind, cases[i].kind) << cases[i].mountPoint;
        EXPECT_EQ(table[i].pseudo, cases[i].pseudo) << cases[i].mountPoint;
    }
    // Entry 9 is /mnt/nas; source and fsType come from the fields after the " - " separator.
    EXPECT_EQ(table[9].source, QStringLiteral("//nas/media"));
    EXPECT_EQ(table[9].fsType, QStringLiteral("cifs"));
    // The probe is asked about sda1 too, so disks that end up Fixed are probed as well, and its
    // answer decides between Fixed and Removable.
    EXPECT_TRUE(probed.contains(QStringLiteral("sdc1")));
    EXPECT_TRUE(probed.contains(QStringLiteral("sda1")));
}

TEST(MountTable, ContainerRootIsStillADrive) {
    const QByteArray text =
        "500 400 0:40 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w\n"
        "501 500 0:41 / /tmp rw - tmpfs tmpfs rw\n";
    // An empty probe is accepted; the overlay at "/" still counts as a Fixed drive.
    const auto table = ParseMountInfo(text, {});
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].kind, DriveKind::Fixed);
    EXPECT_EQ(table[1].kind, DriveKind::None);
    EXPECT_FALSE(table[1].pseudo);  // walks still go into /tmp
}

TEST(MountTable, AMountPointThatIsNotUtf8KeepsItsBytes) {
    // The byte 0xE9 on its own is not valid UTF-8. EncodePathBytes turns the decoded mount point
    // back into the original bytes, with \040 as a space.
    const auto table =
        ParseMountInfo("60 22 8:17 / /media/caf\xe9\\040d rw - vfat /dev/sdb1 rw\n", {});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(EncodePathBytes(table[0].mountPoint), QByteArray("/media/caf\xe9 d"));
}

TEST(MountTable, FindsTheMountOfAPathOnWholeNames) {
    // MountOf takes the longest mount point that matches whole names. "/media/anna/USB STICKER/a"
    // and "/datafile" fall back to "/", and a trailing slash still matches the mount itself.
    const FixedMounts mounts(ParseSample());
    const std::pair<const char*, const char*> cases[] = {
        {"/media/anna/USB STICK/music/a.mp3", "/media/anna/USB STICK"},
        {"/media/anna/USB STICK", "/media/anna/USB STICK"},
        {"/media/anna/USB STICK/", "/media/anna/USB STICK"},
        {"/media/anna/USB STICKER/a", "/"},
        {"/datafile", "/"},
        {"/data/x/y", "/data"},
        {"/proc/1/status", "/proc"},
        {"/sys/fs/cgroup/x", "/sys/fs/cgroup"},
        {"/", "/"},
        {"/home/anna/notes.txt", "/"},
    };
    for (const auto& [path, mount] : cases)
        EXPECT_EQ(mounts.MountOf(QString::fromUtf8(path)).mountPoint, QString::fromUtf8(mount))
            << path;
}

TEST(MountTable, TellsRootsFromOtherFolders) {
    // IsRoot is true only for mount points, with a trailing slash allowed; an empty or relative
    // string is never a root.
    const FixedMounts mounts(ParseSample());
    const std::pair<const char*, bool> cases[] = {
        {"/", true},      {"/data", true},          {"/data/", true}, {"/data/x", false},
        {"/home", false}, {"/mnt/tab\tname", true}, {"", false},      {"relative/name", false},
    };
    for (const auto& [path, root] : cases)
        EXPECT_EQ(mounts.IsRoot(QString::fromUtf8(path)), root) << path;
}

TEST(MountTable, DrivesStartAtRootAndSkipWhatIsNoDrive) {
    std::vector<MountEntry> table = ParseSample();
    // A file system mounted over /data hides the one below it.
    table.push_back({QStringLiteral("/data"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"),
                     DriveKind::None, false});
    // Moving the first entry to the end checks that Drives lists "/" first whatever the table
    // order. It then lists entries whose kind is not None, in table order. /data drops out because
    // the later tmpfs mounted over it is None, and pseudo file systems and the snap are left out
    // too.
    std::rotate(table.begin(), table.begin() + 1, table.end());  // "/" is not listed first
    const FixedMounts mounts(table);
    QStringList points;
    for (const MountEntry& drive : mounts.Drives())
        points.append(drive.mountPoint);
    EXPECT_EQ(points,
              (QStringList{QStringLiteral("/"), QStringLiteral("/media/anna/USB STICK"),
                           QStringLiteral("/media/anna/HOLIDAY DVD"), QStringLiteral("/mnt/nas"),
                           QStringLiteral("/mnt/tab\tname"), QStringLiteral("/home/anna/remote"),
                           QStringLiteral("/mnt/back\\slash")}));
    EXPECT_EQ(FixedMounts({}).Drives().size(), 1u);  // "/" even without a table
}

// Reads the host's own table, so it relies on /proc being mounted there.
TEST(MountTable, TheRunningSystemHasARoot) {
    SystemMounts mounts;
    ASSERT_FALSE(mounts.Table().empty());
    EXPECT_EQ(mounts.Drives().front().mountPoint, QStringLiteral("/"));
    EXPECT_TRUE(mounts.MountOf(QStringLiteral("/proc/self")).pseudo);
    // A device name that climbs out with ".." is answered false.
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("../../etc")));
}

}  // namespace
}  // namespace korvane
