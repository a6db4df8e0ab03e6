#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actions/CopyMove.h"
#include "support/ActionFixture.h"
#include "support/FatMount.h"
#include "support/MountsTable.h"

namespace korvane {
namespace {

using test::ActionFixture;

// The names a folder holds, hidden ones too; "<missing>" when it is not there.
QStringList NamesIn(const QString& folder) {
    if (!QDir(folder).exists())
        return {QStringLiteral("<missing>")};
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class DestinationDriveTest : public ActionFixture {};

// A command writes onto a stick; after its first object the drive under the destination changes.
// Where the stick went (pulled, its bare mount point left or gone; another stick put in its place
// with the same mount id and device number), every later object of the command fails with the
// reason, and nothing is made, copied or renamed where the stick was: not by a copy, a move (which
// would be one rename on the disk beneath), a replacement, nor by making a missing folder. A
// stick that stays, with another mount come below the destination, takes every object.
TEST_F(DestinationDriveTest, AnObjectWhoseDriveWentFailsAndNothingIsMadeWhereItWas) {
    struct Case {
        const char* change;
        std::function<void(test::MountsTable& table, const QString& stick)> make;
        const char* into;  // the destination folder of the later objects, in the stick
        bool gone;
    };
    // The stick's files go with it; what is left at its place is a folder of the disk beneath.
    const auto pull = [](test::MountsTable& table, const QString& stick, bool keepPoint) {
        ASSERT_TRUE(QDir().rename(stick, stick + "-pulled"));
        if (keepPoint) {
            ASSERT_TRUE(QDir().mkdir(stick));
        }
        table.Unmount(stick);
    };
    const Case cases[] = {
        {"nothing", [](test::MountsTable&, const QString&) {}, "Dest", false},
        {"pulled, its bare mount point left",
         [&](test::MountsTable& table, const QString& stick) { pull(table, stick, true); },
         "Dest", true},
        {"pulled, its mount point gone too",
         [&](test::MountsTable& table, const QString& stick) { pull(table, stick, false); },
         "Dest", true},
        {"pulled, and its folder made again on the disk beneath",
         [&](test::MountsTable& table, const QString& stick) {
             pull(table, stick, true);
             ASSERT_TRUE(QDir().mkdir(stick + "/Dest"));
         },
         "Dest", true},
        {"another stick put in its place with its mount id and device number",
         [&](test::MountsTable& table, const QString& stick) {
             pull(table, stick, true);
             table.Mount(stick, 50, "fuse /images/other.img");
         },
         "Dest", true},
        {"another mount come below the destination",
         [](test::MountsTable& table, const QString& stick) {
             ASSERT_TRUE(QDir().mkdir(stick + "/Dest/Share"));
             table.Mount(stick + "/Dest/Share", 51, "fuse.sshfs anna@host:");
         },
         "Dest/Share", false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ++row;
        test::MountsTable table;
        const QString stick = tree.AddFolder(QStringLiteral("stick%1").arg(row));
        table.Mount(stick, 50, "fuse.fusefat fusefat");
        const QString src = tree.AddFolder(QStringLiteral("src%1").arg(row));
        for (const char* name : {"a", "b", "c", "d", "e"})
            tree.AddFile(QStringLiteral("src%1/").arg(row) + QLatin1String(name), name);
        state.actionWindow.destinationMounts.Forget();  // a new command
        trash.tried.clear();
        QString first = stick + "/Dest/a";
        ASSERT_EQ(CopyObject(action, src + "/a", src + "/a", first, true, {}), ObjectOutcome::Done);

        c.make(table, stick);
        const QStringList before = NamesIn(stick);
        const qsizetype logged = Entries().size();
        const QString into = stick + QLatin1Char('/') + QLatin1String(c.into);
        QString copied = into + "/b";
        QString moved = into + "/c";
        QString deeper = into + "/New/d";
        QString replaced = stick + "/Dest/a";
        QString missing = into + "/Made/x";
        const std::vector<bool> went = {
            CopyObject(action, src + "/b", src + "/b", copied, true, {}) == ObjectOutcome::Done,
            MoveObject(action, src + "/c", src + "/c", moved, true, false, {}) ==
                ObjectOutcome::Done,
            CopyObject(action, src + "/d", src + "/d", deeper, true, {}) == ObjectOutcome::Done,
            ReplaceDuplicate(action, src + "/e", src + "/e", replaced, true, false, {}) ==
                ObjectOutcome::Done,
            CreateMissingFolder(action, missing, false),
        };
        EXPECT_EQ(went, std::vector<bool>(went.size(), !c.gone));
        EXPECT_EQ(state.actionWindow.blnActionHadErrors, c.gone);
        state.actionWindow.blnActionHadErrors = false;
        const QString reason =
            QStringLiteral("The drive that held ") + stick + QStringLiteral(" is no longer there.");
        const QStringList lines = Entries().mid(logged);
        if (!c.gone) {
            EXPECT_EQ(Read(into + "/b"), "b");
            EXPECT_EQ(Read(into + "/c"), "c");
            EXPECT_EQ(Read(into + "/New/d"), "d");
            EXPECT_EQ(Read(stick + "/Dest/a"), "e");
            EXPECT_TRUE(QDir(into + "/Made").exists());
            EXPECT_FALSE(lines.join('\n').contains(reason)) << lines.join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(NamesIn(stick), before);
        if (before.contains(QStringLiteral("Dest"))) {
            EXPECT_EQ(NamesIn(stick + "/Dest"), QStringList());
        }
        EXPECT_TRUE(QFile::exists(src + "/c"));
        EXPECT_TRUE(trash.tried.empty());
        const QStringList expected = {
            " Copy " + src + "/b -- to -- " + copied + " did not occur. " + reason,
            " Move " + src + "/c -- to -- " + moved + " did not occur. " + reason,
            " Copy " + src + "/d -- to -- " + deeper + " did not occur. " + reason,
            " Copy " + src + "/e -- to -- " + replaced + " did not occur. " + reason,
            " Was unable to create folder " + into + "/Made. " + reason,
        };
        EXPECT_EQ(lines, expected);
    }
}

// Shows each object's status as the window does, and pulls the stick when the n-th is shown.
class PullingView : public test::RecordingView {
public:
    std::function<void()> pull;
    int pullAt = 0;
    void SetStatus(const QString& text) override {
        RecordingView::SetStatus(text);
        if (statuses.size() == pullAt && pull)
            pull();
    }
};

// A FAT stick pulled (unmounted at once, as fusermount -u -z does) while 24 files are copied
// onto it, after three arrived: its bare mount point stays, and nothing is made under it; the
// other 21 files fail, each with the reason.
TEST_F(DestinationDriveTest, AStickPulledDuringACopyLeavesNothingUnderItsMountPoint) {
    test::FatMount fat(64);
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    PullingView pulling;
    pulling.pull = [&fat] { fat.Pull(); };
    pulling.pullAt = 4;
    ActionContext command{state, &pulling};
    state.actionWindow.destinationMounts.Forget();
    const QByteArray data(64 * 1024, 'x');
    std::vector<ObjectOutcome> outcomes;
    QStringList failures;
    for (int i = 1; i <= 24; ++i) {
        const QString name = QStringLiteral("%1.flac").arg(i, 2, 10, QLatin1Char('0'));
        const QString source = tree.AddFile("album/" + name, data);
        QString destination = fat.root() + "/Album/" + name;
        outcomes.push_back(CopyObject(command, source, source, destination, true, {}));
        if (outcomes.back() == ObjectOutcome::Failed)
            failures.push_back(Entries().back());
    }
    std::vector<ObjectOutcome> expected(24, ObjectOutcome::Failed);
    std::fill_n(expected.begin(), 3, ObjectOutcome::Done);
    EXPECT_EQ(outcomes, expected);
    EXPECT_EQ(NamesIn(fat.root()), QStringList());
    ASSERT_EQ(failures.size(), 21);
    for (const QString& failure : failures) {
        EXPECT_TRUE(failure.endsWith(" did not occur. The drive that held " + fat.root() +
                                     " is no longer there."))
            << failure.toStdString();
    }
}

}  // namespace
}  // namespace korvane
