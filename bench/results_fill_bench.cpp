// Fills the result list with the rows of a generated tree and compares the time with `find`
// listing the same tree. Usage: results_fill_bench [files] [folder]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "BenchTable.h"
#include "common/ProcessSetup.h"
#include "common/platform/FileSystem.h"
#include "results/ResultList.h"
#include "results/ResultRows.h"
#include "results/Sorting.h"
#include "state/AppState.h"

using namespace korvane;

namespace {

// Bytes the allocator has handed out and not had back: what the rows hold, whatever memory the
// allocator keeps for reuse.
long HeapBytesInUse() {
    return long(mallinfo2().uordblks);
}

void MakeTree(const QString& root, int files) {
    const int perFolder = 500;
    for (int i = 0; i < files; ++i) {
        const QString folder =
            root +
            QStringLiteral("/Folder %1/Album %2").arg(i / (perFolder * 20)).arg(i / perFolder);
        if (i % perFolder == 0)
            QDir().mkpath(folder);
        const QByteArray path = QFile::encodeName(
            folder + QStringLiteral("/%1 Artist - Title number %2.mp3").arg(1980 + i % 40).arg(i));
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

struct Walked {
    int files = 0;
    qint64 nameChars = 0;
};

// The walk a search makes: each folder read once, each file looked up once for size and date,
// each file handed to the row builder.
void Walk(const QString& folder, ResultRows* rows, Walked* walked) {
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir)
        return;
    std::vector<QString> subfolders;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st {};
        if (::fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString entryName = QFile::decodeName(name);
        if (S_ISDIR(st.st_mode)) {
            subfolders.push_back(folder + QLatin1Char('/') + entryName);
            continue;
        }
        ++walked->files;
        walked->nameChars += entryName.size();
        if (rows) {
            const QString path = folder + QLatin1Char('/') + entryName;
            FoundObject found{qint64(st.st_size), QDateTime::fromSecsSinceEpoch(st.st_mtime),
                              kAttrArchive};
            (void)rows->GetFileInfoForList(entryName, folder, folder, path, path,
                                           rows->search.intSearchForIndex == 1, found);
        }
    }
    ::closedir(dir);
    for (const auto& sub : subfolders)
        Walk(sub, rows, walked);
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcessForLargeLists();  // as the program starts
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 250000;
    QTemporaryDir temp;
    const QString root = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    if (!QDir(root).exists() || QDir(root).isEmpty()) {
        QDir().mkpath(root);
        std::printf("making %d files under %s ...\n", files, qPrintable(root));
        MakeTree(root, files);
    }

    // `find` first, then our fill, then `find` again; the better find time counts. Two finds: one
    // listing names only, and one reading every file's size, time and mode as a row does, which
    // is the same work as the fill.
    auto timeFind = [&](bool details) {
        QElapsedTimer timer;
        timer.start();
        QProcess find;
        QStringList arguments = {root, QStringLiteral("-type"), QStringLiteral("f")};
        if (details)
            arguments << QStringLiteral("-printf") << QStringLiteral("%p %s %T@ %m\n");
        find.start(QStringLiteral("find"), arguments);
        find.waitForFinished(-1);
        const qint64 lines = find.readAllStandardOutput().count('\n');
        const qint64 ms = timer.elapsed();
        std::printf("find%s: %lld files in %lld ms\n", details ? " -printf" : "",
                    static_cast<long long>(lines), static_cast<long long>(ms));
        return ms;
    };
    const qint64 find1 = timeFind(false);
    const qint64 printf1 = timeFind(true);

    AppState state;
    FileSystem fs;
    state.platform.fs = &fs;
    ResultListModel model;
    ResultRows rows(state, model);
    rows.search.strSearchFolder = root;
    rows.search.strCurrentFolder = root;

    {
        QElapsedTimer walkTimer;
        walkTimer.start();
        Walked bare;
        Walk(root, nullptr, &bare);
        std::printf("walk alone (read and stat, no rows): %lld ms\n",
                    static_cast<long long>(walkTimer.elapsed()));
    }

    const long before = HeapBytesInUse();
    QElapsedTimer timer;
    timer.start();
    Walked walked;
    Walk(root, &rows, &walked);
    model.FlushPending();
    const qint64 fillMs = timer.elapsed();
    const long after = HeapBytesInUse();
    const qint64 find2 = timeFind(false);
    const qint64 printf2 = timeFind(true);
    const qint64 findMs = std::min(find1, find2);
    const qint64 printfMs = std::min(printf1, printf2);

    // Bytes per row beyond the names: QString data of each name is 16 bytes of header, the
    // characters and a terminator, rounded to 8.
    const double rowsCount = double(model.RowCount());
    const double nameBytes = double(walked.nameChars) * 2 + rowsCount * (16 + 2 + 6);
    const double heapPerRow = (after - before - nameBytes) / rowsCount;
    std::printf("fill: %d rows in %lld ms; find %lld ms, find -printf %lld ms\n", model.RowCount(),
                static_cast<long long>(fillMs), static_cast<long long>(findMs),
                static_cast<long long>(printfMs));
    std::printf("memory: %.0f heap bytes per row beyond the names (model's own count %.0f)\n",
                heapPerRow, double(model.ApproximateBytes()) / rowsCount);
    timer.restart();
    qint64 characters = 0;
    const int readRows = std::min(1000, model.RowCount());
    for (int row = 0; row < readRows; ++row) {
        for (int column = 0; column < kListColumnCount; ++column)
            characters += model.CellText(row, column).size();
    }
    std::printf("read every cell of %d rows: %lld ms (%lld characters)\n", readRows,
                static_cast<long long>(timer.elapsed()), static_cast<long long>(characters));

    // What a sort by Year-Rank reads: the cell of every row.
    timer.restart();
    qint64 ranked = 0;
    for (int row = 0; row < model.RowCount(); ++row)
        ranked += model.CellText(row, YRYearRank).isEmpty() ? 0 : 1;
    const qint64 yearRankMs = timer.elapsed();
    std::printf("Year-Rank cell of every row: %lld ms (%lld with one)\n",
                static_cast<long long>(yearRankMs), static_cast<long long>(ranked));
    timer.restart();
    for (int row = 0; row < model.RowCount(); ++row)
        ranked += model.CellText(row, YRYearRank).isEmpty() ? 0 : 1;
    std::printf("Year-Rank cell of every row again (kept): %lld ms\n",
                static_cast<long long>(timer.elapsed()));

    // What the list keeps between sorts (the name order, the Year-Rank cells) counts too.
    (void)SortedRowOrder(model, SizeSubItem, false, ColumnKeys(model, SizeSubItem),
                         RowsWithText(model));
    const double keptPerRow = (double(HeapBytesInUse() - before) - nameBytes) / rowsCount;
    std::printf("memory with what a sort keeps: %.0f heap bytes per row beyond the names\n",
                keptPerRow);

    // A second Search-For entry over the same tree: every object is already listed.
    rows.search.intSearchForIndex = 2;
    timer.restart();
    Walked again;
    Walk(root, &rows, &again);
    std::printf("second entry over the same tree (duplicate check): %lld ms, rows still %d\n",
                static_cast<long long>(timer.elapsed()), model.RowCount());

    char figure[128];
    bench::PrintTableHeader();
    const double fillRatio = printfMs > 0 ? double(fillMs) / double(printfMs) : 0.0;
    const double namesRatio = findMs > 0 ? double(fillMs) / double(findMs) : 0.0;
    std::snprintf(figure, sizeof figure, "%lld ms, find -printf %lld ms: %.2fx (names only %.2fx)",
                  static_cast<long long>(fillMs), static_cast<long long>(printfMs), fillRatio,
                  namesRatio);
    bench::PrintTableRow("fill of 250,000 rows (results_fill_bench)", figure, "<= 2x find -printf",
                         fillRatio <= 2.0);
    std::snprintf(figure, sizeof figure, "%lld ms", static_cast<long long>(yearRankMs));
    bench::PrintTableRow("Year-Rank of 250,000 rows", figure, "<= 0.3 s", yearRankMs <= 300);
    std::snprintf(figure, sizeof figure, "%.0f bytes per row (%.0f after a sort)", heapPerRow,
                  keptPerRow);
    bench::PrintTableRow("memory", figure, "<= 150 bytes per row beyond the names",
                         std::max(heapPerRow, keptPerRow) <= 150);
    return 0;
}
