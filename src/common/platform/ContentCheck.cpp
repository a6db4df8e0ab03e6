#include "common/platform/ContentCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace korvane {

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// An odd multiplier with its bits well spread (the golden ratio's): multiplying by it and folding
// the high bits down never maps two states to one.
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
    state = (state ^ word) * kMultiplier;
    return state ^ (state >> 29);
}

// Reads the names of the open folder `fd` (which it closes). 0 or the errno.
int NamesOf(int fd, std::vector<QByteArray>* names) {
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    int err = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            err = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return err;
}

}  // namespace

bool TimesShowChanges(std::int64_t modifiedNs, std::int64_t changedNs) {
    return modifiedNs % kSecond != 0 || changedNs % kSecond != 0;
}

bool LaterChangesShow(std::int64_t modifiedNs, std::int64_t changedNs, std::int64_t nowNs) {
    if (TimesShowChanges(modifiedNs, changedNs))
        return true;
    const std::int64_t tick = (modifiedNs / kSecond) % 2 == 0 ? 2 * kSecond : kSecond;
    return modifiedNs < nowNs - 2 * tick;
}

std::int64_t NowNs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kSecond + now.tv_nsec;
}

ContentSum::ContentSum(Kind kind) : state_(Mix(0x6B6F7276616E6531ULL, std::uint64_t(kind))) {}

void ContentSum::Add(const char* data, std::size_t size) {
    length_ += size;
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    for (; size >= kWord; data += kWord, size -= kWord) {
        std::uint64_t word;
        std::memcpy(&word, data, sizeof word);
        state_ = Mix(state_, word);
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, data, size);
        state_ = Mix(state_, word);
    }
}

std::uint64_t ContentSum::Value() const {
    // The length tells apart contents that differ only by zero bytes at their end.
    return Mix(Mix(state_, length_), 0);
}

int SumOfOpenFile(int fd, std::uint64_t* sum) {
    ContentSum contents(ContentSum::File);
    char buffer[1 << 16];
    std::size_t filled = 0;
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer + filled, sizeof buffer - filled, at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += got;
        filled += static_cast<std::size_t>(got);
        // Only a full buffer, or the end, is summed: the sum takes whole words until the last.
        if (got == 0 || filled == sizeof buffer) {
            contents.Add(buffer, filled);
            if (got == 0)
                break;
            filled = 0;
        }
    }
    *sum = contents.Value();
    return 0;
}

int SumOfObject(const QByteArray& path, std::uint64_t* sum) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC |
                                                    (S_ISDIR(st.st_mode) ? O_DIRECTORY : 0));
        if (fd < 0)
            return errno;
        if (S_ISREG(st.st_mode)) {
            const int err = SumOfOpenFile(fd, sum);
            ::close(fd);
            return err;
        }
        // A folder's names come in no set order: sorted, and each ended by a byte no name holds.
        std::vector<QByteArray> names;
        if (const int err = NamesOf(fd, &names); err != 0)
            return err;
        std::sort(names.begin(), names.end());
        QByteArray all;
        for (const QByteArray& name : names)
            all += name + '\0';
        ContentSum contents(ContentSum::Folder);
        contents.Add(all.constData(), static_cast<std::size_t>(all.size()));
        *sum = contents.Value();
        return 0;
    }
    if (S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length < 0)
            return errno;
        ContentSum contents(ContentSum::Link);
        contents.Add(target, static_cast<std::size_t>(length));
        *sum = contents.Value();
        return 0;
    }
    *sum = ContentSum(ContentSum::Other).Value();
    return 0;
}

}  // namespace korvane
