#include <QCoreApplication>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "actions/CopyMove.h"
#include "common/platform/FileSystem.h"
#include "state/AppState.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// The child of the test below: copies a big file and a tree into one new folder after another
// until it is killed. It never returns into the test runner.
[[noreturn]] void CopyUntilKilled(int readyPipe, const QString& big, const QString& folder,
                                  const QString& destination) {
    FileSystem fs;
    AppState state;
    state.platform.fs = &fs;
    state.options.blnAutoMode = true;
    ActionContext action{state, nullptr};
    const char ready = 'r';
    [[maybe_unused]] const ssize_t written = ::write(readyPipe, &ready, 1);
    for (int i = 0; i < 500; ++i) {
        QString file = destination + QStringLiteral("/%1/big.bin").arg(i);
        CopyObject(action, big, big, file, true, {});
        QString tree = destination + QStringLiteral("/%1/tree").arg(i);
        CopyObject(action, folder, folder, tree, false, {});
    }
    ::_exit(0);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Relative path → contents of every file below a folder.
std::map<QString, QByteArray> Contents(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.mid(root.size())] = ReadAll(path);
    }
    return files;
}

// A copy killed at any moment never leaves a partial file under a final name: a name either
// holds the whole copy or does not exist (temporaries may stay behind, under their own names).
TEST(KillDuringCopy, NeverLeavesAPartialFileUnderAFinalName) {
    test::TempTree sources;
    QByteArray bigBytes(4 * 1024 * 1024, '\0');
    QRandomGenerator random(20261213);
    random.fillRange(reinterpret_cast<quint32*>(bigBytes.data()), bigBytes.size() / 4);
    const QString big = sources.AddFile("big.bin", bigBytes);
    for (int f = 0; f < 100; ++f) {
        QByteArray bytes(1024 + (f * 397) % (63 * 1024), char('a' + f % 26));
        sources.AddFile(QStringLiteral("tree/d%1/f%2.txt").arg(f % 10).arg(f), bytes);
    }
    const auto expectedTree = Contents(sources.path("tree"));

    test::TempTree out;
    constexpr int kKills = 30;
    int partialsSeen = 0;
    int completeFiles = 0;
    int completeTrees = 0;
    for (int k = 0; k < kKills; ++k) {
        const QString destination = out.path(QStringLiteral("k%1").arg(k));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            CopyUntilKilled(ready[1], big, sources.path("tree"), destination);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start copying";
        ::close(ready[0]);
        QThread::msleep(random.bounded(2, 120));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        QDirIterator rounds(destination, QDir::Dirs | QDir::NoDotAndDotDot);
        while (rounds.hasNext()) {
            const QString round = rounds.next();
            for (const QString& name :
                 QDir(round).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                const QString path = round + "/" + name;
                if (name.startsWith(".korvane-")) {
                    ++partialsSeen;
                } else if (name == "big.bin") {
                    EXPECT_EQ(ReadAll(path), bigBytes) << path.toStdString();
                    ++completeFiles;
                } else if (name == "tree") {
                    EXPECT_TRUE(Contents(path) == expectedTree) << path.toStdString();
                    ++completeTrees;
                } else {
                    ADD_FAILURE() << "unexpected name " << path.toStdString();
                }
            }
        }
        QDir(destination).removeRecursively();
    }
    std::printf(
        "%d kills: %d whole files and %d whole trees under final names, %d temporaries "
        "left by kills\n",
        kKills, completeFiles, completeTrees, partialsSeen);
}

}  // namespace
}  // namespace korvane
