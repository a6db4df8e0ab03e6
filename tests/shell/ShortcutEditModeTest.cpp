/*
 * Drives ShortcutEditMode's toggle button through the fixture's scripted prompter and a host that
 * records what the mode asks of the main window. The first press shows the warning window. On Ok
 * it builds the target-path edit file, locks the form and sets the save caption. The second press
 * asks whether to save, then reads the edit file back into the shortcut files and hands the
 * changed rows to the host. Each test queues its answers with prompter.Answer in the order the
 * mode asks, then checks the banner history, captions, statuses, lock counts and the files.
 */
#include "shell/ShortcutEditMode.h"
#include "shell/ShortcutFixture.h"

namespace korvane {
namespace {

using test::MakeLink;

// The main window as the mode sees it: a list of rows, the banner and the toggle's caption.
class WindowHost : public ShortcutEditModeHost {
public:
    std::vector<ShortcutRow> rows;
    std::vector<bool> banner;  // every change of the banner
    QStringList captions;
    QStringList statuses;
    int locks = 0;
    int unlocks = 0;
    QString searchFolder;

    void DisableFormForLinkEdit() override { ++locks; }
    void ReEnableFormForLinkEdit() override { ++unlocks; }
    void SetStatus(const QString& text) override { statuses << text; }
    void ShowShortcutsWarning(bool shown) override { banner.push_back(shown); }
    void SetEditTargetsCaption(const QString& caption) override { captions << caption; }
    // Hands the mode a copy of the rows, and ApplyShortcutRows replaces them whole, so a test
    // reads the saved result from rows afterwards.
    std::vector<ShortcutRow> ShortcutRowsOfList() override { return rows; }
    void ApplyShortcutRows(const std::vector<ShortcutRow>& changed) override { rows = changed; }
    QString CurrentSearchFolder() override { return searchFolder; }
    // The list date type is fixed at Modified for every test here.
    DateType ListDateType() override { return DateType::Modified; }
};

class ShortcutEditModeTest : public test::ShortcutFixture {
protected:
    // Builds one selected row whose fields match the link written to a.lnk, so the edit file
    // starts from the values the file holds.
    ShortcutEditModeTest() {
        link = AddLink(QStringLiteral("a.lnk"),
                       MakeLink(QStringLiteral("/usr/bin/gimp"), QStringLiteral("old")));
        ShortcutRow row;
        row.selected = true;
        row.name = QStringLiteral("a.lnk");
        row.ext = QStringLiteral("lnk");
        row.folder = tree.root();
        row.pathName = link;
        row.pathNameNoSrch = QStringLiteral("a.lnk");
        row.target = QStringLiteral("/usr/bin/gimp");
        row.description = QStringLiteral("old");
        row.windowStyle = QStringLiteral("Normal");
        row.iconLocation = QStringLiteral(",0");
        host.rows = {row};
        host.searchFolder = tree.root();
    }

    QString link;
    WindowHost host;
    // Members are built in declaration order after the fixture base, so host and the fixture's
    // state and files all exist before the mode takes them.
    ShortcutEditMode mode{state, host, files};
};

TEST_F(ShortcutEditModeTest, CancelOrCloseInTheWarningChangesNothing) {
    state.answers.bytShortcutWarningAnswer = ShortcutWarningOk;  // an earlier answer
    prompter.Answer(ShortcutWarningCancel);  // closing the window answers Cancel too
    // Cancel leaves the banner shown then hidden, sets no caption and writes no edit file.
    mode.cmdEditTargets_Click();
    EXPECT_EQ(prompter.Last().request.window, QStringLiteral("frmShortcutWarning"));
    // The request tells the prompter that closing the warning window counts as Cancel.
    EXPECT_EQ(prompter.Last().request.closeAnswer, int(ShortcutWarningCancel));
    EXPECT_EQ(host.banner, (std::vector<bool>{true, false}));
    EXPECT_TRUE(host.captions.isEmpty());
    EXPECT_FALSE(mode.IsOn());
    EXPECT_FALSE(QFile::exists(state.paths.strTargetPathFile));
    EXPECT_EQ(state.answers.bytShortcutWarningAnswer, ShortcutWarningCancel);
}

TEST_F(ShortcutEditModeTest, EditingRunsFromFirstPressToSavedShortcuts) {
    prompter.Answer(ShortcutWarningOk);
    mode.cmdEditTargets_Click();
    ASSERT_TRUE(mode.IsOn());
    EXPECT_EQ(host.locks, 1);
    EXPECT_EQ(host.captions, QStringList{QStringLiteral("  Save &Targets")});
    EXPECT_EQ(host.banner, std::vector<bool>{true});
    // The building message is followed by an empty status once the edit file is written.
    EXPECT_EQ(host.statuses, (QStringList{QStringLiteral("Building Target Path File"), QString()}));
    EXPECT_TRUE(mode.DropListRequest(QStringLiteral("Repeat search")));
    EXPECT_TRUE(ActionLog().contains(QStringLiteral(" Repeat search was not done")));

    // Edits the "Description = old" line of the edit file, as a user would in the text editor.
    EditTheEditFile("Description = old", "Description = new");

    // Answers the save question that the second press asks.
    prompter.Answer(vbYes);
    mode.cmdEditTargets_Click();
    EXPECT_FALSE(mode.IsOn());
    // The new description reaches both the link file on disk and the row given back to the host.
    EXPECT_EQ(ShellLink::Parse(ReadBytes(link)).Text(LinkText::Description), QStringLiteral("new"));
    EXPECT_EQ(host.rows[0].description, QStringLiteral("new"));
    EXPECT_EQ(host.captions.last(), QStringLiteral("Edi&t Links (shortcuts)"));
    EXPECT_EQ(host.banner, (std::vector<bool>{true, false}));
    EXPECT_EQ(host.unlocks, 1);
    EXPECT_EQ(host.statuses.first(), QStringLiteral("Building Target Path File"));
    EXPECT_TRUE(host.statuses.contains(QStringLiteral("Updating List Display")));
    EXPECT_EQ(host.statuses.last(), QString());
    EXPECT_FALSE(mode.DropListRequest(QStringLiteral("Repeat search")));
}

TEST_F(ShortcutEditModeTest, NothingToEditIsToldAndTheBannerCancels) {
    // With its target cleared, the only row cannot be edited, so the mode has nothing to put in
    // the edit file. The two answers are the warning's Ok and the OK of the message that follows.
    host.rows[0].target.clear();
    prompter.Answer(ShortcutWarningOk);
    prompter.Answer(vbOK);
    mode.cmdEditTargets_Click();
    EXPECT_EQ(prompter.Last().text,
              QStringLiteral("No 'lnk' or 'url' files to edit here.\r\n\r\nOnly select those "
                             "with a Target Path. It is not allowed to edit 'lnk' or 'url' files "
                             "with no Target PathIf you need to, edit those manually first."));
    EXPECT_FALSE(mode.IsOn());
    // The mode unselects the row it refused, and the form was never locked.
    EXPECT_FALSE(host.rows[0].selected);
    EXPECT_EQ(host.locks, 0);
    EXPECT_EQ(host.banner, std::vector<bool>{true});  // the banner stays to cancel from

    // The banner's menu item cancels the mode. It unlocks the form even though it was never locked
    // here (locks 0, unlocks 1).
    mode.mnuShortcutsWarning_Click();
    EXPECT_EQ(host.banner, (std::vector<bool>{true, false}));
    EXPECT_EQ(host.unlocks, 1);
    EXPECT_EQ(ActionEntries().last(), QStringLiteral(" User cancelled Shortcut Editing Mode."));
}

// Overwriting the edit file with a lone name line makes the read-back refuse it. Three answers
// follow: Yes to save, OK to the wrong-lines message, and OK to the toggle's error message.
TEST_F(ShortcutEditModeTest, ARefusedReadBackEndsTheModeWithTheErrorMessage) {
    prompter.Answer(ShortcutWarningOk);
    mode.cmdEditTargets_Click();
    QFile file(state.paths.strTargetPathFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("name = a.lnk\r\n");
    file.close();
    prompter.Answer(vbYes);
    prompter.Answer(vbOK);  // the wrong-lines message
    prompter.Answer(vbOK);  // the error message of the toggle
    mode.cmdEditTargets_Click();
    EXPECT_EQ(
        prompter.Last().text,
        QStringLiteral("Error has occurred in Edit Link Files (Shortcut), refresh the search."));
    EXPECT_FALSE(mode.IsOn());
    EXPECT_EQ(host.unlocks, 1);
    // The refused read-back changes no row, and the session's error flag is cleared once the mode
    // has ended.
    EXPECT_EQ(host.rows[0].description, QStringLiteral("old"));
    EXPECT_EQ(host.banner.back(), false);
    EXPECT_FALSE(mode.Session().blnLinkEditError);
}

// NamesShortcutFiles is true when a pattern names ".lnk" or ".url" in any case, also inside a
// |-separated list or followed by more wildcards. "*lnk" without the dot, "*.ur" and empty text
// are false.
TEST(ShortcutColumnsTest, SearchTextsNamingShortcutsPrepareTheColumns) {
    for (const char* text : {"*.LNK", "*.url", "a*.lnk|*.txt", "x.Url*"})
        EXPECT_TRUE(NamesShortcutFiles(QString::fromLatin1(text))) << text;
    for (const char* text : {"*.txt", "*lnk", "", "*.ur"})
        EXPECT_FALSE(NamesShortcutFiles(QString::fromLatin1(text))) << text;
    OptionSettings options;
    // Column 11 is set beforehand to show that MarkShortcutColumns touches only columns 12 through
    // 18, not 11 or 19.
    options.blnListItems[11] = true;
    MarkShortcutColumns(options, true);
    for (int column = 12; column <= 18; ++column)
        EXPECT_TRUE(options.blnListItems[size_t(column)]);
    MarkShortcutColumns(options, false);
    for (int column = 12; column <= 18; ++column)
        EXPECT_FALSE(options.blnListItems[size_t(column)]);
    EXPECT_TRUE(options.blnListItems[11]);
    EXPECT_FALSE(options.blnListItems[19]);
}

TEST(ShortcutColumnsTest, TheWarningTextsAreParagraphsOfTheirPieces) {
    // The top text is five paragraphs, each pair separated by an empty CR LF line.
    const QStringList top = ShortcutWarningTopText().split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(top.size(), 5);
    EXPECT_TRUE(top[0].startsWith(QStringLiteral("After you select OK, a text editor window")));
    EXPECT_TRUE(top[2].contains(QStringLiteral("Find and Replace window of the text editor")));
    EXPECT_TRUE(top[4].endsWith(QStringLiteral("shortcuts like: 'computer.lnk'.")));
    EXPECT_EQ(ShortcutWarningBottomText(),
              QStringLiteral("Internet shortcuts use codes for HotKeys. See Internet HotKey "
                             "document for information on HotKey codes."));
}

}  // namespace
}  // namespace korvane
