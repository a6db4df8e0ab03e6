// Measures the possible-duplicate lines of a 500-entry playlist with similar names over a tree
// of 50,000 files in 5,000 folders, beside one `find ROOT -type f` of the same tree in the same
// run, and prints both times, their ratio, the folder listings read and the lines written.
//
//   playlist_similar_bench [ROOT]   (default: $TMPDIR/korvane-playlist-bench; kept for reuse)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "playlists/PlaylistWriter.h"
#include "state/AppState.h"

#include "BenchSupport.h"

namespace {

constexpr int kTopFolders = 50;
constexpr int kSubFolders = 99;      // per top folder: 50 + 4,950 = 5,000 folders
constexpr int kFilesPerFolder = 10;  // in every subfolder: 49,500 files, and 500 at the tops
constexpr int kEntries = 500;

const char* const kArtists[] = {"Aurora Lane", "Blue Harbor", "Cinder Road", "Delta Moon",
                                "Echo Park",   "Frost Hill",  "Golden Age",  "Hollow Pines"};
const char* const kWords[] = {"Night",   "River",  "Summer",  "Falling", "Lights", "Home",
                              "Dancing", "Shadow", "Morning", "Stars",   "Rain",   "Fire"};

using korvane::bench::QuietPrompter;

// The title of song `n`: an artist and two or three words, so names are alike but not equal.
QString Title(int n) {
    const int a = n % 8;
    const int w1 = (n / 8) % 12;
    const int w2 = (n / 96) % 12;
    QString title = QString::fromLatin1(kArtists[a]) + QStringLiteral(" - ") +
                    QString::fromLatin1(kWords[w1]) + QLatin1Char(' ') +
                    QString::fromLatin1(kWords[w2]);
    if (n % 5 == 0)
        title += QStringLiteral(" ") + QString::fromLatin1(kWords[(n / 7) % 12]);
    return title + QStringLiteral(" %1").arg(n % 1000, 3, 10, QLatin1Char('0'));
}

void Touch(const QString& path, int size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror("open");
        return;
    }
    if (::ftruncate(fd, size) != 0)
        std::perror("ftruncate");
    ::close(fd);
}

void MakeTree(const QString& root) {
    const QString marker = root + QStringLiteral("/.complete");
    if (QFile::exists(marker))
        return;
    std::printf("generating the tree in %s ...\n", qPrintable(root));
    int n = 0;
    for (int t = 0; t < kTopFolders; ++t) {
        const QString top = root + QStringLiteral("/Collection %1").arg(t, 2, 10, QLatin1Char('0'));
        QDir().mkpath(top);
        for (int e = 0; e < kEntries / kTopFolders; ++e) {
            // The playlist's own songs, named with a year-rank.
            const int song = t * (kEntries / kTopFolders) + e;
            Touch(top + QStringLiteral("/1999-%1 ").arg(song % 1000, 3, 10, QLatin1Char('0')) +
                      Title(song) + QStringLiteral(".mp3"),
                  4'000'000 + song);
        }
        for (int s = 0; s < kSubFolders; ++s) {
            const QString sub = top + QStringLiteral("/Album %1").arg(s, 2, 10, QLatin1Char('0'));
            QDir().mkpath(sub);
            for (int f = 0; f < kFilesPerFolder; ++f, ++n) {
                // Copies of the playlist's songs now and then, the rest other songs.
                const int song = n % 17 == 0 ? (n / 17) % kEntries : kEntries + n;
                const QString suffix = n % 34 == 0 ? QStringLiteral(" (Live)") : QString();
                Touch(sub + QLatin1Char('/') + Title(song) + suffix + QStringLiteral(".mp3"),
                      4'000'000 + (n % 900'000));
            }
        }
    }
    QFile flag(marker);
    if (!flag.open(QIODevice::WriteOnly))
        std::perror("marker");
}

double TimeFind(const QString& root) {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::tempPath() + QStringLiteral("/korvane-playlist-bench");
    MakeTree(root);

    // The playlist: the songs at the tops of the collections.
    std::vector<QString> entries;
    for (int t = 0; t < kTopFolders; ++t) {
        const QString top = root + QStringLiteral("/Collection %1").arg(t, 2, 10, QLatin1Char('0'));
        for (const QString& name : QDir(top).entryList(QDir::Files, QDir::Name))
            entries.push_back(top + QLatin1Char('/') + name);
    }

    korvane::FileSystem fs;
    QuietPrompter prompter;
    korvane::AppState state;
    state.platform.fs = &fs;
    state.platform.prompter = &prompter;
    state.action.strAction = QStringLiteral("Path and Names");
    korvane::PlaylistWriter writer(state);

    // Warm both alike: find first, then the same run again for the figures.
    TimeFind(root);
    const double findSeconds = TimeFind(root);

    QElapsedTimer timer;
    timer.start();
    writer.BeginFile(root + QStringLiteral("/bench.m3u"));
    writer.Search().ForgetListings();
    writer.Search().SetRoot(root);
    long lines = 0;
    bool ticked = true;
    for (const QString& entry : entries) {
        QStringList found;
        writer.PossibleDuplicateLines(entry.section(QLatin1Char('/'), -1), entry, entry,
                                      QStringLiteral("400000"), ticked, &found);
        lines += found.size();
    }
    const double ourSeconds = double(timer.nsecsElapsed()) / 1e9;

    std::printf("entries %zu, possible-duplicate lines %ld\n", entries.size(), lines);
    std::printf("folder listings read: %ld\n", writer.Search().ListingCount());
    std::printf("find -type f: %.3f s\n", findSeconds);
    std::printf("similar names: %.3f s\n", ourSeconds);
    std::printf("ratio: %.1f (budget 20)\n", ourSeconds / findSeconds);
    return 0;
}
