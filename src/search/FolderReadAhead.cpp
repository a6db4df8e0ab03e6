/*
 * Reads folders on worker threads ahead of a search walk. Queue puts an index on a FIFO and marks
 * it pending; a worker pops it, lists the folder, looks up the files that pass the name test, and
 * moves the index from pending to done. Take blocks until its index is done or no longer pending.
 * One mutex and one condition variable cover all of this state; Stop, also run by the destructor,
 * wakes and joins every worker.
 */
#include "search/FolderReadAhead.h"

#include <algorithm>

#include <unistd.h>

#include "common/PathHelpers.h"

namespace korvane {

FolderReadAhead::FolderReadAhead(int threads, const NameTest& nameTest, bool lookUpFiles,
                                 HoleLook holes)
    : nameTest_(nameTest), lookUpFiles_(lookUpFiles), holes_(holes) {
    // A negative count starts no workers; Queue then refuses every folder and Take returns null,
    // so the walk reads each folder itself.
    workers_.reserve(size_t(std::max(threads, 0)));
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

FolderReadAhead::~FolderReadAhead() {
    Stop();
}

int FolderReadAhead::DefaultThreads() {
    // Enough requests in flight to keep a disk busy, without crowding the other programs.
    const unsigned cores = std::thread::hardware_concurrency();
    // A zero from hardware_concurrency (count unknown) gives 2; eight cores give 4.
    return int(std::clamp(cores, 2u, 4u));
}

void FolderReadAhead::Queue(std::int32_t index, const QString& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || workers_.empty())
            return;
        queue_.push_back({index, path});
        // pending_ lets Take tell a folder still to come from one never queued or already taken.
        pending_.insert(index);
    }
    changed_.notify_one();
}

std::unique_ptr<FolderAhead> FolderReadAhead::Take(std::int32_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto done = done_.find(index);
        if (done != done_.end()) {
            std::unique_ptr<FolderAhead> folder = std::move(done->second);
            done_.erase(done);
            return folder;
        }
        // After Stop the queue and pending_ are emptied, so nothing waited for is sure to arrive.
        if (stopping_)
            return nullptr;
        // Folders are taken in the order they were queued and the workers take them up in that
        // order, so a folder still queued is next for the first worker free.
        if (pending_.count(index) == 0)
            return nullptr;
        changed_.wait(lock);
    }
}

void FolderReadAhead::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
        pending_.clear();
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
        if (worker.joinable())
            worker.join();
    }
    workers_.clear();
}

void FolderReadAhead::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        std::unique_ptr<FolderAhead> folder = Read(job);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Leaving pending_ and entering done_ happen under one lock, so Take never finds the
            // index in neither set while its folder is on its way.
            pending_.erase(job.index);
            if (folder)
                done_[job.index] = std::move(folder);
        }
        // notify_all is needed because the walk waiting in Take shares this condition variable
        // with idle workers.
        changed_.notify_all();
    }
}

std::unique_ptr<FolderAhead> FolderReadAhead::Read(const Job& job) {
    auto folder = std::make_unique<FolderAhead>();
    folder->result = ReadFolder(job.path, &folder->listing, false);
    if (!folder->result.ok() || !lookUpFiles_)
        return folder;
    const int folderFd = OpenFolderForStat(job.path);
    if (folderFd < 0)
        return folder;  // the walk looks its files up itself
    const std::vector<ListedName>& entries = folder->listing.entries;
    for (size_t e = 0; e < entries.size(); ++e) {
        const ListedName& entry = entries[e];
        if (entry.kind == ObjectKind::Folder || !nameTest_.Passes(entry.name))
            continue;
        // Stop is checked at entries 63, 127, … that reach this point, keeping the lock out of
        // most look-ups; on a stop the partial folder is still returned and stored.
        if ((e & 63) == 63) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                break;
        }
        EntryInfoAhead ahead;
        ahead.entry = std::uint32_t(e);
        if (StatObjectIn(folderFd, entry.name, JoinPath(job.path, entry.name), &ahead.info, holes_)
                .ok())
            folder->infos.push_back(std::move(ahead));
    }
    ::close(folderFd);
    return folder;
}

}  // namespace korvane
