/*
 * Tests that drive RunHandOffRoad, and FileWritingRoad directly, over a temporary tree holding one
 * selected song. Each case sets state.action.strAction and the fake window's fields, then queues
 * the prompter's answers in the order the road asks its questions. After the run it checks the
 * RoadEnding reached, the text of the questions and boxes shown, the log entries added and what
 * the destination holds. Every queued answer must be used up, so a road that asks more or fewer
 * questions than expected fails.
 */
#include <gtest/gtest.h>

#include "generate/ActionNames.h"
#include "generate/GenerateFixture.h"
#include "generate/HandOff.h"

namespace korvane {
namespace {

class HandOffTest : public test::GenerateFixture {
protected:
    // Every test starts with an empty "out" folder and Music/a.mp3 selected, which is why written
    // lists read "a.mp3\r\n".
    HandOffTest() {
        out = tree.AddFolder(QStringLiteral("out"));
        Select(tree.AddFile(QStringLiteral("Music/a.mp3")), true);
    }

    // Destination folder that the cases write into or name as their target.
    QString out;
};

TEST_F(HandOffTest, FileWritingChecksAsksLogsAndWrites) {
    // A folder whose name ends in .txt, so the road must check what the path is and not trust how
    // it looks.
    const QString folderNamedLikeFile = tree.AddFolder(QStringLiteral("out/looks.txt"));
    // An existing file, so this destination goes down the replace branch with its own question and
    // the trash.
    const QString existing = tree.AddFile(QStringLiteral("out/old.txt"), "old\r\n");
    const QString fresh = out + QStringLiteral("/new.txt");
    const QString caption = QStringLiteral("Copy Names Only to Text File:");
    const QString replaceQuestion = QStringLiteral("Are you sure you want to ") + caption +
                                    QStringLiteral(" ") + existing +
                                    QStringLiteral(
                                        " ?\r\n\r\nThe current file will be replaced "
                                        "by this action.");
    // The log entry for a names-only write is this text followed by the destination path.
    const QString request = QStringLiteral(" User selected to copy Names Only to text file: ");
    struct Case {
        const char* name;
        QString action;
        QString destination;
        bool selected;
        int answer;  // to the confirmation; 0: none asked
        QString question;
        RoadEnding ending;
        QString message;  // a box after the question; empty: none
        bool logs;
        QByteArray written;  // the destination afterwards
    };
    // Only the last case replaces a file, so the checks after the loop see the state that case
    // left behind.
    const Case cases[] = {
        {"three characters",
         kNamesOnly,
         QStringLiteral("/ab"),
         true,
         0,
         {},
         RoadEnding::Refused,
         QStringLiteral("You did not select a proper file name.\r\n\r\n"),
         false,
         "<missing>"},
        {"a folder",
         kNamesOnly,
         folderNamedLikeFile,
         true,
         0,
         {},
         RoadEnding::Refused,
         folderNamedLikeFile +
             QStringLiteral(" is a folder, you can not write a file over an existing folder."),
         false,
         "<missing>"},
        {"new local playlist",
         kNamesOnly,
         fresh,
         true,
         vbOK,
         QStringLiteral("Are you sure you want to ") + caption + QStringLiteral(" ") + fresh +
             QStringLiteral("\r\n\r\n(Local playlists only work if created in same folder as all "
                            "the songs) ?"),
         RoadEnding::Finished,
         {},
         true,
         "a.mp3\r\n"},
        {"declined",
         kNamesOnly,
         fresh,
         true,
         vbCancel,
         {},
         RoadEnding::StayOpen,
         {},
         false,
         "<missing>"},
        {"new file, nothing selected",
         kNamesOnly,
         fresh,
         false,
         vbOK,
         {},
         RoadEnding::StayOpen,
         QStringLiteral("nothing was selected"),
         false,
         "<missing>"},
        {"replaced, nothing selected",
         kNamesOnly,
         existing,
         false,
         vbOK,
         replaceQuestion,
         RoadEnding::Finished,
         {},
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes new.txt, which "new local playlist" creates, so the later cases still expect no
        // file at that path.
        QFile::remove(fresh);
        // 0 keeps the one selected song and -1 stands for nothing selected, as each case's
        // selected flag decides.
        state.selection.lngSelUBound = c.selected ? 0 : -1;
        state.action.strAction = c.action;
        state.action.strCreateFileKind = kCreateTxt;
        // Set before every case, so the check after the loop shows the replace branch cleared it.
        state.actionWindow.blnNameWarningShown = true;
        window.caption = caption;
        window.destination = c.destination;
        prompter.asked.clear();
        // The confirmation answer is queued first and the OK for the following box second,
        // matching the order the road shows them.
        if (c.answer)
            prompter.Answer(c.answer);
        if (!c.message.isEmpty())
            prompter.Answer(vbOK);
        // Counts the entries before the run, so only entries this run adds are compared.
        const int logged = int(LogEntries().size());

        EXPECT_EQ(RunHandOffRoad(context), std::optional<RoadEnding>(c.ending));
        EXPECT_TRUE(prompter.answers.empty());
        if (!c.question.isEmpty()) {
            EXPECT_EQ(prompter.asked[0].text, c.question);
            EXPECT_EQ(prompter.asked[0].style, vbOKCancel + vbInformation);
        }
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter.Last().text, c.message);
        }
        const QStringList entries = LogEntries();
        if (c.logs) {
            // ASSERT rather than EXPECT, so entries[logged] is only read when it exists.
            ASSERT_GT(entries.size(), logged);
            EXPECT_EQ(entries[logged], request + c.destination);
        } else {
            EXPECT_EQ(entries.size(), logged);
        }
        EXPECT_EQ(Read(c.destination), c.written);
    }
    // The replace branch cleared the notices; the old list went to the trash.
    EXPECT_FALSE(state.actionWindow.blnNameWarningShown);
    // Only the "replaced" case sends a file to the trash; both refused cases and the new-file
    // cases leave it untouched.
    ASSERT_EQ(trash.tried.size(), 1u);
    EXPECT_EQ(trash.tried[0], existing);
}

// The trash refuses the old file, and the answer No keeps it, so the write is abandoned.
TEST_F(HandOffTest, AFailedWriteKeepsTheWindowOpen) {
    const QString existing = tree.AddFile(QStringLiteral("out/old.txt"), "old\r\n");
    trash.refuse.insert(existing);
    state.action.strAction = kPathAndNames;
    state.action.strCreateFileKind = kCreateMpl;
    window.destination = existing;
    prompter.Answer(vbOK);  // replace
    prompter.Answer(No);    // keep it, when the trash refuses
    // Called directly, so the result is a plain RoadEnding rather than an optional one.
    EXPECT_EQ(FileWritingRoad(context), RoadEnding::StayOpen);
    // The old content survives and the error flag is raised, while the window stays open.
    EXPECT_EQ(Read(existing), "old\r\n");
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);
}

// A root path and an existing file are refused with their own boxes; a real folder passes the
// check and goes on to the road's further questions.
TEST_F(HandOffTest, MakeFoldersChecksItsFolder) {
    const QString file = tree.AddFile(QStringLiteral("out/file.txt"));
    state.action.strAction = kMakeFolders;
    struct Case {
        QString destination;
        RoadEnding ending;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("/"), RoadEnding::Refused,
         QStringLiteral("You did not select a valid location for folders.")},
        {file, RoadEnding::Refused,
         file + QStringLiteral(" is a file, you can not create folders inside it.")},
        {out, RoadEnding::ReportOnly, QStringLiteral("Canceled")},
    };
    for (const Case& c : cases) {
        window.destination = c.destination;
        // For the accepted folder, an empty list-file answer and then a Cancel at the kind
        // question end the road as ReportOnly with a "Canceled" box.
        if (c.ending == RoadEnding::ReportOnly) {
            prompter.AnswerText(QString());     // no list file
            prompter.AnswerText(std::nullopt);  // Cancel at the kind question
        }
        // Every case ends with one box, answered here after any text answers already queued.
        prompter.Answer(vbOK);
        EXPECT_EQ(RunHandOffRoad(context), std::optional<RoadEnding>(c.ending));
        EXPECT_EQ(prompter.Last().text, c.message);
    }
}

// The automated step writes and logs without asking anything, even when nothing is selected.
TEST_F(HandOffTest, AutomatedPlaylistStepAsksNothing) {
    state.action.strAction = kAutomatedPlaylistGen;
    state.automation.blnAutoPlaylistLocal = true;
    window.destination = out + QStringLiteral("/songs.m3u");
    EXPECT_EQ(RunHandOffRoad(context), std::optional<RoadEnding>(RoadEnding::Finished));
    EXPECT_EQ(Read(window.destination), "a.mp3\r\n");
    EXPECT_EQ(LogEntries().last(), QStringLiteral(" User selected to Automated Playlist Genobject "
                                                  "names to file as list: ") +
                                       window.destination);

    // With an empty selection the step still finishes, but logs that it skipped instead of
    // writing.
    state.selection = {};
    EXPECT_EQ(RunHandOffRoad(context), std::optional<RoadEnding>(RoadEnding::Finished));
    EXPECT_EQ(LogEntries().last(), QStringLiteral("Was unable to Generate Playlist , no objects "
                                                  "found.\r\nThis search step skipped.\r\n"));
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(HandOffTest, RenamesAskLogAndCallTheirRoutine) {
    const QString page = tree.AddFile(QStringLiteral("out/page.htm"));
    struct Case {
        const char* name;
        QString action;
        QString source;
        bool selected;
        bool cancelAtClash;
        std::vector<int> answers;
        RoadEnding ending;
        QString log;   // empty: none
        QString call;  // empty: the routine did not run
        bool done;
    };
    // The confirmation every rename asks once its source has passed the checks.
    const QString sure = QStringLiteral("Are you sure you want to rename all selected objects?");
    const Case cases[] = {
        {"insert",
         kRename,
         {},
         true,
         false,
         {vbOK},
         RoadEnding::Finished,
         QStringLiteral(" User selected to insert: pre "),
         QStringLiteral("RenameOnly"),
         true},
        {"declined", kRename, {}, true, false, {vbCancel}, RoadEnding::StayOpen, {}, {}, false},
        {"nothing selected",
         kRename,
         {},
         false,
         false,
         {vbOK, vbOK},
         RoadEnding::StayOpen,
         QStringLiteral(" User selected to insert: pre "),
         {},
         false},
        {"cancelled at a clash",
         kRename,
         {},
         true,
         true,
         {vbOK},
         RoadEnding::EnableOnly,
         QStringLiteral(" User selected to insert: pre "),
         QStringLiteral("RenameOnly"),
         false},
        {"as title",
         kRenameAsTitle,
         {},
         true,
         false,
         {vbOK},
         RoadEnding::Finished,
         QStringLiteral(" User selected to insert <TITLE> at beg of the current name"),
         QStringLiteral("RenameAsTitle"),
         true},
        {"links of a missing page",
         kRenameFromHtmlSearch,
         out + QStringLiteral("/none.htm"),
         true,
         false,
         {vbOK},
         RoadEnding::Refused,
         {},
         {},
         false},
        {"links of a page",
         kRenameFromHtmlSearch,
         page,
         true,
         false,
         {vbOK},
         RoadEnding::Finished,
         QStringLiteral(" User selected to rename all files based on a search within this "
                        "file: ") +
             page,
         QStringLiteral("RenameFromHTMLSearch ") + page,
         true},
        {"prefixes",
         kRenameFromSelfSearch,
         page,
         true,
         false,
         {vbOK},
         RoadEnding::Finished,
         QStringLiteral(" User selected to rename all files based on a search of itself for "
                        "prefixes within this file: ") +
             page,
         QStringLiteral("RenameFromSelfSearch ") + page,
         true},
        {"name list, empty box",
         kRenameFromTextFile,
         {},
         true,
         false,
         {vbOK},
         RoadEnding::Refused,
         {},
         {},
         false},
    };
    // The insert text that the plain rename quotes in its log entry.
    window.add = QStringLiteral("pre ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.action.strAction = c.action;
        // Cleared each time, so blnActionDone shows only what this case's run did.
        state.action.blnActionDone = false;
        state.selection.lngSelUBound = c.selected ? 0 : -1;
        renames.calls.clear();
        renames.cancelAtClash = c.cancelAtClash;
        window.destination = c.source;
        prompter.asked.clear();
        // "nothing selected" queues two OKs: one for the confirmation and one for the box that
        // follows it.
        for (int answer : c.answers)
            prompter.Answer(answer);
        const int logged = int(LogEntries().size());
        EXPECT_EQ(RunHandOffRoad(context), std::optional<RoadEnding>(c.ending));
        EXPECT_TRUE(prompter.answers.empty());
        // Refused cases stop before the confirmation, so asked may be empty and is not indexed.
        if (c.ending != RoadEnding::Refused) {
            EXPECT_EQ(prompter.asked[0].text, sure);
        }
        // At most one log entry per run: the request line, written after the confirmation and
        // before the routine runs.
        EXPECT_EQ(LogEntries().size(), logged + (c.log.isEmpty() ? 0 : 1));
        if (!c.log.isEmpty()) {
            EXPECT_EQ(LogEntries().last(), c.log);
        }
        EXPECT_EQ(renames.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(state.action.blnActionDone, c.done);
        // Holds even after "cancelled at a clash", where RecordingRenames raised the flag, so the
        // road must lower it again before returning.
        EXPECT_FALSE(state.actionWindow.blnRenameCancelled);
    }
    // The last box comes from "name list, empty box", whose empty destination is refused before
    // any question is asked.
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("You did not select an existing file name.\r\n\r\n"));

    // With find-and-replace ticked, the plain rename logs the find and replace texts instead of
    // the insert text.
    window.findReplace = true;
    window.find = QStringLiteral("a");
    window.replace = QStringLiteral("b");
    state.action.strAction = kRename;
    state.selection.lngSelUBound = 0;
    prompter.Answer(vbOK);
    RunHandOffRoad(context);
    EXPECT_EQ(LogEntries().last(),
              QStringLiteral(" User selected to find and replace rename using: "
                             "\r\nFind: a Replace: b"));
    // An action that is not one of the hand-off actions gives no ending at all.
    state.action.strAction = QStringLiteral("Copy");
    EXPECT_EQ(RunHandOffRoad(context), std::nullopt);
}

}  // namespace
}  // namespace korvane
