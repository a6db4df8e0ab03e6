/*
 * Tests the shell link reader and writer on bytes assembled by LinkBytes. It covers parsing into
 * ShellLink, reading the target, texts, icon location, show command and hot key, and serializing
 * back. Edits go through the Set methods and are checked by serializing and parsing again, often
 * byte for byte against the original. The reader is also fed truncated, bit-flipped, random and
 * oversized inputs through ReadEverything. That helper calls every getter and checks that an
 * intact link round-trips and a broken one names its problem.
 */
#include <gtest/gtest.h>

#include <random>

#include "shell/LinkBytes.h"
#include "shell/ShellLink.h"

namespace korvane {
namespace {

using test::EnvironmentBlock;
using test::LinkBytes;
using test::LocalLinkInfo;
using test::NetworkLinkInfo;
using test::OpaqueBlock;

// Slots of LinkBytes::texts; kIcon is the last text written before the extra blocks, which the
// truncation test relies on.
constexpr int kDescription = 0, kRelative = 1, kWorkingDir = 2, kArguments = 3, kIcon = 4;

// A link as an older program writes it: ANSI texts in Windows-1252, a target ID list, the
// local path split into base and suffix, a tracker and a Vista ID-list block, and bytes after
// the terminal block.
LinkBytes AnsiLink() {
    LinkBytes link;
    link.unicode = false;
    link.idList = QByteArray::fromHex("14001F50E04FD020EA3A6910A2D808002B30309D");
    link.linkInfo = LocalLinkInfo("C:\\test\\", "a.txt");
    link.texts[kDescription] = QByteArray("Caf\xE9 \x80 notes");
    link.texts[kRelative] = QByteArray("..\\test\\a.txt");
    link.texts[kWorkingDir] = QByteArray("C:\\test");
    link.texts[kArguments] = QByteArray("/q \"x y\"");
    link.texts[kIcon] = QByteArray("C:\\icons\\a.ico");
    link.iconIndex = 3;
    link.showCommand = 3;
    link.hotKey = 0x0646;
    // Both blocks are kept as opaque bytes; the target test checks that SetTarget drops them.
    link.blocks = {OpaqueBlock(0xA0000003, 0x60), OpaqueBlock(0xA000000C, 0x1A)};
    // The tail must come back unchanged from every edit, as later tests check with endsWith.
    link.tail = QByteArray("\0\0\0\0XYZ", 7);
    return link;
}

struct ReadCase {
    const char* what;
    LinkBytes link;
    QString target;
};

// Each case stores the target in a different way, paired with the text Target must return.
std::vector<ReadCase> ReadCases() {
    std::vector<ReadCase> cases;
    cases.push_back(
        {"ANSI link with a split local path", AnsiLink(), QStringLiteral("C:\\test\\a.txt")});

    LinkBytes unicodeInfo;
    // The ANSI path is a placeholder; the Unicode path given as the third argument is what Target
    // returns.
    unicodeInfo.linkInfo =
        LocalLinkInfo("/home/__/____.txt", "", QStringLiteral("/home/ана/файл.txt"));
    cases.push_back({"Unicode local path", unicodeInfo, QStringLiteral("/home/ана/файл.txt")});

    LinkBytes network;
    // Target joins share and suffix with one backslash: "\\server\\share" and "docs\\x.txt" give
    // "\\server\\share\\docs\\x.txt".
    network.linkInfo = NetworkLinkInfo("\\\\server\\share", "docs\\x.txt");
    cases.push_back(
        {"network share and suffix", network, QStringLiteral("\\\\server\\share\\docs\\x.txt")});

    LinkBytes environment;
    environment.flags = ShellLink::HasExpString;
    environment.blocks = {EnvironmentBlock(0xA0000001, QStringLiteral("%HOME%/bin/tool"))};
    cases.push_back({"environment target only", environment, QStringLiteral("%HOME%/bin/tool")});

    LinkBytes relative;
    relative.SetText(kRelative, QStringLiteral(".\\a.exe"));
    cases.push_back({"relative path only", relative, QStringLiteral(".\\a.exe")});

    LinkBytes ignoredInfo;
    // ForceNoLinkInfo makes the reader ignore the stored path C:\old.txt and fall back to the
    // relative path.
    ignoredInfo.flags = ShellLink::ForceNoLinkInfo;
    ignoredInfo.linkInfo = LocalLinkInfo("C:\\old.txt", "");
    ignoredInfo.SetText(kRelative, QStringLiteral("new.txt"));
    cases.push_back({"link information to be ignored", ignoredInfo, QStringLiteral("new.txt")});

    LinkBytes noFile;
    // An ID list alone gives no file path, so Target is empty.
    noFile.idList = QByteArray::fromHex("14001F50E04FD020EA3A6910A2D808002B30309D");
    cases.push_back({"a target that is no file", noFile, QString()});
    return cases;
}

// Every case must parse intact, give its target, and serialize to the very bytes it came from.
TEST(ShellLinkTest, ReadsWhatOtherProgramsWriteAndWritesItBackUnchanged) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = c.link.Build();
        const ShellLink link = ShellLink::Parse(bytes);
        ASSERT_TRUE(link.IsIntact()) << link.Problem().toStdString();
        EXPECT_EQ(link.Target(), c.target);
        EXPECT_EQ(link.Serialize(), bytes);
    }

    const ShellLink ansi = ShellLink::Parse(AnsiLink().Build());
    // The ANSI description is read as Windows-1252, so bytes E9 and 80 become é and €.
    EXPECT_EQ(ansi.Text(LinkText::Description), QStringLiteral("Café € notes"));
    EXPECT_EQ(ansi.Text(LinkText::WorkingDir), QStringLiteral("C:\\test"));
    EXPECT_EQ(ansi.Text(LinkText::Arguments), QStringLiteral("/q \"x y\""));
    // The icon path and index are joined by a comma: C:\icons\a.ico and index 3 give
    // "C:\icons\a.ico,3".
    EXPECT_EQ(ansi.IconLocation(), QStringLiteral("C:\\icons\\a.ico,3"));
    EXPECT_EQ(ansi.ShowCommand(), 3u);
    // 0x0646 reads as Ctrl+Alt+F: in the high byte 06, Ctrl is 02 and Alt is 04, and the low byte
    // 46 is the F key.
    EXPECT_EQ(HotKeyText(*ansi.HotKey()), QStringLiteral("Ctrl+Alt+F"));

    // No icon file: the index alone, as the shortcut's own properties give it.
    EXPECT_EQ(ShellLink::Parse(LinkBytes().Build()).IconLocation(), QStringLiteral(",0"));
    LinkBytes iconBlock;
    iconBlock.flags = ShellLink::HasExpIcon;
    iconBlock.iconIndex = -2;
    // With HasExpIcon the icon path comes from the environment block, and the negative index is
    // kept: "%SystemRoot%\s.dll" with -2 gives "%SystemRoot%\s.dll,-2".
    iconBlock.blocks = {EnvironmentBlock(0xA0000007, QStringLiteral("%SystemRoot%\\s.dll"))};
    EXPECT_EQ(ShellLink::Parse(iconBlock.Build()).IconLocation(),
              QStringLiteral("%SystemRoot%\\s.dll,-2"));
}

// The bytes of `bytes` that differ from `original`, as offsets.
std::vector<int> Differences(const QByteArray& original, const QByteArray& bytes) {
    // Offsets past the end of the shorter array count as differing, so a change in length shows
    // up.
    std::vector<int> at;
    for (int i = 0; i < std::max(original.size(), bytes.size()); ++i) {
        if (i >= original.size() || i >= bytes.size() || original[i] != bytes[i])
            at.push_back(i);
    }
    return at;
}

TEST(ShellLinkTest, AChangedFieldLeavesEveryOtherByte) {
    const LinkBytes source = AnsiLink();
    const QByteArray original = source.Build();
    QString why;

    ShellLink hotKey = ShellLink::Parse(original);
    hotKey.SetHotKey(0x0141);
    hotKey.SetShowCommand(7);
    // Changing the show command from 3 to 7 alters the byte at offset 60. Changing the hot key
    // from 0x0646 to 0x0141 alters both bytes at 64 and 65. No other byte may move.
    EXPECT_EQ(Differences(original, hotKey.Serialize()), (std::vector<int>{60, 64, 65}));

    // A new text turns every text into Unicode; the parts before and after them stay.
    ShellLink text = ShellLink::Parse(original);
    ASSERT_TRUE(text.SetText(LinkText::Description, QStringLiteral("Ünïcode ✓"), &why));
    const QByteArray rewritten = text.Serialize();
    // textsAt is where the texts begin: the 76-byte header, a two-byte field, the ID list, two
    // more bytes and the link info. The first 24 bytes are left out of the comparison because they
    // include the flags, which gain IsUnicode.
    const qsizetype textsAt = 76 + 2 + source.idList->size() + 2 + source.linkInfo->size();
    EXPECT_EQ(rewritten.left(textsAt).mid(24), original.left(textsAt).mid(24));
    QByteArray blocks;
    for (const QByteArray& block : source.blocks)
        blocks += block;
    // The extra blocks and the tail must follow the rewritten texts unchanged.
    EXPECT_TRUE(rewritten.endsWith(blocks + source.tail));
    const ShellLink reread = ShellLink::Parse(rewritten);
    ASSERT_TRUE(reread.IsIntact());
    EXPECT_TRUE(reread.Flags() & ShellLink::IsUnicode);
    EXPECT_EQ(reread.Text(LinkText::Description), QStringLiteral("Ünïcode ✓"));
    EXPECT_EQ(reread.Text(LinkText::Arguments), QStringLiteral("/q \"x y\""));
    EXPECT_EQ(reread.Text(LinkText::RelativePath), QStringLiteral("..\\test\\a.txt"));
    EXPECT_EQ(reread.Target(), QStringLiteral("C:\\test\\a.txt"));

    // Setting the same values changes nothing.
    ShellLink same = ShellLink::Parse(original);
    ASSERT_TRUE(same.SetText(LinkText::Arguments, QStringLiteral("/q \"x y\""), &why));
    ASSERT_TRUE(same.SetIconLocation(QStringLiteral("C:\\icons\\a.ico,3"), &why));
    EXPECT_EQ(same.Serialize(), original);

    // An empty text goes away with its flag.
    ShellLink removed = ShellLink::Parse(original);
    ASSERT_TRUE(removed.SetText(LinkText::WorkingDir, QString(), &why));
    const ShellLink afterRemoval = ShellLink::Parse(removed.Serialize());
    EXPECT_FALSE(afterRemoval.Flags() & ShellLink::HasWorkingDir);
    EXPECT_EQ(afterRemoval.Text(LinkText::Arguments), QStringLiteral("/q \"x y\""));
}

// SetTarget drops the ID list, the relative path and the two opaque blocks, keeping the
// description and the tail. It writes link info only for a local path and an environment block
// only for a percent form. When both are given, Target reads back the local path.
TEST(ShellLinkTest, ANewTargetReplacesEverythingThatDescribedTheOldOne) {
    const QByteArray original = AnsiLink().Build();
    struct Case {
        const char* what;
        QString local;
        QString environment;
        QString target;  // as read back
    } cases[] = {
        {"plain path", "/home/anna/x.txt", "", "/home/anna/x.txt"},
        {"non-Latin path", "/home/анна/東京.txt", "", "/home/анна/東京.txt"},
        {"percent form with its expansion", "/home/anna/x.txt", "%HOME%/x.txt", "/home/anna/x.txt"},
        {"percent form alone", "", "%NOWHERE%/x.txt", "%NOWHERE%/x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellLink link = ShellLink::Parse(original);
        QString why;
        ASSERT_TRUE(link.SetTarget(c.local, c.environment, &why)) << why.toStdString();
        const QByteArray bytes = link.Serialize();
        const ShellLink reread = ShellLink::Parse(bytes);
        ASSERT_TRUE(reread.IsIntact()) << reread.Problem().toStdString();
        EXPECT_EQ(reread.Target(), c.target);
        const std::uint32_t flags = reread.Flags();
        EXPECT_FALSE(flags & ShellLink::HasLinkTargetIDList);
        EXPECT_FALSE(flags & ShellLink::HasRelativePath);
        EXPECT_EQ(bool(flags & ShellLink::HasLinkInfo), !c.local.isEmpty());
        EXPECT_EQ(bool(flags & ShellLink::HasExpString), !c.environment.isEmpty());
        // The tracker and the Vista ID list named the old target.
        EXPECT_FALSE(bytes.contains(OpaqueBlock(0xA0000003, 0x60)));
        EXPECT_FALSE(bytes.contains(OpaqueBlock(0xA000000C, 0x1A)));
        EXPECT_EQ(reread.Text(LinkText::Description), QStringLiteral("Café € notes"));
        EXPECT_TRUE(bytes.endsWith(QByteArray("\0\0\0\0XYZ", 7)));
    }
    ShellLink tooLong = ShellLink::Parse(original);
    QString why;
    // A percent form of 4 + 260 = 264 characters is refused.
    EXPECT_FALSE(tooLong.SetTarget(QString(), QStringLiteral("%A%/") + QString(260, 'x'), &why));
}

// The text after the last comma is the index, so "C:\x,y\a.ico,-7" keeps its inner comma in the
// path. A missing index means 0. An empty path drops HasIconLocation and reads as ",0", and a
// percent form sets HasExpIcon. An empty, non-numeric or out-of-range index is refused.
TEST(ShellLinkTest, IconLocationsSplitIntoPathAndIndex) {
    struct Case {
        QString given;
        QString read;  // empty: refused
        bool environmentBlock;
    } cases[] = {
        {"/usr/share/icons/a.png,3", "/usr/share/icons/a.png,3", false},
        {"", ",0", false},
        {",0", ",0", false},
        {",5", ",5", false},
        {"a.ico", "a.ico,0", false},
        {"C:\\x,y\\a.ico,-7", "C:\\x,y\\a.ico,-7", false},
        {"%HOME%/icons/a.png,1", "%HOME%/icons/a.png,1", true},
        {"a.ico,", "", false},
        {"a.ico,two", "", false},
        {"a.ico,99999999999", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        ShellLink link = ShellLink::Parse(AnsiLink().Build());
        QString why;
        const bool set = link.SetIconLocation(c.given, &why);
        ASSERT_EQ(set, !c.read.isEmpty());
        if (!set)
            continue;
        const ShellLink reread = ShellLink::Parse(link.Serialize());
        EXPECT_EQ(reread.IconLocation(), c.read);
        EXPECT_EQ(bool(reread.Flags() & ShellLink::HasExpIcon), c.environmentBlock);
        EXPECT_EQ(bool(reread.Flags() & ShellLink::HasIconLocation),
                  !c.read.startsWith(QLatin1Char(',')));
    }
}

TEST(ShellLinkTest, HotKeysHaveOneTextReadInAnyCaseAndOrder) {
    // Each value has one canonical text that HotKeyText writes and ParseHotKeyText reads back.
    // Modifiers are written in the order Shift, Ctrl, Alt. Keys without a name become VK plus two
    // hex digits, and values with unknown modifier bits become # plus four hex digits.
    const std::pair<std::uint16_t, const char*> canonical[] = {
        {0x0000, ""},
        {0x0141, "Shift+A"},
        {0x0230, "Ctrl+0"},
        {0x0646, "Ctrl+Alt+F"},
        {0x0770, "Shift+Ctrl+Alt+F1"},
        {0x0487, "Alt+F24"},
        {0x0624, "Ctrl+Alt+Home"},
        {0x0221, "Ctrl+PageUp"},
        {0x0665, "Ctrl+Alt+Num5"},
        {0x02BC, "Ctrl+,"},
        {0x02DB, "Ctrl+VKDB"},  // "[" has no name
        {0x0200, "Ctrl+VK00"},  // a modifier without a key
        {0x0A41, "#0A41"},      // bits no key combination has
    };
    for (const auto& [value, text] : canonical) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HotKeyText(value), QString::fromUtf8(text));
        EXPECT_EQ(ParseHotKeyText(QString::fromUtf8(text)), value);
    }
    // Reading ignores case, modifier order, spaces around parts and a repeated modifier. For
    // example, "CTRL + SHIFT + f12" gives 0x037B: Shift and Ctrl make the high byte 03, and F12 is
    // 7B, eleven past F1's 70.
    const std::pair<const char*, std::uint16_t> variants[] = {
        {"alt+ctrl+f", 0x0646}, {"CTRL + SHIFT + f12", 0x037B}, {" Shift+a ", 0x0141},
        {"ctrl+home", 0x0224},  {"Alt+alt+X", 0x0458},
    };
    for (const auto& [text, value] : variants)
        EXPECT_EQ(ParseHotKeyText(QString::fromUtf8(text)), value) << text;
    // Refused: a missing or nameless key, an unknown modifier, function keys outside F1 to F24,
    // two-letter keys, modifiers alone and a non-ASCII key.
    for (const char* bad :
         {"Ctrl+", "Ctrl+[", "Ctrl+]", "Win+A", "F25", "F0", "Ctrl+AB", "+", "Ctrl+Alt", "Ctrl+é"})
        EXPECT_FALSE(ParseHotKeyText(QString::fromUtf8(bad))) << bad;
}

TEST(ShellLinkTest, ANewLinkHoldsWhatWasSetInIt) {
    // A created link starts intact, with show command 1 and no description, as the reread below
    // checks.
    ShellLink link = ShellLink::Create();
    ASSERT_TRUE(link.IsIntact());
    QString why;
    ASSERT_TRUE(link.SetTarget(QStringLiteral("/usr/bin/gimp"), QString(), &why));
    ASSERT_TRUE(link.SetText(LinkText::Arguments, QStringLiteral("--new"), &why));
    ASSERT_TRUE(link.SetText(LinkText::WorkingDir, QStringLiteral("/tmp"), &why));
    ASSERT_TRUE(link.SetIconLocation(QStringLiteral("/usr/share/gimp.png,2"), &why));
    link.SetHotKey(*ParseHotKeyText(QStringLiteral("Ctrl+Alt+G")));
    const ShellLink reread = ShellLink::Parse(link.Serialize());
    ASSERT_TRUE(reread.IsIntact());
    EXPECT_EQ(reread.Target(), QStringLiteral("/usr/bin/gimp"));
    EXPECT_EQ(reread.Text(LinkText::Arguments), QStringLiteral("--new"));
    EXPECT_EQ(reread.Text(LinkText::Description), QString());
    EXPECT_EQ(reread.IconLocation(), QStringLiteral("/usr/share/gimp.png,2"));
    EXPECT_EQ(reread.ShowCommand(), 1u);
    EXPECT_EQ(HotKeyText(*reread.HotKey()), QStringLiteral("Ctrl+Alt+G"));
}

// What the program does with a link's fields: a read field is text, an unreadable one empty;
// only an intact link may be written, and what it writes reads back the same.
void ReadEverything(const QByteArray& bytes) {
    // The getters run on every input only so that they read; only the checks below use results.
    const ShellLink link = ShellLink::Parse(bytes);
    (void)link.Target();
    for (int i = 0; i < 5; ++i)
        (void)link.Text(LinkText(i));
    (void)link.IconLocation();
    (void)link.ShowCommand();
    if (const auto key = link.HotKey()) {
        (void)HotKeyText(*key);
    }
    // Bytes not taken as a link must yield no target.
    if (!link.IsLink()) {
        EXPECT_FALSE(link.Target());
    }
    if (link.IsIntact()) {
        // An intact link must serialize to bytes that parse intact again, with the same target and
        // arguments.
        const ShellLink again = ShellLink::Parse(link.Serialize());
        EXPECT_TRUE(again.IsIntact());
        EXPECT_EQ(again.Target(), link.Target());
        EXPECT_EQ(again.Text(LinkText::Arguments), link.Text(LinkText::Arguments));
    } else {
        EXPECT_FALSE(link.Problem().isEmpty());
    }
}

TEST(ShellLinkTest, DamagedAndHostileFilesNeverReadOutsideTheirBytes) {
    // The samples are a local link carrying both environment blocks, a network link, and the plain
    // ANSI link with its tail.
    LinkBytes full = AnsiLink();
    full.linkInfo = LocalLinkInfo("C:\\a\\", "b.txt", QStringLiteral("C:\\a\\b.txt"));
    full.flags = ShellLink::HasExpString | ShellLink::HasExpIcon;
    full.blocks.push_back(EnvironmentBlock(0xA0000001, QStringLiteral("%X%\\b.txt")));
    full.blocks.push_back(EnvironmentBlock(0xA0000007, QStringLiteral("%X%\\i.ico")));
    LinkBytes network;
    network.linkInfo = NetworkLinkInfo("\\\\s\\share", "d\\x");
    network.SetText(kDescription, QStringLiteral("net"));
    const QByteArray samples[] = {full.Build(), network.Build(), AnsiLink().Build()};

    // Cut at every length: the parts before the cut still read.
    for (const QByteArray& sample : samples) {
        for (qsizetype length = 0; length <= sample.size(); ++length)
            ReadEverything(sample.left(length));
    }
    // Cut inside the icon text, the last text before the blocks.
    const LinkBytes ansi = AnsiLink();
    const qsizetype afterTexts = ansi.blocks[0].size() + ansi.blocks[1].size() + ansi.tail.size();
    // afterTexts is the length of the blocks and tail, so cutting 5 more bytes ends the input
    // inside the icon text. The link is then not intact, yet the target, stored before the texts,
    // still reads and the icon text reads as absent.
    const ShellLink cutInTexts =
        ShellLink::Parse(samples[2].left(samples[2].size() - afterTexts - 5));
    EXPECT_FALSE(cutInTexts.IsIntact());
    EXPECT_EQ(cutInTexts.Target(), QStringLiteral("C:\\test\\a.txt"));
    EXPECT_FALSE(cutInTexts.Text(LinkText::IconLocation));

    // Every bit flipped, one at a time.
    for (const QByteArray& sample : samples) {
        for (qsizetype i = 0; i < sample.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray flipped = sample;
                flipped[i] = char(flipped[i] ^ (1 << bit));
                ReadEverything(flipped);
            }
        }
    }

    // Seeded random bytes, behind a valid header and alone.
    std::mt19937 random(20260613);
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds put random bytes behind the first 76 bytes of a valid link; even rounds use
        // random bytes alone.
        QByteArray bytes = round % 2 ? samples[0].left(76) : QByteArray();
        const int length = int(random() % 700);
        for (int i = 0; i < length; ++i)
            bytes.append(char(random() & 0xFF));
        ReadEverything(bytes);
    }

    // Huge counts, sizes and offsets at every four-byte and two-byte place.
    for (const QByteArray& sample : samples) {
        for (qsizetype at = 0; at + 4 <= sample.size(); ++at) {
            // Each value is written little-endian at every offset, then 0xFFFF alone at the same
            // offset, to hit every count, size and offset field.
            for (const std::uint32_t huge : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00010000u}) {
                QByteArray bytes = sample;
                for (int i = 0; i < 4; ++i)
                    bytes[at + i] = char((huge >> (8 * i)) & 0xFF);
                ReadEverything(bytes);
                QByteArray shorter = sample;
                shorter[at] = char(0xFF);
                shorter[at + 1] = char(0xFF);
                ReadEverything(shorter);
            }
        }
    }

    // Over the size limit: refused whole.
    QByteArray large = samples[2];
    // Appending kMaxFileSize zeros puts the input over the limit, so it is refused whole: not a
    // link, with no target and no hot key.
    large.append(QByteArray(ShellLink::kMaxFileSize, '\0'));
    const ShellLink refused = ShellLink::Parse(large);
    EXPECT_FALSE(refused.IsLink());
    EXPECT_FALSE(refused.Target());
    EXPECT_FALSE(refused.HotKey());
}

// All 256 bytes decode and encode back losslessly, with 0x80 as €, 0x9F as U+0178 and 0xE9 mapping
// to itself. A character with no Windows-1252 byte becomes "?" and clears lossless.
TEST(ShellLinkTest, Windows1252CoversItsWholeRange) {
    QByteArray all;
    for (int c = 0; c < 256; ++c)
        all.append(char(c));
    const QString text = DecodeWindows1252(all.constData(), all.size());
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    bool lossless = false;
    EXPECT_EQ(EncodeWindows1252(text, &lossless), all);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(EncodeWindows1252(QStringLiteral("a東b"), &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
}

}  // namespace
}  // namespace korvane
