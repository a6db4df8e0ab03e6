#include "common/platform/Temporaries.h"

#include "common/platform/AccessLists.h"
#include "common/platform/Placements.h"
#include "common/platform/RenameWithoutReplacing.h"

#include <QList>
#include <QRandomGenerator>

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace korvane {

namespace {

// The start of a small system file (a /proc record); empty when it cannot be read. `err`
// receives the errno of a failed open.
QByteArray ReadRecord(const QByteArray& path, int* err = nullptr) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (err)
            *err = errno;
        return {};
    }
    char buffer[4096];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (err)
        *err = 0;
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

// Field 22 of a /proc/<pid>/stat record: when the process started, in clock ticks after boot.
// The command name in field 2 may hold blanks and parentheses, so fields are counted from its
// closing parenthesis (the next field is field 3).
QByteArray StartTimeIn(const QByteArray& record) {
    const qsizetype close = record.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = record.mid(close + 1).simplified().split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

bool AllDigits(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// What a temporary's name says of the run that made it.
struct RunMark {
    pid_t pid = 0;
    QByteArray system;  // this boot of this machine and this process namespace, as 8 hex digits
    QByteArray start;   // the process's start time
    QByteArray text;    // "<system>-<pid>-<start>-", as a temporary's name holds it
    bool known() const { return !text.isEmpty(); }
};

// Set in a forked child, whose mark is not its parent's.
std::atomic<bool> forkedSinceMarked{true};

// The mark of the running process. A forked child is a run of its own, so the mark is made
// again after a fork (asking the process id for every temporary would cost a system call each).
RunMark OwnMark() {
    static std::mutex guard;
    static RunMark mark;
    static std::once_flag watchForks;
    std::call_once(watchForks, [] {
        ::pthread_atfork(nullptr, nullptr, [] { forkedSinceMarked.store(true); });
    });
    const std::lock_guard<std::mutex> lock(guard);
    if (!forkedSinceMarked.exchange(false))
        return mark;
    const pid_t pid = ::getpid();
    if (mark.pid == pid)
        return mark;
    mark = RunMark{};
    mark.pid = pid;
    QByteArray identity = ReadRecord("/proc/sys/kernel/random/boot_id").trimmed();
    char link[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/ns/pid", link, sizeof link);
    if (identity.isEmpty() || length <= 0)
        return mark;
    identity += QByteArray(link, length);
    // FNV-1a: stable across builds and runs, unlike Qt's seeded hashes.
    std::uint32_t hash = 2166136261u;
    for (const char c : identity) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    mark.system = QByteArray::number(hash, 16).rightJustified(8, '0');
    mark.start = StartTimeIn(ReadRecord("/proc/self/stat"));
    if (!mark.start.isEmpty())
        mark.text = mark.system + '-' + QByteArray::number(pid) + '-' + mark.start + '-';
    return mark;
}

// True when the process `pid` that started at `start` has ended (a process of that id that
// started at another time is another process). Unknown counts as running.
bool RunHasEnded(const QByteArray& pid, const QByteArray& start) {
    int err = 0;
    const QByteArray record = ReadRecord("/proc/" + pid + "/stat", &err);
    if (err == ENOENT || err == ESRCH)
        return true;
    const QByteArray started = StartTimeIn(record);
    return !started.isEmpty() && started != start;
}

// True when the folder `name` in the open folder `folder` holds a mark (see Placements.h) with
// something written in it, or the single mark earlier runs kept (".korvane-feeds"), which this
// run does not finish from: such a folder holds parts of a folder put in place.
bool HoldsWrittenMark(int folder, const QByteArray& name) {
    const int inner =
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0)
        return false;
    int err = 0;
    bool holds = false;
    for (const QByteArray& inside : NamesInFolder(inner, &err)) {
        struct stat st {};
        if ((IsPlacementMarkName(inside) || inside == ".korvane-feeds") &&
            ::fstatat(inner, inside.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !(S_ISREG(st.st_mode) && st.st_size == 0)) {
            holds = true;
            break;
        }
    }
    ::close(inner);
    return holds;
}

}  // namespace

namespace {

// Appends a new temporary's name: the prefix, the mark of this run and six letters of one draw
// (62^6 is well inside 64 bits).
void AppendTemporaryName(QByteArray& to) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    to += kTemporaryPrefix;
    to += OwnMark().text;
    quint64 draw = QRandomGenerator::global()->generate64();
    for (int i = 0; i < 6; ++i, draw /= 62)
        to += letters[draw % 62];
}

// The letters of a record's name after its temporary's six: a sign and the key.
constexpr qsizetype kRecordTail = 1 + 16;
constexpr char kRecordSign = '+';

}  // namespace

QByteArray NewTemporaryPath(const QByteArray& folder) {
    QByteArray path;
    path.reserve(folder.size() + 1 + qsizetype(std::strlen(kTemporaryPrefix)) + 32 + 6);
    path += folder;
    if (!path.endsWith('/'))
        path += '/';
    AppendTemporaryName(path);
    return path;
}

QByteArray RecordKey(const QByteArray& reserved) {
    // FNV-1a: stable across builds and runs, unlike Qt's seeded hashes.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : reserved) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return QByteArray::number(qulonglong(hash), 16).rightJustified(16, '0');
}

QByteArray NewRecordName(const QByteArray& reserved) {
    QByteArray name;
    AppendTemporaryName(name);
    name += kRecordSign;
    name += RecordKey(reserved);
    return name;
}

int MakeUnderTemporaryName(const QByteArray& folder, QByteArray* path,
                           const std::function<int(const char*)>& make) {
    // A handful of tries is plenty.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray candidate = NewTemporaryPath(folder);
        const int made = make(candidate.constData());
        if (made >= 0) {
            *path = candidate;
            return made;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int CreateTemporaryFileIn(const QByteArray& folder, unsigned mode, QByteArray* path) {
    return MakeUnderTemporaryName(folder, path, [mode](const char* candidate) {
        return ::open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
    });
}

void RemoveAbandonedTemporaries(const QByteArray& folder, std::vector<FoundPlacement>* placements,
                                const std::vector<QByteArray>& within) {
    const RunMark own = OwnMark();
    if (!own.known())
        return;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const uid_t user = ::geteuid();
    const qsizetype prefix = qsizetype(std::strlen(kTemporaryPrefix));
    std::vector<QByteArray> abandoned;
    std::vector<QByteArray> records;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(kTemporaryPrefix))
            continue;
        // <system>-<pid>-<start>-<six characters>, and for a record a sign and a key after them
        const QList<QByteArray> parts = name.mid(prefix).split('-');
        if (parts.size() != 4 || parts[0] != own.system || !AllDigits(parts[1]) ||
            !AllDigits(parts[2]))
            continue;
        const bool record = parts[3].size() == 6 + kRecordTail && parts[3][6] == kRecordSign;
        if (parts[3].size() != 6 && !record)
            continue;
        if (parts[1].toLongLong() == own.pid && parts[2] == own.start)
            continue;  // this run's own
        if (!RunHasEnded(parts[1], parts[2]))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            st.st_uid != user)
            continue;
        if (record) {
            if (S_ISREG(st.st_mode))
                records.push_back(name);
            continue;
        }
        // A folder that feeds a placement holds parts of it; it goes once the placement is
        // finished (see FinishPlacement). One whose mark was never written had given none.
        if (S_ISDIR(st.st_mode) && HoldsWrittenMark(::dirfd(dir), name))
            continue;
        abandoned.push_back(name);
    }
    if (!records.empty()) {
        // What each record may name, by its key: the names here and in the folders `within`.
        std::map<QByteArray, QByteArray> named;
        int err = 0;
        for (const QByteArray& name : NamesInFolder(::dirfd(dir), &err))
            named.emplace(RecordKey(name), name);
        for (const QByteArray& inner : within) {
            const int sub = ::openat(::dirfd(dir), inner.constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                continue;
            for (const QByteArray& name : NamesInFolder(sub, &err))
                named.emplace(RecordKey(inner + '/' + name), inner + '/' + name);
            ::close(sub);
        }
        for (const QByteArray& record : records) {
            const auto it = named.find(record.right(16));
            FoundPlacement found;
            if (SettleRecord(::dirfd(dir), record, it == named.end() ? QByteArray() : it->second,
                             &found) &&
                placements)
                placements->push_back(std::move(found));
        }
    }
    ::closedir(dir);
    const QByteArray base = folder.endsWith('/') ? folder : folder + '/';
    for (const QByteArray& name : abandoned)
        RemoveOwnTree(base + name);
}

void AbandonedTemporaries::RemoveOnce(const QByteArray& folder,
                                      std::vector<FoundPlacement>* placements,
                                      const std::vector<QByteArray>& within) {
    // Whether anything was mounted or unmounted is asked a few times a second at most: it costs
    // a system call, and no stick is swapped faster than that.
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const std::int64_t milliseconds = std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    if (milliseconds - mountsAsked_ >= 100) {
        mountsAsked_ = milliseconds;
        if (const std::uint64_t changes = CurrentMountFacts().Changes(); changes != mounts_) {
            mounts_ = changes;
            cleared_.clear();
        }
    }
    if (cleared_.insert(folder).second)
        RemoveAbandonedTemporaries(folder, placements, within);
}

int RemoveOwnTree(const QByteArray& path) {
    return RemoveOwnTreeAt(AT_FDCWD, path);
}

int RemoveOwnTreeAt(int folder, const QByteArray& name) {
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT ? 0 : errno;
    if ((st.st_mode & 0700) != 0700)
        ::fchmodat(folder, name.constData(), 0700, 0);
    const int inner =
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner >= 0) {
        if (DIR* dir = ::fdopendir(inner)) {
            while (const dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                RemoveOwnTreeAt(::dirfd(dir), QByteArray(entry->d_name));
            }
            ::closedir(dir);
        } else {
            ::close(inner);
        }
    }
    return ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

TemporaryPlaces::~TemporaryPlaces() {
    for (auto it = users_.cbegin(); it != users_.cend(); ++it)
        ::close(it.key());
    if (heldFolder_ >= 0 && !users_.contains(heldFolder_))
        ::close(heldFolder_);
}

int TemporaryPlaces::OpenFolder(const QByteArray& folder, bool afresh) {
    heldReused_ = !afresh && heldFolder_ >= 0 && heldPath_ == folder;
    if (heldReused_)
        return heldFolder_;
    const int opened = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    MountIdentity mount;
    std::uint64_t inode = 0;
    if (opened >= 0 && holds_ > 0 && CurrentMountFacts().Identify(opened, {}, &mount, &inode)) {
        const int before = heldFolder_;
        heldFolder_ = opened;
        heldPath_ = folder;
        heldMount_ = mount;
        heldInode_ = inode;
        heldListsAsked_ = false;
        heldKeepsModes_ = -1;
        if (before >= 0)
            Release(before);
    }
    return opened;
}

bool TemporaryPlaces::StillWherePathLeads(int folder) const {
    if (folder != heldFolder_ || !heldReused_)
        return true;
    // By its mount as well as its inode: a folder of another stick mounted at the same place
    // may have the same device number and inode.
    MountIdentity mount;
    std::uint64_t inode = 0;
    return CurrentMountFacts().Identify(AT_FDCWD, heldPath_, &mount, &inode) &&
           mount == heldMount_ && inode == heldInode_;
}

bool TemporaryPlaces::PassesOnNoLists(int folder) {
    if (folder != heldFolder_ || !heldReused_)
        return false;
    if (!heldListsAsked_) {
        heldListsAsked_ = true;
        // Asked of the open folder itself, whatever its path leads to now.
        heldWithoutLists_ = !PassesOnLists("/proc/self/fd/" + QByteArray::number(folder));
    }
    return heldWithoutLists_;
}

bool TemporaryPlaces::KeepsModesAsSet(int folder) {
    if (folder != heldFolder_ || !heldReused_)
        return false;
    if (heldKeepsModes_ < 0) {
        struct statfs kind {};
        heldKeepsModes_ = 0;
        if (::fstatfs(folder, &kind) == 0) {
            switch (kind.f_type) {
                case 0xEF53:      // ext2, ext3, ext4
                case 0x58465342:  // XFS
                case 0x9123683E:  // Btrfs
                case 0xF2F52010:  // F2FS
                case 0x01021994:  // tmpfs
                    heldKeepsModes_ = 1;
                    break;
                default:
                    break;
            }
        }
    }
    return heldKeepsModes_ == 1;
}

void TemporaryPlaces::LetGo() {
    if (holds_ > 0 && --holds_ == 0)
        Drop(heldFolder_);
}

void TemporaryPlaces::Drop(int folder) {
    if (folder >= 0 && folder == heldFolder_) {
        heldFolder_ = -1;
        heldPath_.clear();
    }
    Release(folder);
}

void TemporaryPlaces::Release(int folder) {
    if (folder >= 0 && folder != heldFolder_ && users_.value(folder) == 0) {
        users_.remove(folder);
        ::close(folder);
    }
}

void TemporaryPlaces::Keep(const QString& path, int folder, const QByteArray& name) {
    Forget(path);
    kept_.insert(path, Place{folder, name});
    ++users_[folder];
}

TemporaryPlaces::Place TemporaryPlaces::Find(const QString& path, const QByteArray& encoded) const {
    const auto it = kept_.constFind(path);
    return it == kept_.cend() ? Place{AT_FDCWD, encoded} : *it;
}

void TemporaryPlaces::Forget(const QString& path) {
    const auto it = kept_.constFind(path);
    if (it == kept_.cend())
        return;
    const int folder = it->folder;
    kept_.erase(it);
    if (--users_[folder] <= 0)
        users_[folder] = 0;
    Release(folder);
}

}  // namespace korvane
