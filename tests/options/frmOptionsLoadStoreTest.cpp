/*
 * Checks the round trip between the options record, the options window's controls and the option
 * file. Each test sets fields of state.options (and sometimes host or envVars) before Open(),
 * because the window reads them when it opens. The test then inspects or drives controls, which
 * the fixture looks up by name. PressOk is the only way these tests store, so every check of the
 * written file, of state or of host calls comes after it.
 */
#include <QPushButton>

#include <functional>

#include "OptionsWindowFixture.h"

namespace korvane {
namespace {

using test::OptionsWindowFixture;

// Adds one helper to the shared options-window fixture: storing through the OK button as a user
// would.
class frmOptionsLoadStoreTest : public OptionsWindowFixture {
protected:
    // Gives OK the focus with a mouse reason before clicking it, so an edit box that still holds
    // the focus is left first, as under a real click. The assertion stops the test at once if the
    // window is still shown afterwards.
    void PressOk() {
        auto* ok = Control<QPushButton>(QStringLiteral("cmdOk"));
        ok->setFocus(Qt::MouseFocusReason);
        Click(ok);
        ASSERT_FALSE(window->isVisible());
    }
};

// Every option takes a value other than its default, goes into the controls and comes back
// out of them unchanged: the option file written by OK is the file of those options.
TEST_F(frmOptionsLoadStoreTest, EveryOptionGoesIntoItsControlAndBackUnchanged) {
    // A reference into the fixture's state, so every assignment below is what Open() later loads
    // into the controls.
    OptionSettings& o = state.options;
    o.blnAllowAll = true;
    o.blnAllowUserSelectSubfolders = true;
    o.blnDefaultToIncludeSubfolders = true;
    o.blnAutoOptions = false;
    o.blnSkipNTFS = false;
    o.bytFilesVsDirs = FindFolders;
    o.bytReadOnly = AttribChecked;
    o.bytHidden = AttribGrey;
    o.bytSystem = AttribChecked;
    o.bytArchive = AttribUnchecked;
    o.byt64 = AttribGrey;
    o.byt128 = AttribChecked;
    o.byt256 = AttribGrey;
    o.byt512 = AttribChecked;
    o.bytAlias = AttribGrey;
    o.bytCompressed = AttribChecked;
    o.strDefSearchFolder[0] = QStringLiteral("/srv/zero");
    o.strDefSearchFolderTitle[0] = QStringLiteral(" Default Search Folder ");
    // A slot's folder may hold several folders joined by a bar, the same form Browse builds.
    o.strDefSearchFolder[4] = QStringLiteral("/srv/a|/srv/b");
    o.strDefSearchFolderTitle[4] = QStringLiteral(" Work ");
    o.strDefSearchFolderTitle[7] = QStringLiteral("  ");
    for (int c : {2, 4, 13, 20}) {
        o.blnListItems[c] = false;
    }
    // The default sort is column 5, which stays ticked here, so option 5 is both chosen and red.
    o.bytSortBy = 5;
    o.blnLockColumnWidths = true;
    o.blnSort = true;
    o.blnListDupsWhenSearchStringsNotExclusive = true;
    o.blnNoContextMenuWarning = true;
    o.blnNoColumnWarning = true;
    o.blnFileLog = false;
    o.sngDefWebSeconds = 2.5f;
    o.strDefWebSize = QStringLiteral("X");
    o.blnAskWebTime = false;
    o.blnAskWebSize = false;
    o.blnAutoEnvVar = true;
    const QByteArray expected = OptionFileText(state).toUtf8();

    Open();
    // The check state and caption colour expected for one named box.
    struct Shown {
        const char* control;
        Qt::CheckState state;
        QColor caption;
    };
    // The pairs follow the caption rule: ticked boxes are red and unticked ones black, but
    // attribute boxes are black when grey and blue when unticked. For example, chkHidden
    // (AttribGrey) is black and chkArchive (AttribUnchecked) is blue.
    const std::vector<Shown> shown = {
        {"chkAllowAll", Qt::Checked, test::kRedCaption},
        {"chkAutoOptions", Qt::Unchecked, test::kBlackCaption},
        {"chkDefaultToIncludeSubfolders", Qt::Checked, test::kRedCaption},
        {"chkReadOnly", Qt::Checked, test::kRedCaption},
        {"chkArchive", Qt::Unchecked, test::kBlueCaption},
        {"chkHidden", Qt::PartiallyChecked, test::kBlackCaption},
        {"chkList_2", Qt::Unchecked, test::kBlackCaption},
        {"chkList_3", Qt::Checked, test::kRedCaption},
        {"chkDesc", Qt::Checked, test::kRedCaption},
        {"chkNoColumnWarning", Qt::Checked, test::kRedCaption},
        {"chkFileLog", Qt::Unchecked, test::kBlackCaption},
        {"chkErrorLog", Qt::Checked, test::kRedCaption},
        {"chkAutoEnvVar", Qt::Checked, test::kRedCaption},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.control);
        EXPECT_EQ(Box(QLatin1String(s.control))->checkState(), s.state);
        EXPECT_EQ(Caption(Box(QLatin1String(s.control))), s.caption);
    }
    // FindFolders shows as option 3 of the object kind, with only the chosen option in red.
    EXPECT_TRUE(Option("optFilesVsDirs", 3)->isChecked());
    EXPECT_EQ(Caption(Option("optFilesVsDirs", 3)), test::kRedCaption);
    EXPECT_EQ(Caption(Option("optFilesVsDirs", 0)), test::kBlackCaption);
    EXPECT_TRUE(Option("optSortBy", 5)->isChecked());
    EXPECT_EQ(Caption(Option("optSortBy", 5)), test::kRedCaption);
    // Column 2 was unticked above, so its sort option cannot be chosen.
    EXPECT_FALSE(Enabled(Option("optSortBy", 2)));
    // Slot captions are the stored titles with their padding trimmed; slot 7's title of two spaces
    // leaves no caption.
    EXPECT_EQ(Option("optDefSearchFolder", 4)->text(), QStringLiteral("Work"));
    EXPECT_EQ(Option("optDefSearchFolder", 7)->text(), QString());
    // Slot 0 is chosen on opening, its folder and title fill the two edits, and the title of this
    // slot cannot be edited.
    EXPECT_TRUE(Option("optDefSearchFolder", 0)->isChecked());
    EXPECT_EQ(Edit(QStringLiteral("txtDefFolder"))->text(), QStringLiteral("/srv/zero"));
    EXPECT_EQ(Edit(QStringLiteral("lblDefFolder"))->text(),
              QStringLiteral("Default Search Folder"));
    EXPECT_TRUE(Edit(QStringLiteral("lblDefFolder"))->isReadOnly());
    // The float 2.5f is shown as "2.5", and no trailing zeros are added.
    EXPECT_EQ(Edit(QStringLiteral("txtDefTime"))->text(), QStringLiteral("2.5"));
    // The stored size code is the first letter of the combo item, so "X" selects the item
    // beginning with "X -".
    EXPECT_EQ(Control<QComboBox>(QStringLiteral("cmbDefSize"))->currentText(),
              QStringLiteral("X - Maximimed"));
    // None of the three attribute presets is chosen when the attribute boxes are loaded from mixed
    // stored values.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Option("optAttribDef", i)->isChecked()) << i;
    }
    // The variable list is visible because blnAutoEnvVar is on. The fixture's environment supplies
    // two rows, and here only the MUSIC row, row 1, is ticked.
    auto* list = Control<QTreeWidget>(QStringLiteral("lstMain"));
    EXPECT_FALSE(list->isHidden());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("MUSIC"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), tree.path(QStringLiteral("music")));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);

    // After storing, the file must equal the expected text byte for byte, including line endings.
    PressOk();
    EXPECT_EQ(OptionFileBytes(), expected);
}

// Each option changed through its control reaches the option file.
TEST_F(frmOptionsLoadStoreTest, EachControlStoresItsOption) {
    using Edit = std::function<void(frmOptionsLoadStoreTest&)>;
    // Builds a row action that clicks the box with the given name. The name is captured as a
    // pointer to a string literal, which lives for the whole run.
    const auto click = [](const char* name) {
        return [name](frmOptionsLoadStoreTest& t) { t.Click(t.Box(QLatin1String(name))); };
    };
    // Ticks Expert Mode before the row's own action, because the attribute and subfolder boxes are
    // disabled without it.
    const auto expertThen = [](Edit then) {
        return [then](frmOptionsLoadStoreTest& t) {
            t.Click(t.Box(QStringLiteral("chkAllowAll")));
            then(t);
        };
    };
    // One control change and the lines the stored file must contain afterwards. Some rows also
    // list lines the change forces on other options.
    struct Row {
        const char* what;
        Edit edit;
        std::vector<const char*> lines;
    };
    // Several rows expect side effects. Allowing subfolders writes blnAutoOptions = False and
    // blnDefaultToIncludeSubfolders = False, and automatic mode also writes blnFileLog = True.
    const std::vector<Row> rows = {
        {"Expert Mode", click("chkAllowAll"), {"blnAllowAll = True"}},
        {"allow subfolders",
         expertThen([](auto& t) { t.Click(t.Box(QStringLiteral("chkAutoOptions"))); }),
         {"blnAllowUserSelectSubfolders = True", "blnAutoOptions = False",
          "blnDefaultToIncludeSubfolders = False"}},
        {"include subfolders by default",
         expertThen([](auto& t) {
             // Unticking automatic options first ticks "allow subfolders" and enables the
             // default-include box, which the following click then ticks.
             t.Click(t.Box(QStringLiteral("chkAutoOptions")));
             t.Click(t.Box(QStringLiteral("chkDefaultToIncludeSubfolders")));
         }),
         {"blnDefaultToIncludeSubfolders = True"}},
        {"skip security warnings", click("chkSkipNTFS"), {"blnSkipNTFS = False"}},
        {"object kind",
         [](auto& t) { t.Click(t.Option("optFilesVsDirs", 4)); },
         {"bytFilesVsDirs = 4"}},
        {"attribute",
         expertThen([](auto& t) { t.Click(t.Box(QStringLiteral("chkHidden"))); }),
         {"bytHidden = 1", "bytArchive = 2"}},
        {"attribute preset",
         expertThen([](auto& t) { t.Click(t.Option("optAttribDef", 0)); }),
         {"bytReadOnly = 2", "bytCompressed = 2", "byt64 = 2"}},
        {"column", click("chkList_3"), {"blnListItems (TypeSubItem) = False"}},
        {"sort", [](auto& t) { t.Click(t.Option("optSortBy", 8)); }, {"bytSortBy = 8"}},
        {"descending", click("chkDesc"), {"blnSort = True"}},
        {"lock widths", click("chkLockColumnWidths"), {"blnLockColumnWidths = True"}},
        {"duplicates", click("chkFastSearch"), {"blnListDupsWhenSearchStringsNotExclusive = True"}},
        {"context menu warning",
         click("chkNoContextMenuWarning"),
         {"blnNoContextMenuWarning = True"}},
        {"column warning", click("chkNoColumnWarning"), {"blnNoColumnWarning = True"}},
        {"action log", click("chkFileLog"), {"blnFileLog = False"}},
        {"automatic mode", click("chkAutoMode"), {"blnAutoMode = True", "blnFileLog = True"}},
        {"seconds",
         [](auto& t) { t.Edit(QStringLiteral("txtDefTime"))->setText(QStringLiteral("12.5")); },
         {"sngDefWebSeconds = 12.5"}},
        {"window size",
         [](auto& t) {
             // The lambda's parameter has a deduced type, so calling the member template needs the
             // template keyword. Index 0 is "N - Minimized", which is stored as N.
             t.template Control<QComboBox>(QStringLiteral("cmbDefSize"))->setCurrentIndex(0);
         },
         {"strDefWebSize = N"}},
        {"ask time", click("chkAskTime"), {"blnAskWebTime = False"}},
        {"ask size", click("chkAskSize"), {"blnAskWebSize = False"}},
        {"convert to variables", click("chkAutoEnvVar"), {"blnAutoEnvVar = True"}},
        {"remove variables", click("chkRemoveEnvVar"), {"blnRemoveEnvVar = True"}},
        {"variable ticks",
         [](auto& t) {
             // Swaps the two rows' ticks. The file writes each row as Include or Exclude, then the
             // name, then a two-digit row index.
             auto* list = t.template Control<QTreeWidget>(QStringLiteral("lstMain"));
             list->topLevelItem(0)->setCheckState(0, Qt::Checked);
             list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
         },
         {"Include DATA 00", "Exclude MUSIC 01"}},
        {"default search folder",
         [](auto& t) {
             // Shows the folders tab so its edits can take focus. Choosing slot 2 makes its title
             // editable. Moving the focus to the folder edit leaves the title, and OK's focus
             // change leaves the folder. The expected line joins the folder and the padded title
             // with '['.
             t.ShowTab(2);
             t.Click(t.Option("optDefSearchFolder", 2));
             QTest::keyClicks(t.Edit(QStringLiteral("lblDefFolder")), QStringLiteral("Music"));
             t.Edit(QStringLiteral("txtDefFolder"))->setFocus();
             QTest::keyClicks(t.Edit(QStringLiteral("txtDefFolder")), QStringLiteral("/srv/music"));
         },
         {"strDefSearchFolder(2) = /srv/music[ Music "}},
    };
    // Each row starts afresh. The options go back to their no-file defaults, the variable table is
    // rebuilt from an empty saved list, row 1 is included, and a new window is opened, so no
    // earlier row's edit can reach this row's file.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NoFileDefaults(state.options);
        BuildEnvVarTable(state, SavedEnvList{});
        state.envVars.blnEnvVarInclude[1] = true;
        // Opening again after the delete gives a window that loads the reset state, not one that
        // still holds the last row's controls.
        delete window.data();
        Open();
        row.edit(*this);
        PressOk();
        // Each expected line must sit between two CRLFs. This stops a prefix from matching a
        // longer line, for example "bytSortBy = 8" inside "bytSortBy = 80".
        const QString file = QString::fromUtf8(OptionFileBytes());
        for (const char* line : row.lines) {
            EXPECT_TRUE(file.contains(QStringLiteral("\r\n") + QLatin1String(line) +
                                      QStringLiteral("\r\n")))
                << line;
        }
    }
}

// A zero for seconds, an empty size code and a disabled error log are all loaded here. The first
// two are mended on opening; the error log stays as loaded until OK, which forces it on.
TEST_F(frmOptionsLoadStoreTest, ValuesTheStoreMendsOrForces) {
    state.options.blnErrorLog = false;
    state.options.sngDefWebSeconds = 0;
    state.options.strDefWebSize.clear();
    // The mended values are 8 seconds and size code R.
    Open();
    // Shown and kept in the options at once, before any OK.
    EXPECT_FLOAT_EQ(state.options.sngDefWebSeconds, 8);
    EXPECT_EQ(Edit(QStringLiteral("txtDefTime"))->text(), QStringLiteral("8"));
    EXPECT_EQ(state.options.strDefWebSize, QStringLiteral("R"));
    EXPECT_EQ(Control<QComboBox>(QStringLiteral("cmbDefSize"))->currentText(),
              QStringLiteral("R - Normal"));
    // The size combo offers exactly the three codes N, X and R, in that order. It cannot be
    // edited, so no other code can be entered.
    QStringList items;
    for (int i = 0; i < Control<QComboBox>(QStringLiteral("cmbDefSize"))->count(); ++i) {
        items << Control<QComboBox>(QStringLiteral("cmbDefSize"))->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"N - Minimized", "X - Maximimed", "R - Normal"}));
    EXPECT_FALSE(Control<QComboBox>(QStringLiteral("cmbDefSize"))->isEditable());

    // Until the store, the error log box shows the loaded false value and can still be changed.
    auto* errorLog = Box(QStringLiteral("chkErrorLog"));
    EXPECT_FALSE(errorLog->isChecked());
    EXPECT_TRUE(Enabled(errorLog));
    // The store forces the error log on, ticks and disables its box, and writes the line to the
    // file together with the mended size code.
    PressOk();
    EXPECT_TRUE(state.options.blnErrorLog);
    EXPECT_TRUE(errorLog->isChecked());
    EXPECT_FALSE(errorLog->isEnabled());
    EXPECT_TRUE(OptionFileBytes().contains("\r\nblnErrorLog = True\r\n"));
    EXPECT_TRUE(OptionFileBytes().contains("\r\nstrDefWebSize = R\r\n"));
}

// Slot 5 has a folder and a title with '/', ':' and '?'. Slot 6 has a title but no folder. Expert
// Mode, allowed subfolders and automatic mode are on.
TEST_F(frmOptionsLoadStoreTest, TheStoresEffectsOnOtherWindows) {
    state.options.strDefSearchFolder[5] = QStringLiteral("/srv/x");
    state.options.strDefSearchFolderTitle[5] = QStringLiteral(" a/b:c? ");
    state.options.strDefSearchFolderTitle[6] = QStringLiteral(" No folder ");
    state.options.blnAllowAll = true;
    state.options.blnAllowUserSelectSubfolders = true;
    state.options.blnAutoMode = true;
    // With the host's fast-sort box unticked, the store calls RemoveUnusedListItems once and sets
    // the regroup flag; the second pass ticks it to check the opposite.
    host.fastSortTicked = false;
    Open();
    // Clears the calls made while opening, so only the store's calls are counted.
    host.calls.clear();
    PressOk();
    // Only slots with a folder get a call. Here that is slots 0 and 5, and slot 6 gets none. The
    // title is passed trimmed, with '/' and ':' turned into '-' and '?' into '!'.
    EXPECT_EQ(host.Calls(QStringLiteral("CreateMPLFromDefaultSearch")),
              (QStringList{"CreateMPLFromDefaultSearch(0, Default Search Folder)",
                           "CreateMPLFromDefaultSearch(5, a-b-c!)"}));
    EXPECT_EQ(host.Calls(QStringLiteral("SetIncludeSubFoldersEnabled")),
              QStringList{QStringLiteral("SetIncludeSubFoldersEnabled(1)")});
    EXPECT_EQ(host.Calls(QStringLiteral("RemoveUnusedListItems")).size(), 1);
    EXPECT_TRUE(state.blnRegroupAfterOptions);
    // Automatic mode on leaves the action window's "Ask" box alone when storing.
    EXPECT_TRUE(host.Calls(QStringLiteral("EnableActionWindowAsk")).isEmpty());

    host.calls.clear();
    host.fastSortTicked = true;
    Open();
    Click(Box(QStringLiteral("chkAutoMode")));
    PressOk();
    EXPECT_TRUE(host.Calls(QStringLiteral("RemoveUnusedListItems")).isEmpty());
    EXPECT_FALSE(state.blnRegroupAfterOptions);
    EXPECT_EQ(host.Calls(QStringLiteral("EnableActionWindowAsk")).size(), 1);
}

}  // namespace
}  // namespace korvane
