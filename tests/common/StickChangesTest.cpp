#include <QDir>
#include <QDirIterator>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

#include "common/platform/FileSystem.h"
#include "support/FatMount.h"
#include "support/MountTools.h"
#include "support/MountsTable.h"
#include "support/StickMount.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

// An album of six files in two levels.
QString AddAlbum(TempTree& tree, const QString& name) {
    for (const char* file : {"cover.jpg", "notes.txt", "Disc 1/01.flac", "Disc 1/02.flac",
                             "Disc 2/01.flac", "Disc 2/02.flac"})
        tree.AddFile(name + QLatin1Char('/') + QLatin1String(file), file);
    return tree.path(name);
}

// The files a folder holds at any depth, by their paths inside it, sorted.
QStringList FilesIn(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next().mid(folder.size() + 1));
    files.sort();
    return files;
}

// A folder moved onto a stick as a move across file systems puts it there: copied to a
// temporary on the stick, which is then renamed into place.
FsResult MoveOnto(FileSystem& fs, const QString& folder, const QString& target) {
    CopyOptions options;
    options.moving = true;
    QString temporary;
    const FsResult copied = fs.CopyToTemporary(
        folder, target.left(target.lastIndexOf(QLatin1Char('/'))), options, &temporary);
    return copied.ok() ? fs.Rename(temporary, target) : copied;
}

// The program stays open while one stick is unplugged and another plugged in. NTFS keeps what a
// renamed folder holds, FAT through FUSE does not (it must be put in place part by part): what
// was learnt of the NTFS stick must not be taken for the FAT stick that came with its device
// number (and, in a table of our own, its mount id) after it. Every file arrives.
TEST(StickChanges, AFolderMovedOntoFatArrivesWholeAfterAnotherStickHadItsNumbers) {
    struct Case {
        const char* numbers;
        bool ownTable;
    };
    const Case cases[] = {
        {"a mount id and device number of a table of our own", true},
        {"the device number the kernel gives again", false},
    };
    TempTree tree;
    FileSystem fs;
    const QStringList album = FilesIn(AddAlbum(tree, QStringLiteral("album")));
    QStringList skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        std::optional<test::MountsTable> table;
        if (c.ownTable)
            table.emplace();
        dev_t ntfsDevice = 0;
        {
            const test::StickMount ntfs(test::StickKind::Ntfs, 32, true);
            if (!ntfs.mounted()) {
                skipped.push_back(ntfs.reason());
                continue;
            }
            if (table)
                table->Mount(ntfs.root(), 45, "fuse /images/ntfs.img");
            ntfsDevice = test::DeviceOf(ntfs.root());
            ASSERT_TRUE(MoveOnto(fs, tree.path(QStringLiteral("album")), ntfs.root() + "/first")
                            .ok());
            EXPECT_EQ(FilesIn(ntfs.root() + "/first"), album);
            if (table)
                table->Unmount(ntfs.root());
        }
        const test::FatMount fat;
        if (!fat.mounted()) {
            skipped.push_back(fat.reason());
            continue;
        }
        if (table) {
            table->Mount(fat.root(), 45, "fuse.fusefat fusefat");
        } else if (test::DeviceOf(fat.root()) != ntfsDevice) {
            skipped.push_back(QStringLiteral("the kernel gave the FAT stick another device number"));
            continue;
        }
        const QString second = AddAlbum(tree, QStringLiteral("second"));
        const FsResult moved = MoveOnto(fs, second, fat.root() + "/second");
        ASSERT_TRUE(moved.ok()) << moved.description.toStdString();
        EXPECT_EQ(FilesIn(fat.root() + "/second"), album);
    }
    if (skipped.size() == qsizetype(std::size(cases)))
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// A folder is cleared once of what killed runs of the program left there; a stick plugged in
// where another was may hold such leftovers in a folder of the same name, and they go when the
// program next writes there.
TEST(StickChanges, AFolderMetOnAnotherStickIsClearedOfLeftoversAgain) {
    TempTree tree;
    test::MountsTable table;
    FileSystem fs;
    const QString stick = tree.AddFolder(QStringLiteral("stick"));
    const QString music = tree.AddFolder(QStringLiteral("stick/Music"));
    table.Mount(stick, 45, "fuse /images/ntfs.img");
    QString made;
    int fd = -1;
    ASSERT_TRUE(fs.CreateTemporaryFile(music, 0644, &made, &fd).ok());
    ::close(fd);
    ASSERT_TRUE(fs.RemoveTemporary(made).ok());

    // <prefix><system>-<pid>-<start>-<six characters>: the same process id with another start
    // is a run that ended.
    const QStringList mark = made.mid(made.lastIndexOf(QLatin1Char('/')) + 10).split('-');
    ASSERT_EQ(mark.size(), 4) << made.toStdString();
    const QString leftover = ".korvane-" + mark[0] + "-" + mark[1] + "-1-Rr0000";
    // Swapping the sticks takes a moment.
    table.Unmount(stick);
    table.Mount(stick, 45, "fuse.fusefat fusefat");
    tree.AddFile("stick/Music/" + leftover, "x");
    QThread::msleep(150);

    ASSERT_TRUE(fs.CreateTemporaryFile(music, 0644, &made, &fd).ok());
    ::close(fd);
    ASSERT_TRUE(fs.RemoveTemporary(made).ok());
    EXPECT_TRUE(fs.ListFolder(music).empty());
}

}  // namespace
}  // namespace korvane
