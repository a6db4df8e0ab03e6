/*
 * A shared fixture for the shell menu tests that wires an AppState to fake or recording platform
 * services and a fake main window. It runs on a temporary folder tree and a generated freedesktop
 * desktop. The constructor builds that desktop and creates the associations from it through
 * Rebuild. It then points state.platform at the fixture's members and fills the log and history
 * paths under the temporary data folder. Tests fill host.rows, call handlers, and read back the
 * results through Started, MessagesShown, ActionLog and ErrorLog.
 */
#pragma once

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Associations.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "shell/MenuHost.h"
#include "state/AppState.h"
#include "support/FakeFileManager.h"
#include "support/FakePrompter.h"
#include "support/FakeTrash.h"
#include "support/TempTree.h"
#include "support/XdgFixture.h"

namespace korvane::test {

// The main window as the menu commands see it: records what they ask of it.
class FakeMenuHost : public MenuHost {
public:
    explicit FakeMenuHost(AppState& state) : state_(state) {}

    // The selection the next BuildFileArray makes: (name, path, isFile, noDate) in list order.
    struct Row {
        QString name;
        QString path;
        bool isFile = true;
        bool noDate = false;
    };
    std::vector<Row> rows;
    // Counts BuildFileArray calls, so tests can check whether a handler rebuilt the selection.
    int rebuilds = 0;
    // Both texts start as "(untouched)" so a test can tell a text never set from one set to empty.
    QString locationText = QStringLiteral("(untouched)");
    QString searchForText = QStringLiteral("(untouched)");
    int folderHistoryUpdates = 0;
    int searchForHistoryUpdates = 0;

    // Every selection array is reset before filling, so rows removed since the last call do not
    // linger; lngSelUBound is the last index, -1 when there are no rows.
    void BuildFileArray() override {
        ++rebuilds;
        SelectionArrays& s = state_.selection;
        s = SelectionArrays{};
        for (const Row& row : rows) {
            s.strSelName.push_back(row.name);
            s.strSelPathName.push_back(row.path);
            s.blnSelIsFile.push_back(row.isFile);
            s.blnSelNoDate.push_back(row.noDate);
        }
        s.lngSelUBound = static_cast<long>(rows.size()) - 1;
    }
    void SetSearchLocationText(const QString& text) override { locationText = text; }
    void SetSearchForText(const QString& text) override { searchForText = text; }
    void UpdateFolderHistory() override { ++folderHistoryUpdates; }
    void UpdateSearchForHistory() override { ++searchForHistoryUpdates; }

private:
    // The fixture's state, declared before host in ShellFixture so it is constructed first and
    // outlives the host.
    AppState& state_;
};

// A state on a small fixture desktop: a text editor (gedit) for plain text, a file manager for
// folders, the recording launcher, a scripted prompter, logs in a temporary data folder.
class ShellFixture : public ::testing::Test {
protected:
    // The fixed clock makes the action log name derived from clock.Now() the same on every run.
    ShellFixture() : clock(QDateTime(QDate(2026, 12, 13), QTime(22, 45, 10))), host(state) {
        // Each program named by a desktop entry is added first. gedit becomes the user default for
        // text/plain, files for folders and viewer for image/png; other is a second image/png
        // handler that is not the default.
        for (const char* program : {"gedit", "files", "viewer", "writer", "browser", "other"}) {
            xdg.AddProgram(QLatin1String(program));
        }
        xdg.AddApplication("gedit.desktop", "Text Editor", "gedit %U", {"text/plain"}, "system",
                           {"Icon=accessories-text-editor"});
        xdg.AddApplication("files.desktop", "Files", "files %U", {"inode/directory"});
        xdg.AddApplication("viewer.desktop", "Image Viewer", "viewer %F", {"image/png"});
        xdg.AddApplication("other.desktop", "Other Viewer", "other --open %f", {"image/png"});
        xdg.SetDefault("user", "text/plain", {"gedit.desktop"});
        xdg.SetDefault("user", "inode/directory", {"files.desktop"});
        xdg.SetDefault("user", "image/png", {"viewer.desktop"});
        // Rebuild reads the finished desktop, so it comes after the defaults are set.
        Rebuild();

        // Each service pointer refers to a member of this fixture, which lives as long as state.
        state.platform.fs = &fs;
        state.platform.clock = &clock;
        state.platform.prompter = &prompter;
        state.platform.launcher = &launcher;
        state.platform.env = &env;
        state.platform.fileManager = &fileManager;
        state.platform.trash = &trash;
        state.platform.locale = FormatLocale::EnglishUS();
        state.options.blnFileLog = true;
        state.paths.strAppFolder = tree.path(QStringLiteral("program"));
        state.paths.strDataFolder = tree.path(QStringLiteral("data"));
        tree.AddFolder(QStringLiteral("program"));
        tree.AddFolder(QStringLiteral("data"));
        state.paths.strActionLogFile = ActionLogName(state.paths.strDataFolder, clock.Now());
        state.paths.strErrorLogFile =
            state.paths.strDataFolder + QStringLiteral("/KVProgramError.log");
        state.paths.strDestHistoryFile =
            state.paths.strDataFolder + QStringLiteral("/KVFDFolderHistoryFile.txt");
        state.paths.strFolderHistoryFile =
            state.paths.strDataFolder + QStringLiteral("/KVFSFolderHistoryFile.txt");
        state.paths.strSearchForHistoryFile =
            state.paths.strDataFolder + QStringLiteral("/KVFSSearchHistoryFile.txt");
    }

    // Makes the associations see the fixture desktop as it is now, and looks the programs up
    // again as the start-up does.
    void Rebuild() {
        // Rereads the desktop folders, so a test can change xdg and call Rebuild. Clearing
        // state.programs makes the next lookup search again instead of reusing programs found
        // earlier.
        associations = std::make_unique<SystemAssociations>(xdg.Dirs());
        state.platform.associations = associations.get();
        state.programs = ExternalPrograms{};
    }

    void OpenLogs() {
        OpenActionLog(state);
        OpenProgramErrorFile(state);
        // The logs are marked ready with the text "Yes" only after both files are opened.
        state.logs.strLogsReady = QStringLiteral("Yes");
    }

    QString ActionLog() {
        QFile file(state.paths.strActionLogFile);
        // A log that was never created reads as an empty text.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString ErrorLog() {
        QFile file(state.paths.strErrorLogFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // What the recording launcher started, one "program arg arg" text per start.
    std::vector<QStringList> Started() const {
        std::vector<QStringList> starts;
        for (const auto& call : launcher.started) {
            // Program first, then its arguments, matching the lists the tests expect.
            starts.push_back(QStringList{call.program} + call.arguments);
        }
        return starts;
    }

    QStringList MessagesShown() const {
        QStringList texts;
        for (const auto& asked : prompter.asked) {
            texts << asked.text;
        }
        return texts;
    }

    TempTree tree;
    XdgFixture xdg;
    std::unique_ptr<SystemAssociations> associations;
    FileSystem fs;
    FixedClock clock;
    FakePrompter prompter;
    RecordingLauncher launcher;
    FakeEnvironment env;
    FakeFileManager fileManager;
    FakeTrash trash;
    AppState state;
    FakeMenuHost host;
};

}  // namespace korvane::test
