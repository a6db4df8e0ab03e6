#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korvane::test {

// A small FAT file system mounted through FUSE for the length of a test: no hard links, no
// rename-without-replace, no Unix modes and no extended attributes, as on a USB stick. Where the
// machine cannot mount one (no /dev/fuse, no fusefat or mkfs.fat), `mounted()` is false and
// `reason()` says why, for GTEST_SKIP.
class FatMount {
public:
    explicit FatMount(int megabytes = 32);
    ~FatMount();
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;

    bool mounted() const { return mounted_; }
    QString reason() const { return reason_; }
    QString root() const;  // the mount point, without a trailing "/"
    // Unmounts at once, lazily, as a stick pulled out while a program still uses it: its bare
    // mount point stays.
    void Pull();

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString reason_;
};

}  // namespace korvane::test
