// Measures a real search in the main window (offscreen) against find(1), and fd where installed,
// in the same run, and prints the figures beside their targets.
//
//   search_bench [ROOT]        a generated tree of about 200,000 files in 20,000 folders
//                              (default $TMPDIR/korvane-search-bench; the tree is kept for reuse)
//   search_bench --tree DIR    a real tree ("*", "*.png" and a pattern that matches nothing),
//                              warm (after one untimed run) and, run as root, cold (the page
//                              cache dropped before each timed run)
//   search_bench --tree DIR --only PATTERN
//                              one warm search for PATTERN, timed alone (for a profiler)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "BenchSupport.h"
#include "BenchTable.h"
#include "app/ui/frmSearch.h"
#include "common/ProcessSetup.h"
#include "common/platform/Prompter.h"
#include "results/ResultList.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"

namespace {

constexpr int kTopFolders = 200;
// 200 top folders of 100 subfolders each, so 200 + 20,000 = 20,200 folders.
constexpr int kSubFolders = 100;     // per top folder: 20,200 folders in all
constexpr int kFilesPerFolder = 10;  // in every subfolder: 200,000 files

using korvane::bench::QuietPrompter;

// The marker is written only after the last file. A generation cut short leaves no marker, and the
// next start goes through the whole tree again.
void MakeTree(const QString& root) {
    const QString marker = root + QStringLiteral("/.complete");
    if (QFile::exists(marker))
        return;
    std::printf("generating the tree in %s ...\n", qPrintable(root));
    QDir().mkpath(root);
    int fileNumber = 0;
    for (int t = 0; t < kTopFolders; ++t) {
        const QString top = root + QStringLiteral("/top%1").arg(t, 3, 10, QLatin1Char('0'));
        for (int s = 0; s < kSubFolders; ++s) {
            const QString sub = top + QStringLiteral("/folder %1").arg(s, 3, 10, QLatin1Char('0'));
            QDir().mkpath(sub);
            // fileNumber runs on across folders from 0 to 199,999, so every name is unique in the
            // tree.
            for (int f = 0; f < kFilesPerFolder; ++f, ++fileNumber) {
                // One name in a hundred ends in ".txt".
                const char* ext = fileNumber % 100 == 0 ? "txt" : (fileNumber % 3 ? "dat" : "mp3");
                // Gives names such as item_0.txt, item_1.dat and item_3.mp3. A multiple of 100
                // gets txt, which is 2,000 files; otherwise a number not divisible by 3 gets dat
                // and one divisible by 3 gets mp3.
                const QByteArray path = QFile::encodeName(sub) + QByteArray("/item_") +
                                        QByteArray::number(fileNumber) + "." + ext;
                // O_TRUNC lets a repeat over a partial tree reopen the files that already exist.
                const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                if (fd >= 0) {
                    // Every seventh file gets one byte and the rest stay empty.
                    if (fileNumber % 7 == 0 && ::write(fd, "x", 1) != 1)
                        std::perror("write");
                    ::close(fd);
                }
            }
        }
    }
    QFile flag(marker);
    if (!flag.open(QIODevice::WriteOnly))
        std::perror("marker");
}

// Seconds a program takes with its output thrown away; negative when it cannot run.
double TimeProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Output goes to the null device, so no pipe is filled or read during the timing.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // The clock starts before start, so launching the process counts in the program's time.
    clock.start();
    process.start(program, arguments);
    // A program that cannot start gives -1, which callers take as not measured.
    if (!process.waitForStarted(-1))
        return -1;
    process.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

// Empties the page cache, dentries and inodes (root only). False where it cannot be done.
bool DropCaches() {
    ::sync();
    // Opening needs root; elsewhere it fails and false is returned.
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Writing 3 drops the page cache, dentries and inodes at once. The sync before it writes dirty
    // pages out so they can be dropped.
    const bool written = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return written;
}

// One timed search: the seconds spent in the search click and the rows in the result list
// afterwards.
struct SearchRun {
    double seconds = 0;
    int rows = 0;
};

SearchRun TimeSearch(korvane::frmSearch& window, const QString& root, const QString& pattern) {
    auto* searchFor = window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"));
    auto* location = window.findChild<QComboBox*>(QStringLiteral("cmbDir"));
    // Include Subfolders is ticked on every call, so each search covers the whole tree.
    window.findChild<QCheckBox*>(QStringLiteral("chkIncludeSubFolders"))->setChecked(true);
    searchFor->setEditText(pattern);
    location->setEditText(root);
    QElapsedTimer clock;
    // Only the click is timed; setting the pattern and folder above is outside it.
    clock.start();
    window.Criteria().cmdSearch_Click();
    SearchRun run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    // Rows are read from the window's result model after the click returns.
    run.rows = window.ResultList().ResultModel().RowCount();
    return run;
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is in kibibytes, which callers divide by 1024 for MiB.
    return usage.ru_maxrss;
}

// "0.812 s vs find 0.406 s (fd 0.300 s) = 2.00x, 123 rows"
void PrintRow(const char* measure, const SearchRun& ours, double find, double fd, double target,
              const char* versus) {
    // The ratio is taken against find alone. fd is printed, but it never decides whether a row
    // passes.
    const double ratio = ours.seconds / find;
    char figure[160];
    // A negative fd means fd was not run, and it is left out of the figure.
    if (fd >= 0) {
        std::snprintf(figure, sizeof figure, "%.3f s, find %.3f s, fd %.3f s: %.2fx (%d rows)",
                      ours.seconds, find, fd, ratio, ours.rows);
    } else {
        std::snprintf(figure, sizeof figure, "%.3f s, find %.3f s: %.2fx (%d rows)", ours.seconds,
                      find, ratio, ours.rows);
    }
    char targetText[64];
    std::snprintf(targetText, sizeof targetText, "<= %.2fx %s", target, versus);
    // A row passes when the ratio is at most target. For example, 0.812 s against 0.406 s gives
    // 2.00x, which passes a target of 2.00 and fails 1.25.
    korvane::bench::PrintTableRow(measure, figure, targetText, ratio <= target);
}

// The window as a first start leaves it: the options a missing option file gives.
void ApplyFirstStartOptions(korvane::AppState& state, korvane::frmSearch& window) {
    // The options are reset first, the sort state is copied from them, and only then are the
    // controls updated to show these values.
    korvane::NoFileDefaults(state.options);
    state.columns.intSortKey = state.options.bytSortBy;
    state.columns.intSortOrder = state.options.blnSort ? 1 : 0;
    state.columns.blnSorted = true;
    window.ApplyOptionsToControls();
}

int OneSearch(const QString& root, const QString& pattern) {
    QuietPrompter prompter;
    korvane::AppState state;
    state.platform.prompter = &prompter;
    korvane::frmSearch window(state);
    ApplyFirstStartOptions(state, window);
    // The first search is untimed and warms the caches; only the second is printed.
    TimeSearch(window, root, pattern);
    const SearchRun run = TimeSearch(window, root, pattern);
    std::printf("\"%s\" over %s: %.3f s (%d rows)\n", qPrintable(pattern), qPrintable(root),
                run.seconds, run.rows);
    return 0;
}

int RealTree(const QString& root) {
    QuietPrompter prompter;
    korvane::AppState state;
    state.platform.prompter = &prompter;
    korvane::frmSearch window(state);
    ApplyFirstStartOptions(state, window);
    // Read after the options are applied, so it shows the first-start setting.
    const bool fastSort = window.findChild<QCheckBox*>(QStringLiteral("chkFastSort"))->isChecked();
    std::printf("tree %s; Fast Sort %s; all columns shown\n", qPrintable(root),
                fastSort ? "ticked (no spacer rows)" : "not ticked (grouped)");

    // Falls back to the fdfind name. When neither is found, fd stays empty and no fd times are
    // taken.
    QString fd = QStandardPaths::findExecutable(QStringLiteral("fd"));
    if (fd.isEmpty())
        fd = QStandardPaths::findExecutable(QStringLiteral("fdfind"));

    struct Measure {
        const char* name;
        QString pattern;
        QStringList find;
        QStringList fd;
        double warmTarget;
        double coldTarget;  // 0: not measured cold
        const char* versus;
    };
    // A pattern no name matches, so every folder is read and no rows are added.
    const QString noHit = QStringLiteral("*.korvane-no-such-name");
    // Each entry holds the korvane pattern, the find and fd arguments for the same work, and the
    // allowed ratios. The \\n reaches find as backslash-n, which -printf turns into a newline. A
    // coldTarget of 0 keeps "no hit" out of the cold runs.
    const Measure measures[] = {
        {"\"*\"",
         QStringLiteral("*"),
         {root, QStringLiteral("-printf"), QStringLiteral("%p %s %T@ %m\\n")},
         {QStringLiteral("-H"), QStringLiteral("-I"), QStringLiteral("-l"), QStringLiteral("."),
          root},
         2.0,
         1.0,
         "find -printf"},
        {"\"*.png\"",
         QStringLiteral("*.png"),
         {root, QStringLiteral("-iname"), QStringLiteral("*.png")},
         {QStringLiteral("-H"), QStringLiteral("-I"), QStringLiteral("-i"), QStringLiteral("-g"),
          QStringLiteral("*.png"), root},
         1.25,
         1.0,
         "find -iname"},
        {"no hit",
         noHit,
         {root, QStringLiteral("-iname"), noHit},
         {QStringLiteral("-H"), QStringLiteral("-I"), QStringLiteral("-i"), QStringLiteral("-g"),
          noHit, root},
         1.25,
         0,
         "find -iname"},
    };

    // One untimed run of each warms the caches.
    for (const Measure& m : measures) {
        // The results of the warm-up runs are thrown away.
        TimeSearch(window, root, m.pattern);
        TimeProgram(QStringLiteral("find"), m.find);
    }
    korvane::bench::PrintTableHeader();
    for (const Measure& m : measures) {
        // The best of three, interleaved, so a busy moment of the machine does not decide.
        SearchRun ours{1e9, 0};
        double find = 1e9;
        double fdTime = -1;
        // find, korvane and fd take turns within each run, and each keeps its own lowest time.
        // ours also keeps the rows of its fastest run.
        for (int run = 0; run < 3; ++run) {
            find = std::min(find, TimeProgram(QStringLiteral("find"), m.find));
            const SearchRun once = TimeSearch(window, root, m.pattern);
            if (once.seconds < ours.seconds)
                ours = once;
            if (!fd.isEmpty()) {
                const double t = TimeProgram(fd, m.fd);
                // fdTime starts at -1, meaning not measured, so the first fd time is taken as it
                // is.
                fdTime = fdTime < 0 ? t : std::min(fdTime, t);
            }
        }
        const QByteArray name = QByteArray(m.name) + " over " + root.toLocal8Bit() + ", warm";
        PrintRow(name.constData(), ours, find, fdTime, m.warmTarget, m.versus);
    }
    for (const Measure& m : measures) {
        if (m.coldTarget <= 0)
            continue;
        // Without root the first drop fails, and the cold runs stop rather than time warm caches
        // as cold.
        if (!DropCaches()) {
            std::printf("cold runs need root (the page cache cannot be dropped here)\n");
            break;
        }
        const SearchRun ours = TimeSearch(window, root, m.pattern);
        // The caches are dropped again before each tool, so every side starts from disk.
        DropCaches();
        const double find = TimeProgram(QStringLiteral("find"), m.find);
        double fdTime = -1;
        if (!fd.isEmpty()) {
            DropCaches();
            fdTime = TimeProgram(fd, m.fd);
        }
        const QByteArray name = QByteArray(m.name) + " over " + root.toLocal8Bit() + ", cold";
        PrintRow(name.constData(), ours, find, fdTime, m.coldTarget, m.versus);
    }
    std::printf(
        "peak resident memory: %.1f MiB; workers read %lld folders ahead in the last "
        "search\n",
        PeakResidentKiB() / 1024.0,
        static_cast<long long>(window.Criteria().Search().lngFoldersReadAhead));
    return 0;
}

int GeneratedTree(const QString& root) {
    MakeTree(root);
    // Warm the caches so both sides read from memory.
    TimeProgram(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});

    QuietPrompter prompter;
    korvane::AppState state;
    state.platform.prompter = &prompter;
    korvane::frmSearch window(state);
    ApplyFirstStartOptions(state, window);

    korvane::bench::PrintTableHeader();
    double findSome = 1e9;
    SearchRun some{1e9, 0};
    for (int run = 0; run < 3; ++run) {
        // Matches 1% of the tree: 2,000 .txt names out of 200,000.
        findSome = std::min(findSome,
                            TimeProgram(QStringLiteral("find"),
                                        {root, QStringLiteral("-iname"), QStringLiteral("*.txt")}));
        const SearchRun once = TimeSearch(window, root, QStringLiteral("*.txt"));
        if (once.seconds < some.seconds)
            some = once;
    }
    // -1 leaves fd out, since it is not run on the generated tree.
    PrintRow("generated tree, 1% hits (*.txt)", some, findSome, -1, 1.25, "find -iname");

    double findAll = 1e9;
    SearchRun all{1e9, 0};
    for (int run = 0; run < 3; ++run) {
        findAll = std::min(
            findAll, TimeProgram(QStringLiteral("find"),
                                 {root, QStringLiteral("-type"), QStringLiteral("f"),
                                  QStringLiteral("-printf"), QStringLiteral("%p %s %T@ %m\\n")}));
        const SearchRun once = TimeSearch(window, root, QStringLiteral("*"));
        if (once.seconds < all.seconds)
            all = once;
    }
    PrintRow("generated tree, \"*\"", all, findAll, -1, 1.5, "find -printf");
    // The peak covers both searches and all of their runs.
    std::printf("peak resident memory: %.1f MiB\n", PeakResidentKiB() / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    korvane::PrepareProcessForLargeLists();  // as the program starts
    // Must be set before QApplication is built, because that is when the platform is chosen.
    // Offscreen lets the window run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // indexOf gives -1 when the option is absent, and index 0 is the program name, so only a real
    // option is > 0.
    const int tree = int(arguments.indexOf(QStringLiteral("--tree")));
    if (tree > 0) {
        if (tree + 1 >= arguments.size()) {
            std::fprintf(stderr, "usage: search_bench --tree DIR\n");
            return 2;
        }
        const int only = int(arguments.indexOf(QStringLiteral("--only")));
        // --only with no pattern after it falls through to the full real-tree measures.
        if (only > 0 && only + 1 < arguments.size())
            return OneSearch(QDir::cleanPath(arguments[tree + 1]), arguments[only + 1]);
        // cleanPath drops a trailing slash and "." parts, so the printed root matches the one
        // given to find and fd.
        return RealTree(QDir::cleanPath(arguments[tree + 1]));
    }
    if (argc > 1 && arguments[1].startsWith(QLatin1Char('-'))) {
        // An option it does not know is never taken for the folder to generate a tree in.
        std::fprintf(stderr, "usage: search_bench [ROOT] | --tree DIR [--only PATTERN]\n");
        return 2;
    }
    const QString root =
        argc > 1 ? arguments[1] : QDir::tempPath() + QStringLiteral("/korvane-search-bench");
    return GeneratedTree(root);
}
