/*
 * Checks how each selected object's destination path is worked out from the destination controls,
 * the action name and the mounts under its source and destination. The fixture fills the selection
 * arrays with two objects and points state.platform.mounts at a fixed table, so
 * GetDestinationPath, RenameFolderPrefix and the path helpers can be checked against expected
 * strings. Before each call, lngObjectIndex must be set: the folder-to-folder results use the
 * relative path rock/a.mp3, which comes only from strSelRelPath and not from the arguments. Other
 * tests tie the help page's examples to the code and check how often CountDoEvents redraws.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "actions/CopyMove.h"
#include "actions/DestinationPaths.h"
#include "actions/SpecialRule.h"
#include "common/platform/Mounts.h"
#include "state/AppState.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

// Builds a mount table entry from a mount point, file system type and drive kind, leaving the
// second field empty and the last flag false.
MountEntry Mount(const char* point, const char* type, DriveKind kind) {
    return {QString::fromUtf8(point), {}, QString::fromUtf8(type), kind, false};
}

// Two objects: a.mp3 found under /music on the root file system, and b.mp3 found under
// /media/nas/music on a network mount.
class DestinationPathsTest : public ::testing::Test {
protected:
    // With three mounts, each path resolves to the deepest one containing it: /music/... is on /,
    // and /media/nas/... is on the network mount, not on /.
    DestinationPathsTest()
        : mounts({Mount("/", "ext4", DriveKind::Fixed),
                  Mount("/media/nas", "cifs", DriveKind::Network),
                  Mount("/media/usb", "vfat", DriveKind::Removable)}) {
        state.platform.mounts = &mounts;
        SelectionArrays& s = state.selection;
        s.strSelName = {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")};
        s.strSelPathName = {QStringLiteral("/music/rock/a.mp3"),
                            QStringLiteral("/media/nas/music/b.mp3")};
        s.strSelRelPath = {QStringLiteral("rock/a.mp3"), QStringLiteral("b.mp3")};
        s.blnSelIsFile = {true, true};
        // The upper bound is an index, not a count: 1 means both entries are selected.
        s.lngSelUBound = 1;
    }

    // Sets the current object before the call, so the relative path read from the selection
    // matches the name and full path passed in.
    QString For(long index, const DestinationControls& controls) {
        state.actionWindow.lngObjectIndex = index;
        return GetDestinationPath(state, controls, state.selection.strSelName[size_t(index)],
                                  state.selection.strSelPathName[size_t(index)]);
    }

    // A negative mode or structure leaves every button of that group off, which the "no mode" and
    // "no structure" cases use to get an empty path. The levels box defaults to one folder.
    static DestinationControls Controls(int mode, int structure, const char* box,
                                        const char* levels = "1") {
        DestinationControls c;
        if (mode >= 0)
            c.optTo[size_t(mode)] = true;
        if (structure >= 0)
            c.optStructure[size_t(structure)] = true;
        c.strDirText = QString::fromUtf8(box);
        c.strFolderTreeText = QString::fromUtf8(levels);
        return c;
    }

    FixedMounts mounts;
    AppState state;
};

TEST_F(DestinationPathsTest, WorkedExamplesOnMountedPaths) {
    struct Case {
        const char* what;
        int mode;
        int structure;
        const char* box;
        const char* root;
        const char* levels;
        const char* prefix;
        const char* action;
        const char* a;
        const char* b;
    };
    // Traces of the table: mirroring keeps each source's path below its own mount, /music/b.mp3
    // for b, and puts it below the destination's mount. For /dest that mount is / itself. Backup
    // keeps the whole source path, and multiple locations joins the chosen root with the box.
    // Going up five levels for b stops at /media/nas.
    const Case cases[] = {
        {"one, none", OneLocation, StructureNone, "/dest", "", "1", "", "Copy", "/dest/a.mp3",
         "/dest/b.mp3"},
        {"one, mirroring onto another mount", OneLocation, Mirroring, "/media/usb/dest", "", "1",
         "", "Copy", "/media/usb/music/rock/a.mp3", "/media/usb/music/b.mp3"},
        {"one, mirroring onto the root's own mount", OneLocation, Mirroring, "/dest", "", "1", "",
         "Copy", "/music/rock/a.mp3", "/music/b.mp3"},
        {"one, folder to folder", OneLocation, FolderToFolder, "/dest", "", "1", "", "Copy",
         "/dest/rock/a.mp3", "/dest/b.mp3"},
        {"one, backup", OneLocation, Backup, "/dest", "", "1", "", "Copy", "/dest/music/rock/a.mp3",
         "/dest/media/nas/music/b.mp3"},
        {"one, none into the root", OneLocation, StructureNone, "/", "", "1", "", "Copy", "/a.mp3",
         "/b.mp3"},
        {"multiple, none, empty box", MultipleLocations, StructureNone, "", "/r1", "1", "", "Copy",
         "/r1/a.mp3", "/r1/b.mp3"},
        {"multiple, none, partial path", MultipleLocations, StructureNone, "/sub", "/r1", "1", "",
         "Copy", "/r1/sub/a.mp3", "/r1/sub/b.mp3"},
        {"multiple, mirroring ignores the box", MultipleLocations, Mirroring, "/x", "/media/usb/r1",
         "1", "", "Copy", "/media/usb/music/rock/a.mp3", "/media/usb/music/b.mp3"},
        {"multiple, folder to folder", MultipleLocations, FolderToFolder, "/sub", "/r1", "1", "",
         "Copy", "/r1/sub/rock/a.mp3", "/r1/sub/b.mp3"},
        {"multiple, backup", MultipleLocations, Backup, "", "/r1", "1", "", "Copy",
         "/r1/music/rock/a.mp3", "/r1/media/nas/music/b.mp3"},
        {"up one level", UpFolderTree, StructureNone, "", "", "1", "", "Move", "/music/a.mp3",
         "/media/nas/b.mp3"},
        {"up one level with a prefix", UpFolderTree, StructureNone, "", "", "1", "rock", "Move",
         "/music/rock a.mp3", "/media/nas/rock b.mp3"},
        {"up more levels than there are stops at the mount point", UpFolderTree, StructureNone, "",
         "", "5", "", "Move", "/a.mp3", "/media/nas/b.mp3"},
        {"named after two folders", OneLocation, StructureNone, "/out", "", "2", "",
         "CopyRenameAsFolderName", "/out/music rock.mp3", "/out/nas music.mp3"},
        {"named after more folders than there are", OneLocation, StructureNone, "/out", "", "9", "",
         "CopyRenameAsFolderName", "/out/ music rock.mp3", "/out/ media nas music.mp3"},
        {"up the tree takes no structure", UpFolderTree, Mirroring, "", "", "1", "", "Move", "",
         ""},
        {"named after folders takes no structure", OneLocation, Backup, "/out", "", "2", "",
         "CopyRenameAsFolderName", "", ""},
        {"no mode", -1, StructureNone, "/dest", "", "1", "", "Copy", "", ""},
        {"no structure", OneLocation, -1, "/dest", "", "1", "", "Copy", "", ""},
    };
    // The same state is reused across rows, so every field a row depends on is set again here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.action.strAction = QString::fromUtf8(c.action);
        // Multiple-locations mode takes its root from strDestRoot at intDestRootIndex. The other
        // modes ignore it.
        state.actionWindow.strDestRoot[1] = QString::fromUtf8(c.root);
        state.actionWindow.intDestRootIndex = 1;
        state.actionWindow.strFolderPrefix = QString::fromUtf8(c.prefix);
        const DestinationControls controls = Controls(c.mode, c.structure, c.box, c.levels);
        EXPECT_EQ(For(0, controls), QString::fromUtf8(c.a));
        EXPECT_EQ(For(1, controls), QString::fromUtf8(c.b));
        // Only the special-rule mode sets this flag, so no row here may leave it on.
        EXPECT_FALSE(state.actionWindow.blnNoSpecialRuleDest);
    }
}

// The mode is the first button that is on, in order; so is the structure.
TEST_F(DestinationPathsTest, TheFirstButtonOnDecides) {
    // Both groups have a later button switched on as well. The result /dest/a.mp3 is the
    // one-location, no-structure path, not the multiple-locations or backup one.
    DestinationControls controls = Controls(OneLocation, StructureNone, "/dest");
    controls.optTo[size_t(MultipleLocations)] = true;
    controls.optStructure[size_t(Backup)] = true;
    EXPECT_EQ(For(0, controls), "/dest/a.mp3");
}

TEST_F(DestinationPathsTest, ARuleThatFindsNoFolderSkipsTheObject) {
    state.actionWindow.blnSpecialRuleFailed = false;
    // The path is shorter than the mark's position.
    ASSERT_EQ(CheckSpecialRule(state, QStringLiteral("/sorted/*200*")), kRuleOk);
    // For an object whose path the rule cannot place, the result is only the name below a slash,
    // and both flags are raised.
    EXPECT_EQ(For(0, Controls(SpecialRule, StructureNone, "/sorted/*200*")), "/a.mp3");
    EXPECT_TRUE(state.actionWindow.blnNoSpecialRuleDest);
    EXPECT_TRUE(state.actionWindow.blnSpecialRuleFailed);
    // The next object starts afresh; the action's flag stays.
    EXPECT_EQ(For(1, Controls(OneLocation, StructureNone, "/dest")), "/dest/b.mp3");
    EXPECT_FALSE(state.actionWindow.blnNoSpecialRuleDest);
    EXPECT_TRUE(state.actionWindow.blnSpecialRuleFailed);
    // A copy or move does nothing for such an object.
    For(0, Controls(SpecialRule, StructureNone, "/sorted/*200*"));
    test::RecordingView view;
    ActionContext action{state, &view};
    // With the per-object flag set again, the copy or move returns Skipped before any status is
    // shown.
    EXPECT_EQ(PerformMoveOrCopy(action), ObjectOutcome::Skipped);
    EXPECT_TRUE(view.statuses.isEmpty());
}

TEST_F(DestinationPathsTest, ALevelCountThatIsNoNumberFailsTheObject) {
    FsResult failure;
    state.actionWindow.lngObjectIndex = 0;
    // A level count that is not a number gives an empty path and fills the failure with a number.
    // A number the code does not accept fails with a different number.
    EXPECT_EQ(GetDestinationPath(state, Controls(UpFolderTree, StructureNone, "", "x"), "a.mp3",
                                 "/music/rock/a.mp3", &failure),
              "");
    EXPECT_EQ(failure.number, 13);
    EXPECT_EQ(GetDestinationPath(state, Controls(UpFolderTree, StructureNone, "", "40000"), "a.mp3",
                                 "/music/rock/a.mp3", &failure),
              "");
    EXPECT_EQ(failure.number, 6);
}

TEST_F(DestinationPathsTest, FolderPrefixNamesTheFoldersMovedPast) {
    // A third path is added so a folder prefix can be worked out on the network mount. strSelName
    // is left at two entries because For is not used here.
    state.selection.strSelPathName = {QStringLiteral("/Music/Rock/Live/a.mp3"),
                                      QStringLiteral("/Music/a.mp3"),
                                      QStringLiteral("/media/nas/music/b.mp3")};
    struct Case {
        long index;
        const char* levels;
        const char* prefix;
    };
    // Going up from /Music/Rock/Live/a.mp3 by two levels passes Live and Rock, giving "Rock Live".
    // /Music/a.mp3 has only one folder, so three levels give "Music". On the network mount, the
    // climb stops at /media/nas, so only "music" is passed.
    const Case cases[] = {
        {0, "2", "Rock Live"},
        {0, "1", "Live"},
        {1, "3", "Music"},
        {2, "3", "music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        state.actionWindow.lngObjectIndex = c.index;
        const DestinationControls controls = Controls(UpFolderTree, StructureNone, "", c.levels);
        ASSERT_TRUE(RenameFolderPrefix(state, controls).ok());
        EXPECT_EQ(state.actionWindow.strFolderPrefix, QString::fromUtf8(c.prefix));
    }
    state.actionWindow.lngObjectIndex = 0;
    const DestinationControls two = Controls(UpFolderTree, StructureNone, "", "2");
    RenameFolderPrefix(state, two);
    // With the prefix for two levels, the file goes up to /Music and its name is prefixed by the
    // folders passed, joined by a space.
    EXPECT_EQ(GetDestinationPath(state, two, "a.mp3", "/Music/Rock/Live/a.mp3"),
              "/Music/Rock Live a.mp3");
}

TEST(DestinationPathHelpers, LastLevelsAndRoots) {
    struct Case {
        const char* path;
        long levels;
        const char* text;
        long levelsAfter;
    };
    // The leading slash counts as an empty first level. Asking for four or more levels of
    // /Music/Rock/Live gives a leading space, and the count is clamped to 4. A colon becomes a
    // space inside its level, so /a:b/c holds two levels. A bare name has one level.
    const Case cases[] = {
        {"/Music/Rock/Live", 1, "Live", 1},
        {"/Music/Rock/Live", 2, "Rock Live", 2},
        {"/Music/Rock/Live", 3, "Music Rock Live", 3},
        {"/Music/Rock/Live", 4, " Music Rock Live", 4},
        {"/Music/Rock/Live", 9, " Music Rock Live", 4},
        {"/a:b/c", 2, "a b c", 2},
        {"Live", 3, "Live", 1},
    };
    for (const Case& c : cases) {
        long levels = c.levels;
        EXPECT_EQ(ReturnLastLevels(QString::fromUtf8(c.path), levels), QString::fromUtf8(c.text))
            << c.path << " " << c.levels;
        EXPECT_EQ(levels, c.levelsAfter) << c.path << " " << c.levels;
    }
    QString text = QStringLiteral("/x:y/z");
    // The string is changed in place as well as returned.
    EXPECT_EQ(ReturnNoSlashOrColon(text), " x y z");
    EXPECT_EQ(text, " x y z");

    // Only a leading slash is dropped. A drive-letter form loses its colon and gains a leading
    // slash instead.
    EXPECT_EQ(ConvertLeadingSlash("/srv/share"), "srv/share");
    EXPECT_EQ(ConvertLeadingSlash("C:"), "/C");

    FixedMounts mounts(
        {Mount("/", "ext4", DriveKind::Fixed), Mount("/media/usb", "vfat", DriveKind::Removable)});
    // The containing mount point is cut off the front. Under the root mount the path is unchanged,
    // and the mount point itself leaves an empty string.
    EXPECT_EQ(GetAfterRoot("/music/a.mp3", mounts), "/music/a.mp3");
    EXPECT_EQ(GetAfterRoot("/media/usb/music/a.mp3", mounts), "/music/a.mp3");
    EXPECT_EQ(GetAfterRoot("/media/usb", mounts), "");
}

// The help's examples of the four folder structures: each structure's heading is followed, on
// its line, by where the program puts ~/Music/Artist/Album/song.mp3, found by a search of
// ~/Music, for the destination /media/anna/USB/Copy on a stick.
TEST(DestinationPathsHelp, TheHelpShowsWhereEachFolderStructurePutsTheFile) {
    QFile page(QStringLiteral(KORVANE_HELP_DIR "/User Doc.txt"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'));
    // A line counts as an example only if the heading is followed by two spaces and what follows,
    // trimmed, starts with a slash. A heading with no such line gives an empty string, which fails
    // the assertion below.
    const auto exampleOf = [&](const QString& heading) {
        for (const QString& line : lines) {
            if (line.startsWith(heading + QStringLiteral("  ")) &&
                line.mid(heading.size()).trimmed().startsWith(QLatin1Char('/')))
                return line.mid(heading.size()).trimmed();
        }
        return QString();
    };

    FixedMounts mounts({Mount("/", "ext4", DriveKind::Fixed),
                        Mount("/media/anna/USB", "vfat", DriveKind::Removable)});
    AppState state;
    state.platform.mounts = &mounts;
    state.action.strAction = QStringLiteral("Copy");
    // Only the relative path is filled in, at index 0, because the structures read nothing else
    // from the selection for this object.
    state.selection.strSelRelPath = {QStringLiteral("Artist/Album/song.mp3")};
    state.actionWindow.lngObjectIndex = 0;
    const std::pair<int, const char*> structures[] = {{StructureNone, "none (Into each folder)"},
                                                      {Mirroring, "Mirroring"},
                                                      {FolderToFolder, "Folder to folder"},
                                                      {Backup, "Backup"}};
    for (const auto& [structure, heading] : structures) {
        SCOPED_TRACE(heading);
        DestinationControls controls;
        controls.optTo[OneLocation] = true;
        controls.optStructure[size_t(structure)] = true;
        controls.strDirText = QStringLiteral("/media/anna/USB/Copy");
        const QString example = exampleOf(QString::fromUtf8(heading));
        ASSERT_FALSE(example.isEmpty());
        EXPECT_EQ(GetDestinationPath(state, controls, QStringLiteral("song.mp3"),
                                     QStringLiteral("/home/anna/Music/Artist/Album/song.mp3")),
                  example);
    }
}

TEST(CountDoEvents, RedrawsOnceEveryIntervalObjects) {
    // Worked interval values: up to 499 objects redraw on every call, 500 to 1500 on every second
    // call, 2500 on every fourth, and 10000 on every eleventh.
    const std::pair<long, int> intervals[] = {{0, 1},    {499, 1},  {500, 2},  {999, 2},
                                              {1500, 2}, {2500, 4}, {4500, 6}, {10000, 11}};
    for (const auto& [objects, interval] : intervals) {
        EXPECT_EQ(DoEventsInterval(objects), interval) << objects;
    }
    AppState state;
    test::RecordingView view;
    ActionContext action{state, &view};
    state.actionWindow.intDoEventsInterval = DoEventsInterval(1500);
    for (int i = 0; i < 5; ++i) {
        CountDoEvents(action);
    }
    // With an interval of 2, five calls redraw on the second and fourth, leaving the counter at 1.
    EXPECT_EQ(view.redraws, 2);
    EXPECT_EQ(state.actionWindow.intDoEventsCounter, 1);
    state.actionWindow.intDoEventsInterval = DoEventsInterval(4500);
    state.actionWindow.intDoEventsCounter = 0;
    view.redraws = 0;
    for (int i = 0; i < 12; ++i) {
        CountDoEvents(action);
    }
    // With an interval of 6 and a fresh counter, twelve calls redraw twice, on the sixth and the
    // twelfth.
    EXPECT_EQ(view.redraws, 2);
}

}  // namespace
}  // namespace korvane
