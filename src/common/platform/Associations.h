#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "common/platform/DesktopEntry.h"

namespace korvane {

class Environment;

// Which program opens which kind of file: the desktop's MIME associations. Tests use the
// system implementation over a fixture tree of XDG folders, or a fake of their own.
class Associations {
public:
    virtual ~Associations() = default;

    // The MIME type of a file by its name alone ("text/plain"; "application/octet-stream" when
    // the name tells nothing). Folders are "inode/directory": callers that know an object is a
    // folder ask for that type directly.
    virtual QString MimeTypeForName(const QString& path) const = 0;
    // The application that opens the type by default, or nothing.
    virtual std::optional<DesktopEntry> DefaultApplication(const QString& mimeType) const = 0;
    // Every application registered for the type, the default first, each once.
    virtual std::vector<DesktopEntry> ApplicationsFor(const QString& mimeType) const = 0;
};

// The folders the XDG Base Directory rules name, in order of precedence.
struct XdgDirs {
    QString configHome;      // $XDG_CONFIG_HOME, else ~/.config
    QStringList configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
    QString dataHome;        // $XDG_DATA_HOME, else ~/.local/share
    QStringList dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
    QStringList desktops;    // $XDG_CURRENT_DESKTOP in lower case ("gnome", "kde")
    QStringList binPath;     // where programs are looked for; empty: $PATH
    QString locale;          // for the entries' translated names ("de_DE"); empty: untranslated

    // The folders of the running session: from `env` (the process environment when null).
    static XdgDirs FromEnvironment(const Environment* env);
};

// The freedesktop.org rules: the default application from mimeapps.list in its XDG order
// (user configuration, system configuration, then the data folders' lists), then the added
// associations, then mimeinfo.cache and the entries' own MimeType keys; a type's parent types
// (text/x-csrc → text/plain) are asked after the type itself. An application counts only when
// its entry is not hidden and its program (TryExec and Exec) is installed. Files are read at each
// question, so a program installed while Korvane runs is found.
class SystemAssociations : public Associations {
public:
    explicit SystemAssociations(XdgDirs dirs) : dirs_(std::move(dirs)) {}

    QString MimeTypeForName(const QString& path) const override;
    std::optional<DesktopEntry> DefaultApplication(const QString& mimeType) const override;
    std::vector<DesktopEntry> ApplicationsFor(const QString& mimeType) const override;

    // The installed entry of a desktop-file id, or nothing.
    std::optional<DesktopEntry> Application(const QString& desktopId) const;

private:
    XdgDirs dirs_;
};

// Reads a desktop entry's text (the [Desktop Entry] group); nothing when it is no application
// entry or has no Exec.
std::optional<DesktopEntry> ParseDesktopEntry(const QString& text, const QString& locale = {});

// Splits an Exec value (value escapes already resolved) into its words by the Desktop Entry
// quoting rules: words separated by blanks; inside double quotes a backslash takes the next
// '"', '`', '$' or '\' literally. Single quotes and a backslash outside quotes are read as a
// shell reads them, which many entries rely on. Nothing when a quote is left open or there is no
// word at all. Field codes stay in the words.
std::optional<QStringList> SplitExec(const QString& exec);

// The argument lists that start the entry's program on the files (paths or addresses), the
// program first in each. %f and %u take one file, and with several files the program is
// started once per file; %F and %U take them all as separate arguments; %i gives "--icon" and
// the icon, %c the name, %k the entry's file, %% a "%". An Exec without a file code gets the
// files appended. A word made only of a code that stands for nothing is dropped. A file's text
// is always one whole argument: blanks, quotes, "$", ";" and line breaks in it change nothing.
// Empty when the Exec cannot be split.
std::vector<QStringList> ExpandExec(const DesktopEntry& entry, const QStringList& files);

// The argument lists (program first) that start the entry's program on the files; a program
// that needs a terminal runs in the desktop's terminal emulator. Empty when the entry's command
// cannot be read.
std::vector<QStringList> CommandForEntry(const DesktopEntry& entry, const QStringList& files);

}  // namespace korvane
