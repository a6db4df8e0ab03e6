/*
 * Makes a FAT image in a temporary folder with mkfs.fat, mounts it with fusefat on its "mnt"
 * subfolder, and waits until the mount point shows a device of its own. Any failed step stops the
 * constructor with `mounted_` false and `reason_` saying why. The destructor unmounts with
 * retries, while Pull detaches the mount at once. Both act only while `mounted_` is set, and Pull
 * clears it so the destructor does not unmount a second time.
 */
#include "support/FatMount.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include "support/MountTools.h"

namespace korvane::test {

FatMount::FatMount(int megabytes) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        reason_ = QStringLiteral("no usable /dev/fuse: a FAT file system cannot be mounted here");
        return;
    }
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"),
                                                        {QStringLiteral("/usr/sbin"),
                                                         QStringLiteral("/sbin")});
    const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
    if (mkfs.isEmpty() || fusefat.isEmpty()) {
        reason_ = QStringLiteral("mkfs.fat or fusefat is not installed");
        return;
    }
    if (!dir_.isValid()) {
        reason_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString image = dir_.filePath(QStringLiteral("fat.img"));
    QDir().mkpath(root());
    QString failure;
    // mkfs.fat -C takes its size in 1024-byte blocks, so the default 32 megabytes asks for 32768.
    // The `||` stops at the first failing tool, and that tool's message becomes the reason.
    if (!RunTool(mkfs, {QStringLiteral("-C"), image, QString::number(megabytes * 1024)},
                 &failure) ||
        !RunTool(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, root()},
                 &failure)) {
        reason_ = failure;
        return;
    }
    // fusefat returns once it has forked; the mount shows as a new device on the mount point.
    const dev_t before = DeviceOf(dir_.path());
    // Polls at most 100 times, 20 ms apart (about two seconds), for the mount point's device to
    // differ from its parent folder's.
    for (int i = 0; i < 100 && DeviceOf(root()) == before; ++i) {
        QThread::msleep(20);
    }
    mounted_ = DeviceOf(root()) != before;
    if (!mounted_) {
        reason_ = QStringLiteral("fusefat did not mount the image");
    }
}

FatMount::~FatMount() {
    if (!mounted_) {
        return;
    }
    // The file system may still be busy for a moment after the last file is closed.
    for (int i = 0; i < 50; ++i) {
        QString failure;
        if (RunTool(QStringLiteral("fusermount"), {QStringLiteral("-u"), root()}, &failure)) {
            break;
        }
        QThread::msleep(50);
    }
}

void FatMount::Pull() {
    QString failure;
    // `mounted_` is cleared only when the lazy unmount succeeds, so a failed Pull still leaves the
    // destructor to try.
    if (mounted_ &&
        RunTool(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), root()},
                &failure)) {
        mounted_ = false;
    }
}

QString FatMount::root() const {
    return dir_.filePath(QStringLiteral("mnt"));
}

}  // namespace korvane::test
