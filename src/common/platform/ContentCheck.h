#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace korvane {

// Whether the times an object's record gives show every change of it. A file system that keeps
// whole seconds or coarser (FAT keeps modified times to 2 s, exFAT through FUSE to 1 s, and
// neither has a change time of its own: it equals the modified time) leaves a rewrite of the same
// size within one tick without a trace in the record, and FAT through FUSE even gives an object a
// new modified time when it is renamed. Such a file system gives no time with a fraction of a
// second, while one that keeps finer times stamps every change to the nanosecond, so the record
// in hand tells which kind holds the object, at no cost. The one place this is decided: where it
// says no, contents are compared as well as the record (see ContentSum).
bool TimesShowChanges(std::int64_t modifiedNs, std::int64_t changedNs);

// Whether a file's times will show every change made to it from `nowNs` (the system clock) on.
// Where they do not keep fractions of a second (TimesShowChanges), a rewrite of the same size
// hides in them only when it falls in the same tick as the file's last modification: one
// modified more than two ticks before now gets another modified time from any rewrite, and
// only a file modified within the last ticks, or dated in the future, needs its contents
// compared. The tick is read off the modified time itself: whole seconds that are odd come from
// a file system keeping seconds, even ones may come from FAT, which keeps 2 s.
bool LaterChangesShow(std::int64_t modifiedNs, std::int64_t changedNs, std::int64_t nowNs);

// The system clock, to the nanosecond, as file systems stamp times with it.
std::int64_t NowNs();

// A cheap 64-bit sum of what an object holds, to tell whether it changed. Not a cryptographic
// hash: it tells contents apart that were written by chance, not by design. Each kind of object
// sums what it holds: a file its data, a folder its names (in any order), a link its target.
class ContentSum {
public:
    enum Kind : char { File = 'F', Folder = 'D', Link = 'L', Other = 'O' };
    explicit ContentSum(Kind kind);
    // Adds bytes; every call but the last gives a whole number of 8-byte words.
    void Add(const char* data, std::size_t size);
    std::uint64_t Value() const;

private:
    std::uint64_t state_;
    std::uint64_t length_ = 0;
};

// The sum of the data of the open file `fd`, read from its start without moving its offset.
// 0, or the errno of a read that failed.
int SumOfOpenFile(int fd, std::uint64_t* sum);

// The sum of what the object at `path` holds now, by what it is now (see ContentSum): a pipe,
// socket or device holds nothing. A link at the path is not followed. 0 or the errno.
int SumOfObject(const QByteArray& path, std::uint64_t* sum);

}  // namespace korvane
