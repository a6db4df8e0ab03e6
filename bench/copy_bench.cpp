// Measures copying against cp(1), best of three runs (seven for (e)) alternating with cp in
// one run, with action logging on:
//   (a) one file of 1 GiB of random bytes, CopyObject vs cp;
//   (b) 20,000 files of 1-64 KiB in 400 folders as 20,000 selected objects copied Folder to
//       folder (destination paths, missing folders, a log line each) vs cp -r;
//   (c) that tree as one folder object vs cp -r;
//   (d) one file of 1 GiB holding 8 KiB of data among holes, CopyObject vs cp (which keeps the
//       holes);
//   (e) from sticks: a folder of 20 files of 2-3 MiB dated long ago, on a FAT image (fusefat), an
//       exFAT image (exfat-fuse on a loop device) and an ext4 image made by mke2fs -d (on a loop
//       device), copied (CopyObject) and moved (MoveObject, the source going to the stick's
//       trash) onto the disk, caches warm, each vs cp -a; the move also vs cp -a followed by a
//       sync of the disk, as a move has its copy on the disk before the source leaves. Needs
//       FUSE, loop devices and a run that may mount; a stick that cannot be mounted is passed
//       over.
// Prints the times, the ratios and the time spent writing the action log.
//
//   copy_bench [FOLDER [a|b|c|d|e]]   (default /var/tmp/korvane-copy-bench; the sources are kept
//                                   for reuse; a letter runs that case alone)
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BenchLogs.h"
#include "BenchSupport.h"
#include "actions/CopyMove.h"
#include "actions/DestinationPaths.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FreedesktopTrash.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace {

using namespace korvane;
using namespace korvane::bench;

constexpr qint64 kBigFileBytes = qint64(1) << 30;
constexpr int kFolders = 400;
constexpr int kFilesPerFolder = 50;  // 20,000 files
constexpr int kRuns = 3;

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void MakeSources(const QString& root) {
    const QString marker = root + QStringLiteral("/.complete");
    if (QFile::exists(marker))
        return;
    std::printf("generating the sources in %s ...\n", qPrintable(root));
    std::fflush(stdout);
    QDir().mkpath(root + QStringLiteral("/tree"));
    {
        QFile random(QStringLiteral("/dev/urandom"));
        QFile big(root + QStringLiteral("/big.bin"));
        if (!random.open(QIODevice::ReadOnly) || !big.open(QIODevice::WriteOnly))
            std::perror("big.bin");
        for (qint64 written = 0; written < kBigFileBytes;) {
            const QByteArray chunk = random.read(8 << 20);
            if (chunk.isEmpty())
                break;
            written += big.write(chunk);
        }
    }
    QRandomGenerator generator(20261213);
    for (int d = 0; d < kFolders; ++d) {
        const QString folder = root + QStringLiteral("/tree/d%1").arg(d, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            const int size = int(generator.bounded(1024, 64 * 1024 + 1));
            QByteArray bytes(size, '\0');
            generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
            WriteFile(folder + QStringLiteral("/f%1.bin")
                                   .arg(d * kFilesPerFolder + f, 5, 10, QLatin1Char('0')),
                      bytes);
        }
    }
    WriteFile(marker, {});
}

// A file of 1 GiB whose data is two stretches of 4 KiB, the rest holes; made at every start, as
// it takes no time.
void MakeSparseSource(const QString& path) {
    QFile::remove(path);
    QFile file(path);
    const QByteArray data(4096, 'd');
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kBigFileBytes) || !file.seek(1 << 20) ||
        file.write(data) != data.size() || !file.seek(kBigFileBytes / 2) ||
        file.write(data) != data.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Removes a destination and writes back what the last run left dirty, so each run starts alike.
void Clear(const QString& path) {
    QDir(path).removeRecursively();
    QFile::remove(path);
    ::sync();
}

// Runs a program to its end; false, with what it said, when it failed.
bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    const bool ran = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                     process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (!ran) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
    }
    return ran;
}

void Cp(const QStringList& arguments) {
    Run(QStringLiteral("cp"), arguments);
}

struct Result {
    double ours = 1e9;
    double tool = 1e9;
};

// Best of `runs`, alternating which runs first. `prepare`, when given, runs untimed before each
// run of either.
Result Compare(const char* what, const QString& ours, const std::function<void()>& runOurs,
               const QString& theirs, const std::function<void()>& runTool,
               const std::function<void()>& prepare = {}, int runs = kRuns) {
    Result best;
    for (int run = 0; run < runs; ++run) {
        double o = 0;
        double t = 0;
        const auto mine = [&] {
            if (prepare)
                prepare();
            Clear(ours);
            o = Seconds(runOurs);
        };
        const auto tool = [&] {
            if (prepare)
                prepare();
            Clear(theirs);
            t = Seconds(runTool);
        };
        if (run % 2 == 0) {
            mine();
            tool();
        } else {
            tool();
            mine();
        }
        best.ours = std::min(best.ours, o);
        best.tool = std::min(best.tool, t);
        std::printf("  %s run %d: korvane %.3f s, cp %.3f s\n", what, run + 1, o, t);
        std::fflush(stdout);
    }
    std::printf("%s: best korvane %.3f s, best cp %.3f s, ratio %.2f\n\n", what, best.ours,
                best.tool, best.ours / best.tool);
    Clear(ours);
    Clear(theirs);
    return best;
}

constexpr int kStickFiles = 20;
// A stick's copy takes a fraction of a second: more runs find its best.
constexpr int kStickRuns = 7;

// The folder a stick holds: 20 files of 2-3 MiB of random bytes, dated long ago in whole even
// seconds (as FAT keeps them). Made once and kept.
QString MakeStickSource(const QString& root) {
    const QString album = root + QStringLiteral("/stick-source/album");
    const QString marker = root + QStringLiteral("/stick-source/.complete");
    if (QFile::exists(marker))
        return album;
    QDir().mkpath(album);
    QRandomGenerator generator(20261216);
    for (int f = 0; f < kStickFiles; ++f) {
        const int size = int(generator.bounded(2 << 20, (3 << 20) + 1)) & ~3;
        QByteArray bytes(size, '\0');
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        const QString path = album + QStringLiteral("/track%1.flac").arg(f, 2, 10, QLatin1Char('0'));
        WriteFile(path, bytes);
        const struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
    WriteFile(marker, {});
    return album;
}

// Reads every file below `folder` once, so that what follows finds the caches warm.
void WarmUp(const QString& folder) {
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    char buffer[1 << 16];
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) {
            while (file.read(buffer, sizeof buffer) > 0) {
            }
        }
    }
}

// A stick image mounted for the bench: FAT through fusefat, exFAT through exfat-fuse on a loop
// device, ext4 made by mke2fs -d from the source folder (its times in whole seconds) on a loop
// device. `Fill` puts the source folder on it afresh, as "album" at its top, without the trash a
// move left there.
class Stick {
public:
    enum Kind { Fat, ExFat, Ext4 };
    Stick(Kind kind, const QString& root, QString source)
        : kind_(kind), source_(std::move(source)) {
        const char* names[] = {"fat", "exfat", "ext4"};
        name_ = QLatin1String(names[kind]);
        image_ = root + QStringLiteral("/") + name_ + QStringLiteral(".img");
        mountPoint_ = root + QStringLiteral("/") + name_ + QStringLiteral("-mnt");
        QDir().mkpath(mountPoint_);
        mounted_ = Make() && Mount();
    }
    ~Stick() { Unmount(); }
    bool mounted() const { return mounted_; }
    QString name() const { return name_; }
    QString album() const { return mountPoint_ + QStringLiteral("/album"); }

    void Fill() {
        if (kind_ == Ext4) {
            Unmount();
            mounted_ = Make() && Mount();
        } else {
            QDir(album()).removeRecursively();
            QDir(mountPoint_ + QStringLiteral("/.Trash-") + QString::number(::getuid()))
                .removeRecursively();
            Run(QStringLiteral("cp"),
                {QStringLiteral("-r"), QStringLiteral("--preserve=timestamps"), source_, album()});
        }
        ::sync();
        WarmUp(album());
    }

private:
    bool Make() {
        QFile::remove(image_);
        QFile image(image_);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(qint64(256) << 20))
            return false;
        image.close();
        switch (kind_) {
            case Fat:
                return Run(QStringLiteral("mkfs.fat"), {image_});
            case ExFat:
                return Run(QStringLiteral("mkfs.exfat"), {image_});
            case Ext4: {
                // mke2fs takes the folder's contents: the album goes in a folder of its own.
                const QString staging = image_ + QStringLiteral(".d");
                QDir(staging).removeRecursively();
                QDir().mkpath(staging);
                const bool staged = Run(QStringLiteral("cp"),
                                        {QStringLiteral("-a"), source_,
                                         staging + QStringLiteral("/album")});
                const bool made =
                    staged && Run(QStringLiteral("mke2fs"), {QStringLiteral("-q"), QStringLiteral("-F"),
                                                            QStringLiteral("-t"), QStringLiteral("ext4"),
                                                            QStringLiteral("-d"), staging, image_});
                QDir(staging).removeRecursively();
                return made;
            }
        }
        return false;
    }
    bool Mount() {
        if (kind_ == Fat) {
            if (!Run(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image_,
                                                 mountPoint_}))
                return false;
        } else {
            if (!Run(QStringLiteral("losetup"),
                     {QStringLiteral("--find"), QStringLiteral("--show"), image_}, &loop_) ||
                loop_.isEmpty())
                return false;
            const bool mounted =
                kind_ == ExFat
                    ? Run(QStringLiteral("mount.exfat-fuse"), {loop_, mountPoint_})
                    : Run(QStringLiteral("mount"), {loop_, mountPoint_});
            if (!mounted) {
                Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
                loop_.clear();
                return false;
            }
        }
        // fusefat returns before the mount shows.
        for (int i = 0; i < 100 && !IsMountPoint(); ++i)
            ::usleep(20000);
        return IsMountPoint();
    }
    bool IsMountPoint() const {
        struct stat here {};
        struct stat parent {};
        return ::stat(QFile::encodeName(mountPoint_).constData(), &here) == 0 &&
               ::stat(QFile::encodeName(mountPoint_ + QStringLiteral("/..")).constData(),
                      &parent) == 0 &&
               here.st_dev != parent.st_dev;
    }
    void Unmount() {
        if (IsMountPoint()) {
            ::sync();
            if (kind_ == Ext4)
                Run(QStringLiteral("umount"), {mountPoint_});
            else
                Run(QStringLiteral("fusermount"), {QStringLiteral("-u"), mountPoint_});
            for (int i = 0; i < 100 && IsMountPoint(); ++i)
                ::usleep(20000);
        }
        if (!loop_.isEmpty()) {
            // The FUSE server lets the device go a moment after the unmount.
            for (int i = 0; i < 50 && !Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
                 ++i)
                ::usleep(100000);
            loop_.clear();
        }
        mounted_ = false;
    }

    Kind kind_;
    QString source_;
    QString name_;
    QString image_;
    QString mountPoint_;
    QString loop_;
    bool mounted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const auto wanted = CaseWanted(argc, argv);
    SystemMounts mounts;
    const QString root = DiskBenchFolder(
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/var/tmp/korvane-copy-bench"),
        "copy-bench", mounts);

    const QString sources = root + QStringLiteral("/sources");
    const QString out = root + QStringLiteral("/out");
    MakeSources(sources);
    QDir().mkpath(out);

    FileSystem fs;
    SystemClock clock;
    QuietPrompter prompter;
    AppState state;
    bench::SetUpActionState(state, fs, mounts, clock, prompter, root + QStringLiteral("/log"));
    state.options.blnAutoMode = true;
    state.action.strAction = QStringLiteral("Copy");
    ActionContext action{state, nullptr};

    // (a) one big file.
    const QString big = sources + QStringLiteral("/big.bin");
    if (wanted("a"))
        Compare(
            "(a) 1 GiB file", out + QStringLiteral("/a"),
            [&] {
                QDir().mkpath(out + QStringLiteral("/a"));
                QString destination = out + QStringLiteral("/a/big.bin");
                CopyObject(action, big, big, destination, true, {});
            },
            out + QStringLiteral("/a-cp"),
            [&] {
                QDir().mkpath(out + QStringLiteral("/a-cp"));
                Cp({big, out + QStringLiteral("/a-cp/big.bin")});
            });

    // (b) 20,000 selected objects, Folder to folder.
    const QString treeRoot = sources + QStringLiteral("/tree");
    SelectionArrays& selection = state.selection;
    QDirIterator it(treeRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        selection.strSelName.push_back(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        selection.strSelPathName.push_back(path);
        selection.blnSelIsFile.push_back(true);
        selection.strSelRelPath.push_back(path.mid(treeRoot.size() + 1));
        selection.strSelShortPath.push_back(path);
        selection.blnSelNoDate.push_back(false);
    }
    selection.lngSelUBound = long(selection.strSelPathName.size()) - 1;
    state.actionWindow.intDoEventsInterval = DoEventsInterval(selection.lngSelUBound + 1);
    DestinationControls controls;
    controls.optTo[OneLocation] = true;
    controls.optStructure[FolderToFolder] = true;
    controls.strDirText = out + QStringLiteral("/b/tree");
    Result objects;
    if (wanted("b"))
        objects = Compare(
            "(b) 20,000 objects, Folder to folder", out + QStringLiteral("/b"),
            [&] {
                // As the action's road holds the destination folders while it runs.
                const FoldersHeld held(&fs);
                ActionWindowState& window = state.actionWindow;
                for (long i = 0; i <= selection.lngSelUBound; ++i) {
                    window.lngObjectIndex = i;
                    window.intDestRootIndex = 1;
                    window.strDestPath =
                        GetDestinationPath(state, controls, selection.strSelName[size_t(i)],
                                           selection.strSelPathName[size_t(i)]);
                    // As the duplicate check before every copy.
                    if (fs.Exists(window.strDestPath))
                        continue;
                    PerformMoveOrCopy(action);
                }
            },
            out + QStringLiteral("/b-cp"),
            [&] {
                QDir().mkpath(out + QStringLiteral("/b-cp"));
                Cp({QStringLiteral("-r"), treeRoot, out + QStringLiteral("/b-cp/tree")});
            });

    // (c) the tree as one folder object.
    if (wanted("c"))
        Compare(
            "(c) the tree as one folder", out + QStringLiteral("/c"),
            [&] {
                QDir().mkpath(out + QStringLiteral("/c"));
                QString destination = out + QStringLiteral("/c/tree");
                CopyObject(action, treeRoot, treeRoot, destination, false, {});
            },
            out + QStringLiteral("/c-cp"),
            [&] {
                QDir().mkpath(out + QStringLiteral("/c-cp"));
                Cp({QStringLiteral("-r"), treeRoot, out + QStringLiteral("/c-cp/tree")});
            });

    // (d) one sparse file.
    const QString sparse = sources + QStringLiteral("/sparse.bin");
    if (wanted("d")) {
        MakeSparseSource(sparse);
        Compare(
            "(d) 1 GiB sparse file", out + QStringLiteral("/d"),
            [&] {
                QDir().mkpath(out + QStringLiteral("/d"));
                QString destination = out + QStringLiteral("/d/sparse.bin");
                CopyObject(action, sparse, sparse, destination, true, {});
            },
            out + QStringLiteral("/d-cp"),
            [&] {
                QDir().mkpath(out + QStringLiteral("/d-cp"));
                Cp({sparse, out + QStringLiteral("/d-cp/sparse.bin")});
            });
    }

    // (e) from sticks, copied and moved.
    if (wanted("e")) {
        const QString source = MakeStickSource(root);
        FreedesktopTrash trash(mounts, root + QStringLiteral("/xdg-data"));
        state.platform.trash = &trash;
        for (const Stick::Kind kind : {Stick::Fat, Stick::ExFat, Stick::Ext4}) {
            Stick stick(kind, root, source);
            mounts.Refresh();
            if (!stick.mounted()) {
                std::printf("(e) %s: the image could not be made or mounted here\n\n",
                            qPrintable(stick.name()));
                continue;
            }
            const QByteArray copied = "(e) copy from " + stick.name().toLatin1();
            const QByteArray moved = "(e) move from " + stick.name().toLatin1();
            const QByteArray movedSynced = moved + " vs cp -a and sync";
            const QString mine = out + QStringLiteral("/e");
            const QString theirs = out + QStringLiteral("/e-cp");
            const auto cp = [&] {
                QDir().mkpath(theirs);
                Cp({QStringLiteral("-a"), stick.album(), theirs + QStringLiteral("/album")});
            };
            const auto fill = [&] {
                stick.Fill();
                mounts.Refresh();
            };
            const auto move = [&] {
                QDir().mkpath(mine);
                QString destination = mine + QStringLiteral("/album");
                MoveObject(action, stick.album(), stick.album(), destination, false, false, {});
            };
            fill();
            Compare(
                copied.constData(), mine,
                [&] {
                    QDir().mkpath(mine);
                    QString destination = mine + QStringLiteral("/album");
                    CopyObject(action, stick.album(), stick.album(), destination, false, {});
                },
                theirs, cp, {}, kStickRuns);
            Compare(moved.constData(), mine, move, theirs, cp, fill, kStickRuns);
            Compare(
                movedSynced.constData(), mine, move, theirs,
                [&] {
                    cp();
                    Run(QStringLiteral("sync"), {QStringLiteral("-f"), theirs});
                },
                fill, kStickRuns);
            trash.Flush();
        }
        state.platform.trash = nullptr;
    }

    // The share of the action log: as many entries as (b) writes, of the same length.
    if (wanted("b")) {
        const QString sample = LogTime(state) + QStringLiteral(" Copy ") +
                               selection.strSelPathName.front() + QStringLiteral(" -- to -- ") +
                               out + QStringLiteral("/b/tree/") + selection.strSelRelPath.front() +
                               QStringLiteral(" ");
        const double logging = Seconds([&] {
            for (long i = 0; i <= selection.lngSelUBound; ++i)
                WriteToActionLog(state, sample);
        });
        std::printf("action log: %.3f s for %ld entries, %.1f%% of the best (b) run\n", logging,
                    selection.lngSelUBound + 1, 100.0 * logging / objects.ours);
    }
    if (state.actionWindow.blnActionHadErrors)
        std::printf("some copies failed: see %s\n", qPrintable(state.paths.strErrorLogFile));
    CloseActionLog(state);
    CloseProgramErrorFile(state);
    return 0;
}
