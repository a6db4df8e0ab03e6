/*
 * Handles the Run menu's commands. Most rebuild the selection through MenuHost::BuildFileArray,
 * take the selected files from AppState's selection arrays, and start outside programs on them
 * without waiting. The parent-folder command instead reads the selection as it was last built.
 * Which players and editors exist comes from state.programs as found flags and commands, while a
 * hex editor is looked up at the moment of use. File counts are checked before anything starts,
 * and each refusal or start failure ends in a TellUser message box. kRunMenuCommands ties each
 * command's object name and caption to its handler.
 */
#include "shell/RunMenu.h"

#include <vector>

#include "common/EnvVars.h"
#include "common/PathHelpers.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "shell/MenuHost.h"
#include "shell/OpeningObjects.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Every multi-line message in this file uses CR LF line breaks.
const QString kCrLf = QStringLiteral("\r\n");
// These limits match the texts of kPlayerRange and kViewerRange; InRange accepts from 1 up to the
// limit.
constexpr int kMaxPlayerFiles = 200;
constexpr int kMaxViewerFiles = 5;

const QString kVlcNotThere = QStringLiteral("VLC is not in expected location.");
const QString kWinAmpNotThere = QStringLiteral("Audacious is not in expected location.");
const QString kPlayerRange =
    QStringLiteral("Can not enqueue more than 200 files at once files.! Or less than 1 file.");
const QString kNoPlayers =
    QStringLiteral("Or you have not loaded either VLC or Audacious players.");
const QString kNoVlc = QStringLiteral("You must have loaded VLC player to use this menu option.");
const QString kViewerRange = QStringLiteral("You must select a file in search results window. ") +
                             kCrLf + QStringLiteral("Can not view more than 5 files at once.!");
const QString kNoHexEditor =
    QStringLiteral(
        "You must have a hex editor installed for this to work: the program named "
        "by the environment variable FrHed, or ghex, or okteta.") +
    kCrLf + kCrLf +
    QStringLiteral(
        "Install ghex or okteta with your package manager, or create an environment "
        "variable named FrHed that holds the name or the path of your hex editor.");
const QString kNoTextEditor = QStringLiteral(
    "No text editor was found. Choose a default application for plain text files in your "
    "desktop's settings.");
const QString kOnlyOneFile =
    QStringLiteral("You must select one and only one file from search results!");
const QString kNotExecutable = QStringLiteral("Must be an executable file");
const QString kOnlyOneObject = QStringLiteral(
    "There must only be one object selected in order to open the parent folder in the file "
    "manager.");

// One selected file. The player commands skip noDate files without any message.
struct SelectedFile {
    QString name;
    QString path;
    bool noDate = false;
};

// The selected files in list order; selected folders are no files and take no place.
std::vector<SelectedFile> SelectedFiles(const AppState& state) {
    const SelectionArrays& s = state.selection;
    std::vector<SelectedFile> files;
    // lngSelUBound is an inclusive upper index, so 0 means one selected row. An index beyond
    // blnSelIsFile is not taken as a file.
    for (long i = 0; i <= s.lngSelUBound; ++i) {
        const auto at = static_cast<size_t>(i);
        if (at < s.blnSelIsFile.size() && s.blnSelIsFile[at]) {
            files.push_back({s.strSelName[at], s.strSelPathName[at],
                             at < s.blnSelNoDate.size() && s.blnSelNoDate[at]});
        }
    }
    return files;
}

// Returns false, with no reason given, when there is no launcher or no program. E.g. an empty
// command for a player that was never found, or a hex editor that FindHexEditor could not find.
bool Start(AppState& state, const QString& program, const QStringList& arguments,
           const QString& workingFolder = {}, QString* error = nullptr) {
    return state.platform.launcher != nullptr && !program.isEmpty() &&
           state.platform.launcher->Start(program, arguments, workingFolder, error);
}

// E.g. with limit 5: 0 files gives false, 5 gives true, 6 gives false.
bool InRange(size_t count, int limit) {
    return count > 0 && count <= static_cast<size_t>(limit);
}

// Play and Enqueue: audio to VLC, else audacious; video and pictures to VLC only. Play opens
// the first audio file as a new playback and enqueues the rest.
void PlayOrEnqueue(AppState& state, MenuHost& host, bool play) {
    // BuildFileArray must run first, because SelectedFiles reads state.selection, which it
    // rebuilds.
    host.BuildFileArray();
    const std::vector<SelectedFile> files = SelectedFiles(state);
    const ExternalPrograms& p = state.programs;
    bool started = false;
    QString skipped;
    if (InRange(files.size(), kMaxPlayerFiles)) {
        for (const SelectedFile& file : files) {
            if (file.noDate) {
                continue;
            }
            const MediaGroup group = MediaGroupOf(file.name);
            QString program;
            QString notThere;
            QStringList arguments;
            // Files of another type are always listed as skipped. A video or picture without VLC
            // is listed only when audacious exists; otherwise it is dropped silently and left to
            // the final no-players message.
            if (group == MediaGroup::Other ||
                (group == MediaGroup::VideoOrPicture && !p.blnVLCFound)) {
                if (group == MediaGroup::Other || p.blnWinAmpFound) {
                    skipped += file.name + kCrLf;
                }
                continue;
            }
            if (p.blnVLCFound) {
                program = p.strVLCCommand;
                notThere = kVlcNotThere;
                // Only the first audio file opens a new playback, and only if nothing started
                // before it. E.g. Play on a.mp4, b.mp3, c.mp3 with VLC enqueues a.mp4; b.mp3 and
                // c.mp3 are then enqueued as well, since something has already started.
                const bool opensPlayback = play && !started && group == MediaGroup::Audio;
                arguments = opensPlayback
                                ? QStringList{file.path}
                                : QStringList{QStringLiteral("--playlist-enqueue"), file.path};
            } else if (p.blnWinAmpFound) {
                program = p.strWinAmpCommand;
                notThere = kWinAmpNotThere;
                // Only audio reaches audacious, since video and pictures without VLC were skipped
                // above. The first of them plays and the rest get "-e".
                arguments = play && !started ? QStringList{file.path}
                                             : QStringList{QStringLiteral("-e"), file.path};
            } else {
                continue;
            }
            // For Play's first playable file, an empty command only warns and moves on to the next
            // file. Later on, Start fails on an empty command and ends the whole command.
            if (play && !started && program.isEmpty()) {
                TellUser(state, notThere);
                continue;
            }
            if (!Start(state, program, arguments)) {
                // A player that cannot be started will not take the next file either.
                TellUser(state, notThere);
                return;
            }
            started = true;
        }
    }
    // A non-empty skipped list shows its message and returns, even when files were started, so the
    // count message is not shown. The VLC wording is chosen whenever VLC exists.
    if (!skipped.isEmpty() && p.blnVLCFound) {
        TellUser(state,
                 QStringLiteral("I am only supporting VLC for Mp3, m3u, Wav, ") +
                     QStringLiteral("mp4, avi, flv, mov, wmv, 3gp, mpeg, mpg, rmvb, ts, vob, "
                                    "jpg, jpeg, and png files.") +
                     kCrLf + kCrLf +
                     QStringLiteral("Use 'Force VLC to enqueue' menu option if you are sure "
                                    "you want to try.") +
                     kCrLf +
                     QStringLiteral("You may have to force VLC to close with the task manager "
                                    "using that option.") +
                     kCrLf + kCrLf + skipped);
        return;
    }
    if (!skipped.isEmpty() && p.blnWinAmpFound) {
        TellUser(state,
                 QStringLiteral(
                     "I am only supporting Audacious for .Mp3, .m3u or .Wav files...skipped.") +
                     kCrLf + kCrLf + skipped);
        return;
    }
    // Nothing started: either the count was out of range or no file could go to a player. The two
    // messages differ only by whether any player is installed.
    if (!started) {
        TellUser(state, p.blnVLCFound || p.blnWinAmpFound ? kPlayerRange : kNoPlayers);
    }
}

}  // namespace

// Uses the name's extension in lower case, so "A.MP3" is audio; an unlisted extension or none
// gives Other.
MediaGroup MediaGroupOf(const QString& name) {
    static const QStringList audio{QStringLiteral("mp3"), QStringLiteral("m3u"),
                                   QStringLiteral("wav")};
    static const QStringList video{
        QStringLiteral("mp4"),  QStringLiteral("avi"), QStringLiteral("flv"),
        QStringLiteral("mov"),  QStringLiteral("wmv"), QStringLiteral("3gp"),
        QStringLiteral("mpeg"), QStringLiteral("mpg"), QStringLiteral("rmvb"),
        QStringLiteral("ts"),   QStringLiteral("vob"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png")};
    const QString extension = FileExtension(name).toLower();
    if (audio.contains(extension)) {
        return MediaGroup::Audio;
    }
    if (video.contains(extension)) {
        return MediaGroup::VideoOrPicture;
    }
    return MediaGroup::Other;
}

// Tries, in order, the program named by the FrHed environment variable (trimmed), then ghex, then
// okteta; the first one the launcher can find wins. Returns empty when none is found or there is
// no launcher.
QString FindHexEditor(const AppState& state) {
    const Launcher* launcher = state.platform.launcher;
    if (launcher == nullptr) {
        return {};
    }
    QStringList candidates;
    if (state.platform.env != nullptr) {
        const QString named = state.platform.env->Value(QStringLiteral("FrHed")).trimmed();
        if (!named.isEmpty()) {
            candidates << named;
        }
    }
    candidates << QStringLiteral("ghex") << QStringLiteral("okteta");
    for (const QString& candidate : candidates) {
        const QString program = launcher->FindProgram(candidate);
        if (!program.isEmpty()) {
            return program;
        }
    }
    return {};
}

void mnuRun_HexEdit_Click(AppState& state, MenuHost& host) {
    host.BuildFileArray();
    const std::vector<SelectedFile> files = SelectedFiles(state);
    if (!InRange(files.size(), kMaxViewerFiles)) {
        TellUser(state, kViewerRange);
        return;
    }
    // An empty editor makes the first Start fail, so the missing-editor message appears once and
    // nothing starts.
    const QString editor = FindHexEditor(state);
    for (const SelectedFile& file : files) {
        if (!Start(state, editor, {file.path})) {
            TellUser(state, kNoHexEditor);
            return;
        }
    }
}

void mnuRun_Mp3_Click(AppState& state, MenuHost& host) {
    PlayOrEnqueue(state, host, true);
}

void mnuRun_EnqueueMp3_Click(AppState& state, MenuHost& host) {
    PlayOrEnqueue(state, host, false);
}

// Unlike Enqueue, this sends every selected file except noDate ones to VLC, whatever its
// extension, always with --playlist-enqueue. Without VLC the loop never runs and kNoVlc is shown.
void mnuRun_ForceEnqueueMp3_Click(AppState& state, MenuHost& host) {
    host.BuildFileArray();
    const std::vector<SelectedFile> files = SelectedFiles(state);
    const ExternalPrograms& p = state.programs;
    bool started = false;
    if (InRange(files.size(), kMaxPlayerFiles) && p.blnVLCFound) {
        for (const SelectedFile& file : files) {
            if (file.noDate) {
                continue;
            }
            if (!Start(state, p.strVLCCommand, {QStringLiteral("--playlist-enqueue"), file.path})) {
                TellUser(state, kVlcNotThere);
                return;
            }
            started = true;
        }
    }
    if (!started) {
        TellUser(state, p.blnVLCFound ? kPlayerRange : kNoVlc);
    }
}

void mnuRun_Run_Click(AppState& state, MenuHost& host) {
    host.BuildFileArray();
    const std::vector<SelectedFile> files = SelectedFiles(state);
    if (files.size() != 1) {
        TellUser(state, kOnlyOneFile);
        return;
    }
    // Exactly the file checked here is run.
    const QString program = files.front().path;
    // IsRunnableFile decides here: a file it rejects is refused before anything starts.
    if (!IsRunnableFile(program)) {
        TellUser(state, kNotExecutable);
        return;
    }
    // It starts in the first default search folder, as documents opened by the program do.
    QString workingFolder = RemoveEnvVarAndRestorePath(
        state, state.options.strDefSearchFolder[0].section(QLatin1Char('|'), 0, 0).trimmed());
    // Only the first "|"-separated entry of the first default search folder is used, e.g.
    // "/data/music/|/tmp" gives "/data/music" once the trailing slash is removed.
    workingFolder = RemoveTrailSlash(workingFolder);
    // A working folder that is missing or is not a folder is cleared, so the program starts
    // without a given working folder rather than failing.
    if (workingFolder.isEmpty() || !StatThroughLinks(workingFolder).isFolder()) {
        workingFolder.clear();
    }
    QString error;
    if (!Start(state, program, {}, workingFolder, &error)) {
        TellUser(state, CannotViewMessage(program, error));
    }
}

void mnuRun_View_Click(AppState& state, MenuHost& host) {
    host.BuildFileArray();
    const std::vector<SelectedFile> files = SelectedFiles(state);
    if (!InRange(files.size(), kMaxViewerFiles)) {
        TellUser(state, kViewerRange);
        return;
    }
    // Checked once before the loop, so no file is opened when the editor is missing.
    if (!state.programs.blnNotepadFound) {
        TellUser(state, kNoTextEditor);
        return;
    }
    for (const SelectedFile& file : files) {
        QString error;
        // Each file gets its own start. The first failure is reported, and the files after it are
        // not tried.
        if (!StartProgramCommand(state, state.programs.strNotepadCommand, {file.path}, &error)) {
            TellUser(state, CannotViewMessage(file.path, error));
            return;
        }
    }
}

void mnuRun_OpenParent_Click(AppState& state, MenuHost&) {
    // No BuildFileArray here, so the selection as last built is used. lngSelUBound 0 means exactly
    // one row, file or folder, and the empty check guards front() below.
    if (state.selection.lngSelUBound != 0 || state.selection.strSelPathName.empty()) {
        TellUser(state, kOnlyOneObject);
        return;
    }
    QString parent = GetParentFolder(state.selection.strSelPathName.front());
    // The parent goes through StartDoc, which expands "%" markers only when the path as written
    // names nothing.
    if (!StartDoc(state, parent)) {
        TellUser(state, kCannotOpenFolderMessage);
    }
}

// The Run menu's entries in menu order, each with its object name, caption and handler.
const std::array<MenuCommand, 7> kRunMenuCommands{{
    {"mnuRun_HexEdit", "Hex Edit a File", &mnuRun_HexEdit_Click},
    {"mnuRun_Mp3", "Play Audio/Video/picture File(s)", &mnuRun_Mp3_Click},
    {"mnuRun_EnqueueMp3", "Enqueue Audio/Video/picture File(s)", &mnuRun_EnqueueMp3_Click},
    {"mnuRun_ForceEnqueueMp3", "Force VLC to enqueue", &mnuRun_ForceEnqueueMp3_Click},
    {"mnuRun_Run", "Run a Program", &mnuRun_Run_Click},
    {"mnuRun_View", "View as File Text", &mnuRun_View_Click},
    {"mnuRun_OpenParent", "Open Parent Folder", &mnuRun_OpenParent_Click},
}};

}  // namespace korvane
