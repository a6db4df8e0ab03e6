#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "actions/CopyMove.h"
#include "common/PathHelpers.h"
#include "common/platform/FreedesktopTrash.h"
#include "support/ActionFixture.h"
#include "support/ChangingSource.h"
#include "support/FatMount.h"
#include "support/StickMount.h"

namespace korvane {
namespace {

using test::ActionFixture;
using test::FsStep;

unsigned ModeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Names in a folder that belong to a temporary of ours.
QStringList Temporaries(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(".korvane-"))
            found.push_back(name);
    }
    return found;
}

class CopyObjectTest : public ActionFixture {
protected:
    ObjectOutcome Copy(const QString& source, QString destination, bool isFile = true,
                       const QString& mode = {}) {
        return CopyObject(action, source, source, destination, isFile, mode);
    }
};

TEST_F(CopyObjectTest, APlainCopyKeepsContentsModeAndDatesAndLeavesTheSource) {
    const QString source = tree.AddFile("src/Grüße und Töne.txt", QByteArray(300'000, 'g'));
    tree.SetMode("src/Grüße und Töne.txt", 0444);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'400'000'000);
    tree.SetModified("src/Grüße und Töne.txt", when);
    tree.AddFolder("dst");
    QString destination = tree.path("dst/ Grüße und Töne.txt ");
    EXPECT_EQ(CopyObject(action, source, source, destination, true, {}), ObjectOutcome::Done);
    EXPECT_EQ(destination, tree.path("dst/ Grüße und Töne.txt "));  // blanks are the name's own
    EXPECT_EQ(Read(destination), QByteArray(300'000, 'g'));
    EXPECT_EQ(ModeOf(destination), 0444u);
    EXPECT_EQ(fs.Stat(destination).modified, when);
    EXPECT_EQ(ModeOf(source), 0444u);
    EXPECT_TRUE(Temporaries(tree.path("dst")).isEmpty());
    EXPECT_EQ(Entries(), QStringList{" Copy " + source + " -- to -- " + destination + " "});
    EXPECT_EQ(view.statuses, QStringList{"Copying " + source + "  to  " + destination});
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_EQ(fs.Calls(FsStep::Flush), 0);  // a plain copy is not flushed
}

// Success lines are written for every object, also after an earlier one failed.
TEST_F(CopyObjectTest, ASuccessAfterAFailureIsLoggedToo) {
    state.actionWindow.blnActionHadErrors = true;
    const QString source = tree.AddFile("a.txt", "a");
    EXPECT_EQ(Copy(source, tree.path("b.txt")), ObjectOutcome::Done);
    EXPECT_EQ(Entries(), QStringList{" Copy " + source + " -- to -- " + tree.path("b.txt") + " "});
}

TEST_F(CopyObjectTest, LinksAreCopiedAsLinksAndPipesAreSkipped) {
    const QString target = tree.AddFile("elsewhere/big.txt", "outside");
    const QString link = tree.AddLink("src/link", target);
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path("src/pipe")).constData(), 0644), 0);
    tree.AddFile("src/.dot file", "dot");
    tree.AddFolder("dst");
    EXPECT_EQ(Copy(link, tree.path("dst/link")), ObjectOutcome::Done);
    EXPECT_EQ(QFileInfo(tree.path("dst/link")).symLinkTarget(), target);
    EXPECT_EQ(Copy(tree.path("src/pipe"), tree.path("dst/pipe")), ObjectOutcome::Skipped);
    EXPECT_FALSE(fs.Exists(tree.path("dst/pipe")));
    EXPECT_EQ(Entries().back(),
              " Skipped " + tree.path("src/pipe") + ": pipes, sockets and devices are not copied.");

    // Inside a folder the same: the link stays a link, the pipe is left out and logged.
    EXPECT_EQ(Copy(tree.path("src"), tree.path("dst/src copy"), false), ObjectOutcome::Done);
    EXPECT_EQ(QFileInfo(tree.path("dst/src copy/link")).symLinkTarget(), target);
    EXPECT_EQ(Read(tree.path("dst/src copy/.dot file")), "dot");
    EXPECT_FALSE(fs.Exists(tree.path("dst/src copy/pipe")));
    EXPECT_TRUE(Entries().contains(" Skipped " + tree.path("src/pipe") +
                                   ": pipes, sockets and devices are not copied."));
    EXPECT_TRUE(Temporaries(tree.path("dst")).isEmpty());
}

// The same object is decided by device and inode: a second name or a link of the source is the
// source; names that differ in letter case are two objects.
TEST_F(CopyObjectTest, TheSameObjectIsNeverCopiedOntoItself) {
    const QString source = tree.AddFile("a.txt", "a");
    ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                     QFile::encodeName(tree.path("hard.txt")).constData()),
              0);
    tree.AddLink("soft.txt", source);
    for (const char* name : {"hard.txt", "soft.txt", "a.txt"}) {
        EXPECT_EQ(Copy(source, tree.path(name), true, "overwrite"), ObjectOutcome::Skipped) << name;
        EXPECT_EQ(Entries().back(), " Copy " + source + " -- to -- " + tree.path(name) +
                                        " skipped, as it is the object itself.");
    }
    EXPECT_EQ(Read(source), "a");
    EXPECT_TRUE(trash.tried.empty());

    const QString upper = tree.AddFile("A.txt", "upper");
    EXPECT_EQ(Copy(source, upper), ObjectOutcome::Exists);
    EXPECT_EQ(Read(upper), "upper");
    EXPECT_EQ(Copy(source, upper, true, "overwrite"), ObjectOutcome::Done);
    EXPECT_EQ(Read(upper), "a");
}

// A plain copy never replaces: an existing target goes back to the duplicate handling.
TEST_F(CopyObjectTest, APlainCopyOntoAnExistingNameReplacesNothing) {
    const QString source = tree.AddFile("a.txt", "new");
    const QString file = tree.AddFile("dst/a.txt", "old");
    const QString folder = tree.AddFolder("dst/f");
    tree.AddFile("src/f/inner", "inner");
    EXPECT_EQ(Copy(source, file), ObjectOutcome::Exists);
    EXPECT_EQ(Copy(tree.path("src/f"), folder, false), ObjectOutcome::Exists);
    EXPECT_EQ(Read(file), "old");
    EXPECT_FALSE(fs.Exists(folder + "/inner"));
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(Temporaries(tree.path("dst")).isEmpty());
}

TEST_F(CopyObjectTest, MissingDestinationFoldersAreMadeOnce) {
    const QString source = tree.AddFile("a.txt", "a");
    const QString destination = tree.path("x/y/z/a.txt");
    EXPECT_EQ(Copy(source, destination), ObjectOutcome::Done);
    EXPECT_EQ(Read(destination), "a");
    EXPECT_EQ(Entries(), QStringList({" Created " + tree.path("x"), " Created " + tree.path("x/y"),
                                      " Created " + tree.path("x/y/z"),
                                      " Copy " + source + " -- to -- " + destination + " "}));
    EXPECT_TRUE(state.actionWindow.blnFolderCreatedOnce);
}

TEST_F(CopyObjectTest, CreateMissingFolderClimbsToTheFirstFolderThere) {
    QString path = tree.path("E/A/B/C");
    tree.AddFolder("E");
    EXPECT_TRUE(CreateMissingFolder(action, path, true));
    EXPECT_EQ(path, tree.path("E/A/B/C"));
    EXPECT_EQ(Entries(),
              QStringList({" Created " + tree.path("E/A"), " Created " + tree.path("E/A/B"),
                           " Created " + tree.path("E/A/B/C")}));
    EXPECT_TRUE(state.actionWindow.blnFolderWasCreated);

    QString again = tree.path("E/A/B/C");
    EXPECT_TRUE(CreateMissingFolder(action, again, true));
    EXPECT_TRUE(state.actionWindow.blnFolderAlreadyExisted);
    EXPECT_FALSE(state.actionWindow.blnFolderWasCreated);

    // For an object only its folder is made.
    QString object = tree.path("X/file.txt");
    EXPECT_TRUE(CreateMissingFolder(action, object, false));
    EXPECT_TRUE(fs.FolderExists(tree.path("X")));
    EXPECT_FALSE(fs.Exists(tree.path("X/file.txt")));
    EXPECT_EQ(object, tree.path("X"));

    // A level that is a file ends it clearly.
    tree.AddFile("F", "a file");
    QString blocked = tree.path("F/G/H");
    prompter.Answer(vbOK);
    EXPECT_FALSE(CreateMissingFolder(action, blocked, true));
    EXPECT_EQ(prompter.Last().title, "Path not found");
    EXPECT_TRUE(prompter.Last().text.contains(tree.path("F")));
    EXPECT_TRUE(Entries().back().startsWith(" Was unable to create folder " + tree.path("F/G/H")));
    EXPECT_EQ(Read(tree.path("F")), "a file");
}

// The order of the steps of an overwrite, as the file system and the trash saw them: the copy
// is written whole and flushed, then the old object goes to the trash, then the copy takes its
// name.
void ExpectTrashedBetweenCopyAndRename(const QStringList& journal) {
    SCOPED_TRACE(journal.join(' ').toStdString());
    ASSERT_EQ(journal.count("Trash"), 1);
    const auto trashed = journal.indexOf("Trash");
    EXPECT_LT(journal.lastIndexOf("CopyData"), trashed);
    EXPECT_LT(journal.lastIndexOf("Flush"), trashed);
    EXPECT_LT(journal.lastIndexOf("Close"), trashed);
    ASSERT_EQ(journal.count("Rename"), 1);
    EXPECT_GT(journal.indexOf("Rename"), trashed);
}

// Overwriting copies first, then trashes the old object, then renames the copy into place.
TEST_F(CopyObjectTest, OverwriteTrashesTheOldObjectOnlyOnceTheCopyIsReady) {
    const QString source = tree.AddFile("src/a.txt", "new");
    const QString old = tree.AddFile("dst/a.txt", "old");
    tree.SetMode("dst/a.txt", 0444);
    fs.Record();
    trash.journal = &fs.journal;
    EXPECT_EQ(Copy(source, old, true, "overwrite"), ObjectOutcome::Done);
    ExpectTrashedBetweenCopyAndRename(fs.journal);
    EXPECT_EQ(Read(old), "new");
    EXPECT_EQ(ModeOf(old), 0444u);  // the copy keeps the replaced object's read-only state
    EXPECT_EQ(ModeOf(source) & 0200, 0200u);
    ASSERT_EQ(trash.tried, std::vector<QString>{old});
    EXPECT_EQ(
        Entries(),
        QStringList({" Moved to the trash: " + old,
                     " Deleted " + old + " to recycle bin before it was overwritten.",
                     " Attributes of " + old + " were combined since it overwrote another object.",
                     " Copy " + source + " -- to -- " + old + " overwrite"}));
    EXPECT_EQ(fs.Calls(FsStep::Flush), 1);
    EXPECT_TRUE(Temporaries(tree.path("dst")).isEmpty());

    // A folder replaces a folder the same way.
    tree.AddFile("src/f/new.txt", "n");
    tree.AddFile("dst/f/old.txt", "o");
    fs.Record();
    EXPECT_EQ(Copy(tree.path("src/f"), tree.path("dst/f"), false, "overwrite"),
              ObjectOutcome::Done);
    ExpectTrashedBetweenCopyAndRename(fs.journal);
    EXPECT_EQ(Read(tree.path("dst/f/new.txt")), "n");
    EXPECT_FALSE(fs.Exists(tree.path("dst/f/old.txt")));
    EXPECT_TRUE(Temporaries(tree.path("dst")).isEmpty());
}

// An overwrite whose copy cannot take the old object's name once the old object is in the trash
// brings the old object back: the name ends holding the old object or the new, never neither.
// Read from the order in which the file system and the trash saw the steps: the failed rename
// into place, then the old object put back, then the copy removed (or, for a move, the object
// itself renamed back). Overwrite, and Recycle and Replace copying and moving, a file and a
// folder.
TEST_F(CopyObjectTest, AnOverwriteThatCannotTakeTheNamePutsTheOldObjectBack) {
    enum class Way { Overwrite, ReplaceByCopy, ReplaceByMove };
    const char* wayNames[] = {"overwrite", "recycle and replace, copying",
                              "recycle and replace, moving"};
    state.options.blnAutoMode = true;
    trash.journal = &fs.journal;
    int n = 0;
    for (const Way way : {Way::Overwrite, Way::ReplaceByCopy, Way::ReplaceByMove}) {
        for (const bool folder : {false, true}) {
            SCOPED_TRACE(std::string(wayNames[int(way)]) + (folder ? ", a folder" : ", a file"));
            const QString base = QString::number(++n);
            const QString source =
                folder ? tree.AddFolder(base + "/src/x") : tree.AddFile(base + "/src/x", "new");
            const QString destination = tree.path(base + "/dst/x");
            if (folder) {
                tree.AddFile(base + "/src/x/new.txt", "new");
                tree.AddFile(base + "/dst/x/old.txt", "old");
            } else {
                tree.AddFile(base + "/dst/x", "old");
            }
            const QString old = folder ? destination + "/old.txt" : destination;
            fs.Reset();
            trash.tried.clear();
            trash.putBack.clear();
            // A move first renames the object aside beside the duplicate; then the copy or the
            // object is renamed into place, which fails.
            const int intoPlace = way == Way::ReplaceByMove ? 2 : 1;
            fs.FailNth(FsStep::Rename, intoPlace, EACCES);
            fs.Record();
            QString target = destination;
            const ObjectOutcome outcome =
                way == Way::Overwrite ? Copy(source, destination, !folder, "overwrite")
                                      : ReplaceDuplicate(action, source, source, target, !folder,
                                                         way == Way::ReplaceByMove, {});
            EXPECT_EQ(outcome, ObjectOutcome::Failed);

            const QStringList journal = fs.journal;
            SCOPED_TRACE(journal.join(' ').toStdString());
            const auto trashed = journal.indexOf("Trash");
            ASSERT_GE(trashed, 0);
            const auto failedRename = journal.indexOf("Rename", trashed);
            const auto putBack = journal.indexOf("PutBack");
            EXPECT_EQ(journal.count("Rename"), way == Way::ReplaceByMove ? 3 : 1);
            EXPECT_GT(failedRename, trashed);
            EXPECT_GT(putBack, failedRename);
            if (way == Way::ReplaceByMove) {
                EXPECT_GT(journal.lastIndexOf("Rename"), putBack);  // the object back in place
            } else {
                EXPECT_GT(journal.lastIndexOf("RemoveTemporary"), putBack);
            }

            EXPECT_EQ(Read(old), "old");
            EXPECT_EQ(Read(folder ? source + "/new.txt" : source), "new");
            EXPECT_EQ(trash.putBack, std::vector<QString>{destination});
            EXPECT_TRUE(Temporaries(tree.path(base + "/dst")).isEmpty());
            const QStringList entries = Entries();
            ASSERT_GE(entries.size(), 2);
            EXPECT_EQ(entries[entries.size() - 2],
                      " Put " + destination +
                          " back from the trash, as its replacement could not take its place.");
            EXPECT_EQ(entries.back(), (way == Way::ReplaceByMove ? " Move " : " Copy ") + source +
                                          " -- to -- " + destination +
                                          " did not occur. Permission denied: " + destination);
        }
    }
}

TEST_F(CopyObjectTest, ARefusedTrashKeepsTheOldObjectAndFailsTheCopy) {
    const QString source = tree.AddFile("src/a.txt", "new");
    const QString old = tree.AddFile("dst/a.txt", "old");
    tree.SetMode("dst/a.txt", 0640);
    trash.refuse = {old};
    prompter.Answer(vbOK);
    EXPECT_EQ(Copy(source, old, true, "overwrite"), ObjectOutcome::Failed);
    EXPECT_EQ(Read(old), "old");
    EXPECT_EQ(ModeOf(old), 0640u);
    EXPECT_TRUE(Temporaries(tree.path("dst")).isEmpty());
    EXPECT_EQ(Entries().back(), " Was unable to delete " + old +
                                    " to recycle bin and overwrite with " + source +
                                    " overwrite was skipped.");
    EXPECT_EQ(prompter.Last().text, "Was unable to delete: \r\n\r\n" + old +
                                        "\r\n\r\n to the trash and overwrite with: \r\n\r\n" +
                                        source + "\r\n\r\n overwrite was skipped.");
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_FALSE(Entries().join("|").contains("before it was overwritten"));
}

TEST_F(CopyObjectTest, OverwriteHonoursCancelAndTheProtectedObjectPrompt) {
    const QString source = tree.AddFile("src/.hidden", "new");
    const QString old = tree.AddFile("dst/.hidden", "old");
    state.answers.bytOverrideAnswer = Cancel;
    EXPECT_EQ(Copy(source, old, true, "overwrite"), ObjectOutcome::Skipped);
    EXPECT_EQ(Entries().back(), " User canceled delete of rest of files");

    state.answers.bytOverrideAnswer = No;
    prompter.Answer(No);
    EXPECT_EQ(Copy(source, old, true, "overwrite"), ObjectOutcome::Skipped);
    EXPECT_EQ(Entries().back(),
              " User did not override in override form, of " + source + " to overwrite " + old);
    prompter.Answer(Yes);
    EXPECT_EQ(Copy(source, old, true, "overwrite"), ObjectOutcome::Done);
    EXPECT_EQ(Read(old), "new");
}

// Near the path limit the user is asked; there are no short forms, so going on cannot work.
TEST_F(CopyObjectTest, TheLongPathRuleAtTheWindowsLimits) {
    state.platform.limits = PathLimits::Windows();
    const QString source = tree.AddFile("a.txt", "a");
    const QString folder = tree.AddFolder("d");
    const auto destinationOf = [&](int length) {
        return folder + "/" + QString(length - folder.size() - 1, QLatin1Char('n'));
    };
    ASSERT_LT(folder.size(), 200);
    EXPECT_EQ(Copy(source, destinationOf(254)), ObjectOutcome::Done);
    EXPECT_TRUE(prompter.asked.empty());

    prompter.Answer(LongPathSkip);
    EXPECT_EQ(Copy(source, destinationOf(255)), ObjectOutcome::Skipped);
    EXPECT_EQ(prompter.Last().request.window, "frmAsk259");

    prompter.Answer(LongPathContinue);
    prompter.Answer(vbOK);
    QString destination = destinationOf(255);
    EXPECT_EQ(CopyObject(action, source, source, destination, true, {}), ObjectOutcome::Skipped);
    const QString message =
        destination +
        "'s path exceeds 254 characters in length AND the folder portion does not exist. "
        "\r\n\r\nIt's actual length is : 255 characters.\r\n\r\nWas unable to calculate a short "
        "path to substitute. ";
    EXPECT_EQ(prompter.Last().text, message + "Skipping this object.");
    EXPECT_EQ(prompter.Last().style, vbCritical);
    EXPECT_EQ(state.answers.bytLongPathAnswer, LongPathSkip);
    EXPECT_FALSE(fs.Exists(destination));

    // Automatic Mode skips all without asking.
    state.options.blnAutoMode = true;
    state.answers.bytLongPathAnswer = LongPathSkip;
    prompter.asked.clear();
    EXPECT_EQ(Copy(source, destinationOf(256)), ObjectOutcome::Skipped);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(state.answers.bytLongPathAnswer, LongPathSkipAll);
}

// Permission denied is this object's failure, with a retry offered; no forced overwrite.
TEST_F(CopyObjectTest, PermissionDeniedIsOfferedARetryAndNeverForced) {
    const QString source = tree.AddFile("src/a.txt", "new");
    const QString old = tree.AddFile("dst/a.txt", "old");
    fs.FailNth(FsStep::Rename, 1, EACCES);
    prompter.Answer(vbRetry);
    EXPECT_EQ(Copy(source, old, true, "overwrite"), ObjectOutcome::Done);
    EXPECT_EQ(prompter.Last().title, "Permission denied");
    EXPECT_EQ(prompter.Last().style, 53);
    EXPECT_EQ(Read(old), "new");
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);

    fs.Reset();
    const QString other = tree.AddFile("dst/b.txt", "old b");
    fs.FailNth(FsStep::Rename, 1, EACCES);
    prompter.Answer(vbCancel);
    EXPECT_EQ(Copy(source, other, true, "overwrite"), ObjectOutcome::Failed);
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_FALSE(Entries().join("|").contains("forced"));
    EXPECT_TRUE(Temporaries(tree.path("dst")).isEmpty());
    EXPECT_TRUE(
        Entries().back().startsWith(" Copy " + source + " -- to -- " + other + " did not occur. "));
}

// A source that vanished is said to be gone; nothing is made at the destination.
TEST_F(CopyObjectTest, AVanishedSourceIsToldAsSuch) {
    const QString source = tree.path("gone.txt");
    prompter.Answer(vbNo);
    EXPECT_EQ(Copy(source, tree.path("new/gone.txt")), ObjectOutcome::Failed);
    EXPECT_EQ(prompter.Last().title, "File not found");
    EXPECT_TRUE(prompter.Last().text.startsWith(
        "CopyObject has not proceeded as expected, copy did not occur. " + source +
        " no longer exists."));
    EXPECT_FALSE(fs.Exists(tree.path("new")));
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(ErrorLog().contains("Error Number = 53"));
}

// A source another program writes, shortens or replaces while it is copied is copied again. One
// that changes at every try is a failed object whose line says why, and the object it was to
// replace stays where it was, out of the trash: for a plain copy, an overwrite and a
// recycle-and-replace alike.
TEST_F(CopyObjectTest, ASourceChangedDuringTheCopyIsCopiedAgainOrFailsWithItsReason) {
    enum class Way { Copy, Overwrite, RecycleAndReplace };
    const char* wayNames[] = {"copy", "overwrite", "recycle and replace"};
    test::ChangingSourceFileSystem changing;
    state.platform.fs = &changing;
    state.options.blnAutoMode = true;
    int n = 0;
    for (const Way way : {Way::Copy, Way::Overwrite, Way::RecycleAndReplace}) {
        for (const test::SourceChange change : {test::SourceChange::Grows,
                                                test::SourceChange::Shrinks,
                                                test::SourceChange::IsReplaced}) {
            for (const bool everyTry : {false, true}) {
                SCOPED_TRACE(std::string(wayNames[int(way)]) + ", " + test::ToString(change) +
                             (everyTry ? ", at every try" : ", once"));
                const QString base = QString::number(++n);
                const QString source = tree.AddFile(base + "/src/a.txt", QByteArray(4000, 'n'));
                const QString old = way == Way::Copy ? tree.AddFolder(base + "/dst") + "/a.txt"
                                                     : tree.AddFile(base + "/dst/a.txt", "old");
                bool changed = false;
                changing.beforeCopyData = [&](int, const QString& copying) {
                    if (everyTry || !changed)
                        test::ChangeFile(copying, change);
                    changed = true;
                };
                trash.tried.clear();
                state.actionWindow.blnActionHadErrors = false;
                QString destination = old;
                const ObjectOutcome outcome =
                    way == Way::RecycleAndReplace
                        ? ReplaceDuplicate(action, source, source, destination, true, false, {})
                        : Copy(source, old, true,
                               way == Way::Overwrite ? QStringLiteral("overwrite") : QString());
                EXPECT_TRUE(Temporaries(tree.path(base + "/dst")).isEmpty());
                if (everyTry) {
                    EXPECT_EQ(outcome, ObjectOutcome::Failed);
                    EXPECT_EQ(Read(old), way == Way::Copy ? "<missing>" : "old");
                    EXPECT_TRUE(trash.tried.empty());
                    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
                    EXPECT_EQ(Entries().back(),
                              " Copy " + source + " -- to -- " + old +
                                  " did not occur. The file kept changing while it was copied: " +
                                  source);
                } else {
                    EXPECT_EQ(outcome, ObjectOutcome::Done);
                    EXPECT_EQ(Read(old), Read(source));
                    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
                }
            }
        }
    }
}

// Another program renames the destination folder while a copy is written into it: nothing of
// the copy stays behind in the folder under its new name. The copy then finds its folder
// missing, makes it once and is made there. Also while the action holds its folders open.
TEST_F(CopyObjectTest, ADestinationFolderRenamedDuringTheCopyKeepsNoTemporary) {
    test::ChangingSourceFileSystem changing;
    state.platform.fs = &changing;
    state.options.blnAutoMode = true;
    int n = 0;
    for (const bool held : {false, true}) {
        for (const bool folder : {false, true}) {
            SCOPED_TRACE(std::string(folder ? "a folder" : "a file") +
                         (held ? ", folders held" : ""));
            const FoldersHeld holding(held ? &changing : nullptr);
            const QString base = QString::number(++n);
            const QString file = tree.AddFile(base + "/src/x/a.txt", "a");
            tree.AddFile(base + "/src/x/b.txt", "b");
            const QString source = folder ? tree.path(base + "/src/x") : file;
            const QString destination = tree.AddFolder(base + "/dst") + "/x";
            const QString renamed = tree.path(base + "/renamed");
            bool moved = false;
            changing.beforeCopyData = [&](int, const QString&) {
                if (!moved) {
                    moved = true;
                    QDir().rename(tree.path(base + "/dst"), renamed);
                }
            };
            EXPECT_EQ(Copy(source, destination, !folder), ObjectOutcome::Done);
            EXPECT_TRUE(moved);
            EXPECT_EQ(Read(folder ? destination + "/b.txt" : destination), folder ? "b" : "a");
            EXPECT_EQ(QDir(renamed).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot),
                      QStringList());
            EXPECT_EQ(Entries().mid(Entries().size() - 2),
                      QStringList({" Created " + tree.path(base + "/dst"),
                                   " Copy " + source + " -- to -- " + destination + " "}));
        }
    }
}

// Copies onto a FAT file system through FUSE, as on a USB stick (no hard links, no rename that
// refuses a taken name, no Unix modes): a file, a folder, and an overwrite with the old object
// going to that file system's trash. What the destination cannot hold is noted once for the
// object, and the copy goes on.
TEST_F(CopyObjectTest, OntoAFileSystemWithoutLinksOrModes) {
    test::FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    FreedesktopTrash realTrash(mounts, tree.AddFolder("xdg-data"));
    state.platform.trash = &realTrash;
    const QString file = tree.AddFile("src/a.txt", "new");
    tree.AddFile("src/album/one.txt", "one");
    tree.AddFile("src/album/deeper/two.txt", "two");
    const QString root = fat.root();
    EXPECT_EQ(Copy(file, root + "/a.txt"), ObjectOutcome::Done);
    EXPECT_EQ(Copy(tree.path("src/album"), root + "/album", false), ObjectOutcome::Done);
    EXPECT_EQ(Read(root + "/album/deeper/two.txt"), "two");
    QStringList notes;
    for (const QString& entry : Entries()) {
        if (entry.startsWith(" Could not keep ") && entry.contains(tree.path("src/album")))
            notes.push_back(entry);
    }
    ASSERT_EQ(notes.size(), 1) << notes.join("\n").toStdString();
    EXPECT_TRUE(notes.front().startsWith(" Could not keep the mode of " + tree.path("src/album")));
    EXPECT_TRUE(notes.front().endsWith(": the destination does not hold it."));

    const QString old = root + "/b.txt";
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly) && oldFile.write("old") == 3);
    oldFile.close();
    EXPECT_EQ(Copy(file, old, true, "overwrite"), ObjectOutcome::Done);
    EXPECT_EQ(Read(old), "new");
    EXPECT_EQ(Read(root + "/.Trash-" + QString::number(::getuid()) + "/files/b.txt"), "old");
    EXPECT_EQ(Entries().back(), " Copy " + file + " -- to -- " + old + " overwrite");
    // A folder replaced there goes to the trash whole: that file system loses what a folder
    // holds when the folder itself is renamed, so it goes part by part.
    tree.AddFile("src/album/three.txt", "three");
    EXPECT_EQ(Copy(tree.path("src/album"), root + "/album", false, "overwrite"),
              ObjectOutcome::Done);
    const QString trashed = root + "/.Trash-" + QString::number(::getuid()) + "/files/album";
    EXPECT_EQ(QDir(trashed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"deeper", "one.txt"}));
    EXPECT_EQ(QDir(trashed + "/deeper").entryList(QDir::Files), QStringList{"two.txt"});
    EXPECT_EQ(QDir(root + "/album").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"deeper", "one.txt", "three.txt"}));
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(Temporaries(root).isEmpty());
    state.platform.trash = &trash;
}

// The notes the log holds on what the copy of `source` (or of something in it) could not keep
// ("the mode" ...).
QStringList UnkeptNotes(const QStringList& entries, const QString& source) {
    QStringList notes;
    const QString start = QStringLiteral(" Could not keep ");
    const QString end = QStringLiteral(": the destination does not hold it.");
    for (const QString& entry : entries) {
        const qsizetype of = entry.indexOf(QStringLiteral(" of ") + source);
        const QString object = entry.mid(of + 4, entry.size() - end.size() - of - 4);
        if (entry.startsWith(start) && entry.endsWith(end) && of > 0 &&
            (object == source || object.startsWith(source + QLatin1Char('/'))))
            notes.push_back(entry.mid(start.size(), of - start.size()));
    }
    notes.sort();
    return notes;
}

// A destination that takes a mode or an access list without keeping it (NTFS through FUSE without
// permissions answers yes to both and keeps neither) is read back, and what it did not keep is
// noted as on a stick that refuses it (FAT). A file of mode 0640 and a folder of mode 0750, each
// with an access list; the disk keeps both and nothing is noted.
TEST_F(CopyObjectTest, WhatTheDestinationTakesButDoesNotKeepIsNoted) {
    state.options.blnAutoMode = true;
    const QByteArray list = test::AccessList({{test::kAclUserObj, 6},
                                              {test::kAclUser, 4, 4242},
                                              {test::kAclGroupObj, 4},
                                              {test::kAclMask, 4},
                                              {test::kAclOther, 0}});
    int n = 0;
    const auto copyOnto = [&](const QString& kind, const QString& root,
                              const QStringList& expected) {
        for (const bool folder : {false, true}) {
            SCOPED_TRACE((kind + (folder ? ", a folder" : ", a file")).toStdString());
            const QString name = "src" + QString::number(++n);
            const QString source = tree.AddFolder(name) + (folder ? "/album" : "/a.txt");
            if (folder) {
                tree.AddFolder(name + "/album");
                tree.AddFile(name + "/album/in.txt", "in");
            } else {
                tree.AddFile(name + "/a.txt", "a");
            }
            const QString relative = name + (folder ? "/album" : "/a.txt");
            tree.SetAttribute(relative, "system.posix_acl_access", list);
            tree.SetMode(relative, folder ? 0750 : 0640);
            const qsizetype before = Entries().size();
            EXPECT_EQ(Copy(source, root + "/" + name, !folder), ObjectOutcome::Done);
            EXPECT_EQ(UnkeptNotes(Entries().mid(before), source), expected);
        }
    };
    copyOnto("the disk", tree.AddFolder("disk"), {});
    const QString skipped = test::OnEachStick(
        {test::StickKind::Fat, test::StickKind::Ntfs},
        [&](test::StickKind kind, const QString& root) {
            copyOnto(test::ToString(kind), root,
                     kind == test::StickKind::Ntfs
                         ? QStringList{"the access lists", "the mode"}
                         : QStringList{"the extended attributes", "the mode"});
        });
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
}

// A failure names the object as the user chose it, never the hidden temporary it was being made
// under, and says what went wrong: a disk that is full (also a FAT stick, which answers a write
// it has no room for as not permitted), and names that differ only in case on a stick that takes
// them for one (FAT and exFAT). For a copy and a move, of a file and a folder.
TEST_F(CopyObjectTest, AFailureNamesTheDestinationAndWhatWentWrong) {
    state.options.blnAutoMode = true;
    int n = 0;
    // Copies or moves `source` to `destination`; the line it ends with.
    const auto failing = [&](const QString& source, const QString& destination, bool isFile,
                             bool move) {
        QString target = destination;
        const ObjectOutcome outcome =
            move ? MoveObject(action, source, source, target, isFile, false, {})
                 : CopyObject(action, source, source, target, isFile, {});
        EXPECT_EQ(outcome, ObjectOutcome::Failed);
        EXPECT_TRUE(Temporaries(GetParentFolder(destination)).isEmpty());
        return Entries().back();
    };
    for (const bool move : {false, true}) {
        for (const bool folder : {false, true}) {
            SCOPED_TRACE(std::string(move ? "moved" : "copied") + (folder ? ", a folder" : "") +
                         ", the disk full");
            const QString base = QString::number(++n);
            const QString file = tree.AddFile(base + "/src/in.txt", "in");
            const QString source = folder ? tree.path(base + "/src") : file;
            const QString destination = tree.AddFolder(base + "/dst") + "/copy";
            fs.Reset();
            if (move)
                fs.FailNth(FsStep::Rename, 1, EXDEV);
            fs.FailNth(FsStep::CopyData, 1, ENOSPC);
            EXPECT_EQ(failing(source, destination, !folder, move),
                      (move ? " Move " : " Copy ") + source + " -- to -- " + destination +
                          " did not occur. No space left on device: " + destination +
                          (folder ? "/in.txt" : ""));
        }
    }
    fs.Reset();
    {
        SCOPED_TRACE("a FAT stick with no room left");
        test::FatMount fat(2);
        if (fat.mounted()) {
            const QString big = tree.AddFile("big.bin", QByteArray(3 << 20, 'b'));
            const QString destination = fat.root() + "/big.bin";
            EXPECT_EQ(failing(big, destination, true, false),
                      " Copy " + big + " -- to -- " + destination +
                          " did not occur. No space left on device: " + destination);
        }
    }
    const QString twins = tree.AddFolder("twins");
    tree.AddFile("twins/b.txt", "lower");
    tree.AddFile("twins/B.txt", "upper");
    const QString skipped = test::OnEachStick(
        {test::StickKind::Fat, test::StickKind::ExFat},
        [&](test::StickKind kind, const QString& root) {
            SCOPED_TRACE(std::string(test::ToString(kind)) + ", names differing only in case");
            const QString destination = root + "/twins";
            const QString line = failing(twins, destination, false, false);
            const QString start = " Copy " + twins + " -- to -- " + destination +
                                  " did not occur. File exists: " + destination + "/";
            EXPECT_TRUE(line == start + "b.txt" || line == start + "B.txt") << line.toStdString();
        });
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
}

// From a stick whose times cannot show a rewrite within one of their ticks (FAT keeps 2 s, exFAT
// through FUSE whole seconds), a file another program rewrites in place while it is copied is
// never kept torn, the old bytes and then the new: its contents tell, it is copied again, and
// where it is rewritten at every try the copy fails with its reason and leaves nothing. For a file
// and a folder.
TEST_F(CopyObjectTest, FromAStickARewriteDuringTheCopyNeverLeavesATornCopy) {
    test::ChangingSourceFileSystem changing;
    state.platform.fs = &changing;
    state.options.blnAutoMode = true;
    const auto copyFromStick = [&](test::StickKind kind, const QString& stick) {
        int n = 0;
        for (const bool folder : {false, true}) {
            for (const bool everyTry : {false, true}) {
                SCOPED_TRACE(std::string(test::ToString(kind)) +
                             (folder ? ", a folder" : ", a file") +
                             (everyTry ? ", at every try" : ", once"));
                const QString base = stick + "/" + QString::number(++n);
                const QString file = test::WriteFileAt(base + "/src/a.txt", QByteArray(8000, 'o'));
                const QString source = folder ? base + "/src" : file;
                const QString into = tree.AddFolder(QString(test::ToString(kind)) + "/" +
                                                    QString::number(n));
                const QString destination = into + "/copied";
                bool rewritten = false;
                changing.duringCopyData = [&](int, const QString&) {
                    if (everyTry || !rewritten)
                        test::ChangeFile(file, test::SourceChange::RewrittenUnseen);
                    rewritten = true;
                };
                state.actionWindow.blnActionHadErrors = false;
                const ObjectOutcome outcome = Copy(source, destination, !folder);
                EXPECT_TRUE(rewritten);
                EXPECT_TRUE(Temporaries(into).isEmpty());
                const QString line = " Copy " + source + " -- to -- " + destination;
                if (everyTry) {
                    EXPECT_EQ(outcome, ObjectOutcome::Failed);
                    EXPECT_FALSE(changing.Exists(destination));
                    EXPECT_EQ(Entries().back(),
                              line + " did not occur. The " +
                                  (folder ? QStringLiteral("folder") : QStringLiteral("file")) +
                                  " kept changing while it was copied: " + file);
                } else {
                    EXPECT_EQ(outcome, ObjectOutcome::Done);
                    EXPECT_EQ(Read(folder ? destination + "/a.txt" : destination),
                              QByteArray(8000, 'p'));
                    EXPECT_EQ(Entries().back(), line + " ");
                }
            }
        }
        changing.duringCopyData = nullptr;
    };
    const QString skipped =
        test::OnEachStick({test::StickKind::Fat, test::StickKind::ExFat}, copyFromStick);
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
}

}  // namespace
}  // namespace korvane
