#pragma once

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "actions/ActionContext.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/platform/Clock.h"
#include "common/platform/Mounts.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/FakeTrash.h"
#include "support/FaultyFileSystem.h"
#include "support/TempTree.h"

namespace korvane::test {

// Counts what the actions ask of their window. Stop is pressed, when it is offered, once the
// window has shown `stopAfterStatuses` statuses.
class RecordingView : public ActionWindowView {
public:
    QStringList statuses;
    int redraws = 0;
    QList<bool> stopOffers;
    int stopAfterStatuses = -1;
    void SetStatus(const QString& text) override { statuses.push_back(text); }
    void Redraw() override { ++redraws; }
    void OfferStop(bool offered) override { stopOffers.push_back(offered); }
    bool StopRequested() const override {
        return !stopOffers.isEmpty() && stopOffers.back() && stopAfterStatuses >= 0 &&
               statuses.size() >= stopAfterStatuses;
    }
};

// A state for the copy and move routines: a temporary tree, the real file system with injectable
// faults, a trash that holds what it takes in a folder of its own, a fixed clock, a scripted
// prompter, both logs open with action logging on.
class ActionFixture : public ::testing::Test {
protected:
    ActionFixture()
        : clock(QDateTime(QDate(2026, 12, 13), QTime(22, 45, 10))),
          mounts({{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false}}) {
        state.platform.fs = &fs;
        state.platform.mounts = &mounts;
        state.platform.clock = &clock;
        state.platform.prompter = &prompter;
        state.platform.trash = &trash;
        state.platform.locale = FormatLocale::EnglishUS();
        state.options.blnFileLog = true;
        state.paths.strDataFolder = tree.path(QStringLiteral("data"));
        tree.AddFolder(QStringLiteral("data"));
        state.paths.strActionLogFile = ActionLogName(state.paths.strDataFolder, clock.Now());
        state.paths.strErrorLogFile =
            state.paths.strDataFolder + QStringLiteral("/KVProgramError.log");
        OpenActionLog(state);
        OpenProgramErrorFile(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
        state.action.strAction = QStringLiteral("Copy");
    }

    // The action-log entries written so far, each without its time stamp.
    QStringList Entries() const {
        QFile file(state.paths.strActionLogFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString stamp = LogTime(state);
        QStringList entries;
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (line.startsWith(stamp)) {
                entries.push_back(line.mid(stamp.size()));
            }
        }
        return entries;
    }

    QString ErrorLog() const {
        QFile file(state.paths.strErrorLogFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    // Puts one object into the selection arrays and makes it the current object.
    void Select(const QString& path, bool isFile) {
        SelectionArrays& s = state.selection;
        s.strSelName.push_back(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        s.strSelPathName.push_back(path);
        s.blnSelIsFile.push_back(isFile);
        s.strSelRelPath.push_back(s.strSelName.back());
        s.strSelShortPath.push_back(path);
        s.blnSelNoDate.push_back(false);
        s.lngSelUBound = static_cast<long>(s.strSelPathName.size()) - 1;
        state.actionWindow.lngObjectIndex = s.lngSelUBound;
    }

    // True when `folder` is writable and on another file system than the tree (/dev/shm, a
    // memory file system, is the one a machine with a single disk has).
    bool OnAnotherFileSystem(const QString& folder) const {
        struct stat there {};
        struct stat here {};
        return ::stat(QFile::encodeName(folder).constData(), &there) == 0 &&
               ::stat(QFile::encodeName(tree.root()).constData(), &here) == 0 &&
               there.st_dev != here.st_dev &&
               ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TempTree tree;
    FixedClock clock;
    FixedMounts mounts;
    FakePrompter prompter;
    FaultyFileSystem fs;
    FakeTrash trash;
    AppState state;
    RecordingView view;
    ActionContext action{state, &view};
};

}  // namespace korvane::test
