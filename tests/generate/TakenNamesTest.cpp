#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "generate/TakenNames.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// A name holding bytes that are not UTF-8 is taken by itself and by the names that differ from
// it only in letter case, and by no name that differs in those bytes.
TEST(TakenNamesTest, ANameThatIsNotUtf8IsTakenOnlyByItsCaseVariants) {
    test::TempTree tree;
    const QString folder = tree.AddFolder(QStringLiteral("dst"));
    const QString held = DecodePathBytes("Caf\xe9.txt");
    const int fd =
        ::open(EncodePathBytes(folder + "/" + held).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct Case {
        QByteArray asked;
        QString takenBy;
    };
    const Case cases[] = {
        {"Caf\xe9.txt", held}, {"caf\xe9.txt", held}, {"CAF\xe9.TXT", held},
        {"Caf\xe8.txt", ""},   {"caf\xe8.txt", ""},   {"Caf\xe9\xe9.txt", ""},
    };
    FileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.toHex().toStdString());
        TakenNames names(fs);
        EXPECT_EQ(names.Find(folder + "/" + DecodePathBytes(c.asked)), c.takenBy);
    }
}

}  // namespace
}  // namespace korvane
