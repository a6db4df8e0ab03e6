#include "common/platform/Mounts.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

// Mount-table fields escape blanks, tabs, line ends and backslashes as "\ooo".
QString UnescapeField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out.append(static_cast<char>(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return DecodePathBytes(out);
}

bool IsCdFileSystem(const QString& fsType) {
    return fsType == QLatin1String("iso9660") || fsType == QLatin1String("udf");
}

// File systems that keep data on a disk of their own even when the source is not a /dev path.
bool IsDiskFileSystem(const QString& fsType) {
    static const QSet<QString> types = {
        QStringLiteral("ext2"),     QStringLiteral("ext3"),    QStringLiteral("ext4"),
        QStringLiteral("xfs"),      QStringLiteral("btrfs"),   QStringLiteral("zfs"),
        QStringLiteral("vfat"),     QStringLiteral("msdos"),   QStringLiteral("exfat"),
        QStringLiteral("ntfs"),     QStringLiteral("ntfs3"),   QStringLiteral("fuseblk"),
        QStringLiteral("f2fs"),     QStringLiteral("jfs"),     QStringLiteral("reiserfs"),
        QStringLiteral("hfs"),      QStringLiteral("hfsplus"), QStringLiteral("nilfs2"),
        QStringLiteral("bcachefs"),
    };
    return types.contains(fsType);
}

// Images and layers (snaps, containers) and memory file systems are places, not drives.
bool IsNeverDrive(const QString& fsType) {
    return fsType == QLatin1String("overlay") || fsType == QLatin1String("squashfs") ||
           fsType == QLatin1String("tmpfs") || fsType == QLatin1String("ramfs");
}

// Asked for every mount of every object copied: compared in place, nothing made.
bool IsUnder(QStringView path, QStringView folder) {
    return path.startsWith(folder) &&
           (path.size() == folder.size() || path[folder.size()] == QLatin1Char('/'));
}

QString WithoutTrailingSlashes(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

DriveKind Classify(const MountEntry& entry, const RemovableProbe& isRemovable) {
    if (entry.pseudo)
        return DriveKind::None;
    if (IsCdFileSystem(entry.fsType))
        return DriveKind::CdRom;
    if (IsNetworkFileSystem(entry.fsType))
        return DriveKind::Network;
    if (IsNeverDrive(entry.fsType))
        return DriveKind::None;
    const bool blockDevice = entry.source.startsWith(QLatin1String("/dev/"));
    const bool underMedia = IsUnder(entry.mountPoint, QStringLiteral("/media")) ||
                            IsUnder(entry.mountPoint, QStringLiteral("/run/media"));
    if (underMedia && (blockDevice || IsDiskFileSystem(entry.fsType)))
        return DriveKind::Removable;
    if (blockDevice) {
        const QString device = entry.source.mid(entry.source.lastIndexOf(QLatin1Char('/')) + 1);
        if (isRemovable && isRemovable(device))
            return DriveKind::Removable;
        return DriveKind::Fixed;
    }
    if (IsDiskFileSystem(entry.fsType))
        return DriveKind::Fixed;
    return DriveKind::None;
}

}  // namespace

bool IsPseudoFileSystem(const QString& fsType) {
    static const QSet<QString> types = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),     QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("debugfs"),    QStringLiteral("tracefs"),     QStringLiteral("securityfs"),
        QStringLiteral("pstore"),     QStringLiteral("bpf"),         QStringLiteral("configfs"),
        QStringLiteral("fusectl"),    QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"),        QStringLiteral("selinuxfs"),
    };
    return types.contains(fsType);
}

bool IsNetworkFileSystem(const QString& fsType) {
    static const QSet<QString> types = {
        QStringLiteral("cifs"),
        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),
        QStringLiteral("nfs"),
        QStringLiteral("nfs4"),
        QStringLiteral("fuse.sshfs"),
        QStringLiteral("9p"),
        QStringLiteral("afs"),
        QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),
        QStringLiteral("fuse.glusterfs"),
    };
    return types.contains(fsType);
}

std::vector<MountEntry> ParseMountInfo(const QByteArray& text, const RemovableProbe& isRemovable) {
    std::vector<MountEntry> table;
    for (const QByteArray& line : text.split('\n')) {
        // "id parent major:minor root mountpoint options [optional...] - type source superoptions"
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype dash = fields.indexOf(QByteArrayLiteral("-"));
        if (dash < 6 || dash + 1 >= fields.size())
            continue;
        MountEntry entry;
        entry.mountPoint = UnescapeField(fields[4]);
        entry.fsType = UnescapeField(fields[dash + 1]);
        entry.source = dash + 2 < fields.size() ? UnescapeField(fields[dash + 2]) : QString();
        entry.pseudo = IsPseudoFileSystem(entry.fsType);
        entry.kind = Classify(entry, isRemovable);
        if (entry.mountPoint == QLatin1String("/") && entry.kind == DriveKind::None)
            entry.kind = DriveKind::Fixed;  // the root of roots is always a drive
        table.push_back(std::move(entry));
    }
    return table;
}

MountEntry Mounts::MountOf(const QString& path) const {
    const QString wanted = WithoutTrailingSlashes(path);
    const MountEntry* best = nullptr;
    for (const MountEntry& entry : Table()) {
        const QString& point = entry.mountPoint;
        const bool holds = point == QLatin1String("/") ? wanted.startsWith(QLatin1Char('/'))
                                                       : IsUnder(wanted, point);
        // Of equal mount points the later one lies on top.
        if (holds && (!best || point.size() >= best->mountPoint.size()))
            best = &entry;
    }
    if (best)
        return *best;
    MountEntry root;
    if (wanted.startsWith(QLatin1Char('/'))) {
        root.mountPoint = QStringLiteral("/");
        root.kind = DriveKind::Fixed;
    }
    return root;
}

bool Mounts::IsRoot(const QString& path) const {
    const QString wanted = WithoutTrailingSlashes(path);
    if (wanted == QLatin1String("/"))
        return true;
    if (wanted.isEmpty())
        return false;
    return MountOf(wanted).mountPoint == wanted;
}

std::vector<MountEntry> Mounts::Drives() const {
    // The mount on top at each mount point decides; "/" comes first.
    std::vector<MountEntry> drives;
    const auto& table = Table();
    bool haveRoot = false;
    for (size_t i = 0; i < table.size(); ++i) {
        const MountEntry& entry = table[i];
        bool covered = false;
        for (size_t j = i + 1; j < table.size() && !covered; ++j)
            covered = table[j].mountPoint == entry.mountPoint;
        if (covered || entry.kind == DriveKind::None || entry.pseudo)
            continue;
        if (entry.mountPoint == QLatin1String("/")) {
            drives.insert(drives.begin(), entry);
            haveRoot = true;
        } else {
            drives.push_back(entry);
        }
    }
    if (!haveRoot) {
        MountEntry root;
        root.mountPoint = QStringLiteral("/");
        root.kind = DriveKind::Fixed;
        drives.insert(drives.begin(), root);
    }
    return drives;
}

bool IsRemovableBlockDevice(const QString& device) {
    if (device.isEmpty() || device.contains(QLatin1Char('/')) ||
        device.startsWith(QLatin1Char('.')))
        return false;
    // /dev/mapper names and other links lead to the kernel's own name of the device.
    QString name = device;
    const QFileInfo devNode(QStringLiteral("/dev/") + device);
    if (devNode.isSymLink())
        name = QFileInfo(devNode.canonicalFilePath()).fileName();
    QString disk = name;
    const QString sysEntry = QStringLiteral("/sys/class/block/") + name;
    if (QFileInfo::exists(sysEntry + QStringLiteral("/partition"))) {
        // A partition's folder lies inside the folder of its disk.
        disk =
            QFileInfo(QFileInfo(QFileInfo(sysEntry).canonicalFilePath()).absolutePath()).fileName();
    }
    QFile removable(QStringLiteral("/sys/block/") + disk + QStringLiteral("/removable"));
    if (!removable.open(QIODevice::ReadOnly))
        return false;
    return removable.readAll().trimmed() == "1";
}

SystemMounts::SystemMounts() {
    Refresh();
}

void SystemMounts::Refresh() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    QByteArray text;
    // /proc files report no size: read until the end.
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    table_ = ParseMountInfo(text, &IsRemovableBlockDevice);
    // A single file mounted over another (containers do this for /etc/hosts) is no drive.
    for (MountEntry& entry : table_) {
        if (entry.kind == DriveKind::None || entry.mountPoint == QLatin1String("/"))
            continue;
        struct stat st {};
        if (::stat(EncodePathBytes(entry.mountPoint).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            entry.kind = DriveKind::None;
    }
}

}  // namespace korvane
