/*
 * Drives the Run menu's click handlers against the fixture's fake main window, recording launcher
 * and scripted prompter. It checks which programs they start, with which arguments, and which
 * message texts they show. Each test first sets the found players through Players, then builds a
 * selection through Select or by filling host.rows directly. It then calls a handler through Run,
 * which answers every box with OK and hands back the texts asked. Launcher records persist across
 * handler calls inside a test, so tests clear launcher.started themselves wherever they compare
 * starts.
 */
#include <QFile>

#include "common/platform/PathBytes.h"
#include "shell/ExternalProgramsLookup.h"
#include "shell/OpeningObjects.h"
#include "shell/RunMenu.h"
#include "shell/ShellFixture.h"

namespace korvane {
namespace {

using test::FakeMenuHost;
using test::ShellFixture;

const QString kVlc = QStringLiteral("/usr/bin/vlc");
const QString kAudacious = QStringLiteral("/usr/bin/audacious");
// The argument the handlers put before a file when VLC is to enqueue it rather than play it;
// Audacious gets "-e" instead, as the cases below show.
const QString kEnqueue = QStringLiteral("--playlist-enqueue");
// Shown when no file reached a player: more than 200 files, only folders, or every file skipped or
// failed to start.
const QString kRange =
    QStringLiteral("Can not enqueue more than 200 files at once files.! Or less than 1 file.");
const QString kNoPlayers =
    QStringLiteral("Or you have not loaded either VLC or Audacious players.");
// Shown by the hex editor and text viewer handlers when the selection holds no file or more than
// five.
const QString kViewerRange = QStringLiteral(
    "You must select a file in search results window. \r\nCan not view more than 5 files at "
    "once.!");

class RunMenuTest : public ShellFixture {
protected:
    // Audacious is kept in the blnWinAmpFound and strWinAmpCommand fields; a player not found gets
    // an empty command, so no path from an earlier case lingers.
    void Players(bool vlc, bool audacious) {
        state.programs.blnVLCFound = vlc;
        state.programs.strVLCCommand = vlc ? kVlc : QString();
        state.programs.blnWinAmpFound = audacious;
        state.programs.strWinAmpCommand = audacious ? kAudacious : QString();
    }
    // Rows of the selection: a name ending in "/" is a folder; "!" in front marks a playlist
    // row whose file is missing.
    void Select(const QStringList& names) {
        // The rows replace the previous selection; they reach the state only when a handler calls
        // host.BuildFileArray.
        host.rows.clear();
        for (QString name : names) {
            FakeMenuHost::Row row;
            // For "!2.mp3" the mark is stripped, giving name "2.mp3", isFile true, noDate true and
            // path "/m/2.mp3"; for "a/" the result is folder row "a" with path "/m/a".
            row.noDate = name.startsWith(QLatin1Char('!'));
            if (row.noDate) {
                name.remove(0, 1);
            }
            row.isFile = !name.endsWith(QLatin1Char('/'));
            if (!row.isFile) {
                name.chop(1);
            }
            row.name = name;
            row.path = QStringLiteral("/m/") + name;
            host.rows.push_back(row);
        }
    }
    // Answers every box with OK and returns the texts shown.
    QStringList Run(void (*handler)(AppState&, MenuHost&)) {
        // Ten queued OK answers cover every box one handler raises in these tests; asked is
        // cleared so only this call's texts come back.
        for (int i = 0; i < 10; ++i) {
            prompter.Answer(vbOK);
        }
        prompter.asked.clear();
        handler(state, host);
        // Unused answers are dropped so the next Run starts from an empty queue.
        prompter.answers.clear();
        return MessagesShown();
    }
};

// Case is ignored (MP3, JPEG) and only the text after the last dot counts. So "song.mp3.txt" is
// Other, "x.rmp3" is not taken for mp3, and names with no dot such as "hosts", "posts" or "mp3"
// are Other.
TEST(MediaGroupTest, TheExtensionAfterTheLastDotDecides) {
    struct Case {
        const char* name;
        MediaGroup group;
    };
    for (const Case& c : std::vector<Case>{{"a.MP3", MediaGroup::Audio},
                                           {"list.m3u", MediaGroup::Audio},
                                           {"a.wav", MediaGroup::Audio},
                                           {"clip.mpeg", MediaGroup::VideoOrPicture},
                                           {"clip.rmvb", MediaGroup::VideoOrPicture},
                                           {"clip.ts", MediaGroup::VideoOrPicture},
                                           {"p.JPEG", MediaGroup::VideoOrPicture},
                                           {"p.png", MediaGroup::VideoOrPicture},
                                           {"hosts", MediaGroup::Other},
                                           {"posts", MediaGroup::Other},
                                           {"x.rmp3", MediaGroup::Other},
                                           {"song.mp3.txt", MediaGroup::Other},
                                           {"mp3", MediaGroup::Other}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaGroupOf(QLatin1String(c.name)), c.group);
    }
}

// When the first file row is audio it plays without the enqueue argument and every later file
// enqueues; with a video first, every file enqueues. VLC is used whenever it is found, Audacious
// otherwise. Folders and noDate rows are passed over silently. Files of other types are listed
// after the player's skipped text, each followed by \r\n. kRange appears when nothing started.
TEST_F(RunMenuTest, PlayAndEnqueue) {
    const QString vlcSkipped =
        "I am only supporting VLC for Mp3, m3u, Wav, mp4, avi, flv, mov, wmv, 3gp, mpeg, mpg, "
        "rmvb, ts, vob, jpg, jpeg, and png files.\r\n\r\nUse 'Force VLC to enqueue' menu option "
        "if you are sure you want to try.\r\nYou may have to force VLC to close with the task "
        "manager using that option.\r\n\r\n";
    const QString winAmpSkipped =
        "I am only supporting Audacious for .Mp3, .m3u or .Wav files...skipped.\r\n\r\n";
    struct Case {
        const char* what;
        bool vlc, audacious, play;
        QStringList selection;
        std::vector<QStringList> starts;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"play three songs in VLC: the first plays, two enqueue",
         true,
         true,
         true,
         {"1.mp3", "2.mp3", "3.mp3"},
         {{kVlc, "/m/1.mp3"}, {kVlc, kEnqueue, "/m/2.mp3"}, {kVlc, kEnqueue, "/m/3.mp3"}},
         {}},
        {"play in audacious",
         false,
         true,
         true,
         {"1.mp3", "2.wav"},
         {{kAudacious, "/m/1.mp3"}, {kAudacious, "-e", "/m/2.wav"}},
         {}},
        {"enqueue in audacious",
         false,
         true,
         false,
         {"1.mp3"},
         {{kAudacious, "-e", "/m/1.mp3"}},
         {}},
        {"a video first: everything enqueues",
         true,
         false,
         true,
         {"v.mp4", "1.mp3"},
         {{kVlc, kEnqueue, "/m/v.mp4"}, {kVlc, kEnqueue, "/m/1.mp3"}},
         {}},
        {"folders take no place",
         true,
         false,
         true,
         {"a/", "1.mp3", "b/", "2.mp3"},
         {{kVlc, "/m/1.mp3"}, {kVlc, kEnqueue, "/m/2.mp3"}},
         {}},
        {"missing playlist files are passed over",
         true,
         false,
         false,
         {"!1.mp3", "2.mp3"},
         {{kVlc, kEnqueue, "/m/2.mp3"}},
         {}},
        {"other types are listed as skipped",
         true,
         false,
         false,
         {"hosts", "a.ts", "b.pdf"},
         {{kVlc, kEnqueue, "/m/a.ts"}},
         {vlcSkipped + "hosts\r\nb.pdf\r\n"}},
        {"audacious takes no video",
         false,
         true,
         false,
         {"v.avi", "p.jpg"},
         {},
         {winAmpSkipped + "v.avi\r\np.jpg\r\n"}},
        {"no player at all", false, false, true, {"1.mp3", "b.pdf"}, {}, {kNoPlayers}},
        {"folders only", true, false, true, {"a/"}, {}, {kRange}},
        {"nothing playable started", true, false, false, {"!1.mp3"}, {}, {kRange}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares only its own starts.
        launcher.started.clear();
        Players(c.vlc, c.audacious);
        Select(c.selection);
        // The play flag picks which of the two handlers is under test.
        const QStringList shown = Run(c.play ? &mnuRun_Mp3_Click : &mnuRun_EnqueueMp3_Click);
        EXPECT_EQ(Started(), c.starts);
        EXPECT_EQ(shown, c.messages);
    }
}

// A selection of 201 files is refused whole before any start, while 200 all start. With no player
// found, the no-player text comes instead of the range text in both cases.
TEST_F(RunMenuTest, TwoHundredFilesAtMost) {
    for (const bool vlc : {true, false}) {
        SCOPED_TRACE(vlc ? "VLC" : "no players");
        Players(vlc, false);
        QStringList names;
        for (int i = 1; i <= 201; ++i) {
            names << QString::number(i) + QStringLiteral(".mp3");
        }
        Select(names);
        launcher.started.clear();
        EXPECT_EQ(Run(&mnuRun_EnqueueMp3_Click), QStringList{vlc ? kRange : kNoPlayers});
        EXPECT_TRUE(launcher.started.empty());

        // Dropping 201.mp3 leaves exactly 200 rows, the largest selection accepted.
        names.removeLast();
        Select(names);
        EXPECT_EQ(Run(&mnuRun_Mp3_Click), vlc ? QStringList{} : QStringList{kNoPlayers});
        EXPECT_EQ(launcher.started.size(), vlc ? 200u : 0u);
    }
}

// An empty command gives one "not in expected location" text per file and then kRange, since
// nothing started. A failing launch stops the handler after the first file, and the recording
// launcher still counts that one attempt.
TEST_F(RunMenuTest, PlayerThatCannotStart) {
    Players(true, false);
    state.programs.strVLCCommand.clear();  // found, but nothing to start
    Select({"1.mp3", "2.mp3"});
    EXPECT_EQ(Run(&mnuRun_Mp3_Click), (QStringList{"VLC is not in expected location.",
                                                   "VLC is not in expected location.", kRange}));

    // Players restores the command; the two rows selected above are still in place.
    Players(true, false);
    launcher.fail = true;
    EXPECT_EQ(Run(&mnuRun_Mp3_Click), QStringList{"VLC is not in expected location."});
    EXPECT_EQ(launcher.started.size(), 1u) << "the rest is not tried";
}

// Force enqueue sends files of any type, even one with no extension, to VLC with the enqueue
// argument, passing over folders and noDate rows. It needs VLC itself: Audacious alone is refused,
// and a folder-only selection gives kRange.
TEST_F(RunMenuTest, ForceVlcToEnqueue) {
    Players(true, true);
    Select({"a.pdf", "b/", "!c.mp3", "d"});
    EXPECT_TRUE(Run(&mnuRun_ForceEnqueueMp3_Click).isEmpty());
    EXPECT_EQ(Started(),
              (std::vector<QStringList>{{kVlc, kEnqueue, "/m/a.pdf"}, {kVlc, kEnqueue, "/m/d"}}));

    launcher.started.clear();
    // The four rows selected above are still in host.rows here.
    Players(false, true);
    EXPECT_EQ(Run(&mnuRun_ForceEnqueueMp3_Click),
              QStringList{"You must have loaded VLC player to use this menu option."});
    Players(true, false);
    Select({"b/"});
    EXPECT_EQ(Run(&mnuRun_ForceEnqueueMp3_Click), QStringList{kRange});
    EXPECT_TRUE(launcher.started.empty());
}

// The FrHed environment value names the editor when the launcher lists it as installed; otherwise
// ghex is taken, then okteta. Each file row is opened by the chosen program, and the folder row is
// passed over.
TEST_F(RunMenuTest, HexEditorByFrHedThenGhexThenOkteta) {
    Select({"a.bin", "dir/", "b.bin"});
    struct Case {
        const char* what;
        QString frhed;
        QStringList installed;
        QString editor;
    };
    for (const Case& c : std::vector<Case>{{"FrHed names it", "myhex", {"myhex", "ghex"}, "myhex"},
                                           {"FrHed not installed", "nothex", {"ghex"}, "ghex"},
                                           {"ghex", "", {"ghex", "okteta"}, "ghex"},
                                           {"okteta", "", {"okteta"}, "okteta"}}) {
        SCOPED_TRACE(c.what);
        env.process = {{"FrHed", c.frhed}};
        launcher.installed = c.installed;
        launcher.started.clear();
        EXPECT_TRUE(Run(&mnuRun_HexEdit_Click).isEmpty());
        // The expected program is /usr/bin/ followed by the chosen name.
        const QString program = "/usr/bin/" + c.editor;
        EXPECT_EQ(Started(),
                  (std::vector<QStringList>{{program, "/m/a.bin"}, {program, "/m/b.bin"}}));
    }
    // With no editor installed, a single box names all three choices.
    launcher.installed.clear();
    launcher.started.clear();
    const QStringList shown = Run(&mnuRun_HexEdit_Click);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains("FrHed, or ghex, or okteta"));
    // Six files are one over the limit of five; a folder alone counts as no file selected.
    Select({"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(Run(&mnuRun_HexEdit_Click), QStringList{kViewerRange});
    Select({"a/"});
    EXPECT_EQ(Run(&mnuRun_HexEdit_Click), QStringList{kViewerRange});
}

// FindNotepad looks up the text editor, which on the fixture desktop is gedit, the text/plain
// default. Unlike the players, the viewer also opens noDate rows; the folder is passed over, and a
// name with a space stays one argument.
TEST_F(RunMenuTest, ViewAsFileTextInTheTextEditor) {
    FindNotepad(state);
    Select({"a b.log", "dir/", "!c.txt"});
    EXPECT_TRUE(Run(&mnuRun_View_Click).isEmpty());
    EXPECT_EQ(Started(),
              (std::vector<QStringList>{{"gedit", "/m/a b.log"}, {"gedit", "/m/c.txt"}}));
    Select({"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(Run(&mnuRun_View_Click), QStringList{kViewerRange});
    // With no editor found, the handler shows one message and starts nothing.
    state.programs = ExternalPrograms{};
    Select({"a.txt"});
    EXPECT_EQ(Run(&mnuRun_View_Click).size(), 1);
}

// The program must be the only file row selected and must be executable. Folder rows do not count
// against the one, a data file is refused, and two file rows are refused even when one is
// runnable. The program starts with no arguments, in its own folder.
TEST_F(RunMenuTest, RunAProgramRunsExactlyTheFileItChecked) {
    const QString program = tree.AddFile(QStringLiteral("bin/tool"), "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    const QString data = tree.AddFile(QStringLiteral("bin/notes.txt"));
    state.options.strDefSearchFolder[0] = tree.path(QStringLiteral("bin")) + "/";

    // Row fields in order: name, path, isFile, noDate.
    host.rows = {{"bin", tree.path("bin"), false, false}, {"tool", program, true, false}};
    EXPECT_TRUE(Run(&mnuRun_Run_Click).isEmpty());
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, program);
    EXPECT_TRUE(launcher.started[0].arguments.isEmpty());
    EXPECT_EQ(launcher.started[0].workingFolder, tree.path(QStringLiteral("bin")));

    launcher.started.clear();
    host.rows = {{"notes.txt", data, true, false}};
    EXPECT_EQ(Run(&mnuRun_Run_Click), QStringList{"Must be an executable file"});
    host.rows = {{"tool", program, true, false}, {"notes.txt", data, true, false}};
    EXPECT_EQ(Run(&mnuRun_Run_Click),
              QStringList{"You must select one and only one file from search results!"});
    EXPECT_TRUE(launcher.started.empty());
}

// The file run and its working folder are asked for as the file system holds their names: a
// script whose name or folder is not UTF-8 is found, taken for a program and run where it lies.
TEST_F(RunMenuTest, RunAProgramWhoseNamesAreNotUtf8) {
    // k makes each iteration's folder name distinct.
    int k = 0;
    for (const QByteArray& odd : {QByteArray("\xff"), QByteArray("\357\273\277")}) {
        SCOPED_TRACE(odd.toHex().constData());
        const QString name = DecodePathBytes(odd + "fold" + QByteArray::number(k++));
        const QString folder = tree.AddFolder(name);
        const QString relative = name + QStringLiteral("/run") + DecodePathBytes(odd) + ".sh";
        const QString program = tree.AddFile(relative, "#!/bin/sh\n");
        tree.SetMode(relative, 0700);
        state.options.strDefSearchFolder[0] = folder + "/";
        // IsListedProgram accepts the executable script but not its folder, whatever bytes their
        // names hold.
        EXPECT_TRUE(IsListedProgram(program));
        EXPECT_FALSE(IsListedProgram(folder));

        launcher.started.clear();
        host.rows = {{"run.sh", program, true, false}};
        EXPECT_TRUE(Run(&mnuRun_Run_Click).isEmpty());
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].program, program);
        EXPECT_EQ(launcher.started[0].workingFolder, folder);
    }
}

// The selection is built before the call, and rebuilds staying at one shows the handler uses it
// without rebuilding. A failed open and a second selected object each give their own text.
TEST_F(RunMenuTest, OpenParentFolderOfTheOneSelectedObject) {
    host.rows = {{"a.txt", "/m/x/a.txt", true, false}};
    host.BuildFileArray();
    EXPECT_TRUE(Run(&mnuRun_OpenParent_Click).isEmpty());
    EXPECT_EQ(launcher.opened, QStringList{"/m/x"});
    EXPECT_EQ(host.rebuilds, 1) << "the selection is taken as it stands";

    launcher.fail = true;
    EXPECT_EQ(Run(&mnuRun_OpenParent_Click),
              QStringList{" Unable to open. Either folder was deleted or it has a lock on it or "
                          "its on a removable device."});
    // launcher.fail is still set, yet only the one-object text shows, so the count is checked
    // before any open.
    host.rows.push_back({"y", "/m/y", false, false});
    host.BuildFileArray();
    EXPECT_EQ(Run(&mnuRun_OpenParent_Click),
              QStringList{"There must only be one object selected in order to open the parent "
                          "folder in the file manager."});
}

// The captions must come out of kRunMenuCommands in exactly this order.
TEST_F(RunMenuTest, MenuEntriesInTheirOrder) {
    QStringList captions;
    for (const MenuCommand& command : kRunMenuCommands) {
        captions << QLatin1String(command.caption);
    }
    EXPECT_EQ(captions, (QStringList{"Hex Edit a File", "Play Audio/Video/picture File(s)",
                                     "Enqueue Audio/Video/picture File(s)", "Force VLC to enqueue",
                                     "Run a Program", "View as File Text", "Open Parent Folder"}));
}

}  // namespace
}  // namespace korvane
