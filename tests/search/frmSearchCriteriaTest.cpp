/*
 * Drives the search window frmSearch through its widgets the way a user would: text is typed into
 * the combo boxes and the Search button is clicked. The test then reads the questions recorded by
 * the prompter, the result list, the count labels, the action log and the error log. SetUp builds
 * a small tree under "docs" plus a sibling "docs2". It wires the prompter and a fixed clock into
 * AppState and opens the action log in a separate folder, and only then creates and shows the
 * window. Refused searches must ask once, write no start line and leave the form unlocked.
 * Searches that run must list, count and log what they found.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/ui/frmSearch.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "results/ResultList.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/PermissionsBind.h"
#include "support/QtPrinters.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Answers like FakePrompter, and can run something while a question is open (as a user would
// click while a message box shows).
class ReentrantPrompter : public test::FakePrompter {
public:
    // A one-shot action run during the next message box, standing in for a click made while a
    // question is open.
    std::function<void()> whileAsking;
    // The action is moved out and cleared before it runs. If the action itself leads to another
    // MsgBox, that call finds nothing to run and cannot loop.
    int MsgBox(const QString& text, int style, const QString& title) override {
        if (whileAsking) {
            auto action = std::move(whileAsking);
            whileAsking = nullptr;
            action();
        }
        // The answer and the record of the question come from the base prompter after the action,
        // so a question asked inside the action is recorded first.
        return FakePrompter::MsgBox(text, style, title);
    }
};

class frmSearchCriteriaTest : public ::testing::Test {
protected:
    // Each file gets a one-byte body. "docs2" exists so that the overlap test can pair two folders
    // whose names share a prefix.
    void SetUp() override {
        tree.AddFile(QStringLiteral("docs/readme.txt"), "r");
        tree.AddFile(QStringLiteral("docs/notes.md"), "n");
        tree.AddFile(QStringLiteral("docs/image.png"), "i");
        tree.AddFile(QStringLiteral("docs/sub/deep.txt"), "d");
        tree.AddFolder(QStringLiteral("docs2"));
        // The prompter and clock go into the state before the window is built from it.
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        state.options.blnFileLog = true;
        state.paths.strDataFolder = logs.root();
        state.paths.strActionLogFile = logs.path(QStringLiteral("action.log"));
        // The action log is opened and marked ready before the window exists, so the window's
        // first log line has somewhere to go.
        OpenActionLog(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
        window = std::make_unique<frmSearch>(state);
        window->show();
    }

    // Finds a child widget by object name. EXPECT_NE records a wrong name without ending the test,
    // and the pointer is returned as found.
    template <class T>
    T* Find(const char* name) {
        auto* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The edit line is cleared first, so a second Type on the same box replaces its text.
    // keyClicks then sends the text as key events, one character at a time.
    void Type(const char* box, const QString& text) {
        auto* combo = Find<QComboBox>(box);
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), text);
    }

    void ClickSearch() { QTest::mouseClick(Find<QPushButton>("cmdSearch"), Qt::LeftButton); }

    // Re-reads the whole log file on each call. If the file cannot be opened the result is empty,
    // so every "contains" check fails and every "does not contain" check passes.
    QString ActionLog() const {
        QFile file(state.paths.strActionLogFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // After any search, whether refused or finished, the Search button, both edit lines and the
    // subfolder box must be usable again and no search may count as running.
    void ExpectUnlocked() {
        EXPECT_TRUE(Find<QPushButton>("cmdSearch")->isEnabled());
        EXPECT_FALSE(Find<QComboBox>("cmbSearchFor")->lineEdit()->isReadOnly());
        EXPECT_FALSE(Find<QComboBox>("cmbDir")->lineEdit()->isReadOnly());
        EXPECT_TRUE(Find<QCheckBox>("chkIncludeSubFolders")->isEnabled());
        EXPECT_FALSE(window->Criteria().IsSearchRunning());
    }

    test::TempTree tree;
    test::TempTree logs;
    ReentrantPrompter prompter;
    // A fixed clock keeps the log timestamps the same on every run.
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    AppState state;
    // Declared last, so it is destroyed first, before the state, prompter and clock it was built
    // with.
    std::unique_ptr<frmSearch> window;
};

// The folder does not exist, so preparation fails with one message titled ParseSearchFolder and
// the search never starts. No folder is counted and no "User selected" line is written.
TEST_F(frmSearchCriteriaTest, MissingFolderIsRefusedWithOneReport) {
    prompter.Answer(vbOK);
    Type("cmbSearchFor", QStringLiteral("*.txt"));
    Type("cmbDir", tree.path(QStringLiteral("nowhere")));
    ClickSearch();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, QStringLiteral("ParseSearchFolder"));
    EXPECT_TRUE(prompter.asked[0].text.startsWith(
        QStringLiteral("This search folder does not exist, it is a file, or it contains multiple "
                       "environment variables AND is over 4095 characters in length:")));
    EXPECT_TRUE(prompter.asked[0].text.contains(tree.path(QStringLiteral("nowhere"))));
    EXPECT_EQ(state.searchFolders.intSearchFolderCount, 0);
    EXPECT_TRUE(window->Criteria().Search().blnErrorPreparingForSearch);
    EXPECT_FALSE(ActionLog().contains(QStringLiteral(" User selected to search for ")));
    ExpectUnlocked();
}

// "docs/sub" lies inside "docs", so the pair is refused before any folder is taken.
TEST_F(frmSearchCriteriaTest, OverlappingFoldersAreRefusedButNeighboursAreNot) {
    prompter.Answer(vbOK);
    Type("cmbSearchFor", QStringLiteral("*.txt"));
    Type("cmbDir", tree.path(QStringLiteral("docs")) + QLatin1Char('|') +
                       tree.path(QStringLiteral("docs/sub")));
    ClickSearch();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith(
        QStringLiteral("These search folders are NOT mutually exclusive: ")));
    EXPECT_EQ(state.searchFolders.intSearchFolderCount, 0);
    ExpectUnlocked();

    // "docs" and "docs2" share their first letters, not a folder.
    prompter.asked.clear();
    Type("cmbDir",
         tree.path(QStringLiteral("docs")) + QLatin1Char('|') + tree.path(QStringLiteral("docs2")));
    ClickSearch();
    // "docs" and "docs2" share their first four letters but neither holds the other, so both are
    // taken and the search ends normally.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(state.searchFolders.intSearchFolderCount, 2);
    EXPECT_TRUE(ActionLog().contains(QStringLiteral(" Normal end to search")));
}

// "Range" is not a size. The file counter is set to 7 beforehand to show that the check runs
// before the result list and its counter are reset.
TEST_F(frmSearchCriteriaTest, SizeTypoIsRefusedBeforeTheListIsEmptied) {
    Find<QCheckBox>("chkSize")->setChecked(true);
    Find<QComboBox>("cboSize")->setEditText(QStringLiteral("Range"));
    Find<QLabel>("lblNumOfFilesFound")->setText(QStringLiteral("7"));
    prompter.Answer(vbOK);
    Type("cmbSearchFor", QStringLiteral("*.txt"));
    Type("cmbDir", tree.root());
    ClickSearch();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral("You did not enter a valid file size in the second box."));
    EXPECT_EQ(Find<QLabel>("lblNumOfFilesFound")->text(), QStringLiteral("7"));
    EXPECT_FALSE(ActionLog().contains(QStringLiteral(" User selected to search for ")));
    ExpectUnlocked();
}

// 100 patterns joined by '|' is one more than the 99 the message allows. setEditText puts the
// whole list in at once instead of sending key clicks.
TEST_F(frmSearchCriteriaTest, TooManyPatternsAreRefused) {
    prompter.Answer(vbOK);
    QStringList patterns;
    for (int i = 0; i < 100; ++i)
        patterns << QStringLiteral("*.e%1").arg(i);
    Find<QComboBox>("cmbSearchFor")->setEditText(patterns.join(QLatin1Char('|')));
    Type("cmbDir", tree.root());
    ClickSearch();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith(QStringLiteral("At most 99 search strings")));
    EXPECT_FALSE(ActionLog().contains(QStringLiteral(" User selected to search for ")));
    ExpectUnlocked();
}

TEST_F(frmSearchCriteriaTest, SearchStartedWhileOneRunsIsRefused) {
    // Two plain words may overlap: the question is asked while the search is being prepared,
    // and a second Search arrives meanwhile.
    prompter.whileAsking = [this] { window->Criteria().cmdSearch_Click(); };
    // Whatever the answer, the log below shows that the first search still runs to a normal end
    // while the second click is refused.
    prompter.Answer(vbNo);
    Type("cmbSearchFor", QStringLiteral("readme|notes"));
    Type("cmbDir", tree.root());
    ClickSearch();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith(
        QStringLiteral("Search strings may not be mutually exclusive")));
    const QString log = ActionLog();
    // Exactly one refusal line and one normal end show that the nested click started no second
    // search.
    EXPECT_EQ(log.count(QStringLiteral(" Search not started: a search is still running.")), 1);
    EXPECT_EQ(log.count(QStringLiteral(" Normal end to search")), 1);
    ExpectUnlocked();
}

// With no search running, Stop only sets blnStopClicked and logs the request.
TEST_F(frmSearchCriteriaTest, StopOnlyAsksTheRunningSearchToEnd) {
    window->Criteria().cmdStop_Click();
    EXPECT_TRUE(window->Criteria().Search().blnStopClicked);
    EXPECT_TRUE(ActionLog().contains(QStringLiteral(" User selected to stop search.")));
    // The next search clears the request and runs normally.
    Type("cmbSearchFor", QStringLiteral("*.md"));
    Type("cmbDir", tree.root());
    ClickSearch();
    // Starting a search clears the stop request, so the older click cannot end the new search.
    EXPECT_FALSE(window->Criteria().Search().blnStopClicked);
    EXPECT_TRUE(ActionLog().contains(QStringLiteral(" Normal end to search")));
}

TEST_F(frmSearchCriteriaTest, TypedSearchListsRowsAndCountsThem) {
    // One click toggles the box; deep.txt in docs/sub being found shows that subfolders were
    // searched.
    QTest::mouseClick(Find<QCheckBox>("chkIncludeSubFolders"), Qt::LeftButton);
    Type("cmbSearchFor", QStringLiteral("*.txt|*.md"));
    Type("cmbDir", tree.path(QStringLiteral("docs")));
    ClickSearch();
    EXPECT_TRUE(prompter.asked.empty());
    const ResultListModel& model = window->ResultList().ResultModel();
    QStringList names;
    for (int row = 0; row < model.RowCount(); ++row) {
        // Only file rows are counted, so rows of any other kind in the model do not change the
        // names.
        if (model.Kind(row) == RowKind::File)
            names << model.RowText(row);
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"deep.txt", "notes.md", "readme.txt"}));
    for (int row = 0; row < model.RowCount(); ++row) {
        // The path column of a file row holds its full path, checked here for readme.txt.
        if (model.RowText(row) == QLatin1String("readme.txt")) {
            EXPECT_EQ(model.CellText(row, PathNameSubItem),
                      tree.path(QStringLiteral("docs/readme.txt")));
        }
    }
    EXPECT_EQ(Find<QLabel>("lblNumOfFilesFound")->text(), QStringLiteral("3"));
    EXPECT_EQ(Find<QLabel>("lblNumOfDirsFound")->text(), QStringLiteral("0"));
    // At least the three found files are counted by attribute; EXPECT_GE leaves room for more.
    EXPECT_GE(Find<QLabel>("lblNumOfFilesAttrib")->text().toInt(), 3);
    const QString log = ActionLog();
    EXPECT_TRUE(
        log.contains(QStringLiteral(" User selected to search for files and search "
                                    "subfolders with '*.txt|*.md' in ")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Normal end to search")));
    // The normal end must come after the last "Start portion" line, so the end line is written
    // once the search is over.
    EXPECT_GT(log.lastIndexOf(QStringLiteral(" Normal end to search")),
              log.lastIndexOf(QStringLiteral(" Start portion of search for ")));
    ExpectUnlocked();
    // The Stop button is hidden again once the search has ended.
    EXPECT_FALSE(Find<QPushButton>("cmdStop")->isVisible());
}

// Names that cannot be shown or kept are told in their notice window and left out; a folder or
// file whose name ends in a blank is an ordinary name, searched and listed without a notice.
TEST_F(frmSearchCriteriaTest, ImproperNamesAreToldInTheirNoticeWindowAndTheRestIsFound) {
    // Both names are made from raw bytes with open(), the same way as in the search fixture. One
    // holds a byte that is not UTF-8 and the other a line break.
    for (const QByteArray& raw :
         {QByteArray("/docs/bad\xff.txt"), QByteArray("/docs/sub/a\nb.txt")}) {
        const int fd =
            ::open((QFile::encodeName(tree.root()) + raw).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // The folder "dir " and the file "ends in a blank.txt " end in a blank. The pattern "*.txt*"
    // is needed to match the latter.
    tree.AddFile(QStringLiteral("docs/dir /in.txt"), "b");
    tree.AddFile(QStringLiteral("docs/dir /ends in a blank.txt "), "b");
    QTest::mouseClick(Find<QCheckBox>("chkIncludeSubFolders"), Qt::LeftButton);
    Type("cmbSearchFor", QStringLiteral("*.txt*"));
    Type("cmbDir", tree.path(QStringLiteral("docs")));
    ClickSearch();
    // The notice does not go through the prompter; it shows in its own dialog named frmForChar.
    EXPECT_TRUE(prompter.asked.empty());
    auto* forChar = window->findChild<QDialog*>(QStringLiteral("frmForChar"));
    ASSERT_NE(forChar, nullptr);
    EXPECT_TRUE(forChar->isVisible());
    EXPECT_EQ(forChar->windowTitle(), QStringLiteral("Foreign Character Sets"));
    EXPECT_TRUE(forChar->findChild<QLabel*>(QStringLiteral("lbl"))
                    ->text()
                    .startsWith(QStringLiteral("Routine IsNameValid - \r\n\r\nA file or folder")));
    // Only the one notice window: none for the names ending in a blank.
    int notices = 0;
    // Exactly one visible dialog: the names ending in a blank bring no window of their own.
    for (const QDialog* dialog : window->findChildren<QDialog*>())
        notices += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(notices, 1);
    const ResultListModel& model = window->ResultList().ResultModel();
    QStringList names;
    // Every row is taken here, not only file rows. The expected list shows that no row for the
    // folder "dir " or for an improper name appears.
    for (int row = 0; row < model.RowCount(); ++row)
        names << model.RowText(row);
    names.sort();
    EXPECT_EQ(names, (QStringList{"deep.txt", "ends in a blank.txt ", "in.txt", "readme.txt"}));
    const QString log = ActionLog();
    // One log entry per improper name, two in all, while only one notice window opens.
    EXPECT_EQ(log.count(QStringLiteral("A file or folder was found in ")), 2);
    // The log names them byte for byte, escaped: "bad?.txt" would be another file.
    EXPECT_TRUE(log.contains(QStringLiteral("The name is: \r\n\r\nbad\\xFF.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("The name is: \r\n\r\na\\nb.txt")));
    EXPECT_FALSE(log.contains(QStringLiteral(" Skipped: ")));
}

// A location the user typed that cannot be read at all is a request that failed, also while
// security warnings are skipped: it is told once, however many patterns the search holds, and
// the search ends with its errors line. A folder met below it is passed over quietly.
TEST_F(frmSearchCriteriaTest, AnUnreadableLocationIsToldOnceAndTheSearchEndsWithErrors) {
    // The error log is opened because the unreadable location must leave exactly one record there.
    state.paths.strErrorLogFile = logs.path(QStringLiteral("error.log"));
    OpenProgramErrorFile(state);
    // blnSkipNTFS is on, yet the typed location that cannot be read is still reported.
    state.options.blnSkipNTFS = true;
    const QString locked = tree.AddFolder(QStringLiteral("locked"));
    tree.AddFile(QStringLiteral("locked/secret.txt"), "s");
    tree.AddFile(QStringLiteral("docs/closed/hidden.txt"), "h");
    // Mode 0 makes "locked", a typed location, and "docs/closed", a folder met during the walk,
    // unreadable.
    tree.SetMode(QStringLiteral("locked"), 0);
    tree.SetMode(QStringLiteral("docs/closed"), 0);
    prompter.Answer(vbOK);
    QTest::mouseClick(Find<QCheckBox>("chkIncludeSubFolders"), Qt::LeftButton);
    Type("cmbSearchFor", QStringLiteral("*.txt|*.md"));
    Type("cmbDir", locked + QLatin1Char('|') + tree.path(QStringLiteral("docs")));
    {
        // The binder lives only for the search click.
        test::PermissionsBind bind;
        ClickSearch();
    }
    // Read rights come back before any ASSERT can end the test early, so the tree is readable
    // again afterwards.
    tree.SetMode(QStringLiteral("locked"), 0755);
    tree.SetMode(QStringLiteral("docs/closed"), 0755);
    // One message for "locked", although the search holds two patterns. The closed folder below
    // "docs" brings none.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral("This search folder could not be read, nothing in it was searched:"
                             "\r\n\r\n") +
                  locked + QStringLiteral("\r\n\r\nReason: Permission denied."));
    // Three files are found, all from the readable part of "docs": readme.txt, notes.md and
    // deep.txt. hidden.txt in "docs/closed" is not among them.
    EXPECT_EQ(Find<QLabel>("lblNumOfFilesFound")->text(), QStringLiteral("3"));
    const QString log = ActionLog();
    // Any failed location makes the search end with the errors line instead of a normal end.
    EXPECT_TRUE(log.contains(QStringLiteral(" Search ended with errors; see the error log.")));
    EXPECT_FALSE(log.contains(QStringLiteral(" Normal end to search")));
    CloseProgramErrorFile(state);
    QFile errors(state.paths.strErrorLogFile);
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QString records = QString::fromUtf8(errors.readAll());
    // Exactly one error record, and it names "locked". The closed folder inside "docs" leaves no
    // record.
    EXPECT_EQ(records.count(QStringLiteral("Error Number = ")), 1);
    EXPECT_TRUE(records.contains(QStringLiteral(" Path = ") + locked + QStringLiteral("\r\n")));
    ExpectUnlocked();
}

}  // namespace
}  // namespace korvane
