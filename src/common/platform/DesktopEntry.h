#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

// An application as its desktop entry (".desktop" file) describes it: enough to show it in a
// menu and to start it on files. Empty when no application was found.
struct DesktopEntry {
    QString id;             // desktop-file id, "org.gnome.TextEditor.desktop"
    QString filePath;       // where the entry was read; what %k stands for
    QString name;           // Name, in the user's language where the entry has it
    QString icon;           // Icon: a theme icon name or an absolute path
    QString exec;           // Exec with the value escapes resolved; field codes still in place
    bool terminal = false;  // the program must run in a terminal
    QStringList mimeTypes;

    bool IsEmpty() const { return exec.isEmpty(); }
};

}  // namespace korvane
