// Measures copying against cp(1) on a disk file system, best of three runs alternating with cp in
// one run, with action logging on:
//   (a) one file of 1 GiB of random bytes, CopyObject vs cp;
//   (b) 20,000 files of 1-64 KiB in 400 folders as 20,000 selected objects copied Folder to
//       folder (destination paths, missing folders, a log line each) vs cp -r;
//   (c) that tree as one folder object vs cp -r;
//   (d) one file of 1 GiB holding 8 KiB of data among holes, CopyObject vs cp (which keeps the
//       holes).
// Prints the times, the ratios and the time spent writing the action log.
//
//   copy_bench [FOLDER [a|b|c|d]]   (default /var/tmp/korvane-copy-bench; the sources are kept for
//                                 reuse; a letter runs that case alone)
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

void Cp(const QStringList& arguments) {
    QProcess cp;
    cp.start(QStringLiteral("cp"), arguments);
    if (!cp.waitForFinished(-1) || cp.exitCode() != 0)
        std::fprintf(stderr, "cp failed: %s\n", cp.readAllStandardError().constData());
}

struct Result {
    double ours = 1e9;
    double tool = 1e9;
};

// Best of three, alternating which runs first.
Result Compare(const char* what, const QString& ours, const std::function<void()>& runOurs,
               const QString& theirs, const std::function<void()>& runTool) {
    Result best;
    for (int run = 0; run < kRuns; ++run) {
        double o = 0;
        double t = 0;
        const auto mine = [&] {
            Clear(ours);
            o = Seconds(runOurs);
        };
        const auto tool = [&] {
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
