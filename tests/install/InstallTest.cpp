#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "app/StartUp.h"
#include "common/ShippedFiles.h"
#include "common/platform/Associations.h"
#include "common/platform/Environment.h"
#include "shell/MainMenus.h"

namespace korvane {
namespace {

const QString kAppId = QStringLiteral("org.example.korvane");

// Runs a program to its end; its exit code and everything it printed.
std::pair<int, QString> RunToEnd(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return {-1, program + QStringLiteral(" did not finish: ") + process.errorString()};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

QStringList FilesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(root).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QString Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// One test: every run of `cmake --install` rewrites the build tree's install manifest.
TEST(InstallTest, InstalledProgramHasItsHelpPagesAValidDesktopEntryAndItsIcon) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Blanks, quotes and "$" in the prefix make the entry quote and escape the program's path.
    const QString prefix = scratch.path() + QStringLiteral("/my \"apps\" $x");
    const auto [installed, installLog] =
        RunToEnd(QStringLiteral(KORVANE_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(KORVANE_BUILD_DIR),
             QStringLiteral("--prefix"), prefix});
    ASSERT_EQ(installed, 0) << installLog.toStdString();

    QStringList expected = {
        QStringLiteral("bin/korvane"),
        QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
        QStringLiteral("share/applications/mimeinfo.cache"),
        QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg"),
    };
    for (const char* page : kHelpPageFiles) {
        expected << QStringLiteral("share/korvane/") + QString::fromUtf8(page);
    }
    expected.sort();
    EXPECT_EQ(FilesBelow(prefix), expected);
    const QString program = prefix + QStringLiteral("/bin/korvane");
    EXPECT_TRUE(QFileInfo(program).isExecutable());

    // The entry passes the desktop's own check, without a warning or a hint.
    const QString entryFile = prefix + QStringLiteral("/share/applications/") + kAppId +
                              QStringLiteral(".desktop");
    const auto [valid, validateLog] = RunToEnd(QStringLiteral("desktop-file-validate"), {entryFile});
    EXPECT_EQ(valid, 0) << validateLog.toStdString();
    EXPECT_TRUE(validateLog.trimmed().isEmpty()) << validateLog.toStdString();

    // It starts the installed program on one folder, list or file; several chosen at once start
    // one program each, since the program takes one argument.
    const std::optional<DesktopEntry> entry = ParseDesktopEntry(Read(entryFile));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, QStringLiteral("Korvane"));
    EXPECT_EQ(entry->icon, kAppId);
    EXPECT_FALSE(entry->terminal);
    const QString list = QStringLiteral("/home/me/my lists/Music $HOME.mpl");
    EXPECT_EQ(ExpandExec(*entry, {list}), (std::vector<QStringList>{{program, list}}));
    EXPECT_EQ(ExpandExec(*entry, {QStringLiteral("/a"), QStringLiteral("/b")}),
              (std::vector<QStringList>{{program, QStringLiteral("/a")},
                                        {program, QStringLiteral("/b")}}));
    EXPECT_EQ(ExpandExec(*entry, {}), (std::vector<QStringList>{{program}}));

    // A file manager offers it to open a folder: the desktop's own look-up, over the installed
    // folders alone, finds it among the programs for folders.
    EXPECT_EQ(entry->mimeTypes, QStringList{QStringLiteral("inode/directory")});
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
    const QString empty = scratch.path() + QStringLiteral("/empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    desktop.insert(QStringLiteral("XDG_DATA_HOME"), empty);
    desktop.insert(QStringLiteral("XDG_DATA_DIRS"), prefix + QStringLiteral("/share"));
    desktop.insert(QStringLiteral("XDG_CONFIG_HOME"), empty);
    desktop.insert(QStringLiteral("XDG_CONFIG_DIRS"), empty);
    desktop.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const auto [asked, programsForFolders] =
        RunToEnd(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("inode/directory")},
                 desktop);
    EXPECT_EQ(asked, 0) << programsForFolders.toStdString();
    EXPECT_TRUE(programsForFolders.contains(QStringLiteral("Registered applications:\n\t") +
                                            kAppId + QStringLiteral(".desktop")))
        << programsForFolders.toStdString();

    // The icon is the scalable one the entry names.
    QFile icon(prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/") + kAppId +
               QStringLiteral(".svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&icon);
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QStringLiteral("svg"));
    EXPECT_FALSE(svg.attributes().value(QStringLiteral("viewBox")).isEmpty());

    // The installed program opens its help pages from its data folder, and keeps its own data
    // in the user's folder, also where it could write beside itself.
    const QString bin = prefix + QStringLiteral("/bin");
    for (const char* page : kHelpPageFiles) {
        const QString name = QString::fromUtf8(page);
        EXPECT_EQ(FindShippedFile(bin, name), prefix + QStringLiteral("/share/korvane/") + name);
    }
    FakeEnvironment env;
    env.process = {{QStringLiteral("XDG_DATA_HOME"), scratch.path() + QStringLiteral("/data")}};
    const DataFolderChoice data = ChooseDataFolder(bin, &env, [](const QString&) { return true; });
    EXPECT_TRUE(data.blnAppInProtectedFolder);
    EXPECT_EQ(data.strDataFolder, scratch.path() + QStringLiteral("/data/korvane"));
    EXPECT_TRUE(data.problem.isEmpty()) << data.problem.toStdString();
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("korvane")});
}

}  // namespace
}  // namespace korvane
