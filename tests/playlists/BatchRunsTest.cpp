#include <QFile>

#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/BoundedReads.h"
#include "common/platform/Environment.h"
#include "common/platform/PathBytes.h"
#include "playlists/BatchRuns.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

// The main window as a run sees it: each search is recorded with what the boxes and the run's
// record held, and a test may act during a search (press Stop or Next, fail a move).
class RecordingBatchHost : public BatchRunHost {
public:
    // Keeps the fixture's state so that each search can read the destination line the run stored
    // for it at that moment.
    explicit RecordingBatchHost(AppState& state) : state_(state) {}

    // A snapshot of one search. destLine comes from the run's record rather than from the boxes,
    // so a test can compare the two.
    struct Step {
        QString searchFor, location, defaultDestination, destLine, banner;
        FilesVsDirs kind;
    };
    std::vector<Step> steps;
    // Called after the step is recorded, with the number of searches so far, so the first search
    // passes 1.
    std::function<void(int step)> duringSearch;
    QStringList calls;  // what else was asked, in order
    FilesVsDirs kind = FindFiles;
    // location starts as "/music" so that a run which never sets the location box still leaves a
    // known value (the full-path test expects it).
    QString searchFor, location = QStringLiteral("/music"), defaultDestination, banner;
    // stop and next are cleared by each cmdSearch_Click before duringSearch runs. A flag set
    // inside the callback is therefore seen by the run only after that search returns.
    bool stop = false, next = false, deletePass = false, subFolders = false, repeat = false;
    bool runItemsEnabled = true;
    // An empty optional makes GetBrowseFolder return an empty string, which the full-path run
    // treats as a cancelled picker.
    std::optional<QString> pickedFolder;

    void SetSearchForText(const QString& text) override { searchFor = text; }
    void SetSearchLocationText(const QString& text) override { location = text; }
    void SetDefaultDestination(const QString& folder) override { defaultDestination = folder; }
    // The flags are reset first, so a press carries over into no later search. The step is pushed
    // before the callback, so the callback's step number includes this search.
    void cmdSearch_Click() override {
        stop = false;
        next = false;
        steps.push_back({searchFor, location, defaultDestination, state_.automation.strAutoDestLine,
                         banner, kind});
        if (duringSearch)
            duringSearch(int(steps.size()));
    }
    bool StopClicked() const override { return stop; }
    bool NextPressed() const override { return next; }
    FilesVsDirs SelectedObjectKind() const override { return kind; }
    // Records the kind as its integer value so that the order of kind changes can be checked in
    // calls.
    void SelectObjectKind(FilesVsDirs value) override {
        kind = value;
        calls << QStringLiteral("kind %1").arg(int(value));
    }
    void SetIncludeSubFolders(bool ticked) override { subFolders = ticked; }
    void SetRepeatSearch(bool ticked) override { repeat = ticked; }
    void SetDeleteEmptyFoldersPass(bool on) override { deletePass = on; }
    void UnlockAfterSearch() override { calls << QStringLiteral("unlock"); }
    void SetDetailedStatus(const QString& text) override { banner = text; }
    void SetRunItemsEnabled(bool enabled) override {
        runItemsEnabled = enabled;
        calls << (enabled ? QStringLiteral("items on") : QStringLiteral("items off"));
    }
    void Yield() override {}
    // Logs the prompt as well, so tests can check that the picker was shown even when it returns
    // nothing.
    QString GetBrowseFolder(const QString& prompt) override {
        calls << QStringLiteral("picker ") + prompt;
        return pickedFolder.value_or(QString());
    }

    // Builds one "search>destLine" entry per step, e.g. "A>/x", in search order.
    QStringList Pairs() const {
        QStringList pairs;
        for (const Step& step : steps)
            pairs << step.searchFor + QStringLiteral(">") + step.destLine;
        return pairs;
    }

private:
    AppState& state_;
};

class BatchRunsTest : public test::ActionFixture {
protected:
    // The host shares the fixture's state, so it sees the same automation record the run writes.
    BatchRunsTest() : host(state) {}

    // Writes the bytes under lists/ in the fixture's tree and returns the full path. The mid-run
    // edit test relies on a second call with the same name rewriting the file.
    QString List(const QString& name, const QByteArray& bytes) {
        return tree.AddFile(QStringLiteral("lists/") + name, bytes);
    }

    // Scripts a move run up to its confirmation: the introduction, the two lists, the duplicate
    // answer and the empty-folder answer; `closing` answers the closing message when true.
    void ScriptMove(const QString& search, const QString& dest, const QString& duplicates = "R",
                    const QString& removeEmpty = "n", bool closing = true) {
        prompter.Answer(vbOK);
        prompter.AnswerText(search);
        prompter.AnswerText(dest);
        prompter.AnswerText(duplicates);
        prompter.AnswerText(removeEmpty);
        prompter.Answer(vbYes);
        if (closing)
            prompter.Answer(vbOK);
    }

    // Keeps the prompter's record order and filters it by kind, e.g. "InputBox" for the typed
    // answers only.
    QStringList Texts(const QString& kind) const {
        QStringList texts;
        for (const auto& asked : prompter.asked) {
            if (asked.kind == kind)
                texts << asked.text;
        }
        return texts;
    }

    RecordingBatchHost host;
};

TEST_F(BatchRunsTest, MoveSendsEachSearchToItsDestinationAndRepeatsAShorterDestinationList) {
    // E comes after *EOF and is never searched. In the destination list /z follows *REPEAT, so it
    // is never used either: C and D go back to /x and /y.
    const QString search = List("search.txt", "A\r\nB\r\nC\r\nD\r\n*EOF\r\nE\r\n");
    const QString dest = List("dest.txt", "/x\r\n/y\r\n*REPEAT\r\n/z\r\n");
    ScriptMove(search, dest);
    mnuTools_AutomatedMove_Click(state, host);

    EXPECT_EQ(host.Pairs(), (QStringList{"A>/x", "B>/y", "C>/x", "D>/y"}));
    // Each step also puts its destination into the default-destination box, not only into the
    // run's record.
    EXPECT_EQ(host.steps[1].defaultDestination, "/y");
    EXPECT_EQ(host.steps[0].banner,
              "**** - Automated Move - **** Search file: search.txt Delete empty folders = False");
    // The status banner is emptied once the run ends.
    EXPECT_EQ(host.banner, "");
    EXPECT_EQ(prompter.asked.back().text, "Automated move is complete.");
    // Items are switched off once before the first search; unlock and items on come once, at the
    // end.
    EXPECT_EQ(host.calls, (QStringList{"items off", "unlock", "items on"}));
    EXPECT_FALSE(state.automation.blnAutoMove);
    // The "R" answer queued by ScriptMove sets rename-all and leaves skip-all off.
    EXPECT_TRUE(state.automation.blnPresetRenameAll);
    EXPECT_FALSE(state.automation.blnPresetSkipAll);
    EXPECT_EQ(state.action.strPrevAction, "Automated Move");

    // asked[0] is the introduction, so the search list dialog is the second prompt.
    const auto& open = prompter.asked[1];
    EXPECT_EQ(open.title, "Select automated search list file.");
    EXPECT_EQ(open.folder, state.paths.strDataFolder);
    EXPECT_EQ(open.filters, (QStringList{"All Files (*)", "Text Files (*.txt)"}));
    // Index 1 selects the second filter, "Text Files (*.txt)".
    EXPECT_EQ(open.selectedFilter, 1);
    EXPECT_EQ(prompter.asked[2].title, "Select automated destination list file.");

    const QStringList entries = Entries();
    EXPECT_TRUE(entries.contains(" User selected to do a batch search and move."));
    EXPECT_TRUE(entries.contains(" User selected to use this search list file " + search));
    EXPECT_TRUE(entries.contains(" User selected to use this destination list file " + dest));
    EXPECT_TRUE(
        entries.contains(" User selected to rename all duplicates for all search and moves."));
}

// A destination list another program wrote keeps a folder's raw bytes: the line names that
// folder, not its Latin-1 look-alike beside it; a line naming no folder by its bytes is read as
// written where "é" is one byte. The search list is patterns, read as text.
TEST_F(BatchRunsTest, ADestinationLineNamesTheFolderItsBytesNameElseItsLatin1Reading) {
    const QByteArray root = QFile::encodeName(tree.root());
    // A folder whose name holds byte 0xff, which is not valid UTF-8, is made next to a folder
    // named with U+00FF, so the two differ only in encoding.
    ASSERT_EQ(::mkdir((root + "/fold\xff").constData(), 0755), 0);
    tree.AddFolder(QStringLiteral("fold\u00FF"));
    const QString search = List("search.txt", "A\xff\r\nB\r\n*EOF\r\n");
    // The second line names no existing folder, so it has to be read byte for byte as Latin-1,
    // giving "café".
    const QString dest = List("dest.txt", root + "/fold\xff\r\n" + root + "/caf\xe9\r\n*EOF\r\n");
    ScriptMove(search, dest);
    mnuTools_AutomatedMove_Click(state, host);
    ASSERT_EQ(host.steps.size(), 2u);
    // The search list's byte 0xff comes back as U+00FF: patterns are decoded as text, not matched
    // against folder bytes.
    EXPECT_EQ(host.steps[0].searchFor, QStringLiteral("A\u00FF"));
    // Compared as bytes, since the raw folder name has no exact QString form to compare against.
    EXPECT_EQ(EncodePathBytes(host.steps[0].defaultDestination), root + "/fold\xff");
    EXPECT_EQ(host.steps[1].defaultDestination, tree.path(QStringLiteral("caf\u00E9")));
}

TEST_F(BatchRunsTest, DuplicateAnswerChoosesThePolicyOrCancels) {
    struct Case {
        std::optional<QString> answer;
        bool skip, rename, cancelled;
    };
    // "s" picks skip and "Rename" picks rename. Both "x" and a cancelled input box end the run
    // with the "Cancelled" message.
    for (const Case& c : {Case{"s", true, false, false}, Case{"Rename", false, true, false},
                          Case{"x", false, false, true}, Case{std::nullopt, false, false, true}}) {
        SCOPED_TRACE(c.answer.value_or("<Cancel>").toStdString());
        prompter.asked.clear();
        host.steps.clear();
        host.calls.clear();
        // The state persists across iterations, so both policy flags are cleared before each case.
        state.automation.blnPresetSkipAll = state.automation.blnPresetRenameAll = false;
        prompter.Answer(vbOK);
        prompter.AnswerText(List("s.txt", "A\r\n*EOF"));
        prompter.AnswerText(List("d.txt", "/x\r\n*EOF"));
        // An empty optional stands for pressing Cancel on the input box.
        prompter.AnswerText(c.answer);
        if (c.cancelled) {
            prompter.Answer(vbOK);
        } else {
            prompter.AnswerText(QStringLiteral("n"));
            // Declining the confirmation ends the run before any search, yet still takes it
            // through the closing steps.
            prompter.Answer(vbNo);  // the confirmation
        }
        mnuTools_AutomatedMove_Click(state, host);
        EXPECT_EQ(state.automation.blnPresetSkipAll, c.skip);
        EXPECT_EQ(state.automation.blnPresetRenameAll, c.rename);
        if (c.cancelled) {
            EXPECT_EQ(prompter.asked.back().text, "Cancelled");
        }
        EXPECT_TRUE(host.steps.empty());
        // Every such ending goes through the closing steps.
        EXPECT_EQ(host.calls, (QStringList{"unlock", "items on"}));
        EXPECT_FALSE(state.automation.blnAutoMove);
    }
}

TEST_F(BatchRunsTest, AListWithoutEndMarkIsRepairedOnOkAndLeftAloneOnCancel) {
    struct Case {
        QByteArray bytes, repaired;
    };
    // A missing final CRLF is added before the mark. A lower-case "*eof" is not accepted as the
    // mark, so a real one is appended after it.
    for (const Case& c : {Case{"A\r\nB", "A\r\nB\r\n*EOF"}, Case{"A\r\nB\r\n", "A\r\nB\r\n*EOF"},
                          Case{"A \r\n*eof", "A \r\n*eof\r\n*EOF"}}) {
        SCOPED_TRACE(c.bytes.toStdString());
        prompter.asked.clear();
        host.steps.clear();
        const QString search = List("search.txt", c.bytes);
        const QString dest = List("dest.txt", "/x\r\n*REPEAT");
        prompter.Answer(vbOK);
        prompter.AnswerText(search);
        // The destination list ends in *REPEAT, so this OK answers only the search list's
        // missing-mark question.
        prompter.Answer(vbOK);  // add the mark
        prompter.AnswerText(dest);
        prompter.AnswerText(QStringLiteral("R"));
        prompter.AnswerText(QStringLiteral("n"));
        prompter.Answer(vbYes);
        prompter.Answer(vbOK);
        mnuTools_AutomatedMove_Click(state, host);
        EXPECT_EQ(Read(search), c.repaired);
        // After the introduction and the file dialog, the missing-mark question is the third
        // prompt.
        const auto& question = prompter.asked[2];
        EXPECT_EQ(question.title, "Missing *EOF, add or cancel?");
        EXPECT_EQ(question.style, vbOKCancel + vbQuestion);
        EXPECT_EQ(question.text, "In the selected Search File: \r\n\r\n" + search +
                                     "\r\n\r\nThere is no 'End of File' mark.(*EOF)\r\n\r\n"
                                     "Would you like it added, before continuing, or cancel?");
        EXPECT_TRUE(Read(state.paths.strActionLogFile)
                        .contains(" Search file: " + search.toUtf8() +
                                  " was opened, it did not have *EOF.\r\nAdded *EOF mark for "
                                  "immediate usage."));
        // One search per CRLF in the repaired text. "A \r\n*eof\r\n*EOF" has two, so "A " and
        // "*eof" are both searched.
        EXPECT_EQ(int(host.steps.size()), QString(c.repaired).count("\r\n"));
    }

    // Cancel: the list stays as it was and nothing else is asked; the run has changed nothing.
    prompter.asked.clear();
    host.calls.clear();
    // Only the destination list lacks its mark here; the search list is complete.
    const QString dest = List("dest2.txt", "/x\r\n/y");
    prompter.Answer(vbOK);
    prompter.AnswerText(List("search2.txt", "A\r\nB\r\n*EOF"));
    prompter.AnswerText(dest);
    prompter.Answer(vbCancel);
    mnuTools_AutomatedMove_Click(state, host);
    EXPECT_EQ(Read(dest), "/x\r\n/y");
    EXPECT_TRUE(
        prompter.asked.back().text.startsWith("In the selected Destination File: \r\n\r\n"));
    EXPECT_TRUE(prompter.asked.back().text.contains(". There is no 'End of File' mark.(*EOF)"));
    // Unlike the refusals below, which still unlock and switch items on, this cancel leaves the
    // host untouched.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(BatchRunsTest, ListsOfDifferentLengthsEndingInEofAreRefusedBeforeAnySearch) {
    // The destination list's mark is added in this run: it is held to the same check.
    prompter.Answer(vbOK);
    // Three searches against two destinations. The destination list only gets its mark after OK,
    // yet it is still compared by length.
    prompter.AnswerText(List("s.txt", "A\r\nB\r\nC\r\n*EOF"));
    prompter.AnswerText(List("d.txt", "/x\r\n/y\r\n"));
    prompter.Answer(vbOK);
    prompter.AnswerText(QStringLiteral("S"));
    // This OK answers the length refusal.
    prompter.Answer(vbOK);
    mnuTools_AutomatedMove_Click(state, host);
    EXPECT_EQ(prompter.asked.back().text,
              "Destination and search list files MUST match in length! Start over.");
    EXPECT_TRUE(host.steps.empty());
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(BatchRunsTest, ListLinesThatWouldMoveEverythingOrNowhereAreRefusedByNumber) {
    struct Case {
        QByteArray search, dest;
        QString refusal;
    };
    // Empty lines, lines of only "|" and lines of only blanks in the search list are refused. In
    // the destination list, empty or blank lines, relative paths and a leading *REPEAT are
    // refused.
    for (const Case& c :
         {Case{"A\r\n\r\n*EOF", "/x\r\n/y\r\n*EOF", "Line 2 of the search list is empty"},
          // The search reads these as no pattern, that is "*", too.
          Case{"|\r\nA\r\n*EOF", "/x\r\n/y\r\n*EOF", "Line 1 of the search list is empty"},
          Case{"A\r\n||\r\n*EOF", "/x\r\n/y\r\n*EOF", "Line 2 of the search list is empty"},
          Case{"A\r\n  \r\n*EOF", "/x\r\n/y\r\n*EOF", "Line 2 of the search list is empty"},
          Case{"A\r\nB\r\n*EOF", "/x\r\n\r\n*EOF",
               "Line 2 of the destination list names no folder."},
          Case{"A\r\n*EOF", "music/x\r\n*EOF",
               "Line 1 of the destination list is not a full path: music/x"},
          Case{"A\r\n*EOF", "   \r\n*EOF", "Line 1 of the destination list names no folder."},
          Case{"A\r\n*EOF", "*REPEAT\r\n/x\r\n",
               "The destination list begins with *REPEAT: it names no destination."}}) {
        SCOPED_TRACE(c.refusal.toStdString());
        prompter.asked.clear();
        host.calls.clear();
        prompter.Answer(vbOK);
        prompter.AnswerText(List("s.txt", c.search));
        prompter.AnswerText(List("d.txt", c.dest));
        // The refusal comes before the duplicate question, so this OK answers it directly.
        prompter.Answer(vbOK);
        mnuTools_AutomatedMove_Click(state, host);
        EXPECT_TRUE(prompter.asked.back().text.contains(c.refusal))
            << prompter.asked.back().text.toStdString();
        EXPECT_TRUE(host.steps.empty());
        EXPECT_EQ(host.calls, (QStringList{"unlock", "items on"}));
    }
}

// A destination line is judged as the action window will take it (blanks tidied, "~" and
// variables expanded) and handed on as read.
TEST_F(BatchRunsTest, DestinationLinesWithStrayBlanksOrVariablesAreFullPaths) {
    FakeEnvironment env;
    // HOME and KVX let "~/y" and "$KVX/z" expand to full paths during the check.
    env.process = {{QStringLiteral("HOME"), QStringLiteral("/home/anna")},
                   {QStringLiteral("KVX"), QStringLiteral("/srv")}};
    state.platform.env = &env;
    ScriptMove(List("s.txt", "A\r\nB\r\nC\r\n*EOF"),
               List("d.txt", " /x \r\n ~/y \r\n $KVX/z\r\n*EOF"));
    mnuTools_AutomatedMove_Click(state, host);
    // Expansion is used only to judge the lines: each one is passed on exactly as written, blanks
    // and "~" included.
    EXPECT_EQ(host.Pairs(), (QStringList{"A> /x ", "B> ~/y ", "C> $KVX/z"}));
}

TEST_F(BatchRunsTest, AListTooLargeIsToldAndTheRunEndsBeforeAnySearch) {
    // One byte over kMaxListBytes is the smallest list that is refused.
    const QString huge = tree.AddFileOfSize(QStringLiteral("lists/huge.txt"), kMaxListBytes + 1);
    prompter.Answer(vbOK);
    prompter.AnswerText(huge);
    // This OK answers the too-large message; no second list is asked for.
    prompter.Answer(vbOK);
    mnuTools_AutomatedMove_Click(state, host);
    EXPECT_EQ(prompter.asked.back().text, ListTooLargeText(huge));
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(host.calls, (QStringList{"unlock", "items on"}));
}

TEST_F(BatchRunsTest, LinesAreUsedAsReadAndALowerCaseMarkIsAnEntry) {
    ScriptMove(List("s.txt", "A\r\n*eof\r\n*EOF"), List("d.txt", "/x \r\n*REPEAT"));
    mnuTools_AutomatedMove_Click(state, host);
    // The trailing blank in "/x " is kept, and *REPEAT reuses "/x " for the second entry.
    EXPECT_EQ(host.Pairs(), (QStringList{"A>/x ", "*eof>/x "}));
}

TEST_F(BatchRunsTest, FoldersAreRepeatedForFilesOnlyWhenAskedAndEmptyFoldersGoLast) {
    // Only with folders selected does the run ask whether to repeat the task for files.
    host.kind = FindFolders;
    prompter.Answer(vbOK);
    prompter.AnswerText(List("s.txt", "A\r\nB\r\n*EOF"));
    prompter.AnswerText(List("d.txt", "/x\r\n/y\r\n*EOF"));
    // The answers are accepted in lower case and as the full word "yes".
    prompter.AnswerText(QStringLiteral("r"));
    prompter.AnswerText(QStringLiteral("yes"));  // repeat for files
    prompter.AnswerText(QStringLiteral("Y"));    // remove empty folders
    prompter.Answer(vbYes);
    prompter.Answer(vbOK);
    mnuTools_AutomatedMove_Click(state, host);

    const QStringList asked = Texts("InputBox");
    EXPECT_EQ(asked, (QStringList{"Select S,or R for skip, or rename",
                                  "Should I repeat the task again for files?",
                                  "Should I remove empty folders from the search folder after the "
                                  "sort is completed?"}));
    // Two folder searches, the same two as file searches, then one empty-folder pass with an empty
    // pattern.
    ASSERT_EQ(host.steps.size(), 5u);
    EXPECT_EQ(host.Pairs().mid(0, 4), (QStringList{"A>/x", "B>/y", "A>/x", "B>/y"}));
    EXPECT_EQ(host.steps[0].kind, FindFolders);
    EXPECT_EQ(host.steps[2].kind, FindFiles);
    EXPECT_EQ(host.steps[4].searchFor, "");
    EXPECT_EQ(host.steps[4].kind, FindEmptyFolders);
    EXPECT_EQ(host.steps[0].banner,
              "**** - Automated Move - **** Search file: s.txt Delete empty folders = True");
    EXPECT_TRUE(host.deletePass);
    // The run ticks include-subfolders and repeat-search on the host.
    EXPECT_TRUE(host.subFolders);
    EXPECT_TRUE(host.repeat);
    const QStringList entries = Entries();
    EXPECT_TRUE(entries.contains(" User selected to use this search for files also."));
    EXPECT_TRUE(entries.contains(
        " User selected to delete all empty folders in search folder after all else is done."));

    // With files selected the repeat question is not asked.
    prompter.asked.clear();
    host.steps.clear();
    host.kind = FindFiles;
    ScriptMove(List("s.txt", "A\r\n*EOF"), List("d.txt", "/x\r\n*EOF"));
    mnuTools_AutomatedMove_Click(state, host);
    EXPECT_FALSE(Texts("InputBox").contains("Should I repeat the task again for files?"));
    EXPECT_EQ(host.steps.size(), 1u);
}

TEST_F(BatchRunsTest, StopEndsTheWholeRunAndNextOnlyTheSearch) {
    host.kind = FindFolders;
    prompter.Answer(vbOK);
    prompter.AnswerText(List("s.txt", "A\r\nB\r\nC\r\n*EOF"));
    prompter.AnswerText(List("d.txt", "/x\r\n*REPEAT"));
    prompter.AnswerText(QStringLiteral("R"));
    prompter.AnswerText(QStringLiteral("y"));
    prompter.AnswerText(QStringLiteral("y"));
    prompter.Answer(vbYes);
    prompter.Answer(vbOK);
    // Next during A ends only that search; Stop during B ends the whole run before C, the file
    // pass and the empty-folder pass.
    host.duringSearch = [this](int step) {
        if (step == 1)
            host.next = true;
        if (step == 2)
            host.stop = true;
    };
    mnuTools_AutomatedMove_Click(state, host);
    // Next went on with B; Stop after B left C, the pass over files and the empty folders.
    EXPECT_EQ(host.Pairs(), (QStringList{"A>/x", "B>/x"}));
    EXPECT_EQ(prompter.asked.back().text, "Automated move stopped by user.");
    EXPECT_FALSE(state.automation.blnAutoMove);
}

TEST_F(BatchRunsTest, AStepWithErrorsOrAnUnusableDestinationIsReportedAtTheEnd) {
    for (int variant = 0; variant < 2; ++variant) {
        prompter.asked.clear();
        ScriptMove(List("s.txt", "A\r\nB\r\n*EOF"), List("d.txt", "/x\r\n/y\r\n*EOF"));
        // Variant 0 marks the step as skipped and variant 1 marks an object failure; either one
        // turns the closing message into the errors form.
        host.duringSearch = [this, variant](int) {
            if (variant == 0)
                state.automation.blnAutoMoveFailed = true;  // the action window skipped it
            else
                state.actionWindow.blnActionHadErrors = true;  // an object failed
        };
        mnuTools_AutomatedMove_Click(state, host);
        EXPECT_EQ(prompter.asked.back().text,
                  "Automated move is complete, but there were errors. View current action log.");
    }
}

TEST_F(BatchRunsTest, AListThatLostItsMarkDuringTheRunIsRecordedAndEndsIt) {
    const QString search = List("s.txt", "A\r\nB\r\n*EOF");
    const QString dest = List("d.txt", "/x\r\n*REPEAT");
    // Rewriting the list without its mark during step 1 takes effect only when the file pass reads
    // it again.
    host.duringSearch = [&](int step) {
        // The user edits the list while the first pass runs; the pass over files reads it.
        if (step == 1)
            List("s.txt", "A\r\nB\r\n");
    };
    host.kind = FindFolders;
    prompter.Answer(vbOK);
    prompter.AnswerText(search);
    prompter.AnswerText(dest);
    prompter.AnswerText(QStringLiteral("R"));
    prompter.AnswerText(QStringLiteral("y"));
    prompter.AnswerText(QStringLiteral("n"));
    prompter.Answer(vbYes);
    mnuTools_AutomatedMove_Click(state, host);
    // Both passes still search A and B before the missing mark ends the run.
    EXPECT_EQ(host.Pairs(), (QStringList{"A>/x", "B>/x", "A>/x", "B>/x"}));
    // No closing message is shown: the confirmation is the last prompt.
    EXPECT_EQ(prompter.asked.back().text,
              "Are you sure you want to perform an 'Automated Move' Operation?");
    const QString record = ErrorLog();
    // The error record names the number, the method and the destination list's path.
    EXPECT_TRUE(record.contains("Error Number = 62")) << record.toStdString();
    EXPECT_TRUE(record.contains("mnuTools_AutomatedMove_Click"));
    EXPECT_TRUE(record.contains(dest));
    EXPECT_EQ(host.calls.back(), "items on");
    EXPECT_FALSE(state.automation.blnAutoMove);
}

// ---------------------------------------------------------------- the playlist runs

TEST_F(BatchRunsTest, LocalPlaylistRunSearchesEveryEntryInEveryFolderAndNextSkipsTheRest) {
    const QString search = List("s.txt", "S1\r\nS2\r\n*EOF");
    // In a playlist run each line is a folder, so "*REPEAT" is just a name and only *EOF ends the
    // list.
    const QString folders = List("f.txt", "/a\r\n*REPEAT\r\n/c|d\r\n/b\r\n*EOF");
    prompter.Answer(vbOK);
    prompter.AnswerText(search);
    prompter.AnswerText(folders);
    // Yes chooses the local format; the next Yes confirms.
    prompter.Answer(vbYes);  // local
    prompter.Answer(vbYes);  // sure
    prompter.Answer(vbOK);
    // Next during S1 in /a makes S1 skip every remaining folder, while S2 still visits them all.
    host.duringSearch = [this](int step) {
        if (step == 1)
            host.next = true;
    };
    mnuTools_AutomatedPlayListGen_Click(state, host);

    QStringList pairs;
    for (const auto& step : host.steps)
        pairs << step.searchFor + ">" + step.location;
    // Next during S1 in /a skipped S1 in the others; "*REPEAT" is a folder name here. A folder
    // named with "|" cannot go into the location box's "|"-list: it is passed over, logged.
    EXPECT_EQ(pairs, (QStringList{"S1>/a", "S2>/a", "S2>*REPEAT", "S2>/b"}));
    EXPECT_TRUE(Entries().contains(" /c|d was left out of the Search Location(s) box: a name with "
                                   "\"|\" would be read back as two entries of a "
                                   "\"|\"-separated list."));
    // Each folder is also the search's default destination, so the last step writes into /b.
    EXPECT_EQ(host.steps[3].defaultDestination, "/b");
    EXPECT_EQ(host.steps[0].banner,
              "**** - Automated PlayList Generation - **** Search file: s.txt");
    EXPECT_TRUE(state.automation.blnAutoPlaylistLocal);
    EXPECT_FALSE(state.automation.blnAutoPlaylistFullPath);
    EXPECT_TRUE(state.automation.blnPresetRenameAll);
    EXPECT_FALSE(state.automation.blnAutoPlaylist);
    EXPECT_EQ(state.action.strPrevAction, "Automated Playlist Gen");
    EXPECT_EQ(prompter.asked[1].title, "Select automated search for list file.");
    EXPECT_EQ(prompter.asked.back().text, "Automated Playlist Generation is complete.");
    EXPECT_TRUE(
        Entries().contains(" Program selected to rename all duplicates for all search and moves."));
}

TEST_F(BatchRunsTest, FullPathRunWritesIntoThePickedFolderAndEndsOnCancelledPicker) {
    // The trailing slash is removed, so the run stores and uses "/lists".
    host.pickedFolder = QStringLiteral("/lists/");
    prompter.Answer(vbOK);
    // "Never" comes after *EOF and is never searched.
    prompter.AnswerText(List("s.txt", "Song\r\n*EOF\r\nNever"));
    prompter.Answer(vbYes);
    prompter.Answer(vbOK);
    mnuTools_AutomatedPlayListGen_Full_Click(state, host);
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(host.steps[0].searchFor, "Song");
    // The location box keeps the host's default; this run takes no folder list.
    EXPECT_EQ(host.steps[0].location, "/music");
    EXPECT_EQ(host.steps[0].defaultDestination, "/lists");
    EXPECT_EQ(state.automation.strAutoPlaylistFolder, "/lists");
    EXPECT_TRUE(state.automation.blnAutoPlaylistFullPath);
    EXPECT_FALSE(state.automation.blnAutoPlaylistFull);
    EXPECT_TRUE(host.calls.contains("picker Select PlayList destination folder."));
    // The format question is never asked.
    for (const auto& asked : prompter.asked)
        EXPECT_FALSE(asked.text.startsWith("Do you want a local"));

    host.steps.clear();
    host.calls.clear();
    // The picker now returns an empty string, so the run ends after the list is chosen.
    host.pickedFolder.reset();
    prompter.Answer(vbOK);
    prompter.AnswerText(List("s.txt", "Song\r\n*EOF"));
    mnuTools_AutomatedPlayListGen_Full_Click(state, host);
    EXPECT_TRUE(host.steps.empty());
    // mid(1) skips the picker entry, leaving only the closing calls.
    EXPECT_EQ(host.calls.mid(1), (QStringList{"unlock", "items on"}));
}

TEST_F(BatchRunsTest, PlaylistRunStoppedOrWithErrorsSaysSo) {
    struct Case {
        bool stop;
        QString closing;
    };
    for (const Case& c :
         {Case{true, "Automated Playlist Generation stopped by user."},
          Case{false,
               "Automated Playlist Generation is complete, but there were errors. View "
               "current action log."}}) {
        host.steps.clear();
        // The picker is set every round so that both cases reach their searches.
        host.pickedFolder = QStringLiteral("/lists");
        prompter.Answer(vbOK);
        prompter.AnswerText(List("s.txt", "A\r\nB\r\n*EOF"));
        prompter.Answer(vbYes);
        prompter.Answer(vbOK);
        host.duringSearch = [this, c](int) {
            if (c.stop)
                host.stop = true;
            else
                state.actionWindow.blnActionHadErrors = true;
        };
        mnuTools_AutomatedPlayListGen_Full_Click(state, host);
        // Stop during A leaves B unsearched; in the error case both lines are searched.
        EXPECT_EQ(host.steps.size(), c.stop ? 1u : 2u);
        EXPECT_EQ(prompter.asked.back().text, c.closing);
    }
}

TEST_F(BatchRunsTest, NoRunStartsInsideAnother) {
    // A playlist run marked as in progress makes both entry points return before asking anything.
    state.automation.blnAutoPlaylist = true;
    mnuTools_AutomatedMove_Click(state, host);
    mnuTools_AutomatedPlayListGen_Click(state, host);
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
}  // namespace korvane
