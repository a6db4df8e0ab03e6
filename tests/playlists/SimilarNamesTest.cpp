// The similar-name search: the words and patterns of a name, what counts as a hit, the limits
// of its tables, the folders the walk leaves out and the notices it gives, and that a walk
// served from memory finds and tells exactly what a walk on disk does.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "playlists/PlaylistFixture.h"
#include "playlists/SimilarNames.h"
#include "support/PermissionsBind.h"

namespace korvane {
namespace {

using test::PlaylistFixture;

struct PatternCase {
    const char* name;
    std::vector<QString> words;
    const char* pass1;
    const char* pass2;
    const char* pass3;
};

TEST(SimilarNamePatternsTest, WordsAndPatterns) {
    const PatternCase cases[] = {
        // A blank in the first two positions is no separator; "the" is dropped.
        {"A Day in the Life",
         {"A Day", "in", "Life"},
         "*A Day*in*Life*",
         "*A Day*Life*",
         "*A Day*in*"},
        // One word: no word is cut, the patterns are asterisks alone.
        {"Yesterday", {}, "***", "***", "***"},
        // Only a blank at the start: the rest is word 0, though no word is kept.
        {"A Day", {"Day"}, "*Day**", "*Day**", "*Day**"},
        // Track numbers and dashes are dropped.
        {"Track 01 - Title", {"Track", "Title"}, "*Track*Title*", "*Track*Title*", "*Track*Title*"},
        // ")" goes from the word that closes a pattern, and stays inside one.
        {"Song (Live) Remix",
         {"Song", "(Live)", "Remix"},
         "*Song*(Live)*Remix*",
         "*Song*Remix*",
         "*Song*(Live*"},
        {"Song (Live)", {"Song", "(Live)"}, "*Song*(Live*", "*Song*(Live*", "*Song*(Live*"},
        // A year-rank as the last word, and an empty last word (a trailing blank), are left out.
        {"Song Title 1999-001",
         {"Song", "Title", "1999-001"},
         "*Song*Title*",
         "*Song*Title*",
         "*Song*Title*"},
        {"Song Title ", {"Song", "Title", ""}, "*Song*Title*", "*Song*Title*", "*Song*Title*"},
        // A year-rank as the first word is left out of every pattern.
        {"1999-001 Song Title",
         {"1999-001", "Song", "Title"},
         "*Song*Title*",
         "*Song*Title*",
         "*Song*Song*"},
        // "[" and "#" stay in the words; the search matches them literally.
        {"Live [1] #2", {"Live", "[1]", "#2"}, "*Live*[1]*#2*", "*Live*#2*", "*Live*[1]*"},
    };
    for (const PatternCase& c : cases) {
        const SimilarNamePatterns p = MakeSimilarNamePatterns(QString::fromUtf8(c.name));
        EXPECT_EQ(p.words, c.words) << c.name;
        EXPECT_EQ(p.patterns[0], QString::fromUtf8(c.pass1)) << c.name;
        EXPECT_EQ(p.patterns[1], QString::fromUtf8(c.pass2)) << c.name;
        EXPECT_EQ(p.patterns[2], QString::fromUtf8(c.pass3)) << c.name;
    }
}

TEST(SimilarNamePatternsTest, TheWordTableStopsTakingWordsAt101) {
    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("w%1").arg(i);
    const SimilarNamePatterns p = MakeSimilarNamePatterns(many.join(QLatin1Char(' ')));
    EXPECT_EQ(p.keptCount, 101);
    EXPECT_EQ(p.words.back(), QStringLiteral("w100"));
    EXPECT_TRUE(p.patterns[0].endsWith(QStringLiteral("*w100*")));
}

class SimilarNamesTest : public PlaylistFixture {
protected:
    SimilarNamesTest() : search(state) {
        state.action.strAction = QStringLiteral("Names Only");
        search.SetRoot(tree.root());
    }

    // The hits of one entry, as paths relative to the tree.
    QStringList Find(const QString& name, const QString& entryPath = {}) {
        search.EraseArrays();
        state.actionWindow.strSimEntryPath = entryPath;
        long index = 0;
        search.FindSimilar(name, index, entryPath);
        QStringList hits;
        for (long k = 1; k < index; ++k)
            hits << state.actionWindow.strSimHits[size_t(k)].mid(tree.root().size() + 1);
        return hits;
    }

    SimilarNameSearch search;
};

TEST_F(SimilarNamesTest, HitsComeRootFirstThenFolderByFolderInNameOrder) {
    tree.AddFile(QStringLiteral("b Day in the Life.mp3"));
    tree.AddFile(QStringLiteral("A Day in the Life.mp3"));
    tree.AddFile(QStringLiteral("sub/z/A Day in Life (take 2).mp3"));
    tree.AddFile(QStringLiteral("sub/A Day in the Life.flac"));
    tree.AddFile(QStringLiteral("sub/A Day Life.mp3"));             // only the second pattern
    tree.AddFile(QStringLiteral("sub/A Day in.mp3"));               // only the third
    tree.AddFile(QStringLiteral("sub/A Day in the Life.m3u.bak"));  // a playlist, never a hit
    tree.AddFile(QStringLiteral("other/Yesterday.mp3"));
    const QString entry = tree.path(QStringLiteral("A Day in the Life.mp3"));

    EXPECT_EQ(
        Find(QStringLiteral("A Day in the Life"), entry),
        (QStringList{QStringLiteral("sub/A Day in the Life.flac"),
                     QStringLiteral("sub/z/A Day in Life (take 2).mp3"),
                     QStringLiteral("sub/A Day Life.mp3"), QStringLiteral("sub/A Day in.mp3")}));
}

TEST_F(SimilarNamesTest, TheEntryIsKeptOutByItsPathAndLetterCaseCounts) {
    tree.AddFile(QStringLiteral("Song Title.mp3"));
    tree.AddFile(QStringLiteral("song title.mp3"));
    EXPECT_EQ(Find(QStringLiteral("Song Title"), tree.path(QStringLiteral("Song Title.mp3"))),
              QStringList{QStringLiteral("song title.mp3")});

    // "Path and Names" keeps out the line written for the entry instead.
    state.action.strAction = QStringLiteral("Path and Names");
    search.EraseArrays();
    state.actionWindow.strSimEntryPath = tree.path(QStringLiteral("song title.mp3"));
    long index = 0;
    search.FindSimilar(QStringLiteral("Song Title"), index,
                       tree.path(QStringLiteral("Song Title.mp3")));
    ASSERT_EQ(index, 2);
    EXPECT_EQ(state.actionWindow.strSimHits[1], tree.path(QStringLiteral("song title.mp3")));
}

TEST_F(SimilarNamesTest, WordsWithBracketsAndHashesMatchOnlyThemselves) {
    tree.AddFile(QStringLiteral("a/Live [1] #2.mp3"));
    tree.AddFile(QStringLiteral("a/Live 1 32.mp3"));
    tree.AddFile(QStringLiteral("a/Live x #2 y [1].mp3"));
    EXPECT_EQ(Find(QStringLiteral("Live [1] #2")),
              (QStringList{QStringLiteral("a/Live [1] #2.mp3"),
                           QStringLiteral("a/Live x #2 y [1].mp3")}));
}

TEST_F(SimilarNamesTest, BelowTheRootAtMost98HitsAndAtMost500Candidates) {
    for (int i = 0; i < 120; ++i)
        tree.AddFile(QStringLiteral("sub/Tune %1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(Find(QStringLiteral("Tune")).size(), 98);

    // In the root itself there is no hit limit, but the candidate table stops at 500.
    for (int i = 0; i < 600; ++i)
        tree.AddFile(QStringLiteral("Tune %1.ogg").arg(i, 3, 10, QLatin1Char('0')));
    search.ForgetListings();
    const QStringList hits = Find(QStringLiteral("Tune"));
    EXPECT_EQ(hits.size(), 500);
    EXPECT_EQ(hits.front(), QStringLiteral("Tune 000.ogg"));
    EXPECT_EQ(search.intSimCandidateCount, 500);
}

TEST_F(SimilarNamesTest, TrashAndRecoveryFoldersAreLeftOutAndLinksNeverWalked) {
    tree.AddFile(QStringLiteral("lost+found/Song Title.mp3"));
    tree.AddFile(QStringLiteral("Recovery-Mode/Song Title 1.mp3"));
    tree.AddFile(QStringLiteral("Recovery-Mode/recovery-mode/Song Title 2.mp3"));
    tree.AddFile(QStringLiteral("elsewhere/Song Title 3.mp3"));
    tree.AddLink(QStringLiteral("link"), tree.path(QStringLiteral("elsewhere")));
    EXPECT_EQ(Find(QStringLiteral("Song Title")),
              (QStringList{QStringLiteral("Recovery-Mode/Song Title 1.mp3"),
                           QStringLiteral("elsewhere/Song Title 3.mp3")}));
    const QString skipped = QStringLiteral(" Skipped ") +
                            tree.path(QStringLiteral("Recovery-Mode/recovery-mode")) +
                            QStringLiteral(
                                " as nested Recovery-Mode folders are not allowed "
                                "(Ubuntu).");
    // Three walks, three lines, though the tree was read once.
    EXPECT_EQ(LogEntries().count(skipped), 3);

    // A search folder in the trash lets the walk into trash folders.
    state.searchFolders.intSearchFolderCount = 1;
    state.searchFolders.strSearchFolder[1] = tree.path(QStringLiteral("lost+found"));
    search.ForgetListings();
    EXPECT_TRUE(
        Find(QStringLiteral("Song Title")).contains(QStringLiteral("lost+found/Song Title.mp3")));
}

// A name ending in a blank is ordinary: such a folder is walked and such a file is a hit, with
// no notice. An improper name is warned of once per action and left out.
TEST_F(SimilarNamesTest, ImproperNamesAreNoticedAndLeftOutAndBlankEndedNamesAreOrdinary) {
    tree.AddFile(QStringLiteral("Trail /Song Title.mp3"));
    tree.AddFile(QStringLiteral("ok/Song Title.mp3"));
    tree.AddFile(QStringLiteral("ok/Song Title.mp3 "));
    // A folder and a file whose names are not UTF-8.
    const QByteArray root = QFile::encodeName(tree.root());
    ASSERT_EQ(::mkdir((root + "/bad\xff").constData(), 0755), 0);
    for (const QByteArray& file :
         {root + "/bad\xff/Song Title.mp3", root + "/ok/Song Title \xfe.mp3"}) {
        FILE* made = std::fopen(file.constData(), "w");
        ASSERT_NE(made, nullptr);
        std::fclose(made);
    }

    const QStringList found{QStringLiteral("Trail /Song Title.mp3"),
                            QStringLiteral("ok/Song Title.mp3"),
                            QStringLiteral("ok/Song Title.mp3 ")};
    prompter.Answer(vbOK);
    EXPECT_EQ(Find(QStringLiteral("Song Title")), found);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith(
        QStringLiteral("IsNameValid says An improperly named file or folder was found in ")));
    EXPECT_TRUE(state.actionWindow.blnNameWarningShown);

    // A second entry: no box, but every record again.
    EXPECT_EQ(Find(QStringLiteral("Song Title")), found);
    EXPECT_EQ(prompter.asked.size(), 1u);
    for (const QString& entry : LogEntries())
        EXPECT_FALSE(entry.contains(QStringLiteral("Skipped"))) << entry.toStdString();
    // Per pass: the walk meets the bad folder and the bad file, the search below the root meets
    // the bad file again as it matches the pattern; three passes, two entries.
    EXPECT_EQ(ErrorRecords(QStringLiteral("IsNameValid")), 18);
    EXPECT_TRUE(Read(state.paths.strErrorLogFile).contains(QStringLiteral("Song Title ?.mp3")));
}

TEST_F(SimilarNamesTest, AWalkFromMemoryEqualsAWalkOnDisk) {
    for (int f = 0; f < 30; ++f) {
        for (int i = 0; i < 12; ++i) {
            tree.AddFile(QStringLiteral("f%1/g%2/Artist %3 - Song %4.mp3")
                             .arg(f % 5)
                             .arg(f)
                             .arg(i % 3)
                             .arg(i));
        }
    }
    tree.AddFile(QStringLiteral("Trail /Artist 1 - Song 1.mp3"));
    // A "?" in a word is a wildcard; "[" and "#" stand for themselves.
    tree.AddFile(QStringLiteral("f1/g1/What? Now 1.mp3"));
    tree.AddFile(QStringLiteral("f2/g7/What! Now 2.mp3"));
    tree.AddFile(QStringLiteral("f3/Live [1] #2 Take.mp3"));
    tree.AddFile(QStringLiteral("f3/g8/Live 1 32.mp3"));
    const QStringList names{QStringLiteral("Artist 1 - Song 1"), QStringLiteral("Song"),
                            QStringLiteral("Artist 2 - Song 11 (Live)"),
                            QStringLiteral("What? Now"), QStringLiteral("Live [1] #2 Take")};
    QStringList fromMemory;
    for (const QString& name : names)
        fromMemory << Find(name).join(QLatin1Char('|'));
    EXPECT_EQ(fromMemory[3], QStringLiteral("f1/g1/What? Now 1.mp3|f2/g7/What! Now 2.mp3"));
    EXPECT_EQ(fromMemory[4], QStringLiteral("f3/Live [1] #2 Take.mp3"));
    EXPECT_TRUE(fromMemory[0].contains(QStringLiteral("Trail /Artist 1 - Song 1.mp3")));
    const QStringList memoryLog = LogEntries();
    const long listings = search.ListingCount();
    EXPECT_EQ(listings, 1 + 1 + 5 + 30);  // every folder once

    search.SetKeepListings(false);
    search.ForgetListings();
    QStringList fromDisk;
    for (const QString& name : names)
        fromDisk << Find(name).join(QLatin1Char('|'));
    EXPECT_EQ(fromMemory, fromDisk);
    const QStringList all = LogEntries();
    EXPECT_EQ(all.mid(memoryLog.size()), memoryLog);
    EXPECT_GT(search.ListingCount(), listings * 3);
}

TEST_F(SimilarNamesTest, AnUnreadableFolderIsError52NamingItsFileSystem) {
    FixedMounts mounts({{QStringLiteral("/"), QStringLiteral("/dev/sda1"), QStringLiteral("ntfs3"),
                         DriveKind::Fixed, false}});
    state.platform.mounts = &mounts;
    tree.AddFile(QStringLiteral("locked/Song Title.mp3"));
    tree.AddFile(QStringLiteral("open/Song Title.mp3"));
    tree.SetMode(QStringLiteral("locked"), 0);
    test::PermissionsBind bind;
    const int probe = ::open(QFile::encodeName(tree.path(QStringLiteral("locked"))).constData(),
                             O_RDONLY | O_DIRECTORY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "permissions do not bind here";
    }

    // Each of the three walks tells of the folder, and so does each search below the root.
    for (int i = 0; i < 6; ++i)
        prompter.Answer(vbOK);
    EXPECT_EQ(Find(QStringLiteral("Song Title")),
              QStringList{QStringLiteral("open/Song Title.mp3")});
    ASSERT_EQ(prompter.asked.size(), 6u);
    EXPECT_EQ(prompter.asked[0].text,
              tree.path(QStringLiteral("locked")) +
                  QStringLiteral("\r\n\r\nyou do not have security access and may be NTFS "
                                 "filesystem or share."));
    EXPECT_EQ(
        prompter.asked[1].text,
        tree.path(QStringLiteral("locked/*Song*Title*")) +
            QStringLiteral("\r\n\r\nyou do not have security access and is NTFS filesystem."));
    EXPECT_EQ(ErrorRecords(QStringLiteral("BuildSubFoldersArray")), 3);
    EXPECT_EQ(ErrorRecords(QStringLiteral("FindFilesInSubFolders")), 3);

    // Skipping security warnings: no box, no record.
    state.options.blnSkipNTFS = true;
    EXPECT_EQ(Find(QStringLiteral("Song Title")),
              QStringList{QStringLiteral("open/Song Title.mp3")});
    EXPECT_EQ(prompter.asked.size(), 6u);
    EXPECT_EQ(ErrorRecords(QStringLiteral("BuildSubFoldersArray")), 3);
}

}  // namespace
}  // namespace korvane
