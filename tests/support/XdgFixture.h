#pragma once

#include <QString>
#include <QStringList>

#include "common/platform/Associations.h"
#include "support/TempTree.h"

namespace korvane::test {

// A small desktop in a temporary folder: user and system configuration, user and system data
// folders with application entries, mimeapps.list files and caches, and a folder of installed
// programs (empty scripts). Associations built over it see nothing of the real system.
class XdgFixture {
public:
    XdgFixture();

    // The folders, with `desktops` as XDG_CURRENT_DESKTOP.
    XdgDirs Dirs(const QStringList& desktops = {}) const;

    // Makes an installed program in the program folder; returns its path.
    QString AddProgram(const QString& name);
    // Writes an application entry; `where` is "system" (the system data folder) or "user".
    // `extra` lines go into the [Desktop Entry] group as they are.
    QString AddApplication(const QString& id, const QString& name, const QString& exec,
                           const QStringList& mimeTypes, const QString& where = "system",
                           const QStringList& extra = {});
    // Appends "type=ids;" to a group of a mimeapps.list: `list` is "user" (user configuration),
    // "system" (system configuration), "userdata" or "systemdata" (the applications folders),
    // optionally prefixed by a desktop name ("gnome-" + list writes gnome-mimeapps.list).
    void Associate(const QString& list, const QString& group, const QString& type,
                   const QStringList& ids);
    void SetDefault(const QString& list, const QString& type, const QStringList& ids) {
        Associate(list, QStringLiteral("Default Applications"), type, ids);
    }
    // Writes the system applications folder's mimeinfo.cache line for a type.
    void Cache(const QString& type, const QStringList& ids);

    QString Root() const { return tree_.root(); }

private:
    QString ListPath(const QString& list) const;

    TempTree tree_;
};

}  // namespace korvane::test
