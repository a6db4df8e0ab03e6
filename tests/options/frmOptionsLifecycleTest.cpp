/*
 * Drives the real options window through the fixture: opening it from the Options menu, where it
 * is placed, its tabs, Ctrl+Tab, locking during a search, and what OK, Apply and Cancel store,
 * write and ask of the host. Each test opens the window with Open and acts through Click and
 * Press, so a control's tab is shown first. It then checks the controls, the AppState options, the
 * option file on disk and the host's call log. Messages go through the fixture's scripted
 * prompter, except in the last test, which uses a real QtPrompter to see how a modal message
 * affects window activation.
 */
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include "OptionsWindowFixture.h"
#include "common/ui/QtPrompter.h"

namespace korvane {
namespace {

using test::OptionsWindowFixture;

// Adds button lookup and a press that gives the button focus before clicking it, as a mouse press
// would. Later checks depend on where the focus ends up.
class frmOptionsLifecycleTest : public OptionsWindowFixture {
protected:
    QPushButton* Button(const char* name) const {
        return Control<QPushButton>(QLatin1String(name));
    }
    void Press(const char* button) {
        Button(button)->setFocus(Qt::MouseFocusReason);
        Click(Button(button));
    }
};

TEST_F(frmOptionsLifecycleTest, OpensCentredWithEightTabsAndThreeButtons) {
    Open();
    EXPECT_EQ(window->objectName(), QStringLiteral("frmOptions"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Options"));
    // Centred where it fits, else from the screen's edge (on the test's screen, narrower than
    // the window would be, it is as wide as the screen); the window frame's size may be known
    // only once the window shows.
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // Each axis is checked on its own. The window must be within 3 pixels of the screen's centre
    // when its frame fits, and otherwise pinned to the screen's left or top edge.
    if (frame.width() <= screen.width()) {
        EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 3);
    } else {
        EXPECT_EQ(frame.left(), screen.left());
    }
    if (frame.height() <= screen.height()) {
        EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 3);
    } else {
        EXPECT_EQ(frame.top(), screen.top());
    }

    const QStringList captions = {"List",    "Open",       "General", "System/Hidden",
                                  "Logging", "Link Files", "Web",     "Sort"};
    ASSERT_EQ(Tabs()->count(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Tabs()->tabText(i), captions[i]);
        // Tab data counts from 1 (Group1..Group8) while frames count from 0, so tab i+1 owns
        // Frame_i. Only the current tab's frame is shown and enabled.
        EXPECT_EQ(Tabs()->tabBar()->tabData(i).toString(), QStringLiteral("Group%1").arg(i + 1));
        auto* frame = Control<QGroupBox>(QStringLiteral("Frame_%1").arg(i));
        EXPECT_EQ(frame->isHidden(), i != 0);
        EXPECT_EQ(frame->isEnabled(), i == 0);
    }
    EXPECT_EQ(Tabs()->tabToolTip(3), QStringLiteral("Set Options for System/Hidden Attributes"));
    EXPECT_EQ(Control<QGroupBox>(QStringLiteral("Frame_3"))->title(),
              QStringLiteral("Set Options for Copy\\Move\\Delete of System\\Hidden Attributes"));
    EXPECT_EQ(Tabs()->tabToolTip(5), QStringLiteral("Set Options for Editting Link Files"));
    EXPECT_EQ(Button("cmdOk")->text(), QStringLiteral("O&K"));
    EXPECT_EQ(Button("cmdApply")->text(), QStringLiteral("&Apply"));
    EXPECT_EQ(Button("cmdCancel")->text(), QStringLiteral("&Cancel"));

    // A tab shows its own frame only.
    ShowTab(6);
    // ShowTab takes a number counted from 1, so tab 6 is index 5 and Frame_5 must be the only
    // frame shown.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Control<QGroupBox>(QStringLiteral("Frame_%1").arg(i))->isHidden(), i != 5) << i;
    }
}

TEST_F(frmOptionsLifecycleTest, OnlyCtrlTabChangesTheTab) {
    Open();
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    // Only Ctrl+Tab moves, going forward and wrapping from 8 to 1. Ctrl+Shift with Tab or Backtab,
    // Ctrl+PageUp, Ctrl+PageDown, a plain Tab and Ctrl+Alt+Tab all leave tab 3 current.
    const std::vector<Case> cases = {
        {1, Qt::Key_Tab, Qt::ControlModifier, 2},
        {7, Qt::Key_Tab, Qt::ControlModifier, 8},
        {8, Qt::Key_Tab, Qt::ControlModifier, 1},
        {3, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {3, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {3, Qt::Key_PageDown, Qt::ControlModifier, 3},
        {3, Qt::Key_PageUp, Qt::ControlModifier, 3},
        {3, Qt::Key_Tab, Qt::NoModifier, 3},
        {3, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("from %1 key %2 modifiers %3")
                         .arg(c.from)
                         .arg(c.key, 0, 16)
                         .arg(int(c.modifiers), 0, 16)
                         .toStdString());
        ShowTab(c.from);
        Tabs()->tabBar()->setFocus();
        // The key goes to whatever widget holds the focus after the tab strip was focused, so it
        // takes the same path as a real key press.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(Tabs()->currentIndex() + 1, c.to);
    }
    // From inside a box too, and the new tab shows its frame.
    ShowTab(7);
    Edit(QStringLiteral("txtDefTime"))->setFocus();
    // From the seventh tab, Ctrl+Tab reaches index 7, the eighth tab.
    QTest::keyClick(Edit(QStringLiteral("txtDefTime")), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Tabs()->currentIndex(), 7);
    EXPECT_FALSE(Control<QGroupBox>(QStringLiteral("Frame_7"))->isHidden());
}

TEST_F(frmOptionsLifecycleTest, DuringASearchExpertModeAndTheSubfolderBoxesAreLocked) {
    // Expert Mode is on and the host reports locked criteria, so the window opens in its search
    // state.
    state.options.blnAllowAll = true;
    host.criteriaLocked = true;
    Open();
    EXPECT_TRUE(window->SearchActive());
    auto* notice = Control<QLabel>(QStringLiteral("lblDuringSearch"));
    EXPECT_EQ(notice->text(), QStringLiteral("Most options here unavailable during active search"));
    EXPECT_FALSE(notice->isHidden());
    for (const char* name : {"chkAllowAll", "chkAllowUserSelectSubfolders",
                             "chkDefaultToIncludeSubfolders", "chkAutoOptions"}) {
        EXPECT_FALSE(Enabled(Box(QLatin1String(name)))) << name;
    }
    // The rest stays editable.
    EXPECT_TRUE(Enabled(Box(QStringLiteral("chkReadOnly"))));
    EXPECT_TRUE(Enabled(Box(QStringLiteral("chkSkipNTFS"))));

    // Coming back after the search ended re-checks Expert Mode only.
    host.criteriaLocked = false;
    // Form_Activate is called directly, as when the window becomes active again, and it reads the
    // host's lock again.
    window->Form_Activate();
    EXPECT_FALSE(window->SearchActive());
    EXPECT_TRUE(notice->isHidden());
    EXPECT_TRUE(Enabled(Box(QStringLiteral("chkAllowAll"))));
    EXPECT_FALSE(Enabled(Box(QStringLiteral("chkAutoOptions"))));

    // The next opening refreshes them all.
    Press("cmdCancel");
    Open();
    EXPECT_TRUE(Enabled(Box(QStringLiteral("chkAutoOptions"))));
    EXPECT_TRUE(Enabled(Box(QStringLiteral("chkAllowUserSelectSubfolders"))));
    EXPECT_FALSE(Enabled(Box(QStringLiteral("chkDefaultToIncludeSubfolders"))));
}

TEST_F(frmOptionsLifecycleTest, OkApplyAndCancelWithAndWithoutASearch) {
    struct Case {
        const char* button;
        bool lockedAtActivation;  // a search ran when the window was last activated
        bool listVisible;         // the search has ended by the time the button is pressed
        bool unlocks;
        bool staysOpen;
        bool writesFile;
    };
    // Reading one row: {"cmdOk", true, false, ...} means a search was locked at activation but the
    // result list is hidden at the press. OK then writes the file but asks for no unlock. An
    // unlock is asked only by OK or Cancel when both flags are true, and Apply keeps the window
    // open.
    const std::vector<Case> cases = {
        {"cmdOk", false, true, false, false, true},
        {"cmdOk", true, true, true, false, true},
        {"cmdOk", true, false, false, false, true},
        {"cmdCancel", false, true, false, false, false},
        {"cmdCancel", true, true, true, false, false},
        {"cmdCancel", true, false, false, false, false},
        {"cmdApply", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 locked %2 list %3")
                         .arg(QLatin1String(c.button))
                         .arg(c.lockedAtActivation)
                         .arg(c.listVisible)
                         .toStdString());
        // The file is removed first, so its existence afterwards shows whether this press wrote
        // it.
        QFile::remove(state.paths.strOptionFile);
        host.calls.clear();
        host.criteriaLocked = c.lockedAtActivation;
        Open();
        host.resultListVisible = c.listVisible;
        // Visibility is read inside the host's callback, at the moment of the unlock call;
        // afterwards it could no longer show whether closing came before unlocking.
        bool visibleAtUnlock = true;
        host.onCall = [&](const QString& call) {
            if (call == QLatin1String("UnlockAfterSearch")) {
                visibleAtUnlock = window->isVisible();
            }
        };
        Press(c.button);
        // The callback holds references to this loop pass's locals, so it is cleared before they
        // go out of scope.
        host.onCall = nullptr;

        EXPECT_EQ(host.calls.contains(QStringLiteral("UnlockAfterSearch")), c.unlocks);
        if (c.unlocks) {
            EXPECT_FALSE(visibleAtUnlock);  // else the main window would ignore it
            EXPECT_EQ(host.calls.last(), QStringLiteral("UnlockAfterSearch"));
        }
        EXPECT_EQ(window->isVisible(), c.staysOpen);
        EXPECT_EQ(QFile::exists(state.paths.strOptionFile), c.writesFile);
        const bool ok = QLatin1String(c.button) == QLatin1String("cmdOk");
        // Only OK updates the default search folders, while the column widths go out with every
        // write, whether by OK or by Apply.
        EXPECT_EQ(host.calls.contains(QStringLiteral("UpdateDefSearchFolders")), ok);
        EXPECT_EQ(host.calls.contains(QStringLiteral("SetColumnWidths")), c.writesFile);
        // The focus went to the tab strip before the window closed.
        EXPECT_EQ(window->focusWidget(), Tabs()->tabBar());
    }
}

// Enter on the focused button presses it, as the space bar does.
TEST_F(frmOptionsLifecycleTest, EnterPressesTheFocusedButton) {
    // The file is removed so that Apply's write can be seen.
    QFile::remove(state.paths.strOptionFile);
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    Button("cmdApply")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Button("cmdApply"), Qt::Key_Return);
    // Lets any handling queued by the key run before the checks.
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFile::exists(state.paths.strOptionFile));
    Button("cmdCancel")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Button("cmdCancel"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(frmOptionsLifecycleTest, OkAsksTheMainWindowInThePartsOrder) {
    Open();
    host.calls.clear();
    Press("cmdOk");
    QStringList expected = {
        "SetIncludeSubFoldersEnabled(0)",
        "CreateMPLFromDefaultSearch(0, Default Search Folder)",
        "EnableActionWindowAsk",
    };
    // The safe preset on the main window's boxes: values, then colours.
    for (const char* box : {"0", "3", "2", "1", "8", "9", "6", "7", "4", "5"}) {
        expected << QStringLiteral("SetAttributeBoxValue(%1, %2)")
                        .arg(QLatin1String(box),
                             QLatin1String(box) == QLatin1String("3") ? "2" : "0");
    }
    for (const char* box : {"0", "3", "2", "1", "8", "9", "6", "7", "4", "5"}) {
        expected << QStringLiteral("SetAttributeBoxCaptionColour(%1, %2)")
                        .arg(QLatin1String(box),
                             QLatin1String(box) == QLatin1String("3") ? "000000" : "ff0000");
    }
    // optFilesVsDirs_Click carries 0 with the host's default kind; with FindFolders selected
    // further down it carries 3.
    expected << "optFilesVsDirs_Click(0)"
             << "SetColumnWidths"
             << "UpdateDefSearchFolders";
    EXPECT_EQ(host.calls, expected);

    // Expert Mode on: the main window's boxes and object kind stay as they are.
    Open();
    Click(Box(QStringLiteral("chkAllowAll")));
    host.calls.clear();
    host.selectedKind = FindFolders;
    Press("cmdApply");
    // With Expert Mode ticked, Apply sends neither the preset nor the object-kind call.
    EXPECT_TRUE(host.Calls(QStringLiteral("SetAttributeBox")).isEmpty());
    EXPECT_TRUE(host.Calls(QStringLiteral("optFilesVsDirs_Click")).isEmpty());
    // Unticking Expert Mode brings the object-kind call back.
    Click(Box(QStringLiteral("chkAllowAll")));
    host.calls.clear();
    Press("cmdApply");
    EXPECT_EQ(host.Calls(QStringLiteral("optFilesVsDirs_Click")),
              QStringList{QStringLiteral("optFilesVsDirs_Click(3)")});
}

TEST_F(frmOptionsLifecycleTest, InvalidSecondsStoreNothingAndCancelRestoresEverything) {
    Open();
    // The state checks below expect both options still true after these clicks, so a refused press
    // must leave state as it was.
    Click(Box(QStringLiteral("chkSkipNTFS")));
    Click(Box(QStringLiteral("chkList_3")));
    ShowTab(7);
    // 700 is above the 655 limit.
    Edit(QStringLiteral("txtDefTime"))->setText(QStringLiteral("700"));
    // Moving to tab 1 lets the test see the refusal bring tab 7 (index 6) back with the focus on
    // the seconds box.
    ShowTab(1);
    host.calls.clear();

    for (const char* button : {"cmdOk", "cmdApply"}) {
        SCOPED_TRACE(button);
        // The scripted prompter answers the refusal message with OK.
        prompter.Answer(vbOK);
        Press(button);
        EXPECT_EQ(prompter.Last().text, QStringLiteral("Default time for web pages must be no "
                                                       "less than 1 and no more than 655."));
        EXPECT_EQ(prompter.Last().style, vbOKOnly);
        EXPECT_TRUE(window->InvalidEntry());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(Tabs()->currentIndex(), 6);
        EXPECT_EQ(window->focusWidget(), Edit(QStringLiteral("txtDefTime")));
        EXPECT_FALSE(QFile::exists(state.paths.strOptionFile));
        EXPECT_TRUE(state.options.blnSkipNTFS);
        EXPECT_TRUE(state.options.blnListItems[3]);
        EXPECT_FLOAT_EQ(state.options.sngDefWebSeconds, 8);
        // The host gets no call either, so the refusal stops before any part of storing.
        EXPECT_TRUE(host.calls.isEmpty());
    }

    // Cancel puts the controls back to the stored values: both boxes ticked again and the seconds
    // text back to 8.
    Press("cmdCancel");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Box(QStringLiteral("chkSkipNTFS"))->isChecked());
    EXPECT_TRUE(Box(QStringLiteral("chkList_3"))->isChecked());
    EXPECT_EQ(Edit(QStringLiteral("txtDefTime"))->text(), QStringLiteral("8"));
    EXPECT_FALSE(QFile::exists(state.paths.strOptionFile));

    // A number again: OK goes through.
    Open();
    ShowTab(7);
    // A lone point is refused as not numeric; then 8.12345 is accepted and stored rounded to
    // 8.123.
    Edit(QStringLiteral("txtDefTime"))->setText(QStringLiteral("."));
    prompter.Answer(vbOK);
    Press("cmdOk");
    EXPECT_EQ(prompter.Last().text, QStringLiteral("Default time for web pages must be numeric."));
    Edit(QStringLiteral("txtDefTime"))->setText(QStringLiteral("8.12345"));
    Press("cmdOk");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FLOAT_EQ(state.options.sngDefWebSeconds, 8.123f);
    // The option file is checked for the CRLF line of the form name = value that carries the
    // rounded number.
    EXPECT_TRUE(OptionFileBytes().contains("\r\nsngDefWebSeconds = 8.123\r\n"));
}

TEST_F(frmOptionsLifecycleTest, ApplyStoresAndCancelThenShowsTheAppliedValues) {
    Open();
    // Ticking chkDesc sets blnSort, as the state and file checks show.
    Click(Box(QStringLiteral("chkDesc")));
    Press("cmdApply");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(state.options.blnSort);
    EXPECT_TRUE(OptionFileBytes().contains("\r\nblnSort = True\r\n"));
    Click(Box(QStringLiteral("chkLockColumnWidths")));
    // Cancel after Apply shows the applied values, not the ones from before the window opened.
    Press("cmdCancel");
    EXPECT_TRUE(Box(QStringLiteral("chkDesc"))->isChecked());
    EXPECT_FALSE(Box(QStringLiteral("chkLockColumnWidths"))->isChecked());
    EXPECT_FALSE(state.options.blnLockColumnWidths);
}

TEST_F(frmOptionsLifecycleTest, ASecondOpeningShowsTheControlsAsTheyWereLeft) {
    Open();
    Press("cmdOk");
    // Changed behind the window's back: the shortcut columns are refreshed, the others not.
    state.options.blnListItems[3] = false;
    state.options.blnListItems[12] = false;
    Open();
    EXPECT_TRUE(Box(QStringLiteral("chkList_3"))->isChecked());
    EXPECT_FALSE(Box(QStringLiteral("chkList_12"))->isChecked());
    EXPECT_EQ(Caption(Box(QStringLiteral("chkList_12"))), test::kBlackCaption);
    EXPECT_FALSE(Enabled(Option("optSortBy", 12)));
}

// The menu item chosen again while the window is open refreshes the shortcut columns only:
// what the user changed meanwhile is still stored by OK.
TEST_F(frmOptionsLifecycleTest, OpeningAgainWhileOpenKeepsTheUsersChanges) {
    // The window sorts by column 13, which is hidden further down while the window is open.
    state.options.bytSortBy = 13;
    Open();
    Click(Box(QStringLiteral("chkDesc")));
    Click(Box(QStringLiteral("chkList_3")));
    // The shortcut editing mode hid the sorted column meanwhile: the sort moves away from it,
    // and that move is not stored.
    state.options.blnListItems[13] = false;
    Open();
    EXPECT_TRUE(Option("optSortBy", 0)->isChecked());
    Press("cmdOk");
    EXPECT_TRUE(state.options.blnSort);
    EXPECT_FALSE(state.options.blnListItems[3]);
    // The ticks clicked before the second opening reach state, but bytSortBy keeps 13 although the
    // window moved the sort option to 0.
    EXPECT_EQ(state.options.bytSortBy, 13);
}

TEST_F(frmOptionsLifecycleTest, TheOptionsMenuItem) {
    // An open action log receives the menu's entry, stamped with the fixture's fixed clock.
    state.paths.strActionLogFile = ActionLogName(tree.root(), clock.Now());
    OpenActionLog(state);
    // The host's location text comes back to it unchanged through SetSearchLocationText.
    host.locationText = QStringLiteral("/srv/a|/srv/b|");
    Open();
    EXPECT_TRUE(state.blnOptionsOpened);
    EXPECT_FALSE(state.blnOptionsJustOpened);  // the activation consumed it
    EXPECT_EQ(state.strActiveForm, QStringLiteral("frmOptions"));
    EXPECT_EQ(host.Calls(QStringLiteral("SetSearchLocationText")),
              QStringList{QStringLiteral("SetSearchLocationText(/srv/a|/srv/b|)")});
    CloseActionLog(state);
    QFile log(state.paths.strActionLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(
        "12/14/2026 09:30:00 User selected to open Options from the menu. \r\n"));

    // Without Expert Mode the object-kind handler runs again for three of the five kinds.
    struct Case {
        bool expert;
        FilesVsDirs kind;
        bool runs;
    };
    // Without Expert Mode the handler runs for files, empty files and empty folders, but not for
    // all objects or for folders. In Expert Mode it does not run even for files.
    const std::vector<Case> cases = {
        {false, FindFiles, true},        {false, FindEmptyFiles, true},
        {false, FindAllObjects, false},  {false, FindFolders, false},
        {false, FindEmptyFolders, true}, {true, FindFiles, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("expert %1 kind %2").arg(c.expert).arg(int(c.kind)).toStdString());
        state.options.blnAllowAll = c.expert;
        host.selectedKind = c.kind;
        host.calls.clear();
        Open();
        EXPECT_EQ(host.Calls(QStringLiteral("optFilesVsDirs_Click")).size(), c.runs ? 1 : 0);
    }
    // FocusFastSort is asked for only once playlist mode is on.
    EXPECT_TRUE(host.Calls(QStringLiteral("FocusFastSort")).isEmpty());
    state.automation.blnPlaylistMode = true;
    Open();
    EXPECT_EQ(host.Calls(QStringLiteral("FocusFastSort")).size(), 1);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// With the real message boxes: a message of the window is no new activation of it, so what the
// activation resets (the raised column flag) survives it, and the window has the focus again.
TEST_F(frmOptionsLifecycleTest, ClosingItsOwnMessageIsNoNewActivation) {
    // A real main window is parent to the prompter, and the options window is opened with it
    // instead of null.
    QWidget mainWindow;
    QtPrompter qtPrompter(&mainWindow);
    state.platform.prompter = &qtPrompter;
    mainWindow.show();
    state.options.blnListItems.fill(false);
    host.resultListVisible = true;
    mnuOptions_Click(state, host, window, &mainWindow);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));

    QString shown;
    // The message box runs its own modal loop inside Click, so a timer set beforehand is what
    // finds the box and accepts it. The box must also be a child of the options window.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            EXPECT_EQ(box->parentWidget(), window.data());
            box->accept();
        }
    });
    Click(Option("optQuickList", 1));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("You will need to perform the search again")));
    // The window system gives the focus back (the test's screen has no window manager).
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    // The raised column flag is still set after the message box closed and the window became
    // active again.
    EXPECT_TRUE(window->ColumnAlertPending());

    // Coming back from another window of the program is an activation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    EXPECT_FALSE(window->ColumnAlertPending());
    // state outlives the local QtPrompter, so the fixture's fake prompter is put back before this
    // test ends.
    state.platform.prompter = &prompter;
}

}  // namespace
}  // namespace korvane
