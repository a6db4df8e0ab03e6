/*
 * Tests the reading of executable headers. `GetExeInfo` fills a version text and an OS text from a
 * PE image's version record, and `GetFileExeType` names the file's format. Images come from
 * `test::BuildPe`, with `PeSpec` fields changed per case, and are read through `BufferSource` or
 * from files on disk. Further cases cut and scramble a good image and check only that both readers
 * return. Missing files and named pipes give empty texts.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>

#include "PeBuilder.h"
#include "results/ExeInfo.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::BuildPe;
using test::PeSpec;

// Runs `GetExeInfo` over bytes in memory, returns the version text and hands back the OS text only
// when a pointer is given.
QString VersionOf(const QByteArray& bytes, QString* os = nullptr) {
    QString version;
    QString osText;
    GetExeInfo(BufferSource(bytes), version, osText);
    if (os)
        *os = osText;
    return version;
}

TEST(ExeInfoTest, ReadsTheVersionAndOsOfAVersionRecord) {
    QString os;
    EXPECT_EQ(VersionOf(BuildPe(), &os), "6.1.7601.17514");
    EXPECT_EQ(os, "NT_WINDOWS32");

    PeSpec spec;
    // The version words are shown as their 16-bit halves: 0x00058000 gives "5.32768" and a zero
    // low word gives "0.0".
    spec.fileVersionMS = 0x00058000;
    spec.fileVersionLS = 0;
    // An OS value with no name leaves the OS text empty while the version is still read.
    spec.fileOS = 0x50000;
    EXPECT_EQ(VersionOf(BuildPe(spec), &os), "5.32768.0.0");
    EXPECT_EQ(os, "");

    // A block reported larger than the cap is still read (only its first 64,000 bytes).
    spec = {};
    spec.reportedVersionSize = 1'000'000;
    EXPECT_EQ(VersionOf(BuildPe(spec)), "6.1.7601.17514");

    spec = {};
    // With no version record both texts stay empty, and a text file that is not an executable
    // gives an empty version as well.
    spec.withVersion = false;
    EXPECT_EQ(VersionOf(BuildPe(spec), &os), "");
    EXPECT_EQ(os, "");
    EXPECT_EQ(VersionOf("just some text\n", &os), "");
}

TEST(ExeInfoTest, VersionWordsAndOsTexts) {
    // Each 32-bit word is split into its high and low 16 bits, written in decimal: 0x00060001
    // gives "6.1" and 0xFFFFFFFF gives "65535.65535".
    EXPECT_EQ(CalcVersionText(0x00060001), "6.1");
    EXPECT_EQ(CalcVersionText(0x1DB1446A), "7601.17514");
    EXPECT_EQ(CalcVersionText(0xFFFFFFFF), "65535.65535");
    EXPECT_EQ(FileOSText(0), "BASE");
    EXPECT_EQ(FileOSText(0x10004), "DOS_WINDOWS32");
    EXPECT_EQ(FileOSText(0x40000), "NT/2000");
    // A value with no known name gives an empty text rather than a number.
    EXPECT_EQ(FileOSText(7), "");
}

TEST(ExeInfoTest, ExeTypeFromTheHeaders) {
    PeSpec console;
    // Subsystem 3 makes the image a console program, and its type is "Win32" without the version
    // that the windowed image gets.
    console.subsystem = 3;
    // Only the "MZ" signature and zeros: with no pointer to a newer header the file counts as DOS.
    QByteArray dos(64, '\0');
    dos[0] = 'M';
    dos[1] = 'Z';
    QByteArray ne(0x100, '\0');
    ne[0] = 'M';
    ne[1] = 'Z';
    // The 32-bit value at 0x3C points to offset 0x80, where the "NE" header starts. Its bytes at
    // +0x3E and +0x3F, 10 and 3, come out as "v3.10".
    test::PutU32(ne, 0x3C, 0x80);
    ne[0x80] = 'N';
    ne[0x81] = 'E';
    ne[0x80 + 0x3E] = 10;
    ne[0x80 + 0x3F] = 3;
    // The ELF literals are split after "\x7F" because a hex escape would otherwise swallow the
    // following letter "E". The fifth byte, 1 or 2, selects 32-bit or 64-bit.
    struct Case {
        const char* label;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"windowed PE", BuildPe(), "Win32, v4.00"},
        {"console PE", BuildPe(console), "Win32"},
        {"NE", ne, "Win16, v3.10"},
        {"plain MZ", dos, "DOS"},
        {"ELF 64",
         QByteArray("\x7F"
                    "ELF\x02\x01\x01",
                    7),
         "ELF 64-bit"},
        {"ELF 32",
         QByteArray("\x7F"
                    "ELF\x01\x01\x01",
                    7),
         "ELF 32-bit"},
        {"text", "hello", ""},
        {"empty", QByteArray(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GetFileExeType(BufferSource(c.bytes)), QString::fromLatin1(c.expected));
    }
}

// Every third length of a good image is tried. The version is either missing or whole, never
// partly read, and the type reader is called only to show that it returns.
TEST(ExeInfoTest, TruncatedOrGarbledFilesGiveEmptyCellsNeverACrash) {
    const QByteArray pe = BuildPe();
    // Every truncation of a good image.
    for (int length = 0; length < pe.size(); length += 3) {
        SCOPED_TRACE(length);
        QString version;
        QString os;
        GetExeInfo(BufferSource(pe.left(length)), version, os);
        EXPECT_TRUE(version.isEmpty() || version == "6.1.7601.17514");
        (void)GetFileExeType(BufferSource(pe.left(length)));
    }
    // Random bytes over every field of a good image, and wholly random files.
    QRandomGenerator random(4242);
    // The fixed seed makes every run try the same 2000 images. Each round overwrites 1 to 8 bytes
    // of the good image; every fourth round uses instead a random file of up to 599 bytes that
    // starts with "MZ", so header parsing is reached.
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = pe;
        const int flips = 1 + int(random.bounded(8));
        for (int i = 0; i < flips; ++i)
            bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        if (round % 4 == 0) {
            bytes = QByteArray(int(random.bounded(600)), '\0');
            for (auto& b : bytes)
                b = char(random.bounded(256));
            if (bytes.size() > 2) {
                bytes[0] = 'M';
                bytes[1] = 'Z';
            }
        }
        QString version;
        QString os;
        GetExeInfo(BufferSource(bytes), version, os);
        (void)GetFileExeType(BufferSource(bytes));
    }
}

TEST(ExeInfoTest, ReadsFilesOnDiskButNotPipes) {
    test::TempTree tree;
    const QString exe = tree.AddFile("tool.exe", BuildPe());
    QString version;
    QString os;
    // The path form of `GetExeInfo` opens the file itself.
    GetExeInfo(exe, version, os);
    EXPECT_EQ(version, "6.1.7601.17514");
    EXPECT_EQ(GetFileExeType(exe), "Win32, v4.00");
    // `version` still holds the earlier result here, so an empty result shows that a failed read
    // clears the output.
    GetExeInfo(tree.path("missing.exe"), version, os);
    EXPECT_EQ(version, "");
    EXPECT_EQ(GetFileExeType(tree.path("missing.exe")), "");

    // A pipe is never opened: reading it would wait for a writer.
    const QString pipe = tree.path("pipe.exe");
    // Creates a named pipe that no process writes to; reading it would block the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    GetExeInfo(pipe, version, os);
    EXPECT_EQ(version, "");
    EXPECT_EQ(GetFileExeType(pipe), "");
}

}  // namespace
}  // namespace korvane
