/*
 * Sets up a USB-stick-like file system for a test and tears it down afterwards. FAT is handed
 * entirely to FatMount. For exFAT and NTFS, the constructor checks for FUSE, a loop device and the
 * needed tools, then makes a sparse image, attaches it, formats and mounts it, and waits for the
 * mount point's device number to change. Any failed step leaves `mounted_` false and a reason to
 * report. The destructor reverses this: it unmounts with retries and then detaches the loop
 * device. OnEachStick runs a test body once per kind that could be mounted.
 */
#include "support/StickMount.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include "support/FatMount.h"
#include "support/MountTools.h"

namespace korvane::test {

namespace {

// Searches only these system folders, not PATH, because mount and format tools often live in sbin
// folders that a user's PATH leaves out.
QString FindTool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

}  // namespace

const char* ToString(StickKind kind) {
    switch (kind) {
        case StickKind::Fat:
            return "FAT";
        case StickKind::ExFat:
            return "exFAT";
        case StickKind::Ntfs:
            return "NTFS";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// Each failed check stores `reason_` and returns early, so `mounted_` stays false and the
// destructor has nothing to undo beyond what was already made.
StickMount::StickMount(StickKind kind, int megabytes, bool imageFile) {
    if (kind == StickKind::Fat) {
        fat_ = std::make_unique<FatMount>(megabytes);
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        reason_ = QStringLiteral("no usable /dev/fuse: a stick cannot be mounted here");
        return;
    }
    // Only an NTFS stick built with `imageFile` skips the loop device; ntfs-3g then mounts the
    // image file directly.
    const bool byLoop = !(imageFile && kind == StickKind::Ntfs);
    if (byLoop && ::access("/dev/loop-control", R_OK | W_OK) != 0) {
        reason_ = QStringLiteral("no usable loop device: a stick cannot be mounted here");
        return;
    }
    const bool exfat = kind == StickKind::ExFat;
    const QString losetup = FindTool("losetup");
    const QString mkfs = FindTool(exfat ? "mkfs.exfat" : "mkntfs");
    const QString mount = FindTool(exfat ? "mount.exfat-fuse" : "ntfs-3g");
    if (losetup.isEmpty() || mkfs.isEmpty() || mount.isEmpty()) {
        reason_ = exfat ? QStringLiteral("losetup, mkfs.exfat or mount.exfat-fuse is not installed")
                        : QStringLiteral("losetup, mkntfs or ntfs-3g is not installed");
        return;
    }
    if (!dir_.isValid()) {
        reason_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString image = dir_.filePath(QStringLiteral("stick.img"));
    QFile file(image);
    // Resizing without writing leaves a sparse file; the shift is done in qint64 so that 32
    // becomes 33554432 bytes without int overflow.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20)) {
        reason_ = QStringLiteral("cannot make the image");
        return;
    }
    file.close();
    QDir().mkpath(root());
    QString failure;
    if (byLoop &&
        (!RunTool(losetup, {QStringLiteral("--find"), QStringLiteral("--show"), image}, &failure,
                  &loop_) ||
         loop_.isEmpty())) {
        reason_ = failure;
        return;
    }
    const QString device = byLoop ? loop_ : image;
    const QStringList format = exfat ? QStringList{device}
                                     : QStringList{QStringLiteral("-Q"), QStringLiteral("-F"), device};
    // The mount point lies inside the temporary folder, so it shares this device number until the
    // FUSE mount takes effect.
    const dev_t before = DeviceOf(dir_.path());
    if (!RunTool(mkfs, format, &failure) || !RunTool(mount, {device, root()}, &failure)) {
        reason_ = failure;
        return;
    }
    // Polls for up to 100 × 20 ms = 2 s, because the FUSE mount may appear after the tool returns.
    for (int i = 0; i < 100 && DeviceOf(root()) == before; ++i) {
        QThread::msleep(20);
    }
    mounted_ = DeviceOf(root()) != before;
    if (!mounted_) {
        reason_ = mount + QStringLiteral(" did not mount the image");
    }
}

StickMount::~StickMount() {
    if (mounted_) {
        // The file system may still be busy for a moment after the last file is closed; one
        // still busy then goes once nothing uses it, and so does its loop device.
        QString failure;
        bool unmounted = false;
        // Retries a normal unmount for up to 50 × 50 ms = 2.5 s.
        for (int i = 0; i < 50 && !unmounted; ++i) {
            unmounted =
                RunTool(QStringLiteral("fusermount"), {QStringLiteral("-u"), root()}, &failure);
            if (!unmounted) {
                QThread::msleep(50);
            }
        }
        if (!unmounted) {
            // A lazy unmount detaches the mount point now and finishes once the file system is no
            // longer in use.
            RunTool(QStringLiteral("fusermount"),
                    {QStringLiteral("-u"), QStringLiteral("-z"), root()}, &failure);
        }
    }
    if (!loop_.isEmpty()) {
        // The FUSE server lets the device go a moment after the unmount.
        for (int i = 0; i < 50; ++i) {
            QString failure;
            // Detaching fails while the device is still held, so it is retried for up to 2.5 s.
            if (RunTool(FindTool("losetup"), {QStringLiteral("-d"), loop_}, &failure)) {
                break;
            }
            QThread::msleep(50);
        }
    }
}

bool StickMount::mounted() const {
    // When `fat_` is set, all three accessors answer from FatMount.
    return fat_ ? fat_->mounted() : mounted_;
}

QString StickMount::reason() const {
    return fat_ ? fat_->reason() : reason_;
}

QString StickMount::root() const {
    // The mount point is the "mnt" folder inside the temporary folder, created by the constructor.
    return fat_ ? fat_->root() : dir_.filePath(QStringLiteral("mnt"));
}

QString OnEachStick(std::initializer_list<StickKind> kinds,
                    const std::function<void(StickKind kind, const QString& root)>& body) {
    QStringList skipped;
    for (const StickKind kind : kinds) {
        // Each stick is unmounted at the end of its own iteration, before the next kind is
        // mounted.
        const StickMount stick(kind);
        if (stick.mounted())
            body(kind, stick.root());
        else
            skipped.push_back(stick.reason());
    }
    // Returns an empty string when at least one kind was mounted: for {ExFat, Ntfs} with only
    // exFAT missing, one reason out of two gives empty. An empty `kinds` list also gives empty.
    return skipped.size() == qsizetype(kinds.size()) ? skipped.join(QStringLiteral("; "))
                                                     : QString();
}

}  // namespace korvane::test
