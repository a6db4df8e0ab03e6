#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "actions/CopyMove.h"
#include "actions/DestinationPaths.h"
#include "common/platform/FreedesktopTrash.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

using test::ActionFixture;

struct Fixture {
    const char* relative;  // below the source folder
    bool isFile;
};

// The objects of the fixture, as a search of the source folder would select them.
const Fixture kObjects[] = {
    {"Grüße Ordner", false},  // a tree with a link inside
    {".dotfile", true},      {"readonly.txt", true}, {"plain file.txt", true}, {"toplink", true},
};

// Plays what the action window does for every selected object: works out the destination,
// then copies or moves, or overwrites what is there.
class EndToEndTest : public ActionFixture {
protected:
    void SelectUnder(const QString& searchFolder, const std::vector<QString>& relatives) {
        state.selection = {};
        for (size_t i = 0; i < relatives.size(); ++i) {
            Select(searchFolder + "/" + relatives[i], kObjects[i].isFile);
            state.selection.strSelRelPath.back() = relatives[i];
        }
    }

    std::vector<QString> Play(const DestinationControls& controls, bool move,
                              bool overwrite = false) {
        state.actionWindow.blnActionIsMove = move;
        state.action.strAction = move ? "Move" : "Copy";
        state.answers.bytOverrideAnswer = No;  // as every action starts
        std::vector<QString> destinations;
        for (long i = 0; i <= state.selection.lngSelUBound; ++i) {
            state.actionWindow.lngObjectIndex = i;
            state.actionWindow.intDestRootIndex = 1;
            const auto at = size_t(i);
            state.actionWindow.strDestPath =
                GetDestinationPath(state, controls, state.selection.strSelName[at],
                                   state.selection.strSelPathName[at]);
            const ObjectOutcome outcome =
                overwrite ? CopyObject(action, state.selection.strSelPathName[at],
                                       state.selection.strSelShortPath[at],
                                       state.actionWindow.strDestPath,
                                       state.selection.blnSelIsFile[at], "overwrite")
                          : PerformMoveOrCopy(action);
            EXPECT_EQ(outcome, ObjectOutcome::Done) << state.actionWindow.strDestPath.toStdString();
            destinations.push_back(state.actionWindow.strDestPath);
        }
        return destinations;
    }

    // The fixture's contents at a copy of one of its objects.
    void ExpectObject(size_t index, const QString& path) {
        SCOPED_TRACE(path.toStdString());
        switch (index) {
            case 0:
                EXPECT_EQ(Read(path + "/Lied eins.mp3"), "lied");
                EXPECT_EQ(Read(path + "/sub/b.txt"), "b");
                EXPECT_EQ(fs.Stat(path + "/link").kind, ObjectKind::Link);
                break;
            case 1:
                EXPECT_EQ(Read(path), "dot");
                break;
            case 2:
                EXPECT_EQ(Read(path), "read only");
                EXPECT_EQ(fs.Stat(path).mode & 07777, 0444u);
                break;
            case 3:
                EXPECT_EQ(Read(path), "plain");
                break;
            case 4:
                EXPECT_EQ(fs.Stat(path).kind, ObjectKind::Link);
                break;
        }
    }
};

// Copies the fixture to another file system with each folder structure, moves the copies back,
// then copies the originals over what came back: the replaced objects are listed by the
// desktop's trash tools, and the action log has a line for every object of every step.
TEST_F(EndToEndTest, EachStructureToAnotherFileSystemAndBack) {
    if (!OnAnotherFileSystem(QStringLiteral("/dev/shm"))) {
        GTEST_SKIP() << "no second writable file system";
    }
    QTemporaryDir other(QStringLiteral("/dev/shm/korvane-e2e-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString away = other.path();
    FixedMounts table({{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
                       {away, {}, QStringLiteral("tmpfs"), DriveKind::Fixed, false}});
    state.platform.mounts = &table;
    FreedesktopTrash realTrash(table);  // the home trash of $XDG_DATA_HOME
    state.platform.trash = &realTrash;

    const QString source = tree.AddFolder("src");
    tree.AddFile("src/Grüße Ordner/Lied eins.mp3", "lied");
    tree.AddFile("src/Grüße Ordner/sub/b.txt", "b");
    tree.AddLink("src/Grüße Ordner/link", "Lied eins.mp3");
    tree.AddFile("src/.dotfile", "dot");
    tree.AddFile("src/readonly.txt", "read only");
    tree.SetMode("src/readonly.txt", 0444);
    tree.AddFile("src/plain file.txt", "plain");
    tree.AddLink("src/toplink", "plain file.txt");
    std::vector<QString> relatives;
    for (const Fixture& object : kObjects)
        relatives.push_back(QString::fromUtf8(object.relative));

    QStringList replaced;
    qsizetype logged = 0;
    const int structures[] = {StructureNone, Mirroring, FolderToFolder, Backup};
    for (const int structure : structures) {
        SCOPED_TRACE(structure);
        const QString there = away + QStringLiteral("/s%1").arg(structure);
        const QString back = tree.path(QStringLiteral("back%1").arg(structure));
        DestinationControls controls;
        controls.optTo[OneLocation] = true;
        controls.optStructure[size_t(structure)] = true;
        controls.strDirText = there;

        // Out to the other file system.
        SelectUnder(source, relatives);
        const std::vector<QString> out = Play(controls, false);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_TRUE(out[i].startsWith(away)) << out[i].toStdString();
            ExpectObject(i, out[i]);
        }

        // Back, as a move of what arrived there, keeping the layout below where it arrived.
        const QString searchFolder = structure == Mirroring ? away : there;
        std::vector<QString> arrived;
        for (const QString& path : out)
            arrived.push_back(path.mid(searchFolder.size() + 1));
        SelectUnder(searchFolder, arrived);
        if (structure == StructureNone)
            prompter.Answer(vbOK);  // the one-time warning: the dot file is copied, not moved
        DestinationControls home;
        home.optTo[OneLocation] = true;
        home.optStructure[FolderToFolder] = true;
        home.strDirText = back;
        const std::vector<QString> returned = Play(home, true);
        for (size_t i = 0; i < returned.size(); ++i) {
            ExpectObject(i, returned[i]);
            // Moved objects left the other file system; the protected dot file stayed.
            EXPECT_EQ(fs.Exists(out[i]), i == 1) << out[i].toStdString();
        }

        // The originals over what came back: each old object goes to the trash first.
        SelectUnder(source, relatives);
        prompter.Answer(YesToAll);  // overwrite the dot file too
        for (long i = 0; i <= state.selection.lngSelUBound; ++i) {
            state.actionWindow.lngObjectIndex = i;
            QString destination = returned[size_t(i)];
            EXPECT_EQ(CopyObject(action, state.selection.strSelPathName[size_t(i)],
                                 state.selection.strSelPathName[size_t(i)], destination,
                                 state.selection.blnSelIsFile[size_t(i)], "overwrite"),
                      ObjectOutcome::Done);
            ExpectObject(size_t(i), destination);
            replaced.push_back(destination);
        }
        state.answers.bytOverrideAnswer = No;

        // A line for every object of every step.
        const QStringList entries = Entries();
        const QStringList step = entries.mid(logged);
        logged = entries.size();
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_TRUE(
                step.contains(" Copy " + source + "/" + relatives[i] + " -- to -- " + out[i] + " "))
                << out[i].toStdString();
            const QString moved = searchFolder + "/" + arrived[i];
            EXPECT_TRUE(step.contains(" Move " + moved + " -- to -- " + returned[i] +
                                      " forcedby copying and deleting.") ||
                        step.contains(" Copy " + moved + " -- to -- " + returned[i] + " "))
                << returned[i].toStdString();
            EXPECT_TRUE(step.contains(" Copy " + source + "/" + relatives[i] + " -- to -- " +
                                      returned[i] + " overwrite"));
            EXPECT_TRUE(step.contains(" Deleted " + returned[i] +
                                      " to recycle bin before it was overwritten."));
        }
    }
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_TRUE(prompter.answers.empty());  // the warning once, the override prompt each time
    ASSERT_EQ(replaced.size(), 4 * std::size(kObjects));

    // The desktop's own tools list every replaced object.
    const QString trashList = QStandardPaths::findExecutable(QStringLiteral("trash-list"));
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    QProcess list;
    if (!trashList.isEmpty()) {
        list.start(trashList, {});
    } else if (!gio.isEmpty()) {
        list.start(gio, {QStringLiteral("trash"), QStringLiteral("--list")});
    } else {
        GTEST_SKIP() << "neither trash-cli nor gio is installed";
    }
    ASSERT_TRUE(list.waitForFinished(30000));
    const QString listed = QString::fromUtf8(list.readAllStandardOutput());
    for (const QString& path : replaced)
        EXPECT_TRUE(listed.contains(path)) << path.toStdString() << "\n" << listed.toStdString();
}

}  // namespace
}  // namespace korvane
