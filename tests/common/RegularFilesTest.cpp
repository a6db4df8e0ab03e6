/*
 * Checks ReadSmallFileAt against a descriptor for the temporary folder. A regular file of at most
 * the byte bound is read whole. A larger file, a symbolic link and an absent name each give their
 * own result and leave the buffer empty. Each object from test::StandIns that can be created is
 * reported NotAFile, and what FootingOf records for it stays unchanged.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include "common/platform/PathBytes.h"
#include "common/platform/RegularFiles.h"
#include "support/NotAFile.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Whatever stands under the name, a small-file read ends at once and leaves it as it was.
TEST(RegularFilesTest, OnlyARegularFileWithinTheBoundIsRead) {
    test::TempTree tree;
    tree.AddFile(QStringLiteral("small"), "twelve bytes");
    // 13 bytes is one past the bound of 12 used below, so this file must give TooLarge, while the
    // 12-byte "small" fits exactly.
    tree.AddFile(QStringLiteral("large"), QByteArray(13, 'x'));
    // The link points at a regular file within the bound, yet the read must report NotAFile, so
    // the link is not followed.
    tree.AddLink(QStringLiteral("link to small"), QStringLiteral("small"));
    const int folder =
        ::open(EncodePathBytes(tree.root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    struct Case {
        const char* name;
        SmallFileRead read;
    };
    const Case cases[] = {
        {"small", SmallFileRead::Read},
        {"large", SmallFileRead::TooLarge},
        {"link to small", SmallFileRead::NotAFile},
        {"none", SmallFileRead::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray content;
        EXPECT_EQ(ReadSmallFileAt(folder, c.name, 12, &content), c.read);
        EXPECT_EQ(content, c.read == SmallFileRead::Read ? QByteArray("twelve bytes") : QByteArray());
    }
    for (const test::StandIn& standIn : test::StandIns(true)) {
        SCOPED_TRACE(standIn.name);
        const QString name = QStringLiteral("stand-in %1").arg(standIn.name);
        // An object that cannot be created here is skipped rather than failed.
        if (!test::PutStandIn(tree, name, standIn))
            continue;
        const test::Footing before = test::FootingOf(tree.path(name));
        QByteArray content;
        // The 1 MiB bound is far above any size here, so only the kind of object decides the
        // result.
        EXPECT_EQ(ReadSmallFileAt(folder, EncodePathBytes(name), 1 << 20, &content),
                  SmallFileRead::NotAFile);
        EXPECT_EQ(test::FootingOf(tree.path(name)), before);
    }
    ::close(folder);
}

}  // namespace
}  // namespace korvane
