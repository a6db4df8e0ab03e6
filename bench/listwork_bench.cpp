// Times the result-list work at the list's limit of 250,000 rows: a column sort with regrouping
// (through the main window, as a header click runs it), the version sort, the selection rebuild
// over every row selected, and selecting by keys with the counters following. Run by hand:
// build/.../bench/listwork_bench [rows]
// With LISTWORK_STAGES=<column> it first times each stage of one sort on its own.
// On a machine shared with other work, run it several times and take the median.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <ctime>
#include <random>

#include "BenchTable.h"
#include "app/ui/frmSearch.h"
#include "common/ProcessSetup.h"
#include "common/platform/Clock.h"
#include "common/platform/Prompter.h"
#include "results/Grouping.h"
#include "results/ResultList.h"
#include "results/Sorting.h"
#include "state/AppState.h"

namespace {

class SilentPrompter : public korvane::Prompter {
public:
    int MsgBox(const QString&, int, const QString&) override { return korvane::vbOK; }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    int ShowPrompt(const korvane::PromptRequest&) override { return 0; }
};

void Fill(korvane::ResultListModel& model, int rows) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> folderPick(0, 2499);
    std::uniform_int_distribution<int> namePick(0, 59999);
    std::uniform_int_distribution<qint64> sizePick(0, 5'000'000'000LL);
    std::uniform_int_distribution<int> versionPick(0, 30);
    const char* extensions[] = {"txt", "mp3", "jpg", "dll", "pdf", "cpp", "h"};
    std::vector<korvane::ResultRow> batch;
    batch.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        korvane::ResultRow row;
        const QString folder =
            QStringLiteral("/home/user/data/f%1/sub%2").arg(folderPick(random)).arg(i % 7);
        row.folder = model.InternFolder(folder, folder);
        // One name in eight holds letters beyond ASCII, as a music collection's do.
        row.name = QStringLiteral("%1 %2.%3")
                       .arg(i % 8 == 0 ? QStringLiteral("Édith à l'Opéra") : QStringLiteral("file"))
                       .arg(namePick(random))
                       .arg(QLatin1String(extensions[i % 7]));
        row.size = sizePick(random);
        row.date = 1'600'000'000 + sizePick(random) % 100'000'000;
        const char* types[] = {
            "plain text document", "MP3 audio", "JPEG image", "Windows library", "PDF document",
            "C++ source code",     ""};
        row.typeText = model.InternText(QString::fromLatin1(types[i % 7]));
        const int v = versionPick(random);
        if (v > 0) {
            row.versionText =
                model.InternText(QStringLiteral(" %1.%2. 0.%3").arg(v).arg(v % 4).arg(i % 3));
        }
        row.relativeCut = std::uint16_t(16);
        batch.push_back(std::move(row));
    }
    model.AppendRows(std::move(batch));
    model.FlushPending();
}

}  // namespace

int main(int argc, char* argv[]) {
    korvane::PrepareProcessForLargeLists();  // as the program starts
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 250000;
    // Text columns sort in the language's order; the C locale of a build machine would time
    // the plain order of the characters instead.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    SilentPrompter prompter;
    korvane::FixedClock clock(QDateTime::currentDateTime());
    korvane::AppState state;
    state.platform.prompter = &prompter;
    state.platform.clock = &clock;
    korvane::frmSearch window(state);
    window.show();
    korvane::ResultListModel& model = window.ResultList().ResultModel();
    Fill(model, rows);
    state.columns.blnSorted = false;
    // The name order is worked out on every core this process may use; "cpu" below is the
    // time of the window's thread alone.
    std::printf("rows: %d, cores: %d\n", rows, QThread::idealThreadCount());

    // Wall time, and the time this thread ran (the fairer figure on a busy machine).
    struct Timer {
        QElapsedTimer wall;
        double cpuStart = 0;
        static double Cpu() {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
        }
        void start() {
            wall.start();
            cpuStart = Cpu();
        }
    } timer;
    auto report = [&](const char* what, double budgetMs) {
        const double ms = double(timer.wall.nsecsElapsed()) / 1e6;
        const double cpu = Timer::Cpu() - timer.cpuStart;
        if (budgetMs <= 0) {
            std::printf("%-48s %7.1f ms wall %7.1f ms cpu\n", what, ms, cpu);
            return;
        }
        std::printf("%-40s %7.1f ms wall %7.1f ms cpu  (budget %.0f ms)%s\n", what, ms, cpu,
                    budgetMs, cpu > budgetMs ? "  OVER" : "");
    };

    if (qEnvironmentVariableIsSet("LISTWORK_STAGES")) {
        // Each stage of a sort on its own, to see where the time goes.
        const int column = qEnvironmentVariableIntValue("LISTWORK_STAGES");
        timer.start();
        const auto keys = korvane::ColumnKeys(model, column);
        report("  stage: keys", 0);
        timer.start();
        const auto order =
            korvane::SortedRowOrder(model, column, false, keys, korvane::RowsWithText(model));
        report("  stage: sort", 0);
        timer.start();
        long items = 0;
        const auto grouped = korvane::GroupedOrder(order, keys, items);
        report("  stage: group order", 0);
        timer.start();
        model.Rearrange(grouped);
        report("  stage: model rearrange", 0);
        timer.start();
        QApplication::processEvents();
        report("  stage: events after reset (view)", 0);
        timer.start();
        const auto names = korvane::ColumnKeys(model, korvane::NameColumn);
        report("  stage: keys (Name)", 0);
        timer.start();
        korvane::RemoveUnusedListItems(model, nullptr);
        report("  stage: remove spacers", 0);
        QApplication::processEvents();
    }
    // A click on every column the user can show (each twice, so both orders are sorted), then
    // the version sort; first with grouping (Fast Sort unticked: the target), then without.
    // Each time includes the events that follow the click, where the list view lays itself out
    // again and paints.
    auto* fastSort = window.findChild<QCheckBox*>(QStringLiteral("chkFastSort"));
    auto* list = window.findChild<QTreeView*>(QStringLiteral("lstMain"));
    double worstMs = 0;
    int worstColumn = 0;
    double versionMs = 0;
    double worstFastMs = 0;
    for (const bool grouping : {true, false}) {
        fastSort->setChecked(!grouping);
        std::printf("%s\n", grouping ? "with grouping (Fast Sort unticked):"
                                     : "without grouping (Fast Sort ticked):");
        for (int column = 0; column <= korvane::intLastOptionColumn; ++column) {
            for (int click = 0; click < 2; ++click) {
                timer.start();
                window.ResultList().lstMain_ColumnClick(column + 1);
                QApplication::processEvents();
                list->viewport()->repaint();
                const double ms = double(timer.wall.nsecsElapsed()) / 1e6;
                const QByteArray what = QByteArray(grouping ? "sort + regroup (" : "sort (") +
                                        korvane::ColumnHeader(column).left(28).toLatin1() +
                                        (click ? ") again" : ")");
                report(what.constData(), 0);
                double& worst = grouping ? worstMs : worstFastMs;
                if (ms > worst) {
                    worst = ms;
                    if (grouping)
                        worstColumn = column;
                }
            }
        }
        timer.start();
        window.ResultList().cmdDoVersionSort_Click();
        QApplication::processEvents();
        list->viewport()->repaint();
        const double ms = double(timer.wall.nsecsElapsed()) / 1e6;
        report(grouping ? "version sort + regroup" : "version sort", 0);
        if (grouping)
            versionMs = ms;
    }

    list->selectAll();
    timer.start();
    window.ResultList().BuildFileArray();
    report("BuildFileArray, all rows selected", 200);
    std::printf("selected entries: %ld, groups shown: %ld\n", state.selection.lngSelUBound + 1,
                window.ResultList().GroupCount());
    timer.start();
    window.ResultList().cmdSelectReverse_Click();
    window.ResultList().cmdSelectAllFiles_Click();
    report("Reverse, then All Files", 500);

    // The selection by keys, each key with the events that follow it, where the list paints and
    // the counters follow: Home and Shift+End over every row, then Shift+Up and Space row by row.
    const QLabel* filesSelected = window.ResultList().Counters().lblNumOfFilesSelected;
    auto key = [&](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Space carries its text, as a keyboard's does: the list looks rows up by what is typed.
        const QString text = code == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(list, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QApplication::sendEvent(list, &release);
        QApplication::processEvents();
    };
    list->setFocus();
    key(Qt::Key_Home);
    timer.start();
    key(Qt::Key_End, Qt::ShiftModifier);
    report("Shift+End over every row", 200);
    std::printf("files selected shown: %s\n", qPrintable(filesSelected->text()));
    timer.start();
    for (int i = 0; i < 100; ++i)
        key(Qt::Key_Up, Qt::ShiftModifier);
    report("Shift+Up, 100 times", 0);
    std::printf("files selected shown: %s\n", qPrintable(filesSelected->text()));
    timer.start();
    for (int i = 0; i < 100; ++i) {
        key(Qt::Key_Down, Qt::ControlModifier);
        key(Qt::Key_Space);
    }
    report("Ctrl+Down and Space, 100 times", 0);
    std::printf("files selected shown: %s\n", qPrintable(filesSelected->text()));

    char figure[128];
    korvane::bench::PrintTableHeader();
    std::snprintf(figure, sizeof figure,
                  "slowest %.0f ms (%s); version sort %.0f ms; no grouping: slowest %.0f ms",
                  worstMs, qPrintable(korvane::ColumnHeader(worstColumn)), versionMs, worstFastMs);
    korvane::bench::PrintTableRow("sort and regroup on any column, 250,000 rows", figure,
                                  "<= 0.4 s", worstMs <= 400 && versionMs <= 400);
    return 0;
}
