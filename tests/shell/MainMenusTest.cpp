/*
 * Runs the help, tools, run and about menu handlers against a ShellFixture whose fake desktop,
 * file tree, launcher and prompter record what each handler would start, open or ask. Each test
 * sets up the fixture: which programs are found through Programs, which files exist through tree,
 * and prompter answers queued before the call. It then calls a handler or triggers a menu action
 * and compares the recorded launches, messages, log text and state fields. The constructor makes a
 * rich-text application the user's default for text/rtf, so every test starts with that
 * association.
 */
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "common/ProgramVersion.h"
#include "shell/ExternalProgramsLookup.h"
#include "shell/MainMenus.h"
#include "shell/OpeningObjects.h"
#include "shell/ShellFixture.h"
#include "shell/ui/ShellMenus.h"
#include "shell/ui/frmAbout.h"

namespace korvane {
namespace {

using test::ShellFixture;

class MainMenusTest : public ShellFixture {
protected:
    MainMenusTest() {
        xdg.AddApplication("writer.desktop", "Writer", "writer %U", {"application/rtf"});
        xdg.SetDefault("user", "text/rtf", {"writer.desktop"});
        // Rebuild comes after the registrations, as it does in these tests whenever the fake
        // desktop changes.
        Rebuild();
    }
    // Assigning a fresh ExternalPrograms clears whatever an earlier call found, and then only the
    // requested lookups run. A test can therefore model both programs, only the rich-text one, or
    // neither.
    void Programs(bool notepad, bool wordpad) {
        state.programs = ExternalPrograms{};
        if (notepad) {
            FindNotepad(state);
        }
        if (wordpad) {
            FindWordPad(state);
        }
    }
    // Reads strAppFolder when called, so it follows a test that moves the program folder.
    QString Page(const char* name) { return state.paths.strAppFolder + "/" + name; }
};

TEST_F(MainMenusTest, HelpPagesOpenInTheirRolesProgram) {
    // Only the folder exists at first, so the first click meets a missing page; the pages are
    // added after that check.
    state.paths.strAppFolder = tree.AddFolder(QStringLiteral("my programs/korvane"));
    // A page missing from the program's folder is reported, not opened as an empty document.
    prompter.Answer(vbOK);
    mnuHelp_Ver_Click(state, host);
    EXPECT_TRUE(launcher.started.empty() && launcher.opened.isEmpty());
    EXPECT_TRUE(prompter.Last().text.startsWith("Unable to open " + Page("Version Changes.txt")));
    prompter.asked.clear();
    for (const char* page : kHelpPageFiles) {
        tree.AddFile(QStringLiteral("my programs/korvane/") + QString::fromUtf8(page));
    }
    using Handler = void (*)(AppState&, MenuHost&);
    // From the table: the .rtf page and most .txt pages go to the rich-text program even when the
    // text editor was found. Advanced Functions and User Doc go to the text editor when it exists.
    struct Case {
        Handler handler;
        const char* page;
        const char* withBoth;     // program with the text editor and the rich-text application
        const char* withoutText;  // program with the rich-text application alone
    };
    const std::vector<Case> cases = {
        {&mnuHelp_Help_Click, "Korvane.rtf", "writer", "writer"},
        {&mnuHelp_Ver_Click, "Version Changes.txt", "writer", "writer"},
        {&mnuHelp_Advanced_Click, "Advanced Functions.txt", "gedit", "writer"},
        {&mnuHelp_HotKey_Click, "Internet Shortcut HotKey codes.txt", "writer", "writer"},
        {&mnuHelp_GenInfo_Click, "User Doc.txt", "gedit", "writer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const QString page = Page(c.page);
        // Each pass resets the programs and clears the record it then checks, so the three
        // launches of one page are compared separately.
        Programs(true, true);
        launcher.started.clear();
        c.handler(state, host);
        EXPECT_EQ(Started(), (std::vector<QStringList>{{c.withBoth, page}}));

        Programs(false, true);
        launcher.started.clear();
        c.handler(state, host);
        EXPECT_EQ(Started(), (std::vector<QStringList>{{c.withoutText, page}}));

        // Neither installed: the desktop's own choice.
        Programs(false, false);
        // With no program found the handler falls back to a desktop open, recorded in
        // launcher.opened instead of launcher.started.
        launcher.opened.clear();
        c.handler(state, host);
        EXPECT_EQ(launcher.opened, QStringList{page});
    }
    // Every page existed and every launch succeeded, so none of the fifteen calls raised a
    // message.
    EXPECT_TRUE(prompter.asked.empty());

    // Programs is still (false, false) from the last pass, so this goes through the desktop open,
    // which the failing launcher turns into an "Unable to open" message.
    launcher.fail = true;
    prompter.Answer(vbOK);
    mnuHelp_GenInfo_Click(state, host);
    EXPECT_TRUE(prompter.Last().text.startsWith("Unable to open " + Page("User Doc.txt")));
}

TEST_F(MainMenusTest, HelpPagesAreFoundBesideTheProgramFirstThenInItsInstalledDataFolder) {
    Programs(false, false);
    // Worked case: with the program folder at prefix/bin and the page only at
    // prefix/share/korvane, the installed copy is the one opened.
    state.paths.strAppFolder = tree.AddFolder(QStringLiteral("prefix/bin"));
    const QString installed = tree.AddFile(QStringLiteral("prefix/share/korvane/Korvane.rtf"));
    mnuHelp_Help_Click(state, host);
    EXPECT_EQ(launcher.opened, QStringList{installed});

    // A copy beside the program (a build tree, a portable copy) comes first.
    const QString beside = tree.AddFile(QStringLiteral("prefix/bin/Korvane.rtf"));
    launcher.opened.clear();
    mnuHelp_Help_Click(state, host);
    EXPECT_EQ(launcher.opened, QStringList{beside});

    // A page in neither place is reported as missing beside the program.
    prompter.Answer(vbOK);
    mnuHelp_HotKey_Click(state, host);
    // The path and the explanation are joined by two CR LF pairs, leaving a blank line between
    // them.
    EXPECT_TRUE(prompter.Last().text.startsWith(
        "Unable to open " + Page("Internet Shortcut HotKey codes.txt") + "\r\n\r\nThe help page "
        "is missing from the program's folder."));
}

TEST_F(MainMenusTest, ViewersOpenTheDataFilesInTheTextEditor) {
    // All four viewers start the text editor in call order; only the action log path is set here,
    // and the history paths are whatever the fixture's state holds.
    Programs(true, true);
    state.paths.strActionLogFile = state.paths.strDataFolder + "/KVAction 12.13.26 22.45.10.log";
    mnuToolViewActionLog_Click(state, host);
    mnuToolViewDestinationHistoryFile_Click(state, host);
    mnuToolViewSearchFolderHistoryFile_Click(state, host);
    mnuToolViewSearchForHistoryFile_Click(state, host);
    EXPECT_EQ(Started(), (std::vector<QStringList>{
                             {"gedit", state.paths.strActionLogFile},
                             {"gedit", state.paths.strDestHistoryFile},
                             {"gedit", state.paths.strFolderHistoryFile},
                             {"gedit", state.paths.strSearchForHistoryFile},
                         }));
}

TEST_F(MainMenusTest, ViewAnyKorvaneFile) {
    Programs(true, false);
    // Answering nullopt cancels the file dialog; after that nothing is started and no further
    // prompt follows.
    prompter.AnswerText(std::nullopt);
    mnuToolViewAnyActionLog_Click(state, host);
    ASSERT_EQ(prompter.asked.size(), 1u) << "Cancel ends it without a word";
    EXPECT_TRUE(launcher.started.empty());
    const auto& asked = prompter.Last();
    EXPECT_EQ(asked.kind, "Open");
    EXPECT_EQ(asked.text, "Select Action Log file.");
    EXPECT_EQ(asked.folder, state.paths.strDataFolder);
    // Order matters: counting from zero, selectedFilter 4 points at "All Files (*)".
    EXPECT_EQ(asked.filters, (QStringList{
                                 "Action Logs (KVAction*.log)",
                                 "Error Logs (KVProgramError*.log)",
                                 "Option Files (KVOptionFile*.*)",
                                 "History Files (*HistoryFile*.*)",
                                 "All Files (*)",
                                 "Text Files (*.txt)",
                                 "Playlist Files (*.m3u)",
                                 "Multiple Path List Files (*.mpl)",
                                 "(*.txt *.m3u *.mpl)",
                             }));
    EXPECT_EQ(asked.selectedFilter, 4);

    const QString chosen = state.paths.strDataFolder + "/KVProgramError.log";
    prompter.AnswerText(chosen);
    mnuToolViewAnyActionLog_Click(state, host);
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"gedit", chosen}}));
}

TEST_F(MainMenusTest, CopyPathsIntoTheLocationBox) {
    OpenLogs();
    // Worked case: rows with a true third field give their parent folder and the others give their
    // own path, so x, y and z yield /A once and B yields /B. /C|D holds the separator and /E\nF a
    // line break, so both are logged as left out, giving "/A|/B|".
    host.rows = {{"x.txt", "/A/x.txt", true, false}, {"y.txt", "/A/y.txt", true, false},
                 {"B", "/B", false, false},          {"z.txt", "/A/z.txt", true, false},
                 {"odd", "/C|D/odd", true, false},   {"new\nline", "/E\nF", false, false}};
    mnuTools_BypassMPL_Click(state, host);
    EXPECT_EQ(host.locationText, "/A|/B|");
    EXPECT_EQ(host.folderHistoryUpdates, 1);
    EXPECT_EQ(state.action.strAction, "ByPass MPL");
    EXPECT_EQ(state.action.strPrevAction, "ByPass MPL");
    const QString log = ActionLog();
    EXPECT_TRUE(log.contains(
        " User clicked the on the 'Copy paths into Search Location(s) Box' menu item. "));
    EXPECT_TRUE(log.contains(" /C|D was left out of the 'Search Location(s)' box"));
    // The line break of the name is written as an escape, keeping the entry on one line.
    EXPECT_TRUE(log.contains(" /E\\nF was left out of the 'Search Location(s)' box"));

    mnuTools_NewSearchFor_Click(state, host);
    // The search box takes row names instead, each followed by "|", leaving out the one with a
    // line break; "odd" stays because only its folder held the separator.
    EXPECT_EQ(host.searchForText, "x.txt|y.txt|B|z.txt|odd|");
    EXPECT_EQ(host.searchForHistoryUpdates, 1);
    EXPECT_EQ(state.action.strPrevAction, "New Search For");
    EXPECT_TRUE(ActionLog().contains(" new\\nline was left out of the 'Search For' box"));
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(MainMenusTest, CopyCommandsStopWhenNothingIsSelected) {
    // strPrevAction is preset so it can be seen to survive: with nothing selected neither command
    // records itself as previous, yet strAction still ends as the last command's name.
    state.action.strPrevAction = QStringLiteral("Copy");
    for (const bool automated : {false, true}) {
        SCOPED_TRACE(automated ? "automated run" : "user");
        state.automation.blnAutoMove = automated;
        prompter.asked.clear();
        // Only the user run queues answers, one for each command's message box; the automated run
        // shows no message at all.
        if (!automated) {
            prompter.Answer(vbOK);
            prompter.Answer(vbOK);
        }
        mnuTools_BypassMPL_Click(state, host);
        mnuTools_NewSearchFor_Click(state, host);
        const QStringList expected =
            automated ? QStringList{} : QStringList{"Nothing is selected.", "Nothing is selected."};
        EXPECT_EQ(MessagesShown(), expected);
        EXPECT_EQ(host.locationText, "(untouched)");
        EXPECT_EQ(host.searchForText, "(untouched)");
        EXPECT_EQ(host.folderHistoryUpdates + host.searchForHistoryUpdates, 0);
        EXPECT_EQ(state.action.strAction, "New Search For");
        EXPECT_EQ(state.action.strPrevAction, "Copy");
    }
}

TEST_F(MainMenusTest, MenusGetTheirEntriesConnected) {
    Programs(true, true);
    QMenu help;
    AddHelpMenuItems(help, state, host);
    QStringList captions;
    for (QAction* action : help.actions()) {
        captions << action->text();
    }
    EXPECT_EQ(captions,
              (QStringList{"Help", "Version Changes", "Advanced Functions List",
                           "Internet Shortcut HotKey codes", "General Information", "About"}));
    EXPECT_EQ(help.actions().front()->shortcut(), QKeySequence(Qt::Key_F1));
    // Added under "program" so that Page("User Doc.txt") resolves to it. actions().at(4) is the
    // fifth caption, General Information, which starts the text editor on that page.
    tree.AddFile(QStringLiteral("program/User Doc.txt"));
    help.actions().at(4)->trigger();
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"gedit", Page("User Doc.txt")}}));

    QMenu tools;
    AddToolsViewerItems(tools, state, host);
    // The returned struct keeps the copy-into-box actions, so New Search For can be triggered
    // directly later.
    const ToolsCopyIntoBoxItems copyIntoBox = AddToolsCopyIntoBoxItems(tools, state, host);
    QMenu run;
    AddRunMenuItems(run, state, host);
    QStringList names;
    for (QAction* action : tools.actions() + run.actions()) {
        names << action->objectName();
    }
    EXPECT_EQ(
        names,
        (QStringList{"mnuToolViewActionLog", "mnuToolViewAnyActionLog",
                     "mnuToolViewDestinationHistoryFile", "mnuToolViewSearchFolderHistoryFile",
                     "mnuToolViewSearchForHistoryFile", "mnuTools_BypassMPL",
                     "mnuTools_NewSearchFor", "mnuRun_HexEdit", "mnuRun_Mp3", "mnuRun_EnqueueMp3",
                     "mnuRun_ForceEnqueueMp3", "mnuRun_Run", "mnuRun_View", "mnuRun_OpenParent"}));
    EXPECT_EQ(tools.actions().at(3)->text(), "View 'Search  Location(s)' History");
    host.rows = {{"a.txt", "/A/a.txt", true, false}};
    // Triggering the action runs the same handler as a click, so one selected row yields "a.txt|".
    copyIntoBox.mnuTools_NewSearchFor->trigger();
    EXPECT_EQ(host.searchForText, "a.txt|");
}

TEST_F(MainMenusTest, AboutBox) {
    frmAbout about(state);
    about.show();
    const QString version = ProgramVersionText();
    EXPECT_EQ(version, "1.0.0");
    EXPECT_EQ(about.windowTitle(), "About Korvane" + kAboutRightsLine);
    EXPECT_EQ(about.lblVersion->text(), "Version 1.0.0");
    EXPECT_EQ(about.lblTitle->text(), "Korvane 1.0.0" + kAboutRightsLine);
    EXPECT_EQ(about.lblDisclaimer->text(), "Beta Version");
    EXPECT_FALSE(about.lblDescription->text().isEmpty());
    EXPECT_FALSE(about.Label1->text().isEmpty());
    EXPECT_FALSE(about.picIcon->pixmap().isNull());
    EXPECT_EQ(about.cmdSysInfo->text(), "&System Info...");
    EXPECT_EQ(about.cmdSysInfo->toolTip(),
              "Displays very detailed information about your computer and Linux.");
    EXPECT_EQ(state.strActiveForm, "frmAbout");

    // With no system information program installed, the button only shows a message and the box
    // stays open. Once one is installed, the same button starts it.
    prompter.Answer(vbOK);
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    EXPECT_EQ(prompter.Last().text, "System Information Is Unavailable At This Time");
    EXPECT_TRUE(about.isVisible()) << "the box stays open";

    launcher.installed = {"hardinfo"};
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"/usr/bin/hardinfo"}}));

    QTest::mouseClick(about.cmdOk, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace korvane
