#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>

#include "common/platform/FileSystem.h"
#include "generate/RenameOnly.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

using test::FsStep;
using test::RenameFixture;

class RenameOnlyTest : public RenameFixture {
protected:
    void Run() {
        RenameContext context = Context();
        RenameOnly(context);
    }
    void ClearSelection() { state.selection = SelectionArrays{}; }
    // The names the renames gave, in order, from the log.
    QStringList NewNames() const {
        QStringList names;
        for (const QString& line : Renamed())
            names.push_back(line.mid(line.lastIndexOf(QLatin1Char('/')) + 1));
        return names;
    }
};

TEST_F(RenameOnlyTest, InsertsTextBeforeOrAfterThePortion) {
    struct Case {
        const char* name;
        bool isFile;
        const char* text;
        bool after;
        int portion;
        const char* expected;
    };
    const Case cases[] = {
        {"photo.jpg", true, "2016_", false, Prefix, "2016_photo.jpg"},
        {"photo.jpg", true, "_old", true, Prefix, "photo_old.jpg"},
        {"photo.jpg", true, "x", true, Extension, "photo.jpgx"},
        {"photo.jpg", true, "x", false, Extension, "photo.xjpg"},
        {"photo.jpg", true, "_1", true, EntireName, "photo.jpg_1"},
        {"README", true, "_x", true, Prefix, "README_x"},
        {"README", true, "txt", true, Extension, "README.txt"},
        {"Docs", false, "_x", true, Extension, "Docs_x"},
        {"photo.jpg", true, "0", false, Prefix, "0photo.jpg"},  // the box's first text
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " + " + c.text);
        const QString folder = QStringLiteral("case%1").arg(k++);
        ClearSelection();
        const QString old =
            c.isFile ? SelectFile(folder + "/" + c.name) : SelectFolder(folder + "/" + c.name);
        options.Insert(QString::fromUtf8(c.text), c.after, c.portion);
        Run();
        EXPECT_EQ(Names(folder), QStringList{c.expected});
        EXPECT_EQ(Renamed().back(),
                  " Renamed " + old + " -- as -- " + tree.path(folder) + "/" + c.expected);
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// Each replaced occurrence is one rename with its own log line; later searches run in the
// name as replaced so far.
TEST_F(RenameOnlyTest, FindAndReplaceRenamesOncePerOccurrence) {
    struct Case {
        const char* name;
        const char* find;
        const char* replace;
        int occurrence;
        int portion;
        QStringList steps;
    };
    const Case cases[] = {
        {"a_b_c.txt", "_", "-", AllOccurrences, Prefix, {"a-b_c.txt", "a-b-c.txt"}},
        {"aaa.txt", "a", "aa", AllOccurrences, Prefix, {"aaaa.txt", "aaaaa.txt", "aaaaaa.txt"}},
        {"abb.txt", "ab", "ba", AllOccurrences, Prefix, {"bab.txt", "bba.txt"}},
        {"abb.txt", "ab", "xxa", AllOccurrences, Prefix, {"xxab.txt", "xxxxa.txt"}},
        {"xx--yy--zz.txt", "--", "-", AllOccurrences, Prefix, {"xx-yy--zz.txt", "xx-yy-zz.txt"}},
        {"a_b_c.txt", "_", "-", FirstOccurrence, Prefix, {"a-b_c.txt"}},
        {"IMG_001.JPG", "img", "Photo", FirstOccurrence, Prefix, {"Photo_001.JPG"}},
        {"photo.JPEG", "jpeg", "jpg", FirstOccurrence, Extension, {"photo.jpg"}},
        {"my file .txt", "file", "", FirstOccurrence, Prefix, {"my.txt"}},
        {"song.mp3", "", "new_", FirstOccurrence, Prefix, {"new_song.mp3"}},
        {"a.b.txt", ".", "_", AllOccurrences, EntireName, {"a_b.txt", "a_b_txt"}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.find + " -> " + c.replace);
        const QString folder = QStringLiteral("case%1").arg(k++);
        ClearSelection();
        SelectFile(folder + "/" + c.name);
        const qsizetype before = Renamed().size();
        options.Replace(QString::fromUtf8(c.find), QString::fromUtf8(c.replace), c.occurrence,
                        c.portion);
        Run();
        EXPECT_EQ(NewNames().mid(before), c.steps);
        EXPECT_EQ(Names(folder), QStringList{c.steps.back()});
    }
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(RenameOnlyTest, TheBuildersReadTheBoxesWhenCalled) {
    options.Replace("b", "XY", AllOccurrences);
    EXPECT_EQ(ReplaceFoundText(options, " abc ", 3), " aXYc ");
    EXPECT_EQ(BuildReplacedName(options, "/f/", " abc ", 3), "/f/aXYc");
    options.replace = "";
    EXPECT_EQ(BuildReplacedName(options, "/f/", "b", 1), "/f/");
}

// Files before folders: a file inside a selected folder is renamed while its path still holds.
TEST_F(RenameOnlyTest, FilesAreRenamedBeforeFolders) {
    const QString folder = SelectFolder("Docs");
    const QString file = SelectFile("Docs/inside.txt");
    options.Insert("x_", false);
    Run();
    EXPECT_EQ(Renamed(), QStringList({" Renamed " + file + " -- as -- " + folder + "/x_inside.txt",
                                      " Renamed " + folder + " -- as -- " + tree.path("x_Docs")}));
    EXPECT_EQ(Names("x_Docs"), QStringList{"x_inside.txt"});
}

// Insert reports every clash, in a box unless in Automatic Mode, and always in the log; the
// object itself counts (an empty insert text).
TEST_F(RenameOnlyTest, InsertReportsEveryClash) {
    const QString a = SelectFile("a.txt");
    const QString b = SelectFile("b.txt");
    tree.AddFile("xB.TXT");  // a name that differs only in case is taken too
    options.Insert("", false);
    prompter.Answer(vbOK);
    prompter.Answer(vbOK);
    Run();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, "Could not rename: \r\n\r\n" + a + "\r\n\r\n as: \r\n\r\n" +
                                          a + "\r\n\r\nThat File name already exists");
    EXPECT_EQ(prompter.asked[0].style, vbOKOnly);
    EXPECT_TRUE(Logged("Could not rename: \r\n\r\n" + b + "\r\n\r\n as: \r\n\r\n" + b));

    prompter.asked.clear();
    ClearSelection();
    Select(b, true);
    options.addText = "x";
    state.options.blnAutoMode = true;
    Run();
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(
        Logged("Could not rename: \r\n\r\n" + b + "\r\n\r\n as: \r\n\r\n" + tree.path("xb.txt")));
    EXPECT_TRUE(Renamed().isEmpty());
    EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt", "data", "xB.TXT"}));
}

// Find and replace reports the first clash of the call only and renames at the first free
// occurrence; Cancel ends that object and leaves the rest to be renamed unreported.
TEST_F(RenameOnlyTest, FindAndReplaceReportsTheFirstClashOnly) {
    const QString a = SelectFile("ok/a_b_c.txt");
    tree.AddFile("ok/a-b_c.txt");
    options.Replace("_", "-", FirstOccurrence);
    prompter.Answer(vbOK);
    Run();
    EXPECT_EQ(Names("ok"), QStringList({"a-b_c.txt", "a_b-c.txt"}));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].style, vbOKCancel);
    EXPECT_TRUE(Logged(" Was unable to rename " + a + " as " + tree.path("ok/a-b_c.txt")));
    EXPECT_FALSE(state.actionWindow.blnRenameCancelled);

    ClearSelection();
    prompter.asked.clear();
    const QString first = SelectFile("cancel/a_1.txt");
    tree.AddFile("cancel/a-1.txt");
    SelectFile("cancel/b_1.txt");
    tree.AddFile("cancel/b-1.txt");
    SelectFile("cancel/c_1.txt");
    prompter.Answer(vbCancel);
    Run();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(state.actionWindow.blnRenameCancelled);
    EXPECT_TRUE(Logged(" Was unable to rename " + first + " as " + tree.path("cancel/a-1.txt") +
                       " and user canceled."));
    EXPECT_FALSE(Logged(" Was unable to rename " + tree.path("cancel/b_1.txt") + " as " +
                        tree.path("cancel/b-1.txt")));
    EXPECT_EQ(Names("cancel"),
              QStringList({"a-1.txt", "a_1.txt", "b-1.txt", "b_1.txt", "c-1.txt"}));

    ClearSelection();
    prompter.asked.clear();
    state.options.blnAutoMode = true;
    const QString x = SelectFile("auto/x_1.txt");
    tree.AddFile("auto/x-1.txt");
    SelectFile("auto/y_1.txt");
    tree.AddFile("auto/y-1.txt");
    Run();
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(Logged(" Was unable to rename " + x + " as " + tree.path("auto/x-1.txt")));
    EXPECT_FALSE(Logged(" Was unable to rename " + tree.path("auto/y_1.txt") + " as " +
                        tree.path("auto/y-1.txt")));
}

// A new name that differs from the object's own only in case is the object's: it is renamed
// unless another object holds that name; its own exact name is a clash.
TEST_F(RenameOnlyTest, ACaseOnlyRenameIsARealRename) {
    struct Case {
        const char* replace;
        const char* other;  // another object in the folder, or none
        bool renamed;
    };
    const Case cases[] = {{"Abc", nullptr, true},
                          {"Abc", "Abc.txt", false},
                          {"abc", nullptr, false},
                          {"Abc", "ABC.TXT", false}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.replace) + " beside " + (c.other ? c.other : "nothing"));
        const QString folder = QStringLiteral("case%1").arg(k++);
        ClearSelection();
        prompter.asked.clear();
        const QString old = SelectFile(folder + "/abc.txt", "mine");
        if (c.other)
            tree.AddFile(folder + "/" + c.other, "other");
        options.Replace("ABC", QString::fromUtf8(c.replace), FirstOccurrence);
        if (!c.renamed)
            prompter.Answer(vbOK);
        Run();
        const QString wanted = tree.path(folder) + "/" + c.replace + ".txt";
        EXPECT_EQ(Logged(" Renamed " + old + " -- as -- " + wanted), c.renamed);
        EXPECT_EQ(prompter.asked.size(), c.renamed ? 0u : 1u);
        EXPECT_EQ(Read(c.renamed ? wanted : old), "mine");
        if (c.other) {
            EXPECT_EQ(Read(tree.path(folder) + "/" + c.other), "other");
        }
    }
}

// A mount that ignores case: a name finds its object under any spelling, and a no-replace
// rename onto any spelling of a taken name is refused, as vfat or a case-folding folder does.
class CaseBlindFileSystem : public FileSystem {
public:
    ObjectInfo Stat(const QString& path, FsResult* error = nullptr) const override {
        return FileSystem::Stat(Actual(path), error);
    }
    bool Exists(const QString& path) const override { return FileSystem::Exists(Actual(path)); }
    bool SameObject(const QString& a, const QString& b) const override {
        return FileSystem::SameObject(Actual(a), Actual(b));
    }
    FsResult Rename(const QString& source, const QString& target) override {
        if (FileSystem::Exists(Actual(target)))
            return FsErrorFromErrno(EEXIST, false, target);
        return FileSystem::Rename(Actual(source), target);
    }

private:
    QString Actual(const QString& path) const {
        if (FileSystem::Exists(path))
            return path;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString folder = path.left(slash);
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.compare(path.mid(slash + 1), Qt::CaseInsensitive) == 0)
                return folder + QLatin1Char('/') + name;
        }
        return path;
    }
};

TEST_F(RenameOnlyTest, ACaseOnlyRenameOnACaseBlindMountGoesThroughAFreeName) {
    CaseBlindFileSystem blind;
    state.platform.fs = &blind;
    const QString old = SelectFile("f/abc.txt", "mine");
    options.Replace("abc", "Abc", FirstOccurrence);
    Run();
    EXPECT_EQ(Names("f"), QStringList{"Abc.txt"});
    EXPECT_EQ(Renamed(), QStringList{" Renamed " + old + " -- as -- " + tree.path("f/Abc.txt")});
    EXPECT_TRUE(prompter.asked.empty());
}

// Every new name is one name; a refused one is logged and ends that object's renames, and an
// empty replacement goes on past a clash instead of finding it again.
TEST_F(RenameOnlyTest, RefusedNamesAndClashesEndEveryLoop) {
    const QString folder = SelectFolder("img");
    options.Replace("img", "", AllOccurrences, EntireName);
    Run();
    EXPECT_TRUE(Logged(" Was unable to rename " + folder + " as  since the new name is empty."));
    EXPECT_TRUE(fs.FolderExists(folder));

    ClearSelection();
    const QString file = SelectFile("loop/a__b.txt");
    tree.AddFile("loop/a_b.txt");
    options.Replace("_", "", AllOccurrences);
    prompter.Answer(vbOK);
    Run();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(Names("loop"), QStringList({"a__b.txt", "a_b.txt"}));
    EXPECT_TRUE(Logged(" Was unable to rename " + file + " as " + tree.path("loop/a_b.txt")));

    ClearSelection();
    SelectFile("long/a.txt");
    options.Insert(QString(252, QLatin1Char('x')), true);
    Run();
    EXPECT_TRUE(Logged(" Was unable to rename " + tree.path("long/a.txt") + " as a" +
                       QString(252, QLatin1Char('x')) +
                       ".txt since the new name is longer than 255 bytes."));
}

// A name with a line break could not stand on a line of any list or log: every road refuses it.
TEST_F(RenameOnlyTest, ANewNameWithALineBreakIsRefused) {
    struct Case {
        const char* label;
        bool insert;
        QString text;  // the text inserted, or the replacement of "_"
        const char* shown;
    };
    const Case cases[] = {
        {"insert CR", true, "\r", "\\ra_b.txt"},
        {"replace by LF", false, "\n", "a\\nb.txt"},
        {"replace by CR LF", false, "\r\n", "a\\r\\nb.txt"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClearSelection();
        const QString folder = QStringLiteral("case%1").arg(k++);
        const QString file = SelectFile(folder + "/a_b.txt");
        if (c.insert)
            options.Insert(c.text, false);
        else
            options.Replace("_", c.text, FirstOccurrence);
        Run();
        EXPECT_EQ(Names(folder), QStringList({"a_b.txt"}));
        EXPECT_TRUE(Logged(" Was unable to rename " + file + " as " + QString::fromUtf8(c.shown) +
                           " since the new name holds a line break."));
    }
}

// Under the Windows limits: a new path of 259 characters passes this step (the rename then
// asks by its own, shorter limit); one of 260 is asked about here. Skip leaves the object and
// the next one is renamed.
TEST_F(RenameOnlyTest, LongNewPathsAreAskedAbout) {
    state.platform.limits = PathLimits::Windows();
    const int room = 259 - 1 - int(QStringLiteral("0a.txt").size());
    const QString at259 = tree.AddFolder(QString(room - int(tree.root().size()) - 1, 'd'));
    const QString at260 = tree.AddFolder(QString(room - int(tree.root().size()), 'e'));
    const QString a = at259 + "/a.txt";
    const QString b = at260 + "/a.txt";
    tree.AddFile(a.mid(tree.root().size() + 1));
    tree.AddFile(b.mid(tree.root().size() + 1));
    Select(a, true);
    Select(b, true);
    SelectFile("short.txt");
    prompter.Answer(LongPathSkip);
    prompter.Answer(LongPathSkip);
    Run();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(prompter.asked[0].request.text.contains("Routine - MoveObject"));
    EXPECT_TRUE(prompter.asked[1].request.text.contains("Routine - RenameOnly"));
    EXPECT_TRUE(fs.Exists(a));
    EXPECT_TRUE(fs.Exists(b));
    EXPECT_TRUE(fs.Exists(tree.path("0short.txt")));

    // Continue with no short form to be had: the object is skipped with a box; in Automatic
    // Mode the prompt answers Skip All by itself.
    ClearSelection();
    prompter.asked.clear();
    Select(b, true);
    state.answers.bytLongPathAnswer = 0;
    prompter.Answer(LongPathContinue);
    prompter.Answer(vbOK);
    Run();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].style, vbOKOnly + vbCritical);
    EXPECT_TRUE(prompter.asked[1].text.endsWith(
        "'s path exceeds 259 characters in length AND the folder portion does not exist. \r\n"
        "\r\nIt's actual length is : 260 characters.\r\n\r\nWas unable to calculate a short "
        "path to substitute. Skipping this object."));
    EXPECT_TRUE(fs.Exists(b));
}

TEST_F(RenameOnlyTest, AFolderThatCannotBeListedEndsTheRenameWithARecord) {
    const QString a = SelectFile("a.txt");
    SelectFile("b.txt");
    fs.FailNth(FsStep::List, 1, EIO);
    options.Insert("x", false);
    Run();
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(fs.Exists(a));
    EXPECT_TRUE(fs.Exists(tree.path("b.txt")));
    EXPECT_TRUE(ErrorLog().contains(" Routine : RenameOnly"));
    EXPECT_TRUE(ErrorLog().contains("Error Number = 57"));
}

}  // namespace
}  // namespace korvane
