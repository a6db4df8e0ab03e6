// Measures a real search in the main window (offscreen) against find(1) on a generated tree of
// about 200,000 files in 20,000 folders, and prints both times, their ratio and the peak memory.
//
//   search_bench [ROOT]     (default: $TMPDIR/korvane-search-bench; the tree is kept for reuse)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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

double TimeFind(const QStringList& arguments) {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("find"), arguments);
    find.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

struct SearchRun {
    double seconds = 0;
    int rows = 0;
};

SearchRun TimeSearch(korvane::frmSearch& window, const QString& root, const QString& pattern) {
    auto* searchFor = window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"));
    auto* location = window.findChild<QComboBox*>(QStringLiteral("cmbDir"));
    window.findChild<QCheckBox*>(QStringLiteral("chkIncludeSubFolders"))->setChecked(true);
    searchFor->setEditText(pattern);
    location->setEditText(root);
    QElapsedTimer clock;
    clock.start();
    window.Criteria().cmdSearch_Click();
    SearchRun run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.rows = window.ResultList().ResultModel().RowCount();
    return run;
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

    // The best of three runs of each, so a busy moment of the machine does not decide.
    double findSome = 1e9;
    SearchRun some{1e9, 0};
    for (int run = 0; run < 3; ++run) {
        findSome =
            std::min(findSome, TimeFind({root, QStringLiteral("-iname"), QStringLiteral("*.txt")}));
        const SearchRun once = TimeSearch(window, root, QStringLiteral("*.txt"));
        if (once.seconds < some.seconds)
            some = once;
    }
    std::printf(
        "1%% of the names (*.txt): search %.3f s (%d rows), find -iname %.3f s, ratio %.2f "
        "(budget 1.25)\n",
        some.seconds, some.rows, findSome, some.seconds / findSome);

    double findAll = 1e9;
    SearchRun all{1e9, 0};
    for (int run = 0; run < 3; ++run) {
        findAll = std::min(findAll,
                           TimeFind({root, QStringLiteral("-type"), QStringLiteral("f"),
                                     QStringLiteral("-printf"), QStringLiteral("%s %T@ %p\\n")}));
        const SearchRun once = TimeSearch(window, root, QStringLiteral("*"));
        if (once.seconds < all.seconds)
            all = once;
    }
    std::printf(
        "every file (*):      search %.3f s (%d rows), find -printf %.3f s, ratio %.2f "
        "(budget 1.5)\n",
        all.seconds, all.rows, findAll, all.seconds / findAll);
    std::printf("peak resident memory: %.1f MiB\n", PeakResidentKiB() / 1024.0);
    return 0;
}
