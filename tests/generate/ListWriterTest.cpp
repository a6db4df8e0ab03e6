/*
 * Checks the lists CopyToTextFile writes for the name, path, multiple-path and playlist actions:
 * their bytes, the '*EOF' rule, the companion list of parent folders, the names a list cannot
 * hold, and how an existing file is replaced. The fixture selects two files and a folder under
 * Music and writes into out through Write, which sets the action, the kind and the destination
 * before each call. Faults come from the fake file system's FailNth, the trash's refusal set and
 * queued prompter answers, and each test reads the written bytes back from disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "common/BoundedReads.h"
#include "common/PathHelpers.h"
#include "common/platform/PathBytes.h"
#include "common/platform/PathLimits.h"
#include "generate/ActionNames.h"
#include "generate/GenerateFixture.h"
#include "generate/ListWriter.h"
#include "support/FatMount.h"
#include "support/NotAFile.h"

namespace korvane {
namespace {

using test::FsStep;

// The selection holds Music/a b.mp3, Music/Rock/c#.mp3 and the Rock folder, in that order, so most
// lists have three lines.
class ListWriterTest : public test::GenerateFixture {
protected:
    ListWriterTest() {
        music = tree.AddFolder(QStringLiteral("Music"));
        out = tree.AddFolder(QStringLiteral("out"));
        Select(tree.AddFile(QStringLiteral("Music/a b.mp3"), "1"), true);
        Select(tree.AddFile(QStringLiteral("Music/Rock/c#.mp3"), "2"), true);
        Select(tree.path(QStringLiteral("Music/Rock")), false);
    }

    // NewFileOnly by default, so a call that meets an existing file fails unless the caller passes
    // Confirmed.
    WriteOutcome Write(const QString& action, const QString& kind, const QString& name,
                       ReplacePolicy policy = ReplacePolicy::NewFileOnly) {
        state.action.strAction = action;
        state.action.strCreateFileKind = kind;
        window.destination = out + QLatin1Char('/') + name;
        return CopyToTextFile(context, policy);
    }

    QString music;
    QString out;
};

TEST_F(ListWriterTest, WritesEachFormatByteForByte) {
    const QByteArray root = tree.root().toUtf8();
    // Full paths in selection order; the Rock folder is listed as itself.
    const QByteArray paths =
        root + "/Music/a b.mp3\r\n" + root + "/Music/Rock/c#.mp3\r\n" + root + "/Music/Rock\r\n";
    struct Case {
        QString action, kind, name;
        bool addEof;
        QByteArray main;
        QString companion;  // empty: none written
        QByteArray companionBytes;
    };
    // '*EOF' follows the box for .txt, is written for .mpl without it and left off .m3u even with
    // it; a path-and-names .txt list also gets a companion of each entry's parent folder, Music,
    // Music/Rock, Music, named with ' Extra Path Only' before the extension, or at the end when
    // there is none.
    const Case cases[] = {
        {kNamesOnly,
         kCreateTxt,
         QStringLiteral("names.txt"),
         false,
         "a b.mp3\r\nc#.mp3\r\nRock\r\n",
         {},
         {}},
        {kNamesOnly,
         kCreateTxt,
         QStringLiteral("names.txt"),
         true,
         "a b.mp3\r\nc#.mp3\r\nRock\r\n*EOF\r\n",
         {},
         {}},
        {kPathAndNames, kCreateTxt, QStringLiteral("full.txt"), true, paths + "*EOF\r\n",
         QStringLiteral("full Extra Path Only.txt"),
         root + "/Music\r\n" + root + "/Music/Rock\r\n" + root + "/Music\r\n*EOF\r\n"},
        {kPathAndNames, kCreateTxt, QStringLiteral("full"), false, paths,
         QStringLiteral("full Extra Path Only"),
         root + "/Music\r\n" + root + "/Music/Rock\r\n" + root + "/Music\r\n"},
        {kPathAndNames, kCreateMpl, QStringLiteral("dirs.mpl"), false, paths + "*EOF\r\n", {}, {}},
        {kNamesOnly,
         kCreateM3u,
         QStringLiteral("local.m3u"),
         true,
         "a b.mp3\r\nc#.mp3\r\nRock\r\n",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.action + QLatin1Char(' ') + c.name).toStdString());
        window.addEof = c.addEof;
        // Confirmed, since names.txt is written again by a later case.
        ASSERT_EQ(Write(c.action, c.kind, c.name, ReplacePolicy::Confirmed), WriteOutcome::Written);
        EXPECT_EQ(Read(out + QLatin1Char('/') + c.name), c.main);
        if (!c.companion.isEmpty()) {
            EXPECT_EQ(Read(out + QLatin1Char('/') + c.companion), c.companionBytes);
        }
    }
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(Temporaries().isEmpty());
    // The status line shows what is written, but not a redraw per line.
    ASSERT_FALSE(window.statuses.isEmpty());
    EXPECT_TRUE(window.statuses.front().startsWith(QStringLiteral("Writing ")));
    // Six cases, so fewer than eighteen status lines in all: the bound allows a few updates per
    // list but not one per written line.
    EXPECT_LT(window.statuses.size(), 3 * int(std::size(cases)));
}

TEST_F(ListWriterTest, ListsTheSearchLocations) {
    // Locations are counted from 1 up to intSearchFolderCount; the second need not exist to be
    // listed.
    state.searchFolders.strSearchFolder[1] = music;
    state.searchFolders.strSearchFolder[2] = QStringLiteral("/srv/Media Two");
    state.searchFolders.intSearchFolderCount = 2;
    // Cleared to show that this list comes from the search locations alone.
    state.selection = {};
    ASSERT_EQ(Write(kCreateMplFromComboBox, {}, QStringLiteral("places.mpl")),
              WriteOutcome::Written);
    EXPECT_EQ(Read(out + QStringLiteral("/places.mpl")),
              music.toUtf8() + "\r\n/srv/Media Two\r\n*EOF\r\n");

    // With no locations the list is just the end mark.
    state.searchFolders.intSearchFolderCount = 0;
    ASSERT_EQ(Write(kCreateMplFromComboBox, {}, QStringLiteral("none.mpl")), WriteOutcome::Written);
    EXPECT_EQ(Read(out + QStringLiteral("/none.mpl")), "*EOF\r\n");
}

TEST_F(ListWriterTest, EndMarkRule) {
    struct Case {
        const char* name;
        bool ticked;
        bool mark;
    };
    // The rule is case sensitive: '.mpl' gets the mark ticked or not, '.m3u' is left without it
    // even when ticked, and '.MPL', '.M3U' and '.txt' follow the box.
    const Case cases[] = {
        {"/l/a.mpl", false, true},  {"/l/a.mpl", true, true},  {"/l/a.MPL", false, false},
        {"/l/a.MPL", true, true},   {"/l/a.m3u", true, false}, {"/l/a.M3U", true, true},
        {"/l/a.txt", false, false}, {"/l/a.txt", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EndMarkWanted(QString::fromLatin1(c.name), c.ticked), c.mark);
    }
    // Written through: a name in capitals gets the mark only with the box.
    window.addEof = false;
    ASSERT_EQ(Write(kPathAndNames, kCreateMpl, QStringLiteral("CAPS.MPL")), WriteOutcome::Written);
    EXPECT_FALSE(Read(out + QStringLiteral("/CAPS.MPL")).contains("*EOF"));
}

TEST_F(ListWriterTest, NamesThePathsItWrites) {
    struct Case {
        const char* output;
        const char* companion;
    };
    const Case companions[] = {
        {"/data/my.lists/list", "/data/my.lists/list Extra Path Only"},
        {"/x/list.txt", "/x/list Extra Path Only.txt"},
        {"/x/a.tar.gz", "/x/a.tar Extra Path Only.gz"},
        {"/x/name.", "/x/name Extra Path Only"},
        {"/x/.profile", "/x/ Extra Path Only.profile"},
    };
    for (const Case& c : companions) {
        // ' Extra Path Only' goes before the last extension of the file name: dots in folder names
        // do not count, a trailing dot is dropped, and in '.profile' the whole name is the
        // extension.
        EXPECT_EQ(CompanionPath(state.actionWindow, QString::fromUtf8(c.output), 255),
                  QString::fromUtf8(c.companion));
    }
    // A list whose name is near the limit still gets a companion the file system takes.
    const QString longStem(245, QLatin1Char('l'));
    // A 245-character stem plus '.txt' is 249 bytes; the 16-character insert would make 265, over
    // the 255 given, so the stem is shortened while its start and the extension stay.
    const QString companion = CompanionPath(
        state.actionWindow, QStringLiteral("/x/") + longStem + QStringLiteral(".txt"), 255);
    // mid(3) drops the '/x/' folder, leaving the bare file name whose bytes are measured.
    const QString companionName = companion.mid(3);
    EXPECT_TRUE(companion.startsWith(QStringLiteral("/x/") + longStem.left(100)));
    EXPECT_TRUE(companionName.endsWith(QStringLiteral(".txt")));
    EXPECT_LE(companionName.toUtf8().size(), 255);
    // For the automated playlist actions the stem loses its dots while the folder keeps them; for
    // kNamesOnly '|' is removed and dots stay.
    EXPECT_EQ(ListOutputPath(QStringLiteral("/lists/a.b.c.m3u"), kAutomatedPlaylistGen),
              QStringLiteral("/lists/abc.m3u"));
    EXPECT_EQ(ListOutputPath(QStringLiteral("/li.sts/a.b.c.m3u"), kAutomatedPlaylistGenFull),
              QStringLiteral("/li.sts/abc.m3u"));
    EXPECT_EQ(ListOutputPath(QStringLiteral("/lists/a|b.txt|"), kNamesOnly),
              QStringLiteral("/lists/ab.txt"));
    EXPECT_EQ(ListOutputPath(QStringLiteral("/lists/a.b.txt"), kNamesOnly),
              QStringLiteral("/lists/a.b.txt"));
}

TEST_F(ListWriterTest, LeavesOutNamesTheListCannotHold) {
    // A line break breaks every list; "|" only the lists read back as "|"-separated locations.
    const QString bar = tree.AddFolder(QStringLiteral("Music/a|b"));
    const QString broken = tree.AddFile(QStringLiteral("Music/two\nlines.mp3"));
    Select(bar, false);
    Select(broken, true);
    const QString lineBreak = QStringLiteral("a name with a line break cannot stand on one line.");
    const QString barRefusal = QStringLiteral(
        "a name with \"|\" would be read back as two entries of a \"|\"-separated list.");
    struct Case {
        QString action, kind, name;
        bool barKept;
    };
    const Case cases[] = {
        {kNamesOnly, kCreateTxt, QStringLiteral("names.txt"), true},
        {kPathAndNames, kCreateTxt, QStringLiteral("full.txt"), true},
        {kNamesOnly, kCreateM3u, QStringLiteral("local.m3u"), true},
        {kPathAndNames, kCreateM3u, QStringLiteral("full.m3u"), true},
        {kPathAndNames, kCreateMpl, QStringLiteral("dirs.mpl"), false},
        // Any list named ".mpl" is taken for a multiple-path list when it is read back.
        {kPathAndNames, kCreateTxt, QStringLiteral("other.MPL"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = out + QLatin1Char('/') + c.name;
        ASSERT_EQ(Write(c.action, c.kind, c.name), WriteOutcome::Written);
        const QByteArray written = Read(file);
        EXPECT_EQ(written.contains("a|b"), c.barKept);
        EXPECT_FALSE(written.contains("lines"));
        // Four lines when the '|' folder is kept, three when only the fixture's entries remain;
        // the end mark's line is not counted.
        EXPECT_EQ(written.count("\r\n") - written.count("*EOF"), c.barKept ? 4 : 3);
        const bool full = c.action == kPathAndNames;
        const QStringList entries = LogEntries();
        // The line break shows in the log as a backslash and 'n', with the full path only for
        // path-and-names lists.
        EXPECT_TRUE(entries.contains(QStringLiteral(" ") + (full ? music + QStringLiteral("/") : QString()) +
                                     QStringLiteral("two\\nlines.mp3 was left out of ") + file +
                                     QStringLiteral(": ") + lineBreak));
        // The '|' refusal is logged exactly when the list drops that name, naming the folder's
        // full path or just 'a|b'.
        EXPECT_EQ(entries.contains(QStringLiteral(" ") + (full ? bar : QStringLiteral("a|b")) +
                                   QStringLiteral(" was left out of ") + file +
                                   QStringLiteral(": ") + barRefusal),
                  !c.barKept);
    }
    // The companion list leaves out what its list leaves out.
    EXPECT_EQ(Read(out + QStringLiteral("/full Extra Path Only.txt")).count("\r\n"), 4);

    // The search locations of a multiple-path list are a "|"-list too.
    state.searchFolders.strSearchFolder[1] = QStringLiteral("/srv/x|y");
    state.searchFolders.strSearchFolder[2] = music;
    state.searchFolders.intSearchFolderCount = 2;
    ASSERT_EQ(Write(kCreateMplFromComboBox, {}, QStringLiteral("places.mpl")),
              WriteOutcome::Written);
    // Only music remains: '/srv/x|y' is dropped from the multiple-path list.
    EXPECT_EQ(Read(out + QStringLiteral("/places.mpl")), music.toUtf8() + "\r\n*EOF\r\n");
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
}

// A name with bytes that are not UTF-8 would be written with other characters in their place,
// and read back as another file ("bad?.mp3" here exists). A playlist names it by its address,
// whose percent-encoding keeps every byte; a page links it so and shows the replacement
// character; every other list leaves it out, saying why.
TEST_F(ListWriterTest, NamesWithBytesThatAreNotUtf8AreNeverWrittenAsOtherNames) {
    // The file is created with open() from its raw bytes, as its name cannot be held in UTF-8;
    // O_EXCL makes the assertion fail if it already exists.
    const QString bad = music + DecodePathBytes("/bad\xff.mp3");
    const int fd = ::open(EncodePathBytes(bad).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    tree.AddFile(QStringLiteral("Music/bad?.mp3"));
    state.selection = {};
    Select(bad, true);
    Select(music + QStringLiteral("/a b.mp3"), true);
    state.action.strHtmlLinkKind = QStringLiteral("PN");
    const QByteArray address = "file://" + EncodePathBytes(music) + "/bad%FF.mp3\r\n";
    // The page's address keeps %FF and encodes the blanks of the Music path, while its text shows
    // the replacement character's three UTF-8 bytes in place of the byte.
    const QByteArray anchor = "\t<a href=\"" + EncodePathBytes(music).replace(" ", "%20") +
                              "/bad%FF.mp3\">\r\n\t\t" + EncodePathBytes(music) +
                              "/bad\xef\xbf\xbd.mp3</a><br>\r\n";
    struct Case {
        QString action, kind, name;
        QByteArray written;  // empty: the name is left out
    };
    const Case cases[] = {
        {kNamesOnly, kCreateTxt, QStringLiteral("names.txt"), {}},
        {kPathAndNames, kCreateTxt, QStringLiteral("full.txt"), {}},
        {kPathAndNames, kCreateMpl, QStringLiteral("dirs.mpl"), {}},
        {kNamesOnly, kCreateM3u, QStringLiteral("local.m3u"), address},
        {kPathAndNames, kCreateM3u, QStringLiteral("full.m3u"), address},
        {kCreateHtml, {}, QStringLiteral("page.htm"), anchor},
    };
    const QString refusal = QStringLiteral(
        ": a name with bytes that are not UTF-8 would be read back as another name.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = out + QLatin1Char('/') + c.name;
        ASSERT_EQ(Write(c.action, c.kind, c.name), WriteOutcome::Written);
        const QByteArray written = Read(file);
        // No list may hold the lossy form 'bad?', whether or not it writes the name.
        EXPECT_FALSE(written.contains("bad?")) << written.constData();
        EXPECT_TRUE(written.contains("a b.mp3"));
        const bool leftOut = c.written.isEmpty();
        if (!leftOut) {
            EXPECT_TRUE(written.contains(c.written)) << written.constData();
        } else {
            EXPECT_FALSE(written.contains("bad"));
        }
        const QStringList entries = LogEntries();
        // The refusal is logged once for each list that drops the name and never for one that
        // writes it.
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [&](const QString& entry) {
                                    return entry.endsWith(QStringLiteral(" was left out of ") +
                                                          file + refusal);
                                }),
                  leftOut ? 1 : 0);
    }
    // The companion list leaves out what its list leaves out.
    EXPECT_EQ(Read(out + QStringLiteral("/full Extra Path Only.txt")), music.toUtf8() + "\r\n");

    // A search location too.
    state.searchFolders.strSearchFolder[1] = GetParentFolder(bad) + DecodePathBytes("/\xff");
    state.searchFolders.strSearchFolder[2] = music;
    state.searchFolders.intSearchFolderCount = 2;
    ASSERT_EQ(Write(kCreateMplFromComboBox, {}, QStringLiteral("places.mpl")),
              WriteOutcome::Written);
    EXPECT_EQ(Read(out + QStringLiteral("/places.mpl")), music.toUtf8() + "\r\n*EOF\r\n");
    ::unlink(EncodePathBytes(bad).constData());  // the temporary tree cannot remove it
}

// A list that begins with a name whose first character is U+FEFF begins with a byte-order mark
// before it: the reader takes the mark off the file's start, and the name stays itself.
TEST_F(ListWriterTest, ANameBeginningWithUPlusFeffReadsBackAsItself) {
    state.selection = {};
    Select(tree.AddFile(QStringLiteral("Music/\uFEFFbom.mp3"), "3"), true);
    Select(music + QStringLiteral("/a b.mp3"), true);
    ASSERT_EQ(Write(kNamesOnly, kCreateTxt, QStringLiteral("names.txt")), WriteOutcome::Written);
    const QString file = out + QStringLiteral("/names.txt");
    // The file starts with the same three bytes twice: first the mark, then the name's own U+FEFF.
    EXPECT_EQ(Read(file), "\357\273\277\357\273\277bom.mp3\r\na b.mp3\r\n");
    // ReadListLines takes off only the leading mark, so the first name keeps its U+FEFF.
    EXPECT_EQ(ReadListLines(fs, file).lines,
              (QStringList{QStringLiteral("\uFEFFbom.mp3"), QStringLiteral("a b.mp3")}));
}

TEST_F(ListWriterTest, AsksToCreateAMissingFolderFirst) {
    const QString list = out + QStringLiteral("/new/deeper/names.txt");
    state.action.strAction = kNamesOnly;
    state.action.strCreateFileKind = kCreateTxt;
    window.destination = list;
    // The question names the deepest missing folder, not the list itself.
    const QString question =
        QStringLiteral("You are attempting to create a object in ") + out +
        QStringLiteral(
            "/new/deeper\r\nThis folder does not exist.\r\n\r\nWould you like me to "
            "create the folder?");

    // No to creating it, then OK to the notice that the folder is not valid: nothing is made and
    // the write fails.
    prompter.Answer(vbNo);
    prompter.Answer(vbOK);
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Failed);
    EXPECT_EQ(prompter.asked[0].text, question);
    EXPECT_EQ(prompter.asked[0].style, vbYesNo + vbExclamation);
    EXPECT_EQ(prompter.asked[1].text, QStringLiteral("Folder or drive ") + out +
                                          QStringLiteral("/new/deeper is not valid."));
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_FALSE(fs.Exists(out + QStringLiteral("/new")));

    // Yes makes both levels, new and deeper; the log names the topmost one created and
    // blnFolderCreatedOnce is set.
    state.actionWindow.blnActionHadErrors = false;
    prompter.Answer(vbYes);
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Written);
    EXPECT_EQ(Read(list), "a b.mp3\r\nc#.mp3\r\nRock\r\n");
    EXPECT_TRUE(LogEntries().contains(QStringLiteral(" Created ") + out + QStringLiteral("/new")));
    EXPECT_TRUE(state.actionWindow.blnFolderCreatedOnce);
}

TEST_F(ListWriterTest, AnOverlongCompanionWritesNothing) {
    // Windows limits with a 200-character folder: the companion's name adds 16 characters to the
    // list's, and the notice below quotes a limit of 259.
    state.platform.limits = PathLimits::Windows();
    const QString folder = tree.AddFolder(QString(200, QLatin1Char('d')));
    state.action.strAction = kPathAndNames;
    state.action.strCreateFileKind = kCreateTxt;
    window.destination =
        folder + QLatin1Char('/') + QString(40, QLatin1Char('n')) + QStringLiteral(".txt");

    // Skip at the long-path prompt ends the write before any file is made.
    prompter.Answer(LongPathSkip);
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Failed);
    EXPECT_EQ(prompter.Last().kind, QStringLiteral("Prompt"));
    EXPECT_TRUE(prompter.Last().text.contains(QStringLiteral("was about to be created.")));
    EXPECT_FALSE(fs.Exists(window.destination));

    // Going on finds no short form: the notice, and still nothing written.
    state.answers.bytLongPathAnswer = 0;
    prompter.Answer(LongPathContinue);
    prompter.Answer(vbOK);
    EXPECT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Failed);
    EXPECT_TRUE(prompter.Last().text.contains(
        QStringLiteral("'s path exceeds 259 characters in length AND the folder portion does not "
                       "exist. \r\n\r\nIt's actual length is : ")));
    EXPECT_TRUE(prompter.Last().text.endsWith(
        QStringLiteral("Was unable to calculate a short path to substitute. Skipping this "
                       "object.")));
    EXPECT_EQ(prompter.Last().style, vbCritical);
    EXPECT_FALSE(fs.Exists(window.destination));
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(Temporaries().isEmpty());
}

// What happens to an existing list and its companion under each fault: the old files are
// either byte for byte as they were, or in the trash with the new ones in their place.
TEST_F(ListWriterTest, ReplacesOnlyThroughTheTrashAndNeverPartly) {
    const QString list = out + QStringLiteral("/full.txt");
    const QString companion = out + QStringLiteral("/full Extra Path Only.txt");
    const QByteArray oldList = "old list\r\n";
    const QByteArray oldCompanion = "old companion\r\n";

    // Each fault hits one step: the trash refusing the old list, the first flush failing with
    // ENOSPC or EOPNOTSUPP, or the first temporary file failing with EACCES.
    enum class Fault { None, NotConfirmed, TrashKept, DiskFull, ReadOnlyFolder, Unsupported };
    struct Case {
        const char* name;
        Fault fault;
        bool replaced;
    };
    const Case cases[] = {
        {"confirmed replacement", Fault::None, true},
        {"no replacement asked", Fault::NotConfirmed, false},
        {"the trash keeps the old list", Fault::TrashKept, false},
        {"disk full", Fault::DiskFull, false},
        {"read-only folder", Fault::ReadOnlyFolder, false},
        // A step the drive cannot do: the handler shows nothing for it, the writer does.
        {"a step the drive does not support", Fault::Unsupported, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round restores both old files and resets the fakes, the prompter and the error
        // flag, so no fault carries into the next case.
        tree.AddFile(QStringLiteral("out/full.txt"), oldList);
        tree.AddFile(QStringLiteral("out/full Extra Path Only.txt"), oldCompanion);
        fs.Reset();
        trash.refuse.clear();
        trash.tried.clear();
        prompter.asked.clear();
        state.actionWindow.blnActionHadErrors = false;
        ReplacePolicy policy = ReplacePolicy::Confirmed;
        switch (c.fault) {
            case Fault::None:
                break;
            case Fault::NotConfirmed:
                policy = ReplacePolicy::NewFileOnly;
                prompter.Answer(vbOK);  // "... already exists and was not replaced."
                break;
            case Fault::TrashKept:
                trash.refuse.insert(list);
                prompter.Answer(No);  // keep it, in the refusal prompt
                break;
            case Fault::DiskFull:
                fs.FailNth(FsStep::Flush, 1, ENOSPC);
                prompter.Answer(vbOK);  // the error report
                break;
            case Fault::ReadOnlyFolder:
                fs.FailNth(FsStep::CreateTemporary, 1, EACCES);
                prompter.Answer(vbCancel);  // "Permission denied" Retry/Cancel
                break;
            case Fault::Unsupported:
                fs.FailNth(FsStep::Flush, 1, EOPNOTSUPP);
                prompter.Answer(vbOK);  // "... was not written."
                break;
        }
        const WriteOutcome outcome =
            Write(kPathAndNames, kCreateTxt, QStringLiteral("full.txt"), policy);
        EXPECT_EQ(outcome, c.replaced ? WriteOutcome::Written : WriteOutcome::Failed);
        EXPECT_EQ(state.actionWindow.blnActionHadErrors, !c.replaced);
        // Every queued answer must be used up, so each fault raises exactly the prompts queued for
        // it.
        EXPECT_TRUE(prompter.answers.empty());
        if (c.fault == Fault::Unsupported) {
            EXPECT_EQ(prompter.Last().text,
                      QStringLiteral("CopyToTextFile has not proceeded as expected.\r\n\r\n") +
                          list + QStringLiteral(" was not written.\r\n\r\nOperation not ") +
                          QStringLiteral("supported: ") + list);
        }
        // No temporary file is left behind, whether the replacement went through or not.
        EXPECT_TRUE(Temporaries().isEmpty());
        if (c.replaced) {
            EXPECT_TRUE(Read(list).endsWith("/Music/Rock\r\n"));
            EXPECT_TRUE(Read(companion).endsWith("/Music\r\n"));
            // The trash is tried for the list first, then for its companion.
            ASSERT_EQ(trash.tried.size(), 2u);
            EXPECT_EQ(trash.tried[0], list);
            EXPECT_EQ(trash.tried[1], companion);
        } else {
            // On each fault both old files keep their bytes: neither the list nor its companion is
            // replaced alone.
            EXPECT_EQ(Read(list), oldList);
            EXPECT_EQ(Read(companion), oldCompanion);
        }
    }
}

TEST_F(ListWriterTest, PuttingInPlaceCanBeTriedAgain) {
    const QString list = out + QStringLiteral("/names.txt");
    for (const int answer : {vbRetry, vbCancel}) {
        SCOPED_TRACE(answer);
        QFile::remove(list);
        fs.Reset();
        // The first rename fails with EACCES; Retry repeats it and the list appears, Cancel leaves
        // no list.
        fs.FailNth(FsStep::Rename, 1, EACCES);
        prompter.Answer(answer);  // "Permission denied" Retry/Cancel
        const WriteOutcome outcome = Write(kNamesOnly, kCreateTxt, QStringLiteral("names.txt"));
        EXPECT_EQ(outcome, answer == vbRetry ? WriteOutcome::Written : WriteOutcome::Failed);
        // Read yields '<missing>' for a file that does not exist.
        EXPECT_EQ(Read(list), answer == vbRetry ? QByteArray("a b.mp3\r\nc#.mp3\r\nRock\r\n")
                                                : QByteArray("<missing>"));
        EXPECT_EQ(prompter.Last().style, vbRetryCancel + vbExclamation);
        EXPECT_TRUE(Temporaries().isEmpty());
    }
    // A folder where the companion goes is never replaced, even in a confirmed replacement.
    tree.AddFolder(QStringLiteral("out/full Extra Path Only.txt/inside"));
    prompter.Answer(vbOK);
    EXPECT_EQ(
        Write(kPathAndNames, kCreateTxt, QStringLiteral("full.txt"), ReplacePolicy::Confirmed),
        WriteOutcome::Failed);
    EXPECT_TRUE(fs.FolderExists(out + QStringLiteral("/full Extra Path Only.txt/inside")));
    EXPECT_TRUE(trash.tried.empty());
}

TEST_F(ListWriterTest, ANewFileOnlyRunNeverReplaces) {
    // The file appeared after the user was asked about a new one.
    const QString list = tree.AddFile(QStringLiteral("out/names.txt"), "theirs");
    // OK to the notice that the file exists; the write fails and leaves the other file's bytes and
    // the trash untouched.
    prompter.Answer(vbOK);
    EXPECT_EQ(Write(kNamesOnly, kCreateTxt, QStringLiteral("names.txt")), WriteOutcome::Failed);
    EXPECT_EQ(prompter.Last().text, list + QStringLiteral(" already exists and was not replaced."));
    EXPECT_EQ(Read(list), "theirs");
    EXPECT_TRUE(trash.tried.empty());
}

// A pipe, a socket or a device under the list's name is never replaced, whatever was confirmed:
// the trash would take it from whatever uses it.
TEST_F(ListWriterTest, APipeOrDeviceIsNeverReplacedByAList) {
    for (const test::StandIn& standIn : test::StandIns(false)) {
        if (standIn.throughLink || standIn.standing == test::Standing::Folder)
            continue;  // a link goes to the trash as any file; folders are refused already
        SCOPED_TRACE(standIn.name);
        const QString list = out + QStringLiteral("/names.m3u");
        QFile::remove(list);
        if (!test::PutStandIn(tree, QStringLiteral("out/names.m3u"), standIn))
            continue;  // no privilege to make a device here
        // The object must be left exactly as FootingOf saw it before the write, even though the
        // replacement was Confirmed.
        const test::Footing before = test::FootingOf(list);
        prompter.asked.clear();
        prompter.Answer(vbOK);
        EXPECT_EQ(
            Write(kNamesOnly, kCreateM3u, QStringLiteral("names.m3u"), ReplacePolicy::Confirmed),
            WriteOutcome::Failed);
        // The notice names the list and the kind of object found there.
        EXPECT_TRUE(prompter.Last().text.startsWith(list + QStringLiteral(" is a ")));
        EXPECT_TRUE(prompter.Last().text.endsWith(
            QStringLiteral(", not a file; a list is never written over it.")));
        EXPECT_EQ(test::FootingOf(list), before);
        EXPECT_TRUE(trash.tried.empty());
        EXPECT_TRUE(Temporaries().isEmpty());
    }
}

// A FAT stick through FUSE answers "Function not implemented" to a file's mode: the playlist is
// written there all the same, and the log notes the mode it could not keep.
TEST_F(ListWriterTest, APlaylistLandsOnAStickWithoutModes) {
    test::FatMount fat;
    // Skipped, with FatMount's reason, when no FAT mount can be made.
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    state.action.strAction = kPathAndNames;
    state.action.strCreateFileKind = kCreateM3u;
    const QString list = fat.root() + QStringLiteral("/full.m3u");
    window.destination = list;
    ASSERT_EQ(CopyToTextFile(context, ReplacePolicy::NewFileOnly), WriteOutcome::Written);
    EXPECT_TRUE(Read(list).contains(tree.root().toUtf8() + "/Music/Rock/c#.mp3\r\n"));
    // No prompt is raised: failing to keep the mode is only logged.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(LogEntries().contains(QStringLiteral(" Could not keep the mode of ") + list +
                                      QStringLiteral(": the destination does not hold it.")));
}

}  // namespace
}  // namespace korvane
