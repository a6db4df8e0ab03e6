// Times the writers at their limits, beside the tools that do the same bytes' work:
//  1. the full-path list and its " Extra Path Only" companion for 250,000 selected rows, beside
//     `sed 's/$/\r/'` writing the same two files from prepared LF lists;
//  2. 10,000 numbered folders made by Make Folders, beside `xargs mkdir` of the same names.
// Each is run five times; the best of each side and their ratio are printed. Nothing fails on
// a figure. Run by hand:  build/release/bench/writers_bench [rows] [folders] [work folder]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <deque>
#include <limits>

#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "generate/ActionNames.h"
#include "generate/GenerateContext.h"
#include "generate/ListWriter.h"
#include "generate/MakeFolders.h"
#include "state/AppState.h"

namespace {

using namespace korvane;

// Answers the input boxes from a script and every message with OK.
class ScriptedPrompter : public Prompter {
public:
    // Input boxes take their answers from the front of this queue. Once it is empty, every input
    // box returns nullopt.
    std::deque<QString> texts;
    // Every message box is answered with vbOK, so no confirmation stops a writer.
    int MsgBox(const QString&, int, const QString&) override { return vbOK; }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        if (texts.empty())
            return std::nullopt;
        QString text = texts.front();
        texts.pop_front();
        return text;
    }
    // File dialogs return empty strings and ShowPrompt returns 0; the timed paths are not expected
    // to need them.
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    int ShowPrompt(const PromptRequest&) override { return 0; }
};

// An action window that only counts what it is told.
// The writers never rename.
class NoRenames : public RenameRoutines {
public:
    // These empty overrides only satisfy RenameRoutines so that a GenerateContext can be built.
    void RenameOnly(GenerateContext&) override {}
    void RenameAsTitle(GenerateContext&) override {}
    void RenameFromHTMLSearch(GenerateContext&, const QString&) override {}
    void RenameFromSelfSearch(GenerateContext&, const QString&) override {}
    void RenameFromTextFile(GenerateContext&, const QString&) override {}
};

// `destination` stands in for the destination box: writers read it through DestinationText and may
// replace it through SetDestinationText. That is why each round sets it again.
class CountingWindow : public WriterWindow {
public:
    QString destination;
    int statuses = 0;
    // SetStatus and SetBusyCaption both add to `statuses`, so the printed count is their sum over
    // all rounds.
    void SetStatus(const QString&) override { ++statuses; }
    void Redraw() override {}
    QString DestinationText() const override { return destination; }
    void SetDestinationText(const QString& text) override { destination = text; }
    QString MainCaption() const override { return {}; }
    // The window reports Add EOF as ticked and comments, find-similar and find/replace as off,
    // with empty texts, so each round runs with the same options.
    bool AddEofTicked() const override { return true; }
    bool CommentsTicked() const override { return false; }
    bool FindSimilarTicked() const override { return false; }
    void SetFindSimilarTicked(bool) override {}
    QString DeviationText() const override { return {}; }
    bool FindReplaceTicked() const override { return false; }
    QString FindText() const override { return {}; }
    QString ReplaceText() const override { return {}; }
    QString AddText() const override { return {}; }
    void SetBusyCaption(const QString&) override { ++statuses; }
    void ReEnableFormForAction() override {}
    void Hide() override {}
};

// Converts the timer's nanoseconds to seconds as a double.
double Seconds(QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// Runs a program with its standard input and output from and to files; the seconds it took.
double RunTool(const QString& program, const QStringList& arguments, const QString& input,
               const QString& output, const QString& folder) {
    // An empty input or output path leaves that channel at QProcess's default instead of
    // redirecting it to a file.
    QProcess process;
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    // The working folder matters for `xargs mkdir`, whose relative names are created there.
    process.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // Waits with no timeout. A non-zero exit code is reported on stderr, but its time is still
    // returned and counted.
    process.waitForFinished(-1);
    const double took = Seconds(timer);
    if (process.exitCode() != 0)
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return took;
}

// Builds the whole UTF-8 text with '\n' after every line and writes it in one call.
void WriteLfList(const QString& path, const std::vector<QString>& lines) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    file.write(bytes);
}

}  // namespace

// Builds a platform with the real file system and fixed clock and mounts. It then times the list
// writer and Make Folders against sed and xargs over kRounds rounds each and prints the best times
// and their ratios.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // std::atoi turns an argument that is not a number into 0.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 250000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 10000;
    // QTemporaryDir replaces XXXXXX with unique characters and removes the folder when `scratch`
    // is destroyed at the end of main.
    QTemporaryDir scratch(argc > 3
                              ? QString::fromLocal8Bit(argv[3]) + QStringLiteral("/writers-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/writers-XXXXXX"));
    const QString work = scratch.path();
    constexpr int kRounds = 5;

    FileSystem fs;
    ScriptedPrompter prompter;
    // The clock is fixed at the start time, so every round sees the same time.
    FixedClock clock(QDateTime::currentDateTime());
    // The mount table holds one fixed ext4 drive at "/".
    FixedMounts mounts(
        {{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false}});
    AppState state;
    state.platform.fs = &fs;
    state.platform.prompter = &prompter;
    state.platform.clock = &clock;
    state.platform.mounts = &mounts;
    CountingWindow window;
    NoShortcutTargets shortcuts;
    NoPlaylistBranches playlist;
    NoRenames renames;
    // The context holds references to the locals above, which all live until main returns.
    GenerateContext context{state, window, shortcuts, playlist, renames};

    // ---- 1. the full-path list and its companion
    SelectionArrays& selection = state.selection;
    std::vector<QString> folderLines;
    for (int i = 0; i < rows; ++i) {
        // For example, i = 12345 gives "Artist 12/Album 34 (1985)": 12345 / 1000 = 12, 12345 / 10
        // % 100 = 34, and 60 + 12345 % 40 = 85. Every ten consecutive rows share an album.
        const QString folder = QStringLiteral("/home/user/Music/Artist %1/Album %2 (19%3)")
                                   .arg(i / 1000)
                                   .arg(i / 10 % 100)
                                   .arg(60 + i % 40);
        const QString name = QStringLiteral("%1 - Track title number %2.mp3").arg(i % 10).arg(i);
        selection.strSelName.push_back(name);
        selection.strSelPathName.push_back(folder + QLatin1Char('/') + name);
        // The short path is the same string as the full path.
        selection.strSelShortPath.push_back(selection.strSelPathName.back());
        selection.blnSelIsFile.push_back(true);
        folderLines.push_back(folder);
    }
    // lngSelUBound is the index of the last row, so rows - 1 selects all of them.
    selection.lngSelUBound = rows - 1;
    state.action.strAction = kPathAndNames;
    state.action.strCreateFileKind = kCreateTxt;
    // The LF inputs for sed: one full path per row, and the folder of each row in the same order.
    WriteLfList(work + QStringLiteral("/paths.lf"), selection.strSelPathName);
    WriteLfList(work + QStringLiteral("/folders.lf"), folderLines);

    double best = std::numeric_limits<double>::max();
    double bestTool = best;
    for (int round = 0; round < kRounds; ++round) {
        // Both outputs are removed before each round, so every round writes into the same empty
        // state as the first.
        QFile::remove(work + QStringLiteral("/list.txt"));
        QFile::remove(work + QStringLiteral("/list Extra Path Only.txt"));
        // Set again each round because the writer may have changed the destination through
        // SetDestinationText.
        window.destination = work + QStringLiteral("/list.txt");
        QElapsedTimer timer;
        timer.start();
        // Only the writer call is inside the timing; its outcome is checked after the time is
        // taken.
        const WriteOutcome outcome = CopyToTextFile(context, ReplacePolicy::NewFileOnly);
        best = std::min(best, Seconds(timer));
        if (outcome != WriteOutcome::Written)
            std::fprintf(stderr, "the list was not written\n");

        // The C++ literal passes s/$/\r/ to sed, which adds a CR before each line end. The two
        // runs are added together as one tool time.
        const double sed = RunTool(QStringLiteral("sed"), {QStringLiteral("s/$/\\r/")},
                                   work + QStringLiteral("/paths.lf"),
                                   work + QStringLiteral("/sed-list.txt"), work) +
                           RunTool(QStringLiteral("sed"), {QStringLiteral("s/$/\\r/")},
                                   work + QStringLiteral("/folders.lf"),
                                   work + QStringLiteral("/sed-companion.txt"), work);
        bestTool = std::min(bestTool, sed);
    }
    // The ratio is writer time over sed time, so a value above 1 means the writer was slower.
    std::printf(
        "full-path list + companion, %d rows: %.3f s; sed: %.3f s; ratio %.2f "
        "(status shown %d times in %d runs)\n",
        rows, best, bestTool, best / bestTool, window.statuses, kRounds);

    // ---- 2. numbered folders
    QFile names(work + QStringLiteral("/names.lf"));
    names.open(QIODevice::WriteOnly);
    // The pattern's length sets the zero padding, so every name from 1 to `folders` has the same
    // width.
    const QString pattern = NumericFolderPattern(1, folders);
    for (int i = 1; i <= folders; ++i)
        names.write(QString::number(i).rightJustified(pattern.size(), QLatin1Char('0')).toUtf8() +
                    '\n');
    names.close();
    state.action.strAction = kMakeFolders;
    best = std::numeric_limits<double>::max();
    bestTool = best;
    for (int round = 0; round < kRounds; ++round) {
        const QString ours = work + QStringLiteral("/ours");
        const QString theirs = work + QStringLiteral("/theirs");
        // Both folders are removed and made again each round, so neither side finds folders left
        // by an earlier round.
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
        QDir().mkpath(ours);
        QDir().mkpath(theirs);
        window.destination = ours;
        // Three answers, read in this order by the input boxes that MakeFolders shows; `folders`
        // is the last one.
        prompter.texts = {QStringLiteral("N"), QStringLiteral("1"), QString::number(folders)};
        QElapsedTimer timer;
        timer.start();
        MakeFolders(context);
        best = std::min(best, Seconds(timer));
        // xargs runs in `theirs`, so mkdir creates the names there.
        bestTool = std::min(bestTool, RunTool(QStringLiteral("xargs"), {QStringLiteral("mkdir")},
                                              work + QStringLiteral("/names.lf"), {}, theirs));
        // Counts only folders directly inside `ours`, and does so after the timing so the count is
        // not measured.
        if (QDir(ours).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() != folders)
            std::fprintf(stderr, "Make Folders made the wrong number of folders\n");
    }
    std::printf("Make Folders, %d numbered folders: %.3f s; xargs mkdir: %.3f s; ratio %.2f\n",
                folders, best, bestTool, best / bestTool);
    return 0;
}
