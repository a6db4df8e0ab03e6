#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "common/platform/DesktopEntry.h"

namespace korvane {

struct AppState;

// The message of an object that could not be opened in any way.
extern const QString kCannotOpenMessage;

// The message of a folder that could not be opened (it begins with a blank).
extern const QString kCannotOpenFolderMessage;

// The type text of folder rows (the Type cell without its leading blanks).
extern const QString kFolderTypeName;

// True when something (file, folder, link) has exactly this name.
bool ExistsAsWritten(const AppState& state, const QString& path);

// A message box with an OK button and the program's title, shown also in Automatic Mode: it
// answers a command the user started, who would otherwise not learn why nothing happened.
void TellUser(AppState& state, const QString& text);

// Expands the "%NAME%" markers of a path, but only when nothing exists under the path as it is
// written: a real name holding "%" stays as it is. Returns the path.
QString ExpandPathIfMissing(AppState& state, QString& path);

// True for an object that the system could run as a program: a Windows program by its
// extension (".exe", ".com", ".pif", any case), or a regular file with the execute permission
// that begins as the system starts it (a compiled program or a "#!" script). A data file on a
// drive that marks every file executable is not a program. Folders never are.
bool IsListedProgram(const QString& path);

// Starts the entry's program on the files, without waiting. False with the reason when a start
// failed (the starts after it are not tried).
bool StartProgramCommand(AppState& state, const DesktopEntry& entry, const QStringList& files,
                         QString* error = nullptr);

// Opens the object with the desktop's own choice of program (the path expanded first when it
// holds "%" and names nothing as written). True when it was handed over: the counterpart of a
// result above 32.
bool StartDoc(AppState& state, QString& path);

// The command that opens the path with the program its kind is associated with: a folder (type
// text exactly "File Folder") with the file manager; an object without extension, and a
// listed program (which is never run from here), with the fallback of FindAlternateFileType;
// otherwise with the default application of its MIME type. The path is one argument whatever it
// holds. Empty when there is nothing for the caller to run: either the text editor was started
// on the path because the type has no application, or nothing could be started, which
// `failed` then tells (with the reason in `error`). The path is replaced by its expanded form.
QStringList BuildExecString(AppState& state, const QString& extension, QString& path,
                            const QString& typeName, bool* failed = nullptr,
                            QString* error = nullptr);

// The command that opens an address or file in the user's web browser (the default handler of
// http addresses), and state.programs.strBrowserExe set to its program's file name. Empty after
// one of the two messages when there is no browser to use; the messages are shown in Automatic
// Mode too.
QStringList BuildExecStringDefaultBrowser(AppState& state, QString& path);

// What a double click on a listed object does: a listed program is never run and never handed
// to the desktop; anything else is opened by the desktop (StartDoc), else through the
// association chain (BuildExecString). Nothing waits for a program. Every failure shows
// kCannotOpenMessage; false then. `path` is the object's path, or for a shortcut its target.
bool OpenListedObject(AppState& state, const QString& path, const QString& typeName);

// Opens a file in the text editor, in the rich-text application, or, for the two plain-text
// help pages, in the text editor else the rich-text application; each finally through the
// desktop's own choice when the program it wants is not installed. False with the reason.
bool OpenWithNotepad(AppState& state, const QString& file, QString* error = nullptr);
bool OpenWithWordPad(AppState& state, const QString& file, QString* error = nullptr);
bool OpenWithNotepadElseWordPad(AppState& state, const QString& file, QString* error = nullptr);

// The message shown when a file could not be opened for viewing: the file and the reason.
QString CannotViewMessage(const QString& file, const QString& reason);

}  // namespace korvane
