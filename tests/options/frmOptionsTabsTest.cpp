/*
 * Drives each tab of the options window and checks the states, caption colours and enabled flags
 * that follow. It covers column boxes and quick sets, the column message, default-sort colours,
 * attribute boxes and presets, Expert Mode, the subfolder chain, logging, environment variables
 * and the default search folder slots. Tests set state, host or prompter fields before Open().
 * Table-driven tests delete and reopen the window for each case, so every case loads its own
 * state. The fixture's three colour constants stand for the caption colours being checked.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <numeric>
#include <set>

#include "OptionsWindowFixture.h"
#include "options/OptionsTables.h"

namespace korvane {
namespace {

using test::kBlackCaption;
using test::kBlueCaption;
using test::kRedCaption;
using test::OptionsWindowFixture;

// The text expected when a column is added while no search is running and the result list is
// visible.
const QString kAlertAfterSearch = QStringLiteral(
    "You will need to perform the search again to see the column(s) information you just "
    "added. \r\n\r\n(To very slightly speed up searchs never select Version, OS, Exe Type, or "
    "Type.)");
// The text expected when a column is added while the search criteria are locked by an active
// search.
const QString kAlertDuringSearch = QStringLiteral(
    "Since the search is currently active you will have to stop and restart it, to see "
    "column(s) you just selected.\r\n\r\n(To very slightly speed up searchs never select "
    "Version, OS, Exe Type, or Type.)");

// Adds helpers for the column boxes chkList_1 to chkList_24 and for counting prompts.
class frmOptionsTabsTest : public OptionsWindowFixture {
protected:
    QCheckBox* Column(int c) const { return Box(QStringLiteral("chkList_%1").arg(c)); }
    // Collects the numbers of ticked column boxes from 1 to 24, so a whole set can be compared at
    // once.
    std::set<int> TickedColumns() const {
        std::set<int> ticked;
        for (int c = 1; c <= 24; ++c) {
            if (Column(c)->isChecked()) {
                ticked.insert(c);
            }
        }
        return ticked;
    }
    // Each prompt shown through the fixture's prompter adds one entry to asked.
    int Messages() const { return static_cast<int>(prompter.asked.size()); }
};

// ---------------------------------------------------------------- columns and quick sets

TEST_F(frmOptionsTabsTest, ColumnBoxesStandUnderTheirHeadingsWithTheirCaptions) {
    Open();
    EXPECT_EQ(Column(13)->text(), QStringLiteral("Target Arguments        (Command Line Options)"));
    EXPECT_EQ(Column(9)->text(), QStringLiteral("Path\\&Name"));
    EXPECT_EQ(Column(20)->toolTip(),
              QStringLiteral("**Makes sub folders excluded search slightly slower**"));
    EXPECT_EQ(Option("optSortBy", 9)->text(), QStringLiteral("Path\\Name"));
    EXPECT_EQ(Option("optSortBy", 24)->text(), QStringLiteral("Search for Entries"));
    // Within a heading the boxes stand one under the other in the heading's order.
    for (const ColumnHeadingGroup& group : ColumnHeadings()) {
        SCOPED_TRACE(group.caption);
        for (std::size_t i = 1; i < group.columns.size(); ++i) {
            const QWidget* above = Column(group.columns[i - 1]);
            const QWidget* below = Column(group.columns[i]);
            EXPECT_EQ(above->x(), below->x());
            EXPECT_LT(above->y(), below->y());
        }
    }
    // The quick sets, one under the other in the order 0, 1, 2, 5, 4 | 7, 8, 9, 6, 3.
    for (int i = 1; i < 10; ++i) {
        const QWidget* earlier = Option("optQuickList", kQuickSetDisplayOrder[i - 1]);
        const QWidget* later = Option("optQuickList", kQuickSetDisplayOrder[i]);
        EXPECT_TRUE(earlier->x() < later->x() ||
                    (earlier->x() == later->x() && earlier->y() < later->y()))
            << i;
    }
    EXPECT_EQ(Option("optQuickList", 9)->text(), QStringLiteral("L&oad Pla&ylist Mode"));
    EXPECT_EQ(Option("optQuickList", 9)->toolTip(), QStringLiteral("Quick selects."));
}

// Every quick set is clicked in turn without reopening, so each set must also untick the columns
// the previous set had ticked.
TEST_F(frmOptionsTabsTest, EachQuickSetTicksExactlyItsColumns) {
    Open();
    for (int k = 0; k < kQuickSetCount; ++k) {
        SCOPED_TRACE(k);
        Click(Option("optQuickList", k));
        const auto& columns = QuickColumnSets()[k].columns;
        EXPECT_EQ(TickedColumns(), std::set<int>(columns.begin(), columns.end()));
        for (int c = 1; c <= 24; ++c) {
            // After a set, each ticked column is red, each unticked one black, and only ticked
            // columns have an enabled sort option.
            EXPECT_EQ(Caption(Column(c)), Column(c)->isChecked() ? kRedCaption : kBlackCaption)
                << c;
            EXPECT_EQ(Enabled(Option("optSortBy", c)), Column(c)->isChecked()) << c;
        }
        for (int j = 0; j < kQuickSetCount; ++j) {
            EXPECT_EQ(Caption(Option("optQuickList", j)), j == k ? kRedCaption : kBlackCaption)
                << j;
        }
        // The set stays chosen while it changes boxes; the Path column counts as off after
        // every set but "All", even when the set shows it.
        EXPECT_TRUE(Option("optQuickList", k)->isChecked());
        EXPECT_EQ(state.columns.blnPathColumnOff, k != 0);
    }
    // A box changed by hand deselects the set; the Path box sets the flag both ways.
    Click(Column(8));
    EXPECT_EQ(Column(8)->isChecked(), false);
    EXPECT_TRUE(state.columns.blnPathColumnOff);
    for (int j = 0; j < kQuickSetCount; ++j) {
        EXPECT_FALSE(Option("optQuickList", j)->isChecked());
        EXPECT_EQ(Caption(Option("optQuickList", j)), kBlackCaption);
    }
    Click(Column(8));
    EXPECT_FALSE(state.columns.blnPathColumnOff);
}

// Each case loads a set of shown columns and host conditions, performs clicks, and lists the
// messages expected in order.
TEST_F(frmOptionsTabsTest, TheColumnMessage) {
    struct Step {
        enum Kind { QuickSet, Box } kind;
        int index;
    };
    struct Case {
        const char* what;
        std::vector<int> shownAtStart;
        bool includeSubFolders;
        bool listVisible;
        bool searchActive;
        bool warningOff;
        std::vector<Step> steps;
        std::vector<QString> messages;  // in order
    };
    // All 24 columns as the starting set, so no quick set can turn on a column that is not already
    // shown.
    std::vector<int> all(24);
    std::iota(all.begin(), all.end(), 1);
    // Trace of "a raised flag": set 1 shows the message, set 8 shows it again, and the hand tick
    // of column 5 shows none, giving two. In "Simple lowers the flag again", set 4 lies between,
    // so the tick of column 5 shows the second message.
    const std::vector<Case> cases = {
        {"a set turning on Type",
         {},
         false,
         true,
         false,
         false,
         {{Step::QuickSet, 1}},
         {kAlertAfterSearch}},
        {"a set turning on three slow columns shows it once",
         {},
         false,
         true,
         false,
         false,
         {{Step::QuickSet, 0}},
         {kAlertAfterSearch}},
        {"Type already on", all, false, true, false, false, {{Step::QuickSet, 1}}, {}},
        {"Simple and playlist never",
         {},
         false,
         true,
         false,
         false,
         {{Step::QuickSet, 4}, {Step::QuickSet, 9}},
         {}},
        {"folder counts while subfolders are included",
         {},
         true,
         true,
         false,
         false,
         {{Step::QuickSet, 3}},
         {}},
        {"folder counts without subfolders",
         {},
         false,
         true,
         false,
         false,
         {{Step::QuickSet, 3}},
         {kAlertAfterSearch}},
        {"a raised flag: every later set ends with the message, a hand tick shows none",
         {},
         false,
         true,
         false,
         false,
         {{Step::QuickSet, 1}, {Step::QuickSet, 8}, {Step::Box, 5}},
         {kAlertAfterSearch, kAlertAfterSearch}},
        {"Simple lowers the flag again",
         {},
         false,
         true,
         false,
         false,
         {{Step::QuickSet, 1}, {Step::QuickSet, 4}, {Step::Box, 5}},
         {kAlertAfterSearch, kAlertAfterSearch}},
        {"hand tick of a folder count",
         {},
         false,
         true,
         false,
         false,
         {{Step::Box, 20}},
         {kAlertAfterSearch}},
        {"hand tick of a folder count with subfolders",
         {},
         true,
         true,
         false,
         false,
         {{Step::Box, 21}},
         {}},
        {"no search and no list", {}, false, false, false, false, {{Step::QuickSet, 0}}, {}},
        {"warning off in the window", {}, false, true, false, true, {{Step::QuickSet, 0}}, {}},
        {"during a search", {}, false, false, true, false, {{Step::Box, 3}}, {kAlertDuringSearch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears every column first and ticks only the case's starting columns, so the message
        // depends on these alone.
        state.options.blnListItems.fill(false);
        for (int column : c.shownAtStart) {
            state.options.blnListItems[column] = true;
        }
        // The result list visibility and the criteria lock choose between the two messages, and
        // the subfolder box decides whether folder-count columns count.
        host.includeSubFoldersTicked = c.includeSubFolders;
        host.resultListVisible = c.listVisible;
        host.criteriaLocked = c.searchActive;
        prompter.asked.clear();
        delete window.data();
        Open();
        // The warning box is ticked in the window before any step, so the steps run with the
        // warning already off.
        if (c.warningOff) {
            Click(Box(QStringLiteral("chkNoColumnWarning")));
        }
        // Queues one OK answer for each expected message before the clicks, so every message box
        // that appears gets an answer.
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            prompter.Answer(vbOK);
        }
        for (const Step& step : c.steps) {
            if (step.kind == Step::QuickSet) {
                Click(Option("optQuickList", step.index));
            } else {
                Click(Column(step.index));
            }
        }
        // The count is asserted first, so indexing asked below cannot go past its end.
        ASSERT_EQ(Messages(), static_cast<int>(c.messages.size()));
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(prompter.asked[i].text, c.messages[i]);
            EXPECT_EQ(prompter.asked[i].style, vbInformation);
            EXPECT_TRUE(prompter.asked[i].title.isEmpty());
        }
        // Leftover answers are dropped, so a case that shows fewer messages than queued cannot
        // pass its answers to the next case.
        prompter.answers.clear();
    }
}

// ---------------------------------------------------------------- the default sort

TEST_F(frmOptionsTabsTest, SortOptionColours) {
    // The default sort option is red. The option of the column the list is sorted by is blue,
    // unless it is the default too or has no option (keys 25 and 26).
    struct Case {
        const char* what;
        int listSortKey;
        int defaultSort;
        int clicked;  // -1: none
        int red;
        int blue;  // -1: none
    };
    // In the last case the click on option 5 leaves option 2 red, and no option turns blue because
    // key 25 has none.
    const std::vector<Case> cases = {
        {"list sorted by another column", 24, 0, -1, 0, 24},
        {"list sorted by the default", 3, 3, -1, 3, -1},
        {"a click on another option", 1, 0, 8, 8, 1},
        {"a click on the list's column", 8, 0, 8, 8, -1},
        {"list sorted by a column without option", 26, 2, -1, 2, -1},
        {"no colour change then", 25, 2, 5, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.columns.intSortKey = c.listSortKey;
        state.options.bytSortBy = static_cast<std::uint8_t>(c.defaultSort);
        delete window.data();
        Open();
        if (c.clicked >= 0) {
            Click(Option("optSortBy", c.clicked));
        }
        // Sort options run from 0 to 24, one more than the column boxes, because option 0 has no
        // column box.
        for (int i = 0; i <= 24; ++i) {
            const QColor expected = i == c.red    ? kRedCaption
                                    : i == c.blue ? kBlueCaption
                                                  : kBlackCaption;
            EXPECT_EQ(Caption(Option("optSortBy", i)), expected) << i;
        }
    }
}

// The default sort is column 5. Unticking that column must move the choice to option 0 and disable
// option 5.
TEST_F(frmOptionsTabsTest, UntickingTheDefaultSortColumnFallsBackToName) {
    state.options.bytSortBy = 5;
    Open();
    Click(Column(5));
    EXPECT_TRUE(Option("optSortBy", 0)->isChecked());
    EXPECT_FALSE(Enabled(Option("optSortBy", 5)));
    EXPECT_EQ(Caption(Option("optSortBy", 0)), kRedCaption);
    EXPECT_TRUE(Enabled(Option("optSortBy", 0)));
    // Option 0 stays chosen and enabled through a quick set, because only options 1 to 24 follow
    // their columns.
    Click(Option("optQuickList", 4));  // Simple: only column 9
    EXPECT_TRUE(Option("optSortBy", 0)->isChecked());
    for (int c = 1; c <= 24; ++c) {
        EXPECT_EQ(Enabled(Option("optSortBy", c)), c == 9) << c;
    }
}

// ---------------------------------------------------------------- attributes and Expert Mode

TEST_F(frmOptionsTabsTest, AttributeBoxesStepFromTheirValue) {
    // Expert Mode is on so the attribute boxes are enabled and can be clicked.
    state.options.blnAllowAll = true;
    Open();
    auto* hidden = Box(QStringLiteral("chkHidden"));
    EXPECT_EQ(Box(QStringLiteral("chk64"))->toolTip(), QLatin1String(kAttribBoxToolTip));
    EXPECT_TRUE(hidden->toolTip().isEmpty());
    struct Step {
        Qt::CheckState state;
        QColor caption;
    };
    // The order from unticked is ticked (red), then grey (black), then unticked (blue), then
    // ticked again. The final step checks that the cycle wraps.
    const std::vector<Step> cycle = {{Qt::Checked, kRedCaption},
                                     {Qt::PartiallyChecked, kBlackCaption},
                                     {Qt::Unchecked, kBlueCaption},
                                     {Qt::Checked, kRedCaption}};
    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "space bar" : "click");
        // Preset 1 leaves Hidden unticked, so each pass starts the cycle at the same point. Each
        // later step must deselect that preset.
        Click(Option("optAttribDef", 1));
        ASSERT_EQ(hidden->checkState(), Qt::Unchecked);
        for (const Step& step : cycle) {
            if (keyboard) {
                hidden->setFocus();
                QTest::keyClick(hidden, Qt::Key_Space);
            } else {
                Click(hidden);
            }
            EXPECT_EQ(hidden->checkState(), step.state);
            EXPECT_EQ(Caption(hidden), step.caption);
            EXPECT_FALSE(Option("optAttribDef", 1)->isChecked());
            EXPECT_EQ(Caption(Option("optAttribDef", 1)), kBlackCaption);
        }
    }
    // A preset's grey stays grey, and the next click goes on from there.
    Click(Option("optAttribDef", 0));
    auto* readOnly = Box(QStringLiteral("chkReadOnly"));
    EXPECT_EQ(readOnly->checkState(), Qt::PartiallyChecked);
    Click(readOnly);
    EXPECT_EQ(readOnly->checkState(), Qt::Unchecked);
    EXPECT_EQ(Caption(readOnly), kBlueCaption);
}

TEST_F(frmOptionsTabsTest, AttributePresets) {
    state.options.blnAllowAll = true;
    Open();
    // All ten attribute boxes. Only ReadOnly and Archive differ from the rest in some preset.
    const std::vector<const char*> boxes = {
        "chkReadOnly", "chkHidden", "chkSystem", "chkArchive", "chk64",
        "chk128",      "chk256",    "chk512",    "chkAlias",   "chkCompressed"};
    struct Case {
        int preset;
        Qt::CheckState readOnly, archive, others;
    };
    // Preset 0 greys all boxes. Preset 1 greys ReadOnly and Archive and unticks the rest. Preset 2
    // greys only Archive.
    for (const Case& c :
         std::vector<Case>{{0, Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::PartiallyChecked},
                           {1, Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::Unchecked},
                           {2, Qt::Unchecked, Qt::PartiallyChecked, Qt::Unchecked}}) {
        SCOPED_TRACE(c.preset);
        // Set without a click, so the preset must overwrite a box changed outside its own cycle.
        Box(QStringLiteral("chkHidden"))->setCheckState(Qt::Checked);  // changed by hand first
        Click(Option("optAttribDef", c.preset));
        for (const char* name : boxes) {
            const Qt::CheckState expected =
                QLatin1String(name) == QLatin1String("chkReadOnly")  ? c.readOnly
                : QLatin1String(name) == QLatin1String("chkArchive") ? c.archive
                                                                     : c.others;
            EXPECT_EQ(Box(QLatin1String(name))->checkState(), expected) << name;
            EXPECT_EQ(Caption(Box(QLatin1String(name))),
                      expected == Qt::PartiallyChecked ? kBlackCaption : kBlueCaption)
                << name;
        }
        // Exactly the clicked preset is chosen and red.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Option("optAttribDef", k)->isChecked(), k == c.preset);
            EXPECT_EQ(Caption(Option("optAttribDef", k)),
                      k == c.preset ? kRedCaption : kBlackCaption);
        }
    }
}

TEST_F(frmOptionsTabsTest, ExpertModeOffAndOnAgain) {
    state.options.blnAllowAll = true;
    state.options.bytReadOnly = AttribChecked;
    state.options.bytHidden = AttribGrey;
    state.options.blnAllowUserSelectSubfolders = true;
    Open();
    // Loaded with Expert Mode on: the stored states, no preset.
    EXPECT_EQ(Box(QStringLiteral("chkReadOnly"))->checkState(), Qt::Checked);
    EXPECT_FALSE(Option("optAttribDef", 2)->isChecked());
    auto* allowAll = Box(QStringLiteral("chkAllowAll"));
    EXPECT_EQ(Caption(allowAll), kRedCaption);

    // Shows the General tab before the click, because the subfolder boxes checked below live
    // there.
    ShowTab(3);
    Click(allowAll);
    EXPECT_EQ(Caption(allowAll), kBlackCaption);
    // Turning Expert Mode off forces the same states as preset 2 and disables the boxes, so the
    // loaded Checked and grey states are lost.
    const std::vector<std::pair<const char*, Qt::CheckState>> safe = {
        {"chkReadOnly", Qt::Unchecked},
        {"chkHidden", Qt::Unchecked},
        {"chkArchive", Qt::PartiallyChecked},
        {"chkAlias", Qt::Unchecked},
        {"chk512", Qt::Unchecked}};
    for (const auto& [name, value] : safe) {
        EXPECT_EQ(Box(QLatin1String(name))->checkState(), value) << name;
        EXPECT_FALSE(Enabled(Box(QLatin1String(name)))) << name;
    }
    EXPECT_TRUE(Option("optAttribDef", 2)->isChecked());
    EXPECT_EQ(Caption(Option("optAttribDef", 2)), kRedCaption);
    EXPECT_FALSE(Enabled(Option("optAttribDef", 0)));
    struct Expected {
        const char* name;
        bool ticked, enabled;
        QColor caption;
    };
    // Without Expert Mode, both subfolder boxes are cleared and disabled, and automatic options
    // are ticked, red and locked.
    const std::vector<Expected> general = {
        {"chkAllowUserSelectSubfolders", false, false, kBlackCaption},
        {"chkDefaultToIncludeSubfolders", false, false, kBlackCaption},
        {"chkAutoOptions", true, false, kRedCaption},
    };
    for (const Expected& b : general) {
        EXPECT_EQ(this->Box(QLatin1String(b.name))->isChecked(), b.ticked) << b.name;
        EXPECT_EQ(Enabled(this->Box(QLatin1String(b.name))), b.enabled) << b.name;
        EXPECT_EQ(Caption(this->Box(QLatin1String(b.name))), b.caption) << b.name;
    }
    EXPECT_FALSE(this->Box(QStringLiteral("chkAllowDelete"))->isChecked());
    EXPECT_FALSE(this->Box(QStringLiteral("chkAllowMove"))->isChecked());
    EXPECT_FALSE(Enabled(Control<QGroupBox>(QStringLiteral("fraAllowSystemHidden"))));

    // On again: nothing changes state; the System/Hidden boxes stay disabled.
    Click(allowAll);
    EXPECT_EQ(this->Box(QStringLiteral("chkReadOnly"))->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Option("optAttribDef", 2)->isChecked());
    EXPECT_TRUE(Enabled(this->Box(QStringLiteral("chkReadOnly"))));
    // Automatic options can be changed again. The default-include box stays disabled because
    // "allow subfolders" is still unticked.
    EXPECT_TRUE(Enabled(this->Box(QStringLiteral("chkAutoOptions"))));
    EXPECT_FALSE(Enabled(this->Box(QStringLiteral("chkDefaultToIncludeSubfolders"))));
    EXPECT_TRUE(Enabled(Control<QGroupBox>(QStringLiteral("fraAllowSystemHidden"))));
    // The move, overwrite and delete boxes stay disabled even though their group is enabled again.
    for (const char* name : {"chkAllowMove", "chkAllowOverwrite", "chkAllowDelete"}) {
        EXPECT_FALSE(Enabled(this->Box(QLatin1String(name)))) << name;
    }
}

// ---------------------------------------------------------------- general, logging, link files

TEST_F(frmOptionsTabsTest, TheSubfolderChain) {
    // Expert Mode is on so all three subfolder boxes can be clicked.
    state.options.blnAllowAll = true;
    Open();
    ShowTab(3);
    auto* allow = Box(QStringLiteral("chkAllowUserSelectSubfolders"));
    auto* byDefault = Box(QStringLiteral("chkDefaultToIncludeSubfolders"));
    auto* automatic = Box(QStringLiteral("chkAutoOptions"));
    struct Step {
        QCheckBox* clicked;
        bool allow, byDefault, automatic, byDefaultEnabled;
        // The count of ShowSizeBox calls is cumulative from opening, because host calls are never
        // cleared in this test.
        int sizeBoxShown;  // calls so far
    };
    // Trace: unticking automatic ticks "allow" and enables "by default" (first size box call).
    // Ticking "by default" changes nothing else. Unticking "allow" clears and disables "by
    // default" and ticks automatic again. Unticking automatic once more gives the second call.
    const std::vector<Step> steps = {
        {automatic, true, false, false, true, 1},
        {byDefault, true, true, false, true, 1},
        {allow, false, false, true, false, 1},
        {automatic, true, false, false, true, 2},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        Click(s.clicked);
        EXPECT_EQ(allow->isChecked(), s.allow);
        EXPECT_EQ(byDefault->isChecked(), s.byDefault);
        EXPECT_EQ(automatic->isChecked(), s.automatic);
        EXPECT_EQ(Enabled(byDefault), s.byDefaultEnabled);
        for (QCheckBox* box : {allow, byDefault, automatic}) {
            EXPECT_EQ(Caption(box), box->isChecked() ? kRedCaption : kBlackCaption);
        }
        EXPECT_EQ(host.Calls(QStringLiteral("ShowSizeBox")).size(), s.sizeBoxShown);
    }
}

TEST_F(frmOptionsTabsTest, AutomaticModeAndTheLogBoxes) {
    // The logging boxes are on tab 5.
    Open();
    ShowTab(5);
    auto* automatic = Box(QStringLiteral("chkAutoMode"));
    auto* fileLog = Box(QStringLiteral("chkFileLog"));
    auto* errorLog = Box(QStringLiteral("chkErrorLog"));
    // The file log is unticked first, so the test can see automatic mode tick it again.
    Click(fileLog);
    EXPECT_EQ(Caption(fileLog), kBlackCaption);
    // Automatic mode forces both logs on and locks them, and notifies the action window once.
    Click(automatic);
    EXPECT_EQ(Caption(automatic), kRedCaption);
    EXPECT_TRUE(fileLog->isChecked());
    EXPECT_EQ(Caption(fileLog), kRedCaption);
    EXPECT_FALSE(Enabled(fileLog));
    EXPECT_TRUE(errorLog->isChecked());
    EXPECT_FALSE(Enabled(errorLog));
    EXPECT_EQ(host.Calls(QStringLiteral("EnableActionWindowAsk")).size(), 1);
    // Turning automatic mode off unlocks the file log but leaves it ticked. The error log stays
    // ticked and disabled.
    Click(automatic);
    EXPECT_EQ(Caption(automatic), kBlackCaption);
    EXPECT_TRUE(Enabled(fileLog));
    EXPECT_TRUE(fileLog->isChecked());
    EXPECT_FALSE(Enabled(errorLog));
    EXPECT_TRUE(errorLog->isChecked());
}

TEST_F(frmOptionsTabsTest, EnvironmentVariablesAndTheirRebuild) {
    Open();
    ShowTab(6);
    auto* convert = Box(QStringLiteral("chkAutoEnvVar"));
    auto* remove = Box(QStringLiteral("chkRemoveEnvVar"));
    auto* list = Control<QTreeWidget>(QStringLiteral("lstMain"));
    auto* label = Control<QLabel>(QStringLiteral("lblIncludeEnvVar"));
    auto* rebuild = Control<QPushButton>(QStringLiteral("cmdRebuildEnvVar"));
    // The variable list starts hidden, with the headers "env var" and "path".
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("env var"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("path"));

    // Removing and converting variables exclude each other. Ticking convert unticks and hides the
    // remove box, shows the list, its label and Rebuild, and unticking convert shows the remove
    // box again, still unticked.
    Click(remove);
    EXPECT_EQ(Caption(remove), kRedCaption);
    Click(convert);
    EXPECT_EQ(Caption(convert), kRedCaption);
    EXPECT_FALSE(list->isHidden());
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(rebuild->isEnabled());
    EXPECT_FALSE(remove->isChecked());
    EXPECT_TRUE(remove->isHidden());
    Click(convert);
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(rebuild->isEnabled());
    EXPECT_FALSE(remove->isHidden());
    EXPECT_FALSE(remove->isChecked());

    // The rebuild reads the environment again and ticks every row; the option goes off at once.
    Click(convert);
    // Set directly so the test can see the rebuild turn the option off in state while the box
    // stays ticked.
    state.options.blnAutoEnvVar = true;
    // Only PICTURES gets a folder added to the tree; NOWHERE points at a path that is never
    // created.
    env.system = {{QStringLiteral("PICTURES"), tree.AddFolder(QStringLiteral("pictures"))},
                  {QStringLiteral("NOWHERE"), tree.path(QStringLiteral("missing"))}};
    ASSERT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    Click(rebuild);
    EXPECT_FALSE(state.options.blnAutoEnvVar);
    EXPECT_TRUE(convert->isChecked());
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("PICTURES"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked) << i;
    }
    // The rebuilt rows are ticked, but the include flags in state are all false, so the ticks are
    // not written into the flags.
    EXPECT_EQ(state.envVars.blnEnvVarInclude, (std::vector<bool>{false, false, false}));

    // Cancel keeps the rebuilt table and shows the option as the rebuild left it.
    Click(Control<QPushButton>(QStringLiteral("cmdCancel")));
    EXPECT_FALSE(convert->isChecked());
    EXPECT_EQ(state.envVars.bytEnvVarCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Unchecked) << i;
    }
}

// ---------------------------------------------------------------- default search folders

TEST_F(frmOptionsTabsTest, EditedSlotsAreStoredWhenLeftAndSurviveCancel) {
    Open();
    ShowTab(2);
    auto* title = Edit(QStringLiteral("lblDefFolder"));
    auto* folder = Edit(QStringLiteral("txtDefFolder"));
    // Slot 0's title cannot be edited.
    EXPECT_TRUE(title->isReadOnly());
    EXPECT_EQ(title->text(), QStringLiteral("Default Search Folder"));

    // Choosing another slot makes the title editable and gives it the focus with a yellow
    // background; leaving it turns the background white.
    Click(Option("optDefSearchFolder", 3));
    EXPECT_FALSE(title->isReadOnly());
    EXPECT_EQ(window->focusWidget(), title);
    EXPECT_EQ(Background(title), QColor(255, 255, 0));
    folder->setFocus();
    EXPECT_EQ(Background(title), QColor(255, 255, 255));
    QTest::keyClicks(folder, QStringLiteral("/srv/x"));
    // Leaving the folder edit stores the slot. A slot without a title gets "(Untitled)", stored
    // with one space on each side.
    Control<QPushButton>(QStringLiteral("cmdBrowse"))->setFocus();
    EXPECT_EQ(title->text(), QStringLiteral("(Untitled)"));
    EXPECT_EQ(Option("optDefSearchFolder", 3)->text(), QStringLiteral("(Untitled)"));
    EXPECT_EQ(state.options.strDefSearchFolder[3], QStringLiteral("/srv/x"));
    EXPECT_EQ(state.options.strDefSearchFolderTitle[3], QStringLiteral(" (Untitled) "));

    // Clearing the title and leaving it leaves the slot without a caption.
    title->setFocus();
    title->clear();
    folder->setFocus();
    // An empty title is stored as two spaces and shows as no caption.
    EXPECT_EQ(state.options.strDefSearchFolderTitle[3], QStringLiteral("  "));
    EXPECT_EQ(Option("optDefSearchFolder", 3)->text(), QString());
    QTest::keyClicks(title, QStringLiteral("Scans"));
    // Moving the focus to Cancel with a mouse reason leaves the title and stores "Scans". Cancel
    // then writes no option file, but the slot in state keeps the new title for the next opening.
    Control<QPushButton>(QStringLiteral("cmdCancel"))->setFocus(Qt::MouseFocusReason);
    Click(Control<QPushButton>(QStringLiteral("cmdCancel")));
    EXPECT_FALSE(QFile::exists(state.paths.strOptionFile));

    Open();
    EXPECT_EQ(Option("optDefSearchFolder", 3)->text(), QStringLiteral("Scans"));
    Click(Option("optDefSearchFolder", 3));
    EXPECT_EQ(folder->text(), QStringLiteral("/srv/x"));
    EXPECT_EQ(title->text(), QStringLiteral("Scans"));
}

TEST_F(frmOptionsTabsTest, BrowseAddsABarAndTheChosenFolder) {
    Open();
    ShowTab(2);
    auto* folder = Edit(QStringLiteral("txtDefFolder"));
    auto* browse = Control<QPushButton>(QStringLiteral("cmdBrowse"));
    EXPECT_EQ(browse->text(), QStringLiteral("Browse"));
    EXPECT_EQ(browse->toolTip(), QStringLiteral("Browse for the selected search folder"));
    // Slot 5 starts with no folder.
    Click(Option("optDefSearchFolder", 5));
    struct Case {
        QString answer;
        QString folder;
    };
    // Trace: the first answer gives "|root". An empty answer (Cancel) changes nothing. "/srv/b" is
    // appended after another bar. An answer containing a bar is not added.
    const std::vector<Case> cases = {
        {tree.root(), QLatin1Char('|') + tree.root()},
        {QString(), QLatin1Char('|') + tree.root()},  // Cancel
        {QStringLiteral("/srv/b"), QLatin1Char('|') + tree.root() + QStringLiteral("|/srv/b")},
        {QStringLiteral("/srv/a|b"), QLatin1Char('|') + tree.root() + QStringLiteral("|/srv/b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        host.browseAnswers = {c.answer};
        Click(browse);
        EXPECT_EQ(folder->text(), c.folder);
        EXPECT_EQ(state.options.strDefSearchFolder[5], c.folder);
    }
    // GetBrowseFolder is called with an empty first argument and the title "Select folder".
    EXPECT_EQ(host.Calls(QStringLiteral("GetBrowseFolder")).first(),
              QStringLiteral("GetBrowseFolder(, Select folder)"));
    EXPECT_EQ(state.options.strDefSearchFolderTitle[5], QStringLiteral(" (Untitled) "));
}

TEST_F(frmOptionsTabsTest, BoxesDropTheKeysTheyDoNotTake) {
    Open();
    ShowTab(2);
    // Slot 1 is chosen so its title can be edited.
    Click(Option("optDefSearchFolder", 1));
    struct Case {
        const char* box;
        int tab;
        QString typed;
        QString kept;
    };
    // The folder edit drops * ? < > and double quotes but keeps the bar, colon and backslash. The
    // title drops &, [ and double quotes but keeps '/'. The time box keeps only digits and the
    // point.
    const std::vector<Case> cases = {
        {"txtDefFolder", 2, QStringLiteral("/a*b?c<d>e\"f|g:\\h"), QStringLiteral("/abcdef|g:\\h")},
        {"lblDefFolder", 2, QStringLiteral("A&B[C\"D/E"), QStringLiteral("ABCD/E")},
        {"txtDefTime", 7, QStringLiteral("1a2.5 b"), QStringLiteral("12.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Each box is typed into on its own tab; the time box is on tab 7.
        ShowTab(c.tab);
        auto* box = Edit(QLatin1String(c.box));
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.kept);
    }
}

TEST_F(frmOptionsTabsTest, ObjectKindCaptions) {
    Open();
    ShowTab(2);
    // Clicking options 4, 1 and 0 in turn checks that only the clicked object kind is red each
    // time.
    for (int k : {4, 1, 0}) {
        Click(Option("optFilesVsDirs", k));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Caption(Option("optFilesVsDirs", i)), i == k ? kRedCaption : kBlackCaption);
        }
    }
}

}  // namespace
}  // namespace korvane
