#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <functional>
#include <set>
#include <thread>

#include "common/TemporaryTextFile.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "support/ChangingSource.h"
#include "support/FatMount.h"
#include "support/FaultyFileSystem.h"
#include "support/MountTools.h"
#include "support/NotAFile.h"
#include "support/PermissionsBind.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::AttributeOf;
using test::FsStep;
using test::TempTree;

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

unsigned ModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

TEST(ErrnoMapping, GivesTheProgramsNumbers) {
    struct Case {
        int err;
        int forFile;
        int forFolder;
    };
    const Case cases[] = {
        {ENOENT, 53, 76}, {ENOTDIR, 76, 76},   {ELOOP, 76, 76},   {EACCES, 70, 70},
        {EPERM, 70, 70},  {EROFS, 70, 70},     {ETXTBSY, 70, 70}, {EBUSY, 70, 70},
        {EEXIST, 58, 75}, {ENOTEMPTY, 58, 75}, {EXDEV, 74, 74},   {ENAMETOOLONG, 52, 52},
        {EINVAL, 52, 52}, {ENOSPC, 61, 61},    {EDQUOT, 61, 61},  {EIO, 57, 57},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorNumberFromErrno(c.err, false), c.forFile) << "errno " << c.err;
        EXPECT_EQ(ErrorNumberFromErrno(c.err, true), c.forFolder) << "errno " << c.err;
    }
}

TEST(ErrnoMapping, MissingFileIsAMissingPathWhenItsFolderIsMissingToo) {
    TempTree tree;
    tree.AddFolder(QStringLiteral("here"));
    EXPECT_EQ(ErrorNumberFromErrno(ENOENT, false, tree.path(QStringLiteral("here/gone.txt"))), 53);
    EXPECT_EQ(ErrorNumberFromErrno(ENOENT, false, tree.path(QStringLiteral("away/gone.txt"))), 76);

    const FsResult failure = FsErrorFromErrno(ENOENT, false, tree.path(QStringLiteral("away/x")));
    EXPECT_EQ(failure.number, 76);
    EXPECT_EQ(failure.sysErrno, ENOENT);
    EXPECT_TRUE(failure.description.contains(QString::fromLocal8Bit(strerror(ENOENT))));
    EXPECT_TRUE(failure.description.contains(tree.path(QStringLiteral("away/x"))));
}

TEST(FileSystemStat, MapsAttributesOfRealObjects) {
    TempTree tree;
    tree.AddFile(QStringLiteral("plain.txt"), "x");
    tree.AddFile(QStringLiteral("locked.txt"), "x");
    tree.SetMode(QStringLiteral("locked.txt"), 0444);
    tree.AddFile(QStringLiteral(".hidden"), "x");
    tree.AddFolder(QStringLiteral("folder"));
    tree.AddFolder(QStringLiteral(".hidden folder"));
    tree.AddFolder(QStringLiteral("locked folder"));
    tree.SetMode(QStringLiteral("locked folder"), 0555);
    tree.AddLink(QStringLiteral("link to file"), tree.path(QStringLiteral("plain.txt")));
    tree.AddLink(QStringLiteral("link to folder"), tree.path(QStringLiteral("folder")));
    tree.AddLink(QStringLiteral("dangling"), tree.path(QStringLiteral("nowhere")));
    tree.AddFileOfSize(QStringLiteral("sparse.bin"), 64 * 1024 * 1024);
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("pipe"))).constData(), 0644), 0);

    struct Case {
        QString path;
        int attributes;
        ObjectKind kind;
    };
    const Case cases[] = {
        {tree.path(QStringLiteral("plain.txt")), kAttrArchive, ObjectKind::File},
        {tree.path(QStringLiteral("locked.txt")), kAttrArchive | kAttrReadOnly, ObjectKind::File},
        {tree.path(QStringLiteral(".hidden")), kAttrArchive | kAttrHidden, ObjectKind::File},
        {tree.path(QStringLiteral("folder")), kAttrDirectory, ObjectKind::Folder},
        {tree.path(QStringLiteral(".hidden folder/")), kAttrDirectory | kAttrHidden,
         ObjectKind::Folder},
        {tree.path(QStringLiteral("locked folder")), kAttrDirectory | kAttrReadOnly,
         ObjectKind::Folder},
        {tree.path(QStringLiteral("link to file")), kAttrAlias, ObjectKind::Link},
        {tree.path(QStringLiteral("link to folder")), kAttrAlias, ObjectKind::Link},
        {tree.path(QStringLiteral("dangling")), kAttrAlias, ObjectKind::Link},
        {tree.path(QStringLiteral("sparse.bin")), kAttrArchive | kAttrSparse, ObjectKind::File},
        {tree.path(QStringLiteral("pipe")), kAttrSystem, ObjectKind::Other},
        {QStringLiteral("/dev/null"), kAttrSystem | kAttrDevice, ObjectKind::Other},
    };
    FileSystem fs;
    for (const Case& c : cases) {
        const ObjectInfo info = fs.Stat(c.path);
        EXPECT_EQ(info.attributes, c.attributes) << c.path.toStdString();
        EXPECT_EQ(info.kind, c.kind) << c.path.toStdString();
    }
    EXPECT_TRUE(fs.Stat(tree.path(QStringLiteral("link to folder"))).linkToFolder);
    EXPECT_FALSE(fs.Stat(tree.path(QStringLiteral("link to file"))).linkToFolder);
}

// A file is sparse when it has a hole. Whether it has one is asked only of a regular file whose
// allocated blocks fall short of its size, so a file that a compressing or remote file system
// keeps in fewer blocks is not sparse unless the file system finds a hole in it.
TEST(SparseFiles, AHoleIsAskedForOnlyWhenTheBlocksFallShortOfTheSize) {
    struct Case {
        const char* what;
        std::uint32_t mode;
        std::int64_t size;
        std::int64_t blocks;
        bool hole;  // the file system's answer, when asked
        bool asked;
        bool sparse;
    };
    const Case cases[] = {
        {"a hole", S_IFREG | 0644, 10 << 20, 0, true, true, true},
        {"compressed, no hole", S_IFREG | 0644, 200'000, 96, false, true, false},
        {"remote, no blocks reported", S_IFREG | 0644, 5'000, 0, false, true, false},
        {"kept inline, no blocks of its own", S_IFREG | 0644, 60, 0, false, true, false},
        {"one byte beyond its blocks", S_IFREG | 0644, 4'097, 8, true, true, true},
        {"fully allocated", S_IFREG | 0644, 8'192, 16, true, false, false},
        {"allocated beyond its end", S_IFREG | 0644, 100, 8, true, false, false},
        {"empty", S_IFREG | 0644, 0, 0, true, false, false},
        {"a folder", S_IFDIR | 0755, 4'096, 0, true, false, false},
        {"a link", S_IFLNK | 0777, 20, 0, true, false, false},
        {"a device", S_IFBLK | 0660, 1 << 30, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        const bool sparse = IsSparseFile(c.mode, c.size, c.blocks, [&] {
            asked = true;
            return c.hole;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(sparse, c.sparse);
        EXPECT_EQ(MapAttributes(QStringLiteral("x"), c.mode, sparse, false) & kAttrSparse,
                  c.sparse ? kAttrSparse : 0);
    }
}

TEST(SparseFiles, RealHolesAreFoundAndAFileThatCannotBeOpenedHasNone) {
    TempTree tree;
    const QString holes = tree.AddFile(QStringLiteral("holes.bin"));
    const QString tail = tree.AddFile(QStringLiteral("data then hole.bin"), QByteArray(65536, 'd'));
    const QString full = tree.AddFile(QStringLiteral("full.bin"), QByteArray(65536, 'f'));
    for (const QString& path : {holes, tail}) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 10 << 20), 0);
        ::close(fd);
    }
    FileSystem fs;
    struct Case {
        QString path;
        bool sparse;
    };
    for (const Case& c : {Case{holes, true}, Case{tail, true}, Case{full, false}}) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FileHasHole(AT_FDCWD, QFile::encodeName(c.path).constData()), c.sparse);
        EXPECT_EQ(fs.Stat(c.path).attributes, kAttrArchive | (c.sparse ? kAttrSparse : 0));
    }

    // Without read permission the file cannot be asked: it is not called sparse.
    tree.SetMode(QStringLiteral("holes.bin"), 0);
    {
        test::PermissionsBind bind;
        const int probe = ::open(QFile::encodeName(holes).constData(), O_RDONLY);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "permissions do not bind here";
        }
        EXPECT_FALSE(FileHasHole(AT_FDCWD, QFile::encodeName(holes).constData()));
        EXPECT_EQ(fs.Stat(holes).attributes, kAttrArchive | kAttrReadOnly);
    }
}

TEST(FileSystemStat, ReportsSizeDatesIdentityAndMissingObjects) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "hello");
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'500'000'000);
    tree.SetModified(QStringLiteral("a.txt"), when);
    FileSystem fs;
    FsResult error;
    const ObjectInfo info = fs.Stat(file, &error);
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.modified, when);
    EXPECT_EQ(info.accessed, when);
    EXPECT_TRUE(info.created.isValid());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(info.device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(info.inode, static_cast<std::uint64_t>(st.st_ino));

    const ObjectInfo missing = fs.Stat(tree.path(QStringLiteral("none.txt")), &error);
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(error.number, 53);
    fs.Stat(tree.path(QStringLiteral("no folder/none.txt")), &error);
    EXPECT_EQ(error.number, 76);
}

TEST(FileSystemStat, ExistenceTestsTakeNamesLiterallyAndLinksAsFiles) {
    TempTree tree;
    tree.AddFile(QStringLiteral("star*name?.txt"), "x");
    tree.AddFolder(QStringLiteral("dir"));
    tree.AddLink(QStringLiteral("dirlink"), tree.path(QStringLiteral("dir")));
    FileSystem fs;
    EXPECT_TRUE(fs.Exists(tree.path(QStringLiteral("star*name?.txt"))));
    EXPECT_FALSE(fs.Exists(tree.path(QStringLiteral("star*"))));
    EXPECT_FALSE(fs.Exists(tree.path(QStringLiteral("STAR*NAME?.TXT"))));
    EXPECT_TRUE(fs.FolderExists(tree.path(QStringLiteral("dirlink"))));
    EXPECT_TRUE(fs.FileExists(tree.path(QStringLiteral("dirlink"))));
    EXPECT_FALSE(fs.FileExists(tree.path(QStringLiteral("dir"))));
    EXPECT_FALSE(fs.Exists(QString()));
}

TEST(FileSystemAttributes, ReadOnlyIsTheOnlyBitThatCanBeSet) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "x");
    tree.SetMode(QStringLiteral("a.txt"), 0664);
    FileSystem fs;

    EXPECT_TRUE(fs.SetAttributes(file, kAttrReadOnly | kAttrArchive).ok());
    EXPECT_EQ(ModeOf(file), 0444u);  // every write bit goes
    EXPECT_TRUE(fs.Stat(file).attributes & kAttrReadOnly);

    EXPECT_TRUE(fs.SetAttributes(file, kAttrArchive).ok());
    EXPECT_EQ(ModeOf(file), 0644u);  // only the owner gets write back

    // Bits that mean nothing here are ignored without complaint.
    EXPECT_TRUE(fs.SetAttributes(file, kAttrHidden | kAttrSystem | kAttrTemporary).ok());
    EXPECT_EQ(ModeOf(file), 0644u);
    EXPECT_EQ(fs.SetAttributes(tree.path(QStringLiteral("gone")), 0).number, 53);
}

TEST(FileSystemList, GivesKindsWithoutFollowingLinks) {
    TempTree tree;
    tree.AddFile(QStringLiteral("top/file.txt"));
    tree.AddFolder(QStringLiteral("top/sub"));
    tree.AddLink(QStringLiteral("top/to sub"), tree.path(QStringLiteral("top/sub")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("top/pipe"))).constData(), 0644),
              0);
    FileSystem fs;
    FsResult error;
    std::map<QString, ObjectKind> found;
    for (const FolderEntry& entry : fs.ListFolder(tree.path(QStringLiteral("top")), &error))
        found[entry.name] = entry.kind;
    EXPECT_TRUE(error.ok());
    const std::map<QString, ObjectKind> expected = {
        {QStringLiteral("file.txt"), ObjectKind::File},
        {QStringLiteral("sub"), ObjectKind::Folder},
        {QStringLiteral("to sub"), ObjectKind::Link},
        {QStringLiteral("pipe"), ObjectKind::Other},
    };
    EXPECT_EQ(found, expected);

    EXPECT_TRUE(fs.ListFolder(tree.path(QStringLiteral("missing")), &error).empty());
    EXPECT_EQ(error.number, 76);
}

// Nothing is ever replaced: every attempt onto an existing name fails with the duplicate's
// number and both objects stay as they were.
TEST(FileSystemNoOverwrite, CopyRenameAndCreateRefuseAnExistingName) {
    TempTree tree;
    FileSystem fs;
    struct Case {
        const char* what;
        std::function<FsResult(const QString&, const QString&)> op;
        bool sourceIsFolder;
        bool targetIsFolder;
        int expected;
    };
    const Case cases[] = {
        {"copy file onto file", [&](auto& s, auto& t) { return fs.CopyFile(s, t); }, false, false,
         58},
        {"copy file onto folder", [&](auto& s, auto& t) { return fs.CopyFile(s, t); }, false, true,
         58},
        {"rename file onto file", [&](auto& s, auto& t) { return fs.Rename(s, t); }, false, false,
         58},
        {"rename file onto folder", [&](auto& s, auto& t) { return fs.Rename(s, t); }, false, true,
         58},
        {"link-rename file onto file", [](auto& s, auto& t) { return RenameFileByLink(s, t); },
         false, false, 58},
        {"copy folder onto folder", [&](auto& s, auto& t) { return fs.CopyFolder(s, t); }, true,
         true, 75},
        {"rename folder onto empty folder", [&](auto& s, auto& t) { return fs.Rename(s, t); }, true,
         true, 75},
        {"rename folder onto file", [&](auto& s, auto& t) { return fs.Rename(s, t); }, true, false,
         75},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString prefix = QString::number(++n);
        const QString source = c.sourceIsFolder
                                   ? tree.AddFolder(prefix + QStringLiteral("/src"))
                                   : tree.AddFile(prefix + QStringLiteral("/src"), "source");
        if (c.sourceIsFolder)
            tree.AddFile(prefix + QStringLiteral("/src/inner"), "inner");
        const QString target = c.targetIsFolder
                                   ? tree.AddFolder(prefix + QStringLiteral("/dst"))
                                   : tree.AddFile(prefix + QStringLiteral("/dst"), "target");
        const FsResult result = c.op(source, target);
        EXPECT_EQ(result.number, c.expected) << c.what;
        if (c.sourceIsFolder) {
            EXPECT_EQ(ReadBytes(source + QStringLiteral("/inner")), "inner") << c.what;
        } else {
            EXPECT_EQ(ReadBytes(source), "source") << c.what;
        }
        if (c.targetIsFolder) {
            EXPECT_TRUE(fs.ListFolder(target).empty()) << c.what;
        } else {
            EXPECT_EQ(ReadBytes(target), "target") << c.what;
        }
    }
    const QString existing = tree.AddFolder(QStringLiteral("made"));
    EXPECT_EQ(fs.CreateFolder(existing).number, 75);
}

TEST(FileSystemCopy, KeepsContentsModeAndDate) {
    TempTree tree;
    const QString source = tree.AddFile(QStringLiteral("a.sh"), QByteArray(200'000, 'z'));
    tree.SetMode(QStringLiteral("a.sh"), 0750);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'400'000'000);
    tree.SetModified(QStringLiteral("a.sh"), when);
    FileSystem fs;
    const QString target = tree.path(QStringLiteral("b.sh"));
    ASSERT_TRUE(fs.CopyFile(source, target).ok());
    EXPECT_EQ(ReadBytes(target), QByteArray(200'000, 'z'));
    EXPECT_EQ(ModeOf(target), 0750u);
    EXPECT_EQ(fs.Stat(target).modified, when);

    EXPECT_EQ(fs.CopyFile(tree.path(QStringLiteral("none")), tree.path(QStringLiteral("c"))).number,
              53);
    EXPECT_EQ(fs.CopyFile(source, tree.path(QStringLiteral("no folder/c"))).number, 76);
    EXPECT_FALSE(fs.Exists(tree.path(QStringLiteral("c"))));
}

TEST(FileSystemCopy, CopiesATreeWithLinksAsLinksAndNeverIntoItself) {
    TempTree tree;
    tree.AddFile(QStringLiteral("src/a.txt"), "a");
    tree.AddFile(QStringLiteral("src/deep/er/b.txt"), "b");
    tree.AddFolder(QStringLiteral("src/empty"));
    tree.AddFolder(QStringLiteral("elsewhere"));
    tree.AddFile(QStringLiteral("elsewhere/big.txt"), "outside");
    tree.AddLink(QStringLiteral("src/out"), tree.path(QStringLiteral("elsewhere")));
    FileSystem fs;
    const QString target = tree.path(QStringLiteral("copy"));
    ASSERT_TRUE(fs.CopyFolder(tree.path(QStringLiteral("src")), target).ok());
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/a.txt")), "a");
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/deep/er/b.txt")), "b");
    EXPECT_TRUE(fs.FolderExists(target + QStringLiteral("/empty")));
    EXPECT_EQ(fs.Stat(target + QStringLiteral("/out")).kind, ObjectKind::Link);

    const FsResult intoItself =
        fs.CopyFolder(tree.path(QStringLiteral("src")), tree.path(QStringLiteral("src/deep/copy")));
    EXPECT_FALSE(intoItself.ok());
    EXPECT_FALSE(fs.Exists(tree.path(QStringLiteral("src/deep/copy"))));
}

// A link keeps its own modification time, as a copied file keeps its: inside a copied or moved
// folder and copied on its own.
TEST(FileSystemCopy, ALinkKeepsItsOwnTime) {
    TempTree tree;
    tree.AddFile(QStringLiteral("src/target.txt"), "t");
    tree.AddLink(QStringLiteral("src/link"), QStringLiteral("target.txt"));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'500'000'000);
    tree.SetModified(QStringLiteral("src/link"), when);  // the link's own, not its target's
    int n = 0;
    for (const bool moving : {false, true}) {
        for (const bool alone : {false, true}) {
            SCOPED_TRACE(std::string(moving ? "moving" : "copying") +
                         (alone ? " the link" : " its folder"));
            FileSystem fs;
            CopyOptions options;
            options.moving = moving;
            QString made;
            const QString folder = tree.AddFolder(QString::number(++n));
            ASSERT_TRUE(fs.CopyToTemporary(tree.path(alone ? "src/link" : "src"), folder, options,
                                           &made)
                            .ok());
            const QString link = alone ? made : made + QStringLiteral("/link");
            EXPECT_EQ(fs.Stat(link).kind, ObjectKind::Link);
            EXPECT_EQ(fs.Stat(link).modified.toSecsSinceEpoch(), when.toSecsSinceEpoch());
        }
    }
}

TEST(FileSystemRename, MovesFilesAndFoldersToFreeNames) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "a");
    const QString folder = tree.AddFolder(QStringLiteral("f"));
    tree.AddFile(QStringLiteral("f/in.txt"), "in");
    FileSystem fs;
    ASSERT_TRUE(fs.Rename(file, tree.path(QStringLiteral("f/b.txt"))).ok());
    EXPECT_FALSE(fs.Exists(file));
    EXPECT_EQ(ReadBytes(tree.path(QStringLiteral("f/b.txt"))), "a");
    ASSERT_TRUE(fs.Rename(folder, tree.path(QStringLiteral("g"))).ok());
    EXPECT_EQ(ReadBytes(tree.path(QStringLiteral("g/in.txt"))), "in");
    EXPECT_EQ(fs.Rename(tree.path(QStringLiteral("gone")), tree.path(QStringLiteral("x"))).number,
              53);
    EXPECT_FALSE(
        fs.Rename(tree.path(QStringLiteral("g")), tree.path(QStringLiteral("g/inside"))).ok());
}

TEST(FileSystemRename, AcrossFileSystemsIsRefusedWith74) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "a");
    struct stat here {};
    struct stat shm {};
    if (::stat("/dev/shm", &shm) != 0 ||
        ::stat(QFile::encodeName(tree.root()).constData(), &here) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    const QString target = QStringLiteral("/dev/shm/korvane-test-") + QString::number(::getpid());
    FileSystem fs;
    EXPECT_EQ(fs.Rename(file, target).number, 74);
    EXPECT_TRUE(fs.Exists(file));
    EXPECT_FALSE(fs.Exists(target));
}

TEST(FileSystemRename, ByLinkMovesAFileToAFreeName) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "a");
    ASSERT_TRUE(RenameFileByLink(file, tree.path(QStringLiteral("b.txt"))).ok());
    EXPECT_FALSE(FileSystem().Exists(file));
    EXPECT_EQ(ReadBytes(tree.path(QStringLiteral("b.txt"))), "a");
}

TEST(FileSystemErrors, RealFailuresCarryTheirNumbers) {
    TempTree tree;
    tree.AddFile(QStringLiteral("file"), "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("pipe"))).constData(), 0644), 0);
    FileSystem fs;
    const QString longName = tree.path(QString(300, QLatin1Char('n')));
    EXPECT_EQ(fs.CreateFolder(longName).number, 52);
    EXPECT_EQ(fs.CopyFile(tree.path(QStringLiteral("file")), longName).number, 52);
    EXPECT_EQ(fs.CreateFolder(tree.path(QStringLiteral("file/sub"))).number, 76);
    // A pipe nobody writes to is refused at once rather than waited on.
    QString text;
    EXPECT_EQ(fs.ReadTextFile(tree.path(QStringLiteral("pipe")), &text).number, 75);
    EXPECT_EQ(fs.ReadTextFile(tree.root(), &text).number, 75);
    EXPECT_EQ(
        fs.CopyFile(tree.path(QStringLiteral("pipe")), tree.path(QStringLiteral("p2"))).number, 75);
}

TEST(FileSystemDelete, RemovesTreesButNotWhatLinksPointTo) {
    TempTree tree;
    tree.AddFile(QStringLiteral("keep/k.txt"), "k");
    tree.AddFile(QStringLiteral("doomed/a/b.txt"), "b");
    tree.AddLink(QStringLiteral("doomed/to keep"), tree.path(QStringLiteral("keep")));
    FileSystem fs;
    ASSERT_TRUE(fs.DeleteFolder(tree.path(QStringLiteral("doomed"))).ok());
    EXPECT_FALSE(fs.Exists(tree.path(QStringLiteral("doomed"))));
    EXPECT_EQ(ReadBytes(tree.path(QStringLiteral("keep/k.txt"))), "k");
    EXPECT_TRUE(fs.DeleteFile(tree.path(QStringLiteral("keep/k.txt"))).ok());
    EXPECT_EQ(fs.DeleteFile(tree.path(QStringLiteral("keep/k.txt"))).number, 53);
    EXPECT_EQ(fs.DeleteFolder(tree.path(QStringLiteral("doomed"))).number, 76);
}

TEST(FileSystemCreate, MakesMissingLevelsAndStopsAtAFile) {
    TempTree tree;
    tree.AddFile(QStringLiteral("file"), "x");
    FileSystem fs;
    EXPECT_TRUE(fs.CreateFolderPath(tree.path(QStringLiteral("a/b/c"))).ok());
    EXPECT_TRUE(fs.FolderExists(tree.path(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(fs.CreateFolderPath(tree.path(QStringLiteral("a/b/c"))).ok());
    EXPECT_EQ(fs.CreateFolderPath(tree.path(QStringLiteral("file/sub"))).number, 76);
    EXPECT_EQ(fs.CreateFolder(tree.path(QStringLiteral("x/y"))).number, 76);
}

TEST(TextDecoding, KeepsUtf8AndReadsOtherBytesAsLatin1) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("plain")},
        {"caf\xC3\xA9", QStringLiteral("caf\u00E9")},
        {"caf\xE9", QStringLiteral("caf\u00E9")},                     // Latin-1 byte
        {"\xC3\xA9 and \xE9", QStringLiteral("\u00E9 and \u00E9")},   // mixed in one file
        {"\xEF\xBB\xBFtext", QStringLiteral("text")},                 // byte-order mark dropped
        {"\xEF\xBB\xBF\xEF\xBB\xBFtext", QStringLiteral("\uFEFFtext")},  // only the first
        {"a\357\273\277b", QStringLiteral("a\uFEFFb")},              // U+FEFF inside stays
        {"\xC0\xAF", QStringLiteral("\u00C0\u00AF")},                 // overlong form is no UTF-8
        {"end \xE2\x82", QStringLiteral("end \u00E2\u0082")},         // cut-off sequence
        {"\xF0\x9F\x8E\xB5", QString::fromUtf8("\xF0\x9F\x8E\xB5")},  // outside the BMP
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(TextFiles, ReadLinesAtLfCrLfOrCr) {
    const std::pair<QString, QStringList> cases[] = {
        {QString(), {}},
        {QStringLiteral("a\r\nb\nc"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a\r\n\r\n"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("a\rb\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("cr\ronly\r*EOF"),
         {QStringLiteral("cr"), QStringLiteral("only"), QStringLiteral("*EOF")}},
        {QStringLiteral("a\r"), {QStringLiteral("a")}},
        // CR alone, then CR LF: two line ends.
        {QStringLiteral("a\r\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("\n\r"), {QString(), QString()}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitTextLines(text), lines) << text.toStdString();

    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("list.txt"), "one\r\ntw\xF6\n");
    FileSystem fs;
    QStringList lines;
    ASSERT_TRUE(fs.ReadTextLines(file, &lines).ok());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("one"), QStringLiteral("tw\u00F6")}));
    EXPECT_EQ(fs.ReadTextLines(tree.path(QStringLiteral("none.txt")), &lines).number, 53);
}

TEST(TextFiles, WriteReplacesWholeFilesAsUtf8KeepingMode) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("opts.ini"), "old contents that are longer");
    tree.SetMode(QStringLiteral("opts.ini"), 0640);
    FileSystem fs;
    ASSERT_TRUE(fs.WriteTextFile(file, QStringLiteral("caf\u00E9\r\n*EOF\r\n")).ok());
    EXPECT_EQ(ReadBytes(file), QByteArray("caf\xC3\xA9\r\n*EOF\r\n"));
    EXPECT_EQ(ModeOf(file), 0640u);

    const QString fresh = tree.path(QStringLiteral("new.txt"));
    ASSERT_TRUE(fs.WriteTextFile(fresh, QStringLiteral("x")).ok());
    EXPECT_EQ(ReadBytes(fresh), "x");

    tree.SetMode(QStringLiteral("new.txt"), 0444);
    EXPECT_EQ(fs.WriteTextFile(fresh, QStringLiteral("changed")).number, 70);
    EXPECT_EQ(ReadBytes(fresh), "x");

    EXPECT_EQ(
        fs.WriteTextFile(tree.path(QStringLiteral("no folder/a.txt")), QStringLiteral("x")).number,
        76);
    // Nothing but the two files is left: no temporary files behind.
    EXPECT_EQ(fs.ListFolder(tree.root()).size(), 2u);
}

// A pipe another program reads, a device node, a socket or a folder under the name of a text
// file the program rewrites (or at the end of a link there) is never replaced: the write is
// refused and writes nothing. The null device, named or linked to, keeps nothing without a word.
// The rename itself looks once more, so an object that took the name since is not replaced.
TEST(TextFiles, AWriteNeverReplacesWhatIsNotARegularFile) {
    for (const test::StandIn& standIn : test::StandIns(true)) {
        SCOPED_TRACE(standIn.name);
        TempTree tree;
        const QString file = tree.path(QStringLiteral("KVOptionFile.txt"));
        if (!test::PutStandIn(tree, QStringLiteral("KVOptionFile.txt"), standIn))
            continue;  // no privilege to make a device here
        const test::Footing before = test::FootingOf(file);
        FileSystem fs;
        const FsResult written = fs.WriteTextFile(file, QStringLiteral("options\r\n*EOF"));
        if (standIn.standing == test::Standing::NullDevice) {
            EXPECT_TRUE(written.ok()) << written.description.toStdString();
        } else {
            EXPECT_EQ(written.number, 75);
            EXPECT_TRUE(written.description.startsWith(QStringLiteral("Not a regular file")))
                << written.description.toStdString();
        }
        EXPECT_EQ(test::FootingOf(file), before);
        EXPECT_EQ(fs.ListFolder(tree.root()).size(), standIn.throughLink ? 2u : 1u)
            << "no temporary is left behind";

        if (standIn.throughLink)
            continue;
        QString temporary;
        int fd = -1;
        ASSERT_TRUE(fs.CreateTemporaryFile(tree.root(), 0600, &temporary, &fd).ok());
        ::close(fd);
        EXPECT_EQ(fs.RenameTemporaryOver(temporary, file).number, 75);
        EXPECT_EQ(test::FootingOf(file), before);
        fs.RemoveTemporary(temporary);
    }
}

TEST(FileSystemIdentity, SameObjectByDeviceAndInode) {
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "a");
    const QString copy = tree.AddFile(QStringLiteral("b.txt"), "a");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(tree.path(QStringLiteral("hard"))).constData()),
              0);
    tree.AddLink(QStringLiteral("soft"), file);
    FileSystem fs;
    EXPECT_TRUE(fs.SameObject(file, tree.path(QStringLiteral("hard"))));
    EXPECT_TRUE(fs.SameObject(file, tree.path(QStringLiteral("soft"))));
    EXPECT_TRUE(fs.SameObject(tree.root(), tree.root() + QStringLiteral("/./")));
    EXPECT_FALSE(fs.SameObject(file, copy));
    EXPECT_FALSE(fs.SameObject(file, tree.path(QStringLiteral("none"))));
}

// A source another program writes, shortens or replaces while it is copied is copied again; one
// that changes at every try is refused with the reason, and nothing is left behind. Inside a
// folder the same holds for each file, also for one that changes after its own copy, while the
// files after it are copied.
TEST(FileSystemCopy, ASourceThatChangesDuringTheCopyIsCopiedAgainOrRefused) {
    enum class Where { File, FileInFolder, EarlierFileInFolder };
    const char* whereNames[] = {"file", "file in a folder", "earlier file in a folder"};
    TempTree tree;
    int n = 0;
    for (const test::SourceChange change :
         {test::SourceChange::Grows, test::SourceChange::Shrinks, test::SourceChange::IsReplaced}) {
        for (const Where where : {Where::File, Where::FileInFolder, Where::EarlierFileInFolder}) {
            for (const bool everyTry : {false, true}) {
                const std::string what = std::string(test::ToString(change)) + ", " +
                                         whereNames[int(where)] +
                                         (everyTry ? ", at every try" : ", once");
                SCOPED_TRACE(what);
                const QString base = QString::number(++n);
                const bool folder = where != Where::File;
                const QString source = folder ? tree.AddFolder(base + QStringLiteral("/src"))
                                              : tree.AddFile(base + QStringLiteral("/src"),
                                                             QByteArray(4000, 'a'));
                if (folder) {
                    tree.AddFile(base + QStringLiteral("/src/a.txt"), QByteArray(4000, 'a'));
                    tree.AddFile(base + QStringLiteral("/src/b.txt"), QByteArray(4000, 'b'));
                }
                const QString target = tree.path(base + QStringLiteral("/copy"));

                test::ChangingSourceFileSystem fs;
                bool changed = false;
                QString previous;
                fs.beforeCopyData = [&](int call, const QString& copying) {
                    const bool now = everyTry || !changed;
                    if (where == Where::EarlierFileInFolder) {
                        // The second file of each try changes the first, already copied.
                        if (call % 2 == 0 && now) {
                            test::ChangeFile(previous, change);
                            changed = true;
                        }
                        previous = copying;
                    } else if (now && (where == Where::File || copying.endsWith("/a.txt"))) {
                        test::ChangeFile(copying, change);
                        changed = true;
                    }
                };
                const FsResult result =
                    folder ? fs.CopyFolder(source, target) : fs.CopyFile(source, target);
                if (everyTry) {
                    EXPECT_EQ(result.number, kErrPathFileAccess);
                    EXPECT_TRUE(result.description.contains(
                        folder ? "kept changing while it was copied: " + source
                               : "The file kept changing while it was copied: " + source))
                        << result.description.toStdString();
                    EXPECT_FALSE(fs.Exists(target));
                } else {
                    ASSERT_TRUE(result.ok()) << result.description.toStdString();
                    for (const char* name : {"", "/a.txt", "/b.txt"}) {
                        if (folder != (*name != 0))
                            continue;
                        EXPECT_EQ(ReadBytes(target + name), ReadBytes(source + name)) << name;
                    }
                }
                // Nothing but the source and, when it succeeded, its copy.
                EXPECT_EQ(fs.ListFolder(tree.path(base)).size(), everyTry ? 1u : 2u);
            }
        }
    }
}

// How much is copied is decided by the end of the file, not by the size its record gave when it
// was opened: files the kernel makes up say 0 and still hold text.
TEST(FileSystemCopy, CopiesToTheRealEndOfAFile) {
    struct stat st {};
    QFile version(QStringLiteral("/proc/version"));
    if (::stat("/proc/version", &st) != 0 || st.st_size != 0 ||
        !version.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc/version that gives its size as 0";
    const QByteArray text = version.readAll();
    ASSERT_FALSE(text.isEmpty());
    TempTree tree;
    FileSystem fs;
    const QString target = tree.path(QStringLiteral("version"));
    ASSERT_TRUE(fs.CopyFile(QStringLiteral("/proc/version"), target).ok());
    EXPECT_EQ(ReadBytes(target), text);
}

// Only a regular file is ever opened for a copy or a read: opening anything else acts on it (a
// device may rewind or start; a pipe releases the writer that waits for a reader). Here a writer
// waits on a pipe, and nothing the program does with the pipe may release it.
TEST(FileSystemCopy, NeverOpensWhatIsNotARegularFile) {
    TempTree tree;
    const QByteArray pipe = QFile::encodeName(tree.path(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    std::atomic<bool> released{false};
    std::thread writer([&] {
        const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        released = true;
        if (fd >= 0)
            ::close(fd);
    });
    QThread::msleep(100);  // the writer is waiting in its open by now

    FileSystem fs;
    int fd = -1;
    OpenFileStatus status;
    EXPECT_EQ(fs.OpenForReading(tree.path(QStringLiteral("pipe")), &fd, &status).number, 75);
    QString temporary;
    EXPECT_FALSE(
        fs.CopyToTemporary(tree.path(QStringLiteral("pipe")), tree.root(), {}, &temporary).ok());
    QString text;
    EXPECT_EQ(fs.ReadTextFile(tree.path(QStringLiteral("pipe")), &text).number, 75);
    QThread::msleep(100);
    EXPECT_FALSE(released);

    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(reader);
}

// Names are bytes: a name that is not UTF-8 is listed, copied and removed as it is, and two such
// names never become one.
TEST(FileSystemList, NamesThatAreNotUtf8AreKeptByteForByte) {
    TempTree tree;
    const QByteArray source = QFile::encodeName(tree.AddFolder(QStringLiteral("src")));
    // U+FEFF, first or inside a name, is a character like any other: "bom.wav" is another file.
    const std::set<QByteArray> names = {"caf\xe9",         "caf\xea",
                                        "\xff\xfe",        "cut \xe2\x82",
                                        "caf\xc3\xa9",     "\357\273\277bom.wav",
                                        "bom.wav",         "a\357\273\277b"};
    for (const QByteArray& name : names) {
        const int fd = ::open((source + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
        ::close(fd);
    }
    ASSERT_EQ(::mkdir((source + "/sub \xe9").constData(), 0755), 0);
    FileSystem fs;
    const QString from = DecodePathBytes(source);
    std::set<QByteArray> listed;
    for (const FolderEntry& entry : fs.ListFolder(from)) {
        listed.insert(EncodePathBytes(entry.name));
        EXPECT_TRUE(fs.Exists(from + "/" + entry.name)) << entry.name.toStdString();
    }
    std::set<QByteArray> expected = names;
    expected.insert("sub \xe9");
    EXPECT_EQ(listed, expected);

    const QString to = tree.path(QStringLiteral("copy"));
    ASSERT_TRUE(fs.CopyFolder(from, to).ok());
    for (const QByteArray& name : names) {
        QByteArray copied;
        const int fd = ::open((QFile::encodeName(to) + '/' + name).constData(), O_RDONLY);
        ASSERT_GE(fd, 0) << name.toHex().constData();
        ASSERT_TRUE(ReadAll(fd, to, &copied).ok());
        ::close(fd);
        EXPECT_EQ(copied, name);
    }
    EXPECT_TRUE(fs.FolderExists(to + "/" + DecodePathBytes("sub \xe9")));
    // Qt's own removal would leave such names behind.
    EXPECT_TRUE(fs.DeleteFolder(to).ok());
    EXPECT_TRUE(fs.DeleteFolder(from).ok());
}

// Names the program builds from outside text fit one name of the file system: as they stand
// when they fit, else cut at a character boundary and marked, and every such name can be made.
TEST(PathNames, BuiltNamesFitNameMaxAndStayApart) {
    const QString a251(251, QLatin1Char('a'));
    struct Case {
        const char* what;
        QString stem;
        QString tail;
        QString whole;  // the name when it is kept as it stands
    };
    const Case cases[] = {
        {"fits exactly", a251, QStringLiteral(".txt"), a251 + QStringLiteral(".txt")},
        {"one byte over", a251 + QLatin1Char('b'), QStringLiteral(".txt"), {}},
        {"two-byte characters", QString(200, QChar(0xe9)), QStringLiteral(".txt"), {}},
        {"three-byte characters", QString(100, QChar(0x65e5)), QStringLiteral(".txt"), {}},
        {"four-byte characters",
         QString::fromUtf8("\xf0\x9f\x98\x80").repeated(100),
         QStringLiteral(".mpl"),
         {}},
        {"bytes that are not UTF-8",
         DecodePathBytes(QByteArray(300, '\xe9')),
         QStringLiteral(".txt"),
         {}},
        {"a tail that leaves no room", QStringLiteral("x"), QString(300, QLatin1Char('t')), {}},
        {"slash and NUL", QStringLiteral("KVOptionFile_../up/x") + QChar(0), QStringLiteral(".txt"),
         QStringLiteral("KVOptionFile_.._up_x_.txt")},
    };
    TempTree tree;
    FileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = FitName(c.stem, c.tail, 255);
        const QByteArray bytes = EncodePathBytes(name);
        EXPECT_LE(bytes.size(), 255);
        EXPECT_GE(bytes.size(), c.whole.isEmpty() ? 252 : 1);
        EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QChar(0)));
        if (!c.whole.isEmpty()) {
            EXPECT_EQ(name, c.whole);
        } else {
            // The stem's beginning stays, whole characters only: what stands before the mark
            // begins the name asked for, with no character cut into bytes of its own. The tail
            // stays when it can.
            EXPECT_TRUE(name.startsWith(c.stem.left(40)));
            const qsizetype mark = name.lastIndexOf(QLatin1Char('~'));
            ASSERT_GE(mark, 0);
            EXPECT_TRUE((c.stem + c.tail).startsWith(name.left(mark)));
            EXPECT_EQ(DecodePathBytes(bytes), name);
            if (c.tail.size() < 100) {
                EXPECT_TRUE(name.endsWith(c.tail));
            }
        }
        EXPECT_TRUE(fs.WriteTextFile(tree.path(name), QStringLiteral("x")).ok());
    }
    // Two long stems that differ only past the cut get two names.
    EXPECT_NE(
        FitName(QString(300, QLatin1Char('a')) + QLatin1Char('1'), QStringLiteral(".txt"), 255),
        FitName(QString(300, QLatin1Char('a')) + QLatin1Char('2'), QStringLiteral(".txt"), 255));
}

// Folding a name to one letter case leaves its bytes that are not UTF-8 as they are, wherever
// they stand: two names that differ only there stay apart, and a name folds as the same name in
// small letters does. Letters and character pairs fold as they do in any text.
TEST(PathBytesCase, BytesThatAreNotUtf8FoldAsThemselves) {
    struct Case {
        QByteArray name;
        QByteArray folded;
    };
    const Case cases[] = {
        {"Caf\xe9.MP3", "caf\xe9.mp3"},
        {"caf\xe9.mp3", "caf\xe9.mp3"},
        {"CAF\xe8", "caf\xe8"},
        {"X\xff\xfe-ABC\xe9", "x\xff\xfe-abc\xe9"},
        {"cut \xe2\x82", "cut \xe2\x82"},
        {"Édith \xe9 Ä", "édith \xe9 ä"},
        {"𐐀-\xe9", "𐐨-\xe9"},
        {"Édith", "édith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toHex().toStdString());
        EXPECT_EQ(EncodePathBytes(CaseFolded(DecodePathBytes(c.name))), c.folded);
    }
}

// What a run left behind when it was killed is removed when a later run next writes into that
// folder. A live run's temporaries stay, and so do another program's files, objects put out of
// the way under a temporary name, and temporaries made on another system (another machine or
// container, whose processes cannot be seen from here).
TEST(FileSystemTemporaries, AbandonedOnesGoWhenARunNextWritesThere) {
    TempTree tree;
    const QString folder = tree.AddFolder(QStringLiteral("dst"));
    const QByteArray bytes = QFile::encodeName(folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A run that dies with a file, a read-only folder with a file in it and a link made.
        FileSystem fs;
        QString made;
        int fd = -1;
        bool ok = fs.CreateTemporaryFile(folder, 0644, &made, &fd).ok();
        ok = ok && fs.CreateTemporaryFolder(folder, &made).ok();
        ok = ok && fs.CreateFileExclusive(made + "/inner", 0644, &fd).ok();
        ok = ok && ::chmod(QFile::encodeName(made).constData(), 0500) == 0;
        ok = ok && fs.CreateTemporaryLink(folder, "somewhere", &made).ok();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    FileSystem fs;
    std::vector<QString> abandoned;
    for (const FolderEntry& entry : fs.ListFolder(folder))
        abandoned.push_back(entry.name);
    ASSERT_EQ(abandoned.size(), 3u);
    // <prefix><system>-<pid>-<start>-<six characters>
    const QStringList mark = abandoned.front().mid(9).split('-');
    ASSERT_EQ(mark.size(), 4) << abandoned.front().toStdString();

    const auto startOf = [](pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        EXPECT_TRUE(stat.open(QIODevice::ReadOnly));
        const QByteArray record = stat.readAll();
        return QString::fromLatin1(
            record.mid(record.lastIndexOf(')') + 1).simplified().split(' ').at(19));
    };
    const QString system = mark[0];
    const QString otherSystem = system == "00000000" ? "11111111" : "00000000";
    const QString parent = QString::number(::getppid());
    const QString own = QString::number(::getpid());
    const QStringList staying = {
        ".korvane-save-AbC123",                                      // another writer's
        ".korvane-Ab12Cd",                                           // an object out of the way
        "keep.txt",                                                  // the user's
        ".korvane-" + otherSystem + "-" + mark[1] + "-" + mark[2] + "-Zz0011",  // elsewhere
        ".korvane-" + system + "-" + parent + "-" + startOf(::getppid()) + "-Pp0000",  // live
        ".korvane-" + system + "-" + own + "-" + startOf(::getpid()) + "-Oo0000",    // this run
    };
    // A process of the same id that started at another time is another process.
    const QString reused = ".korvane-" + system + "-" + own + "-1-Rr0000";
    for (const QString& name : staying + QStringList{reused})
        tree.AddFile("dst/" + name, "x");

    QString made;
    int fd = -1;
    ASSERT_TRUE(fs.CreateTemporaryFile(folder, 0644, &made, &fd).ok());
    ::close(fd);
    std::set<QString> left;
    for (const FolderEntry& entry : fs.ListFolder(folder))
        left.insert(entry.name);
    std::set<QString> expected(staying.begin(), staying.end());
    expected.insert(made.mid(made.lastIndexOf('/') + 1));
    EXPECT_EQ(left, expected);
}

// A temporary is removed, or renamed on, where it is now: another program may rename the folder
// it was made in meanwhile, and nothing of ours is left behind there under a name nobody looks
// for. An object moved aside into that folder comes back from where it is.
TEST(FileSystemTemporaries, AFolderRenamedMeanwhileKeepsNothingOfOurs) {
    TempTree tree;
    FileSystem fs;
    enum class End { Removed, RenamedOn, RenamedIntoTheNewFolder };
    struct Case {
        const char* what;
        std::function<FsResult(const QString& folder, const QString& object, QString* made)> make;
        End end;
    };
    const auto file = [&](const QString& folder, const QString&, QString* made) {
        int fd = -1;
        const FsResult result = fs.CreateTemporaryFile(folder, 0644, made, &fd);
        ::close(fd);
        return result;
    };
    const Case cases[] = {
        {"a file", file, End::Removed},
        {"a folder with a file in it",
         [&](const QString& folder, const QString&, QString* made) {
             FsResult result = fs.CreateTemporaryFolder(folder, made);
             int fd = -1;
             if (result.ok())
                 result = fs.CreateFileExclusive(*made + "/inner", 0644, &fd);
             ::close(fd);
             return result;
         },
         End::Removed},
        {"a link",
         [&](const QString& folder, const QString&, QString* made) {
             return fs.CreateTemporaryLink(folder, "somewhere", made);
         },
         End::Removed},
        {"a file renamed into place", file, End::RenamedIntoTheNewFolder},
        {"an object moved aside",
         [&](const QString& folder, const QString& object, QString* made) {
             return fs.MoveAsideToTemporary(object, folder, made);
         },
         End::RenamedOn},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = QString::number(++n);
        const QString object = tree.AddFile(base + "/object", "mine");
        const QString folder = tree.AddFolder(base + "/dst");
        QString made;
        ASSERT_TRUE(c.make(folder, object, &made).ok());
        ASSERT_TRUE(made.startsWith(folder + "/.korvane-"));
        ASSERT_EQ(::rename(QFile::encodeName(folder).constData(),
                           QFile::encodeName(tree.path(base + "/renamed")).constData()),
                  0);
        switch (c.end) {
            case End::Removed:
                EXPECT_TRUE(fs.RemoveTemporary(made).ok());
                break;
            case End::RenamedOn:
                EXPECT_TRUE(fs.Rename(made, object).ok());
                EXPECT_EQ(ReadBytes(object), "mine");
                break;
            case End::RenamedIntoTheNewFolder:
                tree.AddFolder(base + "/dst");
                EXPECT_TRUE(fs.Rename(made, folder + "/placed").ok());
                EXPECT_TRUE(fs.FileExists(folder + "/placed"));
                break;
        }
        EXPECT_TRUE(fs.ListFolder(tree.path(base + "/renamed")).empty());
    }
}

// Held folders (a command copying many objects) stay open from one temporary to the next; a
// folder removed and made again meanwhile is opened afresh, and once let go no folder stays open
// to keep its file system busy.
TEST(FileSystemTemporaries, HeldFoldersAreOpenedAfreshAndLetGo) {
    TempTree tree;
    FileSystem fs;
    const QString folder = tree.AddFolder(QStringLiteral("dst"));
    const auto openFolders = [&] {
        int count = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System)) {
            if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + fd) == folder)
                ++count;
        }
        return count;
    };
    const auto copyIn = [&](const QString& name) {
        QString made;
        int fd = -1;
        const FsResult created = fs.CreateTemporaryFile(folder, 0644, &made, &fd);
        ::close(fd);
        return created.ok() && fs.Rename(made, folder + "/" + name).ok();
    };
    {
        const FoldersHeld held(&fs);
        EXPECT_TRUE(copyIn(QStringLiteral("a")));
        EXPECT_EQ(openFolders(), 1);
        EXPECT_TRUE(copyIn(QStringLiteral("b")));
        EXPECT_EQ(openFolders(), 1);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        tree.AddFolder(QStringLiteral("dst"));
        EXPECT_TRUE(copyIn(QStringLiteral("c")));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"c"});
    }
    EXPECT_EQ(openFolders(), 0);
    EXPECT_TRUE(copyIn(QStringLiteral("d")));
    EXPECT_EQ(openFolders(), 0);
}

// A held folder renamed aside and replaced by a link to a folder on another file system: the next
// temporary is made where the path leads now, and lands there rather than failing as a move
// across file systems.
TEST(FileSystemTemporaries, AHeldFolderReplacedByALinkIsOpenedWhereTheLinkLeads) {
    TempTree tree;
    const QString folder = tree.AddFolder(QStringLiteral("dst"));
    if (test::DeviceOf(QStringLiteral("/dev/shm")) == test::DeviceOf(folder) ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/korvane-test-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    FileSystem fs;
    const auto copyIn = [&](const QString& name) {
        QString made;
        int fd = -1;
        FsResult result = fs.CreateTemporaryFile(folder, 0644, &made, &fd);
        ::close(fd);
        if (result.ok())
            result = fs.Rename(made, folder + "/" + name);
        return result;
    };
    const FoldersHeld held(&fs);
    ASSERT_TRUE(copyIn(QStringLiteral("a")).ok());
    ASSERT_TRUE(QDir().rename(folder, tree.path(QStringLiteral("aside"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    const FsResult second = copyIn(QStringLiteral("b"));
    EXPECT_TRUE(second.ok()) << second.description.toStdString();
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"b"});
    EXPECT_EQ(QDir(tree.path(QStringLiteral("aside"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"a"});
}

// A FAT file system through FUSE, as on a USB stick: no hard links, no rename that refuses a
// taken name, no Unix modes. Files and folders are copied and renamed there all the same, never
// over a taken name, and a mode it cannot hold is named rather than failing the copy.
TEST(FileSystemFat, CopiesAndRenamesWithoutLinksOrModes) {
    test::FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    TempTree tree;
    tree.AddFile(QStringLiteral("src/a.txt"), "a");
    tree.AddFile(QStringLiteral("src/sub/b.txt"), "b");
    FileSystem fs;
    const QString root = fat.root();
    ASSERT_TRUE(fs.CopyFile(tree.path(QStringLiteral("src/a.txt")), root + "/a.txt").ok());
    EXPECT_EQ(ReadBytes(root + "/a.txt"), "a");

    QStringList notes;
    CopyOptions options;
    options.unkept = [&](const QString& path, const QString& what) {
        notes.push_back(path + " " + what);
    };
    QString temporary;
    ASSERT_TRUE(
        fs.CopyToTemporary(tree.path(QStringLiteral("src")), root, options, &temporary).ok());
    ASSERT_TRUE(fs.Rename(temporary, root + "/src").ok());
    EXPECT_EQ(ReadBytes(root + "/src/sub/b.txt"), "b");
    EXPECT_TRUE(notes.contains(tree.path(QStringLiteral("src/sub")) + " the mode"))
        << notes.join(", ").toStdString();
    EXPECT_TRUE(notes.contains(tree.path(QStringLiteral("src")) + " the mode"));
    EXPECT_TRUE(fs.ListFolder(root + "/src").size() == 2u);

    // Without a way to refuse a taken name, a look refuses it.
    EXPECT_EQ(fs.CopyFile(tree.path(QStringLiteral("src/a.txt")), root + "/a.txt").number, 58);
    EXPECT_EQ(fs.Rename(root + "/a.txt", root + "/src/sub/b.txt").number, 58);
    EXPECT_EQ(fs.Rename(root + "/src/sub", root + "/src").number, 75);
    EXPECT_EQ(ReadBytes(root + "/src/sub/b.txt"), "b");
    EXPECT_TRUE(fs.Rename(root + "/a.txt", root + "/src/c.txt").ok());
    EXPECT_TRUE(fs.Rename(root + "/src/sub", root + "/sub").ok());
    EXPECT_EQ(ReadBytes(root + "/src/c.txt"), "a");
    EXPECT_EQ(ReadBytes(root + "/sub/b.txt"), "b");
    QString aside;
    ASSERT_TRUE(fs.MoveAsideToTemporary(root + "/src/c.txt", root, &aside).ok());
    EXPECT_TRUE(fs.Rename(aside, root + "/src/c.txt").ok());
    EXPECT_EQ(ReadBytes(root + "/src/c.txt"), "a");
}

// fusefat dates a file it renames with the time of the rename: a file put on the stick (copied to
// a temporary and renamed into place) or renamed there keeps the modification time it had.
TEST(FileSystemFat, FilesPutOrRenamedOnTheStickKeepTheirModificationTime) {
    test::FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    TempTree tree;
    const QDateTime when(QDate(2020, 1, 2), QTime(3, 4, 6), Qt::UTC);  // FAT keeps 2 s
    tree.AddFile(QStringLiteral("a.txt"), "a");
    tree.SetModified(QStringLiteral("a.txt"), when);
    FileSystem fs;
    const QString root = fat.root();
    const auto modified = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC)
            .toString(Qt::ISODate)
            .toStdString();
    };
    const std::string dated = when.toString(Qt::ISODate).toStdString();
    ASSERT_TRUE(fs.CopyFile(tree.path(QStringLiteral("a.txt")), root + "/a.txt").ok());
    EXPECT_EQ(modified(root + "/a.txt"), dated) << "copied onto the stick";
    CopyOptions moving;
    moving.moving = true;
    QString temporary;
    ASSERT_TRUE(
        fs.CopyToTemporary(tree.path(QStringLiteral("a.txt")), root, moving, &temporary).ok());
    ASSERT_TRUE(fs.Rename(temporary, root + "/moved.txt").ok());
    EXPECT_EQ(modified(root + "/moved.txt"), dated) << "moved onto the stick";
    ASSERT_TRUE(fs.Rename(root + "/moved.txt", root + "/renamed.txt").ok());
    EXPECT_EQ(modified(root + "/renamed.txt"), dated) << "renamed on the stick";
}

// A FAT stick through FUSE holds no Unix modes: giving a file one fails (ENOSYS; kernel FAT
// says EPERM). A list or one of the program's own files is written there all the same, the
// mode named as not kept.
TEST(FileSystemFat, TextFilesAreWrittenWhereNoModeCanBeKept) {
    test::FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    FileSystem fs;
    const QString list = fat.root() + QStringLiteral("/list.m3u");
    TemporaryTextFile file(fs, list);
    ASSERT_TRUE(file.Open().ok());
    file.WriteLine(QStringLiteral("/music/a.mp3"));
    const FsResult finished = file.Finish(0644);
    ASSERT_TRUE(finished.ok()) << finished.description.toStdString();
    EXPECT_EQ(file.Unkept(), QStringList{QStringLiteral("the mode")});
    ASSERT_TRUE(file.PutInPlace().ok());
    EXPECT_EQ(ReadBytes(list), "/music/a.mp3\r\n");

    const QString own = fat.root() + QStringLiteral("/KVOptionFile.txt");
    ASSERT_TRUE(fs.WriteTextFile(own, QStringLiteral("new")).ok());
    ASSERT_TRUE(fs.WriteTextFile(own, QStringLiteral("again")).ok());
    EXPECT_EQ(ReadBytes(own), "again");
    EXPECT_EQ(fs.ListFolder(fat.root()).size(), 2u);
}

struct stat LookAt(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// What a copy keeps beyond the data. A move's copy stands in for its source, which then goes: it
// makes the pipes, sockets and devices of a folder again, keeps the owners, and keeps a file with
// two names in the folder one file. A plain copy leaves the special files out, with a note each,
// and is owned by whoever copies. Both keep the extended attributes, access lists included.
TEST(FileSystemCopy, AMoveKeepsWhatAFolderHoldsAndBothKeepExtendedAttributes) {
    const bool privileged = ::geteuid() == 0;
    TempTree tree;
    tree.AddFolder(QStringLiteral("src/sub"));
    ASSERT_TRUE(tree.AddSpecial(QStringLiteral("src/pipe"), S_IFIFO | 0666));
    tree.SetModified(QStringLiteral("src/pipe"), QDateTime::fromSecsSinceEpoch(1'500'000'000));
    ASSERT_TRUE(tree.AddSpecial(QStringLiteral("src/sub/socket"), S_IFSOCK | 0600));
    const bool device = tree.AddSpecial(QStringLiteral("src/null"), S_IFCHR | 0620, makedev(1, 3));
    tree.AddFile(QStringLiteral("src/tagged.txt"), "tagged");
    tree.SetMode(QStringLiteral("src/tagged.txt"), 0640);
    tree.SetAttribute(QStringLiteral("src/tagged.txt"), "user.kind", "photo");
    const QByteArray list = test::AccessList({{test::kAclUserObj, 6},
                                              {test::kAclUser, 4, 1234},
                                              {test::kAclGroupObj, 4},
                                              {test::kAclMask, 4},
                                              {test::kAclOther, 0}});
    tree.SetAttribute(QStringLiteral("src/tagged.txt"), "system.posix_acl_access", list);
    tree.AddFile(QStringLiteral("src/one"), "linked");
    tree.AddHardLink(QStringLiteral("src/sub/two"), QStringLiteral("src/one"));
    tree.AddLink(QStringLiteral("src/link"), QStringLiteral("one"));
    tree.SetAttribute(QStringLiteral("src/sub"), "user.empty", "");
    tree.SetAttribute(QStringLiteral("src/sub"), "system.posix_acl_default", list);
    tree.AddFile(QStringLiteral("src/tool"), "#!/bin/sh\n");
    const QStringList owned = {"src/sub",  "src/pipe", "src/tagged.txt",
                               "src/link", "src/one",  "src/tool"};
    if (privileged) {
        for (const QString& name : owned)
            tree.SetOwner(name, 1234, 5678);
    }
    tree.SetMode(QStringLiteral("src/tool"), 04755);  // a new owner would clear the bit

    for (const bool moving : {true, false}) {
        SCOPED_TRACE(moving ? "moving" : "copying");
        FileSystem fs;
        CopyOptions options;
        options.moving = moving;
        QStringList skipped;
        QStringList unkept;
        options.skipped = [&](const QString& path) { skipped.push_back(path); };
        options.unkept = [&](const QString& path, const QString& what) {
            unkept.push_back(what + " of " + path);
        };
        QString made;
        const FsResult result = fs.CopyToTemporary(
            tree.path("src"), tree.AddFolder(moving ? "moved" : "copied"), options, &made);
        ASSERT_TRUE(result.ok()) << result.description.toStdString();
        EXPECT_TRUE(unkept.isEmpty()) << unkept.join(", ").toStdString();
        const auto at = [&made](const char* name) { return made + '/' + name; };

        if (moving) {
            EXPECT_TRUE(skipped.isEmpty());
            EXPECT_TRUE(S_ISFIFO(LookAt(at("pipe")).st_mode));
            EXPECT_EQ(ModeOf(at("pipe")), 0666u);  // beyond the creation mask
            EXPECT_EQ(fs.Stat(at("pipe")).modified, QDateTime::fromSecsSinceEpoch(1'500'000'000));
            EXPECT_TRUE(S_ISSOCK(LookAt(at("sub/socket")).st_mode));
            EXPECT_EQ(ModeOf(at("sub/socket")), 0600u);
            if (device) {
                EXPECT_TRUE(S_ISCHR(LookAt(at("null")).st_mode));
                EXPECT_EQ(LookAt(at("null")).st_rdev, makedev(1, 3));
            }
        } else {
            QStringList expected = {tree.path("src/pipe"), tree.path("src/sub/socket")};
            if (device)
                expected.push_back(tree.path("src/null"));
            skipped.sort();
            expected.sort();
            EXPECT_EQ(skipped, expected);
            for (const char* name : {"pipe", "sub/socket", "null"})
                EXPECT_FALSE(fs.Exists(at(name))) << name;
        }
        EXPECT_EQ(AttributeOf(at("tagged.txt"), "user.kind"), "photo");
        EXPECT_EQ(AttributeOf(at("tagged.txt"), "system.posix_acl_access"), list);
        EXPECT_EQ(ModeOf(at("tagged.txt")), 0640u);
        EXPECT_EQ(ModeOf(at("tool")), 04755u);
        EXPECT_EQ(AttributeOf(at("sub"), "user.empty"), "");
        EXPECT_EQ(AttributeOf(at("sub"), "system.posix_acl_default"), list);
        if (privileged) {
            for (const QString& name : owned) {
                if (!moving && name == "src/pipe")
                    continue;
                const struct stat st = LookAt(made + name.mid(3));
                EXPECT_EQ(st.st_uid, moving ? 1234u : 0u) << name.toStdString();
                EXPECT_EQ(st.st_gid, moving ? 5678u : 0u) << name.toStdString();
            }
        }
        EXPECT_EQ(ReadBytes(at("sub/two")), "linked");
        EXPECT_EQ(LookAt(at("one")).st_ino == LookAt(at("sub/two")).st_ino, moving);
        EXPECT_EQ(fs.Stat(at("link")).kind, ObjectKind::Link);
    }
}

// What the destination cannot make or hold. A pipe (socket, device) it cannot make fails the
// copy, saying which and why, and nothing is left; the owners, the extended attributes and the
// second names of files it cannot take are noted, and the copy goes on without them (a second
// name gets a copy of its own).
TEST(FileSystemCopy, AMoveFailsOnAPipeItCannotMakeAndNotesWhatItCannotHold) {
    TempTree tree;
    ASSERT_TRUE(tree.AddSpecial(QStringLiteral("src/pipe"), S_IFIFO | 0644));
    tree.AddFile(QStringLiteral("src/a"), "same");
    tree.AddHardLink(QStringLiteral("src/b"), QStringLiteral("src/a"));
    tree.AddFile(QStringLiteral("src/tagged"), "t");
    tree.SetAttribute(QStringLiteral("src/tagged"), "user.k", "v");
    const QString pipe = tree.path(QStringLiteral("src/pipe"));
    struct Case {
        const char* what;
        FsStep step;
        int err;
        int number;        // the failure's, or 0 when the copy is made
        QString failure;   // how it begins
        const char* note;  // what is noted
    };
    const Case cases[] = {
        {"a pipe that cannot be made", FsStep::MakeSpecial, EPERM, kErrPermissionDenied,
         "The pipe could not be made at the destination (Operation not permitted): " + pipe,
         nullptr},
        {"a disk that fails", FsStep::MakeSpecial, EIO, kErrDeviceIO,
         "The pipe could not be made at the destination (Input/output error): " + pipe, nullptr},
        {"no hard links", FsStep::MakeHardLink, EPERM, 0, {}, "the hard links"},
        {"a hard link that fails", FsStep::MakeHardLink, ENOSPC, kErrDiskFull,
         "No space left on device: ", nullptr},
        {"no owners", FsStep::SetOwner, ENOSYS, 0, {}, "the owner and group"},
        {"no attributes", FsStep::CopyAttributes, ENOTSUP, 0, {}, "the extended attributes"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FaultyFileSystem fs;
        fs.FailFrom(c.step, 1, c.err);
        CopyOptions options;
        options.moving = true;
        std::set<QString> notes;
        options.unkept = [&](const QString&, const QString& what) { notes.insert(what); };
        const QString folder = tree.AddFolder(QStringLiteral("to%1").arg(++n));
        QString made;
        const FsResult result = fs.CopyToTemporary(tree.path("src"), folder, options, &made);
        EXPECT_EQ(result.number, c.number);
        EXPECT_TRUE(result.description.startsWith(c.failure)) << result.description.toStdString();
        EXPECT_EQ(notes, c.note ? std::set<QString>{c.note} : std::set<QString>{});
        if (c.number != 0) {
            EXPECT_TRUE(fs.ListFolder(folder).empty());
            continue;
        }
        EXPECT_EQ(ReadBytes(made + "/a"), "same");
        EXPECT_EQ(ReadBytes(made + "/b"), "same");
        EXPECT_EQ(LookAt(made + "/a").st_ino == LookAt(made + "/b").st_ino,
                  c.step != FsStep::MakeHardLink);
        EXPECT_TRUE(S_ISFIFO(LookAt(made + "/pipe").st_mode));
    }
}

}  // namespace
}  // namespace korvane
