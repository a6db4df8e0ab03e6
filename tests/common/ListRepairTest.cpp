/*
 * Tests RepairListEndMark, which ends a list file with a "*EOF" mark line. Each case writes a
 * list, repairs it through a FaultyFileSystem, then compares every byte and the permission bits. A
 * second test fails one file-system step at a time and checks that the list and its folder stay as
 * they were.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/ListRepair.h"
#include "support/FaultyFileSystem.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::FsStep;

// Gives "<missing>" when the file cannot be opened, so a list the repair deleted fails the
// comparison instead of reading as empty.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ListRepair, AddsTheMarkAndKeepsEveryByte) {
    test::TempTree tree;
    test::FaultyFileSystem fs;
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // When the last line has no end, the list's own line end goes before the mark: "a\r\nb" gains
    // "\r\n" and then "*EOF". An empty list gets only the mark.
    const Case cases[] = {
        {"a\r\nb", "a\r\nb\r\n*EOF"},
        {"a\r\nb\r\n", "a\r\nb\r\n*EOF"},
        {"a\nb\n", "a\nb\n*EOF"},
        {"a\r\n\r\n", "a\r\n\r\n*EOF"},
        // A list with CR line ends gets no empty line before its mark.
        {"a\rb\r", "a\rb\r*EOF"},
        {"\xe9t\xe9\r\n\xff", "\xe9t\xe9\r\n\xff\r\n*EOF"},
        {"", "*EOF"},
    };
    for (const Case& c : cases) {
        const QString list = tree.AddFile(QStringLiteral("list.txt"), c.before);
        // Set before each repair and checked after it, so the rewritten list must keep its
        // permission bits.
        tree.SetMode(QStringLiteral("list.txt"), 0640);
        ASSERT_TRUE(RepairListEndMark(fs, list).ok());
        EXPECT_EQ(Read(list), c.after);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }

    // A link leads to its list, which is repaired in place; the link stays a link.
    const QString real = tree.AddFile(QStringLiteral("real.txt"), "x\r\n");
    const QString link = tree.AddLink(QStringLiteral("link.txt"), real);
    ASSERT_TRUE(RepairListEndMark(fs, link).ok());
    EXPECT_EQ(Read(real), "x\r\n*EOF");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(ListRepair, AFailedRepairLeavesTheListAsItWas) {
    test::TempTree tree;
    test::FaultyFileSystem fs;
    const QString list = tree.AddFile(QStringLiteral("list.txt"), "a\r\nb");
    for (const FsStep step : {FsStep::CreateTemporary, FsStep::Flush, FsStep::Close}) {
        fs.Reset();
        fs.FailNth(step, 1, step == FsStep::CreateTemporary ? EACCES : ENOSPC);
        EXPECT_FALSE(RepairListEndMark(fs, list).ok());
        EXPECT_EQ(Read(list), "a\r\nb");
    }
    // Hidden files are listed too, so a temporary file left behind by a failed step would show up
    // here.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.txt")});
}

}  // namespace
}  // namespace korvane
