#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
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
    // `imageFile`: NTFS is mounted from the image file itself, without a loop device, as a
    // stick's image is: FUSE then gives it an anonymous device number, which the next such
    // mount may be given again.
    explicit StickMount(StickKind kind, int megabytes = 32, bool imageFile = false);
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

// Runs `body` with a stick of each kind in `kinds` mounted in turn; a kind this machine cannot
// mount is passed over. Empty, or the reasons of them all where not one could be mounted (for
// GTEST_SKIP).
QString OnEachStick(std::initializer_list<StickKind> kinds,
                    const std::function<void(StickKind kind, const QString& root)>& body);

}  // namespace korvane::test
