/*
 * Builds a small, self-contained desktop in a TempTree. The constructor makes the configuration,
 * data, applications and program folders, and Dirs returns XdgDirs pointing at them. AddProgram
 * and AddApplication add executables and application entries. Associate, SetDefault and Cache
 * append "type=ids;" lines to mimeapps.list or mimeinfo.cache, choosing the file through ListPath
 * and inserting into the right group through Append.
 */
#include "support/XdgFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvane::test {

namespace {

// Reads the whole file (a missing file counts as empty) and inserts `line` directly under the
// group's header. So, within one group, a later call's line ends up above an earlier one. A group
// not yet present is added at the end.
void Append(const QString& path, const QString& group, const QString& line) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString text;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            text = QString::fromUtf8(file.readAll());
        }
    }
    const QString header = QLatin1Char('[') + group + QStringLiteral("]\n");
    // The header must match exactly, including its newline.
    const auto at = text.indexOf(header);
    if (at < 0) {
        text += header + line + QLatin1Char('\n');
    } else {
        text.insert(at + header.size(), line + QLatin1Char('\n'));
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

}  // namespace

XdgFixture::XdgFixture() {
    // These are the folders Dirs reports; they must exist before anything is written into them.
    for (const char* folder :
         {"config", "etc-xdg", "data/applications", "usr-share/applications", "bin"}) {
        tree_.AddFolder(QLatin1String(folder));
    }
}

XdgDirs XdgFixture::Dirs(const QStringList& desktops) const {
    XdgDirs dirs;
    dirs.configHome = tree_.path(QStringLiteral("config"));
    dirs.configDirs = {tree_.path(QStringLiteral("etc-xdg"))};
    dirs.dataHome = tree_.path(QStringLiteral("data"));
    dirs.dataDirs = {tree_.path(QStringLiteral("usr-share"))};
    dirs.desktops = desktops;
    dirs.binPath = {tree_.path(QStringLiteral("bin"))};
    return dirs;
}

QString XdgFixture::AddProgram(const QString& name) {
    const QString path = tree_.AddFile(QStringLiteral("bin/") + name, "#!/bin/sh\n");
    // Only the owner can read, write and run the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString XdgFixture::AddApplication(const QString& id, const QString& name, const QString& exec,
                                   const QStringList& mimeTypes, const QString& where,
                                   const QStringList& extra) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                   QStringLiteral("\nExec=") + exec + QLatin1Char('\n');
    if (!mimeTypes.isEmpty()) {
        // ["text/plain", "image/png"] gives "MimeType=text/plain;image/png;".
        text +=
            QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
    }
    for (const QString& line : extra) {
        text += line + QLatin1Char('\n');
    }
    // Any `where` other than "user" goes to the system data folder.
    const QString folder = where == QLatin1String("user")
                               ? QStringLiteral("data/applications/")
                               : QStringLiteral("usr-share/applications/");
    // The id is used as the file name exactly as given, so the file ends up named `id`.
    QString relative = id;
    return tree_.AddFile(folder + relative, text.toUtf8());
}

QString XdgFixture::ListPath(const QString& list) const {
    QString desktop;
    QString base = list;
    // For "gnome-user", `desktop` becomes "gnome-" and `base` becomes "user", which gives
    // config/gnome-mimeapps.list.
    const auto dash = list.lastIndexOf(QLatin1Char('-'));
    if (dash >= 0) {
        desktop = list.left(dash + 1);
        base = list.mid(dash + 1);
    }
    const QString name = desktop + QStringLiteral("mimeapps.list");
    if (base == QLatin1String("user")) {
        return tree_.path(QStringLiteral("config/") + name);
    }
    if (base == QLatin1String("system")) {
        return tree_.path(QStringLiteral("etc-xdg/") + name);
    }
    if (base == QLatin1String("userdata")) {
        return tree_.path(QStringLiteral("data/applications/") + name);
    }
    // "systemdata", and any other unrecognised base, maps to the system applications folder.
    return tree_.path(QStringLiteral("usr-share/applications/") + name);
}

void XdgFixture::Associate(const QString& list, const QString& group, const QString& type,
                           const QStringList& ids) {
    Append(ListPath(list), group,
           type + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';'));
}

void XdgFixture::Cache(const QString& type, const QStringList& ids) {
    // The cache always goes under the "MIME Cache" group, using the same line format as Associate.
    Append(tree_.path(QStringLiteral("usr-share/applications/mimeinfo.cache")),
           QStringLiteral("MIME Cache"),
           type + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';'));
}

}  // namespace korvane::test
