/*
 * Tests ShortcutFileTargets::ReadTarget. It returns a shortcut's target through its out-parameter
 * and reports failure in the FsResult number. A .lnk gives its link target and a .url gives the
 * URL of its [InternetShortcut] section, whatever the case of the extension. A file in neither
 * format, or a missing file, gives an error number.
 */
#include <gtest/gtest.h>

#include "shell/InternetShortcut.h"
#include "shell/ShellLink.h"
#include "shell/ShortcutTargets.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

TEST(ShortcutFileTargets, ReadsLinkTargetsAndWebAddresses) {
    test::TempTree tree;
    ShellLink link = ShellLink::Create();
    QString why;
    ASSERT_TRUE(link.SetTarget(QStringLiteral("/home/u/My Music/a#1.mp3"), QString(), &why));
    const QString lnk = tree.AddFile(QStringLiteral("song.LNK"), link.Serialize());
    // The URL of the section that comes first is ignored; only the [InternetShortcut] one counts.
    const QString url = tree.AddFile(QStringLiteral("site.Url"),
                                     "[Other]\r\nURL=wrong\r\n[InternetShortcut]\r\n"
                                     "URL=https://example.com/a?b=1\r\n");
    const QString text = tree.AddFile(QStringLiteral("plain.lnk"), "not a link");

    ShortcutFileTargets targets;
    QString target;
    ASSERT_TRUE(targets.ReadTarget(lnk, &target).ok());
    EXPECT_EQ(target, QStringLiteral("/home/u/My Music/a#1.mp3"));
    ASSERT_TRUE(targets.ReadTarget(url, &target).ok());
    EXPECT_EQ(target, QStringLiteral("https://example.com/a?b=1"));
    EXPECT_EQ(targets.ReadTarget(text, &target).number, kErrInvalidFileFormat);
    // A failed read leaves the target empty.
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(targets.ReadTarget(tree.path(QStringLiteral("gone.lnk")), &target).number,
              kErrFileNotFound);
}

// Whichever system wrote it, an internet shortcut's lines end with CR LF, LF or CR alone.
TEST(ShortcutFileTargets, AnInternetShortcutGivesItsAddressWhateverItsLineEnds) {
    // In every case the file has three lines, even when the last line has no break after it.
    const std::pair<const char*, QByteArray> cases[] = {
        {"CR LF", "[InternetShortcut]\r\nURL=https://example.com/\r\nIconIndex=1\r\n"},
        {"LF", "[InternetShortcut]\nURL=https://example.com/\nIconIndex=1\n"},
        {"CR", "[InternetShortcut]\rURL=https://example.com/\rIconIndex=1\r"},
        {"mixed, no last break", "[InternetShortcut]\rURL=https://example.com/\r\nIconIndex=1"},
    };
    test::TempTree tree;
    ShortcutFileTargets targets;
    for (const auto& [ends, bytes] : cases) {
        SCOPED_TRACE(ends);
        QString target;
        ASSERT_TRUE(
            targets.ReadTarget(tree.AddFile(QStringLiteral("site.url"), bytes), &target).ok());
        EXPECT_EQ(target, QStringLiteral("https://example.com/"));
        EXPECT_EQ(InternetShortcutText::Parse(bytes).LineCount(), 3);
    }
}

}  // namespace
}  // namespace korvane
