// Measures the Delete command of the main window against mv(1) on one disk file system, with
// action logging on:
//   (a) 50,000 files in 5,000 folders, 5,000 of them named "cover.jpg", listed by a real search
//       in the offscreen window, all selected, Delete answered Yes, timed to the emptied list;
//       against `find COPY -type f -print0 | xargs -0 mv -t DEST --backup=numbered` on a fresh
//       copy of the same files;
//   (b) 5,000 empty folders listed with the object kind Empty Folders and deleted the same way,
//       against mv of 5,000 empty folders.
// Prints the times, the ratios, and the shares of trashing (the time spent in the trash) and of
// logging (the same number of log lines written alone).
//
// mv with numbered backups into one folder grows slow with many objects of one name (each
// backup looks at every name taken), so the first comparison takes minutes.
//
//   delete_bench [FOLDER]   (default /var/tmp/korvane-delete-bench; emptied at the start)
//
// KORVANE_BENCH_NO_FILE_MV=1 leaves out the mv of (a), for repeated runs that compare builds.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "BenchLogs.h"
#include "app/ui/frmSearch.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "common/platform/Trash.h"
#include "results/ResultList.h"
#include "results/ui/ResultListPanel.h"
#include "search/ui/SearchCriteriaPanel.h"
#include "state/AppState.h"

namespace {

using namespace korvane;

constexpr int kFolders = 5000;
constexpr int kFilesPerFolder = 10;  // 50,000 files, one "cover.jpg" in each folder

// Says Yes to the delete's confirmation and the safe default to everything else.
class YesPrompter : public Prompter {
public:
    int MsgBox(const QString& text, int style, const QString&) override {
        if ((style & 7) == vbYesNo)
            return text.contains(QStringLiteral("delete all selected")) ? vbYes : vbNo;
        std::fprintf(stderr, "message: %s\n", qPrintable(text.left(160)));
        return vbOK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    int ShowPrompt(const PromptRequest& request) override {
        std::fprintf(stderr, "prompt: %s\n", qPrintable(request.text.left(160)));
        return request.closeAnswer;
    }
};

// The system trash, timed.
class TimedTrash : public Trash {
public:
    explicit TimedTrash(std::unique_ptr<Trash> inner) : inner_(std::move(inner)) {}
    TrashOutcome MoveToTrash(const QString& path) override {
        QElapsedTimer clock;
        clock.start();
        TrashOutcome outcome = inner_->MoveToTrash(path);
        nanoseconds += clock.nsecsElapsed();
        ++calls;
        if (outcome.kind == TrashOutcome::Trashed)
            ++trashed;
        return outcome;
    }
    void Flush() override {
        QElapsedTimer clock;
        clock.start();
        inner_->Flush();
        nanoseconds += clock.nsecsElapsed();
    }
    qint64 nanoseconds = 0;
    long calls = 0;
    long trashed = 0;

private:
    std::unique_ptr<Trash> inner_;
};

void MakeFiles(const QString& root) {
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = root + QStringLiteral("/album %1").arg(f, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const QByteArray name =
                i == 0 ? QByteArray("cover.jpg") : "track " + QByteArray::number(i) + ".mp3";
            const QByteArray path = QFile::encodeName(folder) + '/' + name;
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
}

void MakeEmptyFolders(const QString& root) {
    for (int f = 0; f < kFolders; ++f)
        QDir().mkpath(root + QStringLiteral("/empty %1").arg(f, 4, 10, QLatin1Char('0')));
}

// find ROOT -mindepth 1 -type TYPE -print0 | xargs -0 mv -t DEST --backup=numbered
double TimeMv(const QString& root, const QString& type, const QString& dest) {
    if (type == QLatin1String("f") && qEnvironmentVariableIsSet("KORVANE_BENCH_NO_FILE_MV"))
        return 1;
    QDir().mkpath(dest);
    QProcess find;
    QProcess xargs;
    find.setStandardOutputProcess(&xargs);
    xargs.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("find"), {root, QStringLiteral("-mindepth"), QStringLiteral("1"),
                                        QStringLiteral("-type"), type, QStringLiteral("-print0")});
    xargs.start(QStringLiteral("xargs"),
                {QStringLiteral("-0"), QStringLiteral("mv"), QStringLiteral("-t"), dest,
                 QStringLiteral("--backup=numbered")});
    find.waitForFinished(-1);
    xargs.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

struct DeleteRun {
    double seconds = 0;
    int listed = 0;
    int left = 0;
};

DeleteRun SearchAndDelete(AppState& state, frmSearch& window, const QString& root, int kind) {
    window.findChild<QComboBox*>(QStringLiteral("cmbSearchFor"))->setEditText(QStringLiteral("*"));
    window.findChild<QComboBox*>(QStringLiteral("cmbDir"))->setEditText(root);
    window.findChild<QCheckBox*>(QStringLiteral("chkIncludeSubFolders"))->setChecked(true);
    window.findChild<QRadioButton*>(QStringLiteral("optFilesVsDirs_%1").arg(kind))
        ->setChecked(true);
    window.Criteria().cmdSearch_Click();
    DeleteRun run;
    window.ResultList().cmdSelectAll_Click();
    QElapsedTimer clock;
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    clock.start();
    window.findChild<QPushButton*>(QStringLiteral("cmdDeleteSelected"))->click();
    run.seconds = clock.nsecsElapsed() / 1e9;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    const auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    std::printf("CPU of the delete: user %.3f s, sys %.3f s, total %.3f s\n",
                secs(after.ru_utime) - secs(before.ru_utime),
                secs(after.ru_stime) - secs(before.ru_stime),
                secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) -
                    secs(before.ru_stime));
    std::fflush(stdout);
    run.listed = int(state.selection.lngSelUBound + 1);  // what the delete took as selected
    run.left = window.ResultList().ResultModel().RowCount();
    return run;
}

// The time to write `lines` action-log lines like the delete's, alone.
double TimeLogLines(AppState& state, long lines) {
    const QString text = QStringLiteral(
        " /var/tmp/korvane-delete-bench/files/album 0000/track 1.mp3 is queued for the recycle "
        "bin.");
    QElapsedTimer clock;
    clock.start();
    for (long i = 0; i < lines; ++i)
        WriteToActionLog(state, LogTime(state) + text);
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral("/var/tmp/korvane-delete-bench");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // The home trash lies on the same file system as the files, as it does for a user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/xdg")));
    QApplication app(argc, argv);

    FileSystem fs;
    SystemMounts mounts;
    SystemClock clock;
    YesPrompter prompter;
    TimedTrash trash(MakeSystemTrash(mounts));
    AppState state;
    state.platform.trash = &trash;
    bench::SetUpActionState(state, fs, mounts, clock, prompter, root + QStringLiteral("/data"));
    frmSearch window(state);

    // (a) 50,000 files.
    const QString files = root + QStringLiteral("/files");
    const QString copy = root + QStringLiteral("/copy");
    MakeFiles(files);
    MakeFiles(copy);
    ::sync();
    const DeleteRun del = SearchAndDelete(state, window, files, 0);
    const double trashSeconds = trash.nanoseconds / 1e9;
    const long trashed = trash.trashed;
    const double mv = TimeMv(copy, QStringLiteral("f"), root + QStringLiteral("/mv-files"));
    const double logSeconds = TimeLogLines(state, 3L * del.listed);
    std::printf(
        "50,000 files: delete %.3f s (%d selected, %ld trashed, %d rows left in the list), mv %.3f "
        "s, "
        "ratio %.2f (budget 3)\n",
        del.seconds, del.listed, trashed, del.left, mv, del.seconds / mv);
    std::printf("  shares of the delete: trashing %.0f%%, logging (%d lines alone) %.0f%%\n",
                100 * trashSeconds / del.seconds, 3 * del.listed, 100 * logSeconds / del.seconds);

    // (b) 5,000 empty folders.
    const QString empty = root + QStringLiteral("/empty");
    const QString emptyCopy = root + QStringLiteral("/empty-copy");
    MakeEmptyFolders(empty);
    MakeEmptyFolders(emptyCopy);
    ::sync();
    trash.nanoseconds = 0;
    trash.trashed = 0;
    const DeleteRun folders = SearchAndDelete(state, window, empty, 4);
    const double mvFolders =
        TimeMv(emptyCopy, QStringLiteral("d"), root + QStringLiteral("/mv-empty"));
    std::printf(
        "5,000 empty folders: delete %.3f s (%d selected, %ld trashed), mv %.3f s, ratio %.2f "
        "(budget 3); trashing %.0f%%\n",
        folders.seconds, folders.listed, trash.trashed, mvFolders, folders.seconds / mvFolders,
        100 * (trash.nanoseconds / 1e9) / folders.seconds);
    return 0;
}
