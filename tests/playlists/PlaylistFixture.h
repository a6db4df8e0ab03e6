#pragma once

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/FakeTrash.h"
#include "support/TempTree.h"

namespace korvane::test {

// A state over a temporary tree: the real file system, a test trash, a fixed clock and locale,
// a scripted prompter, and both logs open in a data folder of their own.
class PlaylistFixture : public ::testing::Test {
protected:
    PlaylistFixture() : clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53))) {
        state.platform.fs = &fs;
        state.platform.clock = &clock;
        state.platform.prompter = &prompter;
        state.platform.trash = &trash;
        state.platform.locale = FormatLocale::EnglishUS();
        state.options.blnFileLog = true;
        state.paths.strDataFolder = data.root();
        state.paths.strActionLogFile = data.path(QStringLiteral("action.log"));
        state.paths.strErrorLogFile = data.path(QStringLiteral("KVProgramError.log"));
        OpenActionLog(state);
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
    }

    static QString Read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    // The action-log entries written by the tests (the texts after the time).
    QStringList LogEntries() const {
        QStringList entries;
        const QString stamp = QStringLiteral("03/14/2026 09:26:53");
        for (const QString& line :
             Read(state.paths.strActionLogFile).split(QStringLiteral("\r\n"))) {
            if (line.startsWith(stamp))
                entries << line.mid(stamp.size());
        }
        return entries;
    }
    // The number of error-log records whose routine is `routine`.
    int ErrorRecords(const QString& routine) const {
        return int(Read(state.paths.strErrorLogFile)
                       .count(QStringLiteral(" Routine : ") + routine + QStringLiteral("\r\n")));
    }

    TempTree tree;
    TempTree data;
    FileSystem fs;
    FixedClock clock;
    FakePrompter prompter;
    FakeTrash trash;
    AppState state;
};

}  // namespace korvane::test
