// The criteria panel's controls as a user meets them: key filters, Enter, leaving the boxes, the
// switches, the object kinds and the attribute boxes.
#include <QCompleter>

#include <unistd.h>

#include "common/platform/PathBytes.h"
#include "search/CriteriaPanelFixture.h"
#include "support/QtPrinters.h"

namespace korvane {
namespace {

using test::CriteriaPanelTest;

// Caption colours the panel uses: red for a ticked switch or the chosen kind, black for off or
// grey, blue for an emptied attribute box.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

TEST_F(CriteriaPanelTest, KeyFiltersDropWhatEachBoxCannotTake) {
    struct Case {
        const char* box;
        const char* searchFor;  // the Search For text while typing (the target box reads it)
        QString typed;
        QString expected;
    };
    // E.g. Search For drops only the slash, the location drops quote, star, query and angle
    // brackets, and the size boxes keep digits only ("12a3 -4.5" gives "12345"). For the target
    // box, lowercase *.url keeps the web characters, while *.URL is filtered like *.lnk.
    const Case cases[] = {
        {"cmbSearchFor", "", QStringLiteral("a/b*?:\\\"<>|[#]"), QStringLiteral("ab*?:\\\"<>|[#]")},
        {"cmbDir", "", QStringLiteral("/srv/a\"b*c?d<e>f|g:\\h"),
         QStringLiteral("/srv/abcdef|g:\\h")},
        {"cboTargetPath", "*.lnk", QStringLiteral("C:\\x/y*?|\"<>z"), QStringLiteral("C:\\x/yz")},
        {"cboTargetPath", "*.URL", QStringLiteral("a*?|b"), QStringLiteral("ab")},
        {"cboTargetPath", "*.url", QStringLiteral("http://a?b=*|\"<>c"),
         QStringLiteral("http://a?b=*|c")},
        {"txtSize1", "", QStringLiteral("12a3 -4.5"), QStringLiteral("12345")},
        {"txtSize2", "", QStringLiteral("9,9"), QStringLiteral("99")},
    };
    // Puts the target box and both size boxes in use before any typing.
    panelHost.PrepareForShortcutEdit();
    Check("chkSize")->setChecked(true);
    Combo("cboSize")->setEditText(QStringLiteral("Range"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Set first in each case because the target box filters by the Search For text.
        Combo("cmbSearchFor")->setEditText(QString::fromLatin1(c.searchFor));
        QWidget* box = window->findChild<QWidget*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr);
        if (auto* combo = qobject_cast<QComboBox*>(box)) {
            combo->setEditText(QString());
        } else {
            static_cast<QLineEdit*>(box)->clear();
        }
        QTest::keyClicks(box, c.typed);
        const QString text = qobject_cast<QComboBox*>(box)
                                 ? static_cast<QComboBox*>(box)->currentText()
                                 : static_cast<QLineEdit*>(box)->text();
        EXPECT_EQ(text, c.expected);
    }
    // Any key in the target box drops the built-in marker of the Search For text.
    Combo("cmbSearchFor")->setEditText(QStringLiteral("  *.url"));
    QTest::keyClicks(Combo("cboTargetPath"), QStringLiteral("?"));
    // Both leading blanks of the built-in entry are gone.
    EXPECT_EQ(Combo("cmbSearchFor")->currentText(), QStringLiteral("*.url"));
}

TEST_F(CriteriaPanelTest, TheEditableBoxesNeverCompleteWhatIsTyped) {
    for (const char* name : {"cmbSearchFor", "cmbDir", "cboTargetPath", "cboSize", "cboDate"}) {
        EXPECT_EQ(Combo(name)->completer(), nullptr) << name;
        EXPECT_EQ(Combo(name)->insertPolicy(), QComboBox::NoInsert) << name;
    }
    // With no completer and NoInsert, "*" typed while "*.txt" is listed stays "*" instead of
    // growing to the item.
    Combo("cmbSearchFor")->addItem(QStringLiteral("*.txt"));
    Combo("cmbSearchFor")->setEditText(QString());
    QTest::keyClicks(Combo("cmbSearchFor"), QStringLiteral("*"));
    EXPECT_EQ(Combo("cmbSearchFor")->currentText(), QStringLiteral("*"));
}

TEST_F(CriteriaPanelTest, EnterInTheThreeBoxesQueuesTheSearch) {
    tree.AddFile(QStringLiteral("a.txt"), "a");
    Combo("cmbDir")->setEditText(tree.root());
    int searches = 0;
    // Enter on the Search button (where Enter in the size boxes puts the focus) presses it.
    for (const char* box : {"cmbDir", "cmbSearchFor", "cboTargetPath", "cmdSearch"}) {
        SCOPED_TRACE(box);
        Combo("cmbSearchFor")->setEditText(QStringLiteral("*.txt"));
        QTest::keyClick(panel->findChild<QWidget*>(QString::fromLatin1(box)), Qt::Key_Return);
        // Not inside the key's handler: the search runs once the key has been handled.
        EXPECT_EQ(ActionLog().count(QStringLiteral(" User selected to search for ")), searches);
        RunQueued();
        // Exactly one search line per box: searches runs 1 to 4.
        EXPECT_EQ(ActionLog().count(QStringLiteral(" User selected to search for ")), ++searches);
    }
    // A real file in a real folder means nothing on the way needs a prompt.
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(CriteriaPanelTest, EnterAfterAShortcutPatternGoesToTheTargetBoxInstead) {
    Combo("cmbSearchFor")->setCurrentIndex(0);  // "  *.lnk", the built-in entry
    ASSERT_EQ(Combo("cmbSearchFor")->currentText(), QStringLiteral("  *.lnk"));
    // Home drops the two leading blanks that mark the built-in entry.
    QTest::keyClick(Combo("cmbSearchFor"), Qt::Key_Home);
    EXPECT_EQ(Combo("cmbSearchFor")->currentText(), QStringLiteral("*.lnk"));
    // Enter now opens the shortcut edit instead of searching: the host sees only prepare, and
    // focus moves to the target box.
    QTest::keyClick(Combo("cmbSearchFor"), Qt::Key_Return);
    RunQueued();
    EXPECT_EQ(panelHost.calls, QStringList{QStringLiteral("prepare")});
    EXPECT_TRUE(Combo("cboTargetPath")->isVisible());
    EXPECT_TRUE(Label("lblTargetPath")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Combo("cboTargetPath"));
    EXPECT_FALSE(ActionLog().contains(QStringLiteral(" User selected to search for ")));

    // Choosing from the list follows the pattern text; typing does not.
    struct Case {
        const char* text;
        bool shortcut;
    };
    // Upper case, a .url inside a longer name and a name running past .lnk all count as shortcut
    // patterns; only *.txt does not.
    for (const Case& c : {Case{"*.LNK", true}, Case{"report.url.txt|*.doc", true},
                          Case{"*.lnkfile", true}, Case{"*.txt", false}}) {
        Combo("cmbSearchFor")->setEditText(QString::fromLatin1(c.text));
        // Emitting activated acts as a pick from the list, which is what makes the panel read the
        // text again.
        emit Combo("cmbSearchFor")->activated(0);
        EXPECT_EQ(Combo("cboTargetPath")->isVisible(), c.shortcut) << c.text;
    }
}

// Not is offered only while the text has no bar: typing a bar hides and unticks it, more typing
// keeps it hidden, and a new text without a bar shows it again.
TEST_F(CriteriaPanelTest, TypingABarInTheSearchForBoxWithdrawsNot) {
    QCheckBox* chkNot = Check("chkNot");
    chkNot->setChecked(true);
    Combo("cmbSearchFor")->setEditText(QString());
    QTest::keyClicks(Combo("cmbSearchFor"), QStringLiteral("a"));
    EXPECT_TRUE(chkNot->isVisible());
    EXPECT_TRUE(chkNot->isChecked());
    QTest::keyClicks(Combo("cmbSearchFor"), QStringLiteral("|"));
    EXPECT_FALSE(chkNot->isVisible());
    EXPECT_FALSE(chkNot->isChecked());
    QTest::keyClicks(Combo("cmbSearchFor"), QStringLiteral("b"));
    EXPECT_FALSE(chkNot->isVisible());
    Combo("cmbSearchFor")->setEditText(QStringLiteral("x"));
    QTest::keyClicks(Combo("cmbSearchFor"), QStringLiteral("y"));
    EXPECT_TRUE(chkNot->isVisible());
}

TEST_F(CriteriaPanelTest, LeavingTheLocationBoxTidiesChecksAndRecordsIt) {
    tree.AddFolder(QStringLiteral("A"));
    tree.AddFolder(QStringLiteral("B"));
    QComboBox* dir = Combo("cmbDir");
    dir->setFocus();
    // One bar off each end, the blanks at the ends and around the bars.
    dir->setEditText(QStringLiteral("||  ") + tree.path(QStringLiteral("A")) +
                     QStringLiteral(" |  ") + tree.path(QStringLiteral("Missing |")));
    // The missing folder raises one prompt, answered OK.
    prompter.Answer(vbOK);
    Combo("cmbSearchFor")->setFocus();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith(QStringLiteral("This search folder does not")));
    // "||  A |  Missing |" becomes "|A|Missing": one bar comes off each end, and the blanks at the
    // ends and around the bars go.
    EXPECT_EQ(dir->currentText(), QStringLiteral("|") + tree.path(QStringLiteral("A")) +
                                      QStringLiteral("|") + tree.path(QStringLiteral("Missing")));
    // The prompt on leaving marks the search neither failed nor reported.
    EXPECT_FALSE(panel->Search().blnErrorPreparingForSearch);
    EXPECT_FALSE(panel->Search().blnFolderErrorReported);
    // A location naming a missing folder is not added to history.
    EXPECT_EQ(state.histories.folders.items.size(), 0u);

    // A default-search title is left as it is; a good location is recorded.
    dir->setFocus();
    dir->setEditText(tree.path(QStringLiteral("A")) + QLatin1Char('|') +
                     tree.path(QStringLiteral("B")) + QLatin1Char('|'));
    Combo("cmbSearchFor")->setFocus();
    // No new prompt, so both folders passed the check.
    EXPECT_EQ(prompter.asked.size(), 1u);
    const QString both =
        tree.path(QStringLiteral("A")) + QLatin1Char('|') + tree.path(QStringLiteral("B"));
    // The trailing bar is dropped before the text goes into history and into the box's list.
    EXPECT_EQ(state.histories.folders.items, std::vector<QString>{both});
    EXPECT_GE(dir->findText(both), 0);
}

TEST_F(CriteriaPanelTest, ARefusalOfASearchStartedByEnterIsNotReportedAgainOnLeaving) {
    Combo("cmbSearchFor")->setEditText(QStringLiteral("*"));
    QComboBox* dir = Combo("cmbDir");
    dir->setFocus();
    dir->setEditText(tree.path(QStringLiteral("nowhere")));
    prompter.Answer(vbOK);
    // Enter starts the search, which prompts once for the missing folder; leaving the box
    // afterwards must neither prompt again nor record it.
    QTest::keyClick(dir, Qt::Key_Return);
    RunQueued();
    ASSERT_EQ(prompter.asked.size(), 1u);
    Check("chkOneEach")->setFocus();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(state.histories.folders.items.size(), 0u);
}

TEST_F(CriteriaPanelTest, SwitchesShowTheirStateAndDoTheirSideWork) {
    // Fast Sort starts ticked, its caption and the group count red.
    QCheckBox* fastSort = Check("chkFastSort");
    EXPECT_TRUE(fastSort->isChecked());
    EXPECT_EQ(Caption(fastSort), kRed);
    EXPECT_EQ(Caption(Label("lblGroups")), kRed);
    fastSort->click();
    EXPECT_EQ(Caption(fastSort), kBlack);
    EXPECT_EQ(Caption(Label("lblGroups")), kBlack);

    // Repeat Search clears a delete's pending repeat.
    state.action.blnRepeatAfterDelete = true;
    Check("chkRepeatSearch")->click();
    EXPECT_FALSE(state.action.blnRepeatAfterDelete);
    // The click ticked Repeat Search, so its caption turns red.
    EXPECT_EQ(Caption(Check("chkRepeatSearch")), kRed);

    // Include Subfolders logs and decides the automated move by the kind.
    QAction automatedMove(QStringLiteral("Automated Object Move (Sort)"));
    panel->Switches().mnuTools_AutomatedMove = &automatedMove;
    // Automatic options are off, so choosing Folders leaves Include Subfolders for the test to
    // set.
    state.options.blnAutoOptions = false;
    panel->SelectObjectKind(FindFolders);
    QCheckBox* include = Check("chkIncludeSubFolders");
    include->setChecked(true);
    // For folders, including subfolders disables the automated move and excluding them enables it
    // again; for files it stays enabled.
    EXPECT_FALSE(automatedMove.isEnabled());
    EXPECT_EQ(Caption(include), kRed);
    include->setChecked(false);
    EXPECT_TRUE(automatedMove.isEnabled());
    panel->SelectObjectKind(FindFiles);
    include->setChecked(true);
    EXPECT_TRUE(automatedMove.isEnabled());
    const QString log = ActionLog();
    // Two include lines (one per kind) and one NOT include line, each stamped with the fixed
    // clock's time.
    EXPECT_EQ(log.count(QStringLiteral("12/14/2026 10:00:00 user selected to include subfolders ")),
              2);
    EXPECT_EQ(log.count(QStringLiteral("10:00:00 user selected to NOT include subfolders ")), 1);
}

TEST_F(CriteriaPanelTest, ObjectKindsAdaptThePanelAndTheMenus) {
    QAction mpl, namesM3u, pathNamesM3u, targetPaths, automatedMove;
    SearchSwitches& menus = panel->Switches();
    menus.mnuPathNamesMPL = &mpl;
    menus.mnuNamesM3u = &namesM3u;
    menus.mnuPathNamesM3u = &pathNamesM3u;
    menus.mnuTools_TargetPaths = &targetPaths;
    menus.mnuTools_AutomatedMove = &automatedMove;
    Combo("cmbSearchFor")->setEditText(QStringLiteral("*.lnk"));

    // Kinds 0 to 4 are files, empty files, files and folders, folders and empty folders. E.g.
    // automatic empty folders ticks Repeat Search and Include Subfolders, hides Size and disables
    // the move menu, while without automatic options Size stays ticked and shown for every kind.
    // The two modes log kind 2 with different wording.
    struct Case {
        bool automatic;
        int kind;
        bool repeat, include, size, sizeShown, oneEachShown, target;
        bool targetMenu, mplMenu, m3uMenus, moveMenu;
        const char* log;
    };
    const Case cases[] = {
        {true, 0, false, true, true, true, true, true, true, false, true, true,
         " User selected to find files "},
        {true, 1, false, true, false, false, false, false, false, false, false, true,
         " User selected to find empty files "},
        {true, 2, false, false, true, true, false, true, true, true, true, true,
         " User selected to find files and folders "},
        {true, 3, false, false, false, false, false, false, false, true, false, true,
         " User selected to find folders "},
        {true, 4, true, true, false, false, false, false, false, true, false, false,
         " User selected to find empty folders "},
        // Without automatic options the switches keep their values and Size stays in view.
        {false, 0, false, false, true, true, true, true, true, false, true, true,
         " User selected to find files "},
        {false, 2, false, false, true, true, false, true, true, true, true, true,
         " User selected to find files & folders "},
        {false, 3, false, false, true, true, false, false, false, true, false, true,
         " User selected to find folders "},
        {false, 4, false, false, true, true, false, false, false, true, false, true,
         " User selected to find empty folders "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        SCOPED_TRACE(c.automatic);
        // The same starting point for every kind.
        state.options.blnAutoOptions = false;
        panel->SelectObjectKind(FindFiles);
        Check("chkRepeatSearch")->setChecked(false);
        Check("chkIncludeSubFolders")->setChecked(false);
        Check("chkSize")->setChecked(true);
        Check("chkSize")->show();
        Check("chkOneEach")->setChecked(true);
        for (QAction* action : {&mpl, &namesM3u, &pathNamesM3u, &targetPaths, &automatedMove})
            action->setEnabled(true);
        const qsizetype logBefore = ActionLog().size();

        state.options.blnAutoOptions = c.automatic;
        panel->SelectObjectKind(c.kind);

        EXPECT_EQ(Check("chkRepeatSearch")->isChecked(), c.repeat);
        EXPECT_EQ(Check("chkIncludeSubFolders")->isChecked(), c.include);
        EXPECT_EQ(Check("chkSize")->isChecked(), c.size);
        EXPECT_EQ(Check("chkSize")->isVisible(), c.sizeShown);
        EXPECT_EQ(Check("chkOneEach")->isVisible(), c.oneEachShown);
        // One Each is expected ticked exactly when shown: the reset ticked it, and each kind that
        // hides it also unticks it.
        EXPECT_EQ(Check("chkOneEach")->isChecked(), c.oneEachShown);
        EXPECT_EQ(Combo("cboTargetPath")->isVisible(), c.target);
        EXPECT_EQ(targetPaths.isEnabled(), c.targetMenu);
        EXPECT_EQ(mpl.isEnabled(), c.mplMenu);
        EXPECT_EQ(namesM3u.isEnabled(), c.m3uMenus);
        EXPECT_EQ(pathNamesM3u.isEnabled(), c.m3uMenus);
        EXPECT_EQ(automatedMove.isEnabled(), c.moveMenu);
        // Only log text written by this selection counts; the line ends with CR LF.
        EXPECT_TRUE(ActionLog().mid(logBefore).contains(
            QStringLiteral("10:00:00") + QLatin1String(c.log) + QStringLiteral("\r\n")));
        // Only the chosen kind's caption is red.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Caption(Kind(i)), i == c.kind ? kRed : kBlack) << i;
    }
}

TEST_F(CriteriaPanelTest, AttributeBoxesStepFromTheirValueAndCodeValuesStay) {
    QCheckBox* archive = Check("chkArchive");
    struct Step {
        Qt::CheckState state;
        QColor caption;
    };
    // Archived starts grey: a click empties it, then ticks it, then greys it again.
    EXPECT_EQ(archive->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Caption(archive), kBlack);
    // Each click steps the cycle: Unchecked and blue, Checked and red, then back to grey and
    // black.
    for (const Step& step : {Step{Qt::Unchecked, kBlue}, Step{Qt::Checked, kRed},
                             Step{Qt::PartiallyChecked, kBlack}}) {
        archive->click();
        EXPECT_EQ(archive->checkState(), step.state);
        EXPECT_EQ(Caption(archive), step.caption);
    }
    // The space bar steps the same way.
    archive->setFocus();
    QTest::keyClick(archive, Qt::Key_Space);
    EXPECT_EQ(archive->checkState(), Qt::Unchecked);

    // A value set by code stays, and its caption follows.
    panel->SetAttributeBox(kBoxArchive, AttribGrey);
    EXPECT_EQ(archive->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Caption(archive), kBlack);
    archive->setCheckState(Qt::Checked);
    EXPECT_EQ(Caption(archive), kRed);
    // AttributeBoxState reads back the code value, here AttribChecked after setCheckState.
    EXPECT_EQ(panel->AttributeBoxState(kBoxArchive), int(AttribChecked));

    // While the options window is shown a click on a guarded box changes nothing.
    QCheckBox* hidden = Check("chkHidden");
    // While the options window is shown, clicks on Hidden and Archived leave them as they were.
    panelHost.optionsShown = true;
    hidden->click();
    EXPECT_EQ(hidden->checkState(), Qt::Unchecked);
    EXPECT_EQ(Caption(hidden), kBlue);
    archive->click();
    EXPECT_EQ(archive->checkState(), Qt::PartiallyChecked);
    panelHost.optionsShown = false;
    hidden->click();
    EXPECT_EQ(hidden->checkState(), Qt::Checked);

    // 64, 128, 256 and 512 are never shown but keep their values.
    EXPECT_FALSE(Check("chk64")->isVisible());
    panel->SetAttributeBox(kBox256, AttribGrey);
    EXPECT_EQ(panel->AttributeBoxState(kBox256), int(AttribGrey));
    EXPECT_EQ(Check("chkCompressed")->text(), QStringLiteral("Compress"));
    EXPECT_EQ(archive->text(), QStringLiteral("Archived"));
}

// Deleting empty folders until none are left asks whether each folder is still there by its
// name as the file system holds it (a search folder named in bytes that are not UTF-8, say):
// folders the deletion left (refused) end the repeat at once instead of being searched and
// deleted again and again.
TEST_F(CriteriaPanelTest, EmptyFoldersThatStayEndTheRepeatWhateverBytesTheirPathHolds) {
    // Each folder name is raw bytes, decoded for Qt and encoded back for rmdir, so the check has
    // to use the name as stored.
    for (const QByteArray& odd : {QByteArray("top\xff"), QByteArray("\357\273\277top\xff")}) {
        SCOPED_TRACE(odd.toHex().constData());
        const QString top = tree.AddFolder(DecodePathBytes(odd));
        const QString folder = tree.AddFolder(DecodePathBytes(odd + "/e"));
        // The deletion leaves it the first two times; the third takes it (which bounds a repeat
        // that would not stop).
        int deletions = 0;
        // Counts the host's deletions; only the third actually removes the folder.
        panelHost.deleteSelected = [&folder, &deletions] {
            if (++deletions >= 3)
                ::rmdir(EncodePathBytes(folder).constData());
        };
        Combo("cmbDir")->setEditText(top);
        Combo("cmbSearchFor")->setEditText(QStringLiteral("*"));
        // Kind 4 is empty folders; with subfolders and Repeat Search ticked, the search runs again
        // after each delete.
        Kind(4)->click();
        Check("chkIncludeSubFolders")->setChecked(true);
        Check("chkRepeatSearch")->setChecked(true);
        prompter.answers.clear();
        // Queues two Yes answers and five OK answers for the prompts the search and delete may
        // raise.
        for (int i = 0; i < 2; ++i)
            prompter.Answer(vbYes);
        for (int i = 0; i < 5; ++i)
            prompter.Answer(vbOK);
        panel->cmdSearch_Click();
        RunQueued();
        // One deletion only: finding the folder still there after the first delete ends the
        // repeat.
        EXPECT_EQ(deletions, 1);
        ::rmdir(EncodePathBytes(folder).constData());
    }
}

}  // namespace
}  // namespace korvane
