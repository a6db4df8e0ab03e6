#include <QDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "actions/CopyMove.h"
#include "common/platform/FreedesktopTrash.h"
#include "common/platform/RenameWithoutReplacing.h"
#include "support/ActionFixture.h"
#include "support/ChangingSource.h"
#include "support/FatMount.h"
#include "support/StickMount.h"

namespace korvane {
namespace {

using test::ActionFixture;
using test::FsStep;

// Writes a file with its dates from long ago, as the files a user keeps on a stick have.
QString AddOldFile(const QString& path, const QByteArray& contents) {
    test::WriteFileAt(path, contents);
    const struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    return path;
}

// The names a folder holds, hidden ones too.
QStringList NamesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class MoveObjectTest : public ActionFixture {
protected:
    ObjectOutcome Move(const QString& source, QString destination, bool isFile = true,
                       bool rename = false) {
        return MoveObject(action, source, source, destination, isFile, rename, {});
    }
};

TEST_F(MoveObjectTest, AMoveWithinOneFileSystemIsOneRename) {
    const QString source = tree.AddFile("src/a.txt", "a");
    tree.SetMode("src/a.txt", 0444);
    const QString destination = tree.path("dst/sub/a.txt");
    EXPECT_EQ(Move(source, destination), ObjectOutcome::Done);
    EXPECT_FALSE(fs.Exists(source));
    EXPECT_EQ(Read(destination), "a");
    EXPECT_EQ(fs.Stat(destination).mode & 07777, 0444u);
    EXPECT_EQ(Entries(),
              QStringList({" Created " + tree.path("dst"), " Created " + tree.path("dst/sub"),
                           " Move " + source + " -- to -- " + destination + "."}));
    EXPECT_EQ(fs.Calls(FsStep::OpenForReading), 0);  // nothing was copied
    EXPECT_TRUE(trash.tried.empty());

    // The rename form, as the rename actions use it.
    const QString renamed = tree.path("dst/sub/b.txt");
    EXPECT_EQ(Move(destination, renamed, true, true), ObjectOutcome::Done);
    EXPECT_EQ(Entries().back(), " Renamed " + destination + " -- as -- " + renamed);
    EXPECT_EQ(view.statuses.back(), "Renaming " + destination + "  as  " + renamed);
}

TEST_F(MoveObjectTest, AnExistingNameIsNeverReplaced) {
    const QString source = tree.AddFile("src/a.txt", "a");
    const QString taken = tree.AddFile("dst/a.txt", "taken");
    const QString folder = tree.AddFolder("src/f");
    const QString emptyFolder = tree.AddFolder("dst/f");
    EXPECT_EQ(Move(source, taken), ObjectOutcome::Exists);
    EXPECT_EQ(Move(folder, emptyFolder, false), ObjectOutcome::Exists);
    EXPECT_EQ(Read(source), "a");
    EXPECT_EQ(Read(taken), "taken");
    EXPECT_TRUE(fs.FolderExists(folder));
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
}

// Permission denied stays a failure: no copy, nothing trashed.
TEST_F(MoveObjectTest, PermissionDeniedIsAFailureNotACopy) {
    const QString source = tree.AddFile("src/a.txt", "a");
    tree.AddFolder("dst");
    fs.FailNth(FsStep::Rename, 1, EACCES);
    prompter.Answer(vbCancel);
    EXPECT_EQ(Move(source, tree.path("dst/a.txt")), ObjectOutcome::Failed);
    EXPECT_EQ(prompter.Last().title, "Permission denied");
    EXPECT_EQ(Read(source), "a");
    EXPECT_FALSE(fs.Exists(tree.path("dst/a.txt")));
    EXPECT_TRUE(trash.tried.empty());
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(Entries().back().startsWith(" Move " + source + " -- to -- " +
                                            tree.path("dst/a.txt") + " did not occur. "));
}

// Across file systems: the copy is made, flushed and renamed into place before the source goes
// to the trash.
TEST_F(MoveObjectTest, AcrossFileSystemsTheSourceIsTrashedOnlyAfterTheCopy) {
    const QString source = tree.AddFile("src/a b.txt", "moved");
    tree.AddFile("src/tree/in.txt", "in");
    tree.AddFolder("dst");
    fs.FailNth(FsStep::Rename, 1, EXDEV);
    fs.Record();
    trash.journal = &fs.journal;
    const QString destination = tree.path("dst/a b.txt");
    EXPECT_EQ(Move(source, destination), ObjectOutcome::Done);
    // The order as the file system and the trash saw it: the move that the other file system
    // refused, the copy written whole and flushed, renamed into place - and only then the trash.
    const QStringList& journal = fs.journal;
    SCOPED_TRACE(journal.join(' ').toStdString());
    ASSERT_EQ(journal.count("Trash"), 1);
    ASSERT_EQ(journal.count("Rename"), 2);
    EXPECT_EQ(journal.indexOf("Rename"), 0);
    EXPECT_LT(journal.lastIndexOf("CopyData"), journal.lastIndexOf("Rename"));
    EXPECT_LT(journal.indexOf("Flush", 1), journal.lastIndexOf("Rename"));
    EXPECT_GT(journal.indexOf("Trash"), journal.lastIndexOf("Rename"));
    EXPECT_EQ(Read(destination), "moved");
    EXPECT_FALSE(fs.Exists(source));
    EXPECT_EQ(trash.tried, std::vector<QString>{source});
    EXPECT_GE(fs.Calls(FsStep::Flush), 1);
    EXPECT_EQ(Entries().back(),
              " Move " + source + " -- to -- " + destination + " forcedby copying and deleting.");

    fs.Reset();
    fs.FailNth(FsStep::Rename, 1, EXDEV);
    EXPECT_EQ(Move(tree.path("src/tree"), tree.path("dst/tree"), false), ObjectOutcome::Done);
    EXPECT_EQ(Read(tree.path("dst/tree/in.txt")), "in");
    EXPECT_FALSE(fs.Exists(tree.path("src/tree")));

    // A trash that refuses the source leaves both, and says so.
    fs.Reset();
    const QString kept = tree.AddFile("src/kept.txt", "kept");
    trash.refuse = {kept};
    fs.FailNth(FsStep::Rename, 1, EXDEV);
    state.options.blnAutoMode = true;
    EXPECT_EQ(Move(kept, tree.path("dst/kept.txt")), ObjectOutcome::Failed);
    EXPECT_EQ(Read(kept), "kept");
    EXPECT_EQ(Read(tree.path("dst/kept.txt")), "kept");
    EXPECT_EQ(Entries().back(),
              " Was unable to delete " + kept + " to recycle bin (file already copied).");
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
}

TEST_F(MoveObjectTest, AVanishedSourceIsToldAsSuchAndNoFolderIsMade) {
    const QString source = tree.path("src/gone.txt");
    prompter.Answer(vbNo);
    EXPECT_EQ(Move(source, tree.path("new/gone.txt")), ObjectOutcome::Failed);
    EXPECT_EQ(prompter.Last().title, "File not found");
    EXPECT_TRUE(prompter.Last().text.contains(source + " no longer exists."));
    EXPECT_FALSE(fs.Exists(tree.path("new")));
}

// A real second file system, when the machine has one (/dev/shm is tmpfs).
TEST_F(MoveObjectTest, ToAnotherRealFileSystemAndBack) {
    if (!OnAnotherFileSystem(QStringLiteral("/dev/shm"))) {
        GTEST_SKIP() << "no second writable file system";
    }
    QTemporaryDir other(QStringLiteral("/dev/shm/korvane-move-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    // The real trash, with the temporary folder standing in for the other mount's top.
    FixedMounts table({{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
                       {other.path(), {}, QStringLiteral("tmpfs"), DriveKind::Fixed, false}});
    FreedesktopTrash realTrash(table, tree.AddFolder("xdg-data"));
    state.platform.trash = &realTrash;
    tree.AddFile("src/tree/a.txt", "a");
    tree.AddLink("src/tree/link", "a.txt");
    const QString away = other.path() + "/tree";
    EXPECT_EQ(Move(tree.path("src/tree"), away, false), ObjectOutcome::Done);
    EXPECT_EQ(Read(away + "/a.txt"), "a");
    EXPECT_FALSE(fs.Exists(tree.path("src/tree")));
    EXPECT_EQ(Move(away, tree.path("back"), false), ObjectOutcome::Done);
    EXPECT_EQ(Read(tree.path("back/a.txt")), "a");
    EXPECT_EQ(fs.Stat(tree.path("back/link")).kind, ObjectKind::Link);
    EXPECT_FALSE(fs.Exists(away));
    const QString uid = QString::number(::getuid());
    EXPECT_EQ(
        QDir(tree.path("xdg-data/Trash/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{"tree"});
    EXPECT_EQ(QDir(other.path() + "/.Trash-" + uid + "/files")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"tree"});
}

// Across file systems, a source another program changes while it is copied is copied again; one
// that changes at every try is not moved: the source stays out of the trash, nothing stands at
// the destination, and the line says why instead of "forced".
TEST_F(MoveObjectTest, AcrossFileSystemsAChangingSourceIsNeverTrashed) {
    test::ChangingSourceFileSystem changing;
    state.platform.fs = &changing;
    state.options.blnAutoMode = true;
    int n = 0;
    for (const test::SourceChange change :
         {test::SourceChange::Grows, test::SourceChange::Shrinks, test::SourceChange::IsReplaced}) {
        for (const bool folder : {false, true}) {
            for (const bool everyTry : {false, true}) {
                SCOPED_TRACE(std::string(test::ToString(change)) + (folder ? ", in a folder" : "") +
                             (everyTry ? ", at every try" : ", once"));
                const QString base = QString::number(++n);
                const QString file = tree.AddFile(base + "/src/a.txt", QByteArray(4000, 'm'));
                const QString source = folder ? tree.path(base + "/src") : file;
                tree.AddFolder(base + "/dst");
                const QString destination = tree.path(base + "/dst/moved");
                bool changed = false;
                changing.beforeCopyData = [&](int, const QString& copying) {
                    if (everyTry || !changed)
                        test::ChangeFile(copying, change);
                    changed = true;
                };
                changing.Reset();
                changing.FailNth(FsStep::Rename, 1, EXDEV);
                trash.tried.clear();
                state.actionWindow.blnActionHadErrors = false;
                const QByteArray before = Read(file);
                const ObjectOutcome outcome = Move(source, destination, !folder);
                const QString copied = folder ? destination + "/a.txt" : destination;
                if (everyTry) {
                    EXPECT_EQ(outcome, ObjectOutcome::Failed);
                    EXPECT_TRUE(trash.tried.empty());
                    EXPECT_TRUE(fs.Exists(file));
                    EXPECT_FALSE(fs.Exists(destination));
                    EXPECT_TRUE(Entries().back().startsWith(" Move " + source + " -- to -- " +
                                                            destination + " did not occur. The "))
                        << Entries().back().toStdString();
                    EXPECT_TRUE(Entries().back().contains(" kept changing while it was copied: "));
                } else {
                    EXPECT_EQ(outcome, ObjectOutcome::Done);
                    EXPECT_EQ(trash.tried, std::vector<QString>{source});
                    EXPECT_NE(Read(copied), before);  // the copy holds the changed file
                    EXPECT_TRUE(Entries().back().endsWith(" forcedby copying and deleting."));
                }
            }
        }
    }
}

// The real trash, before which another program may change the object handed to it (`before`),
// and after which it makes a new object under the name the trash freed.
class NameTakenAfterTrash : public Trash {
public:
    NameTakenAfterTrash(Trash& trash, QString name) : trash_(trash), name_(std::move(name)) {}
    std::function<void(const QString& path)> before;
    TrashOutcome MoveToTrash(const QString& path) override {
        if (before)
            before(path);
        const TrashOutcome outcome = trash_.MoveToTrash(path);
        if (path == name_) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::NewOnly) && file.write("another program's") > 0);
        }
        return outcome;
    }
    FsResult PutBack(const QString& trashedAs, const QString& path) override {
        return trash_.PutBack(trashedAs, path);
    }

private:
    Trash& trash_;
    QString name_;
};

// Across file systems, a change that lands after the copy was made is never left in the trash
// alone. A write when the copy takes its name keeps the source where it is, out of the trash. A
// change as the source goes to the trash (its name given to another file, a file added to the
// folder) is found there once more: the source is put back where it was, out of the trash and its
// list. Either way the copy stays and the move fails with its reason. Where the name was taken
// again meanwhile, the source stays in the trash and the line says where. For a move and a Recycle
// and Replace of a file or a folder.
TEST_F(MoveObjectTest, AcrossFileSystemsAWriteAfterTheCopyPutsTheSourceBack) {
    test::ChangingSourceFileSystem changing;
    state.platform.fs = &changing;
    state.options.blnAutoMode = true;
    FreedesktopTrash realTrash(mounts, tree.AddFolder("xdg-data"));
    const QString trashFiles = tree.path("xdg-data/Trash/files");
    const QString trashInfo = tree.path("xdg-data/Trash/info");
    int n = 0;
    for (const bool atTrash : {false, true}) {
        for (const bool folder : {false, true}) {
            for (const bool replace : {false, true}) {
                for (const bool nameTaken : {false, true}) {
                    if (nameTaken && !atTrash)
                        continue;
                    SCOPED_TRACE(std::string(folder ? "a folder" : "a file") +
                                 (replace ? ", recycle and replace" : ", move") +
                                 (atTrash ? ", changed as it goes to the trash"
                                          : ", written as the copy takes its name") +
                                 (nameTaken ? ", its name taken again" : ""));
                    const QString base = QString::number(++n);
                    const QString file = tree.AddFile(base + "/src/a.txt", "copied");
                    const QString source = folder ? tree.path(base + "/src") : file;
                    const QString destination = tree.path(base + "/dst/moved");
                    if (replace)
                        tree.AddFile(base + "/dst/moved", "duplicate");
                    else
                        tree.AddFolder(base + "/dst");
                    // Another program appends to the file when the copy takes its name ...
                    changing.beforeRename = [&](const QString& from, const QString& to) {
                        if (!atTrash && to == destination && from.contains("/.korvane-"))
                            test::ChangeFile(file, test::SourceChange::Grows);
                    };
                    changing.Reset();
                    changing.FailNth(FsStep::Rename, 1, EXDEV);
                    NameTakenAfterTrash takingTrash(realTrash, nameTaken ? source : QString());
                    // ... or gives its name to a file of its own, or adds one to the folder,
                    // as the source goes to the trash.
                    takingTrash.before = [&](const QString& path) {
                        if (atTrash && path == source && folder)
                            tree.AddFile(base + "/src/new.txt", "new");
                        else if (atTrash && path == source)
                            test::ChangeFile(file, test::SourceChange::IsReplaced);
                    };
                    state.platform.trash = &takingTrash;
                    state.actionWindow.blnActionHadErrors = false;
                    QString target = destination;
                    const ObjectOutcome outcome =
                        replace
                            ? ReplaceDuplicate(action, source, source, target, !folder, true, {})
                            : Move(source, destination, !folder);
                    changing.beforeRename = nullptr;

                    EXPECT_EQ(outcome, ObjectOutcome::Failed);
                    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
                    EXPECT_EQ(Read(folder ? destination + "/a.txt" : destination), "copied");
                    const QString changed = atTrash && folder ? source : file;
                    const QString line = " Move " + source + " -- to -- " + destination +
                                         " did not occur. " + changed +
                                         " changed after it was copied";
                    const QString it = folder && changed != source ? source : QStringLiteral("it");
                    const QString kept =
                        ", and " + destination + " holds the copy made before the change.";
                    QStringList trashed = replace ? QStringList{"moved"} : QStringList();
                    if (!atTrash) {
                        EXPECT_EQ(Read(file), "copied+more");
                        EXPECT_EQ(Entries().back(),
                                  line + ": " + it + " stays where it is" + kept);
                    } else if (nameTaken) {
                        const QString as = trashFiles + "/" + (folder ? "src" : "a.txt");
                        EXPECT_EQ(Read(folder ? as + "/new.txt" : as),
                                  folder ? "new" : "replacement");
                        EXPECT_EQ(Read(source), "another program's");
                        EXPECT_EQ(Entries().back(),
                                  line + ", and " + source +
                                      " could not be put back from the trash (File exists: " +
                                      source + "): it is there as " + as + kept);
                        trashed.push_back(folder ? "src" : "a.txt");
                    } else {
                        EXPECT_EQ(Read(file), folder ? "copied" : "replacement");
                        if (folder) {
                            EXPECT_EQ(Read(source + "/new.txt"), "new");
                        }
                        EXPECT_EQ(Entries().back(),
                                  line + ": " + it + " was put back from the trash" + kept);
                    }
                    // The trash lists what it holds, and nothing else.
                    trashed.sort();
                    EXPECT_EQ(NamesIn(trashFiles), trashed);
                    for (QString& name : trashed)
                        name += ".trashinfo";
                    EXPECT_EQ(NamesIn(trashInfo), trashed);
                    // Each case is a command of its own: the trash forgets the names it saw
                    // taken.
                    realTrash.Flush();
                    QDir(tree.path("xdg-data/Trash")).removeRecursively();
                }
            }
        }
    }
    state.platform.trash = &trash;
}

// Names that are not UTF-8 inside a folder moved to another real file system arrive byte for
// byte, and the source goes to the trash only then.
TEST_F(MoveObjectTest, ToAnotherFileSystemNamesThatAreNotUtf8ArriveAsTheyAre) {
    if (!OnAnotherFileSystem(QStringLiteral("/dev/shm"))) {
        GTEST_SKIP() << "no second writable file system (/dev/shm)";
    }
    QTemporaryDir other(QStringLiteral("/dev/shm/korvane-move-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    FreedesktopTrash realTrash(mounts, tree.AddFolder("xdg-data"));
    state.platform.trash = &realTrash;
    const QList<QByteArray> names = {"caf\xe9", "caf\xea", "\xff\xfe", "ok caf\xc3\xa9"};
    const QByteArray source = QFile::encodeName(tree.AddFolder("src/album \u00e9"));
    ASSERT_EQ(::mkdir((source + "/sub \xe9").constData(), 0755), 0);
    for (const QByteArray& name : names) {
        for (const QByteArray& folder : {source, source + "/sub \xe9"}) {
            const int fd =
                ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
            ::close(fd);
        }
    }
    const QString away = other.path() + "/album";
    EXPECT_EQ(Move(DecodePathBytes(source), away, false), ObjectOutcome::Done);
    const QString trashed = tree.path("xdg-data/Trash/files/album \u00e9");
    EXPECT_TRUE(fs.FolderExists(trashed));
    EXPECT_FALSE(fs.Exists(DecodePathBytes(source)));
    for (const QByteArray& name : names) {
        for (const QByteArray& folder : {QByteArray(), QByteArray("/sub \xe9")}) {
            const QByteArray path = QFile::encodeName(away) + folder + '/' + name;
            QByteArray copied;
            const int fd = ::open(path.constData(), O_RDONLY);
            ASSERT_GE(fd, 0) << path.toHex().constData();
            ASSERT_TRUE(ReadAll(fd, {}, &copied).ok());
            ::close(fd);
            EXPECT_EQ(copied, name);
        }
    }
    // Qt's own removal would leave such names behind.
    EXPECT_TRUE(fs.DeleteFolder(away).ok());
    EXPECT_TRUE(fs.DeleteFolder(trashed).ok());
}

// A folder moved to another real file system arrives whole, as a move within one file system
// leaves it: its pipe and socket, the extended attributes, the owners and the two names of one
// file. A third name outside the folder is not moved: it keeps its file, and the moved folder has
// a file of its own.
TEST_F(MoveObjectTest, ToAnotherFileSystemAFolderKeepsItsPipesAttributesOwnersAndLinks) {
    if (!OnAnotherFileSystem(QStringLiteral("/dev/shm"))) {
        GTEST_SKIP() << "no second writable file system (/dev/shm)";
    }
    QTemporaryDir other(QStringLiteral("/dev/shm/korvane-move-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString source = tree.AddFolder("src/album");
    ASSERT_TRUE(tree.AddSpecial("src/album/pipe", S_IFIFO | 0644));
    ASSERT_TRUE(tree.AddSpecial("src/album/socket", S_IFSOCK | 0600));
    tree.AddFile("src/album/cover.jpg", "jpeg");
    tree.SetAttribute("src/album/cover.jpg", "user.xdg.comment", "front");
    tree.AddFile("src/album/a.flac", "flac");
    tree.AddHardLink("src/album/disc 2/a.flac", "src/album/a.flac");
    tree.AddHardLink("src/outside.flac", "src/album/a.flac");
    const bool privileged = ::geteuid() == 0;
    if (privileged) {
        tree.SetOwner("src/album", 1234, 5678);
        tree.SetOwner("src/album/cover.jpg", 1234, 5678);
    }
    const QString away = other.path() + "/album";
    EXPECT_EQ(Move(source, away, false), ObjectOutcome::Done);
    EXPECT_EQ(Entries(), QStringList({" Moved to the trash: " + source,
                                      " Move " + source + " -- to -- " + away +
                                          " forcedby copying and deleting."}));
    EXPECT_EQ(trash.tried, std::vector<QString>{source});
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(away + "/pipe").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(away + "/socket").constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(test::AttributeOf(away + "/cover.jpg", "user.xdg.comment"), "front");
    if (privileged) {
        for (const QString& name : {QString(), QStringLiteral("/cover.jpg")}) {
            ASSERT_EQ(::lstat(QFile::encodeName(away + name).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, 1234u);
            EXPECT_EQ(st.st_gid, 5678u);
        }
    }
    EXPECT_TRUE(fs.SameObject(away + "/a.flac", away + "/disc 2/a.flac"));
    EXPECT_EQ(Read(away + "/disc 2/a.flac"), "flac");
    EXPECT_EQ(Read(tree.path("src/outside.flac")), "flac");
    EXPECT_FALSE(fs.SameObject(away + "/a.flac", tree.path("src/outside.flac")));
}

// Onto a FAT file system, as on a USB stick. A pipe cannot go there, on its own or in a folder:
// the move fails with the reason, the pipe or folder stays whole where it was, and nothing is
// left on the stick (FAT through FUSE refuses a pipe yet leaves an empty file under its name). A
// folder of tagged files, one of them with a second name, arrives as plain copies, with one note
// for each thing the stick cannot hold however many of its objects lost it.
TEST_F(MoveObjectTest, OntoFatAPipeKeepsItsFolderAndWhatCannotBeHeldIsNotedOnce) {
    test::FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    state.options.blnAutoMode = true;
    const QString piped = tree.AddFolder("src/piped");
    ASSERT_TRUE(tree.AddSpecial("src/piped/pipe", S_IFIFO | 0644));
    tree.AddFile("src/piped/a.flac", "flac");
    const QString away = fat.root() + "/piped";
    EXPECT_EQ(Move(piped, away, false), ObjectOutcome::Failed);
    EXPECT_TRUE(Entries().back().startsWith(" Move " + piped + " -- to -- " + away +
                                            " did not occur. The pipe could not be made at the "
                                            "destination ("))
        << Entries().back().toStdString();
    EXPECT_TRUE(trash.tried.empty());
    EXPECT_TRUE(fs.Exists(piped + "/pipe"));
    EXPECT_EQ(Read(piped + "/a.flac"), "flac");
    EXPECT_TRUE(fs.ListFolder(fat.root()).empty());
    EXPECT_EQ(Move(piped + "/pipe", fat.root() + "/pipe"), ObjectOutcome::Failed);
    EXPECT_TRUE(fs.Exists(piped + "/pipe"));
    EXPECT_EQ(NamesIn(fat.root()), QStringList());

    const QString tagged = tree.AddFolder("src/tagged");
    for (const QString name : {"a", "b"}) {
        tree.AddFile("src/tagged/" + name, name.toUtf8());
        tree.SetAttribute("src/tagged/" + name, "user.k", "v");
    }
    tree.AddHardLink("src/tagged/c", "src/tagged/a");
    const qsizetype before = Entries().size();
    EXPECT_EQ(Move(tagged, fat.root() + "/tagged", false), ObjectOutcome::Done);
    const QStringList written = Entries().mid(before);
    SCOPED_TRACE(written.join('\n').toStdString());
    for (const QString what : {"the extended attributes", "the hard links"}) {
        EXPECT_EQ(written.filter(" Could not keep " + what + " of ").size(), 1) << what.toStdString();
    }
    EXPECT_TRUE(written.back().endsWith(" forcedby copying and deleting."));
    EXPECT_EQ(Read(fat.root() + "/tagged/a"), "a");
    EXPECT_EQ(Read(fat.root() + "/tagged/c"), "a");
    EXPECT_EQ(trash.tried, std::vector<QString>{tagged});
}

// Across file systems, a pipe that cannot be made at the destination fails the folder's move with
// its reason: the folder stays whole where it was and nothing is left at the destination. What
// the destination cannot hold (owners, extended attributes, second names of a file) is noted
// once for each object moved, however many objects inside it lost it.
TEST_F(MoveObjectTest,
       AcrossFileSystemsAPipeThatCannotBeMadeKeepsTheFolderAndNotesComeOncePerObject) {
    state.options.blnAutoMode = true;
    const QString source = tree.AddFolder("src/album");
    ASSERT_TRUE(tree.AddSpecial("src/album/pipe", S_IFIFO | 0644));
    tree.AddFile("src/album/a.flac", "flac");
    tree.AddFolder("dst");
    fs.FailNth(FsStep::Rename, 1, EXDEV);
    fs.FailFrom(FsStep::MakeSpecial, 1, EPERM);
    const QString destination = tree.path("dst/album");
    EXPECT_EQ(Move(source, destination, false), ObjectOutcome::Failed);
    EXPECT_EQ(Entries().back(), " Move " + source + " -- to -- " + destination +
                                    " did not occur. The pipe could not be made at the "
                                    "destination (Operation not permitted): " +
                                    source + "/pipe");
    EXPECT_TRUE(trash.tried.empty());
    EXPECT_TRUE(fs.Exists(source + "/pipe"));
    EXPECT_EQ(Read(source + "/a.flac"), "flac");
    EXPECT_TRUE(fs.ListFolder(tree.path("dst")).empty());

    // Two folders of tagged files, with a second name each, to a destination that holds neither
    // owners, extended attributes nor hard links.
    fs.Reset();
    fs.FailFrom(FsStep::SetOwner, 1, ENOSYS);
    fs.FailFrom(FsStep::CopyAttributes, 1, ENOTSUP);
    fs.FailFrom(FsStep::MakeHardLink, 1, EPERM);
    for (const QString name : {"one", "two"}) {
        for (const QString file : {"a", "b", "c"}) {
            tree.AddFile(name + "/" + file, "x");
            tree.SetAttribute(name + "/" + file, "user.k", "v");
        }
        tree.AddHardLink(name + "/d", name + "/a");
        fs.FailNth(FsStep::Rename, fs.Calls(FsStep::Rename) + 1, EXDEV);
        const qsizetype before = Entries().size();
        EXPECT_EQ(Move(tree.path(name), tree.path("dst/" + name), false), ObjectOutcome::Done);
        const QStringList written = Entries().mid(before);
        SCOPED_TRACE(written.join('\n').toStdString());
        ASSERT_EQ(written.size(), 5);
        QStringList notes = written.mid(0, 3);
        for (QString& note : notes) {
            EXPECT_TRUE(note.startsWith(" Could not keep the "));
            EXPECT_TRUE(note.endsWith(": the destination does not hold it."));
            note = note.section(" of ", 0, 0);
        }
        notes.sort();
        EXPECT_EQ(notes, QStringList({" Could not keep the extended attributes",
                                      " Could not keep the hard links",
                                      " Could not keep the owner and group"}));
        EXPECT_TRUE(written.back().endsWith(" forcedby copying and deleting."));
        EXPECT_EQ(Read(tree.path("dst/" + name + "/d")), "x");
    }
}

// Onto a stick and back again, as a new user does with files dated long ago: a file and a
// folder leave for the stick and come back, and every source leaves for the trash of its own file
// system, though FAT through FUSE gives an object a new modified time when it is renamed into
// its trash, and a folder there a new identity (it goes part by part). On FAT, exFAT and NTFS.
TEST_F(MoveObjectTest, OntoAStickAndBackEverySourceLeaves) {
    state.options.blnAutoMode = true;
    const auto ontoAndBack = [&](test::StickKind kind, const QString& stick) {
        SCOPED_TRACE(test::ToString(kind));
        const QString base = tree.AddFolder(test::ToString(kind));
        const QString uid = QString::number(::getuid());
        FixedMounts table({{"/", {}, "ext4", DriveKind::Fixed, false},
                           {stick, {}, "fuseblk", DriveKind::Removable, false}});
        FreedesktopTrash realTrash(table,
                                   tree.AddFolder(QString(test::ToString(kind)) + "/xdg-data"));
        state.platform.trash = &realTrash;
        const QString file = AddOldFile(base + "/a.mp3", "a");
        const QString folder = base + "/album";
        AddOldFile(folder + "/b.mp3", "b");
        AddOldFile(folder + "/deeper/c.mp3", "c");
        // A name the program gives its own marks while a folder goes in place part by part.
        AddOldFile(folder + "/.korvane-feeds", "mine");
        tree.AddFolder(QString(test::ToString(kind)) + "/back");
        const std::pair<QString, bool> moves[] = {
            {file, true}, {folder, false},                          // onto the stick
            {stick + "/a.mp3", true}, {stick + "/album", false}};  // and back
        for (const auto& [source, isFile] : moves) {
            const bool onto = source.startsWith(base);
            const QString name = source.mid(source.lastIndexOf('/'));
            const QString destination = (onto ? stick : base + "/back") + name;
            SCOPED_TRACE((source + " -> " + destination).toStdString());
            EXPECT_EQ(Move(source, destination, isFile), ObjectOutcome::Done);
            EXPECT_EQ(Entries().back(), " Move " + source + " -- to -- " + destination +
                                            " forcedby copying and deleting.");
            EXPECT_FALSE(fs.Exists(source));
        }
        EXPECT_EQ(Read(base + "/back/a.mp3"), "a");
        EXPECT_EQ(Read(base + "/back/album/b.mp3"), "b");
        EXPECT_EQ(Read(base + "/back/album/deeper/c.mp3"), "c");
        EXPECT_EQ(Read(base + "/back/album/.korvane-feeds"), "mine");
        EXPECT_EQ(NamesIn(stick), QStringList{".Trash-" + uid});
        EXPECT_EQ(NamesIn(stick + "/.Trash-" + uid + "/files"),
                  QStringList({"a.mp3", "album"}));
        EXPECT_EQ(NamesIn(base + "/xdg-data/Trash/files"), QStringList({"a.mp3", "album"}));
        EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
        realTrash.Flush();
    };
    const QString skipped = test::OnEachStick(
        {test::StickKind::Fat, test::StickKind::ExFat, test::StickKind::Ntfs}, ontoAndBack);
    state.platform.trash = &trash;
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
}

// From a stick whose times cannot show a rewrite within one of their ticks (FAT keeps 2 s, exFAT
// through FUSE whole seconds, and neither has a change time of its own), the contents of a file
// changed within the last ticks tell. A file rewritten in place while it is copied (the copy would
// hold the old bytes, then the new) is copied again and moved whole; one rewritten when its copy
// takes its name stays where it is with the rewrite, out of the stick's trash, and the move fails
// with its reason, the copy made before the change standing whole. For a file and a folder.
TEST_F(MoveObjectTest, FromAStickARewriteWithinOneTickIsSeenByTheContents) {
    test::ChangingSourceFileSystem changing;
    state.platform.fs = &changing;
    state.options.blnAutoMode = true;
    const auto moveFromStick = [&](test::StickKind kind, const QString& stick) {
        FixedMounts table({{"/", {}, "ext4", DriveKind::Fixed, false},
                           {stick, {}, "fuseblk", DriveKind::Removable, false}});
        FreedesktopTrash realTrash(table, tree.AddFolder("xdg-data"));
        state.platform.trash = &realTrash;
        int n = 0;
        for (const bool folder : {false, true}) {
            for (const bool afterCopy : {false, true}) {
                SCOPED_TRACE(std::string(test::ToString(kind)) +
                             (folder ? ", a folder" : ", a file") +
                             (afterCopy ? ", rewritten as the copy takes its name"
                                        : ", rewritten during the copy"));
                const QString base = stick + "/" + QString::number(++n);
                const QString file = test::WriteFileAt(base + "/src/a.txt", QByteArray(8000, 'o'));
                const QString source = folder ? base + "/src" : file;
                const QString destination =
                    tree.AddFolder(QString(test::ToString(kind)) + "/" + QString::number(n)) +
                    "/moved";
                const QString copied = folder ? destination + "/a.txt" : destination;
                bool rewritten = false;
                const auto rewrite = [&] {
                    if (!rewritten)
                        test::ChangeFile(file, test::SourceChange::RewrittenUnseen);
                    rewritten = true;
                };
                changing.duringCopyData = [&](int, const QString&) {
                    if (!afterCopy)
                        rewrite();
                };
                changing.beforeRename = [&](const QString& from, const QString& to) {
                    if (afterCopy && to == destination && from.contains("/.korvane-"))
                        rewrite();
                };
                state.actionWindow.blnActionHadErrors = false;
                const QString trashed = stick + "/.Trash-" + QString::number(::getuid()) + "/files";
                const QStringList trashedBefore = NamesIn(trashed);
                const ObjectOutcome outcome = Move(source, destination, !folder);
                EXPECT_TRUE(rewritten);
                const QString line = " Move " + source + " -- to -- " + destination;
                if (afterCopy) {
                    EXPECT_EQ(outcome, ObjectOutcome::Failed);
                    EXPECT_EQ(Entries().back(),
                              line + " did not occur. " + file + " changed after it was copied: " +
                                  (folder ? source : QStringLiteral("it")) +
                                  " stays where it is, and " + destination +
                                  " holds the copy made before the change.");
                    EXPECT_EQ(Read(file), QByteArray(8000, 'p'));
                    EXPECT_EQ(NamesIn(trashed), trashedBefore);
                    EXPECT_EQ(Read(copied), QByteArray(8000, 'o'));
                } else {
                    EXPECT_EQ(outcome, ObjectOutcome::Done);
                    EXPECT_EQ(Entries().back(), line + " forcedby copying and deleting.");
                    EXPECT_FALSE(changing.Exists(source));
                    EXPECT_EQ(Read(copied), QByteArray(8000, 'p'));
                }
            }
        }
        changing.duringCopyData = nullptr;
        changing.beforeRename = nullptr;
        realTrash.Flush();
        state.platform.trash = &trash;
    };
    const QString skipped =
        test::OnEachStick({test::StickKind::Fat, test::StickKind::ExFat}, moveFromStick);
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
}

// The bytes this process has read so far, from any file.
qint64 BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// From a stick whose times keep whole seconds (FAT 2 s, exFAT through FUSE 1 s), a file modified
// long before the copy shows any rewrite in its times: it is read once, by the copy, for a copy
// and a move alike. Only a file modified within its last ticks, or dated in the future (a camera
// whose clock is wrong), is read again for the sum of its contents.
TEST_F(MoveObjectTest, FromAStickAFileModifiedLongAgoIsReadOnce) {
    state.options.blnAutoMode = true;
    if (BytesRead() < 0)
        GTEST_SKIP() << "this system does not count the bytes a process reads";
    const qint64 size = qint64(2) << 20;
    const auto fromStick = [&](test::StickKind kind, const QString& stick) {
        FixedMounts table({{"/", {}, "ext4", DriveKind::Fixed, false},
                           {stick, {}, "fuseblk", DriveKind::Removable, false}});
        FreedesktopTrash realTrash(table, tree.AddFolder(QString(test::ToString(kind)) + "/xdg"));
        state.platform.trash = &realTrash;
        enum class Dated { LongAgo, JustNow, InTheFuture };
        const std::pair<Dated, const char*> dates[] = {{Dated::LongAgo, "modified long ago"},
                                                       {Dated::JustNow, "modified just now"},
                                                       {Dated::InTheFuture, "dated in the future"}};
        int n = 0;
        for (const auto& [dated, what] : dates) {
            for (const bool move : {false, true}) {
                SCOPED_TRACE(std::string(test::ToString(kind)) + ", a file " + what +
                             (move ? ", moved" : ", copied"));
                QByteArray contents(size, '\0');
                for (qint64 i = 0; i < size; ++i)
                    contents[i] = char(i * 7 + n);
                const QString file =
                    test::WriteFileAt(stick + "/" + QString::number(++n) + ".bin", contents);
                if (dated != Dated::JustNow) {
                    const time_t when =
                        dated == Dated::LongAgo ? 1577836800 : (::time(nullptr) / 2 + 43200) * 2;
                    const struct timespec times[2] = {{when, 0}, {when, 0}};
                    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0),
                              0);
                }
                QString destination =
                    tree.AddFolder(QString(test::ToString(kind)) + "/" + QString::number(n)) +
                    "/f.bin";
                const qint64 before = BytesRead();
                const ObjectOutcome outcome =
                    move ? Move(file, destination)
                         : CopyObject(action, file, file, destination, true, {});
                const qint64 read = BytesRead() - before;
                EXPECT_EQ(outcome, ObjectOutcome::Done);
                EXPECT_EQ(Read(destination), contents);
                EXPECT_EQ(fs.Exists(file), !move);
                if (dated == Dated::LongAgo)
                    EXPECT_LT(read, size * 3 / 2);
                else
                    EXPECT_GE(read, size * 2);
            }
        }
        realTrash.Flush();
        state.platform.trash = &trash;
    };
    const QString skipped =
        test::OnEachStick({test::StickKind::Fat, test::StickKind::ExFat}, fromStick);
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
}

// Another program holding a file open for writing, between two of its writes: opened for
// reading and writing, as a program that may write does.
class Writer {
public:
    explicit Writer(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CLOEXEC)) {}
    ~Writer() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

private:
    int fd_;
};

// Why the kernel cannot tell here whether a file is open for writing, as it does by refusing a
// read lease while it is; empty where it can.
QString LeasesCannotTell(const QString& probe) {
    const int reader = ::open(QFile::encodeName(probe).constData(), O_RDONLY | O_CLOEXEC);
    const bool granted = ::fcntl(reader, F_SETLEASE, F_RDLCK) == 0;
    if (granted)
        ::fcntl(reader, F_SETLEASE, F_UNLCK);
    int refused = 0;
    {
        const Writer writer(probe);
        if (::fcntl(reader, F_SETLEASE, F_RDLCK) == 0)
            ::fcntl(reader, F_SETLEASE, F_UNLCK);
        else
            refused = errno;
    }
    ::close(reader);
    if (!granted || refused != EAGAIN)
        return QStringLiteral("read leases tell nothing of writers here (leases-enable is 0, or "
                              "the file is another owner's)");
    return {};
}

// A trash that takes its time (300 ms), before which another program opens `file` for writing
// as `source` is handed to it; that program writes "+late" once told to (Write), after the move
// is over. Its open waits as long as a lease on the file is held.
class WriterAtTheTrash : public Trash {
public:
    WriterAtTheTrash(Trash& trash, QString source, QString file)
        : trash_(trash), source_(std::move(source)), file_(std::move(file)) {}
    ~WriterAtTheTrash() override { Write(); }
    TrashOutcome MoveToTrash(const QString& path) override {
        if (path == source_ && !thread_.joinable()) {
            thread_ = std::thread([this] {
                const int fd =
                    ::open(QFile::encodeName(file_).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
                std::unique_lock<std::mutex> lock(mutex_);
                told_.wait(lock, [this] { return go_; });
                if (fd >= 0) {
                    EXPECT_EQ(::write(fd, "+late", 5), 5);
                    ::close(fd);
                }
            });
            ::usleep(300000);
        }
        return trash_.MoveToTrash(path);
    }
    FsResult PutBack(const QString& trashedAs, const QString& path) override {
        return trash_.PutBack(trashedAs, path);
    }
    void Write() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            go_ = true;
        }
        told_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    Trash& trash_;
    QString source_;
    QString file_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable told_;
    bool go_ = false;
};

// Across file systems, a file that another program holds open for writing - perhaps between two
// of its writes, which no comparison of its record can see - is never moved, whenever that
// program opens it: before the copy is made (nothing is copied then), while it is made, as it
// takes its name, and as the source goes to the trash (that program waits to write until the
// source is back where it was). The move fails with its reason, the source stays where it is or
// comes back, what that program writes lands there, never in the trash, and nothing is left at
// the destination where nothing was placed yet (a duplicate to be replaced stays too). On its own
// or inside a folder, for a move and a Recycle and Replace. A copy of such a file is made, and
// its line tells of the writer.
TEST_F(MoveObjectTest, AFileStillBeingWrittenIsNeverMovedAndItsCopySaysSo) {
    const QString why = LeasesCannotTell(tree.AddFile("probe", "p"));
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    test::ChangingSourceFileSystem changing;
    state.platform.fs = &changing;
    state.options.blnAutoMode = true;
    enum class Act { Move, RecycleAndReplace, Copy, CopyAndReplace };
    enum class Opens { BeforeTheCopy, DuringTheCopy, AsTheCopyTakesItsName, AsItGoesToTheTrash };
    const std::pair<Opens, const char*> whens[] = {
        {Opens::BeforeTheCopy, "before the copy"},
        {Opens::DuringTheCopy, "while the copy is made"},
        {Opens::AsTheCopyTakesItsName, "as the copy takes its name"},
        {Opens::AsItGoesToTheTrash, "as the source goes to the trash"}};
    int n = 0;
    for (const auto& [opens, when] : whens) {
        for (const Act act : {Act::Move, Act::RecycleAndReplace, Act::Copy, Act::CopyAndReplace}) {
            for (const bool folder : {false, true}) {
                const bool moving = act == Act::Move || act == Act::RecycleAndReplace;
                const bool replacing = act == Act::RecycleAndReplace || act == Act::CopyAndReplace;
                if (!moving && opens > Opens::DuringTheCopy)
                    continue;
                SCOPED_TRACE("act " + std::to_string(int(act)) + (folder ? ", a folder" : "") +
                             ", a writer opening it " + when);
                const QString base = QString::number(++n);
                const QString file = tree.AddFile(base + "/src/rec.wav", "recorded so far");
                const QString source = folder ? tree.path(base + "/src") : file;
                const QString destination = tree.path(base + "/dst/rec");
                if (replacing)
                    tree.AddFile(base + "/dst/rec", "duplicate");
                else
                    tree.AddFolder(base + "/dst");
                std::optional<Writer> writer;
                if (opens == Opens::BeforeTheCopy)
                    writer.emplace(file);
                changing.duringCopyData = [&](int, const QString&) {
                    if (opens == Opens::DuringTheCopy && !writer)
                        writer.emplace(file);
                };
                changing.beforeRename = [&](const QString& from, const QString& to) {
                    if (opens == Opens::AsTheCopyTakesItsName && to == destination &&
                        from.contains("/.korvane-"))
                        writer.emplace(file);
                };
                WriterAtTheTrash writerAtTheTrash(
                    trash, opens == Opens::AsItGoesToTheTrash ? source : QString(), file);
                state.platform.trash = &writerAtTheTrash;
                changing.Reset();
                if (moving)
                    changing.FailNth(FsStep::Rename, 1, EXDEV);
                trash.tried.clear();
                trash.putBack.clear();
                state.actionWindow.blnActionHadErrors = false;
                QString target = destination;
                ObjectOutcome outcome = ObjectOutcome::Skipped;
                if (act == Act::Move)
                    outcome = Move(source, destination, !folder);
                else if (act == Act::Copy)
                    outcome = CopyObject(action, source, source, target, !folder, {});
                else
                    outcome = ReplaceDuplicate(action, source, source, target, !folder, moving, {});
                changing.duringCopyData = nullptr;
                changing.beforeRename = nullptr;
                writerAtTheTrash.Write();
                writer.reset();
                state.platform.trash = &trash;

                const QString copied = folder ? destination + "/rec.wav" : destination;
                if (!moving) {
                    EXPECT_EQ(outcome, ObjectOutcome::Done);
                    EXPECT_EQ(Read(copied), "recorded so far");
                    EXPECT_EQ(Entries().back(),
                              " Copy " + source + " -- to -- " + destination + ", but " + file +
                                  " was held open for writing by another program.");
                    continue;
                }
                EXPECT_EQ(outcome, ObjectOutcome::Failed);
                EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
                const QString line = " Move " + source + " -- to -- " + destination +
                                     " did not occur. " + file;
                const QString held = " is held open for writing by another program";
                const QString it = folder ? source : QStringLiteral("it");
                const std::vector<QString> duplicate =
                    replacing ? std::vector<QString>{destination} : std::vector<QString>{};
                switch (opens) {
                    case Opens::BeforeTheCopy:
                        EXPECT_EQ(changing.Calls(FsStep::CopyData), 0);  // nothing was copied
                        [[fallthrough]];
                    case Opens::DuringTheCopy:
                        EXPECT_EQ(Read(file), "recorded so far");
                        EXPECT_TRUE(trash.tried.empty());
                        EXPECT_EQ(Read(destination),
                                  replacing ? QByteArray("duplicate") : QByteArray("<missing>"));
                        EXPECT_EQ(NamesIn(tree.path(base + "/dst")),
                                  replacing ? QStringList{"rec"} : QStringList{});
                        EXPECT_EQ(Entries().back(), line + held);
                        break;
                    case Opens::AsTheCopyTakesItsName:
                        EXPECT_EQ(Read(file), "recorded so far");
                        EXPECT_EQ(trash.tried, duplicate);
                        EXPECT_EQ(Read(copied), "recorded so far");
                        EXPECT_EQ(Entries().back(), line + held + ": " + it +
                                                        " stays where it is, and " + destination +
                                                        " holds the copy made before.");
                        break;
                    case Opens::AsItGoesToTheTrash: {
                        EXPECT_EQ(Read(file), "recorded so far+late");
                        std::vector<QString> tried = duplicate;
                        tried.push_back(source);
                        EXPECT_EQ(trash.tried, tried);
                        EXPECT_EQ(trash.putBack, std::vector<QString>{source});
                        EXPECT_EQ(Read(copied), "recorded so far");
                        EXPECT_EQ(Entries().back(),
                                  line + " was opened for writing by another program as it went "
                                         "to the trash: " +
                                      it + " was put back from the trash, and " + destination +
                                      " holds the copy made before.");
                        break;
                    }
                }
            }
        }
    }
    state.platform.fs = &fs;
}

// While it lives, this thread runs as a user may who does not own the files it asks leases of:
// without the privilege of taking a lease on any file (false where it cannot be set aside).
class WithoutLeasePrivilege {
public:
    WithoutLeasePrivilege() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, data_) != 0)
            return;
        __user_cap_data_struct without[2] = {data_[0], data_[1]};
        without[CAP_TO_INDEX(CAP_LEASE)].effective &= ~CAP_TO_MASK(CAP_LEASE);
        set_ = ::syscall(SYS_capset, &header_, without) == 0;
    }
    ~WithoutLeasePrivilege() {
        if (set_)
            ::syscall(SYS_capset, &header_, data_);
    }
    bool set() const { return set_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct data_[2]{};
    bool set_ = false;
};

// Across file systems, a file of another owner (in a folder open to all) cannot be asked for
// writers: a program holding it open for writing, idle, stays unseen, and the move goes on, its
// line saying that no writer check could be made. On its own or inside a folder.
TEST_F(MoveObjectTest, AMoveWhoseWritersCannotBeAskedSaysSo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another owner can only be made by a privileged run";
    state.options.blnAutoMode = true;
    int n = 0;
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        const QString base = QString::number(++n);
        const QString file = tree.AddFile(base + "/src/rec.wav", "recorded so far");
        tree.SetOwner(base + "/src/rec.wav", 65534, 65534);
        tree.AddFolder(base + "/dst");
        const QString source = folder ? tree.path(base + "/src") : file;
        const QString destination = tree.path(base + "/dst/rec");
        fs.Reset();
        fs.FailNth(FsStep::Rename, 1, EXDEV);
        const Writer writer(file);
        ObjectOutcome outcome = ObjectOutcome::Skipped;
        {
            const WithoutLeasePrivilege unprivileged;
            if (!unprivileged.set())
                GTEST_SKIP() << "the privilege of taking leases cannot be set aside here";
            outcome = Move(source, destination, !folder);
        }
        EXPECT_EQ(outcome, ObjectOutcome::Done);
        EXPECT_EQ(Read(folder ? destination + "/rec.wav" : destination), "recorded so far");
        EXPECT_EQ(Entries().back(), " Move " + source + " -- to -- " + destination +
                                        " forcedby copying and deleting. Whether another program "
                                        "held " +
                                        file +
                                        " open for writing could not be checked (it belongs to "
                                        "another user).");
    }
}

// The kernel tells of a lease broken while it is held with a signal whose default ends the
// program: once a copy has asked after writers, that signal is harmless. In a process of its
// own, as the first copy of a run.
TEST_F(MoveObjectTest, ALeaseBrokenWhileAskedNeverEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString source = tree.AddFile("a.txt", "a");
    EXPECT_EXIT(
        {
            QString destination = tree.path("b.txt");
            CopyObject(action, source, source, destination, true, {});
            std::raise(SIGIO);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Across file systems, a pipe or socket selected on its own is made again at the destination
// and the source goes to the trash, as one inside a folder is (and as mv does), for a move and a
// Recycle and Replace. One that cannot be made there fails with its reason and stays.
TEST_F(MoveObjectTest, AcrossFileSystemsAPipeOrSocketOnItsOwnIsMadeAgain) {
    state.options.blnAutoMode = true;
    int n = 0;
    for (const unsigned type : {unsigned(S_IFIFO), unsigned(S_IFSOCK)}) {
        for (const bool replace : {false, true}) {
            for (const bool refused : {false, true}) {
                const QString what = type == S_IFIFO ? "pipe" : "socket";
                SCOPED_TRACE(what.toStdString() + (replace ? ", recycle and replace" : ", move") +
                             (refused ? ", cannot be made" : ""));
                const QString base = QString::number(++n);
                ASSERT_TRUE(tree.AddSpecial(base + "/src/node", type | 0640));
                const QString source = tree.path(base + "/src/node");
                const QString destination = tree.path(base + "/dst/node");
                if (replace)
                    tree.AddFile(base + "/dst/node", "duplicate");
                else
                    tree.AddFolder(base + "/dst");
                fs.Reset();
                fs.FailNth(FsStep::Rename, 1, EXDEV);
                if (refused)
                    fs.FailNth(FsStep::CreateTemporary, 1, EPERM);
                trash.tried.clear();
                QString target = destination;
                const ObjectOutcome outcome =
                    replace ? ReplaceDuplicate(action, source, source, target, true, true, {})
                            : Move(source, destination);
                const QString line = " Move " + source + " -- to -- " + destination;
                struct stat st {};
                if (refused) {
                    EXPECT_EQ(outcome, ObjectOutcome::Failed);
                    EXPECT_EQ(Entries().back(), line + " did not occur. The " + what +
                                                    " could not be made at the destination "
                                                    "(Operation not permitted): " +
                                                    source);
                    ASSERT_EQ(::lstat(QFile::encodeName(source).constData(), &st), 0);
                    EXPECT_EQ(st.st_mode, type | 0640);
                    EXPECT_TRUE(trash.tried.empty());
                    EXPECT_EQ(Read(destination),
                              replace ? QByteArray("duplicate") : QByteArray("<missing>"));
                } else {
                    EXPECT_EQ(outcome, ObjectOutcome::Done);
                    EXPECT_EQ(Entries().back(), line + " forcedby copying and deleting.");
                    ASSERT_EQ(::lstat(QFile::encodeName(destination).constData(), &st), 0);
                    EXPECT_EQ(st.st_mode, type | 0640);
                    EXPECT_FALSE(fs.Exists(source));
                    const std::vector<QString> trashed =
                        replace ? std::vector<QString>{destination, source}
                                : std::vector<QString>{source};
                    EXPECT_EQ(trash.tried, trashed);
                }
            }
        }
    }
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// A folder that goes part by part (as onto FAT through FUSE, whose rename of a folder loses what it
// holds) onto a stick that cannot refuse a taken name: another program that takes the name of a
// part right after the look found it free, and writes into the new folder besides, loses
// nothing. The part's name was taken first with a placeholder, so the object fails with its
// reason, whatever was moved goes back, and the source stays whole - for a copy, a move to the
// stick and a move within it. (FAT through FUSE itself corrupts its folders when a name is
// renamed over, so there the look stays the only guard.)
TEST_F(MoveObjectTest, OntoAStickAFolderPutInPlaceByPartsReplacesNothingAnotherProgramWrote) {
    test::StickMount stick(test::StickKind::ExFat);
    if (!stick.mounted())
        GTEST_SKIP() << stick.reason().toStdString();
    state.options.blnAutoMode = true;
    enum class Kind { Copy, MoveOnto, MoveWithin };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"copy onto the stick", Kind::Copy},
                 {"move onto the stick", Kind::MoveOnto},
                 {"move within the stick", Kind::MoveWithin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString::number(int(c.kind));
        const QString source = c.kind == Kind::MoveWithin
                                   ? stick.root() + QStringLiteral("/src") + tag
                                   : tree.AddFolder(QStringLiteral("src") + tag);
        for (int f = 0; f < 12; ++f) {
            const QString path = source + QStringLiteral("/f%1.txt").arg(f, 3, 10, QLatin1Char('0'));
            QDir().mkpath(source);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("ours ") + QByteArray::number(f));
        }
        const auto before = test::FilesBelow(source);
        const QString into = stick.root() + QStringLiteral("/in") + tag;
        ASSERT_TRUE(QDir().mkpath(into));
        const QString destination = into + QStringLiteral("/album");
        // The other program acts at the look for the fourth part: it writes a file of its own into
        // the new folder, and one under that part's name.
        std::map<QString, QByteArray> written;
        int looks = 0;
        RenameSeams seams;
        seams.byParts = true;
        seams.afterLook = [&](int toFolder, const QByteArray& to) {
            if (toFolder == AT_FDCWD || !to.startsWith("f") || ++looks != 4)
                return;
            for (const QByteArray& name : {QByteArray("theirs.txt"), to}) {
                const int fd = ::openat(toFolder, name.constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                ASSERT_GE(fd, 0);
                const QByteArray bytes = "theirs: " + name;
                EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
                ::close(fd);
                written['/' + QString::fromUtf8(name)] = bytes;
            }
        };
        SetRenameSeams(seams);
        QString target = destination;
        const ObjectOutcome outcome =
            c.kind == Kind::Copy ? CopyObject(action, source, source, target, false, {})
                                 : MoveObject(action, source, source, target, false, false, {});
        SetRenameSeams({});
        ASSERT_EQ(written.size(), 2u) << "the other program never came";
        EXPECT_EQ(outcome, ObjectOutcome::Failed);
        EXPECT_TRUE(
            Entries().back().contains(QStringLiteral(" did not occur. Another program made ") +
                                      destination + QStringLiteral("/f")) &&
            Entries().back().endsWith(QStringLiteral("nothing of it was replaced")))
            << Entries().back().toStdString();
        EXPECT_EQ(test::FilesBelow(destination), written);
        EXPECT_EQ(test::FilesBelow(source), before);
        EXPECT_EQ(NamesIn(into), QStringList{QStringLiteral("album")});
        EXPECT_TRUE(trash.tried.empty());
    }
}

}  // namespace
}  // namespace korvane
