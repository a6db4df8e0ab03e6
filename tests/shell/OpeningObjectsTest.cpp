/*
 * Checks how the shell picks a program for a file, folder, address or system tool, using
 * ShellFixture's fake desktop associations, file tree, environment, launcher and prompter.
 * LookUpPrograms repeats the start-up lookups so that each test sees what the current fake desktop
 * offers. Tests change the associations, call Rebuild, then look up again. The cases cover
 * BuildExecString's choice of command, StartDoc's %NAME% expansion, OpenListedObject's fallback
 * from the desktop to the association chain, the default browser, system information and the
 * folder picker.
 */
#include <QFile>

#include "shell/ExternalProgramsLookup.h"
#include "shell/OpeningObjects.h"
#include "shell/ShellFixture.h"
#include "shell/ShellWrappers.h"

namespace korvane {
namespace {

using test::ShellFixture;

class OpeningTest : public ShellFixture {
protected:
    // Only blnNotepadFound is reset before the lookups, so a test that wants no earlier findings
    // assigns ExternalPrograms{} itself, as one below does.
    void LookUpPrograms() {
        state.programs.blnNotepadFound = false;
        FindNotepad(state);
        FindWordPad(state);
        FindWinAmp(state);
        FindVLC(state);
        FindShellVerbFallbacks(state);
    }

    // Leaves only the owner's read, write and execute bits, so the file is marked runnable
    // whatever its contents.
    QString MakeExecutable(const QString& relative, const QByteArray& contents) {
        const QString path = tree.AddFile(relative, contents);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
};

TEST_F(OpeningTest, StartUpFindsThePrograms) {
    LookUpPrograms();
    EXPECT_TRUE(state.programs.blnNotepadFound);
    // With the fixture's starting desktop only the text editor is found, and it also serves rich
    // text.
    EXPECT_EQ(state.programs.strNotepadCommand.id, "gedit.desktop");
    EXPECT_TRUE(state.programs.blnWordPadFound) << "rich text falls back to the text editor";
    EXPECT_EQ(state.programs.strWordPadCommand.id, "gedit.desktop");
    EXPECT_FALSE(state.programs.blnVLCFound);
    EXPECT_FALSE(state.programs.blnWinAmpFound);
    EXPECT_FALSE(state.programs.blnUnknownShellFound);
    EXPECT_FALSE(state.programs.blnStarShellFound);

    xdg.AddApplication("writer.desktop", "Writer", "writer %U", {"application/rtf"});
    xdg.SetDefault("user", "text/rtf", {"writer.desktop"});
    xdg.AddApplication("hexview.desktop", "Hex View", "other --hex %f",
                       {"application/octet-stream"});
    xdg.SetDefault("user", "application/octet-stream", {"hexview.desktop"});
    launcher.installed = {"vlc", "audacious"};
    // Rebuild makes the new applications and defaults visible before the second lookup; the audio
    // programs come from launcher.installed as /usr/bin paths.
    Rebuild();
    LookUpPrograms();
    EXPECT_EQ(state.programs.strWordPadCommand.id, "writer.desktop");
    EXPECT_EQ(state.programs.strVLCCommand, "/usr/bin/vlc");
    EXPECT_EQ(state.programs.strWinAmpCommand, "/usr/bin/audacious");
    EXPECT_TRUE(state.programs.blnUnknownShellFound);
    EXPECT_EQ(FindAlternateFileType(state)->id, "hexview.desktop");

    xdg.SetDefault("user", "text/plain", {"missing.desktop"});
    Rebuild();
    // Two changes together: text/plain now names an unregistered desktop file and the associations
    // pointer is dropped. After that, neither text lookup nor the alternate-type lookup finds
    // anything.
    state.platform.associations = nullptr;
    LookUpPrograms();
    EXPECT_FALSE(state.programs.blnNotepadFound);
    EXPECT_FALSE(state.programs.blnWordPadFound);
    EXPECT_FALSE(FindAlternateFileType(state).has_value());
}

TEST_F(OpeningTest, BuildExecStringChoosesTheProgramAndNeverRunsAListedOne) {
    LookUpPrograms();
    // The name holds quotes, a dollar sign, a semicolon and a line break, yet the expected list
    // keeps it as one unquoted argument.
    const QString odd = tree.AddFile(QStringLiteral("docs/My \"notes\" $HOME; x\nyz.TXT"));
    const QString folder = tree.AddFolder(QStringLiteral("Setup.exe"));
    const QString hosts = tree.AddFile(QStringLiteral("etc/hosts"));
    const QString windowsProgram = tree.AddFile(QStringLiteral("win/Setup.EXE"), "MZ");
    const QString script = MakeExecutable(QStringLiteral("bin/run.sh"), "#!/bin/sh\necho hi\n");
    const QString binary = MakeExecutable(QStringLiteral("bin/tool.bin"),
                                          "\x7f"
                                          "ELF\x02\x01");
    const QString picture = MakeExecutable(QStringLiteral("usb/photo.png"), "\x89PNG");

    struct Case {
        const char* what;
        QString extension;
        QString path;
        QString type;
        QStringList expected;
    };
    // Programs, scripts and Windows executables are never run; like a file without an extension,
    // they go to the text editor. A PNG marked executable still goes to its viewer, so the
    // executable bit alone does not decide.
    const std::vector<Case> cases = {
        {"text file, odd name as one argument", "TXT", odd, "Text", {"gedit", odd}},
        {"folder named like a program", "exe", folder, "File Folder", {"files", folder}},
        {"no extension: the fallback", "", hosts, "", {"gedit", hosts}},
        {"Windows program: never run", "EXE", windowsProgram, "", {"gedit", windowsProgram}},
        {"script: never run", "sh", script, "", {"gedit", script}},
        {"compiled program: never run", "bin", binary, "", {"gedit", binary}},
        {"data file marked executable", "png", picture, "", {"viewer", picture}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString path = c.path;
        // Starting as true shows that BuildExecString clears the flag on success.
        bool failed = true;
        EXPECT_EQ(BuildExecString(state, c.extension, path, c.type, &failed), c.expected);
        EXPECT_FALSE(failed);
    }
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(OpeningTest, BuildExecStringWithoutAnApplicationStartsTheTextEditor) {
    LookUpPrograms();
    const QString odd = tree.AddFile(QStringLiteral("a b/data.xyzzy"));
    QString path = odd;
    bool failed = true;
    // With no application for the extension, the call starts the text editor itself, returns an
    // empty list and leaves failed false.
    EXPECT_TRUE(BuildExecString(state, "xyzzy", path, "", &failed).isEmpty());
    EXPECT_FALSE(failed);
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"gedit", odd}}));

    // Nothing at all to open it with: the caller is told.
    state.programs = ExternalPrograms{};
    launcher.started.clear();
    QString error;
    // With every program cleared the list is empty, failed is true, an error text is given, and
    // nothing starts.
    EXPECT_TRUE(BuildExecString(state, "xyzzy", path, "", &failed, &error).isEmpty());
    EXPECT_TRUE(failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(launcher.started.empty());
    // A folder never goes to the text editor.
    LookUpPrograms();
    xdg.SetDefault("user", "inode/directory", {"missing.desktop"});
    xdg.AddApplication("files.desktop", "Files", "files %U", {}, "user", {"Hidden=true"});
    Rebuild();
    LookUpPrograms();
    QString folder = tree.AddFolder(QStringLiteral("f"));
    EXPECT_TRUE(BuildExecString(state, "", folder, "File Folder", &failed).isEmpty());
    EXPECT_TRUE(failed);
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(OpeningTest, MarkersAreExpandedOnlyWhenThePathDoesNotExistAsWritten) {
    env.process = {{"DOCS", tree.path(QStringLiteral("docs"))}};
    tree.AddFile(QStringLiteral("docs/a.txt"));
    // Worked case: %DOCS%/a.txt does not exist as written, so DOCS is expanded and the path is
    // written back as docs/a.txt under the tree.
    QString path = QStringLiteral("%DOCS%/a.txt");
    EXPECT_TRUE(StartDoc(state, path));
    EXPECT_EQ(path, tree.path(QStringLiteral("docs/a.txt")));

    // A folder literally named %DOCS% now holds a.txt, so this path exists as written and is
    // opened unchanged.
    const QString literal = tree.AddFile(QStringLiteral("%DOCS%/a.txt"));
    QString asWritten = literal;
    EXPECT_TRUE(StartDoc(state, asWritten));
    EXPECT_EQ(asWritten, literal);
    EXPECT_EQ(launcher.opened, (QStringList{tree.path(QStringLiteral("docs/a.txt")), literal}));
}

TEST_F(OpeningTest, DoubleClickOpensThroughTheDesktopThenTheChain) {
    LookUpPrograms();
    const QString text = tree.AddFile(QStringLiteral("a.txt"));
    const QString folder = tree.AddFolder(QStringLiteral("sub"));
    const QString program = MakeExecutable(QStringLiteral("tool"),
                                           "\x7f"
                                           "ELF");

    // Files and folders are handed to the desktop first, and nothing is started directly.
    EXPECT_TRUE(OpenListedObject(state, text, "Text"));
    EXPECT_TRUE(OpenListedObject(state, folder, "File Folder"));
    EXPECT_EQ(launcher.opened, (QStringList{text, folder}));
    EXPECT_TRUE(launcher.started.empty());

    // A program is neither run nor handed to the desktop (which might run it).
    launcher.opened.clear();
    EXPECT_TRUE(OpenListedObject(state, program, ""));
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"gedit", program}}));

    // The desktop cannot open it: the association chain does.
    launcher.started.clear();
    // The desktop open fails, the association chain starts the text editor, and no message
    // appears.
    launcher.failOpen = true;
    EXPECT_TRUE(OpenListedObject(state, text, "Text"));
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"gedit", text}}));
    EXPECT_TRUE(prompter.asked.empty());

    // Nothing starts: the failure is told, not counted as success.
    launcher.fail = true;
    // With every start failing, the call returns false after an OK-only kCannotOpenMessage, whose
    // answer is queued here.
    prompter.Answer(vbOK);
    EXPECT_FALSE(OpenListedObject(state, text, "Text"));
    EXPECT_EQ(prompter.Last().text, kCannotOpenMessage);
    EXPECT_EQ(prompter.Last().style, vbOKOnly);
}

TEST_F(OpeningTest, DefaultBrowser) {
    state.options.blnAutoMode = true;  // its messages are shown all the same
    QString address = QStringLiteral("https://example.org/a b?x=1;y=$z");
    prompter.Answer(vbOK);
    // Without an http handler the result is empty and strBrowserExe stays empty.
    EXPECT_TRUE(BuildExecStringDefaultBrowser(state, address).isEmpty());
    EXPECT_EQ(prompter.Last().text,
              " You do not have a default browser setup in your desktop's settings.");
    EXPECT_TRUE(state.programs.strBrowserExe.isEmpty());

    const QString program = xdg.AddProgram(QStringLiteral("firefox-esr"));
    xdg.AddApplication("firefox-esr.desktop", "Firefox", "\"" + program + "\" --new-tab %u",
                       {"x-scheme-handler/http"});
    xdg.SetDefault("user", "x-scheme-handler/http", {"firefox-esr.desktop"});
    Rebuild();
    // The quoted Exec path is unquoted and %u becomes the whole address as one argument despite
    // its space and shell characters. strBrowserExe gets the program's name without its folder.
    EXPECT_EQ(BuildExecStringDefaultBrowser(state, address),
              (QStringList{program, "--new-tab", address}));
    EXPECT_EQ(state.programs.strBrowserExe, "firefox-esr");
}

TEST_F(OpeningTest, SystemInformationStartsOrIsReportedUnavailable) {
    OpenLogs();
    launcher.installed = {"hardinfo"};
    StartSysInfo(state);
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"/usr/bin/hardinfo"}}));
    EXPECT_TRUE(prompter.asked.empty());

    // Both failures, not installed and installed but not starting, show the same OK-only message
    // and log entry except for the error number.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "does not start" : "not installed");
        launcher.installed = installed ? QStringList{"hardinfo"} : QStringList{};
        launcher.fail = installed;
        state.options.blnAutoMode = true;
        prompter.Answer(vbOK);
        StartSysInfo(state);
        EXPECT_EQ(prompter.Last().text, "System Information Is Unavailable At This Time");
        EXPECT_EQ(prompter.Last().title, "0");
        EXPECT_EQ(prompter.Last().style, vbOKOnly);
        const QString log = ErrorLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Error Number = ") + (installed ? "53" : "0")));
        EXPECT_TRUE(
            log.contains(" Routine : StartSysInfo\r\n Module Module1\r\n Recovery : 0\r\n"
                         " Message : System Information Is Unavailable At This Time"));
        EXPECT_TRUE(log.contains(" Object Type =  no type"));
    }
}

TEST_F(OpeningTest, FolderPickerOpensOnTheStartFolder) {
    // The prompter's answer comes back as the chosen folder and a nullopt answer as an empty
    // string; the dialog opens on strBrowseStartFolder.
    state.strBrowseStartFolder = tree.root();
    prompter.AnswerText(tree.root());
    EXPECT_EQ(GetBrowseFolder(state, "Pick a folder"), tree.root());
    EXPECT_EQ(prompter.Last().kind, "Folder");
    EXPECT_EQ(prompter.Last().text, "Pick a folder");
    EXPECT_EQ(prompter.Last().folder, tree.root());
    prompter.AnswerText(std::nullopt);
    EXPECT_EQ(GetBrowseFolder(state, "Pick a folder"), "");

    QString place = QStringLiteral("/run/user/1000/gvfs/smb-share:server=nas,share=music");
    // A gvfs share path comes back unchanged.
    LinkTargetOfNetHood(place);
    EXPECT_EQ(place, "/run/user/1000/gvfs/smb-share:server=nas,share=music");
}

}  // namespace
}  // namespace korvane
