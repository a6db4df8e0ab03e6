// "Delete and Rename Files in Playlist": green rows take their group's Year-Rank mark on disk,
// selected rows go to the trash, over a playlist loaded as the duplicate mode loads it.
#include <QFile>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "playlists/PlaylistEdit.h"
#include "playlists/PlaylistFixture.h"
#include "playlists/PlaylistReader.h"
#include "playlists/PlaylistWriter.h"
#include "results/ResultList.h"

namespace korvane {
namespace {

using test::PlaylistFixture;

// The colour value these tests put on a name cell to mark a row for renaming; the panel test
// expects the same value after a double click.
constexpr std::uint32_t kGreen = 0x008000;

// Lengths count the dot, so ".mpeg" gives 5 and ".x" gives 2; a six-character extension, no dot at
// all, or a trailing dot all give 0.
TEST(PlaylistEditTextTest, ExtensionLengthsAndMarks) {
    const std::pair<const char*, int> lengths[] = {
        {"a.mpeg", 5},  {"a.mp3", 4}, {"a.gz", 3}, {"a.x", 2},
        {"a.flac2", 0}, {"noext", 0}, {"a.", 0},
    };
    // Each failure prints the name it came from, so one bad case does not hide the others.
    for (const auto& [name, length] : lengths)
        EXPECT_EQ(PlaylistExtensionLength(QString::fromUtf8(name)), length) << name;
    // With an extension length of 4, the mark goes in front of ".mp3": "Other Take" + " 1999-004"
    // + ".mp3".
    EXPECT_EQ(InsertYearRankMark(QStringLiteral("Other Take.mp3"), QStringLiteral(" 1999-004"), 4),
              QStringLiteral("Other Take 1999-004.mp3"));
}

// Adds a result model and a per-row selection flag vector to the shared fixture, and helpers that
// find rows by their displayed name.
class PlaylistEditTest : public PlaylistFixture {
protected:
    // The model takes the state's fixed locale before any playlist is loaded into it.
    PlaylistEditTest() { model.SetLocale(state.platform.locale); }

    // A playlist of groups: each a list of files (the first is the entry), all created.
    void Load(const std::vector<QStringList>& groups) {
        QString text = PlaylistHeaderText(state, QStringLiteral("Path and Names"),
                                          QStringLiteral("Create M3u"), {});
        for (const QStringList& group : groups) {
            for (int i = 0; i < group.size(); ++i) {
                // Sizes 100, 101, 102 and so on give each file in a group a size of its own; the
                // entry, at i == 0, is the 100 every duplicate line is compared against.
                const QString path = tree.AddFileOfSize(group[i], 100 + i);
                WriteLine(i == 0 ? path : PossibleDuplicateLine(state, path, 100 + i, 100), text);
            }
        }
        // The playlist is written only after every file it names exists, so each loaded row finds
        // its file.
        tree.AddFile(QStringLiteral("list.m3u"), text.toUtf8());
        OpenPlayListFile(state, model, QStringLiteral("list.m3u"), tree.root());
        // One flag per row, all clear; this must be reassigned whenever the model is reloaded,
        // because the row count can change.
        selected.assign(size_t(model.RowCount()), 0);
    }
    // Returns the first row whose text equals the name. On a miss it records a failure and returns
    // 0, so the test goes on against row 0.
    int RowOf(const QString& name) const {
        for (int r = 0; r < model.RowCount(); ++r) {
            if (model.RowText(r) == name)
                return r;
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return 0;
    }
    void Green(const QString& name) { model.SetCellColour(RowOf(name), NameColumn, kGreen); }
    void Select(const QString& name) { selected[size_t(RowOf(name))] = 1; }
    // Queues the OK for the "Rebuild playlist" message that closes a successful run, then clicks.
    void Press() {
        prompter.Answer(vbOK);  // "Rebuild playlist"
        cmdEditPlayList_Click(state, model, selected);
    }
    bool Exists(const QString& relative) const { return QFile::exists(tree.path(relative)); }

    ResultListModel model;
    std::vector<char> selected;
};

// In the first group the entry "Title 1999-004.mpeg" carries the mark " 1999-004". "Marked
// 2001-002.mp3" already has a mark, and "NoExtension" has an extension length of 0, so both stay
// as they are. "Plain Copy.mp3" stays because its entry, "Plain Title.mp3", has no mark.
TEST_F(PlaylistEditTest, GreenRowsTakeTheirGroupsMarkAndSelectedRowsGoToTheTrash) {
    Load({{QStringLiteral("a/Title 1999-004.mpeg"), QStringLiteral("b/Other Take.mp3"),
           QStringLiteral("b/Marked 2001-002.mp3"), QStringLiteral("b/NoExtension"),
           QStringLiteral("b/Copy.mp3")},
          {QStringLiteral("a/Plain Title.mp3"), QStringLiteral("c/Plain Copy.mp3")}});
    Green(QStringLiteral("Other Take.mp3"));
    Green(QStringLiteral("Marked 2001-002.mp3"));  // carries a mark of its own
    Green(QStringLiteral("NoExtension"));
    Green(QStringLiteral("Plain Copy.mp3"));  // its group's first row has no mark
    Select(QStringLiteral("Copy.mp3"));
    Select(QStringLiteral("Other Take.mp3"));  // green wins: renamed, not deleted
    // Row numbers are taken before the press; a deleted row keeps its place, and the checks below
    // read the same indices afterwards.
    const int copyRow = RowOf(QStringLiteral("Copy.mp3"));
    const int takeRow = RowOf(QStringLiteral("Other Take.mp3"));
    Press();

    // The mark comes from the ".mpeg" entry but goes before the copy's own ".mp3".
    EXPECT_TRUE(Exists(QStringLiteral("b/Other Take 1999-004.mp3")));
    EXPECT_FALSE(Exists(QStringLiteral("b/Other Take.mp3")));
    EXPECT_EQ(model.RowText(takeRow), QStringLiteral("Other Take 1999-004.mp3"));
    EXPECT_EQ(model.CellText(takeRow, PathNameSubItem),
              tree.path(QStringLiteral("b/Other Take 1999-004.mp3")));
    EXPECT_EQ(model.CellColour(takeRow, NameColumn), kGreen);
    for (const char* kept : {"b/Marked 2001-002.mp3", "b/NoExtension", "c/Plain Copy.mp3"})
        EXPECT_TRUE(Exists(QString::fromUtf8(kept))) << kept;

    EXPECT_FALSE(Exists(QStringLiteral("b/Copy.mp3")));
    // Only the selected row that is not green reaches the trash.
    EXPECT_EQ(trash.tried, std::vector<QString>{tree.path(QStringLiteral("b/Copy.mp3"))});
    // A trashed row is emptied in every column rather than removed.
    for (int column : {NameColumn, SizeSubItem, DateSubItem, PathSubItem, PathNameSubItem,
                       YRYearRank, ShortPathSubItem})
        EXPECT_EQ(model.CellText(copyRow, column), QString()) << column;

    // A rename writes one log line and a deletion writes two; here they follow row order, with
    // "Other Take" above "Copy".
    EXPECT_EQ(LogEntries(),
              (QStringList{
                  QStringLiteral(" Renamed ") + tree.path(QStringLiteral("b/Other Take.mp3")) +
                      QStringLiteral(" -- to -- ") +
                      tree.path(QStringLiteral("b/Other Take 1999-004.mp3")),
                  QStringLiteral(" Moved to the trash: ") + tree.path(QStringLiteral("b/Copy.mp3")),
                  QStringLiteral(" Deleted ") + tree.path(QStringLiteral("b/Copy.mp3")) +
                      QStringLiteral(" to recycle bin.")}));
    EXPECT_EQ(prompter.Last().title, QStringLiteral("Rebuild playlist"));
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("If Korvane built this originally, rebuild it, to see the changes "
                             "that were made to the files.\r\nReloading it will cause renamed or "
                             "deleted files to show as no file size.\r\n\r\nPlaylist should still "
                             "work as a playlist, except deleted or renamed files will not play."));
}

// Once "Gone.mp3" is emptied, "Song 2000-007.mp3" heads a new group, so "Take.mp3" gets "
// 2000-007" rather than the first entry's " 1999-004".
TEST_F(PlaylistEditTest, EmptiedRowsSplitTheirGroup) {
    Load({{QStringLiteral("a/Title 1999-004.mp3"), QStringLiteral("b/Gone.mp3"),
           QStringLiteral("b/Song 2000-007.mp3"), QStringLiteral("b/Take.mp3")}});
    Select(QStringLiteral("Gone.mp3"));
    Press();
    ASSERT_FALSE(Exists(QStringLiteral("b/Gone.mp3")));
    // The rows after the emptied one form a group whose first row is the row right after it.
    std::fill(selected.begin(), selected.end(), 0);
    Green(QStringLiteral("Take.mp3"));
    Press();
    EXPECT_TRUE(Exists(QStringLiteral("b/Take 2000-007.mp3")));
}

TEST_F(PlaylistEditTest, ARenameNeverReplacesAFileAndTheRowWaitsForTheRename) {
    Load({{QStringLiteral("a/Title 1999-004.mp3"), QStringLiteral("b/Take.mp3")}});
    // The rename target already exists with other content.
    tree.AddFile(QStringLiteral("b/Take 1999-004.mp3"), "other");
    Green(QStringLiteral("Take.mp3"));
    const int row = RowOf(QStringLiteral("Take.mp3"));
    // The only queued answer is for the error report; Press is not used because no closing message
    // follows.
    prompter.Answer(vbOK);  // the error report; the run ends without the closing message
    cmdEditPlayList_Click(state, model, selected);
    EXPECT_EQ(Read(tree.path(QStringLiteral("b/Take 1999-004.mp3"))), QStringLiteral("other"));
    EXPECT_TRUE(Exists(QStringLiteral("b/Take.mp3")));
    EXPECT_EQ(model.RowText(row), QStringLiteral("Take.mp3"));
    // One box only: the error report, with no "Rebuild playlist" message.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(ErrorRecords(QStringLiteral("cmdEditPlayList_Click")), 1);
    ASSERT_EQ(LogEntries().size(), 1);
    EXPECT_TRUE(LogEntries().front().startsWith(QStringLiteral(" Was unable to rename ")));
}

TEST_F(PlaylistEditTest, OnlyFilesGoAndARefusalKeepsTheRow) {
    Load({{QStringLiteral("a/Title.mp3"), QStringLiteral("b/Kept.mp3")}});
    // A playlist line may name a folder: it is never deleted from here.
    tree.AddFolder(QStringLiteral("folder"));
    // A playlist whose single line is the folder's path, ended by CRLF.
    tree.AddFile(QStringLiteral("folder.m3u"),
                 (tree.path(QStringLiteral("folder")) + "\r\n").toUtf8());
    Select(QStringLiteral("Kept.mp3"));
    // The test trash refuses this path, and the 0 answered below declines to override the refusal.
    trash.refuse.insert(tree.path(QStringLiteral("b/Kept.mp3")));
    prompter.Answer(0);  // Override Recycle Failure?: No
    Press();
    EXPECT_TRUE(Exists(QStringLiteral("b/Kept.mp3")));
    EXPECT_EQ(model.RowText(RowOf(QStringLiteral("Kept.mp3"))), QStringLiteral("Kept.mp3"));
    EXPECT_TRUE(LogEntries().contains(QStringLiteral(" Was unable to delete ") +
                                      tree.path(QStringLiteral("b/Kept.mp3")) +
                                      QStringLiteral(" to recycle bin.")));

    // The first playlist's rows are cleared before the folder playlist is loaded into the same
    // model.
    model.Clear();
    OpenPlayListFile(state, model, QStringLiteral("folder.m3u"), tree.root());
    // Every row of the folder playlist is selected.
    selected.assign(size_t(model.RowCount()), 1);
    Press();
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("folder"))));
    EXPECT_TRUE(LogEntries().contains(QStringLiteral(" Was unable to delete ") +
                                      tree.path(QStringLiteral("folder")) +
                                      QStringLiteral(" to recycle bin. It is a folder; only files "
                                                     "are deleted in playlist mode.")));
}

}  // namespace
}  // namespace korvane
