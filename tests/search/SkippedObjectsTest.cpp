// The name check and the All Users notice of the folder walks, and names ending in a blank.
#include <fcntl.h>
#include <unistd.h>

#include "common/platform/PathBytes.h"
#include "search/SearchFixture.h"
#include "search/SkippedObjects.h"

namespace korvane {
namespace {

TEST(NameBytesTest, OneScanSortsNamesIntoAsciiUtf8AndImproper) {
    struct Case {
        const char* what;
        QByteArray bytes;
        NameBytes kind;
        const char* shown;
    };
    const Case cases[] = {
        {"plain", "notes.txt", NameBytes::Ascii, "notes.txt"},
        {"wildcards and Windows separators are ordinary", "a?b*[c]\\d:e", NameBytes::Ascii,
         "a?b*[c]\\d:e"},
        {"accents", "caf\xc3\xa9.txt", NameBytes::Utf8, "caf\xc3\xa9.txt"},
        {"U+FEFF first and inside", "\357\273\277a\357\273\277b", NameBytes::Utf8,
         "\357\273\277a\357\273\277b"},
        {"a four-byte character", "\xf0\x9f\x8e\xb5 song", NameBytes::Utf8,
         "\xf0\x9f\x8e\xb5 song"},
        {"Latin-1 byte", "bad\xff.txt", NameBytes::Improper, "bad?.txt"},
        {"line break", "line\nbreak", NameBytes::Improper, "line?break"},
        {"tab and carriage return", "a\tb\r", NameBytes::Improper, "a?b?"},
        {"delete character", "x\x7fy", NameBytes::Improper, "x?y"},
        {"overlong slash", "a\xc0\xafz", NameBytes::Improper, "a??z"},
        {"surrogate", "\xed\xa0\x80", NameBytes::Improper, "???"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", NameBytes::Improper, "????"},
        {"cut short", "\xe2\x82", NameBytes::Improper, "??"},
        {"good and bad mixed", "\xc3\xa9\x01", NameBytes::Improper, "\xc3\xa9?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The byte count comes from the QByteArray, so the check reads exactly those bytes rather
        // than stopping at a terminating zero.
        EXPECT_EQ(ClassifyNameBytes(c.bytes.constData(), size_t(c.bytes.size())), c.kind);
        // The expected text is built with DecodePathBytes, so both sides are QStrings made from
        // bytes the same way.
        EXPECT_EQ(ShownName(c.bytes), DecodePathBytes(c.shown));
    }
}

// Adds two helpers to the search fixture: one makes files from exact name bytes, the other runs a
// search with fixed settings.
class SkippedObjectsTest : public test::SearchFixture {
protected:
    // The path is joined as bytes, with the root passed through QFile::encodeName, so a name such
    // as "bad\xff.txt" reaches open() exactly as written.
    void AddRawFile(const QByteArray& relative) {
        const QByteArray path = QFile::encodeName(tree.root()) + "/" + relative;
        // O_CREAT with O_WRONLY makes an empty file with mode 0644; nothing is written to it,
        // because only its name matters here.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        // In a void helper, ASSERT_GE ends only the helper; the calling test goes on with the
        // failure recorded and the relative name printed.
        ASSERT_GE(fd, 0) << relative.constData();
        ::close(fd);
    }

    // Every search run through this helper walks subfolders, leaves the archive attribute box
    // grey, and expects the walk to end normally.
    void Search(FilesVsDirs kind, const QString& pattern) {
        SearchCriteria criteria;
        criteria.kind = kind;
        criteria.includeSubFolders = true;
        criteria.attributeStates[kBoxArchive] = AttribGrey;
        EXPECT_EQ(SearchFixture::Search(criteria, pattern), SearchEnd::Normal);
    }
};

// The log names an improper name byte for byte, its bytes that are not UTF-8 and its line break
// escaped: never as "bad?.txt", the name of another file.
TEST_F(SkippedObjectsTest, ImproperNamesBringOneNoticeALogLineEachAndTheRestIsFound) {
    // These four names hold '?', '*', brackets, backslash and colon and are proper, so they are
    // found. Because "bad?.txt" exists as a real file, the log must never show the improper
    // "bad\xff.txt" that way.
    tree.AddFile(QStringLiteral("ab?d.txt"));
    tree.AddFile(QStringLiteral("bad?.txt"));
    tree.AddFile(QStringLiteral("st*r.txt"));
    tree.AddFile(QStringLiteral("Sub/[x]\\y:z.txt"));
    AddRawFile("bad\xff.txt");
    AddRawFile("Sub/line\nbreak.txt");

    Search(FindFiles, QStringLiteral("*.txt"));
    // Only the four proper names are listed; the two raw names are left out of the results.
    EXPECT_EQ(host.Names(), (QStringList{"[x]\\y:z.txt", "ab?d.txt", "bad?.txt", "st*r.txt"}));
    // Two improper names, but one notice: the notice is given at most once per run.
    ASSERT_EQ(host.Count(SkippedNotice::ForeignCharacters), 1);
    const QString& notice = host.notices[0].second;
    EXPECT_TRUE(notice.startsWith(
        QStringLiteral("Routine IsNameValid - \r\n\r\nA file or folder was found in \r\n\r\n")));
    EXPECT_TRUE(notice.endsWith(
        QStringLiteral("where '?' - represents non-Western Europe character encoding.\r\n\r\n"
                       "This file/folder will be not displayed or included in totals.\r\n\r\n\r\n"
                       "\r\nFor this session, you will get no more warnings about names like "
                       "this.\r\n\r\nThe warnings are placed in the Action Log, if you have "
                       "turned it on.\r\n\r\n\r\n\r\nTurning on 'Automatic Mode' will stop this "
                       "message completely.")));
    // This flag records that the notice was shown, and it is what holds back a second notice.
    EXPECT_TRUE(state.notices.blnNameWarningShown);
    QString log = ActionLog();
    // Each improper name gets its own log entry, so two entries stand behind the single notice.
    EXPECT_EQ(log.count(QStringLiteral("A file or folder was found in ")), 2);
    // The entry names the folder that holds the name and its length in bytes. "bad\xff.txt" is b,
    // a, d, 0xFF, '.', t, x, t, so 8. The name itself is written with the byte escaped as \xFF.
    EXPECT_TRUE(log.contains(QStringLiteral("12/14/2026 09:30:00\r\n\r\nA file or folder was "
                                            "found in \r\n\r\n") +
                             tree.root() +
                             QStringLiteral(".\r\n\r\nIt contains 8 characters in its name. "
                                            "\r\n\r\nThe name is: \r\n\r\nbad\\xFF.txt\r\n\r\n")));
    // The line break inside the name in Sub is written as the two characters \n, so the entry
    // stays on its own line.
    EXPECT_TRUE(log.contains(QStringLiteral("line\\nbreak.txt")));
    EXPECT_FALSE(log.contains(QStringLiteral("bad?.txt")));

    // Once per run: the next search logs again and shows nothing.
    Search(FindFiles, QStringLiteral("*.txt"));
    // The count stays at 1 because blnNameWarningShown is still set from the first search.
    EXPECT_EQ(host.Count(SkippedNotice::ForeignCharacters), 1);
    log = ActionLog();
    // The log count doubles from 2 to 4: every walk logs each improper name again, even when no
    // notice is shown.
    EXPECT_EQ(log.count(QStringLiteral("A file or folder was found in ")), 4);
}

// In automatic mode the name is logged but no notice is shown and the shown-flag is left clear.
// That is why the notice still appears on the first search after the mode is turned off.
TEST_F(SkippedObjectsTest, AutomaticModeLogsWithoutANoticeUntilItIsOff) {
    AddRawFile("bad\xfe");
    state.options.blnAutoMode = true;
    Search(FindAllObjects, QStringLiteral("*"));
    EXPECT_EQ(host.Count(SkippedNotice::ForeignCharacters), 0);
    EXPECT_FALSE(state.notices.blnNameWarningShown);
    // The 0xFE byte appears escaped as \xFE, once for the one walk.
    EXPECT_EQ(ActionLog().count(QStringLiteral("bad\\xFE")), 1);
    state.options.blnAutoMode = false;
    Search(FindAllObjects, QStringLiteral("*"));
    EXPECT_EQ(host.Count(SkippedNotice::ForeignCharacters), 1);
}

// The quiet flag is set only around the direct IsNameValid call and cleared right after, so it
// cannot affect later searches in this test.
TEST_F(SkippedObjectsTest, AQuietCheckBringsTheNoticeButNoLogLine) {
    state.notices.blnQuietNameCheck = true;
    // IsNameValid is called directly with name bytes and the folder that holds them, outside any
    // search.
    IsNameValid(state, host, QByteArray("x\x01"), tree.root());
    state.notices.blnQuietNameCheck = false;
    EXPECT_EQ(host.Count(SkippedNotice::ForeignCharacters), 1);
    // With the quiet flag set the notice still comes, but no log entry is written.
    EXPECT_FALSE(ActionLog().contains(QStringLiteral("A file or folder was found in ")));
}

// Holder's only entry is a file whose name is a control byte. That file is left out of results,
// yet it still makes Holder non-empty, so only "Empty/" is listed. Folders are shown with a
// trailing '/'.
TEST_F(SkippedObjectsTest, AFolderAloneWithAnImproperNameIsNotEmpty) {
    tree.AddFolder(QStringLiteral("Holder"));
    AddRawFile("Holder/\x01");
    tree.AddFolder(QStringLiteral("Empty"));
    Search(FindEmptyFolders, QStringLiteral("*"));
    EXPECT_EQ(host.Names(), QStringList{QStringLiteral("Empty/")});
}

// A name ending in a blank is an ordinary name: such a folder is walked and listed and such a
// file is found, by every walk, with no notice and no line in the action log. A name that is
// improper as well is left out for its bytes alone.
TEST_F(SkippedObjectsTest, NamesEndingInABlankAreWalkedAndListedWithoutANotice) {
    // "dir " and "deeper  " are folders ending in one and two blanks. "two blanks.wav " and
    // "file.txt " are files ending in a blank. "bad\xff " is both improper and ends in a blank.
    tree.AddFile(QStringLiteral("dir /in.wav"));
    tree.AddFile(QStringLiteral("dir /#1 take.wav"));
    tree.AddFile(QStringLiteral("dir /deeper  /two blanks.wav "));
    tree.AddFile(QStringLiteral("file.txt "));
    tree.AddFile(QStringLiteral("plain.txt"));
    tree.AddFolder(QStringLiteral("empty "));
    AddRawFile("bad\xff ");
    struct Case {
        const char* what;
        FilesVsDirs kind;
        bool subFolders;
        QString pattern;
        QStringList expected;
    };
    // "*.wav*" needs its last '*' to match "two blanks.wav ". "* " matches only names ending in a
    // blank, so for files it gives "file.txt " and "two blanks.wav ". Without subfolders, "deeper
    // /", which lies inside "dir ", is not reached. No case lists "bad\xff ".
    const Case cases[] = {
        {"files below",
         FindFiles,
         true,
         QStringLiteral("*.wav*"),
         {"#1 take.wav", "in.wav", "two blanks.wav "}},
        {"the pattern holds the blank",
         FindFiles,
         true,
         QStringLiteral("* "),
         {"file.txt ", "two blanks.wav "}},
        {"a pattern holding \"#\"", FindAllObjects, true, QStringLiteral("#*"), {"#1 take.wav"}},
        {"folders", FindFolders, true, QStringLiteral("*"), {"deeper  /", "dir /", "empty /"}},
        {"folders one level down", FindFolders, false, QStringLiteral("*"), {"dir /", "empty /"}},
        {"empty folders", FindEmptyFolders, true, QStringLiteral("*"), {"empty /"}},
        {"everything",
         FindAllObjects,
         true,
         QStringLiteral("*"),
         {"#1 take.wav", "deeper  /", "dir /", "empty /", "file.txt ", "in.wav", "plain.txt",
          "two blanks.wav "}},
    };
    // Every case searches the same tree. Names() is compared against that search's results alone,
    // as each expected list shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchCriteria criteria;
        criteria.kind = c.kind;
        criteria.includeSubFolders = c.subFolders;
        criteria.attributeStates[kBoxArchive] = AttribGrey;
        EXPECT_EQ(SearchFixture::Search(criteria, c.pattern), SearchEnd::Normal);
        EXPECT_EQ(host.Names(), c.expected);
    }
    // The improper name brings its own notice; nothing else is told or logged.
    EXPECT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.Count(SkippedNotice::ForeignCharacters), 1);
    EXPECT_FALSE(ActionLog().contains(QStringLiteral("Skipped")));
    EXPECT_FALSE(ActionLog().contains(QStringLiteral("trailing spaces")));
}

// Automatic mode is on, yet both calls give the All Users notice, so this notice is neither
// once-only nor silenced by that mode. It names /ProgramData and writes nothing to the log. The
// path is not a junction to IsAllUsersJunction, so the report does not depend on that check.
TEST_F(SkippedObjectsTest, AllUsersNoticeNamesTheProgramDataFolderOfTheDriveEveryTime) {
    state.options.blnAutoMode = true;
    ReportAllUsersFolder(state, host, QStringLiteral("/Users/All Users"));
    ReportAllUsersFolder(state, host, QStringLiteral("/Users/All Users"));
    ASSERT_EQ(host.Count(SkippedNotice::AllUsers), 2);
    EXPECT_EQ(host.notices[1].second,
              QStringLiteral("/Users/All Users is not a real folder. You may want to add the "
                             "actual folder /ProgramData to your search location list."));
    EXPECT_FALSE(ActionLog().contains(QStringLiteral("All Users")));
    EXPECT_FALSE(IsAllUsersJunction(QStringLiteral("/Users/All Users")));
}

}  // namespace
}  // namespace korvane
