#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <future>
#include <map>

#include "common/platform/FileSystem.h"
#include "common/platform/RenameWithoutReplacing.h"
#include "common/platform/Temporaries.h"
#include "support/StickMount.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::FilesBelow;
using test::TempTree;

// What a run killed while it put a folder in place part by part leaves, the marks written here
// byte for byte as the program writes them: an empty record beside the folder, named after the
// run and the key of the folder's name; a mark in the new folder that names where the rest waits (a
// path from the folder that holds it) and the folder's mode and times; a mark of the same token
// there.

constexpr char kToken[] = "0123456789abcdef";

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray FolderMark(const QByteArray& source, unsigned mode, std::int64_t seconds) {
    return "korvane-placement " + QByteArray(kToken) + ' ' + QByteArray::number(mode, 8) + ' ' +
           QByteArray::number(seconds) + " 0 " + QByteArray::number(seconds) + " 0 " +
           QByteArray::number(source.size()) + '\n' + source + '\n';
}

const QString kMark = QStringLiteral("/.korvane-feeds-") + QLatin1String(kToken);
const QByteArray kSourceMark = "korvane-placement " + QByteArray(kToken) + '\n';

// A run of the program that made a temporary folder in `folder` and ended: that folder's name,
// whose start ("<prefix><system>-<pid>-<start>-") every name of that run shares.
QString RunThatEnded(const QString& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        FileSystem fs;
        QString made;
        ::_exit(fs.CreateTemporaryFolder(folder, &made).ok() ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    const QStringList made =
        QDir(folder).entryList({QStringLiteral(".korvane-*")}, QDir::Dirs | QDir::Hidden);
    EXPECT_EQ(made.size(), 1);
    return made.value(0);
}

// The record that run kept for `name` in `folder`.
void AddRecord(const QString& folder, const QString& temporary, const QString& name) {
    Write(folder + '/' + temporary.chopped(6) + "Rr0000+" +
              QString::fromLatin1(RecordKey(name.toUtf8())),
          {});
}

void SetTimes(const QString& path, std::int64_t seconds) {
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

struct stat Look(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The next run, as it writes into `folder`: what it told of the placements it met. It is given
// `pipes` to open for writing should it wait on one of them (a pipe taken for a mark), which
// then fails the test rather than hanging it.
QStringList NextRunWritesInto(const QString& folder, const QString& source,
                              const QStringList& pipes = {}) {
    QStringList told;
    auto run = std::async(std::launch::async, [&] {
        FileSystem fs;
        CopyOptions options;
        options.unfinished = [&](const UnfinishedPlacement& placement) {
            told << PlacementNote(placement, QStringLiteral("in place"));
        };
        QString temporary;
        EXPECT_TRUE(fs.CopyToTemporary(source, folder, options, &temporary).ok());
        fs.RemoveTemporary(temporary);
    });
    if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the next run waits on a pipe";
        for (const QString& pipe : pipes)
            ::close(::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK));
    }
    run.wait();
    return told;
}

// A kill while a folder went in place part by part: the next run that writes beside it finishes
// it, and the folder then has the mode and times it had; the rest came from the temporary the
// folder was copied into, or from the folder itself (a move within a stick, which leaves no
// temporary). Where another program took the name of a part that was still waiting, nothing is
// replaced: all stays as it is, and the run says so.
TEST(Placements, TheNextRunFinishesASplitFolderWithItsModeAndTimes) {
    enum class From { Temporary, FolderElsewhere, TakenMeanwhile };
    const struct {
        const char* name;
        From from;
    } cases[] = {{"through a temporary", From::Temporary},
                 {"from the folder itself, elsewhere", From::FolderElsewhere},
                 {"a waiting part's name taken meanwhile", From::TakenMeanwhile}};
    const std::int64_t then =
        QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6), Qt::UTC).toSecsSinceEpoch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        const QString next = tree.AddFile("next.txt", "next");
        const QString into = tree.AddFolder("dst");
        const QString temporary = RunThatEnded(into);
        const QString folder = into + "/album";
        const QString rest =
            c.from == From::FolderElsewhere ? tree.AddFolder("src/album") : into + '/' + temporary;
        const QByteArray way =
            c.from == From::FolderElsewhere ? QByteArray("../src/album") : temporary.toUtf8();
        if (c.from == From::FolderElsewhere)
            QDir(into + '/' + temporary).removeRecursively();
        // Placed: a and the first file of sub; waiting: b, c and the rest of sub.
        ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
        ASSERT_TRUE(QDir().mkpath(rest + "/sub"));
        Write(folder + "/a.txt", "a");
        Write(folder + "/sub/d.txt", "d");
        Write(rest + "/b.txt", "b");
        Write(rest + "/c.txt", "c");
        Write(rest + "/sub/e.txt", "e");
        Write(folder + kMark, FolderMark(way, 0750, then));
        Write(rest + kMark, kSourceMark);
        AddRecord(into, temporary, "album");
        if (c.from == From::TakenMeanwhile)
            Write(folder + "/c.txt", "theirs");

        const QStringList told = NextRunWritesInto(into, next);
        ASSERT_EQ(told.size(), 1);
        const QString waiting = QDir::cleanPath(rest);
        if (c.from == From::TakenMeanwhile) {
            EXPECT_EQ(told.front(), " " + folder +
                                        " holds only part of what was put there: the rest waits "
                                        "at " +
                                        waiting + ", left as it is, as " + folder +
                                        "/c.txt holds another object than the part meant for it.");
            EXPECT_EQ(FilesBelow(rest + "/sub"), (std::map<QString, QByteArray>{}));
            EXPECT_EQ(FilesBelow(folder)["/c.txt"], "theirs");
            EXPECT_EQ(FilesBelow(rest)["/c.txt"], "c");
            // Left for a later run to tell again.
            EXPECT_EQ(NextRunWritesInto(into, next).size(), 1);
            continue;
        }
        EXPECT_EQ(told.front(), " Put the rest of " + folder + " in place from " + waiting +
                                    ", where a run that ended before it was done had left it.");
        EXPECT_EQ(FilesBelow(folder), (std::map<QString, QByteArray>{{"/a.txt", "a"},
                                                                     {"/b.txt", "b"},
                                                                     {"/c.txt", "c"},
                                                                     {"/sub/d.txt", "d"},
                                                                     {"/sub/e.txt", "e"}}));
        EXPECT_EQ(Look(folder).st_mode & 07777, 0750u);
        EXPECT_EQ(Look(folder).st_mtim.tv_sec, then);
        EXPECT_FALSE(QFileInfo::exists(rest));
        EXPECT_EQ(QDir(into).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"album"});
    }
}

// Marks that another program made, that are not what they seem, or that a run of another
// build left: the next run never waits on a pipe, never moves anything into a folder the run
// that left the mark did not make, never sets the mode or times of such a folder, and never
// removes what a temporary holds because its mark names the temporary itself.
TEST(Placements, OddOrForgedMarksNeitherHangNorTouchWhatIsNotTheirs) {
    enum class Odd {
        OldMarkIsAPipe,
        OldMarkNamesTheTemporary,
        OldMarkNamesAFolderOfTheUsers,
        MarkIsAPipe,
        MarkNamesItsOwnFolder,
        OtherFolderUnmarked,
    };
    const struct {
        const char* name;
        Odd odd;
    } cases[] = {
        {"an old mark that is a pipe", Odd::OldMarkIsAPipe},
        {"an old mark that names the temporary itself", Odd::OldMarkNamesTheTemporary},
        {"an old mark that names a folder of the user's", Odd::OldMarkNamesAFolderOfTheUsers},
        {"a mark that is a pipe", Odd::MarkIsAPipe},
        {"a mark that names its own folder", Odd::MarkNamesItsOwnFolder},
        {"a mark whose other folder bears none", Odd::OtherFolderUnmarked},
    };
    const std::int64_t old =
        QDateTime(QDate(2019, 5, 6), QTime(7, 8, 10), Qt::UTC).toSecsSinceEpoch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        const QString next = tree.AddFile("next.txt", "next");
        const QString into = tree.AddFolder("dst");
        const QString temporary = into + '/' + RunThatEnded(into);
        Write(temporary + "/part.txt", "part");
        // A folder of the user's beside it.
        const QString users = tree.AddFolder("dst/album");
        Write(users + "/mine.txt", "mine");
        ::chmod(QFile::encodeName(users).constData(), 0755);
        const auto before = FilesBelow(into);
        QStringList pipes;
        const auto addPipe = [&](const QString& path) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            pipes << path;
        };
        const QString oldMark = temporary + "/.korvane-feeds";
        switch (c.odd) {
            case Odd::OldMarkIsAPipe:
                addPipe(oldMark);
                break;
            case Odd::OldMarkNamesTheTemporary: {
                const QByteArray name = temporary.mid(temporary.lastIndexOf('/') + 1).toUtf8();
                Write(oldMark,
                      "755 1 0 1 0 " + QByteArray::number(name.size()) + '\n' + name + '\n');
                break;
            }
            case Odd::OldMarkNamesAFolderOfTheUsers:
                Write(oldMark, "777 1 0 1 0 5\nalbum\n");
                break;
            case Odd::MarkIsAPipe:
                addPipe(users + kMark);
                AddRecord(into, temporary.mid(temporary.lastIndexOf('/') + 1), "album");
                break;
            case Odd::MarkNamesItsOwnFolder:
                Write(users + kMark, FolderMark("album", 0777, 1));
                AddRecord(into, temporary.mid(temporary.lastIndexOf('/') + 1), "album");
                break;
            case Odd::OtherFolderUnmarked:
                Write(users + kMark,
                      FolderMark(temporary.mid(temporary.lastIndexOf('/') + 1).toUtf8(), 0777, 1));
                AddRecord(into, temporary.mid(temporary.lastIndexOf('/') + 1), "album");
                break;
        }
        SetTimes(users, old);

        NextRunWritesInto(into, next, pipes);
        auto now = FilesBelow(into);
        now.erase("/next.txt");
        for (const auto& [path, bytes] : before) {
            // What the run made may go as it was left; nothing of the user's changes.
            if (!path.contains("/.korvane-")) {
                EXPECT_EQ(now[path], bytes) << path.toStdString();
            }
        }
        for (const auto& [path, bytes] : now) {
            if (path.startsWith("/album/")) {
                EXPECT_TRUE(before.count(path) || path == "/album" + kMark) << path.toStdString();
            }
        }
        if (c.odd == Odd::OldMarkNamesTheTemporary) {
            EXPECT_EQ(now[temporary.mid(into.size()) + "/part.txt"], "part");
        }
        EXPECT_EQ(Look(users).st_mode & 07777, 0755u);
        EXPECT_EQ(Look(users).st_mtim.tv_sec, old);
    }
}

// The names a folder holds, hidden ones too.
QStringList NamesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// On a stick that can neither refuse a taken name nor link (exFAT through FUSE), a name a look
// found free is taken with a placeholder before anything is renamed there. Another program that
// takes it after the look, or puts its own object in the placeholder's place, makes the object
// fail and loses nothing. A run killed while its placeholder stands leaves it known for the
// program's own: the next run that writes into the folder clears it, and an empty file of the
// user's stays.
TEST(Placeholders, ANameTakenAfterTheLookIsNeverReplacedAndAKilledRunsPlaceholderGoes) {
    test::StickMount stick(test::StickKind::ExFat);
    if (!stick.mounted())
        GTEST_SKIP() << stick.reason().toStdString();
    TempTree tree;
    enum class Object { FileCopiedOnto, FileRenamedWithin, FolderCopiedOnto };
    enum class Meanwhile { TakenAfterTheLook, PlaceholderReplaced, Killed };
    const std::pair<Object, const char*> objects[] = {
        {Object::FileCopiedOnto, "a file copied onto the stick"},
        {Object::FileRenamedWithin, "a file renamed within it"},
        {Object::FolderCopiedOnto, "a folder copied onto it"}};
    const std::pair<Meanwhile, const char*> meanwhile[] = {
        {Meanwhile::TakenAfterTheLook, "the name taken after the look"},
        {Meanwhile::PlaceholderReplaced, "the placeholder replaced"},
        {Meanwhile::Killed, "the run killed"}};
    int n = 0;
    for (const auto& [object, what] : objects) {
        for (const auto& [event, how] : meanwhile) {
            SCOPED_TRACE(std::string(what) + ", " + how);
            const QString base = stick.root() + '/' + QString::number(++n);
            const QString into = base + "/dst";
            ASSERT_TRUE(QDir().mkpath(into));
            const bool folder = object == Object::FolderCopiedOnto;
            QString source;
            if (object == Object::FileRenamedWithin) {
                source = base + "/src.txt";
                Write(source, "ours");
            } else if (folder) {
                source = tree.AddFolder(QString::number(n) + "/album");
                tree.AddFile(QString::number(n) + "/album/in.txt", "ours");
            } else {
                source = tree.AddFile(QString::number(n) + "/src.txt", "ours");
            }
            const auto sourceBefore = folder ? FilesBelow(source) : std::map<QString, QByteArray>();
            const QString target = into + "/x";
            const QByteArray name = "x";
            // Another program's object under the name: a file, or a folder with a file in it.
            const auto theirs = [&] {
                if (folder) {
                    ::mkdir(QFile::encodeName(target).constData(), 0755);
                    Write(target + "/theirs.txt", "theirs");
                } else {
                    Write(target, "theirs");
                }
            };
            const auto act = [&](FileSystem& fs) {
                return object == Object::FileCopiedOnto      ? fs.CopyFile(source, target)
                       : object == Object::FileRenamedWithin ? fs.Rename(source, target)
                                                             : fs.CopyFolder(source, target);
            };
            const auto named = [&](const QByteArray& to) {
                return to == name || to.endsWith("/" + name);
            };
            if (event == Meanwhile::Killed) {
                Write(into + "/keep.txt", "");
                const pid_t child = ::fork();
                if (child == 0) {
                    RenameSeams seams;
                    seams.afterReserve = [&](int, const QByteArray& to) {
                        if (named(to))
                            ::raise(SIGKILL);
                    };
                    SetRenameSeams(seams);
                    FileSystem fs;
                    act(fs);
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status)) << "the run was not killed with its placeholder";
                const struct stat left = Look(target);
                EXPECT_TRUE(folder ? S_ISDIR(left.st_mode) : left.st_size == 0);
                EXPECT_EQ(NamesIn(into).filter(QRegularExpression("^\\.korvane-.*\\+")).size(), 1)
                    << NamesIn(into).join(' ').toStdString();
                // The next run writes into the folder.
                FileSystem next;
                EXPECT_TRUE(next.CopyFile(tree.AddFile(QString::number(n) + "/next.txt", "next"),
                                          into + "/next.txt")
                                .ok());
                EXPECT_EQ(NamesIn(into), QStringList({"keep.txt", "next.txt"}));
            } else {
                RenameSeams seams;
                const auto takeIt = [&](int, const QByteArray& to) {
                    if (!named(to))
                        return;
                    if (event == Meanwhile::PlaceholderReplaced) {
                        ::unlink(QFile::encodeName(target).constData());
                        ::rmdir(QFile::encodeName(target).constData());
                    }
                    theirs();
                };
                if (event == Meanwhile::TakenAfterTheLook)
                    seams.afterLook = takeIt;
                else
                    seams.afterReserve = takeIt;
                SetRenameSeams(seams);
                FileSystem fs;
                const FsResult result = act(fs);
                SetRenameSeams({});
                EXPECT_EQ(result.number, folder ? 75 : 58) << result.description.toStdString();
                EXPECT_EQ(folder ? FilesBelow(target)["/theirs.txt"] : FilesBelow(into)["/x"],
                          "theirs");
                EXPECT_EQ(NamesIn(into), QStringList{"x"});
            }
            if (folder)
                EXPECT_EQ(FilesBelow(source), sourceBefore);
            else
                EXPECT_EQ(FilesBelow(source.left(source.lastIndexOf('/')))["/src.txt"], "ours");
        }
    }
}

}  // namespace
}  // namespace korvane
