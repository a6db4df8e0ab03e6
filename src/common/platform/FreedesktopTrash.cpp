#include "common/platform/FreedesktopTrash.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/platform/FilePlace.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FsResult.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Placements.h"
#include "common/platform/RegularFiles.h"
#include "common/platform/RenameWithoutReplacing.h"
#include "common/platform/Temporaries.h"

namespace korvane {

namespace {

// Name-collision retries are bounded. They start one past the last name known taken, so they
// only run on for names another program takes at the same time.
constexpr int kMaxNameTries = 1000;
constexpr int kNameMax = NAME_MAX;
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");
// The size cache holds a line per trashed folder, some tens of bytes each: 64 MiB is a trash of
// a million folders or more, and no more is ever held to be rewritten.
constexpr qint64 kMaxDirectorySizesBytes = qint64(64) << 20;

QByteArray ParentOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString ErrnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

bool LStat(const QByteArray& path, struct stat* st) {
    return ::lstat(path.constData(), st) == 0;
}

bool IsRealFolder(const QByteArray& path) {
    struct stat st {};
    return LStat(path, &st) && S_ISDIR(st.st_mode);
}

// The folder is there afterwards (made now or before) and is a real folder, not a link.
bool EnsureFolder(const QByteArray& path, mode_t mode) {
    if (::mkdir(path.constData(), mode) != 0 && errno != EEXIST) {
        return false;
    }
    return IsRealFolder(path);
}

// mkdir -p, each new level made with `mode`.
bool EnsureFolderPath(const QByteArray& path, mode_t mode) {
    if (IsRealFolder(path)) {
        return true;
    }
    const QByteArray parent = ParentOf(path);
    if (parent != path && !IsRealFolder(parent)) {
        struct stat st {};
        // A parent that is a link to a folder is fine for levels we did not make ourselves.
        if (::stat(parent.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (!EnsureFolderPath(parent, mode)) {
                return false;
            }
        }
    }
    if (::mkdir(path.constData(), mode) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The device of the file system a (possibly not yet existing) path would be made on.
bool DeviceOfPath(QByteArray path, dev_t* device) {
    for (;;) {
        struct stat st {};
        if (::stat(path.constData(), &st) == 0) {
            *device = st.st_dev;
            return true;
        }
        if (path == "/") {
            return false;
        }
        path = ParentOf(path);
    }
}

QByteArray LocalDeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return QByteArray(text);
}

bool WriteAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Moves without ever replacing an existing target. Where the file system cannot refuse a
// replacement itself, the target name was checked free under our exclusively claimed info name,
// so only another trasher racing on the same name could slip in; the name is taken after a look
// there (see RenameAfterLook), recorded in the trash folder `root` where `root` is given, under
// `inRoot` (the target's folder, "files/", from there) for the next run that trashes there.
int RenameNoReplace(const QByteArray& from, const QByteArray& to, const QByteArray& root = {},
                    const QByteArray& inRoot = {}) {
    const int err = RenameRefusingTaken(from, to);
    if (err >= 0 || root.isEmpty())
        return err >= 0 ? err : RenameAfterLook(from, to);
    const int place = ::open(root.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (place < 0)
        return errno;
    RecordPlace record;
    record.folder = place;
    record.prefix = inRoot;
    const int renamed = RenameAfterLook(from, to, AT_FDCWD, record);
    ::close(place);
    return renamed;
}

// Gives the whole file `written` the free name `claimed` in the info folder of the trash `root`,
// never replacing: EEXIST when the name is taken, and `written` is kept for another name. Once it
// has the name, `written` is emptied, or (where the name was given by a hard link) left to the
// caller to remove.
int ClaimName(QByteArray& written, const QByteArray& claimed, const QByteArray& root) {
    int err = RenameRefusingTaken(written, claimed);
    if (err < 0) {
        // A file system whose rename cannot refuse a taken name: a hard link, which always does.
        if (::link(written.constData(), claimed.constData()) == 0) {
            return 0;
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
            return errno;
        }
        err = RenameNoReplace(written, claimed, root, QByteArrayLiteral("info/"));
    }
    if (err == 0) {
        written.clear();
    }
    return err;
}

// An info file written whole before it has its name in info/, so that a reader, or a run killed
// at any moment, never meets it empty or cut short. Where the file system can, the file has no
// name at all until it is given its own (a killed run leaves nothing); elsewhere it waits under a
// temporary name in the trash folder, which a later run removes should this one be killed.
class PendingInfo {
public:
    PendingInfo(const QByteArray& root, const QByteArray& infoFolder, const QByteArray& text)
        : root_(root), infoFolder_(infoFolder), text_(text) {}
    ~PendingInfo() { Drop(); }
    PendingInfo(const PendingInfo&) = delete;
    PendingInfo& operator=(const PendingInfo&) = delete;

    // Writes the file, unless it is written and still waits for a name; 0 or the errno.
    int Write() {
        if (unnamed_ >= 0 || !temporary_.isEmpty()) {
            return 0;
        }
        if (canBeUnnamed_) {
            unnamed_ = ::open(infoFolder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            if (unnamed_ >= 0) {
                if (WriteAll(unnamed_, text_)) {
                    return 0;
                }
                const int err = errno;
                Drop();
                return err;
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                return errno;
            }
            canBeUnnamed_ = false;
        }
        const int fd = CreateTemporaryFileIn(root_, 0600, &temporary_);
        if (fd < 0) {
            return errno;
        }
        const bool whole = WriteAll(fd, text_);
        const int err = whole ? 0 : errno;
        if (::close(fd) != 0 || !whole) {
            Drop();
            return whole ? EIO : err;
        }
        return 0;
    }

    // Gives the written file the name `claimed`, never replacing; EEXIST when the name is taken,
    // and the file stays written for another name.
    int Claim(const QByteArray& claimed) {
        if (unnamed_ >= 0) {
            char own[32];
            std::snprintf(own, sizeof own, "/proc/self/fd/%d", unnamed_);
            if (::linkat(AT_FDCWD, own, AT_FDCWD, claimed.constData(), AT_SYMLINK_FOLLOW) == 0) {
                Drop();
                return 0;
            }
            if (errno != ENOENT) {
                return errno;
            }
            // No /proc to name the file through: the named way.
            Drop();
            canBeUnnamed_ = false;
            if (const int err = Write(); err != 0) {
                return err;
            }
        }
        const int err = ClaimName(temporary_, claimed, root_);
        if (err == 0) {
            Drop();
        }
        return err;
    }

private:
    void Drop() {
        if (unnamed_ >= 0) {
            ::close(unnamed_);
            unnamed_ = -1;
        }
        if (!temporary_.isEmpty()) {
            ::unlink(temporary_.constData());
            temporary_.clear();
        }
    }

    QByteArray root_;
    QByteArray infoFolder_;
    QByteArray text_;
    bool canBeUnnamed_ = true;
    int unnamed_ = -1;
    QByteArray temporary_;
};

// The disk space a folder tree uses, counted as `du -B1` does (blocks, hard links once).
void AddDiskUsage(const QByteArray& path, std::set<std::pair<dev_t, ino_t>>& seen, qint64* total) {
    struct stat st {};
    if (!LStat(path, &st)) {
        return;
    }
    if (st.st_nlink > 1 && !S_ISDIR(st.st_mode) && !seen.insert({st.st_dev, st.st_ino}).second) {
        return;
    }
    *total += static_cast<qint64>(st.st_blocks) * 512;
    if (!S_ISDIR(st.st_mode)) {
        return;
    }
    DIR* dir = ::opendir(path.constData());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        AddDiskUsage(Join(path, name), seen, total);
    }
    ::closedir(dir);
}

// The line of the size cache of trashed folders for one folder just trashed: "size mtime name",
// the time being that of its info file.
QByteArray DirectorySizeLine(const QByteArray& trashRoot, const QByteArray& trashName,
                             const QByteArray& infoPath) {
    std::set<std::pair<dev_t, ino_t>> seen;
    qint64 size = 0;
    AddDiskUsage(Join(Join(trashRoot, "files"), trashName), seen, &size);
    struct stat info {};
    if (!LStat(infoPath, &info)) {
        return {};
    }
    return QByteArray::number(size) + ' ' + QByteArray::number(qint64(info.st_mtime)) + ' ' +
           PercentEncodeTrashPath(trashName) + '\n';
}

// Changes the size cache with `edit`, which is given its lines and gives them back changed; the
// cache is rewritten through a temporary file and a rename, so that readers never see half a
// file, and only when it changed. The cache lies in a trash folder that whoever made the file
// system may have written (a stick's .Trash-<uid>): only a regular file there is read, without
// waiting and within a bound, and only a regular file (or nothing) is replaced. Anything else
// is left as it is and told in `notices`; the null device, named or linked to, keeps no cache
// without a word.
void EditDirectorySizes(const QByteArray& trashRoot, bool adding,
                        const std::function<QByteArray(const QByteArray&)>& edit,
                        std::vector<TrashFileNotice>* notices) {
    const QByteArray cachePath = Join(trashRoot, "directorysizes");
    const auto tell = [&](const FsResult& failure) {
        TrashFileNotice notice;
        notice.path = DecodePathBytes(cachePath);
        notice.failure = failure;
        notice.adding = adding;
        notices->push_back(notice);
    };
    const auto notAFile = [&] {
        TrashFileNotice notice;
        notice.path = DecodePathBytes(cachePath);
        notice.place = LookAtFilePlace(notice.path);
        notice.failure = FsFailure(kErrPathFileAccess, QStringLiteral("not a regular file"),
                                   notice.path);
        notice.adding = adding;
        if (notice.place.kind != PlaceKind::NullDevice) {
            notices->push_back(notice);
        }
    };
    QByteArray was;
    int err = 0;
    switch (ReadSmallFileAt(AT_FDCWD, cachePath, kMaxDirectorySizesBytes, &was, &err)) {
        case SmallFileRead::Read:
        case SmallFileRead::Missing:
            break;
        case SmallFileRead::NotAFile:
            notAFile();
            return;
        case SmallFileRead::TooLarge:
            tell(FsFailure(kErrPathFileAccess,
                           QStringLiteral("larger than %1 MiB").arg(kMaxDirectorySizesBytes >> 20),
                           DecodePathBytes(cachePath)));
            return;
        case SmallFileRead::Failed:
            tell(FsErrorFromErrno(err, false, DecodePathBytes(cachePath)));
            return;
    }
    const QByteArray content = edit(was);
    if (content == was) {
        return;
    }
    QByteArray temp;
    const int out = CreateTemporaryFileIn(trashRoot, 0600, &temp);
    if (out < 0) {
        tell(FsErrorFromErrno(errno, false, DecodePathBytes(cachePath)));
        return;
    }
    const bool written = WriteAll(out, content);
    err = written ? 0 : errno;
    if (::close(out) != 0 && err == 0) {
        err = errno;
    }
    // What has the name now is looked at again: it may have changed since it was read.
    struct stat now {};
    if (err == 0) {
        if (!LStat(cachePath, &now)) {
            err = errno == ENOENT ? RenameNoReplace(temp, cachePath) : errno;
        } else if (!S_ISREG(now.st_mode)) {
            ::unlink(temp.constData());
            notAFile();
            return;
        } else if (::rename(temp.constData(), cachePath.constData()) != 0) {
            err = errno;
        }
    }
    if (err != 0) {
        ::unlink(temp.constData());
        tell(FsErrorFromErrno(err, false, DecodePathBytes(cachePath)));
    }
}

void AddDirectorySizes(const QByteArray& trashRoot, const QByteArray& lines,
                       std::vector<TrashFileNotice>* notices) {
    EditDirectorySizes(
        trashRoot, true,
        [&lines](const QByteArray& content) {
            return content.isEmpty() || content.endsWith('\n') ? content + lines
                                                               : content + '\n' + lines;
        },
        notices);
}

// Takes the line of the trashed folder `trashName` from size-cache lines; false, and the lines
// as they were, when they have none.
bool DropSizeOf(QByteArray* lines, const QByteArray& trashName) {
    const QByteArray tail = ' ' + PercentEncodeTrashPath(trashName);
    QByteArray kept;
    bool dropped = false;
    for (const QByteArray& line : lines->split('\n')) {
        if (line.endsWith(tail)) {
            dropped = true;
        } else if (!line.isEmpty()) {
            kept += line + '\n';
        }
    }
    if (dropped) {
        *lines = kept;
    }
    return dropped;
}

// The trash names an info folder holds, as the highest attempt taken for each name: "x" is
// attempt 1 of "x", "x.7" attempt 7 of "x" (and attempt 1 of "x.7").
void ReadTakenNames(const QByteArray& infoFolder, QHash<QByteArray, int>& taken) {
    DIR* dir = ::opendir(infoFolder.constData());
    if (dir == nullptr) {
        return;
    }
    const auto take = [&taken](const QByteArray& name, int attempt) {
        int& known = taken[name];
        known = std::max(known, attempt);
    };
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray file(entry->d_name);
        if (!file.endsWith(kInfoSuffix)) {
            continue;
        }
        const QByteArray name = file.chopped(kInfoSuffix.size());
        take(name, 1);
        const qsizetype dot = name.lastIndexOf('.');
        if (dot > 0 && dot + 1 < name.size()) {
            bool digits = true;
            for (qsizetype i = dot + 1; i < name.size() && digits; ++i) {
                digits = name[i] >= '0' && name[i] <= '9';
            }
            const int number = digits && name.size() - dot - 1 <= 9 ? name.mid(dot + 1).toInt() : 0;
            if (number >= 2) {
                take(name.left(dot), number);
            }
        }
    }
    ::closedir(dir);
}

// A name for files/ and info/ that fits NAME_MAX together with ".trashinfo", cut at a character
// boundary where the name is UTF-8.
QByteArray TrashNameCandidate(const QByteArray& name, int attempt) {
    const QByteArray suffix = attempt == 1 ? QByteArray() : '.' + QByteArray::number(attempt);
    const qsizetype room = kNameMax - kInfoSuffix.size() - suffix.size();
    QByteArray base = name;
    if (base.size() > room) {
        const qsizetype cut = Utf8CutPoint(base, room);
        base.truncate(cut > 0 ? cut : room);
    }
    return base + suffix;
}

TrashOutcome Outcome(TrashOutcome::Kind kind, int number, const QString& description) {
    TrashOutcome outcome;
    outcome.kind = kind;
    outcome.number = number;
    outcome.description = description;
    return outcome;
}

TrashOutcome Refused(const QString& description) {
    return Outcome(TrashOutcome::Refused, kErrPathFileAccess, description);
}

TrashOutcome FailedFromErrno(int err, bool isFolder, const QString& path) {
    const FsResult failure = FsErrorFromErrno(err, isFolder, path);
    const int number = failure.number != kErrNone ? failure.number : kErrPathFileAccess;
    return Outcome(TrashOutcome::Failed, number, ErrnoText(err));
}

bool PrepareTrashRoot(const QByteArray& root) {
    return EnsureFolder(Join(root, "files"), 0700) && EnsureFolder(Join(root, "info"), 0700);
}

bool OwnedRealFolder(const QByteArray& path, uid_t uid) {
    struct stat st {};
    return LStat(path, &st) && S_ISDIR(st.st_mode) && st.st_uid == uid;
}

// The trash of a mount other than the home one, by the two methods freedesktop.org gives
// for it; empty when neither can be used.
QByteArray TopDirTrash(const QByteArray& topDir) {
    const uid_t uid = ::getuid();
    const QByteArray uidText = QByteArray::number(qulonglong(uid));
    // Method 1: an administrator-made .Trash folder, which must be sticky and not a link.
    const QByteArray shared = Join(topDir, ".Trash");
    struct stat st {};
    if (LStat(shared, &st) && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QByteArray mine = Join(shared, uidText);
        if ((EnsureFolder(mine, 0700) && OwnedRealFolder(mine, uid) && PrepareTrashRoot(mine))) {
            return mine;
        }
    }
    // Method 2: our own .Trash-<uid> folder.
    const QByteArray own = Join(topDir, ".Trash-" + uidText);
    if (EnsureFolder(own, 0700) && OwnedRealFolder(own, uid) && PrepareTrashRoot(own)) {
        return own;
    }
    return {};
}

}  // namespace

QByteArray PercentEncodeTrashPath(const QByteArray& path) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size() * 3);
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        const bool bare = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' || u == '~' ||
                          u == '/';
        if (bare) {
            out.append(c);
        } else {
            out.append('%');
            out.append(hex[u >> 4]);
            out.append(hex[u & 0x0F]);
        }
    }
    return out;
}

FreedesktopTrash::FreedesktopTrash(const Mounts& mounts, QString homeDataFolder)
    : mounts_(mounts), homeDataFolder_(std::move(homeDataFolder)) {}

FreedesktopTrash::~FreedesktopTrash() {
    Flush();
}

void FreedesktopTrash::Flush() {
    for (auto it = pendingSizes_.cbegin(); it != pendingSizes_.cend(); ++it) {
        AddDirectorySizes(it.key(), it.value(), &notices_);
    }
    pendingSizes_.clear();
    // What is known is only kept for one command: the trash may be emptied in between, folders
    // moved and file systems mounted.
    hints_.clear();
    places_.clear();
    homeTrash_.reset();
    homeDevice_.reset();
    topTrashes_.clear();
    homeReady_ = false;
}

std::vector<TrashFileNotice> FreedesktopTrash::TakeNotices() {
    return std::exchange(notices_, {});
}

int FreedesktopTrash::FirstAttempt(const QByteArray& infoFolder, const QByteArray& name) {
    const auto hints = hints_.constFind(infoFolder);
    return hints == hints_.cend() ? 1 : hints->taken.value(name, 0) + 1;
}

void FreedesktopTrash::NameTaken(const QByteArray& infoFolder, const QByteArray& name, int attempt,
                                 bool clashed) {
    NameHints& hints = hints_[infoFolder];
    if (clashed && !hints.read) {
        hints.read = true;
        ReadTakenNames(infoFolder, hints.taken);
    }
    int& known = hints.taken[name];
    known = std::max(known, attempt);
}

QString HomeTrashFolderPath(const QString& homeDataFolder) {
    QString dataHome = homeDataFolder;
    if (dataHome.isEmpty()) {
        dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    }
    // The XDG base-directory rules ignore an empty or relative value.
    if (!dataHome.startsWith(QLatin1Char('/'))) {
        const QString home = qEnvironmentVariable("HOME");
        // Without a home folder there is no home trash, rather than one below the root.
        if (!home.startsWith(QLatin1Char('/'))) {
            return {};
        }
        dataHome = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(dataHome + QStringLiteral("/Trash"));
}

QString FreedesktopTrash::HomeTrashFolder() const {
    return HomeTrashFolderPath(homeDataFolder_);
}

TrashOutcome FreedesktopTrash::FindTrash(const QByteArray& real, const MountIdentity& mount,
                                         Place* place) {
    const quint64 device = mount.device;
    if (!homeTrash_) {
        homeTrash_ = EncodePathBytes(HomeTrashFolder());
        dev_t homeDevice = 0;
        // Without a home, the objects that would go to its trash (those on the file system of
        // "/") are refused; the other mounts keep their own trashes.
        if (DeviceOfPath(homeTrash_->isEmpty() ? QByteArrayLiteral("/") : *homeTrash_,
                         &homeDevice)) {
            homeDevice_ = quint64(homeDevice);
        }
    }
    if (homeDevice_ && *homeDevice_ == device) {
        if (homeTrash_->isEmpty()) {
            return Refused(QStringLiteral("there is no home folder (HOME names none), so no "
                                          "home trash"));
        }
        if (!homeReady_) {
            if (!EnsureFolderPath(*homeTrash_, 0700) || !PrepareTrashRoot(*homeTrash_)) {
                return Refused(QStringLiteral("the trash folder %1 could not be made: %2")
                                   .arg(DecodePathBytes(*homeTrash_), ErrnoText(errno)));
            }
            homeReady_ = true;
        }
        place->root = *homeTrash_;
        place->topDir.clear();
        return Outcome(TrashOutcome::Trashed, kErrNone, {});
    }
    // The mount table names the top folder; where it is silent or out of date, the top is found
    // by walking up while the device stays the same.
    QByteArray topDir = EncodePathBytes(mounts_.MountOf(DecodePathBytes(real)).mountPoint);
    struct stat topStat {};
    const bool tableFits = !topDir.isEmpty() &&
                           (real == topDir || real.startsWith(Join(topDir, ""))) &&
                           ::stat(topDir.constData(), &topStat) == 0 && topStat.st_dev == device;
    if (!tableFits) {
        topDir = real;
        while (topDir != "/") {
            const QByteArray up = ParentOf(topDir);
            struct stat upStat {};
            if (::stat(up.constData(), &upStat) != 0 || upStat.st_dev != device) {
                break;
            }
            topDir = up;
        }
    }
    // Another stick mounted at the same place keeps a trash of its own.
    auto known = topTrashes_.constFind(topDir);
    if (known == topTrashes_.cend() || !(known->second == mount)) {
        const QByteArray root = TopDirTrash(topDir);
        if (root.isEmpty()) {
            return Refused(QStringLiteral("no usable trash folder on the file system of %1")
                               .arg(DecodePathBytes(topDir)));
        }
        known = topTrashes_.insert(topDir, {root, mount});
    }
    place->root = known->first;
    place->topDir = topDir;
    return Outcome(TrashOutcome::Trashed, kErrNone, {});
}

TrashOutcome FreedesktopTrash::FindPlace(const QByteArray& parent, const MountIdentity& mount,
                                         quint64 inode, bool isFolder, const QString& clean,
                                         const Place** place) {
    const auto known = places_.constFind(parent);
    if (known != places_.cend() && known->mount == mount && known->inode == inode) {
        *place = &*known;
        return Outcome(TrashOutcome::Trashed, kErrNone, {});
    }
    // A link in a parent level must not mislead the choice of trash, nor Path=.
    char resolved[PATH_MAX];
    if (::realpath(parent.constData(), resolved) == nullptr) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            return Outcome(TrashOutcome::NotFound, kErrFileNotFound, ErrnoText(err));
        }
        return FailedFromErrno(err, isFolder, clean);
    }
    Place found;
    found.mount = mount;
    found.inode = inode;
    found.real = QByteArray(resolved);
    const TrashOutcome trash = FindTrash(found.real, mount, &found);
    if (trash.kind != TrashOutcome::Trashed) {
        return trash;
    }
    *place = &*places_.insert(parent, found);
    return trash;
}

void FreedesktopTrash::FinishPlacements(const QByteArray& root,
                                        const std::vector<FoundPlacement>& placements) {
    if (placements.empty())
        return;
    const int place = ::open(root.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (place < 0)
        return;
    for (const FoundPlacement& found : placements) {
        const PlacementEnd end = FinishPlacement(place, found);
        if (end.told) {
            TrashFileNotice notice;
            notice.line = PlacementNote(UnfinishedFrom(DecodePathBytes(root), end),
                                        QStringLiteral("in the trash"));
            notices_.push_back(std::move(notice));
        }
    }
    ::close(place);
}

TrashOutcome FreedesktopTrash::MoveToTrash(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || !QDir::isAbsolutePath(clean)) {
        return Outcome(TrashOutcome::Failed, kErrBadFileName,
                       QStringLiteral("not an absolute path"));
    }
    if (clean == QLatin1String("/")) {
        return Refused(QStringLiteral("the root folder cannot be moved to the trash"));
    }
    const QByteArray given = EncodePathBytes(clean);
    struct stat object {};
    if (!LStat(given, &object)) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            return Outcome(TrashOutcome::NotFound, kErrFileNotFound, ErrnoText(err));
        }
        return FailedFromErrno(err, false, clean);
    }
    const bool isFolder = S_ISDIR(object.st_mode);

    // The parent decides the file system: the object is renamed within it.
    const QByteArray name = given.mid(given.lastIndexOf('/') + 1);
    const QByteArray parent = ParentOf(given);
    // One look tells the folder's mount as well as its device and inode: what was learnt of a
    // folder and its trash holds only while it is on the same mount.
    MountFacts& facts = CurrentMountFacts();
    MountIdentity parentMount;
    std::uint64_t parentInode = 0;
    if (!facts.Identify(AT_FDCWD, parent, &parentMount, &parentInode)) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            return Outcome(TrashOutcome::NotFound, kErrFileNotFound, ErrnoText(err));
        }
        return FailedFromErrno(err, isFolder, clean);
    }
    // A mount id the kernel may give again (an older kernel) is trusted only while the mount
    // table stays as it was.
    if (!parentMount.unique) {
        if (const std::uint64_t changes = facts.Changes(); changes != mountChanges_) {
            mountChanges_ = changes;
            places_.clear();
            topTrashes_.clear();
        }
    }
    const Place* place = nullptr;
    if (const TrashOutcome found =
            FindPlace(parent, parentMount, parentInode, isFolder, clean, &place);
        found.kind != TrashOutcome::Trashed) {
        return found;
    }
    const QByteArray root = place->root;
    const QByteArray topDir = place->topDir;

    // Path= is absolute in the home trash and relative to the mount in a mount's own trash.
    const QByteArray full = Join(place->real, name);
    const QByteArray recorded = topDir.isEmpty() ? full : full.mid(Join(topDir, "").size());
    const QByteArray info = "[Trash Info]\nPath=" + PercentEncodeTrashPath(recorded) +
                            "\nDeletionDate=" + LocalDeletionDate() + '\n';

    const QByteArray infoFolder = Join(root, "info");
    const QByteArray filesFolder = Join(root, "files");
    // A record of a killed run here names what it put in files/ or info/.
    static const std::vector<QByteArray> kNamed{"files", "info"};
    std::vector<FoundPlacement> placements;
    abandoned_.RemoveOnce(root, &placements, kNamed);
    FinishPlacements(root, placements);
    PendingInfo pending(root, infoFolder, info);
    // The trash folders were made ready for the first object of this command; should they have
    // gone since (a trash emptied by removing them), they are made again, once, as the first
    // object made them.
    bool madeAgain = false;
    const auto makeAgain = [&](int err) {
        if (err != ENOENT || madeAgain) {
            return false;
        }
        madeAgain = true;
        if (topDir.isEmpty()) {
            return EnsureFolderPath(root, 0700) && PrepareTrashRoot(root);
        }
        return TopDirTrash(topDir) == root;
    };
    // The first name not known taken: the plain name for most objects, and one past the last
    // taken for a name met before in this command.
    int attempt = FirstAttempt(infoFolder, name);
    for (int tries = 0; tries < kMaxNameTries; ++tries, ++attempt) {
        const QByteArray trashName = TrashNameCandidate(name, attempt);
        const QByteArray infoPath = Join(infoFolder, trashName + kInfoSuffix);
        const QByteArray filesPath = Join(filesFolder, trashName);
        // A clash: go on one past the last name known taken.
        const auto clash = [&] {
            NameTaken(infoFolder, name, attempt, true);
            attempt = std::max(attempt, FirstAttempt(infoFolder, name) - 1);
        };
        if (const int err = pending.Write(); err != 0) {
            if (makeAgain(err)) {
                --attempt;
                continue;
            }
            return Refused(QStringLiteral("the trash information could not be written in %1: %2")
                               .arg(DecodePathBytes(infoFolder), ErrnoText(err)));
        }
        // Claiming the info name first is what keeps two trashers from taking the same name.
        const int claimed = pending.Claim(infoPath);
        if (claimed == EEXIST) {
            clash();
            continue;
        }
        if (claimed != 0) {
            if (makeAgain(claimed)) {
                --attempt;
                continue;
            }
            return Refused(QStringLiteral("the trash information could not be written in %1: %2")
                               .arg(DecodePathBytes(infoFolder), ErrnoText(claimed)));
        }
        // A name taken in files/ alone (an entry whose info file was removed) is refused by the
        // move itself.
        const int err = RenameNoReplace(given, filesPath, root, QByteArrayLiteral("files/"));
        if (err == 0) {
            NameTaken(infoFolder, name, attempt, false);
            if (isFolder) {
                pendingSizes_[root] += DirectorySizeLine(root, trashName, infoPath);
            }
            TrashOutcome done = Outcome(TrashOutcome::Trashed, kErrNone, {});
            done.trashedAs = DecodePathBytes(filesPath);
            return done;
        }
        ::unlink(infoPath.constData());
        if (err == EEXIST) {
            clash();
            continue;
        }
        if (err == ENOENT) {
            struct stat still {};
            if (LStat(given, &still) && makeAgain(err)) {
                --attempt;
                continue;
            }
            return Outcome(TrashOutcome::NotFound, kErrFileNotFound, ErrnoText(err));
        }
        if (err == EXDEV) {
            return Refused(QStringLiteral("the trash folder %1 is on another file system")
                               .arg(DecodePathBytes(root)));
        }
        return FailedFromErrno(err, isFolder, clean);
    }
    return Refused(
        QStringLiteral("no free name in the trash folder %1").arg(DecodePathBytes(root)));
}

FsResult FreedesktopTrash::PutBack(const QString& trashedAs, const QString& path) {
    const QByteArray object = EncodePathBytes(trashedAs);
    const QByteArray files = ParentOf(object);
    if (!files.endsWith("/files")) {
        return FsFailure(kErrPathFileAccess, QStringLiteral("Not an object in a trash"), trashedAs);
    }
    struct stat st {};
    if (!LStat(object, &st)) {
        return FsErrorFromErrno(errno, false, trashedAs);
    }
    const QByteArray name = object.mid(object.lastIndexOf('/') + 1);
    if (const int err = RenameNoReplace(object, EncodePathBytes(path)); err != 0) {
        return FsErrorFromErrno(err, S_ISDIR(st.st_mode), path);
    }
    // Only once the object is back: a run killed in between leaves an entry without its object,
    // never an object without its entry.
    const QByteArray root = ParentOf(files);
    ::unlink(Join(Join(root, "info"), name + kInfoSuffix).constData());
    // A folder put back takes its size-cache line with it: still waiting for the end of the
    // command, or written at the end of the one that trashed it, as a move puts its source back
    // only after the trashing has ended.
    if (S_ISDIR(st.st_mode)) {
        if (auto pending = pendingSizes_.find(root); pending != pendingSizes_.end()) {
            DropSizeOf(&*pending, name);
        }
        EditDirectorySizes(
            root, false,
            [&name](QByteArray content) {
                DropSizeOf(&content, name);
                return content;
            },
            &notices_);
    }
    return FsResult::Success();
}

std::unique_ptr<Trash> MakeSystemTrash(const Mounts& mounts) {
    return std::make_unique<FreedesktopTrash>(mounts);
}

}  // namespace korvane
