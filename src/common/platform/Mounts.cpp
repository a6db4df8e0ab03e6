#include "common/platform/Mounts.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
template <typename Text>
bool IsUnder(const Text& path, const Text& folder) {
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

namespace {

// The text of /proc/self/mountinfo; empty when it cannot be read.
QByteArray ReadMountTable() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // /proc files report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Asks for the id the kernel gives no other mount while it runs (Linux 6.8 and later); an older
// kernel ignores the bit and gives the id it may give again, as STATX_MNT_ID asks.
constexpr unsigned kUniqueMountId = 0x4000U;

MountFacts systemFacts;
MountFacts* currentFacts = &systemFacts;

QByteArray ParentPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// True when `path` is the folder `top` or lies below it (whole names).
bool Holds(const QByteArray& top, const QByteArray& path) {
    return top == "/" ? path.startsWith('/') : IsUnder(path, top);
}

// The mount `path` lies on; its id is 0 when there is nothing there (errno set) or the kernel
// cannot tell.
MountIdentity MountAt(const MountFacts& facts, const QByteArray& path) {
    MountIdentity mount;
    if (!facts.Identify(AT_FDCWD, path, &mount))
        return {};
    return mount;
}

// The line for `mount` when its id may be given again; empty for an id that never is, or when
// the table does not show it.
QByteArray LineFor(MountFacts& facts, const MountIdentity& mount) {
    if (mount.unique)
        return {};
    const std::map<std::uint64_t, QByteArray> lines = facts.Lines();
    const auto it = lines.find(mount.id);
    return it == lines.end() ? QByteArray() : it->second;
}

}  // namespace

bool MountFacts::Identify(int folder, const QByteArray& name, MountIdentity* mount,
                          std::uint64_t* inode) const {
    struct statx about {};
    if (::statx(folder, name.constData(), name.isEmpty() ? AT_EMPTY_PATH : 0,
                STATX_INO | STATX_MNT_ID | kUniqueMountId, &about) != 0)
        return false;
    *mount = MountIdentity{};
    if ((about.stx_mask & (STATX_MNT_ID | kUniqueMountId)) != 0) {
        mount->id = about.stx_mnt_id;
        mount->unique = (about.stx_mask & kUniqueMountId) != 0;
    }
    mount->device = makedev(about.stx_dev_major, about.stx_dev_minor);
    if (inode)
        *inode = about.stx_ino;
    return true;
}

std::map<std::uint64_t, QByteArray> MountFacts::Lines() const {
    std::map<std::uint64_t, QByteArray> lines;
    const QByteArray text = ReadMountTable();
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        bool number = false;
        const std::uint64_t id = line.left(blank).toULongLong(&number);
        if (blank > 0 && number)
            lines.emplace(id, line.mid(blank + 1));
    }
    return lines;
}

std::uint64_t MountFacts::Changes() {
    // The kernel marks the open table with an urgent event whenever a mount or unmount happens
    // in this namespace after it was last polled.
    static std::mutex guard;
    static int watch = -2;
    static std::uint64_t count = 0;
    const std::lock_guard<std::mutex> lock(guard);
    if (watch == -2)
        watch = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (watch < 0)
        return ++count;
    struct pollfd table {watch, POLLPRI, 0};
    const int polled = ::poll(&table, 1, 0);
    if (polled < 0 || (polled > 0 && (table.revents & (POLLPRI | POLLERR)) != 0))
        ++count;
    return count;
}

MountFacts& CurrentMountFacts() {
    return *currentFacts;
}

MountFactsStandIn::MountFactsStandIn(MountFacts& facts) : before_(currentFacts) {
    currentFacts = &facts;
}

MountFactsStandIn::~MountFactsStandIn() {
    currentFacts = before_;
}

std::optional<bool> MountAnswers::Find(const MountIdentity& mount) {
    MountFacts& facts = CurrentMountFacts();
    const std::lock_guard<std::mutex> lock(guard_);
    if (!mount.unique)
        DropChanged(facts);
    for (const Kept& kept : kept_) {
        if (kept.mount == mount)
            return kept.answer;
    }
    return std::nullopt;
}

void MountAnswers::Keep(const MountIdentity& mount, bool answer, std::uint64_t changes) {
    MountFacts& facts = CurrentMountFacts();
    const QByteArray line = LineFor(facts, mount);
    if (!mount.unique && (line.isEmpty() || facts.Changes() != changes))
        return;
    const std::lock_guard<std::mutex> lock(guard_);
    std::erase_if(kept_, [&](const Kept& kept) { return kept.mount == mount; });
    kept_.push_back({mount, line, answer});
}

void MountAnswers::DropChanged(MountFacts& facts) {
    const std::uint64_t changes = facts.Changes();
    if (changes == changes_)
        return;
    changes_ = changes;
    if (std::none_of(kept_.begin(), kept_.end(), [](const Kept& kept) { return !kept.mount.unique; }))
        return;
    const std::map<std::uint64_t, QByteArray> lines = facts.Lines();
    std::erase_if(kept_, [&](const Kept& kept) {
        if (kept.mount.unique)
            return false;
        const auto it = lines.find(kept.mount.id);
        return it == lines.end() || it->second != kept.line;
    });
}

void DestinationMounts::Forget() {
    met_.clear();
    found_.clear();
}

bool DestinationMounts::StillThere(const QByteArray& folder, QByteArray* top) {
    QByteArray path = folder;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (!path.startsWith('/'))
        return true;
    MountFacts& facts = CurrentMountFacts();
    // A drive pulled, or another mounted in its place, changes the mount table: while it stays as
    // it was, a folder found on its mount is looked at once, not once for each object going there.
    if (const std::uint64_t table = facts.Changes(); table != foundAt_) {
        found_.clear();
        foundAt_ = table;
    } else if (found_.contains(path)) {
        return true;
    }
    // The deepest level there is: a folder still to be made is made on its mount.
    QByteArray level = path;
    MountIdentity here;
    while (!facts.Identify(AT_FDCWD, level, &here)) {
        // Whatever else stands in the way (a file, a folder that may not be read) is the
        // object's own failure, told where it happens.
        if (errno != ENOENT || level == "/")
            return true;
        level = ParentPath(level);
    }
    if (!here.known())
        return true;  // a kernel that cannot tell mounts apart
    if (std::any_of(met_.begin(), met_.end(), [](const Met& met) { return !met.mount.unique; })) {
        const std::uint64_t changes = facts.Changes();
        if (changes != changes_) {
            changes_ = changes;
            const std::map<std::uint64_t, QByteArray> lines = facts.Lines();
            for (Met& met : met_) {
                const auto it = lines.find(met.mount.id);
                if (!met.mount.unique && (it == lines.end() || it->second != met.line))
                    met.gone = true;
            }
        }
    }
    const Met* holder = nullptr;
    for (const Met& met : met_) {
        if (Holds(met.top, path) && (!holder || met.top.size() > holder->top.size()))
            holder = &met;
    }
    if (holder) {
        if (!holder->gone && holder->mount == here) {
            found_.insert(path);
            return true;
        }
        // Another mount below the top folder, or a link leading onto one, is a mount of its own;
        // the top folder on another mount than before is a drive that went.
        if (holder->gone || !(MountAt(facts, holder->top) == holder->mount)) {
            *top = holder->top;
            return false;
        }
    }
    Met met;
    met.mount = here;
    met.top = level;
    while (met.top != "/") {
        const QByteArray up = ParentPath(met.top);
        if (!(MountAt(facts, up) == here))
            break;
        met.top = up;
    }
    met.line = LineFor(facts, here);
    met_.push_back(std::move(met));
    found_.insert(path);
    return true;
}

SystemMounts::SystemMounts() {
    Refresh();
}

void SystemMounts::Refresh() {
    table_ = ParseMountInfo(ReadMountTable(), &IsRemovableBlockDevice);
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
