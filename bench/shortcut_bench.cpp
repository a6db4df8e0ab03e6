// Measures reading shortcuts for the seven shortcut columns against find(1) piped to
// xargs cat, on 20,000 generated ".lnk" and ".url" files in 200 folders, and prints both.
//
//   shortcut_bench [ROOT]   (default: $TMPDIR/korvane-shortcut-bench; the tree is kept for reuse)
//
// Two figures: the search engine's walk of "*.lnk|*.url" with every hit read into its seven
// columns (what a search with the columns shown does, short of drawing the rows), and the
// reading of the 20,000 files alone.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "search/SearchEngine.h"
#include "shell/ShellLink.h"
#include "shell/ShortcutTargetFilter.h"
#include "state/AppState.h"

#include "BenchSupport.h"

namespace {

// Each of the 200 folders gets 100 shortcuts, so the tree holds 200 × 100 = 20,000 files.
constexpr int kFolders = 200;
constexpr int kShortcutsPerFolder = 100;  // half ".lnk", half ".url": 20,000 in all

using korvane::bench::QuietPrompter;

// Returns true only when the file opened and every byte was written. MakeTree does not look at the
// result.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker file is written only after every folder is filled. A run stopped halfway leaves no
// marker, so the next run generates the whole tree again; WriteOnly truncates the files that are
// already there.
void MakeTree(const QString& root) {
    const QString marker = root + QStringLiteral("/.complete");
    if (QFile::exists(marker))
        return;
    std::printf("generating the shortcuts in %s ...\n", qPrintable(root));
    for (int f = 0; f < kFolders; ++f) {
        // The field width is 3 with '0' padding, so f = 7 gives "folder 007" and the folder names
        // sort in numeric order.
        const QString folder = root + QStringLiteral("/folder %1").arg(f, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < kShortcutsPerFolder; ++i) {
            const QString stem =
                folder + QStringLiteral("/item %1").arg(i, 3, 10, QLatin1Char('0'));
            // Even i writes a ".lnk" and odd i writes a ".url", so each folder holds 50 of each.
            if (i % 2 == 0) {
                korvane::ShellLink link = korvane::ShellLink::Create();
                // The setters below put any error text into `why`; it is not read afterwards.
                QString why;
                link.SetTarget(QStringLiteral("/opt/programs/tool %1/bin/run-%2").arg(f).arg(i),
                               QString(), &why);
                link.SetText(korvane::LinkText::Description,
                             QStringLiteral("Starts tool %1, copy %2").arg(f).arg(i), &why);
                link.SetText(korvane::LinkText::Arguments, QStringLiteral("--profile=%1").arg(i),
                             &why);
                link.SetText(korvane::LinkText::WorkingDir,
                             QStringLiteral("/opt/programs/tool %1").arg(f), &why);
                link.SetIconLocation(
                    QStringLiteral("/usr/share/icons/tool%1.png,%2").arg(f).arg(i % 5), &why);
                // Items whose i is a multiple of 4 get show command 3 and all others get 1. Both
                // values have names in the strWindowStyleName table that main fills.
                link.SetShowCommand(i % 4 == 0 ? 3 : 1);
                // i % 26 adds 0 to 25 to the base value, so neighbouring items carry different hot
                // keys.
                link.SetHotKey(0x0641 + std::uint16_t(i % 26));
                WriteFile(stem + QStringLiteral(".lnk"), link.Serialize());
            } else {
                // The INI text uses CRLF line ends. For odd i from 1 to 99, HotKey runs from 1601
                // to 1699 and IconIndex is i % 7; for example, i = 15 gives IconIndex=1 and
                // HotKey=1615.
                WriteFile(stem + QStringLiteral(".url"),
                          QStringLiteral("[InternetShortcut]\r\nURL=https://example.org/%1/%2\r\n"
                                         "IconIndex=%3\r\nIconFile=/usr/share/icons/web.ico\r\n"
                                         "HotKey=%4\r\n")
                              .arg(f)
                              .arg(i)
                              .arg(i % 7)
                              .arg(1600 + i)
                              .toUtf8());
            }
        }
    }
    // An empty file is enough, because only its existence is tested.
    WriteFile(marker, QByteArray());
}

// find ROOT -name '*.lnk' -o -name '*.url' | xargs cat >/dev/null, the root handed to the
// shell as an argument.
double TimeFindAndCat(const QString& root) {
    // The root is passed as "$1" rather than pasted into the script, so spaces in it stay one
    // argument; the extra "sh" fills $0.
    QProcess pipeline;
    QElapsedTimer clock;
    clock.start();
    pipeline.start(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("find \"$1\" -name '*.lnk' -o -name '*.url' | xargs cat "
                                   ">/dev/null"),
                    QStringLiteral("sh"), root});
    // Waits with no timeout and does not check the exit status. The measured time also includes
    // starting the shell.
    pipeline.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

// Lists every hit of the walk with its seven shortcut columns read.
class ColumnsHost : public korvane::SearchHost {
public:
    // Keeps a reference to the filter, so the filter must outlive the host; in main it does.
    explicit ColumnsHost(korvane::ShortcutTargetFilter& filter) : filter_(filter) {}
    int rows = 0;
    int filled = 0;
    QStringList paths;

    // A row is counted only when the filter accepts the hit and fills `fields`. The method returns
    // true for every hit, whether it passed or not.
    bool AddFileRow(const korvane::SearchHit& hit) override {
        korvane::LinkFields fields;
        if (filter_.FoundFileMeetsLinkTargetCriteria(hit.path, QString(), &fields)) {
            ++rows;
            // The bool adds 0 or 1. It counts rows that have both a target and a hot key read.
            filled += !fields.strLinkTarget.isEmpty() && !fields.strLinkHotKey.isEmpty();
            paths << hit.path;
        }
        return true;
    }
    // The display callbacks do nothing, so the timing covers the walk and the column reads but no
    // drawing.
    bool AddFolderRow(const korvane::SearchHit&) override { return true; }
    void ShowCurrentFolder(const QString&, bool) override {}
    void ShowSearchFor(const QString&) override {}
    void ShowExamined(qint64, qint64) override {}
    void ShowFound(qint64, qint64, bool) override {}
    void ShowSearching() override {}
    void SearchEndedEarly(bool) override {}
    void SelectNone() override {}
    void Yield() override {}
    void ShowSkippedNotice(korvane::SkippedNotice, const QString&) override {}

private:
    korvane::ShortcutTargetFilter& filter_;
};

}  // namespace

// Generates or reuses the tree and warms the caches. It then takes the best of three runs for the
// find pipeline, the search with columns, and a re-read of the same files, and prints them with
// their ratios.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // argv[1] is decoded with the local 8-bit codec.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::tempPath() + QStringLiteral("/korvane-shortcut-bench");
    MakeTree(root);
    // The time of this first run is thrown away.
    TimeFindAndCat(root);  // warm the caches so both sides read from memory

    QuietPrompter prompter;
    korvane::FileSystem fs;
    korvane::SystemClock clock;
    korvane::AppState state;
    // Raw pointers to locals of main, which live until main returns.
    state.platform.prompter = &prompter;
    state.platform.fs = &fs;
    state.platform.clock = &clock;
    // Eight entries, with names only at positions 1, 3 and 7; the generated links use show
    // commands 1 and 3.
    state.strWindowStyleName = {QString(), QStringLiteral("Normal"),
                                QString(), QStringLiteral("Maximized"),
                                QString(), QString(),
                                QString(), QStringLiteral("Minimized")};
    // One filter is used by every run and by the reading pass.
    korvane::ShortcutTargetFilter filter(state);

    // The best of three runs of each, so a busy moment of the machine does not decide.
    double baseline = 1e9;
    double search = 1e9;
    double reading = 1e9;
    int rows = 0;
    int filled = 0;
    QStringList paths;
    for (int run = 0; run < 3; ++run) {
        baseline = std::min(baseline, TimeFindAndCat(root));

        // A new host and engine each round, so rows, filled and paths start from zero.
        ColumnsHost host(filter);
        korvane::SearchEngine engine(state, host);
        korvane::SearchCriteria criteria;
        criteria.kind = korvane::FindFiles;
        criteria.includeSubFolders = true;
        engine.SetCriteria(criteria);
        // The folder and pattern lists are written from index 1 up to their counts: one folder and
        // the two patterns.
        state.searchFolders.strSearchFolder[1] = root;
        state.searchFolders.intSearchFolderCount = 1;
        state.searchFor.strSearchFor[1] = QStringLiteral("*.lnk");
        state.searchFor.strSearchFor[2] = QStringLiteral("*.url");
        state.searchFor.intSearchForCount = 2;
        QElapsedTimer timer;
        timer.start();
        // Runs the walk to its end. Every hit is read into its columns inside AddFileRow, so the
        // measured time includes those reads.
        engine.RunSearchLoops();
        search = std::min(search, timer.nsecsElapsed() / 1e9);
        // Each round replaces these, so the printed counts are those of the last round.
        rows = host.rows;
        filled = host.filled;
        paths = host.paths;

        // Re-reads exactly the paths the walk accepted, with the same filter and without the walk.
        // The gap between the two figures is the cost of the walk itself.
        timer.restart();
        korvane::LinkFields fields;
        for (const QString& path : paths)
            filter.FoundFileMeetsLinkTargetCriteria(path, QString(), &fields);
        reading = std::min(reading, timer.nsecsElapsed() / 1e9);
    }
    std::printf("find | xargs cat:                 %.3f s\n", baseline);
    // The "budget 2" is only printed; nothing compares the ratio with it.
    std::printf(
        "walk *.lnk|*.url, columns read:   %.3f s (%d rows, %d with target and hot key), "
        "ratio %.2f (budget 2)\n",
        search, rows, filled, search / baseline);
    // The cast to qlonglong matches %lld whatever integer type paths.size() returns.
    std::printf("reading the %lld shortcuts alone: %.3f s, ratio %.2f\n", qlonglong(paths.size()),
                reading, reading / baseline);
    // Exits with 0 whatever the figures are.
    return 0;
}
