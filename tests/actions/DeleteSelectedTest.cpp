#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

#include "actions/DeleteSelected.h"
#include "common/RecycleBin.h"
#include "common/platform/FreedesktopTrash.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

const QString kConfirmation = QStringLiteral(
    "Are you sure you want delete all selected objects?\r\n\r\n"
    "This program will delete read-only objects\r\n\r\n"
    "This program will not allow deletion of system or hidden (files/folders).\r\n"
    "Unless you select to override at the prompt.\r\n\r\n"
    "BUT if you select to delete a folder that contains system or hidden files.\r\n"
    "They will be deleted unless the selected folder has the attribute\r\n"
    "system or hidden set. Again unless you override.\r\n\r\n"
    "Also when deleting objects on a usb or network drive, they go to that drive's own trash; on a "
    "drive without a usable trash they will NOT be placed in the trash");

const QString kWarning = QStringLiteral(
    "ARE YOU REALLY SURE???\r\n\r\n"
    "Deleting at least one folder and many files with include subfolders selected, may have "
    "unexpected results!\r\n\r\n"
    "Files with HIDDEN or SYSTEM Attributes may get DELETED with out single file warnings!\r\n\r\n"
    "Also when deleting files on a usb or network drive, they go to that drive's own trash; on a "
    "drive without a usable trash they will NOT be placed in the trash'\r\n\r\n");

// The main window as the delete sees it: the switches are fields, and what the delete does to
// the window is recorded.
class FakeDeleteHost : public DeleteHost {
public:
    long files = 0;
    long folders = 0;
    bool subFolders = false;
    bool emptyFoldersKind = false;
    bool emptyFolderPass = false;
    QString status = QStringLiteral("status before");
    QStringList statuses;
    QString detailed = QStringLiteral("caption before");
    QStringList detailedShown;
    int cleared = 0;
    int activated = 0;
    std::function<void()> onDetailedStatus;  // runs while the delete is under way

    void BuildFileArray() override {}
    long SelectedFiles() const override { return files; }
    long SelectedFolders() const override { return folders; }
    bool IncludeSubFoldersTicked() const override { return subFolders; }
    bool EmptyFoldersKindSelected() const override { return emptyFoldersKind; }
    bool DeleteEmptyFoldersPass() const override { return emptyFolderPass; }
    QString Status() const override { return status; }
    void ShowStatus(const QString& text) override {
        status = text;
        statuses.push_back(text);
    }
    QString DetailedStatus() const override { return detailed; }
    void ShowDetailedStatus(const QString& caption) override {
        detailed = caption;
        detailedShown.push_back(caption);
        if (onDetailedStatus)
            onDetailedStatus();
    }
    void ClearList() override { ++cleared; }
    void Form_Activate() override { ++activated; }
};

class DeleteSelectedTest : public test::ActionFixture {
protected:
    DeleteSelectedTest() { state.action.strAction.clear(); }

    void SelectAll(const QStringList& relatives) {
        for (const QString& relative : relatives) {
            const QString path = tree.path(relative);
            const bool isFile = QFileInfo(path).isFile();
            Select(path, isFile);
            (isFile ? host.files : host.folders) += 1;
        }
    }

    bool Exists(const QString& relative) const { return QFileInfo::exists(tree.path(relative)); }

    FakeDeleteHost host;
};

// When the folder warning opens the confirmation; No leaves everything as it was.
TEST_F(DeleteSelectedTest, FolderWarningConditionsAndNoChangesNothing) {
    struct Case {
        const char* what;
        long folders, files;
        bool subFolders, emptyFoldersKind, warned;
        const char* count;  // the line that names what is selected
    };
    const Case cases[] = {
        {"one folder and two files with subfolders", 1, 2, true, false, true,
         "You selected 3 objects: 2 files and 1 folder."},
        {"one folder and two files without subfolders", 1, 2, false, false, false,
         "You selected 3 objects: 2 files and 1 folder."},
        {"three folders, subfolders, empty-folder kind", 3, 0, true, true, false,
         "You selected 3 objects: 0 files and 3 folders."},
        {"three folders, subfolders, all objects", 3, 0, true, false, true,
         "You selected 3 objects: 0 files and 3 folders."},
        {"one folder alone", 1, 0, true, false, false,
         "You selected 1 object: 0 files and 1 folder."},
        {"files only", 0, 4, true, false, false, "You selected 4 objects: 4 files and 0 folders."},
    };
    tree.AddFile(QStringLiteral("a.txt"), "a");
    SelectAll({QStringLiteral("a.txt")});
    state.options.blnAutoMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.folders = c.folders;
        host.files = c.files;
        host.subFolders = c.subFolders;
        host.emptyFoldersKind = c.emptyFoldersKind;
        prompter.asked.clear();
        prompter.Answer(vbNo);
        DeleteSelectedObjects(state, host);
        ASSERT_EQ(prompter.asked.size(), 1u);
        // The question names what is selected, and No is its default button.
        EXPECT_EQ(prompter.asked[0].text, (c.warned ? kWarning : QString()) +
                                              QString::fromLatin1(c.count) +
                                              QStringLiteral("\r\n\r\n") + kConfirmation);
        EXPECT_EQ(prompter.asked[0].style, vbYesNo + vbDefaultButton2);
        EXPECT_TRUE(state.action.blnActionCancelled);
        EXPECT_TRUE(state.options.blnAutoMode);
        EXPECT_TRUE(state.error.strErrMessage.isEmpty());
    }
    EXPECT_TRUE(Exists(QStringLiteral("a.txt")));
    EXPECT_TRUE(trash.tried.empty());
    EXPECT_EQ(host.cleared, 0);
    EXPECT_EQ(host.activated, 0);
    // "Deleting" showed while the question was up; No puts the status line back.
    EXPECT_TRUE(host.statuses.contains(QStringLiteral("Deleting")));
    EXPECT_EQ(host.status, QStringLiteral("status before"));
}

// Files, a folder with an object inside it also selected, a dot file the user lets go, and the
// trash folders themselves: everything queued reaches the trash and every object has its line.
TEST_F(DeleteSelectedTest, QueuesTrashesAndLogsEveryObject) {
    tree.AddFile(QStringLiteral("a.txt"), "a");
    tree.AddFile(QStringLiteral("sub/b.txt"), "b");
    tree.AddFile(QStringLiteral(".dot"), "d");
    tree.AddFile(QStringLiteral("c.txt"), "c");
    SelectAll({QStringLiteral("a.txt"), QStringLiteral("sub/b.txt"), QStringLiteral("sub"),
               QStringLiteral(".dot"), QStringLiteral("c.txt")});
    const QString homeTrash = HomeTrashFolderPath();
    Select(homeTrash, false);
    Select(homeTrash + QStringLiteral("/files/old.txt"), true);
    state.options.blnAutoMode = true;
    state.answers.bytRecycleFailAnswer = NoToAll;  // left from an earlier copy
    prompter.Answer(vbYes);                        // the confirmation
    prompter.Answer(vbOK);                         // automatic mode goes off
    prompter.Answer(Yes);                          // delete the dot file anyway

    DeleteSelectedObjects(state, host);

    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[1].text, QStringLiteral("Turning off automatic mode during delete."));
    EXPECT_EQ(prompter.asked[2].request.window, QStringLiteral("frmOverrideDialog"));
    for (const char* gone : {"a.txt", "sub", ".dot", "c.txt"})
        EXPECT_FALSE(Exists(QString::fromUtf8(gone))) << gone;
    // The object inside the queued folder went with its folder, not on its own.
    EXPECT_EQ(trash.tried.size(), 4u);
    EXPECT_EQ(
        Entries(),
        QStringList({
            QStringLiteral(
                " User selected to delete all selected objects to the recycle bin at start."),
            QStringLiteral(" ") + tree.path(QStringLiteral("a.txt")) +
                QStringLiteral(" is queued for the recycle bin."),
            QStringLiteral(" ") + tree.path(QStringLiteral("sub/b.txt")) +
                QStringLiteral(" is queued for the recycle bin."),
            QStringLiteral(" ") + tree.path(QStringLiteral("sub")) +
                QStringLiteral(" is queued for the recycle bin."),
            QStringLiteral(" User selected override to: ") + tree.path(QStringLiteral(".dot")),
            QStringLiteral(" ") + tree.path(QStringLiteral(".dot")) +
                QStringLiteral(" is queued for the recycle bin."),
            QStringLiteral(" ") + tree.path(QStringLiteral("c.txt")) +
                QStringLiteral(" is queued for the recycle bin."),
            QStringLiteral(" Skipped delete of ") + homeTrash +
                QStringLiteral(". Because it is the Recycle Bin."),
            QStringLiteral(" Skipped delete of ") + homeTrash +
                QStringLiteral("/files/old.txt. Because it is the Recycle Bin."),
            QStringLiteral(" ") + tree.path(QStringLiteral("sub/b.txt")) +
                QStringLiteral(" left the queue: it goes to the recycle bin with ") +
                tree.path(QStringLiteral("sub")) + QStringLiteral("."),
            QStringLiteral(" Moved to the trash: ") + tree.path(QStringLiteral("a.txt")),
            QStringLiteral(" Moved to the trash: ") + tree.path(QStringLiteral("sub")),
            QStringLiteral(" Moved to the trash: ") + tree.path(QStringLiteral(".dot")),
            QStringLiteral(" Moved to the trash: ") + tree.path(QStringLiteral("c.txt")),
            QStringLiteral(" Deleted all queued objects to the recycle bin."),
        }));
    // The standing "no to all" of the earlier command shows in the caption, and is gone after.
    EXPECT_EQ(host.detailedShown,
              QStringList({QStringLiteral("Recycling: Everything selected at once."),
                           QStringLiteral("caption before")}));
    EXPECT_EQ(state.answers.bytRecycleFailAnswer, No);
    EXPECT_TRUE(state.options.blnAutoMode);
    EXPECT_FALSE(state.action.blnActionCancelled);
    EXPECT_EQ(host.cleared, 1);
    EXPECT_EQ(host.activated, 1);
    EXPECT_TRUE(state.action.blnRepeatAfterDelete);
}

// The trash refuses one object and another vanished: only the refused one is asked about, No
// keeps it, the others go, and the outcome lines tell what happened to each.
TEST_F(DeleteSelectedTest, RefusalIsAskedForThatObjectOnlyAndTheCountsAreTrue) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        tree.AddFile(QString::fromUtf8(name), "x");
    SelectAll({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
               QStringLiteral("d.txt")});
    trash.refuse.insert(tree.path(QStringLiteral("b.txt")));
    // c.txt vanishes once the confirmation is given.
    prompter.Answer(vbYes);
    host.onDetailedStatus = [this] {
        if (host.detailedShown.size() == 1)
            QFile::remove(tree.path(QStringLiteral("c.txt")));
    };
    prompter.Answer(No);  // keep the refused one

    DeleteSelectedObjects(state, host);

    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].request.window, QStringLiteral("frmOverrideRecycleFail"));
    EXPECT_TRUE(prompter.asked[1].request.text.contains(tree.path(QStringLiteral("b.txt"))));
    EXPECT_TRUE(Exists(QStringLiteral("b.txt")));
    EXPECT_FALSE(Exists(QStringLiteral("a.txt")));
    EXPECT_FALSE(Exists(QStringLiteral("d.txt")));
    const QStringList entries = Entries();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[entries.size() - 2],
              QStringLiteral(" Was unable to delete some (or one) of the queued objects to the "
                             "recycle bin."));
    EXPECT_EQ(entries.back(), QStringLiteral(" Of 4 queued objects: 2 moved to the recycle bin, "
                                             "0 deleted permanently, 1 kept, 1 not found."));
    EXPECT_EQ(host.cleared, 1);
}

// Cancel in the override prompt at the third of five objects: nothing at all goes to the trash,
// and the list stays as it was.
TEST_F(DeleteSelectedTest, CancelInTheOverridePromptTrashesNothing) {
    for (const char* name : {"a", "b", ".c", "d", "e"})
        tree.AddFile(QString::fromUtf8(name), "x");
    SelectAll({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(".c"), QStringLiteral("d"),
               QStringLiteral("e")});
    state.options.blnAutoMode = true;
    prompter.Answer(vbYes);
    prompter.Answer(vbOK);
    prompter.Answer(Cancel);

    DeleteSelectedObjects(state, host);

    EXPECT_TRUE(trash.tried.empty());
    for (const char* name : {"a", "b", ".c", "d", "e"})
        EXPECT_TRUE(Exists(QString::fromUtf8(name))) << name;
    EXPECT_EQ(Entries().back(), QStringLiteral(" User canceled delete of the objects"));
    EXPECT_EQ(host.cleared, 0);
    EXPECT_EQ(host.activated, 0);
    EXPECT_EQ(host.status, QStringLiteral("status before"));
    EXPECT_TRUE(state.options.blnAutoMode);
    EXPECT_EQ(state.answers.bytOverrideAnswer, No);
}

// The search's empty-folder pass: no confirmation, no box about automatic mode, no repeated
// search; a selection that is all skipped makes no trash call and claims nothing.
TEST_F(DeleteSelectedTest, EmptyFolderPassAndEmptyQueue) {
    tree.AddFolder(QStringLiteral("empty"));
    SelectAll({QStringLiteral("empty")});
    host.emptyFolderPass = true;
    state.options.blnAutoMode = true;
    DeleteSelectedObjects(state, host);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_FALSE(Exists(QStringLiteral("empty")));
    EXPECT_EQ(host.cleared, 1);
    EXPECT_EQ(host.activated, 0);
    EXPECT_TRUE(state.options.blnAutoMode);

    state.selection = {};
    tree.AddFile(QStringLiteral(".hidden"), "h");
    SelectAll({QStringLiteral(".hidden")});
    trash.tried.clear();
    prompter.Answer(No);  // leave the dot file alone
    DeleteSelectedObjects(state, host);
    EXPECT_TRUE(trash.tried.empty());
    EXPECT_TRUE(Exists(QStringLiteral(".hidden")));
    EXPECT_EQ(Entries().back(), QStringLiteral(" No object was queued for the recycle bin."));
}

TEST_F(DeleteSelectedTest, NothingSelectedAndNoSecondDeleteWhileOneRuns) {
    state.selection.lngSelUBound = -1;
    prompter.Answer(vbOK);
    DeleteSelectedObjects(state, host);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, QStringLiteral("Nothing is selected."));
    EXPECT_EQ(prompter.asked[0].style, vbOKOnly);
    EXPECT_EQ(host.status, QStringLiteral("status before"));
    state.automation.blnAutoMove = true;
    DeleteSelectedObjects(state, host);
    EXPECT_EQ(prompter.asked.size(), 1u);

    // A delete started from inside a running one (the loop lets events run) is refused.
    tree.AddFile(QStringLiteral("a.txt"), "a");
    SelectAll({QStringLiteral("a.txt")});
    prompter.Answer(vbYes);
    int nested = 0;
    host.onDetailedStatus = [&] {
        if (nested++ == 0)
            DeleteSelectedObjects(state, host);
    };
    DeleteSelectedObjects(state, host);
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(trash.tried.size(), 1u);
    EXPECT_TRUE(
        Entries().contains(QStringLiteral(" Delete not started: a delete is still running.")));
    EXPECT_FALSE(state.action.blnDeleteRunning);
}

}  // namespace
}  // namespace korvane
