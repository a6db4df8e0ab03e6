#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/platform/FileSystem.h"
#include "common/platform/FsResult.h"
#include "search/FolderReader.h"
#include "search/NameMatching.h"

namespace korvane {

// The look-up of one entry of a folder, made ahead of the search that examines it.
struct EntryInfoAhead {
    std::uint32_t entry = 0;  // its place in the folder's listing
    ObjectInfo info;
};

// One folder as a worker read it ahead of the walk: the reading's outcome, the listing, and the
// look-ups of the entries the search will examine (files whose names pass the search's name
// test), in listing order. Only successful look-ups are kept; any other entry is looked up
// again when it is examined, so a failure is met and reported exactly where it always was.
struct FolderAhead {
    FsResult result;
    FolderListing listing;
    std::vector<EntryInfoAhead> infos;
};

// Reads the folders of a search's folder table ahead of the walk, on worker threads: folder
// listings (getdents64) and the look-ups (statx) of the entries the search will examine, in the
// order the folders were tabled. The walk takes each folder back in table order on its own
// thread, which alone touches the table, the list and the windows; what it takes is exactly what
// it would have read itself. Stopping ends the workers at once: a folder not yet read is left to
// the walk.
class FolderReadAhead {
public:
    // `nameTest` decides which files are looked up ahead; `lookUpFiles` false looks up none;
    // `holes` is passed on to every look-up.
    FolderReadAhead(int threads, const NameTest& nameTest, bool lookUpFiles,
                    HoleLook holes = HoleLook::Ask);
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // A good number of workers for this machine.
    static int DefaultThreads();

    // Asks for table entry `index`, a folder below the search folder (never followed when it is
    // a link).
    void Queue(std::int32_t index, const QString& path);
    // The folder read ahead for `index`, waiting while it is queued or being read; null when it
    // was never queued or was taken already (the walk then reads it itself).
    std::unique_ptr<FolderAhead> Take(std::int32_t index);
    // Ends the workers: those busy finish the system call they are in and stop.
    void Stop();

private:
    struct Job {
        std::int32_t index;
        QString path;
    };
    void Work();
    std::unique_ptr<FolderAhead> Read(const Job& job);

    const NameTest nameTest_;
    const bool lookUpFiles_;
    const HoleLook holes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::unordered_map<std::int32_t, std::unique_ptr<FolderAhead>> done_;
    std::unordered_set<std::int32_t> pending_;  // queued or being read
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace korvane
