// The date window, the size and date checks, and the Browse button's four modes.
#include <QTimer>

#include <functional>

#include <sys/stat.h>

#include "common/BoundedReads.h"
#include "common/platform/PathBytes.h"
#include "results/ResultList.h"
#include "search/CriteriaPanelFixture.h"
#include "search/MultiplePathList.h"
#include "search/ui/frmSelectDate.h"
#include "support/QtPrinters.h"

#include <QDateEdit>
#include <QMenu>
#include <QPointer>
#include <QTimeEdit>

namespace korvane {
namespace {

using test::CriteriaPanelTest;

// Closes any modal window nobody expected (a test waiting on it would never end) and counts it.
// A window is taken for unexpected only when it is still open at the next look: on a busy
// machine a look may come before the test's own answer to a window that has just opened.
class ModalGuard {
public:
    // The guard checks every 300 ms. A modal window is counted only when the same widget is active
    // at two checks in a row, so the test has at least one full interval to answer a window
    // itself.
    ModalGuard() {
        timer_.setInterval(300);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == seen_) {
                ++unexpected;
                modal->close();
                // Clearing modal before it is stored in seen_ keeps the closed window from being
                // matched, and counted, again at the next check.
                modal = nullptr;
            }
            seen_ = modal;
        });
        timer_.start();
    }
    int unexpected = 0;

private:
    QTimer timer_;
    // A QPointer becomes null when its widget is destroyed, so a new window at a freed address
    // never compares equal to a deleted one.
    QPointer<QWidget> seen_;
};

class DateWindowTest : public CriteriaPanelTest {
protected:
    // Runs `act` on the date window as soon as it shows.
    void WhenDateWindowShows(std::function<void(frmSelectDate&)> act) {
        // The zero-time shot runs when the event loop next turns, which happens inside the date
        // window's own modal loop. It must therefore be armed before the action that opens the
        // window, and it fails if no frmSelectDate is then active.
        QTimer::singleShot(0, [this, act] {
            auto* dialog = qobject_cast<frmSelectDate*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the date window did not show";
                return;
            }
            // Counts the windows that reached act, so tests can check that a window opened exactly
            // as often as expected.
            ++shown;
            act(*dialog);
        });
    }
    static void SetStart(frmSelectDate& d, const QDateTime& when) {
        d.dtpStartDate->setDate(when.date());
        d.dtpStartTime->setTime(when.time());
    }
    static void SetEnd(frmSelectDate& d, const QDateTime& when) {
        d.dtpEndDate->setDate(when.date());
        d.dtpEndTime->setTime(when.time());
    }
    // setCurrentIndex does not emit activated, so the signal is sent by hand as a mouse choice
    // would send it. Reactivate then stands in for the desktop making the main window active
    // again.
    void ChooseDateCondition(int index) {
        Combo("cboDate")->setCurrentIndex(index);
        emit Combo("cboDate")->activated(index);
        Reactivate();
    }
    // The main window is active again once the date window has gone, as a desktop makes it.
    void Reactivate() {
        // Objects queued with deleteLater are deleted before the main window is made active.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setActiveWindow(window.get());
        EXPECT_EQ(QApplication::activeWindow(), window.get());
    }
    // Each search writes one " User selected to search for " line to the action log, so the count
    // of those lines is the number of searches run.
    int Searches() const {
        return int(ActionLog().count(QStringLiteral(" User selected to search for ")));
    }

    int shown = 0;
};

TEST_F(DateWindowTest, SinceChosenWithTheMouseOpensTheWindowAndDoneSearches) {
    ModalGuard guard;
    tree.AddFile(QStringLiteral("old.txt"), "o");
    tree.AddFile(QStringLiteral("new.txt"), "n");
    tree.SetModified(QStringLiteral("old.txt"), QDateTime(QDate(2019, 5, 1), QTime(8, 0)));
    tree.SetModified(QStringLiteral("new.txt"), QDateTime(QDate(2021, 5, 1), QTime(8, 0)));
    Combo("cmbDir")->setEditText(tree.root());
    Combo("cmbSearchFor")->setEditText(QStringLiteral("*.txt"));
    Check("chkDate")->setChecked(true);
    EXPECT_TRUE(Combo("cboDate")->isVisible());
    // A ticked date box shows its caption in red.
    EXPECT_EQ(Caption(Check("chkDate")), QColor(255, 0, 0));

    WhenDateWindowShows([](frmSelectDate& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Date Time Selection"));
        // "Since" needs only a start, so the end pickers stay hidden and the modified-date option
        // is checked by default.
        EXPECT_FALSE(d.EndPickersShown());
        EXPECT_TRUE(d.optDateType[0]->isChecked());
        SetStart(d, QDateTime(QDate(2020, 3, 1), QTime(12, 34, 56)));
        d.Command1->click();
        EXPECT_FALSE(d.isVisible());
    });
    ChooseDateCondition(1);  // "Since"
    EXPECT_EQ(shown, 1);
    // The start shows in month/day/year form with a 12-hour time.
    EXPECT_EQ(Label("lblDate1")->text(), QStringLiteral("3/1/2020 12:34:56 PM"));
    EXPECT_TRUE(Label("lblDate1")->isVisible());
    EXPECT_FALSE(Label("lblDate2")->isVisible());
    EXPECT_EQ(Label("lblDateType")->text(), QStringLiteral("Date = Modified Date"));
    // The search follows once the window's handler has ended.
    EXPECT_EQ(Searches(), 0);
    RunQueued();
    EXPECT_EQ(Searches(), 1);
    const ResultListModel& model = list->ResultModel();
    QStringList names;
    for (int row = 0; row < model.RowCount(); ++row)
        names << model.RowText(row);
    // old.txt was modified before the chosen start, so only new.txt is listed.
    EXPECT_EQ(names, QStringList{QStringLiteral("new.txt")});
    // The search moved the focus away from the box: the window is not asked for again.
    QTest::qWait(400);
    EXPECT_EQ(guard.unexpected, 0);
    EXPECT_FALSE(QApplication::focusWidget() == Combo("cboDate"));

    // The window was hidden, not unloaded: it keeps its choices.
    WhenDateWindowShows([](frmSelectDate& d) {
        EXPECT_EQ(d.dtpStartDate->date(), QDate(2020, 3, 1));
        d.optDateType[1]->setChecked(true);
        d.Command1->click();
    });
    ChooseDateCondition(1);
    EXPECT_EQ(Label("lblDateType")->text(), QStringLiteral("Date = Created Date"));
    RunQueued();
}

TEST_F(DateWindowTest, AnEndBeforeTheStartKeepsTheWindowAndTheRangeIsRefusedLater) {
    Combo("cmbDir")->setEditText(tree.root());
    Combo("cmbSearchFor")->setEditText(QStringLiteral("*"));
    Check("chkDate")->setChecked(true);
    // Queues the OK answer for the message that the reversed range raises.
    prompter.Answer(vbOK);
    WhenDateWindowShows([](frmSelectDate& d) {
        EXPECT_TRUE(d.EndPickersShown());
        SetStart(d, QDateTime(QDate(2020, 3, 2), QTime(0, 0)));
        SetEnd(d, QDateTime(QDate(2020, 3, 1), QTime(23, 59, 59)));
        d.Command1->click();
        // Done with an end before the start leaves the window visible, after the message.
        EXPECT_TRUE(d.isVisible());
        d.close();  // the close box: the window is unloaded
    });
    ChooseDateCondition(2);  // "Range"
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral("End date\\time is earlier than Start date\\time."));
    EXPECT_EQ(prompter.asked[0].style, int(vbOKOnly));
    // A start at midnight shows as the date alone, while the end keeps its time.
    EXPECT_EQ(Label("lblDate1")->text(), QStringLiteral("3/2/2020"));
    EXPECT_EQ(Label("lblDate2")->text(), QStringLiteral("3/1/2020 11:59:59 PM"));
    EXPECT_TRUE(Label("lbldDateThru")->isVisible());
    RunQueued();
    // The refused range starts no search.
    EXPECT_EQ(Searches(), 0);

    // Loaded afresh: today's date and the modified date again.
    WhenDateWindowShows([](frmSelectDate& d) {
        EXPECT_EQ(d.dtpStartDate->date(), QDate(2026, 12, 14));
        // Closing with the close box unloaded the window, so it opens again with its defaults, not
        // the values typed before.
        EXPECT_TRUE(d.optDateType[0]->isChecked());
        d.close();
    });
    ChooseDateCondition(2);
    EXPECT_EQ(shown, 2);

    prompter.Answer(vbOK);
    // The search button checks the range again and refuses it with its own message.
    Find<QPushButton>(QStringLiteral("cmdSearch"))->click();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text,
              QStringLiteral(" When searching by date range the first box\r\n"
                             "must be less than the second box."));
}

TEST_F(DateWindowTest, EnterOpensTheWindowOnceAndTheFlagKeepsItClosedUntilTheNextChoice) {
    ModalGuard guard;
    Combo("cmbDir")->setEditText(tree.root());
    Combo("cmbSearchFor")->setEditText(QStringLiteral("*"));
    Check("chkDate")->setChecked(true);
    QComboBox* cboDate = Combo("cboDate");
    cboDate->setEditText(QStringLiteral("Since"));
    WhenDateWindowShows([](frmSelectDate& d) { d.Command1->click(); });
    // Return on the typed condition opens the window once.
    QTest::keyClick(cboDate, Qt::Key_Return);
    Reactivate();
    EXPECT_EQ(shown, 1);
    RunQueued();
    // Leaving the box does not open it again; neither does the next choice, which only clears
    // the flag; the choice after that does.
    cboDate->setFocus();
    Check("chkSize")->setFocus();
    // The first choice after the window only clears the flag, so shown stays at 1; the second
    // choice opens it.
    emit cboDate->activated(1);
    EXPECT_EQ(shown, 1);
    WhenDateWindowShows([](frmSelectDate& d) { d.close(); });
    emit cboDate->activated(1);
    Reactivate();
    EXPECT_EQ(shown, 2);
    // A condition typed and left opens the window for it, once.
    cboDate->setFocus();
    cboDate->setEditText(QStringLiteral("Before"));
    WhenDateWindowShows([](frmSelectDate& d) {
        // "Before", like "Since", needs only a start.
        EXPECT_FALSE(d.EndPickersShown());
        d.close();
    });
    Check("chkSize")->setFocus();
    Reactivate();
    EXPECT_EQ(shown, 3);
    // Leaving the box again with the same text does not reopen the window.
    cboDate->setFocus();
    Check("chkSize")->setFocus();
    EXPECT_EQ(shown, 3);
    // An arrow key chooses without opening the window; leaving the box then asks for the bounds.
    cboDate->setFocus();
    // The down arrow changes the choice without a window. The wait lets the guard tick and shows
    // that nothing opened.
    QTest::keyClick(cboDate, Qt::Key_Down);
    QTest::qWait(400);
    EXPECT_EQ(shown, 3);
    WhenDateWindowShows([](frmSelectDate& d) { d.close(); });
    Check("chkSize")->setFocus();
    Reactivate();
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(guard.unexpected, 0);
}

TEST_F(DateWindowTest, UntickingDateEmptiesAndHidesTheList) {
    list->ShowList(true);
    Label("lblNumOfFilesFound")->setText(QStringLiteral("5"));
    Check("chkDate")->setChecked(true);
    Check("chkDate")->setChecked(false);
    // Unticking the date box hides the list, clears the found count and resets the date type to
    // modified.
    EXPECT_FALSE(list->IsListShown());
    EXPECT_TRUE(Label("lblNumOfFilesFound")->text().isEmpty());
    EXPECT_FALSE(Combo("cboDate")->isVisible());
    EXPECT_EQ(Label("lblDateType")->text(), QStringLiteral("Date = Modified Date"));
}

TEST_F(CriteriaPanelTest, SizeAndDateChecksRefuseWhatCannotBeSearched) {
    tree.AddFile(QStringLiteral("a.txt"), "a");
    Combo("cmbDir")->setEditText(tree.root());
    Combo("cmbSearchFor")->setEditText(QStringLiteral("*"));
    struct Case {
        const char* size;  // nullptr: no size condition
        const char* s1;
        const char* s2;
        const char* date;     // nullptr: no date condition
        const char* refusal;  // nullptr: the search runs
    };
    // Refusal messages begin with the box's own text, so an empty box gives a message starting
    // with a blank. Lower-case "range" is refused, so condition names must match as listed. A
    // range of 100 to 100 passes; only a first box above the second is refused.
    // "9223372036854775808", one above the largest signed 64-bit value, is refused, while
    // 3000000000 passes. The last case passes the size check and is stopped by the date, which no
    // window ever set.
    const Case cases[] = {
        {"", "1", "", nullptr, " is not a valid selection for file size search."},
        {"Biggest", "1", "", nullptr, "Biggest is not a valid selection for file size search."},
        {"Range", "100", "0", nullptr, "You did not enter a valid file size in the second box."},
        {"Range", "100", "", nullptr, "You did not enter a valid file size in the second box."},
        {"Range", "1x", "5", nullptr, "You did not enter a valid file size in the first box."},
        {"Range", "500", "100", nullptr,
         " When searching by file size range the first box\r\nmust be less than the second box."},
        {"Range", "100", "100", nullptr, nullptr},
        {"At Most", "0", "", nullptr, nullptr},
        {"At Least", "", "", nullptr, "You did not enter a valid file size in the first box."},
        {"At Least", "9223372036854775808", "", nullptr,
         "You did not enter a valid file size in the first box."},
        {"At Least", "3000000000", "", nullptr, nullptr},
        {nullptr, "", "", "", " is not a valid selection for date search."},
        {nullptr, "", "", "range", "range is not a valid selection for date search."},
        {nullptr, "", "", "Since", "You did not enter a valid date."},
        {nullptr, "", "", "Range", "You did not enter a valid date."},
        {"At Least", "1", "", "Before", "You did not enter a valid date."},
    };
    int searches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "passes");
        Check("chkSize")->setChecked(c.size != nullptr);
        Combo("cboSize")->setEditText(QString::fromLatin1(c.size ? c.size : ""));
        Find<QLineEdit>(QStringLiteral("txtSize1"))->setText(QString::fromLatin1(c.s1));
        Find<QLineEdit>(QStringLiteral("txtSize2"))->setText(QString::fromLatin1(c.s2));
        Check("chkDate")->setChecked(c.date != nullptr);
        Combo("cboDate")->setEditText(QString::fromLatin1(c.date ? c.date : ""));
        prompter.asked.clear();
        // An OK answer is queued only when a message is expected, so an unexpected message finds
        // no answer waiting.
        if (c.refusal)
            prompter.Answer(vbOK);
        Find<QPushButton>(QStringLiteral("cmdSearch"))->click();
        const int now = int(ActionLog().count(QStringLiteral(" User selected to search for ")));
        if (c.refusal) {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].text, QString::fromLatin1(c.refusal));
            EXPECT_EQ(prompter.asked[0].style, int(vbOKOnly));
            EXPECT_EQ(now, searches);
        } else {
            EXPECT_TRUE(prompter.asked.empty());
            EXPECT_EQ(now, ++searches);
        }
        // After every click, whether refused or run, the search button is enabled again.
        EXPECT_TRUE(Find<QPushButton>(QStringLiteral("cmdSearch"))->isEnabled());
    }
}

TEST_F(CriteriaPanelTest, ASizeAboveTheLargestIsBroughtDownWhenTheBoxIsLeft) {
    Check("chkSize")->setChecked(true);
    QLineEdit* size = Find<QLineEdit>(QStringLiteral("txtSize1"));
    size->setFocus();
    size->setText(QStringLiteral("9223372036854775807"));
    Check("chkDate")->setFocus();
    EXPECT_TRUE(prompter.asked.empty());
    // The largest signed 64-bit value itself is kept without a message.
    EXPECT_EQ(size->text(), QStringLiteral("9223372036854775807"));
    size->setFocus();
    size->setText(QStringLiteral("99999999999999999999"));
    prompter.Answer(vbOK);
    Check("chkDate")->setFocus();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral("The highest number supported here is 9,223,372,036,854,775,807 "
                             "bytes."));
    // Twenty nines exceed that value: a message names the limit and the box is set to it.
    EXPECT_EQ(size->text(), QStringLiteral("9223372036854775807"));
    // 3000000000 is taken as it is.
    size->setFocus();
    size->setText(QStringLiteral("3000000000"));
    Check("chkDate")->setFocus();
    EXPECT_EQ(size->text(), QStringLiteral("3000000000"));
}

TEST(MultiplePathListTest, LinesUpToTheFirstExactEndMarkAsTheyStand) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
        bool endMark;
    };
    // Only an exact "*EOF" line ends the list. "*eof", "*EOF " and blank lines are kept as
    // folders, and "/after" past the mark is dropped. CRLF and LF endings read alike.
    const Case cases[] = {
        {"two folders", "/a\r\n/b\r\n*EOF", {"/a", "/b"}, true},
        {"line feeds only", "/a\n/b\n*EOF\n", {"/a", "/b"}, true},
        {"near misses are folders",
         "*eof\r\n*EOF \r\n \r\n\r\n*EOF\r\n/after",
         {"*eof", "*EOF ", " ", ""},
         true},
        {"no end mark", "/a\r\n/b\r\n", {"/a", "/b"}, false},
        {"empty", "", {}, false},
    };
    test::TempTree tree;
    FileSystem fs;
    AppState state;
    state.platform.fs = &fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = tree.AddFile(QStringLiteral("list.mpl"), c.bytes);
        const MultiplePathListLines read = ReadMultiplePathList(state, fs, path);
        EXPECT_TRUE(read.result.ok());
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.endMark, c.endMark);
    }
    // A missing file gives a failed result.
    EXPECT_FALSE(
        ReadMultiplePathList(state, fs, tree.path(QStringLiteral("none.mpl"))).result.ok());
    // One byte over kMaxListBytes fails and sets tooLarge.
    const MultiplePathListLines huge = ReadMultiplePathList(
        state, fs, tree.AddFileOfSize(QStringLiteral("huge.mpl"), kMaxListBytes + 1));
    EXPECT_FALSE(huge.result.ok());
    EXPECT_TRUE(huge.tooLarge);
}

class BrowseTest : public CriteriaPanelTest {
protected:
    void SetUp() override {
        CriteriaPanelTest::SetUp();
        a = tree.AddFolder(QStringLiteral("A"));
        b = tree.AddFolder(QStringLiteral("B"));
        c = tree.AddFolder(QStringLiteral("C"));
    }
    QString Box() { return Combo("cmbDir")->currentText(); }
    void Browse() { Find<QPushButton>(QStringLiteral("cmdBrowse"))->click(); }
    QString a, b, c;
};

// In path mode the chosen folder replaces every entry in the box and is written with a closing
// "|". The folder history gets it too.
TEST_F(BrowseTest, PathReplacesAddPathAddsAndCancelBringsTheOldTextBack) {
    panel->SetDirText(a + QLatin1Char('|') + b);
    panelHost.folders = {c};
    Browse();
    EXPECT_EQ(panelHost.calls, QStringList{QStringLiteral("browse Select folder")});
    EXPECT_EQ(Box(), c + QLatin1Char('|'));
    EXPECT_EQ(state.histories.folders.items, std::vector<QString>{c});

    panel->SetBrowseMode(BrowseAddPath);
    panel->SetDirText(a + QLatin1Char('|') + b);
    panelHost.folders = {c};
    Browse();
    // Add-path mode appends after the existing entries.
    EXPECT_EQ(Box(), a + QLatin1Char('|') + b + QLatin1Char('|') + c + QLatin1Char('|'));

    panel->SetDirText(QString());
    panelHost.folders = {c};
    Browse();
    // With an empty box, adding gives just the chosen folder.
    EXPECT_EQ(Box(), c + QLatin1Char('|'));

    // A folder named with "|" would be two locations: the box keeps its text.
    const QString bar = tree.AddFolder(QStringLiteral("Rock|Pop"));
    panelHost.folders = {bar};
    Browse();
    EXPECT_EQ(Box(), c + QLatin1Char('|'));

    // Cancel: the old text, checked again.
    const QString missing = tree.path(QStringLiteral("Missing"));
    panel->SetDirText(missing);
    panelHost.folders = {QString()};
    prompter.Answer(vbOK);
    Browse();
    EXPECT_EQ(Box(), missing);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.contains(missing));
    EXPECT_FALSE(panel->Search().blnErrorPreparingForSearch);
}

TEST_F(BrowseTest, AListFileFillsOrExtendsTheBoxAndIsNeverWritten) {
    const QString list =
        tree.AddFile(QStringLiteral("data/two.mpl"),
                     (a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n*EOF")).toUtf8());
    // The hidden MPL mode is reached through its menu item.
    panel->mnuBrowse_Behave(BrowseMpl)->trigger();
    EXPECT_EQ(panel->CurrentBrowseMode(), BrowseMpl);
    EXPECT_TRUE(panel->mnuBrowse_Behave(BrowseMpl)->isChecked());
    EXPECT_FALSE(panel->mnuBrowse_Behave(BrowsePath)->isChecked());
    panel->SetDirText(c);
    prompter.AnswerText(list);
    Browse();
    // The open dialog starts in the data folder with the list-file filter.
    EXPECT_EQ(prompter.openFolder, state.paths.strDataFolder);
    EXPECT_EQ(prompter.openFilter, QStringLiteral("Multiple Path List Files (*.mpl)"));
    // The list's two folders replace c.
    EXPECT_EQ(Box(), a + QLatin1Char('|') + b + QLatin1Char('|'));

    panel->mnuBrowse_Behave(BrowseAddMpl)->trigger();
    // Choosing a mode turns its button's caption red and another's black.
    EXPECT_EQ(Caption(Find<QRadioButton>(QStringLiteral("optBrowse_3"))), QColor(255, 0, 0));
    EXPECT_EQ(Caption(Find<QRadioButton>(QStringLiteral("optBrowse_2"))), QColor(0, 0, 0));
    panel->SetDirText(c);
    // With blnAllowAll set, the open dialog also offers text files.
    state.options.blnAllowAll = true;
    prompter.AnswerText(list);
    Browse();
    EXPECT_EQ(prompter.openFilter,
              QStringLiteral("Multiple Path List Files (*.mpl);;Text Files (*.txt);;Both (*.txt "
                             "*.mpl)"));
    // Add-list mode keeps c and appends the list's folders.
    EXPECT_EQ(Box(), c + QLatin1Char('|') + a + QLatin1Char('|') + b + QLatin1Char('|'));

    // Without its end mark the list is read to its end, logged, and left as it was.
    const QByteArray noMark = (a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n")).toUtf8();
    const QString open = tree.AddFile(QStringLiteral("data/open.mpl"), noMark);
    panel->SetBrowseMode(BrowseMpl);
    prompter.AnswerText(open);
    Browse();
    EXPECT_EQ(Box(), a + QLatin1Char('|') + b + QLatin1Char('|'));
    QFile file(open);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), noMark);
    const QString log = ActionLog();
    // The missing end mark is logged once, and no line says one was added. The file bytes above
    // show the file unchanged.
    EXPECT_TRUE(log.contains(QStringLiteral("10:00:00 MPL file: ") + open +
                             QStringLiteral(" was opened, it did not have *EOF.\r\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("Added *EOF")));

    // Cancelling the dialog: the old text, no check, no line.
    panel->SetDirText(tree.path(QStringLiteral("Missing")));
    // An empty answer is a cancelled dialog.
    prompter.AnswerText(QString());
    Browse();
    EXPECT_EQ(Box(), tree.path(QStringLiteral("Missing")));
    // No log line and no message box: every prompt was the open dialog.
    EXPECT_EQ(ActionLog(), log);
    for (const auto& asked : prompter.asked)
        EXPECT_EQ(asked.kind, QStringLiteral("Open"));  // no message
}

TEST_F(BrowseTest, AFolderWhoseNameEndsInABlankIsSearchedByEveryRoadIntoTheBox) {
    // The sibling "dir" exists, so a trimmed "dir " would name another folder.
    const QString blank = tree.AddFolder(QStringLiteral("dir "));
    tree.AddFolder(QStringLiteral("dir"));
    const QString lead = tree.AddFolder(QStringLiteral(" lead"));
    const QString list = tree.AddFile(
        QStringLiteral("data/blanks.mpl"),
        (blank + QStringLiteral("\n") + lead + QStringLiteral("\n  ") + a + QStringLiteral("  \n*EOF"))
            .toUtf8());
    struct Case {
        const char* road;
        std::function<void()> fill;
        QStringList folders;
    };
    // Every road ends with the same folders. Blanks around an entry are dropped, while the blank
    // that ends "dir " and the one that begins " lead" stay as part of the folder names.
    const Case cases[] = {
        {"Browse",
         [&] {
             panel->SetBrowseMode(BrowsePath);
             panelHost.folders = {blank};
             Browse();
         },
         {blank}},
        {"MPL",
         [&] {
             panel->SetBrowseMode(BrowseMpl);
             prompter.AnswerText(list);
             Browse();
         },
         {blank, lead, a}},
        {"typed",
         [&] {
             QComboBox* dir = Combo("cmbDir");
             dir->setFocus();
             dir->setEditText(blank + QStringLiteral("|  ") + lead + QStringLiteral(" |") + a +
                              QStringLiteral("  "));
             Combo("cmbSearchFor")->setFocus();
         },
         {blank, lead, a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        panel->SetDirText(QString());
        // The count is reset so each road's folders are read alone.
        state.searchFolders.intSearchFolderCount = 0;
        c.fill();
        // The box shows what is searched.
        EXPECT_EQ(Box(), c.folders.join(QLatin1Char('|')) + QLatin1Char('|'));
        QStringList folders;
        // The folder array is read from index 1 up to the count.
        for (int i = 1; i <= state.searchFolders.intSearchFolderCount; ++i)
            folders << state.searchFolders.strSearchFolder[size_t(i)];
        EXPECT_EQ(folders, c.folders);
    }
    // None of the roads raised a message box.
    for (const auto& asked : prompter.asked)
        EXPECT_NE(asked.kind, QStringLiteral("MsgBox")) << asked.text.toStdString();
}

// A list another program wrote keeps a folder's raw bytes: the line names that folder, not its
// Latin-1 look-alike beside it, and that folder is searched; a line naming no folder by its bytes
// is read as written where "é" is one byte.
TEST_F(BrowseTest, AListLineNamesTheFolderItsBytesNameElseItsLatin1Reading) {
    const QByteArray root = QFile::encodeName(tree.root());
    // A folder whose name holds byte 0xff, which is not valid UTF-8, created directly through the
    // system call.
    ASSERT_EQ(::mkdir((root + "/fold\xff").constData(), 0755), 0);
    // A second folder whose name is the UTF-8 form of the character ÿ, the look-alike the raw byte
    // must not be taken for.
    const QString lookAlike = tree.AddFolder(QStringLiteral("fold\u00FF"));
    const QString latin1 = tree.AddFolder(QStringLiteral("caf\u00E9"));
    const QString raw = DecodePathBytes(root + "/fold\xff");
    // The first line names the raw folder by its bytes. The second names no folder by its bytes,
    // so it is read as Latin-1 and found as café.
    const QString list = tree.AddFile(QStringLiteral("data/raw.mpl"),
                                      root + "/fold\xff\r\n" + root + "/caf\xe9\r\n*EOF\r\n");
    panel->SetBrowseMode(BrowseMpl);
    prompter.AnswerText(list);
    Browse();
    EXPECT_EQ(Box(), raw + QLatin1Char('|') + latin1 + QLatin1Char('|'));
    ASSERT_EQ(state.searchFolders.intSearchFolderCount, 2);
    // Encoding the searched path gives back the list's exact bytes, and it differs from the
    // look-alike.
    EXPECT_EQ(EncodePathBytes(state.searchFolders.strSearchFolder[1]), root + "/fold\xff");
    EXPECT_EQ(state.searchFolders.strSearchFolder[2], latin1);
    EXPECT_NE(state.searchFolders.strSearchFolder[1], lookAlike);
    for (const auto& asked : prompter.asked)
        EXPECT_NE(asked.kind, QStringLiteral("MsgBox")) << asked.text.toStdString();
}

TEST_F(BrowseTest, ClearFoldersAndItsMenuItemEmptyTheBox) {
    panel->SetDirText(a);
    Find<QPushButton>(QStringLiteral("cmdClearFolders"))->click();
    EXPECT_TRUE(Box().isEmpty());
    panel->SetDirText(a);
    panel->mnuBrowse_ClearNow()->trigger();
    EXPECT_TRUE(Box().isEmpty());
    // The Browse menu carries the title "Browse Button".
    EXPECT_EQ(panel->mnuBrowse()->title(), QStringLiteral("Browse Button"));
    panel->mnuBrowse_Behave(BrowseAddPath)->trigger();
    // Choosing add-path from the menu checks the matching radio button.
    EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("optBrowse_1"))->isChecked());
}

}  // namespace
}  // namespace korvane
