// Measures a real search in the main window (offscreen) against find(1) on a generated tree of
// about 200,000 files in 20,000 folders, and prints both times and processor times, their ratios
// and the peak memory.
//
//   search_bench [ROOT]     (default: $TMPDIR/korvane-search-bench; the tree is kept for reuse)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "app/ui/frmSearch.h"
#include "common/platform/Prompter.h"
#include "results/ResultList.h"
#include "search/FolderReader.h"
#include "state/AppState.h"

namespace {

constexpr int kTopFolders = 200;
constexpr int kSubFolders = 100;     // per top folder: 20,200 folders in all
constexpr int kFilesPerFolder = 10;  // in every subfolder: 200,000 files

// Answers every question with its safe default, so the run never waits.
class QuietPrompter : public korvane::Prompter {
public:
    int MsgBox(const QString& text, int style, const QString&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text.left(120)));
        return (style & 7) == korvane::vbYesNo ? korvane::vbNo : korvane::vbOK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    int ShowPrompt(const korvane::PromptRequest& request) override { return request.closeAnswer; }
};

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
            for (int f = 0; f < kFilesPerFolder; ++f, ++fileNumber) {
                // One name in a hundred ends in ".txt".
                const char* ext = fileNumber % 100 == 0 ? "txt" : (fileNumber % 3 ? "dat" : "mp3");
                const QByteArray path = QFile::encodeName(sub) + QByteArray("/item_") +
                                        QByteArray::number(fileNumber) + "." + ext;
                const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                if (fd >= 0) {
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

// Elapsed time and the processor time spent, which a busy machine disturbs less.
struct Timing {
    double seconds = 1e9;
    double cpu = 1e9;
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Timing TimeFind(const QStringList& arguments) {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("find"), arguments);
    find.waitForFinished(-1);
    return {clock.nsecsElapsed() / 1e9, CpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
}

struct SearchRun {
    Timing time;
    int rows = 0;
};

SearchRun TimeSearch(korvane::frmSearch& window, const QString& root, const QString& pattern) {
    auto* searchFor = window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"));
    auto* location = window.findChild<QComboBox*>(QStringLiteral("cmbDir"));
    window.findChild<QCheckBox*>(QStringLiteral("chkIncludeSubFolders"))->setChecked(true);
    // Measured without regrouping the list (Fast Sort, ticked from the start), so the figures
    // are those of the search itself.
    window.findChild<QCheckBox*>(QStringLiteral("chkFastSort"))->setChecked(true);
    searchFor->setEditText(pattern);
    location->setEditText(root);
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    window.Criteria().cmdSearch_Click();
    SearchRun run;
    run.time = {clock.nsecsElapsed() / 1e9, CpuSeconds(RUSAGE_SELF) - cpuBefore};
    run.rows = window.ResultList().ResultModel().RowCount();
    return run;
}

// Five rounds of each; the least elapsed and the least processor time, so a busy moment of the
// machine does not decide.
void Compare(korvane::frmSearch& window, const QString& root, const QString& pattern,
             const QStringList& findArguments, const char* what, const char* findWhat,
             double budget) {
    Timing find;
    Timing search;
    int rows = 0;
    for (int round = 0; round < 5; ++round) {
        const Timing f = TimeFind(findArguments);
        find = {std::min(find.seconds, f.seconds), std::min(find.cpu, f.cpu)};
        const SearchRun once = TimeSearch(window, root, pattern);
        search = {std::min(search.seconds, once.time.seconds), std::min(search.cpu, once.time.cpu)};
        rows = once.rows;
    }
    std::printf(
        "%s search %.3f s (%d rows), %s %.3f s, ratio %.2f (budget %.2f); processor "
        "time %.3f s against %.3f s, ratio %.2f\n",
        what, search.seconds, rows, findWhat, find.seconds, search.seconds / find.seconds, budget,
        search.cpu, find.cpu, search.cpu / find.cpu);
}

// Reading every folder of the tree as the search reads it, names checked and taken: the least
// processor time of five rounds.
void TimeFolderReading(const QString& root) {
    QStringList folders{root};
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    double best = 1e9;
    qsizetype names = 0;
    for (int round = 0; round < 5; ++round) {
        names = 0;
        const double before = CpuSeconds(RUSAGE_SELF);
        for (const QString& folder : folders) {
            korvane::FolderListing listing;
            korvane::ReadFolder(folder, &listing);
            names += qsizetype(listing.entries.size());
        }
        best = std::min(best, CpuSeconds(RUSAGE_SELF) - before);
    }
    std::printf("reading %lld folders (%lld names): processor time %.3f s\n",
                static_cast<long long>(folders.size()), static_cast<long long>(names), best);
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::tempPath() + QStringLiteral("/korvane-search-bench");
    MakeTree(root);
    // Warm the caches so both sides read from memory.
    TimeFind({root, QStringLiteral("-type"), QStringLiteral("f")});

    QuietPrompter prompter;
    korvane::AppState state;
    state.platform.prompter = &prompter;
    korvane::frmSearch window(state);

    Compare(window, root, QStringLiteral("*.txt"),
            {root, QStringLiteral("-iname"), QStringLiteral("*.txt")},
            "1% of the names (*.txt):", "find -iname", 1.25);
    Compare(window, root, QStringLiteral("*"),
            {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"),
             QStringLiteral("%s %T@ %p\\n")},
            "every file (*):     ", "find -printf", 1.5);
    TimeFolderReading(root);
    std::printf("peak resident memory: %.1f MiB\n", PeakResidentKiB() / 1024.0);
    return 0;
}
