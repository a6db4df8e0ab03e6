// Measures renaming in place against rename.ul (util-linux: one process, -o never overwrites) on
// a disk file system, best of three runs alternating with the tool in one run, with action
// logging on:
//   (a) 20,000 files in one folder, find "_" and replace it by "-" at its first occurrence
//       through RenameOnly, beside `rename.ul -o _ - <the same files>` on an identical copy;
//   (b) the same files renamed from a list of 20,000 names through RenameFromTextFile, beside
//       the same rename.ul run.
// Prints the times and the ratios.
//
//   rename_bench [FOLDER [a|b]]   (default /var/tmp/korvane-rename-bench)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BenchLogs.h"
#include "BenchSupport.h"
#include "actions/CopyMove.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "generate/RenameFromTextFile.h"
#include "generate/RenameOnly.h"
#include "state/AppState.h"

namespace {

using namespace korvane;
using namespace korvane::bench;

constexpr int kFiles = 20000;
constexpr int kRuns = 3;

// Find "_", replace "-", first occurrence, base name.
struct FindUnderscore : RenameOnlyOptions {
    bool AddTicked() const override { return false; }
    bool FindReplaceTicked() const override { return true; }
    bool AddEndTicked() const override { return false; }
    QString AddText() const override { return {}; }
    QString FindText() const override { return QStringLiteral("_"); }
    QString ReplaceText() const override { return QStringLiteral("-"); }
    int NamePortionSelected() const override { return Prefix; }
    int OnceVsAllSelected() const override { return FirstOccurrence; }
};

struct AfterTheName : DuplicateRenameRule {
    QString RenameText() const override { return QStringLiteral("_1"); }
    int RenameEndValue() const override { return 1; }
};

QString FileName(int k) {
    return QStringLiteral("img_%1_day.jpg").arg(k, 5, 10, QLatin1Char('0'));
}

// A folder of kFiles empty files, on disk before the clock starts.
void MakeFiles(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int k = 0; k < kFiles; ++k) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + FileName(k));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            std::perror(path.constData());
        else
            ::close(fd);
    }
    ::sync();
}

void RenameUl(const QString& folder) {
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("_"), QStringLiteral("-")};
    for (int k = 0; k < kFiles; ++k)
        arguments.push_back(FileName(k));
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral("rename.ul"), arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
        std::fprintf(stderr, "rename.ul failed: %s\n", tool.readAllStandardError().constData());
}

int Count(const QString& folder, const QString& prefix) {
    return int(QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files).size());
}

// Best of three, alternating which runs first; each run on fresh copies.
void Compare(const char* what, const QString& ours, const std::function<void()>& runOurs,
             const QString& theirs) {
    double bestOurs = 1e9;
    double bestTool = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        MakeFiles(ours);
        MakeFiles(theirs);
        double o = 0;
        double t = 0;
        const auto mine = [&] { o = Seconds(runOurs); };
        const auto tool = [&] { t = Seconds([&] { RenameUl(theirs); }); };
        if (run % 2 == 0) {
            mine();
            tool();
        } else {
            tool();
            mine();
        }
        bestOurs = std::min(bestOurs, o);
        bestTool = std::min(bestTool, t);
        std::printf("  %s run %d: korvane %.3f s, rename.ul %.3f s (renamed: %d and %d)\n", what,
                    run + 1, o, t, kFiles - Count(ours, QStringLiteral("img_")),
                    kFiles - Count(theirs, QStringLiteral("img_")));
        std::fflush(stdout);
    }
    std::printf("%s: best korvane %.3f s, best rename.ul %.3f s, ratio %.2f\n\n", what, bestOurs,
                bestTool, bestOurs / bestTool);
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
}

void Select(AppState& state, const QString& folder) {
    SelectionArrays& selection = state.selection;
    selection = SelectionArrays{};
    for (int k = 0; k < kFiles; ++k) {
        const QString path = folder + QLatin1Char('/') + FileName(k);
        selection.strSelName.push_back(FileName(k));
        selection.strSelPathName.push_back(path);
        selection.blnSelIsFile.push_back(true);
        selection.strSelRelPath.push_back(FileName(k));
        selection.strSelShortPath.push_back(path);
        selection.blnSelNoDate.push_back(false);
    }
    selection.lngSelUBound = kFiles - 1;
    state.actionWindow.intDoEventsInterval = DoEventsInterval(kFiles);
}

}  // namespace

int main(int argc, char** argv) {
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const auto wanted = CaseWanted(argc, argv);
    SystemMounts mounts;
    const QString root = DiskBenchFolder(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                                  : QStringLiteral("/var/tmp/korvane-rename-bench"),
                                         "rename-bench", mounts);

    FileSystem fs;
    SystemClock clock;
    QuietPrompter prompter(QStringLiteral("All objects renamed"));
    AppState state;
    bench::SetUpActionState(state, fs, mounts, clock, prompter, root + QStringLiteral("/log"));
    state.options.blnAutoMode = true;

    FindUnderscore options;
    AfterTheName rule;
    const QString ours = root + QStringLiteral("/ours");
    const QString theirs = root + QStringLiteral("/rename-ul");

    if (wanted("a")) {
        state.action.strAction = QStringLiteral("Rename");
        Compare(
            "(a) find and replace, 20,000 files", ours,
            [&] {
                Select(state, ours);
                RenameContext context{{state, nullptr}, rule, &options};
                RenameOnly(context);
            },
            theirs);
    }

    if (wanted("b")) {
        state.action.strAction = QStringLiteral("RenameFromTextFile");
        const QString list = root + QStringLiteral("/names.txt");
        QByteArray names;
        for (int k = 0; k < kFiles; ++k)
            names += QStringLiteral("photo-%1\r\n").arg(k, 5, 10, QLatin1Char('0')).toUtf8();
        names += "*EOF";
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly) || file.write(names) != names.size())
            std::perror("names.txt");
        file.close();
        Compare(
            "(b) from a list of names, 20,000 files", ours,
            [&] {
                Select(state, ours);
                RenameContext context{{state, nullptr}, rule, nullptr};
                RenameFromTextFile(context, list);
            },
            theirs);
    }

    if (state.actionWindow.blnActionHadErrors)
        std::printf("some renames failed: see %s\n", qPrintable(state.paths.strErrorLogFile));
    CloseActionLog(state);
    CloseProgramErrorFile(state);
    return 0;
}
