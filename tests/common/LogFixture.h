/*
 * Test base that gives each test an AppState whose data folder is a temporary tree, with a fixed
 * clock and a scripted prompter wired in. Tests call OpenLogs before anything writes to the logs.
 * They then use Read and GeneralNow to check what was written.
 */
#pragma once

#include <QFile>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/platform/Clock.h"
#include "common/platform/PathBytes.h"
#include "common/platform/RegularFiles.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane::test {

// A state with a temporary data folder, a fixed clock and a scripted prompter, and helpers to
// open the two logs there.
class LogFixture : public ::testing::Test {
protected:
    LogFixture() : clock(QDateTime(QDate(2026, 12, 13), QTime(22, 45, 10))) {
        state.platform.clock = &clock;
        state.platform.prompter = &prompter;
        state.platform.locale = FormatLocale::EnglishUS();
        state.paths.strDataFolder = tree.root();
        // The name comes from the fixed clock, so the action log is the same predictable file on
        // every run.
        state.paths.strActionLogFile = ActionLogName(tree.root(), clock.Now());
        state.paths.strErrorLogFile = tree.path(QStringLiteral("KVProgramError.log"));
    }

    void OpenLogs() {
        OpenActionLog(state);
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
    }

    static QString Read(const QString& path) {
        QByteArray content;
        // Reads at most 1 << 26 bytes (64 MiB), and a failed read names the path in the test
        // output.
        EXPECT_EQ(ReadSmallFileAt(AT_FDCWD, EncodePathBytes(path), 1 << 26, &content),
                  SmallFileRead::Read)
            << path.toStdString();
        return QString::fromUtf8(content);
    }

    QString GeneralNow() const { return FormatGeneralDate(clock.Now(), state.platform.locale); }

    TempTree tree;
    FixedClock clock;
    FakePrompter prompter;
    AppState state;
};

}  // namespace korvane::test
