/*
 * Checks that copy and move actions keep every object whole when file-system faults are injected.
 * Each of the five operations is run against each of the six faults in its own subfolder: the
 * fixture's fs fault injector and trash stub are armed, and then CopyObject or MoveObject is
 * called. The results are compared with an expectation table covering leftover temporaries, the
 * outcome, the error flag, the source, the destination, trash calls and the last log entry. The
 * fs, trash and error-flag state is shared by all rounds, so it is reset before each one.
 */
#include <QDirIterator>

#include <gtest/gtest.h>

#include "actions/CopyMove.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

using test::ActionFixture;
using test::FsStep;

// Every path below `root` whose name, or a folder's name on the way, marks a temporary of ours.
QStringList TemporariesUnder(const QString& root) {
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A file inside a temporary folder also matches, because its full path contains that
        // folder's name.
        if (path.contains("/.korvane-"))
            found.push_back(path);
    }
    return found;
}

enum class Operation { PlainCopy, Overwrite, FolderCopy, CrossMove, CrossFolderMove };
enum class Fault {
    NoSpaceMidCopy,
    IoErrorMidCopy,
    DeniedAtRename,
    SourceGone,
    CrossDevice,
    TrashRefused
};

const char* Name(Operation op) {
    switch (op) {
        case Operation::PlainCopy:
            return "plain copy";
        case Operation::Overwrite:
            return "overwrite";
        case Operation::FolderCopy:
            return "folder copy";
        case Operation::CrossMove:
            return "cross-file-system move";
        case Operation::CrossFolderMove:
            return "cross-file-system folder move";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

const char* Name(Fault fault) {
    switch (fault) {
        case Fault::NoSpaceMidCopy:
            return "ENOSPC mid-copy";
        case Fault::IoErrorMidCopy:
            return "EIO mid-copy";
        case Fault::DeniedAtRename:
            return "EACCES at the rename into place";
        case Fault::SourceGone:
            return "source gone";
        case Fault::CrossDevice:
            return "EXDEV at the rename into place";
        case Fault::TrashRefused:
            return "trash refused";
    }
    return "";
}

// Every injected fault against every operation: each object is whole at its source, at its
// destination or in the trash; no final name holds a partial copy; no temporary is left; the
// failure is logged and marks the action.
class DataSafetyTest : public ActionFixture {};

TEST_F(DataSafetyTest, InjectedFaultsNeverLoseOrHalfWriteAnObject) {
    state.options.blnAutoMode = true;  // failures are reported without boxes
    const QByteArray payload(200'000, 'p');
    int round = 0;
    for (const Operation op : {Operation::PlainCopy, Operation::Overwrite, Operation::FolderCopy,
                               Operation::CrossMove, Operation::CrossFolderMove}) {
        for (const Fault fault :
             {Fault::NoSpaceMidCopy, Fault::IoErrorMidCopy, Fault::DeniedAtRename,
              Fault::SourceGone, Fault::CrossDevice, Fault::TrashRefused}) {
            SCOPED_TRACE(std::string(Name(op)) + " / " + Name(fault));
            // Rounds are numbered r1/ to r30/ (5 operations × 6 faults), so leftovers from one
            // round cannot satisfy or break another round's checks.
            const QString base = QStringLiteral("r%1/").arg(++round);
            const bool folder = op == Operation::FolderCopy || op == Operation::CrossFolderMove;
            const bool move = op == Operation::CrossMove || op == Operation::CrossFolderMove;
            QString source;
            if (folder) {
                source = tree.AddFolder(base + "src/album");
                tree.AddFile(base + "src/album/one.bin", payload);
                tree.AddFile(base + "src/album/two.bin", payload);
                tree.AddFile(base + "src/album/deep/three.bin", payload);
            } else {
                source = tree.AddFile(base + "src/song.bin", payload);
            }
            const QString destinationFolder = tree.AddFolder(base + "dst");
            const QString destination = destinationFolder + (folder ? QStringLiteral("/album")
                                                                    : QStringLiteral("/song.bin"));
            if (op == Operation::Overwrite)
                tree.AddFile(base + "dst/song.bin", "old");

            // The fixture lives for the whole test, so injected failures, trash records and the
            // error flag from the previous round must be cleared here.
            fs.Reset();
            trash.refuse.clear();
            trash.tried.clear();
            trash.putBack.clear();
            state.actionWindow.blnActionHadErrors = false;
            // A move across file systems starts with the rename that the system refuses.
            const int renameIntoPlace = move ? 2 : 1;
            if (move)
                fs.FailNth(FsStep::Rename, 1, EXDEV);
            // For a folder, failing the second data copy leaves one file already copied, so a
            // half-built folder has to be cleaned up; a single file has only one copy.
            const int midCopy = folder ? 2 : 1;
            switch (fault) {
                case Fault::NoSpaceMidCopy:
                    fs.FailNth(FsStep::CopyData, midCopy, ENOSPC);
                    break;
                case Fault::IoErrorMidCopy:
                    fs.FailNth(FsStep::CopyData, midCopy, EIO);
                    break;
                case Fault::DeniedAtRename:
                    // In a move the first rename is already used up by the EXDEV above, so the
                    // rename into place is the second one.
                    fs.FailNth(FsStep::Rename, renameIntoPlace, EACCES);
                    break;
                case Fault::SourceGone:
                    // One of these two calls removes a folder source and the other removes a file
                    // source.
                    QDir(source).removeRecursively();
                    QFile::remove(source);
                    break;
                case Fault::CrossDevice:
                    fs.FailNth(FsStep::Rename, renameIntoPlace, EXDEV);
                    break;
                case Fault::TrashRefused:
                    // An overwrite trashes the old destination, while a move trashes its source
                    // once the copy is complete.
                    trash.refuse = {op == Operation::Overwrite ? destination : source};
                    break;
            }

            QString target = destination;
            ObjectOutcome outcome;
            if (move) {
                outcome = MoveObject(action, source, source, target, !folder, false, {});
            } else {
                outcome = CopyObject(action, source, source, target, !folder,
                                     op == Operation::Overwrite ? "overwrite" : "");
            }

            // What the table expects: which faults this operation meets, and where the old
            // object of an overwrite ends up: back from the trash when its copy could not take
            // its name.
            const bool trashInvolved = op == Operation::Overwrite || move;
            // Only a plain copy or a folder copy with TrashRefused succeeds, because neither calls
            // the trash; the other 28 rounds must fail.
            const bool succeeds = fault == Fault::TrashRefused && !trashInvolved;
            // An overwrite moves the old file to the trash before the rename into place, so a
            // refused rename must bring it back.
            const bool oldPutBack = op == Operation::Overwrite &&
                                    (fault == Fault::DeniedAtRename || fault == Fault::CrossDevice);
            // A move whose source cannot be trashed ends with a complete copy at the destination
            // and the original still at the source.
            const bool bothStay = move && fault == Fault::TrashRefused;

            // This check runs before the success branch, so successful rounds must also leave no
            // temporaries.
            EXPECT_TRUE(TemporariesUnder(tree.path(base)).isEmpty())
                << TemporariesUnder(tree.path(base)).join(" ").toStdString();
            // If nothing was logged this is empty, and the prefix checks below fail instead of
            // reading past the end.
            const QString last = Entries().isEmpty() ? QString() : Entries().back();
            if (succeeds) {
                EXPECT_EQ(outcome, ObjectOutcome::Done);
                EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
                // The failure checks below do not apply to a successful round.
                continue;
            }
            EXPECT_EQ(outcome, ObjectOutcome::Failed);
            EXPECT_TRUE(state.actionWindow.blnActionHadErrors);

            // The source is whole where it was, unless it was removed on purpose.
            if (fault != Fault::SourceGone) {
                // For a folder, only the file in the deepest subfolder is read back.
                if (folder) {
                    EXPECT_EQ(Read(source + "/deep/three.bin"), payload);
                } else {
                    EXPECT_EQ(Read(source), payload);
                }
            }
            // The destination: the copy only where the copy was complete and the trash said no.
            if (bothStay) {
                EXPECT_EQ(Read(folder ? destination + "/deep/three.bin" : destination), payload);
                EXPECT_TRUE(
                    last.endsWith(folder ? "(folder already copied)." : "(file already copied)."))
                    << last.toStdString();
            } else if (op == Operation::Overwrite) {
                // The old content is still there, either because it was never trashed or because
                // it was put back.
                EXPECT_EQ(Read(destination), "old");
            } else {
                // If a copy failed, nothing may exist under the final name, not even a partial
                // file.
                EXPECT_FALSE(fs.Exists(destination));
            }
            if (oldPutBack) {
                EXPECT_EQ(trash.tried, std::vector<QString>{destination});
                EXPECT_EQ(trash.putBack, std::vector<QString>{destination});
            } else if (!bothStay) {
                // In an overwrite, a fault during the data copy must stop the action before the
                // old destination is trashed, so the trash stays untouched.
                EXPECT_TRUE(trash.tried.empty() || fault == Fault::TrashRefused);
            }
            if (!bothStay) {
                // When the trash refuses, the overwrite reports the old destination that it could
                // not delete, not a failed copy.
                if (op == Operation::Overwrite && fault == Fault::TrashRefused) {
                    EXPECT_TRUE(last.startsWith(" Was unable to delete " + destination))
                        << last.toStdString();
                } else {
                    // Every other failure logs a line of the form " Copy <source> -- to --
                    // <destination> did not occur. ", or " Move ..." for a move.
                    EXPECT_TRUE(last.startsWith((move ? " Move " : " Copy ") + source +
                                                " -- to -- " + destination + " did not occur. "))
                        << last.toStdString();
                }
            }
        }
    }
}

}  // namespace
}  // namespace korvane
