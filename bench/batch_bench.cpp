// Times the list-driven batch runs of the Tools menu in the real main window (offscreen), with
// action logging on, beside the shell loops that do the same work:
//   (a) "Automated Object Move (Sort)": 200 search lines, each naming one file of a generated
//       tree of 20,000 files, moved to four destinations (a destination list of four folders and
//       "*REPEAT"); beside a script of one
//       `find ROOT -iname PATTERN -exec mv -n -t DEST {} +` per line on a fresh copy of the tree.
//       The window's own cost per step is printed too: the time the action window is up (the
//       move included), beside the same search run alone.
//   (b) "Automated PlayList Generator - Full Path": the same 200 lines over the tree, one
//       playlist each in one folder; beside a script of `find ROOT -iname PATTERN > NAME.m3u`.
// The prompter answers as a user would (OK, the two lists, "R", "n", Yes). Figures only: nothing
// fails on them.
//
//   batch_bench [FOLDER]   (default /var/tmp/korvane-batch-bench; emptied at the start)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <memory>

#include "BenchLogs.h"
#include "BenchTable.h"
#include "app/ui/frmSearch.h"
#include "app/ui/frmSearchBatch.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "common/platform/Trash.h"
#include "search/ui/SearchCriteriaPanel.h"
#include "state/AppState.h"

namespace {

using namespace korvane;

constexpr int kTopFolders = 20;
constexpr int kSubFolders = 20;
constexpr int kFilesPerFolder = 50;  // 20 × 20 × 50 = 20,000 files
constexpr int kLines = 200;
constexpr int kDestinations = 4;

// Answers a run's questions as its user would; counts the other messages.
class RunPrompter : public Prompter {
public:
    std::deque<QString> openAnswers;
    QString folderAnswer;
    int otherMessages = 0;
    int MsgBox(const QString& text, int style, const QString&) override {
        if ((style & 7) == vbYesNo)
            return vbYes;
        if ((style & 7) == vbOKCancel)
            return vbOK;
        if (!text.endsWith(QLatin1String("is complete."))) {
            ++otherMessages;
            std::fprintf(stderr, "message: %s\n", qPrintable(text.left(160)));
        }
        return vbOK;
    }
    std::optional<QString> InputBox(const QString& prompt, const QString&,
                                    const QString&) override {
        if (prompt.startsWith(QLatin1String("Select S")))
            return QStringLiteral("R");
        return QStringLiteral("n");
    }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override {
        if (openAnswers.empty())
            return {};
        const QString answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return folderAnswer; }
    int ShowPrompt(const PromptRequest& request) override {
        ++otherMessages;
        std::fprintf(stderr, "prompt: %s\n", qPrintable(request.text.left(160)));
        return request.closeAnswer;
    }
};

// Adds up the time the action window is shown: the share of a step that is the window's.
class ActionWindowClock : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object->objectName() == QLatin1String("frmDialog")) {
            if (event->type() == QEvent::Show && !shown_) {
                shown_ = true;
                ++showings;
                clock_.start();
            } else if (event->type() == QEvent::Hide && shown_) {
                shown_ = false;
                nanoseconds += clock_.nsecsElapsed();
            }
        }
        return false;
    }
    qint64 nanoseconds = 0;
    int showings = 0;

private:
    QElapsedTimer clock_;
    bool shown_ = false;
};

QString TargetName(int line) {
    return QStringLiteral("target_%1.mp3").arg(line, 4, 10, QLatin1Char('0'));
}

// What the user types: the name in capitals with a wildcard extension, so both sides match
// without regard to case.
QString Pattern(int line) {
    return QStringLiteral("TARGET_%1.*").arg(line, 4, 10, QLatin1Char('0'));
}

// 20,000 empty files in 400 folders two levels deep; the 200 targets spread over them.
void MakeTree(const QString& root) {
    int file = 0;
    for (int t = 0; t < kTopFolders; ++t) {
        for (int s = 0; s < kSubFolders; ++s) {
            const QString folder = root + QStringLiteral("/artist %1/album %2").arg(t).arg(s);
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesPerFolder; ++i, ++file) {
                // Every hundredth file is a target: 200 of 20,000.
                const QString name = file % 100 == 0 ? TargetName(file / 100)
                                                     : QStringLiteral("track %1.mp3").arg(file);
                const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
                const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }
}

QString Destination(const QString& base, int line) {
    return base + QStringLiteral("/D%1").arg(line % kDestinations + 1);
}

void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.write(text.toUtf8());
}

// Single-quoted for sh.
QString Quoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

double RunScript(const QString& script) {
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sh"), {script});
    shell.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (shell.exitCode() != 0)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(script),
                     shell.readAllStandardError().constData());
    return seconds;
}

int CountFiles(const QString& folder) {
    int count = 0;
    for (int d = 1; d <= kDestinations; ++d) {
        count += int(QDir(folder + QStringLiteral("/D%1").arg(d))
                         .entryList(QDir::Files | QDir::NoDotAndDotDot)
                         .size());
    }
    return count;
}

double Seconds(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/var/tmp/korvane-batch-bench");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/xdg")));
    QApplication app(argc, argv);

    FileSystem fs;
    SystemMounts mounts;
    SystemClock clock;
    RunPrompter prompter;
    std::unique_ptr<Trash> trash = MakeSystemTrash(mounts);
    AppState state;
    state.platform.trash = trash.get();
    bench::SetUpActionState(state, fs, mounts, clock, prompter, root + QStringLiteral("/data"));
    frmSearch window(state);
    ActionWindowClock actionWindow;
    app.installEventFilter(&actionWindow);

    const QString moveTree = root + QStringLiteral("/move-tree");
    const QString shellTree = root + QStringLiteral("/shell-tree");
    const QString listTree = root + QStringLiteral("/list-tree");
    for (const QString& tree : {moveTree, shellTree, listTree})
        MakeTree(tree);
    const QString moveDest = root + QStringLiteral("/move-dest");
    const QString shellDest = root + QStringLiteral("/shell-dest");
    for (int d = 1; d <= kDestinations; ++d) {
        QDir().mkpath(moveDest + QStringLiteral("/D%1").arg(d));
        QDir().mkpath(shellDest + QStringLiteral("/D%1").arg(d));
    }
    const QString playlists = root + QStringLiteral("/playlists");
    const QString shellPlaylists = root + QStringLiteral("/shell-playlists");
    QDir().mkpath(playlists);
    QDir().mkpath(shellPlaylists);

    // The lists of the runs and the shell scripts.
    QString searchList;
    QString moveScript;
    QString listScript;
    for (int line = 0; line < kLines; ++line) {
        searchList += Pattern(line) + QStringLiteral("\r\n");
        moveScript += QStringLiteral("find %1 -iname %2 -exec mv -n -t %3 {} +\n")
                          .arg(Quoted(shellTree), Quoted(Pattern(line)),
                               Quoted(Destination(shellDest, line)));
        listScript += QStringLiteral("find %1 -iname %2 > %3\n")
                          .arg(Quoted(listTree), Quoted(Pattern(line)),
                               Quoted(shellPlaylists + QStringLiteral("/TARGET_%1._000000.m3u")
                                                           .arg(line, 4, 10, QLatin1Char('0'))));
    }
    searchList += QStringLiteral("*EOF\r\n");
    QString destinationList;
    for (int d = 0; d < kDestinations; ++d)
        destinationList += Destination(moveDest, d) + QStringLiteral("\r\n");
    destinationList += QStringLiteral("*REPEAT\r\n");
    const QString searchPath = state.paths.strDataFolder + QStringLiteral("/search list.txt");
    const QString destinationPath =
        state.paths.strDataFolder + QStringLiteral("/destination list.txt");
    WriteText(searchPath, searchList);
    WriteText(destinationPath, destinationList);
    const QString moveScriptPath = root + QStringLiteral("/move.sh");
    const QString listScriptPath = root + QStringLiteral("/list.sh");
    WriteText(moveScriptPath, moveScript);
    WriteText(listScriptPath, listScript);
    ::sync();

    SearchCriteriaPanel& criteria = window.Criteria();
    criteria.SelectObjectKind(int(FindFiles));
    criteria.SetIncludeSubFolders(true);

    // The searches of the move alone, no action after them: what a step costs before the window.
    criteria.SetDirText(moveTree);
    QElapsedTimer timer;
    timer.start();
    for (int line = 0; line < kLines; ++line) {
        criteria.SetSearchForText(Pattern(line));
        criteria.cmdSearch_Click();
    }
    const double searchesAlone = Seconds(timer);

    // (a) The automated move.
    criteria.SetDirText(moveTree);
    prompter.openAnswers = {searchPath, destinationPath};
    timer.restart();
    window.Batch().mnuTools_AutomatedMove()->trigger();
    const double moveRun = Seconds(timer);
    const double actionWindowSeconds = actionWindow.nanoseconds / 1e9;
    const int moveShowings = actionWindow.showings;
    const int moved = CountFiles(moveDest);
    const double shellMove = RunScript(moveScriptPath);
    const int shellMoved = CountFiles(shellDest);

    // (b) The full-path playlist run.
    criteria.SetDirText(listTree);
    prompter.openAnswers = {searchPath};
    prompter.folderAnswer = playlists;
    actionWindow.nanoseconds = 0;
    actionWindow.showings = 0;
    timer.restart();
    window.Batch().mnuTools_AutomatedPlayListGen_Full()->trigger();
    const double listRun = Seconds(timer);
    const double listWindowSeconds = actionWindow.nanoseconds / 1e9;
    const int written =
        int(QDir(playlists).entryList({QStringLiteral("*.m3u")}, QDir::Files).size());
    const double shellList = RunScript(listScriptPath);

    std::printf("Automated move: %d lines, 20,000 files, %d destinations\n", kLines, kDestinations);
    std::printf("  run %.3f s (%d files moved, %d action windows), shell loop %.3f s (%d moved)\n",
                moveRun, moved, moveShowings, shellMove, shellMoved);
    std::printf(
        "  per step: %.2f ms in all, of which the action window %.2f ms (move included); "
        "the same search alone, without a run, %.2f ms\n",
        1000 * moveRun / kLines, 1000 * actionWindowSeconds / kLines,
        1000 * searchesAlone / kLines);
    std::printf(
        "Full-path playlist run: run %.3f s (%d playlists, %d action windows, %.2f ms per "
        "window), shell loop %.3f s\n",
        listRun, written, actionWindow.showings,
        actionWindow.showings ? 1000 * listWindowSeconds / actionWindow.showings : 0.0, shellList);
    std::printf("Other messages and prompts: %d\n\n", prompter.otherMessages);

    bench::PrintTableHeader();
    char figure[128];
    std::snprintf(figure, sizeof figure, "%.2f s vs %.2f s = %.2f×", moveRun, shellMove,
                  moveRun / shellMove);
    bench::PrintTableRow("automated move, 200 lines, 20,000 files", figure, "≤ 1.5× find+mv",
                         moveRun <= 1.5 * shellMove);
    std::snprintf(figure, sizeof figure, "%.2f ms of %.2f ms a step",
                  1000 * actionWindowSeconds / kLines, 1000 * moveRun / kLines);
    bench::PrintTableRow("  action window's share of a step", figure, "does not dominate",
                         2 * actionWindowSeconds < moveRun);
    std::snprintf(figure, sizeof figure, "%.2f s vs %.2f s = %.2f×", listRun, shellList,
                  listRun / shellList);
    bench::PrintTableRow("full-path playlist run, 200 lines", figure, "≤ 1.5× find > m3u",
                         listRun <= 1.5 * shellList);
    return 0;
}
