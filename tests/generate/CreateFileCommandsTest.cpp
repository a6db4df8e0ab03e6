/*
 * Drives the create-file menu commands through FakeHost, which records every setup handed to the
 * action window. Each test checks what a command writes into state.action, which destination it
 * proposes in cmbDir, what it logs and what it asks through the prompter. Answers must be queued
 * before any command that asks. The fixture keeps its one selected file in host.rows, so
 * state.selection is filled only when a command calls BuildFileArray. Further tests cover
 * automated playlist naming, the common folder at mount points, a refused location list, and the
 * menu wiring and names.
 */
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "common/platform/Mounts.h"
#include "generate/ActionNames.h"
#include "generate/CreateFileCommands.h"
#include "generate/GenerateFixture.h"
#include "generate/ui/CreateFileMenus.h"

namespace korvane {
namespace {

// The main window as the commands see it: what BuildFileArray selects, the boxes' texts, and
// every showing of the action window.
class FakeHost : public CreateFileHost {
public:
    // Keeps the fixture's AppState so that BuildFileArray can copy rows into state.selection.
    explicit FakeHost(AppState& state) : state_(state) {}

    SelectionArrays rows;  // what the selected rows give
    QString searchFor;
    QString location;
    QString defaultDestination;
    QString dialogDir;  // the action window's cmbDir
    // When set, ParseSearchLocations returns false, as for a box with no valid search folder.
    bool parseRefuses = false;
    // These counters show which commands rebuilt the selection or parsed the location box.
    int builds = 0;
    int parses = 0;
    // Every setup passed to ShowActionWindow, in call order.
    std::vector<ActionWindowSetup> shown;

    void BuildFileArray() override {
        ++builds;
        state_.selection = rows;
    }
    QString SearchForText() const override { return searchFor; }
    QString SearchLocationText() const override { return location; }
    bool ParseSearchLocations() override {
        ++parses;
        return !parseRefuses;
    }
    QString DefaultDestination() const override { return defaultDestination; }
    QString ActionDestinationText() const override { return dialogDir; }
    // A setup that carries cmbDir also overwrites dialogDir. The next command then reads back the
    // text the window last held, as with a box kept between showings.
    void ShowActionWindow(const ActionWindowSetup& setup) override {
        shown.push_back(setup);
        if (setup.cmbDir)
            dialogDir = *setup.cmbDir;
    }

private:
    AppState& state_;
};

class CreateFileCommandsTest : public test::GenerateFixture {
protected:
    // Select adds to state.selection. The row is moved into host.rows and the selection cleared,
    // so a command that never calls BuildFileArray finds nothing selected. "/music/" is the folder
    // the expected proposals start from.
    CreateFileCommandsTest() {
        state.options.strDefSearchFolder[0] = QStringLiteral("/music/");
        Select(QStringLiteral("/music/a.mp3"), true);
        host.rows = state.selection;
        state.selection = {};
    }

    FakeHost host{state};
};

TEST_F(CreateFileCommandsTest, EachCommandFillsTheRequestAndProposesItsFile) {
    // The data folder, where both MPL commands propose their file.
    const QString data = state.paths.strDataFolder;
    using Command = void (*)(AppState&, CreateFileHost&);
    struct Case {
        const char* name;
        Command command;
        QString action;
        QString kind;  // "keep": left as it was
        QString caption;
        std::optional<QString> proposal;
        QString withDefault;              // the destination with a default destination set
        QString log;
        bool selects;
        bool hidesTree;
        std::optional<bool> addEof;
    };
    // Set into strCreateFileKind before each run, so a command that sets no kind must leave this
    // text there.
    const QString keep = QStringLiteral("keep");
    const QString names = QStringLiteral("Copy Names Only to Text File:");
    const QString paths = QStringLiteral("Copy Path and Names to Text File:");
    const QString clicked = QStringLiteral(" User clicked the on the ");
    const QString opened = QStringLiteral(" menu item which opened the Action form. ");
    // With a default destination, the file-making commands join their file name onto "/dest". The
    // numeric list and make-folders commands take "/dest" itself. The MPL made from the location
    // box keeps its data-folder proposal either way. An empty log means the command must add no
    // log line.
    const Case cases[] = {
        {"local playlist",
         &mnuNamesM3u_Click,
         kNamesOnly,
         kCreateM3u,
         names,
         QStringLiteral("/music/New Playlist.m3u"),
         QStringLiteral("/dest/New Playlist.m3u"),
         {},
         true,
         true,
         std::nullopt},
        {"full-path playlist", &mnuPathNamesM3u_Click, kPathAndNames, kCreateM3u, paths,
         QStringLiteral("/music/New Playlist.m3u"), QStringLiteral("/dest/New Playlist.m3u"),
         clicked + QStringLiteral("'Create file as a full path playlist'") + opened, true, true,
         std::nullopt},
        {"MPL of the selection",
         &mnuPathNamesMPL_Click,
         kPathAndNames,
         kCreateMpl,
         paths,
         data + QStringLiteral("/New Multiple Path List File.mpl"),
         QStringLiteral("/dest/New Multiple Path List File.mpl"),
         {},
         true,
         true,
         std::nullopt},
        {"names-only list", &mnuNamesTxt_Click, kNamesOnly, kCreateTxt, names,
         QStringLiteral("/music/New Names Only Text File.txt"),
         QStringLiteral("/dest/New Names Only Text File.txt"),
         clicked + QStringLiteral("'Create file as Object Names Only Text File'") + opened, true,
         true, std::nullopt},
        {"full-path list", &mnuPathNamesTxt_Click, kPathAndNames, kCreateTxt, paths,
         QStringLiteral("/music/New Full Path Text File.txt"),
         QStringLiteral("/dest/New Full Path Text File.txt"),
         clicked + QStringLiteral("'Create file as a Full Path Text File'") + opened, true, true,
         std::nullopt},
        {"target list", &mnuTools_TargetPaths_Click, kTargetPaths, keep,
         QStringLiteral("Copy Target Paths to Text File:"),
         QStringLiteral("/music/New Target Path List.txt"),
         QStringLiteral("/dest/New Target Path List.txt"),
         clicked + QStringLiteral("'Create file as a Shortct Target Path List'") + opened, true,
         true, std::nullopt},
        {"MPL of the location box", &mnuTools_CreateMPLfromCombo_Click, kCreateMplFromComboBox,
         keep, QStringLiteral("Create MPL From Combo Box:"),
         data + QStringLiteral("/New Multiple Path List File.mpl"),
         data + QStringLiteral("/New Multiple Path List File.mpl"),
         clicked + QStringLiteral("'Create Multiple Paths List from Search Location(s) Box'") +
             opened,
         false, true, std::nullopt},
        {"numeric list", &mnuTools_NumericIncrement_Click, kNumericIncrement, keep,
         QStringLiteral("Create Numeric Increment Text File:"),
         QStringLiteral("/music/New Numeric Increment Text File.txt"), QStringLiteral("/dest"),
         clicked + QStringLiteral("'Create Numeric Incremented Text File'") + opened, false, false,
         true},
        {"make folders", &mnuTools_MakeFolders_Click, kMakeFolders, keep,
         QStringLiteral("Make Folders in:"), QStringLiteral("/music"), QStringLiteral("/dest"),
         clicked + QStringLiteral("'Create Folders'") + opened, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool withDefault : {false, true}) {
            // strPrevAction "Copy" differs from every command's action, so the earlier box text
            // "/before/x.htm" must be replaced, not kept.
            state.action.strPrevAction = QStringLiteral("Copy");
            state.action.strCreateFileKind = keep;
            host.defaultDestination = withDefault ? QStringLiteral("/dest") : QString();
            host.dialogDir = QStringLiteral("/before/x.htm");
            host.shown.clear();
            host.builds = 0;
            prompter.asked.clear();
            // The log size is taken so that a command expected to log nothing can be shown to add
            // no entry.
            const int logged = int(LogEntries().size());
            // The full-path text list first shows a notice (its text is checked in
            // NothingSelectedOpensNoWindow), which needs an answer queued.
            if (c.command == &mnuPathNamesTxt_Click)
                prompter.Answer(vbOK);
            c.command(state, host);

            ASSERT_EQ(host.shown.size(), 1u);
            const ActionWindowSetup& setup = host.shown[0];
            EXPECT_EQ(state.action.strAction, c.action);
            // The command also records its action as the previous one, which the repeat below
            // relies on.
            EXPECT_EQ(state.action.strPrevAction, c.action);
            EXPECT_EQ(state.action.strCreateFileKind, c.kind);
            EXPECT_EQ(setup.lblMain, c.caption);
            EXPECT_EQ(setup.hideFolderTree, c.hidesTree);
            EXPECT_EQ(setup.chkAddEOF, c.addEof);
            // Only the commands that work on the selection call BuildFileArray, and those call it
            // exactly once.
            EXPECT_EQ(host.builds, c.selects ? 1 : 0);
            EXPECT_EQ(setup.cmbDir,
                      withDefault ? std::optional<QString>(c.withDefault) : c.proposal);
            const QStringList entries = LogEntries();
            if (c.log.isEmpty()) {
                EXPECT_EQ(entries.size(), logged);
            } else {
                EXPECT_EQ(entries.last(), c.log);
            }
        }
        // The same action again keeps what the user typed; a blank box gets the proposal.
        if (c.proposal) {
            host.defaultDestination.clear();
            // strPrevAction now equals this command's action, so the edited text in the box must
            // survive the second run.
            host.dialogDir = QStringLiteral("/edited/mine.txt");
            if (c.command == &mnuPathNamesTxt_Click)
                prompter.Answer(vbOK);
            c.command(state, host);
            EXPECT_EQ(host.shown.back().cmbDir,
                      std::optional<QString>(QStringLiteral("/edited/mine.txt")));
            // A cleared box counts as blank, so the proposal comes back.
            host.dialogDir.clear();
            if (c.command == &mnuPathNamesTxt_Click)
                prompter.Answer(vbOK);
            c.command(state, host);
            EXPECT_EQ(host.shown.back().cmbDir, c.proposal);
        }
    }
}

TEST_F(CreateFileCommandsTest, NothingSelectedOpensNoWindow) {
    host.rows = {};
    state.action.strPrevAction = QStringLiteral("Copy");
    // Two answers are needed: one for the notice about the second file, one for the "Nothing is
    // selected." message.
    prompter.Answer(vbOK);
    prompter.Answer(vbOK);
    mnuPathNamesTxt_Click(state, host);
    EXPECT_EQ(prompter.asked[0].text,
              QStringLiteral("This option will also create a 2nd file, in the same folder, with "
                             "only the path list."));
    EXPECT_EQ(prompter.asked[1].text, QStringLiteral("Nothing is selected."));
    EXPECT_TRUE(host.shown.empty());
    // Without a selection the command stops before recording its action, so the previous one stays
    // "Copy".
    EXPECT_EQ(state.action.strPrevAction, QStringLiteral("Copy"));

    // In an automated run nothing is said either.
    state.automation.blnAutoPlaylist = true;
    // The rows are still empty here, yet no further question is asked (the count stays at 2) and
    // the automated action survives.
    state.action.strAction = kAutomatedPlaylistGen;
    cmdM3uNamesOnly_Click(state, host);
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(state.action.strAction, kAutomatedPlaylistGen);
}

TEST_F(CreateFileCommandsTest, AutomatedRunsNameTheirPlaylists) {
    // The fixed clock at 09:30:00 makes every name end in "_093000".
    clock.Set(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0)));
    const QString songs = tree.AddFolder(QStringLiteral("Songs"));
    // Both names already exist in Songs, so the "beatles*" playlist must take the next free
    // number, "_2".
    tree.AddFile(QStringLiteral("Songs/beatles_093000.m3u"));
    tree.AddFile(QStringLiteral("Songs/beatles_093000_1.m3u"));
    struct Case {
        const char* searchFor;
        const char* name;
    };
    // Each name comes from the search text. Wildcards are dropped, all dots removed (so "a.b.c*"
    // gives "abc"), a slash becomes '-', and the clock's time is appended.
    const Case cases[] = {
        {"*.mp3", "mp3_093000.m3u"},       {"beatles*", "beatles_093000_2.m3u"},
        {"a.b.c*", "abc_093000.m3u"},      {"AC/DC?*", "AC-DC_093000.m3u"},
        {"..hidden", "hidden_093000.m3u"},
    };
    state.automation.blnAutoPlaylist = true;
    state.automation.blnAutoPlaylistLocal = true;
    // The location box holds Songs with a trailing '|' separator. With blnAutoPlaylistLocal the
    // playlist goes there, even though "/dest" is set as the default.
    host.location = songs + QStringLiteral("|");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.searchFor);
        state.action.strAction = kAutomatedPlaylistGen;
        host.searchFor = QString::fromUtf8(c.searchFor);
        host.defaultDestination = QStringLiteral("/dest");
        cmdM3uNamesOnly_Click(state, host);
        EXPECT_EQ(state.action.strAction, kAutomatedPlaylistGen);
        EXPECT_EQ(host.shown.back().cmbDir,
                  std::optional<QString>(songs + QLatin1Char('/') + QString::fromUtf8(c.name)));
    }
    // A long pattern still names a playlist the file system takes, its time kept.
    state.action.strAction = kAutomatedPlaylistGen;
    // Three hundred x's and a star would give a name longer than 255 bytes. The name is cut, but
    // at least 200 x's and the whole time suffix must remain.
    host.searchFor = QString(300, QLatin1Char('x')) + QLatin1Char('*');
    cmdM3uNamesOnly_Click(state, host);
    const QString named = host.shown.back().cmbDir.value_or(QString()).mid(songs.size() + 1);
    EXPECT_LE(named.toUtf8().size(), 255);
    EXPECT_TRUE(named.startsWith(QString(200, QLatin1Char('x'))));
    EXPECT_TRUE(named.endsWith(QStringLiteral("_093000.m3u")));
    // The full-path run that writes every playlist into one folder.
    state.automation.blnAutoPlaylistFull = true;
    // In a full-path run every playlist goes into strAutoPlaylistFolder. "/all" holds no earlier
    // file, so no number is added.
    state.automation.strAutoPlaylistFolder = QStringLiteral("/all");
    state.action.strAction = kAutomatedPlaylistGenFull;
    host.searchFor = QStringLiteral("beatles*");
    mnuPathNamesM3u_Click(state, host);
    EXPECT_EQ(state.action.strAction, kAutomatedPlaylistGenFull);
    EXPECT_EQ(state.action.strCreateFileKind, kCreateM3u);
    EXPECT_EQ(host.shown.back().cmbDir,
              std::optional<QString>(QStringLiteral("/all/beatles_093000.m3u")));

    // An automated move leaves the box as the action test left it.
    state.automation = {};
    state.automation.blnAutoMove = true;
    state.action.strAction = QStringLiteral("Automated Move");
    state.action.strPrevAction = QStringLiteral("Automated Move");
    host.dialogDir = QStringLiteral("/kept/list.m3u");
    cmdM3uNamesOnly_Click(state, host);
    EXPECT_EQ(host.shown.back().cmbDir, std::optional<QString>(QStringLiteral("/kept/list.m3u")));
}

TEST_F(CreateFileCommandsTest, TheWebPageAsksForItsLinkTextAndProposesTheCommonFolder) {
    // A removable vfat mount under the root means that a folder shared only across "/media/usb"
    // and the rest is not taken as common.
    FixedMounts twoMounts(
        {{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
         {QStringLiteral("/media/usb"), {}, QStringLiteral("vfat"), DriveKind::Removable, false}});
    state.platform.mounts = &twoMounts;
    host.rows = {};
    // BuildFileArray overwrites state.selection with host.rows, so each object is added by passing
    // the rows through state.selection and back.
    const auto select = [&](const char* path, bool isFile) {
        state.selection = host.rows;
        Select(QString::fromUtf8(path), isFile);
        host.rows = state.selection;
    };
    select("/a/b/x.txt", true);
    select("/a/c", false);
    state.action.strPrevAction = QStringLiteral("Copy");

    // An empty answer to the TEXT question cancels: no window opens and the previous action is
    // kept.
    prompter.AnswerText(QString());
    mnuTools_CreateHtml_Click(state, host);
    EXPECT_EQ(prompter.Last().title, QStringLiteral("TEXT"));
    EXPECT_TRUE(prompter.Last().text.startsWith(
        QStringLiteral("What should the text be, for each entry?\r\n\r\nRecommend 'name only'")));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(state.action.strPrevAction, QStringLiteral("Copy"));

    prompter.AnswerText(QStringLiteral("name only"));
    mnuTools_CreateHtml_Click(state, host);
    // The answer "name only" is stored as link kind "N". The proposal lands in "/a", the folder
    // shared by /a/b/x.txt and the folder /a/c.
    EXPECT_EQ(state.action.strHtmlLinkKind, QStringLiteral("N"));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].cmbDir, std::optional<QString>(QStringLiteral("/a/New Web Page.htm")));
    EXPECT_EQ(host.shown[0].chkAddEOF, std::optional<bool>(false));
    EXPECT_EQ(host.shown[0].lblMain, QStringLiteral("Create HTML page from objects to:"));

    // Adding a file on the other mount leaves no common folder. After "PN" and the OK to the
    // notice, the proposal falls back to "/music".
    select("/media/usb/y.txt", true);
    prompter.AnswerText(QStringLiteral("PN"));
    prompter.Answer(vbOK);
    state.action.strPrevAction = QStringLiteral("Copy");
    mnuTools_CreateHtml_Click(state, host);
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("All selected objects do not reside in one location"));
    EXPECT_EQ(host.shown.back().cmbDir,
              std::optional<QString>(QStringLiteral("/music/New Web Page.htm")));
}

TEST_F(CreateFileCommandsTest, CommonFolderStopsAtMountPoints) {
    FixedMounts twoMounts(
        {{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
         {QStringLiteral("/media/usb"), {}, QStringLiteral("vfat"), DriveKind::Removable, false}});
    state.platform.mounts = &twoMounts;
    struct Case {
        std::vector<std::pair<const char*, bool>> objects;
        const char* common;
    };
    // A file contributes its folder and a folder counts as itself, so a single file at the root
    // gives "/". Objects on two different mounts give empty text in either order.
    const Case cases[] = {
        {{{"/a/b/x.txt", true}, {"/a/c", false}}, "/a"},
        {{{"/home/u/a/1.txt", true}, {"/home/u/b/2.txt", true}}, "/home/u"},
        {{{"/a/b", false}}, "/a/b"},
        {{{"/x.txt", true}}, "/"},
        {{{"/media/usb/a/x", true}, {"/media/usb/b/y", true}}, "/media/usb"},
        {{{"/a/x.txt", true}, {"/media/usb/y.txt", true}}, ""},
        {{{"/media/usb/y.txt", true}, {"/a/x.txt", true}}, ""},
    };
    for (const Case& c : cases) {
        state.selection = {};
        for (const auto& [path, isFile] : c.objects)
            Select(QString::fromUtf8(path), isFile);
        EXPECT_EQ(CommonFolderOfSelection(state, QStringLiteral("/fallback")),
                  QString::fromUtf8(c.common))
            << c.objects.front().first;
    }
}

TEST_F(CreateFileCommandsTest, ARefusedLocationListOpensNoWindow) {
    // The command must parse the box once, open no window and log why no list was made.
    host.parseRefuses = true;
    mnuTools_CreateMPLfromCombo_Click(state, host);
    EXPECT_EQ(host.parses, 1);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(LogEntries().last(),
              QStringLiteral(" No Multiple Path List was made from the Search "
                             "Location(s) box: it holds no valid search folder."));
}

TEST_F(CreateFileCommandsTest, TheMenuItemsRunTheirCommands) {
    QMenu createFile;
    QMenu tools;
    // The first seven items go into the Create File menu and the last three into Tools. Index 4
    // there is the full-path text list, and tools[2] is Create Folders.
    const CreateFileMenuActions actions = AddCreateFileMenuItems(createFile, tools, state, host);
    ASSERT_EQ(actions.createFile.size(), 7u);
    ASSERT_EQ(actions.tools.size(), 3u);
    EXPECT_EQ(createFile.actions().size(), 7);
    EXPECT_EQ(actions.createFile[4]->objectName(), QStringLiteral("mnuPathNamesTxt"));
    EXPECT_EQ(actions.tools[2]->text(), QStringLiteral("Create Folders"));
    prompter.Answer(vbOK);  // the full-path list's notice
    actions.createFile[4]->trigger();
    EXPECT_EQ(state.action.strAction, kPathAndNames);
    EXPECT_EQ(state.action.strCreateFileKind, kCreateTxt);
    ASSERT_EQ(host.shown.size(), 1u);
    // Make Folders shows no notice, so it runs without a queued answer and adds a second window.
    actions.tools[2]->trigger();
    EXPECT_EQ(state.action.strAction, kMakeFolders);
    EXPECT_EQ(host.shown.size(), 2u);
}

TEST(CreateFileMenuItems, NamesTheMenuItems) {
    QStringList captions;
    QStringList names;
    // CreateFileMenuItems lists ten items in this order, and each must carry a command.
    for (const CreateFileMenuItem& item : CreateFileMenuItems()) {
        captions << item.caption;
        names << item.objectName;
        EXPECT_NE(item.command, nullptr);
    }
    EXPECT_EQ(names, (QStringList{"mnuNamesM3u", "mnuPathNamesM3u", "mnuPathNamesMPL",
                                  "mnuNamesTxt", "mnuPathNamesTxt", "mnuTools_TargetPaths",
                                  "mnuTools_CreateHtml", "mnuTools_CreateMPLfromCombo",
                                  "mnuTools_NumericIncrement", "mnuTools_MakeFolders"}));
    // The caption is compared exactly, trailing space included.
    EXPECT_EQ(captions[5], QStringLiteral("as a Shortcut (link) Target Paths List "));
    EXPECT_EQ(captions[7],
              QStringLiteral("Create Multiple Path List from 'Search Location(s)' Box"));
}

}  // namespace
}  // namespace korvane
