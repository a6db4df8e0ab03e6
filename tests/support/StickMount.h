#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace korvane::test {

class FatMount;

// The file systems a USB stick comes with, each mounted through FUSE as on a desktop.
enum class StickKind { Fat, ExFat, Ntfs };

const char* ToString(StickKind kind);

// A small stick file system mounted for the length of a test: FAT through fusefat on an image
// (see FatMount), exFAT through exfat-fuse and NTFS through ntfs-3g on a loop device holding an
// image. Where the machine cannot mount one (no /dev/fuse, no loop device, a tool missing),
// `mounted()` is false and `reason()` says why, for GTEST_SKIP.
class StickMount {
public:
    explicit StickMount(StickKind kind, int megabytes = 32);
    ~StickMount();
    StickMount(const StickMount&) = delete;
    StickMount& operator=(const StickMount&) = delete;

    bool mounted() const;
    QString reason() const;
    QString root() const;  // the mount point, without a trailing "/"

private:
    std::unique_ptr<FatMount> fat_;
    QTemporaryDir dir_;
    QString loop_;  // the loop device holding the image
    bool mounted_ = false;
    QString reason_;
};

}  // namespace korvane::test
