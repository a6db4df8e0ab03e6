// Measures renaming in place against rename.ul (util-linux: one process, -o never overwrites) on
// a disk file system, best of three runs alternating with the tool in one run, with action
// logging on:
//   (a) 20,000 files in one folder, find "_" and replace it by "-" at its first occurrence
//       through RenameOnly, beside `rename.ul -o _ - <the same files>` on an identical copy;
//   (b) the same files renamed from a list of 20,000 names through RenameFromTextFile, beside
//       the same rename.ul run.
// Prints the times and the ratios. Then pages that never close what they open, each beside a
// plain read of the same file (best of three):
//   (c) RenameAsTitle on a 4 MB page whose <title> never closes, and on one without a title;
//   (d) RenameFromHTMLSearch with a 4 MB page of 10,000 links whose texts never end (one "</a>"
//       at its very end) and of 10,000 tags that never close, for 100 files they name.
//
//   rename_bench [FOLDER [a|b|c|d]]   (default /var/tmp/korvane-rename-bench)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include "generate/RenameAsTitle.h"
#include "generate/RenameFromHtmlSearch.h"
#include "generate/RenameFromTextFile.h"
#include "generate/RenameOnly.h"
#include "state/AppState.h"

namespace {

using namespace korvane;
using namespace korvane::bench;

// The number of files in cases (a) and (b). Select makes the selection's upper bound this count
// less one, so 20,000 files give 19,999.
constexpr int kFiles = 20000;
// The runs per case. Compare and BesidePlainRead keep the lowest time of these, so one slow run
// does not decide a figure.
constexpr int kRuns = 3;

// Find "_", replace "-", first occurrence, base name.
struct FindUnderscore : RenameOnlyOptions {
    // Only find and replace is ticked, so adding text at the start or end plays no part and
    // AddText stays empty.
    bool AddTicked() const override { return false; }
    bool FindReplaceTicked() const override { return true; }
    bool AddEndTicked() const override { return false; }
    QString AddText() const override { return {}; }
    QString FindText() const override { return QStringLiteral("_"); }
    QString ReplaceText() const override { return QStringLiteral("-"); }
    int NamePortionSelected() const override { return Prefix; }
    // Together with Prefix this asks for one "_" per name to be replaced, the same change
    // `rename.ul -o _ -` makes to the copy, so both sides rename img_00042_day.jpg away from its
    // img_ start.
    int OnceVsAllSelected() const override { return FirstOccurrence; }
};

// The duplicate rule given to every RenameContext below. The names produced in (a) and (b) are all
// distinct, so those cases give it no clash to settle.
struct AfterTheName : DuplicateRenameRule {
    QString RenameText() const override { return QStringLiteral("_1"); }
    int RenameEndValue() const override { return 1; }
};

// Pads the number to five digits, so every name has the same length and two underscores. For
// example, 42 gives img_00042_day.jpg and 19999 gives img_19999_day.jpg. MakeFiles, RenameUl and
// Select all rebuild the names from this function, so they agree.
QString FileName(int k) {
    return QStringLiteral("img_%1_day.jpg").arg(k, 5, 10, QLatin1Char('0'));
}

// A folder of kFiles empty files, on disk before the clock starts.
void MakeFiles(const QString& folder) {
    // Clears what an earlier run left, so the O_EXCL create below does not meet an old or already
    // renamed file.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int k = 0; k < kFiles; ++k) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + FileName(k));
        // O_EXCL fails when the name already exists, which is only reported. Files stay empty, so
        // only directory entries are made before sync.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            std::perror(path.constData());
        else
            ::close(fd);
    }
    ::sync();
}

// Runs a single rename.ul process over all 20,000 names. The names are relative, so the working
// directory must be set before start.
void RenameUl(const QString& folder) {
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("_"), QStringLiteral("-")};
    for (int k = 0; k < kFiles; ++k)
        arguments.push_back(FileName(k));
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral("rename.ul"), arguments);
    // Waits with no time limit. A failed start or a non-zero exit prints the tool's error output,
    // but the time is still taken by the caller.
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
        std::fprintf(stderr, "rename.ul failed: %s\n", tool.readAllStandardError().constData());
}

// Counts the plain files whose names start with prefix. With img_, what is left after a run is the
// files that were not renamed.
int Count(const QString& folder, const QString& prefix) {
    return int(QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files).size());
}

// Best of three, alternating which runs first; each run on fresh copies.
void Compare(const char* what, const QString& ours, const std::function<void()>& runOurs,
             const QString& theirs) {
    // Starts high so the first run's times always replace it.
    double bestOurs = 1e9;
    double bestTool = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // Both folders are rebuilt before every run, since a finished run leaves no img_ names to
        // rename.
        MakeFiles(ours);
        MakeFiles(theirs);
        double o = 0;
        double t = 0;
        // runOurs includes Select, so building the selection counts in korvane's time.
        const auto mine = [&] { o = Seconds(runOurs); };
        const auto tool = [&] { t = Seconds([&] { RenameUl(theirs); }); };
        // The first and third runs time korvane first and the second run times rename.ul first, so
        // neither side always follows the other's warmed caches.
        if (run % 2 == 0) {
            mine();
            tool();
        } else {
            tool();
            mine();
        }
        bestOurs = std::min(bestOurs, o);
        bestTool = std::min(bestTool, t);
        // The renamed counts come from the names left. If 0 files still start with img_, it prints
        // 20,000; if 5 were skipped, it prints 19,995.
        std::printf("  %s run %d: korvane %.3f s, rename.ul %.3f s (renamed: %d and %d)\n", what,
                    run + 1, o, t, kFiles - Count(ours, QStringLiteral("img_")),
                    kFiles - Count(theirs, QStringLiteral("img_")));
        std::fflush(stdout);
    }
    // A ratio above 1 means korvane was slower. For example, 0.900 s against 0.600 s prints 1.50.
    std::printf("%s: best korvane %.3f s, best rename.ul %.3f s, ratio %.2f\n\n", what, bestOurs,
                bestTool, bestOurs / bestTool);
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
}

// Rebuilds the selection as parallel arrays in which index k of each describes FileName(k). Every
// array gets one entry per file, so the indexes stay aligned.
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
    // The bound is the last index, not the count.
    selection.lngSelUBound = kFiles - 1;
    state.actionWindow.intDoEventsInterval = DoEventsInterval(kFiles);
}

// Writes bytes as the whole file. A failed open or a short write is reported, and QFile closes the
// file when it goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::perror(qPrintable(path));
}

// Reads a file whole, as a plain reader would: the yardstick for the page cases.
void PlainRead(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(qPrintable(path));
        return;
    }
    // Reads in 64 KiB chunks appended to one array, so the yardstick pays for holding the page in
    // memory as well as for the reads.
    QByteArray bytes(1 << 16, Qt::Uninitialized);
    QByteArray whole;
    for (ssize_t n; (n = ::read(fd, bytes.data(), size_t(bytes.size()))) > 0;)
        whole.append(bytes.constData(), n);
    ::close(fd);
}

// The best of three runs of `ours` beside the best of three plain reads of `page`.
void BesidePlainRead(const char* what, const QString& page, const std::function<void()>& ours) {
    double bestOurs = 1e9;
    double bestRead = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // In every run the plain read goes first, then ours, and each keeps its own lowest of
        // three.
        bestRead = std::min(bestRead, Seconds([&] { PlainRead(page); }));
        bestOurs = std::min(bestOurs, Seconds(ours));
    }
    std::printf("%s (%.1f MB): korvane %.4f s, plain read %.4f s\n", what,
                double(QFileInfo(page).size()) / 1e6, bestOurs, bestRead);
    std::fflush(stdout);
}

// Selects the files of `folder` named in `names`, made empty on disk.
void SelectNamed(AppState& state, const QString& folder, const QStringList& names) {
    // The folder may already hold the pages, which must survive. Existing files are selected as
    // they are and only missing ones are created.
    QDir().mkpath(folder);
    SelectionArrays& selection = state.selection;
    selection = SelectionArrays{};
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        // Short-circuit: an existing file is never opened, so its contents stay. A missing one is
        // opened for writing, which creates it empty.
        if (!file.exists() && !file.open(QIODevice::WriteOnly))
            std::perror(qPrintable(path));
        selection.strSelName.push_back(name);
        selection.strSelPathName.push_back(path);
        selection.blnSelIsFile.push_back(true);
        selection.strSelRelPath.push_back(name);
        selection.strSelShortPath.push_back(path);
        selection.blnSelNoDate.push_back(false);
    }
    // The bound is the last index, so 100 names give 99 and one page gives 0.
    selection.lngSelUBound = long(names.size()) - 1;
    state.actionWindow.intDoEventsInterval = DoEventsInterval(long(names.size()));
}

// 4 << 20 is 4,194,304 bytes, the size each generated page reaches or just passes.
constexpr int kPageBytes = 4 << 20;
// The links per page in (d). The page lambda splits kPageBytes among them.
constexpr int kLinks = 10000;

// Plain text with no tag in it, with CRLF line ends, used to pad the (c) pages.
QByteArray TextLine(int k) {
    return QStringLiteral("a line of the page, number %1, with nothing in it to find\r\n")
        .arg(k)
        .toLatin1();
}

}  // namespace

int main(int argc, char** argv) {
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // Each case block below runs only when wanted accepts its letter.
    const auto wanted = CaseWanted(argc, argv);
    SystemMounts mounts;
    const QString root = DiskBenchFolder(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                                  : QStringLiteral("/var/tmp/korvane-rename-bench"),
                                         "rename-bench", mounts);

    FileSystem fs;
    SystemClock clock;
    QuietPrompter prompter(QStringLiteral("All objects renamed"));
    AppState state;
    // Action logging is set up once, before any case, with the log under root.
    bench::SetUpActionState(state, fs, mounts, clock, prompter, root + QStringLiteral("/log"));
    state.options.blnAutoMode = true;

    // Both must live for the whole of main, because each case's lambda takes them by reference
    // into its RenameContext.
    FindUnderscore options;
    AfterTheName rule;
    const QString ours = root + QStringLiteral("/ours");
    const QString theirs = root + QStringLiteral("/rename-ul");

    if (wanted("a")) {
        // strAction is set once per case, before its first timed run, and stays for all three
        // runs.
        state.action.strAction = QStringLiteral("Rename");
        Compare(
            "(a) find and replace, 20,000 files", ours,
            [&] {
                Select(state, ours);
                // Only RenameOnly gets the find-and-replace options; the other cases pass nullptr.
                RenameContext context{{state, nullptr}, rule, &options};
                RenameOnly(context);
            },
            theirs);
    }

    if (wanted("b")) {
        state.action.strAction = QStringLiteral("RenameFromTextFile");
        const QString list = root + QStringLiteral("/names.txt");
        QByteArray names;
        // One name per CRLF line, so k = 7 gives photo-00007. A final *EOF line follows the
        // 20,000th name.
        for (int k = 0; k < kFiles; ++k)
            names += QStringLiteral("photo-%1\r\n").arg(k, 5, 10, QLatin1Char('0')).toUtf8();
        names += "*EOF";
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly) || file.write(names) != names.size())
            std::perror("names.txt");
        // Closed before Compare, so every byte is written before the list is read.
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

    if (wanted("c")) {
        state.action.strAction = QStringLiteral("RenameAsTitle");
        const QString folder = root + QStringLiteral("/title");
        // Cleared once for this case. Both pages are then written and reused by all of its timed
        // runs.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const auto page = [&](const char* name, const QByteArray& head) {
            QByteArray bytes = head;
            // Lines are added until the size is at least kPageBytes, so each page ends at or just
            // past 4,194,304 bytes.
            for (int k = 0; bytes.size() < kPageBytes; ++k)
                bytes += TextLine(k);
            WriteFile(folder + QLatin1Char('/') + QLatin1String(name), bytes);
        };
        // The title starts but never closes, so a search for its end runs through the whole page.
        page("unclosed.htm", "<html><head><title>A title that never closes\r\n");
        page("untitled.htm", "<html><head></head><body>\r\n");
        for (const char* name : {"unclosed.htm", "untitled.htm"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            BesidePlainRead(name, path, [&] {
                // The one-page selection is rebuilt inside the timed lambda.
                SelectNamed(state, folder, {QLatin1String(name)});
                RenameContext context{{state, nullptr}, rule, nullptr};
                RenameAsTitle(context);
            });
        }
        std::printf("\n");
    }

    if (wanted("d")) {
        state.action.strAction = QStringLiteral("RenameFromHTMLSearch");
        const QString folder = root + QStringLiteral("/links");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QStringList named;
        // Steps by kLinks / 100 = 100, giving 100 names from track00000.mp3 to track09900.mp3,
        // each also named by a link on the page.
        for (int k = 0; k < kLinks; k += kLinks / 100)
            named << QStringLiteral("track%1.mp3").arg(k, 5, 10, QLatin1Char('0'));
        const auto page = [&](const char* name, const char* link) {
            // 4,194,304 / 10,000 gives 419 bytes per link line.
            const int each = kPageBytes / kLinks;
            QByteArray bytes;
            for (int k = 0; k < kLinks; ++k) {
                // The template is a printf format whose two %05d both take k. For example, k = 42
                // gives track00042.mp3 and Track 00042.
                QByteArray one = QString::asprintf(link, k, k).toLatin1();
                // Pads with x so the line and its CRLF come to each bytes. qMax keeps the count
                // from going negative.
                one += QByteArray(qMax(0, each - int(one.size()) - 2), 'x') + "\r\n";
                bytes += one;
            }
            // The single </a> follows all 10,000 links, so no link text ends before the page does.
            WriteFile(folder + QLatin1Char('/') + QLatin1String(name), bytes + "</a>");
        };
        page("unended.htm", "<a href=\"track%05d.mp3\">Track %05d ");
        // The title attribute's quote never closes, so the tag itself never ends.
        page("unclosed.htm", "<a href=\"track%05d.mp3\" title=\"Track %05d ");
        for (const char* name : {"unended.htm", "unclosed.htm"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            BesidePlainRead(name, path, [&] {
                SelectNamed(state, folder, named);
                RenameContext context{{state, nullptr}, rule, nullptr};
                RenameFromHTMLSearch(context, path);
            });
        }
        std::printf("\n");
    }

    // If a rename above set the error flag, the path of the error log is printed.
    if (state.actionWindow.blnActionHadErrors)
        std::printf("some renames failed: see %s\n", qPrintable(state.paths.strErrorLogFile));
    // Both files are closed last, after every case has written to them.
    CloseActionLog(state);
    CloseProgramErrorFile(state);
    return 0;
}
