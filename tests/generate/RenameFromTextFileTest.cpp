#include <gtest/gtest.h>

#include <cerrno>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "generate/RenameFromTextFile.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

using test::RenameFixture;

const QString kAll = "All objects renamed. No extra names to use. ";
const QString kMoreObjects = "There were more objects to rename than names in the list. ";
const QString kMoreNames = "There were more names in the list than objects to rename. ";
const QString kBlank = "There was a blank line in the rename file. ";
const QString kEndMark =
    "*EOF missing from end of text file. Ending Object renaming. Adding *EOF mark for next "
    "usage.";

class RenameFromTextFileTest : public RenameFixture {
protected:
    RenameFromTextFileTest() { state.action.strAction = "RenameFromTextFile"; }

    void Run(const QByteArray& list) {
        listFile = tree.AddFile("list.txt", list);
        RenameContext context = Context();
        RenameFromTextFile(context, listFile);
    }

    // A new selection of these objects (names ending in "/" are folders) in `folder`.
    void SelectOnly(const QString& folder, const QStringList& objects) {
        state.selection = SelectionArrays{};
        prompter.asked.clear();
        for (const QString& object : objects) {
            if (object.endsWith('/'))
                SelectFolder(folder + "/" + object.chopped(1));
            else
                SelectFile(folder + "/" + object);
        }
    }

    QString Summary(const QString& first, long last, const QString& newPath) const {
        return first + "\r\n\r\nThe last object named was: \r\n\r\n" +
               state.selection.strSelPathName[size_t(last)] + "\r\n\r\n to: \r\n\r\n" + newPath +
               "\r\n\r\nFiles are always processed completely before processing folders.";
    }

    QString listFile;
};

// Line k names the k-th selected object, files and folders alike; files are renamed first and
// keep their extension.
TEST_F(RenameFromTextFileTest, PairsLinesWithTheSelectionInOrder) {
    SelectFile("in/one.txt");
    SelectFolder("in/two");
    SelectFile("in/three.mp3");
    prompter.Answer(vbOK);
    Run("A\r\nB\r\nC\r\n*EOF");
    EXPECT_EQ(Names("in"), QStringList({"A.txt", "B", "C.mp3"}));
    const QStringList renamed = Renamed();
    ASSERT_EQ(renamed.size(), 3);
    EXPECT_TRUE(renamed[2].endsWith(" -- as -- " + tree.path("in/B")));  // the folder comes last
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, Summary(kAll, 1, tree.path("in/B")));
    EXPECT_EQ(Read(listFile), "A\r\nB\r\nC\r\n*EOF");
}

// The summaries and what is renamed, by the list's end.
TEST_F(RenameFromTextFileTest, TheSummaryTellsHowTheListEnded) {
    struct Case {
        const char* label;
        QStringList objects;  // names ending in "/" are folders
        QByteArray list;
        QStringList names;  // the folder's names afterwards
        QString summary;
        long last;
        const char* lastNew;  // the new path's name, empty for none
    };
    const Case cases[] = {
        {"more names",
         {"p.txt", "q.txt"},
         "A\r\nB\r\nC\r\n*EOF",
         {"A.txt", "B.txt"},
         kMoreNames,
         1,
         "B.txt"},
        {"lower-case mark is a name",
         {"p.txt", "q.txt"},
         "A\r\n*eof\r\n*EOF",
         {"*eof.txt", "A.txt"},
         kAll,
         1,
         "*eof.txt"},
        {"more objects",
         {"p.txt", "q/", "r.txt"},
         "A\r\n*EOF",
         {"A.txt", "q", "r.txt"},
         kMoreObjects,
         0,
         "A.txt"},
        {"blank line",
         {"p.txt", "q.txt", "r.txt"},
         "A\r\n\r\nC\r\n*EOF",
         {"A.txt", "q.txt", "r.txt"},
         kBlank,
         0,
         "A.txt"},
        {"blank first line", {"p.txt", "q/"}, "\r\nB\r\n*EOF", {"p.txt", "q"}, kBlank, 0, ""},
        {"extension always added",
         {"track.mp3"},
         "song.mp3\r\n*EOF",
         {"song.mp3.mp3"},
         kAll,
         0,
         "song.mp3.mp3"},
        {"own name", {"A.txt", "p.txt"}, "A\r\nX\r\n*EOF", {"A_1.txt", "X.txt"}, kAll, 1, "X.txt"},
        {"CR line ends",
         {"p.txt", "q.txt", "r.txt"},
         "cr\ronly\r*EOF",
         {"cr.txt", "only.txt", "r.txt"},
         kMoreObjects,
         1,
         "only.txt"},
        {"LF, CR and CR LF line ends",
         {"p.txt", "q.txt", "r.txt"},
         "A\nB\rC\r\n*EOF\r",
         {"A.txt", "B.txt", "C.txt"},
         kAll,
         2,
         "C.txt"},
        {"own name in another case", {"a.txt"}, "A\r\n*EOF", {"A_1.txt"}, kAll, 0, "A_1.txt"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = QStringLiteral("case%1").arg(k++);
        SelectOnly(folder, c.objects);
        prompter.Answer(vbOK);
        Run(c.list);
        EXPECT_EQ(Names(folder), c.names);
        ASSERT_EQ(prompter.asked.size(), 1u);
        const QString lastNew =
            *c.lastNew ? tree.path(folder) + "/" + QString::fromUtf8(c.lastNew) : QString();
        EXPECT_EQ(prompter.asked[0].text, Summary(c.summary, c.last, lastNew));
    }
}

// A list another program wrote keeps a name's raw bytes: a line whose bytes, with the extension,
// name an object in the folder already means that name, which is taken (the duplicate rule gives
// another); a line naming none is read as written where "é" is one byte.
TEST_F(RenameFromTextFileTest, ALineMeansTheNameItsBytesSpellWhereThatNameIsTaken) {
    SelectFile("in/p.txt");
    SelectFile("in/q.txt");
    const QByteArray in = QFile::encodeName(tree.path("in"));
    const int fd = ::open((in + "/taken\xff.txt").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    prompter.Answer(vbOK);
    Run("taken\xff\r\ncaf\xe9\r\n*EOF");
    FileSystem fs;
    EXPECT_FALSE(fs.Exists(tree.path("in/taken\u00FF.txt")));
    EXPECT_TRUE(fs.Exists(DecodePathBytes(in + "/taken\xff.txt")));
    EXPECT_TRUE(fs.Exists(DecodePathBytes(in + "/taken\xff_1.txt")));
    EXPECT_TRUE(fs.Exists(tree.path("in/caf\u00E9.txt")));
    EXPECT_FALSE(fs.Exists(tree.path("in/p.txt")));
    EXPECT_FALSE(fs.Exists(tree.path("in/q.txt")));
}

// The dot of a folder name is no extension.
TEST_F(RenameFromTextFileTest, AFileWithoutExtensionTakesTheLineAsItIs) {
    SelectFile("my.folder/readme");
    prompter.Answer(vbOK);
    Run("notes\r\n*EOF");
    EXPECT_EQ(Names("my.folder"), QStringList{"notes"});
}

// A list without its end mark gets it once its end is read, byte for byte as it was with the
// mark after the last line and no empty entry before it; the box comes once.
TEST_F(RenameFromTextFileTest, AMissingEndMarkIsAddedOnce) {
    struct Case {
        const char* label;
        QStringList objects;
        QByteArray list;
        QByteArray repaired;
        QStringList names;
        QString summary;
    };
    const Case cases[] = {
        {"two names, two files",
         {"p.txt", "q.txt"},
         "A\r\nB",
         "A\r\nB\r\n*EOF",
         {"A.txt", "B.txt"},
         kAll},
        {"last line ended",
         {"p.txt", "q.txt"},
         "A\r\nB\r\n",
         "A\r\nB\r\n*EOF",
         {"A.txt", "B.txt"},
         kAll},
        {"line feeds only", {"p.txt"}, "A\n", "A\n*EOF", {"A.txt"}, kAll},
        {"a folder only", {"q/"}, "F", "F\r\n*EOF", {"F"}, kAll},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = QStringLiteral("case%1").arg(k++);
        SelectOnly(folder, c.objects);
        prompter.Answer(vbOK);
        prompter.Answer(vbOK);
        Run(c.list);
        EXPECT_EQ(Read(listFile), c.repaired);
        EXPECT_EQ(Names(folder), c.names);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].text, kEndMark);
        EXPECT_TRUE(prompter.asked[1].text.startsWith(c.summary));
    }
}

// A line that is not one name is refused with a log line; the summary then does not claim that
// every object was renamed.
TEST_F(RenameFromTextFileTest, RefusedNamesKeepTheirObjects) {
    const QString a = SelectFile("in/p.txt");
    const QString b = SelectFile("in/q");
    SelectFile("in/r.txt");
    prompter.Answer(vbOK);
    Run("../x\r\na/b\r\nC\r\n*EOF");
    EXPECT_EQ(Names("in"), QStringList({"C.txt", "p.txt", "q"}));
    EXPECT_TRUE(
        Logged(" Was unable to rename " + a + " as ../x.txt since the new name holds a \"/\"."));
    EXPECT_TRUE(Logged(" Was unable to rename " + b + " as a/b since the new name holds a \"/\"."));
    EXPECT_EQ(prompter.asked.back().text,
              Summary("Not every object could be renamed: see the action log. No extra names to "
                      "use. ",
                      2, tree.path("in/C.txt")));
    EXPECT_EQ(Names(), QStringList({"data", "in", "list.txt"}));  // nothing went up a folder
}

TEST_F(RenameFromTextFileTest, AMissingListIsNotFound) {
    SelectFile("p.txt");
    prompter.Answer(vbOK);
    RenameContext context = Context();
    RenameFromTextFile(context, tree.path("missing.txt"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "File not found");
}

// Automatic Mode logs the end-mark text; the summary box still comes.
TEST_F(RenameFromTextFileTest, AutomaticModeLogsTheEndMarkText) {
    state.options.blnAutoMode = true;
    SelectFile("p.txt");
    prompter.Answer(vbOK);
    Run("A");
    EXPECT_TRUE(Logged(kEndMark));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith(kAll));
}

// A new path over the path limit: Skip leaves the object and the next is renamed; Cancel ends
// the routine without its summary.
TEST_F(RenameFromTextFileTest, LongNewPathsAreAskedAbout) {
    state.platform.limits = PathLimits::Windows();
    SelectFile("p.txt");
    SelectFile("q.txt");
    const QString longName(260 - int(tree.root().size()) - 1 - 4, 'n');
    prompter.Answer(LongPathSkip);
    prompter.Answer(vbOK);
    Run(longName.toUtf8() + "\r\nB\r\n*EOF");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(prompter.asked[0].request.text.contains("Routine - RenameFromTextFile"));
    EXPECT_TRUE(fs.Exists(tree.path("p.txt")));
    EXPECT_TRUE(fs.Exists(tree.path("B.txt")));

    state.selection = SelectionArrays{};
    prompter.asked.clear();
    state.answers.bytLongPathAnswer = 0;
    Select(tree.path("p.txt"), true);
    Select(tree.path("B.txt"), true);
    prompter.Answer(LongPathCancel);
    Run(longName.toUtf8() + "\r\nC\r\n*EOF");
    EXPECT_EQ(prompter.asked.size(), 1u);  // no summary
    EXPECT_TRUE(fs.Exists(tree.path("B.txt")));
}

// A list that cannot be read: a bad name says "File not found."; any other failure is reported
// as unexpected and recorded in the error log. Nothing is renamed.
TEST_F(RenameFromTextFileTest, AListThatCannotBeReadEndsTheRename) {
    SelectFile("p.txt");
    fs.FailNth(test::FsStep::OpenForReading, 1, ENAMETOOLONG);
    prompter.Answer(vbOK);
    Run("A\r\n*EOF");
    EXPECT_EQ(prompter.Last().text, "File not found.");

    fs.FailNth(test::FsStep::OpenForReading, 2, EACCES);
    prompter.Answer(vbOK);
    Run("A\r\n*EOF");
    EXPECT_TRUE(prompter.Last().text.startsWith("unexpected error 70 "));
    EXPECT_TRUE(ErrorLog().contains(" Routine : RenameFromTextFile"));
    EXPECT_EQ(Names(), QStringList({"data", "list.txt", "p.txt"}));
}

}  // namespace
}  // namespace korvane
