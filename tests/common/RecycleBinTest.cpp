/*
 * Drives RecycleObjects, in its item-vector form and its NUL-separated list form, against a fake
 * trash that refuses chosen paths and a scripted prompter. Each test checks the outcome per
 * object, which prompts were raised, what stayed on disk, and the action-log lines written.
 * Standing answers are scoped by RecycleCommandScope, and automatic mode and the no-prompt flag
 * suppress questions. The list helpers, the real freedesktop trash under a temporary
 * XDG_DATA_HOME, and the detection of trash folders are tested as well.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "LogFixture.h"
#include "common/RecycleBin.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FreedesktopTrash.h"
#include "common/platform/Mounts.h"
#include "support/FakeTrash.h"

namespace korvane {
namespace {

// The fixed text that follows an object's display name in the override prompt, with CR LF line
// ends.
const QString kQuestionTail = QStringLiteral(
    "\r\n\r\n failed to be recycled. \r\nWould you like to delete anyway, without going to the "
    "trash?");

// Adds a real file system and a fake trash to the log fixture, so recycling acts on the fixture's
// tree while each refusal is chosen by the test.
class RecycleFixture : public test::LogFixture {
protected:
    RecycleFixture() {
        // RecycleObjects reaches the file system and the trash only through these state pointers,
        // so this is what makes the fakes take effect.
        state.platform.fs = &fs;
        state.platform.trash = &trash;
        // File logging is switched on before OpenLogs runs, so the action log that Entries reads
        // is actually written.
        state.options.blnFileLog = true;
        OpenLogs();
    }

    // The action-log entries written so far, each without its time stamp.
    QStringList Entries() {
        // Only lines that begin with the stamp returned by LogTime at the time of the call are
        // kept. Cutting the stamp off leaves each entry starting with the space that follows it.
        const QString stamp = LogTime(state);
        QStringList entries;
        for (const QString& line :
             Read(state.paths.strActionLogFile).split(QStringLiteral("\r\n"))) {
            if (line.startsWith(stamp)) {
                entries.push_back(line.mid(stamp.size()));
            }
        }
        return entries;
    }

    // Keeps only the records of kind "Prompt", leaving out message boxes. For example, the three
    // records of the folder test give two prompts here.
    std::vector<QString> Prompts() const {
        std::vector<QString> texts;
        for (const auto& asked : prompter.asked) {
            if (asked.kind == QLatin1String("Prompt")) {
                texts.push_back(asked.text);
            }
        }
        return texts;
    }

    FileSystem fs;
    test::FakeTrash trash;
};

TEST_F(RecycleFixture, AcceptedObjectsGoWithoutAQuestion) {
    const QString a = tree.AddFile(QStringLiteral("a.txt"));
    const QString b = tree.AddFolder(QStringLiteral("b"));
    tree.AddFile(QStringLiteral("b/inner"));
    // The third member of each item is the object's type: true for the file a, false for the
    // folder b.
    const RecycleResult result = RecycleObjects(state, {{a, {}, true}, {b, {}, false}}, false);
    EXPECT_EQ(result.Count(RecycleOutcome::Trashed), 2);
    EXPECT_EQ(result.resultCode, 0);
    EXPECT_FALSE(result.anyRefused);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(prompter.asked.empty());
    // Both objects are logged in list order, each as one line of the form " Moved to the trash:
    // <path>".
    EXPECT_EQ(Entries(), QStringList({QStringLiteral(" Moved to the trash: ") + a,
                                      QStringLiteral(" Moved to the trash: ") + b}));
}

// The caller's list form: paths each followed by NUL, display names alongside. The prompt is
// about the entry that was refused, by its display name, and the rest of the list goes on.
TEST_F(RecycleFixture, ListPromptsForTheRefusedEntryByItsDisplayName) {
    const QString a = tree.AddFile(QStringLiteral("a"));
    const QString b = tree.AddFile(QStringLiteral("b"));
    const QString c = tree.AddFile(QStringLiteral("c"));
    trash.refuse = {b};
    // Every path, the last included, ends with a NUL.
    QString list = a + QChar(0) + b + QChar(0) + c + QChar(0);
    std::vector<QString> names = {QStringLiteral("long a"), QStringLiteral("long b"),
                                  QStringLiteral("long c")};
    std::int32_t code = 0;
    std::optional<bool> type;
    bool several = false;
    // A single No answers the one prompt, which is raised for b.
    prompter.Answer(No);
    RecycleObjects(state, list, code, type, names, false, several);

    // All three entries are tried, so the refusal of b does not stop c from being trashed.
    EXPECT_EQ(trash.tried, std::vector<QString>({a, b, c}));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_FALSE(QFileInfo::exists(c));
    EXPECT_TRUE(several);
    EXPECT_NE(code, 0);
    // Of the three files, b is the one whose type is reported back.
    EXPECT_EQ(type, std::optional<bool>(true));  // the refused entry's own type comes back

    ASSERT_EQ(prompter.asked.size(), 1u);
    const PromptRequest& request = prompter.asked[0].request;
    EXPECT_EQ(request.window, QStringLiteral("frmOverrideRecycleFail"));
    EXPECT_EQ(request.caption, QStringLiteral("Override Recycle Failure?"));
    // The prompt names b by its display name, not its path.
    EXPECT_EQ(request.text, QStringLiteral("long b") + kQuestionTail);
    EXPECT_EQ(request.focusAnswer, No);
    EXPECT_EQ(request.closeAnswer, No);
    struct Button {
        const char* name;
        const char* caption;
        int answer;
        const char* tip;
    };
    const std::vector<Button> expected = {
        {"cmdNo", "&No", 0, "Do Not Override This Object"},
        {"cmdYes", "&Yes", 1, "Yes Override This Object"},
        {"cmdNoToAll", "N&o to all", 2, "Do Not Override ANY Objects"},
        {"cmdYesToAll", "Y&esToAll", 3, "Override All Objects"},
        {"cmdCancel", "&Cancel", 4, "Cancel the rest of the action completely."},
    };
    ASSERT_EQ(request.buttons.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(request.buttons[i].objectName, QLatin1String(expected[i].name));
        EXPECT_EQ(request.buttons[i].caption, QLatin1String(expected[i].caption));
        EXPECT_EQ(request.buttons[i].answer, expected[i].answer);
        EXPECT_EQ(request.buttons[i].toolTip, QLatin1String(expected[i].tip));
    }
    // Showing the prompt records its window name as the active form.
    EXPECT_EQ(state.strActiveForm, QStringLiteral("frmOverrideRecycleFail"));
    EXPECT_TRUE(Entries().contains(
        QStringLiteral(" User selected do not override recycle failure to: long b")));
    // The list buffer is consumed entry by entry, so it ends up empty once every entry has been
    // handled.
    EXPECT_TRUE(list.isEmpty());
}

// Each answer of the prompt, for a list whose second and third objects are refused and whose
// fourth goes to the trash.
TEST_F(RecycleFixture, EachAnswerHasItsEffectAndLogLine) {
    struct Case {
        const char* what;
        std::vector<int> answers;
        // Expected outcomes for B, C and D only; A is never refused and is checked separately as
        // Trashed.
        std::vector<RecycleOutcome> outcomes;  // for b, c, d
        QStringList logged;                    // answer and deletion lines, in order
        // The number of objects handed to the trash. It is 4 for every answer except Cancel, which
        // stops after B.
        size_t tried;
    };
    using O = RecycleOutcome;
    const std::vector<Case> cases = {
        {"No",
         {No, No},
         {O::Kept, O::Kept, O::Trashed},
         {" User selected do not override recycle failure to: B",
          " User selected do not override recycle failure to: C"},
         4},
        {"Yes",
         {Yes, No},
         {O::Deleted, O::Kept, O::Trashed},
         {" User selected override recycle failure to: B", " Deleted B since recycle failed.",
          " User selected do not override recycle failure to: C"},
         4},
        {"No to all",
         {NoToAll},
         {O::Kept, O::Kept, O::Trashed},
         {" User selected do not override recycle failure to all at: B"},
         4},
        {"Yes to all",
         {YesToAll},
         {O::Deleted, O::Deleted, O::Trashed},
         {" User selected override recycle failure to all at: B",
          " Deleted B since recycle failed.", " Deleted C since recycle failed."},
         4},
        {"Cancel",
         {Cancel},
         {O::Kept, O::Kept, O::Kept},
         {" User selected cancel to all in override recycle failure form at: B"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh command scope per case keeps a standing No to all or Yes to all from one case
        // out of the next.
        RecycleCommandScope command(state);
        // Each case gets its own folder, so the four files of one case never clash with those of
        // another.
        const QString folder = QString::fromLatin1(c.what);
        std::vector<RecycleItem> items;
        for (const char* name : {"A", "B", "C", "D"}) {
            const QString path = tree.AddFile(folder + QLatin1Char('/') + QLatin1String(name));
            items.push_back({path, QLatin1String(name), std::nullopt});
        }
        // B and C are refused, and A and D go to the trash.
        trash.refuse = {items[1].path, items[2].path};
        trash.tried.clear();
        prompter.asked.clear();
        for (const int answer : c.answers) {
            prompter.Answer(answer);
        }
        // A snapshot of the log before the call, so that only the lines this case writes are
        // compared.
        const QStringList before = Entries();
        const RecycleResult result = RecycleObjects(state, items, false);

        ASSERT_EQ(result.outcomes.size(), 4u);
        EXPECT_EQ(result.outcomes[0], O::Trashed);
        EXPECT_EQ(std::vector<O>(result.outcomes.begin() + 1, result.outcomes.end()), c.outcomes);
        // A "to all" answer stands for the rest of the list. No to all and Yes to all therefore
        // raise a single prompt and settle C without a second one.
        EXPECT_EQ(Prompts().size(), c.answers.size());
        EXPECT_EQ(trash.tried.size(), c.tried);
        EXPECT_EQ(result.cancelled, c.answers.front() == Cancel);
        for (size_t i = 1; i < 4; ++i) {
            // An object should still exist exactly when its outcome is Kept.
            EXPECT_EQ(QFileInfo::exists(items[i].path), c.outcomes[i - 1] == O::Kept);
        }
        QStringList logged;
        // Move and refusal lines are filtered out, leaving only the answer and deletion lines,
        // which name the objects by their display names.
        for (const QString& entry : Entries().mid(before.size())) {
            if (entry.startsWith(QLatin1String(" User selected")) ||
                entry.startsWith(QLatin1String(" Deleted"))) {
                logged.push_back(entry);
            }
        }
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(RecycleFixture, EveryRefusalIsLoggedEvenWithoutAPrompt) {
    const QString a = tree.AddFile(QStringLiteral("a"));
    trash.refuse = {a};
    // The final true is the no-prompt flag. The refused file is kept without a question.
    const RecycleResult result = RecycleObjects(state, {{a, {}, true}}, true);
    EXPECT_EQ(result.outcomes, std::vector<RecycleOutcome>({RecycleOutcome::Kept}));
    EXPECT_NE(result.resultCode, 0);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(QFileInfo::exists(a));
    // The failure line carries the reason text returned by the fake trash.
    EXPECT_EQ(Entries(),
              QStringList({QStringLiteral(" ") + a +
                           QStringLiteral(" failed to be recycled. refused by the test trash")}));
}

// Copy and move pass the no-prompt flag: only a standing "Yes to all" of the same command
// deletes; once the command has ended, the answer is gone.
TEST_F(RecycleFixture, YesToAllStandsForTheCommandOnly) {
    const QString first = tree.AddFile(QStringLiteral("first"));
    const QString second = tree.AddFile(QStringLiteral("second"));
    const QString third = tree.AddFile(QStringLiteral("third"));
    trash.refuse = {first, second, third};
    {
        RecycleCommandScope command(state);
        prompter.Answer(YesToAll);
        // Yes to all is answered at the first refusal, and the file is deleted.
        EXPECT_EQ(RecycleObjects(state, {{first, {}, true}}, false).outcomes.front(),
                  RecycleOutcome::Deleted);
        // Overwriting in the same command: deleted without a question, and logged.
        EXPECT_EQ(RecycleObjects(state, {{second, {}, true}}, true).outcomes.front(),
                  RecycleOutcome::Deleted);
        EXPECT_TRUE(Entries().contains(QStringLiteral(" Deleted ") + second +
                                       QStringLiteral(" since recycle failed.")));
    }
    // Leaving the scope resets the standing answer to No.
    EXPECT_EQ(state.answers.bytRecycleFailAnswer, No);
    RecycleCommandScope later(state);
    EXPECT_EQ(RecycleObjects(state, {{third, {}, true}}, true).outcomes.front(),
              RecycleOutcome::Kept);
    EXPECT_TRUE(QFileInfo::exists(third));
    // Across all three calls, only the first one raised a prompt.
    EXPECT_EQ(Prompts().size(), 1u);
}

TEST_F(RecycleFixture, StandingNoToAllAsksNothingAndDeletesNothing) {
    const QString a = tree.AddFile(QStringLiteral("a"));
    trash.refuse = {a};
    // A standing No to all set directly on the state is obeyed without any command scope.
    state.answers.bytRecycleFailAnswer = NoToAll;
    EXPECT_EQ(RecycleObjects(state, {{a, {}, true}}, false).outcomes.front(), RecycleOutcome::Kept);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(QFileInfo::exists(a));
}

TEST_F(RecycleFixture, AutomaticModeKeepsRefusedObjectsWithoutAsking) {
    const QString a = tree.AddFile(QStringLiteral("a"));
    trash.refuse = {a};
    // Automatic mode keeps the refused file even without the no-prompt flag.
    state.options.blnAutoMode = true;
    EXPECT_EQ(RecycleObjects(state, {{a, {}, true}}, false).outcomes.front(), RecycleOutcome::Kept);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(QFileInfo::exists(a));
}

// A refused folder is deleted permanently only when it is empty; one that still holds
// something stays whole and the user is told.
TEST_F(RecycleFixture, PermanentDeletionOfFoldersTakesOnlyEmptyOnes) {
    const QString full = tree.AddFolder(QStringLiteral("full"));
    const QString inner = tree.AddFile(QStringLiteral("full/keep.txt"), "keep");
    const QString empty = tree.AddFolder(QStringLiteral("empty"));
    trash.refuse = {full, empty};
    // Answers are queued in the order they will be asked: Yes for the full folder, OK for the
    // failure message, then Yes for the empty folder.
    prompter.Answer(Yes);   // full
    prompter.Answer(vbOK);  // the message
    prompter.Answer(Yes);   // empty
    const RecycleResult result =
        RecycleObjects(state, {{full, {}, std::nullopt}, {empty, {}, std::nullopt}}, false);
    EXPECT_EQ(result.outcomes,
              std::vector<RecycleOutcome>({RecycleOutcome::Kept, RecycleOutcome::Deleted}));
    EXPECT_TRUE(QFileInfo::exists(inner));
    EXPECT_FALSE(QFileInfo::exists(empty));
    // The three records are the two prompts with the message between them.
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[1].kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(prompter.asked[1].text, full + QStringLiteral(" could not be permanently deleted."));
    EXPECT_EQ(prompter.asked[1].style, vbOKOnly);
    // The failure box carries the program's name as its title and only an OK button.
    EXPECT_EQ(prompter.asked[1].title, ProgramName());
    const QStringList entries = Entries();
    EXPECT_FALSE(entries.contains(QStringLiteral(" Deleted ") + full +
                                  QStringLiteral(" since recycle failed.")));
    EXPECT_TRUE(entries.contains(QStringLiteral(" Deleted ") + empty +
                                 QStringLiteral(" since recycle failed.")));
}

// Automatic mode writes the failure of a permanent deletion to the log instead of a box.
TEST_F(RecycleFixture, FailedDeletionInAutomaticModeIsLogged) {
    const QString full = tree.AddFolder(QStringLiteral("full"));
    tree.AddFile(QStringLiteral("full/keep.txt"));
    trash.refuse = {full};
    // A standing Yes to all means a permanent deletion is attempted with no prompt. The folder is
    // not empty, so that attempt fails.
    state.answers.bytRecycleFailAnswer = YesToAll;
    state.options.blnAutoMode = true;
    RecycleObjects(state, {{full, {}, false}}, true);
    // In automatic mode, not even the failure message reaches the prompter.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(Entries().contains(QStringLiteral(" ") + full +
                                   QStringLiteral(" could not be permanently deleted.")));
}

// An object that vanished before its turn is logged and skipped, never taken for a refusal.
TEST_F(RecycleFixture, VanishedObjectIsSkippedNotRefused) {
    // This path is never created, so it is missing from the start.
    const QString gone = tree.path(QStringLiteral("gone"));
    const QString b = tree.AddFile(QStringLiteral("b"));
    const RecycleResult result = RecycleObjects(state, {{gone, {}, true}, {b, {}, true}}, false);
    EXPECT_EQ(result.outcomes,
              std::vector<RecycleOutcome>({RecycleOutcome::NotFound, RecycleOutcome::Trashed}));
    // An object that was not found does not count as refused.
    EXPECT_FALSE(result.anyRefused);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(Entries().contains(
        QStringLiteral(" ") + gone +
        QStringLiteral(" was not found, possibly you deleted its parent folder already or another "
                       "application did.")));
}

// A refused entry that is gone by the time the user answers Yes cannot be typed: only that
// line is written.
TEST_F(RecycleFixture, UndeterminedTypeIsLoggedAndNothingDeleted) {
    const QString a = tree.AddFile(QStringLiteral("a"));
    trash.refuse = {a};
    QString list = a + QChar(0);
    std::vector<QString> names = {QStringLiteral("shown a")};
    std::int32_t code = 0;
    std::optional<bool> type;
    bool several = false;
    // The file is removed before the call, so its type can no longer be looked up when Yes
    // arrives.
    QFile::remove(a);
    // The fake says "not found" for a missing object, so refuse through a stand-in that
    // refuses anything.
    struct RefuseAll : Trash {
        TrashOutcome MoveToTrash(const QString&) override {
            // Refuses every path, whether it exists or not.
            return {TrashOutcome::Refused, 75, QStringLiteral("no trash"), {}};
        }
    } refuseAll;
    // The fixture's fake trash is replaced, for this test only, by the one that refuses
    // everything.
    state.platform.trash = &refuseAll;
    prompter.Answer(Yes);
    RecycleObjects(state, list, code, type, names, false, several);
    // The type output stays empty when the object's type cannot be determined.
    EXPECT_FALSE(type.has_value());
    const QStringList entries = Entries();
    EXPECT_TRUE(
        entries.contains(QStringLiteral(" Was unable to determine the object type of: shown a.")));
    // No line of the log may record a deletion.
    for (const QString& entry : entries) {
        EXPECT_FALSE(entry.startsWith(QLatin1String(" Deleted"))) << entry.toStdString();
    }
}

// After Cancel the caller's list holds the entries that were never tried, with their display
// names in front.
TEST_F(RecycleFixture, CancelHandsBackTheUntriedEntries) {
    const QString a = tree.AddFile(QStringLiteral("a"));
    const QString b = tree.AddFile(QStringLiteral("b"));
    const QString c = tree.AddFile(QStringLiteral("c"));
    trash.refuse = {a};
    QString list = a + QChar(0) + b + QChar(0) + c + QChar(0);
    std::vector<QString> names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    std::int32_t code = 0;
    std::optional<bool> type;
    bool several = false;
    // Cancel is given at the first entry, a, so b and c are never tried.
    prompter.Answer(Cancel);
    RecycleObjects(state, list, code, type, names, false, several);
    // The buffer now holds only the untried paths, still NUL-terminated.
    EXPECT_EQ(list, b + QChar(0) + c + QChar(0));
    // The display names are shifted down to line up with the paths that remain.
    EXPECT_EQ(names[0], QStringLiteral("B"));
    EXPECT_EQ(names[1], QStringLiteral("C"));
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(c));
}

TEST_F(RecycleFixture, ListHelpers) {
    QString list = QStringLiteral("/x") + QChar(0) + QStringLiteral("/y") + QChar(0);
    std::vector<QString> parsed;
    // Parsing consumes the buffer and adds kEndOfArray after the last path.
    ParseToArray(list, parsed);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(parsed,
              std::vector<QString>({QStringLiteral("/x"), QStringLiteral("/y"), kEndOfArray}));

    const QString there = tree.AddFile(QStringLiteral("there"));
    // Returns the index of the first entry that exists, here 1, and -1 when none does before
    // kEndOfArray.
    EXPECT_EQ(FindExisting(state, {tree.path(QStringLiteral("no")), there, kEndOfArray}), 1);
    EXPECT_EQ(FindExisting(state, {tree.path(QStringLiteral("no")), kEndOfArray}), -1);

    std::vector<QString> names = {QStringLiteral("X"), QStringLiteral("Y")};
    // Writes the entries from index 1 back into the buffer, stopping at kEndOfArray. It also moves
    // their display names to the front, so names[0] becomes "Y".
    PutArrayInBuffer(list, parsed, 1, names);
    EXPECT_EQ(list, QStringLiteral("/y") + QChar(0));
    EXPECT_EQ(names[0], QStringLiteral("Y"));
}

// The whole way with the real trash: a home trash that cannot be made refuses the object, the
// user is asked, and "Yes" deletes it.
TEST_F(RecycleFixture, RealTrashRefusalBringsThePrompt) {
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Pointing XDG_DATA_HOME at a temporary folder keeps the user's own trash out of the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // A plain file named Trash stands where the home trash folder would be created, so the real
    // trash cannot make that folder and refuses the object.
    QFile blocker(data.path() + QStringLiteral("/Trash"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // No mounts are listed, so this real trash only has the home trash folder to work with.
    FixedMounts mounts({});
    FreedesktopTrash real(mounts);
    state.platform.trash = &real;
    const QString a = tree.AddFile(QStringLiteral("doomed file.txt"));
    prompter.Answer(Yes);
    const RecycleResult result = RecycleObjects(state, {{a, {}, true}}, false);
    // The environment is restored before any assertion, so a failing ASSERT cannot return early
    // and leave it changed.
    qputenv("XDG_DATA_HOME", oldData);
    EXPECT_EQ(result.outcomes.front(), RecycleOutcome::Deleted);
    ASSERT_EQ(Prompts().size(), 1u);
    // With no display name given, the prompt names the object by its path.
    EXPECT_EQ(Prompts().front(), a + kQuestionTail);
    EXPECT_FALSE(QFileInfo::exists(a));
}

// The trash's size cache that had to be left as it was (something else than a file has its
// name) is one log line after the objects' own; the command goes on.
TEST_F(RecycleFixture, ATrashCacheLeftAsItWasIsALogLine) {
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString cache = data.path() + QStringLiteral("/Trash/directorysizes");
    // A folder is put where the trash expects its size-cache file.
    ASSERT_TRUE(QDir().mkpath(cache));
    FixedMounts mounts({});
    FreedesktopTrash real(mounts);
    state.platform.trash = &real;
    const QString album = tree.AddFolder(QStringLiteral("album"));
    tree.AddFile(QStringLiteral("album/track.flac"));
    const RecycleResult result = RecycleObjects(state, {{album, {}, false}}, false);
    qputenv("XDG_DATA_HOME", oldData);
    EXPECT_EQ(result.outcomes.front(), RecycleOutcome::Trashed);
    // The folder that stands in the cache's place is left untouched.
    EXPECT_TRUE(QFileInfo(cache).isDir());
    // The note about the cache comes after the object's own line, and the object is still trashed.
    EXPECT_EQ(Entries(), QStringList({QStringLiteral(" Moved to the trash: ") + album,
                                      QStringLiteral(" ") + cache +
                                          QStringLiteral(
                                              " is a folder, not a file; Korvane neither reads "
                                              "nor replaces it. The sizes of the folders moved "
                                              "to the trash are not added to this list of the "
                                              "trash.")}));
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The trash folders, and what lies in them, are never sent to the trash; folders of the same
// name elsewhere are ordinary folders.
TEST(TrashFolders, AreTheHomeTrashAndTheTrashesAtTheTopOfAMount) {
    // A fixed root mount and a removable mount, so the trash folders at the top of each mount can
    // be recognised without reading the system's mounts.
    FixedMounts mounts(
        {{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
         {QStringLiteral("/media/usb"), {}, QStringLiteral("vfat"), DriveKind::Removable, false}});
    AppState state;
    state.platform.mounts = &mounts;
    const QString home = HomeTrashFolderPath();
    // Only the home trash and trash folders at the top of a listed mount match: .Trash-<digits>,
    // or .Trash with anything beneath it. A nested .Trash-1000, a non-numeric suffix, .Trashcan,
    // RECYCLER and a sibling of the home trash whose name merely extends it are ordinary folders.
    const std::pair<QString, bool> cases[] = {
        {home, true},
        {home + QStringLiteral("/files/a.txt"), true},
        {home + QStringLiteral("/"), true},
        {home + QStringLiteral("x"), false},
        {QStringLiteral("/media/usb/.Trash-1000"), true},
        {QStringLiteral("/media/usb/.Trash-1000/files/a"), true},
        {QStringLiteral("/media/usb/.Trash"), true},
        {QStringLiteral("/media/usb/.Trash/1000/files/x"), true},
        {QStringLiteral("/.Trash-0"), true},
        {QStringLiteral("/media/usb/music/.Trash-1000"), false},
        {QStringLiteral("/media/usb/.Trash-abc"), false},
        {QStringLiteral("/media/usb/.Trashcan"), false},
        {QStringLiteral("/home/u/RECYCLER"), false},
    };
    for (const auto& [path, trash] : cases)
        EXPECT_EQ(IsTrashFolderOrInside(state, path), trash) << path.toStdString();

    // Without a home there is no home trash for any path to lie in.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    // The second path is where the home trash would sit if the home folder were the root, and it
    // must still not match.
    for (const char* path : {"/home/u/a.txt", "/.local/share/Trash/files/a.txt"})
        EXPECT_FALSE(IsTrashFolderOrInside(state, QString::fromLatin1(path))) << path;
    // The saved values are put back so later tests see the original environment.
    qputenv("HOME", oldHome);
    qputenv("XDG_DATA_HOME", oldData);
}

}  // namespace
}  // namespace korvane
