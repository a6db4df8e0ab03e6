#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>

#include "actions/CopyMove.h"
#include "common/RecycleBin.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FreedesktopTrash.h"
#include "common/platform/Mounts.h"
#include "state/AppState.h"
#include "support/ActionFixture.h"
#include "support/FatMount.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// The child of the test below: copies a big file and a tree into one new folder after another
// until it is killed.
void CopyUntilKilled(const QString& big, const QString& folder, const QString& destination) {
    FileSystem fs;
    AppState state;
    state.platform.fs = &fs;
    state.options.blnAutoMode = true;
    ActionContext action{state, nullptr};
    for (int i = 0; i < 500; ++i) {
        QString file = destination + QStringLiteral("/%1/big.bin").arg(i);
        CopyObject(action, big, big, file, true, {});
        QString tree = destination + QStringLiteral("/%1/tree").arg(i);
        CopyObject(action, folder, folder, tree, false, {});
    }
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A run of the program as a killed child or the run after it is: the real file system and the
// real trash (its home in `dataHome`), automatic mode.
struct ProgramRun {
    ProgramRun(Mounts& mounts, const QString& dataHome) : trash(mounts, dataHome) {
        state.platform.fs = &fs;
        state.platform.trash = &trash;
        state.platform.mounts = &mounts;
        state.options.blnAutoMode = true;
    }
    FileSystem fs;
    FreedesktopTrash trash;
    AppState state;
    ActionContext action{state, nullptr};
};

// Runs `work` in a child process and kills it at a random moment; the id the child had.
pid_t KillDuring(QRandomGenerator& random, const std::function<void()>& work, int latestMs = 150) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return -1;
    }
    if (child == 0) {
        ::close(ready[0]);
        const char byte = 'r';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        work();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start";
    ::close(ready[0]);
    QThread::msleep(random.bounded(2, latestMs));
    ::kill(child, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

// Runs `work` in a child process and kills it as soon as `ready` holds (looked at every
// millisecond, for a minute at most); the id the child had.
pid_t KillWhen(const std::function<void()>& work, const std::function<bool()>& ready) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    if (child < 0)
        return -1;
    for (int waited = 0; waited < 60000 && !ready(); ++waited)
        QThread::msleep(1);
    ::kill(child, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

// The temporaries below `root` that the run `pid` made (the outermost of each).
QStringList TemporariesOf(const QString& root, pid_t pid) {
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        // .korvane-<system>-<pid>-<start>-<six characters>
        const QStringList mark = name.split(QLatin1Char('-'));
        if (name.startsWith(QLatin1String(".korvane-")) && mark.size() == 5 &&
            mark[2] == QString::number(pid) &&
            !path.left(path.size() - name.size()).contains(QLatin1String("/.korvane-")))
            found.push_back(path);
    }
    return found;
}

// Every info file of a trash is whole: the header, the path and the date.
void ExpectWholeInfoFiles(const QString& trash) {
    const QDir info(trash + QStringLiteral("/info"));
    for (const QString& name : info.entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray text = ReadAll(info.filePath(name));
        EXPECT_TRUE(name.endsWith(QLatin1String(".trashinfo"))) << name.toStdString();
        EXPECT_TRUE(text.startsWith("[Trash Info]\nPath=") && text.contains("\nDeletionDate=") &&
                    text.endsWith('\n'))
            << name.toStdString() << ": \"" << text.constData() << "\"";
    }
}

// Copies a big file and a tree into `out`, killed at random moments up to `latestMs` into the
// copying, `kills` times: a name either holds the whole copy or does not exist (temporaries may
// stay behind, under their own names), and the next run writing into a folder removes what the
// killed one left there. Where renaming a folder loses what it holds, a folder is put in place
// part by part, so a kill in that last step may leave part of a tree under its name (with
// `treesMayBePartial` every file there is still whole) and the rest beside it: the next run
// finishes it, and then every tree is whole.
void ExpectKilledCopiesLeaveNoPartialFile(const QString& out, int bigSize, int kills, int latestMs,
                                          bool treesMayBePartial = false) {
    test::TempTree sources;
    QByteArray bigBytes(bigSize, '\0');
    QRandomGenerator random(20261213);
    random.fillRange(reinterpret_cast<quint32*>(bigBytes.data()), bigBytes.size() / 4);
    const QString big = sources.AddFile("big.bin", bigBytes);
    for (int f = 0; f < 100; ++f) {
        QByteArray bytes(1024 + (f * 397) % (63 * 1024), char('a' + f % 26));
        sources.AddFile(QStringLiteral("tree/d%1/f%2.txt").arg(f % 10).arg(f), bytes);
    }
    const auto expectedTree = test::FilesBelow(sources.path("tree"));

    int partialsSeen = 0;
    int completeFiles = 0;
    int completeTrees = 0;
    int partialTrees = 0;
    for (int k = 0; k < kills; ++k) {
        const QString destination = out + QStringLiteral("/k%1").arg(k);
        const pid_t child = KillDuring(
            random, [&] { CopyUntilKilled(big, sources.path("tree"), destination); }, latestMs);
        ASSERT_GT(child, 0);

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
                    const auto copied = test::FilesBelow(path);
                    if (copied == expectedTree) {
                        ++completeTrees;
                        continue;
                    }
                    EXPECT_TRUE(treesMayBePartial) << path.toStdString();
                    ++partialTrees;
                    for (const auto& [file, bytes] : copied) {
                        // The marks of a placement cut short, the program's own.
                        if (file.startsWith(QLatin1String("/.korvane-feeds-")))
                            continue;
                        const auto expected = expectedTree.find(file);
                        EXPECT_TRUE(expected != expectedTree.end() && expected->second == bytes)
                            << (path + file).toStdString();
                    }
                } else {
                    ADD_FAILURE() << "unexpected name " << path.toStdString();
                }
            }
        }
        // The next run, as it writes into each folder the killed one left temporaries in,
        // removes them.
        std::set<QString> folders;
        for (const QString& path : TemporariesOf(destination, child))
            folders.insert(path.left(path.lastIndexOf(QLatin1Char('/'))));
        for (const QString& folder : folders) {
            FileSystem fs;
            AppState state;
            state.platform.fs = &fs;
            state.options.blnAutoMode = true;
            ActionContext action{state, nullptr};
            QString probe = folder + QStringLiteral("/next-run.bin");
            EXPECT_EQ(CopyObject(action, big, big, probe, true, {}), ObjectOutcome::Done);
        }
        EXPECT_EQ(TemporariesOf(destination, child), QStringList());
        // After the next run every tree under a final name is whole: one a kill left in part
        // was finished from what waited beside it.
        QDirIterator again(destination, QDir::Dirs | QDir::NoDotAndDotDot);
        while (again.hasNext()) {
            const QString tree = again.next() + QStringLiteral("/tree");
            if (QFileInfo::exists(tree)) {
                EXPECT_TRUE(test::FilesBelow(tree) == expectedTree) << tree.toStdString();
            }
        }
        QDir(destination).removeRecursively();
    }
    std::printf(
        "%d kills: %d whole files and %d whole trees under final names (%d trees in part), %d "
        "temporaries left by kills\n",
        kills, completeFiles, completeTrees, partialTrees, partialsSeen);
}

// A copy killed at any moment never leaves a partial file under a final name.
TEST(KillDuringCopy, NeverLeavesAPartialFileUnderAFinalName) {
    test::TempTree out;
    ExpectKilledCopiesLeaveNoPartialFile(out.root(), 4 * 1024 * 1024, 30, 150);
}

// The same onto a memory file system, and onto FAT through FUSE, which has no hard links and no
// rename that refuses a taken name (the copy takes its name after a look there), and loses what
// a folder holds when the folder is renamed (a folder is put in place part by part). FAT through
// FUSE is slow: the kills come later.
TEST(KillDuringCopy, NeverLeavesAPartialFileOnTmpfsOrFat) {
    struct stat shm {};
    const bool tmpfs = ::stat("/dev/shm", &shm) == 0 && ::access("/dev/shm", W_OK) == 0;
    if (tmpfs) {
        SCOPED_TRACE("tmpfs");
        QTemporaryDir away(QStringLiteral("/dev/shm/korvane-kill-XXXXXX"));
        ASSERT_TRUE(away.isValid());
        ExpectKilledCopiesLeaveNoPartialFile(away.path(), 1024 * 1024, 20, 150);
    } else {
        std::printf("no writable /dev/shm: the copy onto tmpfs was not tried\n");
    }
    test::FatMount fat(64);
    if (!fat.mounted()) {
        GTEST_SKIP() << fat.reason().toStdString();
    }
    SCOPED_TRACE("FAT through FUSE");
    ExpectKilledCopiesLeaveNoPartialFile(fat.root(), 128 * 1024, 20, 1500, true);
}

// Copy, overwrite, recycle-and-replace, move to another file system and delete, each killed at
// random moments. Afterwards every object is whole where it is, or in the trash; the trash holds
// no empty or cut info file and reads with the desktop's tools; and the next run, as it writes
// into each folder, removes every temporary the killed run left there.
TEST(KillDuringCopy, EveryActionLeavesWholeObjectsAndTheNextRunClearsWhatItLeft) {
    test::TempTree tree;
    const QString dataHome = tree.AddFolder(QStringLiteral("data"));
    const QString trashFolder = dataHome + QStringLiteral("/Trash");
    QByteArray bigBytes(256 * 1024, '\0');
    QRandomGenerator random(20261214);
    random.fillRange(reinterpret_cast<quint32*>(bigBytes.data()), bigBytes.size() / 4);
    const QString big = tree.AddFile(QStringLiteral("big.bin"), bigBytes);
    const QByteArray oldBytes("old contents");

    struct stat here {};
    struct stat shm {};
    const bool otherFileSystem =
        ::stat("/dev/shm", &shm) == 0 &&
        ::stat(QFile::encodeName(tree.root()).constData(), &here) == 0 &&
        here.st_dev != shm.st_dev && ::access("/dev/shm", W_OK) == 0;
    QTemporaryDir away(QStringLiteral("/dev/shm/korvane-kill-XXXXXX"));
    std::vector<MountEntry> table = {
        {QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false}};
    if (otherFileSystem && away.isValid())
        table.push_back({away.path(), {}, QStringLiteral("tmpfs"), DriveKind::Fixed, false});
    FixedMounts mounts(table);

    enum class Action { Overwrite, RecycleAndReplace, MoveAcross, Delete };
    const char* names[] = {"overwrite", "recycle and replace", "move to another file system",
                           "delete"};
    constexpr int kRounds = 12;
    constexpr int kObjects = 24;
    int temporariesLeft = 0;
    for (const Action act :
         {Action::Overwrite, Action::RecycleAndReplace, Action::MoveAcross, Action::Delete}) {
        if (act == Action::MoveAcross && table.size() < 2) {
            std::printf("no second writable file system (/dev/shm): moves across not tried\n");
            continue;
        }
        SCOPED_TRACE(names[int(act)]);
        for (int round = 0; round < kRounds; ++round) {
            // The objects of this round: sources and the objects they are to replace.
            const QString base = QStringLiteral("%1-%2").arg(int(act)).arg(round);
            const QString sources = tree.AddFolder(base + QStringLiteral("/src"));
            const QString targets =
                act == Action::MoveAcross ? away.path() + QLatin1Char('/') + base
                                          : tree.AddFolder(base + QStringLiteral("/dst"));
            QDir().mkpath(targets);
            for (int i = 0; i < kObjects; ++i) {
                const QString name = QStringLiteral("/%1.bin").arg(i);
                if (act == Action::Delete) {
                    tree.AddFile(base + QStringLiteral("/src") + name, "doomed");
                    continue;
                }
                tree.AddFile(base + QStringLiteral("/src") + name, bigBytes);
                if (act != Action::MoveAcross)
                    tree.AddFile(base + QStringLiteral("/dst") + name, oldBytes);
            }

            const pid_t child = KillDuring(random, [&] {
                ProgramRun run(mounts, dataHome);
                if (act == Action::Delete) {
                    std::vector<RecycleItem> items;
                    for (int i = 0; i < kObjects; ++i)
                        items.push_back({sources + QStringLiteral("/%1.bin").arg(i), {}, true});
                    RecycleObjects(run.state, items, true);
                    return;
                }
                for (int i = 0; i < kObjects; ++i) {
                    const QString source = sources + QStringLiteral("/%1.bin").arg(i);
                    QString target = targets + QStringLiteral("/%1.bin").arg(i);
                    if (act == Action::Overwrite)
                        CopyObject(run.action, source, source, target, true,
                                   QStringLiteral("overwrite"));
                    else if (act == Action::RecycleAndReplace)
                        ReplaceDuplicate(run.action, source, source, target, true, false, {});
                    else
                        MoveObject(run.action, source, source, target, true, false, {});
                }
            });

            // Every object is whole where it is, or whole in the trash.
            for (int i = 0; i < kObjects; ++i) {
                const QString name = QStringLiteral("/%1.bin").arg(i);
                const QString source = sources + name;
                const QString target = targets + name;
                if (act == Action::Delete) {
                    if (QFile::exists(source)) {
                        EXPECT_EQ(ReadAll(source), "doomed") << source.toStdString();
                    }
                    continue;
                }
                const bool sourceThere = QFile::exists(source);
                if (sourceThere) {
                    EXPECT_EQ(ReadAll(source), bigBytes) << source.toStdString();
                }
                if (QFile::exists(target)) {
                    const QByteArray now = ReadAll(target);
                    EXPECT_TRUE(now == bigBytes || (act != Action::MoveAcross && now == oldBytes))
                        << target.toStdString();
                } else {
                    // Only a kill between the old object's leaving and its copy's arrival empties
                    // the name; the copy's source is still there then.
                    EXPECT_TRUE(sourceThere) << target.toStdString();
                }
            }
            ExpectWholeInfoFiles(trashFolder);

            // The next run writes into each folder the killed one left temporaries in.
            QStringList left = TemporariesOf(tree.root(), child);
            if (act == Action::MoveAcross)
                left += TemporariesOf(away.path(), child);
            temporariesLeft += int(left.size());
            std::set<QString> folders;
            for (const QString& path : left)
                folders.insert(path.left(path.lastIndexOf(QLatin1Char('/'))));
            ProgramRun next(mounts, dataHome);
            for (const QString& folder : folders) {
                if (folder == trashFolder) {
                    const QString probe = tree.AddFile(base + QStringLiteral("/probe"), "p");
                    EXPECT_EQ(next.trash.MoveToTrash(probe).kind, TrashOutcome::Trashed);
                } else {
                    QString probe = folder + QStringLiteral("/next-run.bin");
                    EXPECT_EQ(CopyObject(next.action, big, big, probe, true, {}),
                              ObjectOutcome::Done);
                }
            }
            EXPECT_EQ(TemporariesOf(tree.root(), child), QStringList());
            if (act == Action::MoveAcross) {
                EXPECT_EQ(TemporariesOf(away.path(), child), QStringList());
            }
            QDir(tree.path(base)).removeRecursively();
            QDir(targets).removeRecursively();
        }
    }
    std::printf("%d temporaries left by kills, all removed by the next run\n", temporariesLeft);

    // The desktop's tools read the trash the killed runs wrote.
    const QString trashList = QStandardPaths::findExecutable(QStringLiteral("trash-list"));
    if (trashList.isEmpty()) {
        std::printf("trash-list (trash-cli) is not installed: not asked\n");
        return;
    }
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    list.setProcessEnvironment(environment);
    list.start(trashList, {});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QString said =
        QString::fromUtf8(list.readAllStandardOutput() + list.readAllStandardError());
    EXPECT_FALSE(said.contains(QLatin1String("Parse Error"), Qt::CaseInsensitive) ||
                 said.contains(QLatin1String("Unable to parse")))
        << said.toStdString();
    EXPECT_EQ(list.exitCode(), 0);
}

// A kill while a folder goes in place part by part onto FAT (a copy onto the stick, a move within
// it, a delete there, whose trashing renames part by part) leaves part of it under its new name and
// the rest where it came from. The next run that writes into that folder, or into that trash,
// finishes the placement: the whole tree stands under its name with the times it had, the rest's
// old place is gone, and the action log says so. Where another object took the name of a waiting
// part meanwhile, nothing is replaced: the placement is left as it stands, and the log names both
// places.
class KillDuringPlacement : public test::ActionFixture {};

TEST_F(KillDuringPlacement, TheNextRunFinishesItOrLeavesItAndSaysSo) {
    test::FatMount fat(64);
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    state.options.blnAutoMode = true;
    FixedMounts table({{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
                       {fat.root(), {}, QStringLiteral("fuseblk"), DriveKind::Removable, false}});
    const QString dataHome = tree.AddFolder(QStringLiteral("xdg-data"));
    FreedesktopTrash realTrash(table, dataHome);
    state.platform.trash = &realTrash;
    const QString trashFiles = fat.root() + QStringLiteral("/.Trash-%1/files").arg(::getuid());
    // Times FAT keeps as they are (whole seconds, even).
    const QDateTime then(QDate(2020, 1, 2), QTime(3, 4, 6), Qt::UTC);
    const auto fill = [&](const QString& album) {
        for (int f = 0; f < 150; ++f) {
            QFile file(album + QStringLiteral("/f%1.txt").arg(f, 3, 10, QLatin1Char('0')));
            QDir().mkpath(album);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(100 + f * 7, char('a' + f % 26)));
        }
        for (int f = 0; f < 20; ++f) {
            QFile file(album + QStringLiteral("/disc2/g%1.txt").arg(f));
            QDir().mkpath(album + QStringLiteral("/disc2"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(f));
        }
        const struct timespec times[2] = {{then.toSecsSinceEpoch(), 0},
                                          {then.toSecsSinceEpoch(), 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(album).constData(), times, 0), 0);
    };
    const QString local = tree.AddFolder(QStringLiteral("album"));
    fill(local);
    const auto expected = test::FilesBelow(local);

    enum class Kind { Copy, MoveWithin, Delete };
    const struct {
        const char* name;
        Kind kind;
        bool takenMeanwhile;
    } cases[] = {{"a copy, finished", Kind::Copy, false},
                 {"a copy, left as a part's name was taken", Kind::Copy, true},
                 {"a move within the stick, finished", Kind::MoveWithin, false},
                 {"a delete on the stick, finished", Kind::Delete, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = fat.root() + QStringLiteral("/%1").arg(++n);
        const QString into = base + QStringLiteral("/dst");
        ASSERT_TRUE(QDir().mkpath(into));
        const QString source = c.kind == Kind::Copy ? local : base + QStringLiteral("/album");
        const QString destination =
            c.kind == Kind::Delete ? trashFiles + QStringLiteral("/album") : into + "/album";
        // Killed once the new name holds some of the parts; tried again should the kill come
        // after the last one.
        pid_t child = -1;
        QString waiting;
        for (int attempt = 0; attempt < 5 && waiting.isEmpty(); ++attempt) {
            if (c.kind != Kind::Copy && !QFileInfo::exists(source))
                fill(source);
            child = KillWhen(
                [&] {
                    FileSystem fs;
                    FreedesktopTrash trash(table, dataHome);
                    AppState run;
                    run.platform.fs = &fs;
                    run.platform.trash = &trash;
                    run.platform.mounts = &table;
                    run.options.blnAutoMode = true;
                    ActionContext act{run, nullptr};
                    QString target = destination;
                    if (c.kind == Kind::Copy)
                        CopyObject(act, source, source, target, false, {});
                    else if (c.kind == Kind::MoveWithin)
                        MoveObject(act, source, source, target, false, false, {});
                    else
                        RecycleObjects(run, {{source, {}, false}}, true);
                },
                [&] { return QDir(destination).entryList(QDir::Files).size() >= 20; });
            ASSERT_GT(child, 0);
            const auto placed = test::FilesBelow(destination);
            QString rest = source;
            if (c.kind == Kind::Copy) {
                rest.clear();
                for (const QString& path : TemporariesOf(into, child)) {
                    if (QFileInfo(path).isDir())
                        rest = path;
                }
            }
            if (!rest.isEmpty() && QFileInfo::exists(rest) && !placed.empty() &&
                placed.size() < expected.size() + 1) {
                waiting = rest;
            } else {
                // Begun again from the start.
                QDir(destination).removeRecursively();
                for (const QString& path : TemporariesOf(into, child))
                    QDir(path).removeRecursively() || QFile::remove(path);
                for (const QString& path :
                     TemporariesOf(fat.root() + "/.Trash-" + QString::number(::getuid()), child))
                    QFile::remove(path);
                if (c.kind != Kind::Copy)
                    QDir(source).removeRecursively();
            }
        }
        ASSERT_FALSE(waiting.isEmpty()) << "no kill came while the parts moved";

        QString taken;
        if (c.takenMeanwhile) {
            const QStringList parts = QDir(waiting).entryList(QDir::Files);
            ASSERT_FALSE(parts.isEmpty());
            taken = QLatin1Char('/') + parts.back();
            QFile theirs(destination + taken);
            ASSERT_TRUE(theirs.open(QIODevice::NewOnly));
            theirs.write("theirs");
        }

        // The next run writes into the same folder, or the same trash.
        const qsizetype before = Entries().size();
        const QString next = c.kind == Kind::Copy
                                 ? tree.AddFile(QStringLiteral("next%1.txt").arg(n), "next")
                                 : base + QStringLiteral("/next.txt");
        if (c.kind != Kind::Copy) {
            QFile file(next);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("next");
        }
        QString probe = into + QStringLiteral("/next.txt");
        if (c.kind == Kind::Copy)
            EXPECT_EQ(CopyObject(action, next, next, probe, true, {}), ObjectOutcome::Done);
        else if (c.kind == Kind::MoveWithin)
            EXPECT_EQ(MoveObject(action, next, next, probe, true, false, {}), ObjectOutcome::Done);
        else
            RecycleObjects(state, {{next, {}, true}}, true);
        const QStringList written = Entries().mid(before);
        SCOPED_TRACE(written.join('\n').toStdString());
        if (!c.takenMeanwhile) {
            EXPECT_TRUE(test::FilesBelow(destination) == expected);
            EXPECT_EQ(QFileInfo(destination).lastModified(), then);
            EXPECT_FALSE(QFileInfo::exists(waiting));
            EXPECT_EQ(TemporariesOf(into, child), QStringList());
            EXPECT_TRUE(written.contains(" Put the rest of " + destination +
                                         (c.kind == Kind::Delete ? " in the trash" : " in place") +
                                         " from " + waiting +
                                         ", where a run that ended before it was done had left "
                                         "it."));
            continue;
        }
        auto placed = test::FilesBelow(destination);
        EXPECT_EQ(placed[taken], "theirs");
        placed.erase(taken);
        auto others = expected;
        others.erase(taken);
        for (auto it = placed.begin(); it != placed.end();) {
            // The marks stay with a placement left as it is.
            it = it->first.startsWith(QLatin1String("/.korvane-feeds-")) ? placed.erase(it)
                                                                         : std::next(it);
        }
        EXPECT_TRUE(placed == others);
        EXPECT_EQ(ReadAll(waiting + taken), expected.at(taken));
        EXPECT_TRUE(written.contains(" " + destination +
                                     " holds only part of what was put there: the rest waits at " +
                                     waiting + ", left as it is, as " + destination + taken +
                                     " holds another object than the part meant for it."));
    }
    state.platform.trash = &trash;
}

}  // namespace
}  // namespace korvane
