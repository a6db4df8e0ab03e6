#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "common/platform/FileSystem.h"
#include "support/FatMount.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

constexpr qint64 kMiB = qint64(1) << 20;

struct stat LookAt(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A file with holes is copied with its holes: only its data takes room in the copy, which reads
// the same as its source to its last byte, trailing hole included. So it is within a file
// system, where a copy inside the kernel would fill the holes, and onto another one (/dev/shm,
// where a filled hole takes memory), where the data goes through a buffer. FAT has no holes: the
// copy there holds the zeros, also where the file system will not lengthen a file by truncation.
TEST(SparseCopy, AFileWithHolesKeepsThemInItsCopy) {
    struct Case {
        const char* what;
        std::vector<std::pair<qint64, qint64>> data;  // where each stretch of data lies, its length
        qint64 size;
    };
    const Case cases[] = {
        {"a hole, then data to the end", {{4 * kMiB, 64 << 10}}, 4 * kMiB + (64 << 10)},
        {"data, then a hole to the end", {{0, 64 << 10}}, 10 * kMiB},
        {"data between holes", {{1 * kMiB, 8 << 10}, {5 * kMiB, 12 << 10}}, 10 * kMiB},
        {"nothing but a hole", {}, 10 * kMiB},
    };
    struct Place {
        QString folder;
        bool holes;  // the file system keeps holes
    };
    TempTree tree;
    std::vector<Place> places = {{tree.AddFolder(QStringLiteral("copies")), true}};
    QTemporaryDir shm(QStringLiteral("/dev/shm/korvane-sparse-XXXXXX"));
    struct stat here {};
    if (shm.isValid() && ::stat(QFile::encodeName(tree.root()).constData(), &here) == 0 &&
        LookAt(shm.path()).st_dev != here.st_dev)
        places.push_back({shm.path(), true});
    else
        std::printf("no second file system (/dev/shm): copies across not tried\n");
    test::FatMount fat;
    if (fat.mounted())
        places.push_back({fat.root(), false});
    else
        std::printf("%s: copies onto FAT not tried\n", qPrintable(fat.reason()));

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = tree.AddFileOfSize(QString::number(++n), c.size);
        const int fd = ::open(QFile::encodeName(source).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        for (const auto& [at, length] : c.data) {
            const QByteArray bytes(int(length), char('a' + (at / kMiB) % 26));
            ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(length), at), length);
        }
        ::close(fd);
        const struct stat original = LookAt(source);
        ASSERT_LT(original.st_blocks * 512, c.size) << "the test file has no hole";
        for (const Place& place : places) {
            SCOPED_TRACE(place.folder.toStdString());
            FileSystem fs;
            QString made;
            const FsResult result = fs.CopyToTemporary(source, place.folder, {}, &made);
            ASSERT_TRUE(result.ok()) << result.description.toStdString();
            const struct stat copy = LookAt(made);
            EXPECT_EQ(copy.st_size, c.size);
            if (place.holes) {
                EXPECT_LE(copy.st_blocks * 512, original.st_blocks * 512 + (64 << 10));
            }
            EXPECT_TRUE(ReadBytes(made) == ReadBytes(source));
            fs.RemoveTemporary(made);
        }
    }
}

}  // namespace
}  // namespace korvane
