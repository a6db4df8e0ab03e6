/*
 * Shared scaffolding for the shortcut tests. ShortcutFixture wires an AppState to a fixed clock, a
 * scripted prompter, the real file system, a fake environment and a recording launcher. It puts
 * the data folder and its edit file and logs inside a temporary tree and opens both logs. Its
 * helpers read files back, split the action log into entries and count error records.
 * FaultyShortcutFiles makes Replace fail for chosen paths, RecordingEditHost counts form locks and
 * statuses, and MakeLink builds a link with the usual fields.
 */
#pragma once

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "shell/ShellLink.h"
#include "shell/ShortcutFiles.h"
#include "shell/ShortcutRows.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane::test {

// Shortcut files whose reads or rewrites a test makes fail.
class FaultyShortcutFiles : public ShortcutFiles {
public:
    // A listed path gets this error number back with the description "injected", and the base
    // Replace is never called for it, so the file keeps its bytes.
    std::map<QString, int> failReplace;  // path -> error number
    // Counts every call, including the failed ones, so a test can count retries.
    int replaceCalls = 0;

    FsResult Replace(const QString& path, const QByteArray& bytes) override {
        ++replaceCalls;
        if (auto it = failReplace.find(path); it != failReplace.end())
            return {it->second, 0, QStringLiteral("injected")};
        return ShortcutFiles::Replace(path, bytes);
    }
};

// Records what shortcut editing asks of the main window.
class RecordingEditHost : public ShortcutEditHost {
public:
    int locks = 0;
    int unlocks = 0;
    QStringList statuses;

    void DisableFormForLinkEdit() override { ++locks; }
    void ReEnableFormForLinkEdit() override { ++unlocks; }
    void SetStatus(const QString& text) override { statuses << text; }
};

// A state with a temporary folder holding the data folder and the shortcuts, both logs open,
// a fixed clock, a scripted prompter, a recording launcher and the window-style names.
class ShortcutFixture : public ::testing::Test {
protected:
    // The fixed clock stamps every action-log entry with the same time, which ActionEntries
    // strips.
    ShortcutFixture() : clock(QDateTime(QDate(2026, 6, 13), QTime(14, 5, 9))) {
        state.platform.clock = &clock;
        state.platform.prompter = &prompter;
        state.platform.fs = &fs;
        state.platform.env = &env;
        state.platform.launcher = &launcher;
        state.platform.locale = FormatLocale::EnglishUS();
        state.options.blnFileLog = true;
        // Indexed by a link's show command: 1 is Normal, 3 Maximized, 7 Minimized, and the rest
        // are empty. The eight entries let a test index with "& 7" without leaving the list.
        state.strWindowStyleName = {QString(), QStringLiteral("Normal"),
                                    QString(), QStringLiteral("Maximized"),
                                    QString(), QString(),
                                    QString(), QStringLiteral("Minimized")};
        const QString data = tree.AddFolder(QStringLiteral("data"));
        state.paths.strDataFolder = data;
        state.paths.strTargetPathFile = data + QStringLiteral("/KVTargetPathFile.txt");
        state.paths.strActionLogFile = data + QStringLiteral("/KVAction.log");
        state.paths.strErrorLogFile = data + QStringLiteral("/KVProgramError.log");
        OpenActionLog(state);
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
    }

    static QByteArray ReadBytes(const QString& path) {
        QFile file(path);
        // A missing or unreadable file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Changes the shortcut edit file as the user would in the text editor.
    void EditTheEditFile(const QByteArray& from, const QByteArray& to) {
        // Replaces every occurrence of from. If the file cannot be reopened for writing, the test
        // fails through the ASSERT.
        QByteArray text = ReadBytes(state.paths.strTargetPathFile);
        text.replace(from, to);
        QFile file(state.paths.strTargetPathFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QString ActionLog() const { return QString::fromUtf8(ReadBytes(state.paths.strActionLogFile)); }
    QString ErrorLog() const { return QString::fromUtf8(ReadBytes(state.paths.strErrorLogFile)); }
    // The entries of the action log after its header, without the time in front.
    QStringList ActionEntries() const {
        QStringList entries;
        // The stamp is the fixed clock's time in the EnglishUS format. Lines that do not start
        // with it, such as the header, are dropped. The rest keep the space after the stamp, which
        // is why expected entries begin with a space.
        const QString stamp = QStringLiteral("06/13/2026 14:05:09");
        for (const QString& line : ActionLog().split(QStringLiteral("\r\n"))) {
            if (line.startsWith(stamp))
                entries << line.mid(stamp.size());
        }
        return entries;
    }
    // Each record holds one "Error Number = " line, so counting those lines counts the records.
    int ErrorRecords() const { return int(ErrorLog().count(QStringLiteral("Error Number = "))); }

    QString AddLink(const QString& relative, const ShellLink& link) {
        return tree.AddFile(relative, link.Serialize());
    }
    static unsigned Mode(const QString& path) {
        // The stat result is not checked. If the call fails, st stays zeroed and Mode returns 0.
        // The mask keeps the permission bits and the set-id and sticky bits.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

    TempTree tree;
    FixedClock clock;
    FakePrompter prompter;
    FileSystem fs;
    FakeEnvironment env;
    RecordingLauncher launcher;
    FaultyShortcutFiles files;
    // state is declared last, so it is built after every fake it points to and destroyed before
    // them.
    AppState state;
};

// A new link with the usual fields set.
inline ShellLink MakeLink(const QString& target, const QString& description = QString(),
                          const QString& arguments = QString(),
                          const QString& workingDir = QString(),
                          const QString& icon = QStringLiteral(",0"), std::uint32_t show = 1,
                          std::uint16_t hotKey = 0) {
    ShellLink link = ShellLink::Create();
    // Receives each setter's failure text, which MakeLink ignores. By default the icon location is
    // ",0", the show command 1 and the hot key 0.
    QString why;
    link.SetTarget(target, QString(), &why);
    link.SetText(LinkText::Description, description, &why);
    link.SetText(LinkText::Arguments, arguments, &why);
    link.SetText(LinkText::WorkingDir, workingDir, &why);
    link.SetIconLocation(icon, &why);
    link.SetShowCommand(show);
    link.SetHotKey(hotKey);
    return link;
}

}  // namespace korvane::test
