/*
 * Opens files, folders and web addresses with outside programs through the platform services held
 * in AppState (launcher, associations, prompter, file system). Each service may be null and is
 * checked before use. A path holding "%" that names nothing as written is expanded in place first.
 * OpenListedObject handles a double click: it tries the desktop's own choice through StartDoc,
 * then asks BuildExecString for an associated command, which may start the text editor itself, and
 * runs the command it gets through StartArguments. Results come back as a bool with an optional
 * reason string, or as a message box from TellUser.
 */
#include "shell/OpeningObjects.h"

#include <unistd.h>

#include "common/EnvVars.h"
#include "common/PathHelpers.h"
#include "common/platform/Associations.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "common/platform/RegularFiles.h"
#include "shell/ExternalProgramsLookup.h"
#include "state/AppState.h"

namespace korvane {

// Shown by OpenListedObject once every way of opening has failed. The folder message below is used
// by the Run menu's parent-folder command.
const QString kCannotOpenMessage = QStringLiteral(
    "Unable to find any way to open that file, "
    "There is most likely no application set for this type of file."
    "You can view this file with the text editor, if you select 'view as text' in the 'run' "
    "menu.");

const QString kCannotOpenFolderMessage = QStringLiteral(
    " Unable to open. Either folder was deleted or it has a lock on it or its on a removable "
    "device.");

// Compared for exact equality with a row's type text. Any other text, even one that differs only
// in case or blanks, makes BuildExecString and OpenListedObject treat the object as a file.
const QString kFolderTypeName = QStringLiteral("File Folder");

namespace {

// Keys for Associations::DefaultApplication: the folder type finds the file manager, and the http
// scheme handler finds the web browser.
const QString kFolderType = QStringLiteral("inode/directory");
const QString kWebAddressType = QStringLiteral("x-scheme-handler/http");
// The two browser messages separate two cases: no registered handler at all, or a handler whose
// command cannot be split into words.
const QString kNoBrowser =
    QStringLiteral(" You do not have a default browser setup in your desktop's settings.");
const QString kNoBrowserPath =
    QStringLiteral(" You do not have a default browser path in your desktop's settings.");

// Every reason pointer in this file may be null. Writing only through a non-null pointer lets
// callers pass nullptr when they do not want the reason.
void SetError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// The first word is the program and the rest are its arguments; it starts with no working folder.
// A failure reason is prefixed with the program, e.g. program "/usr/bin/app" and reason "not
// found" give "/usr/bin/app: not found".
bool StartArguments(AppState& state, const QStringList& command, QString* error) {
    if (state.platform.launcher == nullptr || command.isEmpty()) {
        SetError(error, QStringLiteral("nothing to start"));
        return false;
    }
    QString reason;
    if (state.platform.launcher->Start(command.front(), command.mid(1), {}, &reason)) {
        return true;
    }
    SetError(error, command.front() + QStringLiteral(": ") + reason);
    return false;
}

// The launcher fills in the reason itself; only the case with no launcher gets its reason from
// here.
bool OpenThroughDesktop(AppState& state, const QString& file, QString* error) {
    if (state.platform.launcher == nullptr) {
        SetError(error, QStringLiteral("nothing to open it with"));
        return false;
    }
    return state.platform.launcher->Open(file, error);
}

}  // namespace

// Without a file system in the state, this falls back to a function-local static FileSystem built
// on first use, so the check still runs.
bool ExistsAsWritten(const AppState& state, const QString& path) {
    if (state.platform.fs != nullptr) {
        return state.platform.fs->Exists(path);
    }
    static const FileSystem systemFiles;
    return systemFiles.Exists(path);
}

// Does nothing when the state has no prompter, so no message appears at all.
void TellUser(AppState& state, const QString& text) {
    if (state.platform.prompter != nullptr) {
        state.platform.prompter->MsgBox(text, vbOKOnly, {});
    }
}

// Changes the caller's string in place and also returns it. E.g. "%HOME%/x" with no object of that
// literal name goes through RemoveEnvVarAndRestorePath, while an existing "50%.txt" is left as it
// is.
QString ExpandPathIfMissing(AppState& state, QString& path) {
    if (path.contains(QLatin1Char('%')) && !ExistsAsWritten(state, path)) {
        RemoveEnvVarAndRestorePath(state, path);
    }
    return path;
}

// The cheapest checks come first. A folder (links followed) is never a program, even one named
// "x.exe". Then the extension of the object's name decides, in any case. Only after that are the
// execute permission and the file's first bytes examined.
bool IsListedProgram(const QString& path) {
    if (StatThroughLinks(path).isFolder()) {
        return false;
    }
    const QString extension = FileExtension(GetObjectName(path)).toLower();
    if (extension == QLatin1String("exe") || extension == QLatin1String("com") ||
        extension == QLatin1String("pif")) {
        return true;
    }
    if (!IsRunnableFile(path)) {
        return false;
    }
    struct stat st {};
    int err = 0;
    // The file is opened only as a regular file; any failure to open it counts as not a program.
    const int fd = OpenRegularFileAt(AT_FDCWD, EncodePathBytes(path), true, &st, &err);
    if (fd < 0) {
        return false;
    }
    char head[4];
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    // A short or failed read keeps only the bytes actually read. A two-byte file holding "#!"
    // still matches, and a read error gives an empty start that matches nothing.
    const QByteArray start(head, got > 0 ? got : 0);
    // A compiled program (ELF) or a script the system starts by its "#!" line.
    return start == QByteArrayLiteral("\x7f\x45\x4c\x46") || start.startsWith("#!");
}

bool StartProgramCommand(AppState& state, const DesktopEntry& entry, const QStringList& files,
                         QString* error) {
    // CommandForEntry may yield several launches for one entry. They start in order, and any
    // already started keep running when a later one fails.
    const std::vector<QStringList> launches = CommandForEntry(entry, files);
    if (launches.empty()) {
        SetError(error, QStringLiteral("the command of ") + entry.name +
                            QStringLiteral(" cannot be read"));
        return false;
    }
    for (const QStringList& launch : launches) {
        if (!StartArguments(state, launch, error)) {
            return false;
        }
    }
    return true;
}

// The expanded path stays in the caller's string.
bool StartDoc(AppState& state, QString& path) {
    ExpandPathIfMissing(state, path);
    return OpenThroughDesktop(state, path, nullptr);
}

QStringList BuildExecString(AppState& state, const QString& extension, QString& path,
                            const QString& typeName, bool* failed, QString* error) {
    if (failed != nullptr) {
        *failed = false;
    }
    ExpandPathIfMissing(state, path);
    const Associations* associations = state.platform.associations;
    // The extension argument is only tested for emptiness; in the MIME case the type is taken from
    // the path itself.
    const bool folder = typeName == kFolderTypeName;
    std::optional<DesktopEntry> application;
    if (folder) {
        if (associations != nullptr) {
            application = associations->DefaultApplication(kFolderType);
        }
    } else if (extension.isEmpty() || IsListedProgram(path)) {
        application = FindAlternateFileType(state);
    } else if (associations != nullptr) {
        application = associations->DefaultApplication(associations->MimeTypeForName(path));
    }
    // Only the first launch is returned; any further launches from CommandForEntry are dropped.
    if (application) {
        const std::vector<QStringList> launches = CommandForEntry(*application, {path});
        if (!launches.empty()) {
            return launches.front();
        }
    }
    // No program for the type: the text editor shows it (never a folder).
    QString reason = QStringLiteral("no application is registered for it");
    // The reason starts as the no-application text and is replaced by StartProgramCommand's reason
    // if the editor cannot start. After a successful editor start, an empty list with failed still
    // false tells the caller there is nothing left to run.
    if (!folder && state.programs.blnNotepadFound &&
        StartProgramCommand(state, state.programs.strNotepadCommand, {path}, &reason)) {
        return {};
    }
    if (failed != nullptr) {
        *failed = true;
    }
    SetError(error, reason);
    return {};
}

QStringList BuildExecStringDefaultBrowser(AppState& state, QString& path) {
    ExpandPathIfMissing(state, path);
    Prompter* prompter = state.platform.prompter;
    std::optional<DesktopEntry> browser;
    if (state.platform.associations != nullptr) {
        browser = state.platform.associations->DefaultApplication(kWebAddressType);
    }
    if (!browser) {
        if (prompter != nullptr) {
            prompter->MsgBox(kNoBrowser, vbOKOnly, {});
        }
        return {};
    }
    const std::vector<QStringList> launches = CommandForEntry(*browser, {path});
    const std::optional<QStringList> words = SplitExec(browser->exec);
    if (launches.empty() || !words) {
        if (prompter != nullptr) {
            prompter->MsgBox(kNoBrowserPath, vbOKOnly, {});
        }
        return {};
    }
    // Keeps only the last "/" section of the command's first word, e.g. "/usr/bin/browser %u"
    // gives "browser". A word without "/" is kept whole.
    state.programs.strBrowserExe = words->front().section(QLatin1Char('/'), -1);
    return launches.front();
}

bool OpenListedObject(AppState& state, const QString& path, const QString& typeName) {
    // Works on a copy, so the caller's path keeps its unexpanded form.
    QString target = path;
    ExpandPathIfMissing(state, target);
    bool opened = false;
    if (!target.isEmpty()) {
        // A listed program skips StartDoc, so the desktop is never asked to run it.
        // BuildExecString then sends it to FindAlternateFileType.
        const bool program = typeName != kFolderTypeName && IsListedProgram(target);
        if (!program && StartDoc(state, target)) {
            return true;
        }
        bool failed = false;
        const QStringList command =
            BuildExecString(state, FileExtension(GetObjectName(target)), target, typeName, &failed);
        // An empty command with failed still false means the text editor was already started,
        // which counts as opened.
        opened = !failed && (command.isEmpty() || StartArguments(state, command, nullptr));
    }
    if (!opened) {
        TellUser(state, kCannotOpenMessage);
    }
    return opened;
}

bool OpenWithNotepad(AppState& state, const QString& file, QString* error) {
    if (state.programs.blnNotepadFound) {
        return StartProgramCommand(state, state.programs.strNotepadCommand, {file}, error);
    }
    return OpenThroughDesktop(state, file, error);
}

bool OpenWithWordPad(AppState& state, const QString& file, QString* error) {
    if (state.programs.blnWordPadFound) {
        return StartProgramCommand(state, state.programs.strWordPadCommand, {file}, error);
    }
    return OpenThroughDesktop(state, file, error);
}

// Without the text editor this goes to OpenWithWordPad, which falls back to the desktop's choice
// when the rich-text application is missing too.
bool OpenWithNotepadElseWordPad(AppState& state, const QString& file, QString* error) {
    if (state.programs.blnNotepadFound) {
        return OpenWithNotepad(state, file, error);
    }
    return OpenWithWordPad(state, file, error);
}

// E.g. "/a.txt" and "denied" give "Unable to open /a.txt", a blank line, then "denied", with CR LF
// line breaks.
QString CannotViewMessage(const QString& file, const QString& reason) {
    return QStringLiteral("Unable to open ") + file + QStringLiteral("\r\n\r\n") + reason;
}

}  // namespace korvane
