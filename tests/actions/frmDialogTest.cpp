/*
 * Drives the action window frmDialog through its real Qt widgets. Each test builds the window the
 * way start-up does (Load: Form_Load, then PreloadHidden), shows it for an action with Open, then
 * clicks, types and checks what is visible, ticked, enabled or red, along with the shared state
 * fields and the log. Widgets are found by object name, so those names are fixed by these tests.
 * The fixture points the destination history file and the first default search folder into the
 * temporary tree, installs a recording launcher and a host whose selection counts the tests set,
 * and answers prompts from the fake prompter's queue.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

#include "actions/ui/frmDialog.h"
#include "common/platform/Launcher.h"
#include "settings/HistoryLists.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

using test::ActionFixture;

// The caption colour the window uses to mark the chosen option or box; Red() compares against it.
const QColor kRed(255, 0, 0);

// Lets events run until the condition holds or a second has passed.
bool WaitUntil(const std::function<bool()>& condition) {
    // Waits at most 100 steps of 10 ms, processing events in between, so timer-driven work in the
    // window can run.
    for (int i = 0; i < 100 && !condition(); ++i) {
        QTest::qWait(10);
    }
    return condition();
}

// The main window's selection counters as the action window reads them.
struct FakeHost : ActionWindowHost {
    // Any text may be set here, including blank, as the refresh-interval test does.
    QString files;
    QString dirs;
    QString NumOfFilesSelectedCaption() const override { return files; }
    QString NumOfDirsSelectedCaption() const override { return dirs; }
};

// Owns one window at a time; Load replaces it, so a loop can start each case from a fresh window.
class frmDialogTest : public ActionFixture {
protected:
    // Runs before each test.
    void SetUp() override {
        state.platform.launcher = &launcher;
        state.paths.strDestHistoryFile =
            tree.path(QStringLiteral("data/KVFDFolderHistoryFile.txt"));
        // The trailing "/" is kept here; the first test shows the box displays this folder without
        // it.
        state.options.strDefSearchFolder[0] = tree.AddFolder(QStringLiteral("docs")) + "/";
        // No action is named, so the preload runs without one, as at start-up.
        state.action.strAction.clear();
    }
    // Hides a window that is still shown, so it does not stay open after the test.
    void TearDown() override {
        if (dialog) {
            dialog->hide();
        }
    }

    // The window as the start-up leaves it: loaded and preloaded hidden.
    frmDialog& Load() {
        // Replacing the pointer discards any earlier window.
        dialog = std::make_unique<frmDialog>(state, &host);
        EXPECT_TRUE(dialog->Form_Load());
        // Leaves the window loaded but not shown, as start-up does.
        dialog->PreloadHidden();
        return *dialog;
    }

    // A launcher showing the window for an action (without waiting: the test goes on).
    void Open(const QString& action) {
        // Hiding first makes show() a new showing even when the window is already visible, since
        // show() on a visible widget does nothing.
        dialog->hide();
        state.action.strAction = action;
        dialog->show();
    }

    // A missing widget is reported by name and returned as null.
    template <class T = QWidget>
    T* Find(const QString& name) const {
        auto* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QCheckBox* Box(const char* name) const { return Find<QCheckBox>(QString::fromLatin1(name)); }
    QRadioButton* To(int i) const { return Find<QRadioButton>(QStringLiteral("optTo_%1").arg(i)); }
    QRadioButton* Structure(int i) const {
        return Find<QRadioButton>(QStringLiteral("optStructure_%1").arg(i));
    }
    QComboBox* Dir() const { return Find<QComboBox>(QStringLiteral("cmbDir")); }
    // isVisibleTo reports whether the widget would be visible once the window is, so it can be
    // checked while the window is hidden.
    bool Shown(const QString& name) const { return Find(name)->isVisibleTo(dialog.get()); }
    // Compares the caption colour only, not the background.
    static bool Red(QWidget* widget) {
        return widget->palette().color(QPalette::WindowText) == kRed;
    }
    // Reads the root paths listed in the multiple-location tree, in display order.
    QStringList Roots() const {
        QStringList roots;
        auto* list = Find<QTreeWidget>(QStringLiteral("lstMulti"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            roots.push_back(list->topLevelItem(i)->text(0));
        }
        return roots;
    }
    // Clicks the centre of the file's row in the viewport, as a user would; exactly one item must
    // match the name.
    void PickMpl(const QString& name) {
        auto* files = Find<QListWidget>(QStringLiteral("filMultiPath"));
        const auto found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(found.front()).center());
    }

    // Records the programs the window starts and the editors it ends, instead of running them.
    RecordingLauncher launcher;
    FakeHost host;
    std::unique_ptr<frmDialog> dialog;
};

TEST_F(frmDialogTest, TheFirstShowingHasTheLoadDefaults) {
    // The file lists /mnt/b before /mnt/a, each followed by a time line, and ends with "*EOF".
    tree.AddFile(QStringLiteral("data/KVFDFolderHistoryFile.txt"),
                 "/mnt/b\r\n4/1/2026 8:00:00 AM\r\n/mnt/a\r\n4/2/2026 8:00:00 AM\r\n*EOF\r\n");
    Load();
    Open(QStringLiteral("Copy"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Action Form - Korvane v1.0.0"));
    EXPECT_TRUE(To(OneLocation)->isChecked());
    EXPECT_TRUE(Red(To(OneLocation)));
    EXPECT_FALSE(Red(To(MultipleLocations)));
    EXPECT_TRUE(Box("chkAsk")->isChecked());
    EXPECT_TRUE(Red(Box("chkAsk")));
    EXPECT_TRUE(Box("chkRenameEnd")->isChecked());
    EXPECT_FALSE(Box("chkRenameBeg")->isChecked());
    EXPECT_TRUE(Red(Find(QStringLiteral("lblRenameEnd"))));
    EXPECT_TRUE(Shown(QStringLiteral("lblRename")));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("txtRename"))->text(), QStringLiteral("_1"));
    EXPECT_TRUE(Box("chkAdd")->isChecked());
    EXPECT_TRUE(Box("chkAddBeg")->isChecked());
    EXPECT_TRUE(Box("chkComments")->isChecked());
    EXPECT_FALSE(Box("chkFindSimilar")->isChecked());
    EXPECT_TRUE(Structure(FolderToFolder)->isChecked());
    // The first default search folder, without its trailing "/".
    EXPECT_EQ(Dir()->currentText(), tree.path(QStringLiteral("docs")));
    // The list is the destination history as it stands: same items, same order.
    ASSERT_EQ(Dir()->count(), 2);
    // The box lists /mnt/a first although the file holds /mnt/b first: it shows the history as
    // loaded, not the file's line order.
    EXPECT_EQ(Dir()->itemText(0), QStringLiteral("/mnt/a"));
    EXPECT_EQ(Dir()->itemText(1), QStringLiteral("/mnt/b"));
    // With no insert policy and no completer, typed text is neither added to the list nor
    // completed by the box itself.
    EXPECT_EQ(Dir()->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(Dir()->completer(), nullptr);
    // The preload wrote nothing: no action was named then.
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(frmDialogTest, ThePreloadStaysHiddenAndAppliesNoLayout) {
    // Both flags are set beforehand so the test can show the preload clears them.
    state.action.blnActionDone = true;
    state.action.blnActionCancelled = true;
    Load();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(state.action.blnActionDone);
    EXPECT_FALSE(state.action.blnActionCancelled);
    // The preload records this window as the active form.
    EXPECT_EQ(state.strActiveForm, QStringLiteral("frmDialog"));
    EXPECT_EQ(Find<QLabel>(QStringLiteral("lblNumOfFilesSelected"))->text(), QStringLiteral("0"));
    EXPECT_EQ(Find<QLabel>(QStringLiteral("lblNumOfFoldersSelected"))->text(), QStringLiteral("0"));
    // This box stays hidden from the preload on, although the other controls remain as built.
    EXPECT_FALSE(Shown(QStringLiteral("chkFolderRename")));
    // No column was applied: every mode and both option frames are as built.
    for (int i = 0; i < 4; ++i) {
        // All four destination-mode buttons are still visible, which shows no action's layout was
        // applied.
        EXPECT_TRUE(To(i)->isVisibleTo(dialog.get())) << i;
    }
    EXPECT_TRUE(Shown(QStringLiteral("fraRenameOnly")));
    EXPECT_TRUE(Shown(QStringLiteral("chkAddEOF")));
}

// Each action's layout has one height, whichever showing it is: the first after the preload is
// as compact as a later one, with no room for controls the action hides.
TEST_F(frmDialogTest, EachActionHasTheSameHeightAtEveryShowing) {
    // Each action is checked on a fresh window, so its first showing is the first after the
    // preload.
    for (const char* action : {"Rename", "Copy", "Move", "Names Only"}) {
        SCOPED_TRACE(action);
        Load();
        Open(QString::fromLatin1(action));
        QApplication::processEvents();
        // The height after the first showing; the layout is expected to match sizeHint, with no
        // space kept for hidden controls.
        const int first = dialog->height();
        EXPECT_EQ(first, dialog->sizeHint().height());
        Open(QStringLiteral("Copy"));
        Open(QStringLiteral("Rename"));
        Open(QString::fromLatin1(action));
        QApplication::processEvents();
        // After showing Copy and Rename in between, the same action gets the same height again.
        EXPECT_EQ(dialog->height(), first);
        dialog->hide();
    }
}

TEST_F(frmDialogTest, ThePolicyBoxesKeepAtMostOneTickedFromEveryState) {
    // The four duplicate policies; index 3 is Ask, which the load leaves ticked.
    const char* boxes[] = {"chkOverWrite", "chkRename", "chkSkipAll", "chkAsk"};
    // From each state (none ticked, or one of the four) a click on each box.
    for (int from = -1; from < 4; ++from) {
        // Covers all 20 pairs: a starting state (none, or one of the four boxes) and the box then
        // clicked.
        for (int clicked = 0; clicked < 4; ++clicked) {
            SCOPED_TRACE(std::string("from ") + (from < 0 ? "none" : boxes[from]) + ", click " +
                         boxes[clicked]);
            Load();
            // Clicking Ask unticks it, so from none or any other box the test starts with Ask
            // clear.
            if (from != 3) {
                Box("chkAsk")->click();  // Ask is ticked after the load
            }
            // Then the starting box, if any, is ticked.
            if (from >= 0 && from != 3) {
                Box(boxes[from])->click();
            }
            // Moving the rename rule to the beginning lets the test see whether a handler put it
            // back at the end.
            Box("chkRenameBeg")->setChecked(true);  // the rule placed before the name
            Box(boxes[clicked])->click();

            // Clicking the box already ticked unticks it, leaving none; any other click leaves the
            // clicked box as the only tick.
            const bool nowTicked = from != clicked;
            for (int i = 0; i < 4; ++i) {
                const bool ticked = nowTicked && i == clicked;
                EXPECT_EQ(Box(boxes[i])->isChecked(), ticked) << boxes[i];
                EXPECT_EQ(Red(Box(boxes[i])), ticked) << boxes[i];
            }
            // Rename All (when ticked) and Ask (always) show the rule; the others hide it.
            const bool ruleShown = clicked == 3 || (clicked == 1 && nowTicked);
            // For example, from none a click on Rename All ticks it and shows the rule, while from
            // Rename All the same click unticks it and hides the rule; clicking Ask shows the rule
            // either way.
            EXPECT_EQ(Shown(QStringLiteral("chkRenameBeg")), ruleShown);
            EXPECT_EQ(Shown(QStringLiteral("lblRename")), ruleShown);
            EXPECT_EQ(Find(QStringLiteral("txtRename"))->isEnabled(), ruleShown);
            // The rule goes back after the name where a handler showing it ran, also the one
            // of an Ask that another box unticked.
            const bool reset = clicked == 3 || (clicked == 1 && nowTicked) || from == 3;
            // For example, from Ask a click on Skip All unticks Ask, and Ask's handler puts the
            // rule after the name again.
            EXPECT_EQ(Box("chkRenameEnd")->isChecked(), reset);
            EXPECT_EQ(Box("chkRenameBeg")->isChecked(), !reset);
            EXPECT_EQ(Red(Find(QStringLiteral("lblRenameEnd"))), reset);
            EXPECT_EQ(Red(Find(QStringLiteral("lblRenameBeg"))), !reset);
        }
    }
}

TEST_F(frmDialogTest, TheRenamePositionPairKeepsExactlyOneTicked) {
    Load();
    struct Step {
        const char* click;
        bool begAfter;
    };
    // After the load End is ticked.
    const Step steps[] = {
        {"chkRenameEnd", true},   // the ticked box: the tick moves to Beg
        {"chkRenameBeg", false},  // and back
        {"chkRenameBeg", true},   // the unticked one takes the tick
        {"chkRenameEnd", false},
    };
    // Each step starts from the state left by the step before, beginning with End ticked after the
    // load.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click);
        Box(step.click)->click();
        EXPECT_EQ(Box("chkRenameBeg")->isChecked(), step.begAfter);
        EXPECT_EQ(Box("chkRenameEnd")->isChecked(), !step.begAfter);
        EXPECT_EQ(Red(Find(QStringLiteral("lblRenameBeg"))), step.begAfter);
        EXPECT_EQ(Red(Find(QStringLiteral("lblRenameEnd"))), !step.begAfter);
    }
}

TEST_F(frmDialogTest, SimilarNamesShowTheDeviationAndLogEachClick) {
    Load();
    Open(QStringLiteral("Names Only"));
    // Ticking shows and enables the deviation field.
    Box("chkFindSimilar")->click();
    EXPECT_TRUE(Shown(QStringLiteral("lblDeviation")));
    EXPECT_TRUE(Shown(QStringLiteral("txtDeviation")));
    EXPECT_TRUE(Find(QStringLiteral("txtDeviation"))->isEnabled());
    Box("chkFindSimilar")->click();
    EXPECT_FALSE(Shown(QStringLiteral("lblDeviation")));
    EXPECT_FALSE(Shown(QStringLiteral("txtDeviation")));
    EXPECT_FALSE(Find(QStringLiteral("txtDeviation"))->isEnabled());
    // One log line per click, with wording that follows the new state.
    EXPECT_EQ(Entries(), (QStringList{" User selected to get similar named files.",
                                      " User selected to NOT get similar named files."}));
}

TEST_F(frmDialogTest, EachActionGetsItsLayout) {
    struct Case {
        const char* name;
        const char* action;
        // Runs after Load and before the case's own Open; some cases call Open themselves to leave
        // an earlier action's state.
        std::function<void()> before;  // what the previous actions left
        QStringList shown;
        QStringList hidden;
        std::function<void()> check;
    };
    // Used for cases that need no setup or no extra check.
    const auto none = [] {};
    const Case cases[] = {
        {"Move with Multiple Locations opens on One Location",
         "Move",
         [this] {
             // Copy first, because choosing Multiple Locations is done under an action that shows
             // that mode.
             Open(QStringLiteral("Copy"));
             To(MultipleLocations)->click();
         },
         {"optTo_0", "optTo_2", "optTo_3", "cmbDir", "cmdBrowse", "OKButton", "fraDuplicate",
          "lblIfDuplicate", "fraStructure"},
         {"optTo_1", "fraMultiple", "lstMulti", "chkAddEOF", "chkComments", "chkFindSimilar",
          "chkOverWrite", "fraRenameOnly", "chkFolderRename"},
         [this] {
             // Move hides Multiple Locations, so it opens on One Location even though Multiple
             // Locations was chosen before.
             EXPECT_TRUE(To(OneLocation)->isChecked());
             EXPECT_TRUE(state.actionWindow.blnActionIsMove);
         }},
        {"Move up the folder tree",
         "Move",
         [this] { To(UpFolderTree)->click(); },
         {"chkFolderRename", "lblFolderRename", "txtFolderTree", "OKButton"},
         {"cmbDir", "cmdBrowse"},
         [this] {
             // Moving up the tree ticks folder renaming, sets the levels to "1" and turns the
             // structure to none.
             EXPECT_TRUE(Box("chkFolderRename")->isChecked());
             EXPECT_EQ(Find<QLineEdit>(QStringLiteral("txtFolderTree"))->text(),
                       QStringLiteral("1"));
             EXPECT_TRUE(Structure(StructureNone)->isChecked());
         }},
        {"Move turns Overwrite All into Skip All",
         "Move",
         [this] { Box("chkOverWrite")->click(); },
         {"chkSkipAll"},
         {"chkOverWrite", "lblRename"},
         [this] {
             // Move has no Overwrite All: a tick there is turned into Skip All.
             EXPECT_TRUE(Box("chkSkipAll")->isChecked());
             EXPECT_FALSE(Box("chkOverWrite")->isChecked());
         }},
        {"Copy after that shows Overwrite All again, unticked",
         "Copy",
         [this] {
             // Overwrite All is ticked under Copy, then Move converts it to Skip All.
             Box("chkOverWrite")->click();
             Open(QStringLiteral("Move"));
         },
         {"chkOverWrite", "optTo_1", "cmbDir", "cmdBrowse"},
         {"optTo_2"},
         [this] {
             // Back under Copy, Overwrite All is shown but not ticked again; Skip All keeps its
             // tick, and the move flag is cleared.
             EXPECT_FALSE(Box("chkOverWrite")->isChecked());
             EXPECT_TRUE(Box("chkSkipAll")->isChecked());
             EXPECT_FALSE(state.actionWindow.blnActionIsMove);
         }},
        {"Copy after a move up the tree opens on One Location",
         "Copy",
         [this] {
             // Up the folder tree is chosen under Move; Copy has no such mode and falls back to
             // One Location.
             Open(QStringLiteral("Move"));
             To(UpFolderTree)->click();
         },
         {"cmbDir", "cmdBrowse"},
         {"chkFolderRename", "txtFolderTree"},
         [this] { EXPECT_TRUE(To(OneLocation)->isChecked()); }},
        {"Copy to several locations empties a full path and waits for a list",
         "Copy",
         [this] {
             To(MultipleLocations)->click();
             // A full path in the box is emptied when the window reopens in Multiple Locations,
             // and OK stays hidden until a list file is picked.
             Dir()->setEditText(tree.path(QStringLiteral("docs")));
         },
         {"fraMultiple", "cmbDir", "cmdBrowse"},
         {"OKButton"},
         [this] { EXPECT_EQ(Dir()->currentText(), QString()); }},
        {"Copy to several locations keeps a part of a path",
         "Copy",
         [this] {
             To(MultipleLocations)->click();
             // A path part such as "/Music" is kept, since in this mode it is placed below each
             // listed root.
             Dir()->setEditText(QStringLiteral("/Music"));
         },
         {},
         {},
         [this] { EXPECT_EQ(Dir()->currentText(), QStringLiteral("/Music")); }},
        {"Names Only: the list options",
         "Names Only",
         [this] { To(SpecialRule)->click(); },
         {"chkAddEOF", "chkComments", "chkFindSimilar", "cmbDir", "cmdBrowse", "OKButton"},
         {"optTo_0", "optTo_1", "optTo_2", "optTo_3", "fraDuplicate", "lblIfDuplicate",
          "fraStructure", "fraRenameOnly", "lblDeviation", "txtDeviation"},
         [this] {
             // Names Only hides every mode button yet resets the mode to One Location and the
             // structure to none.
             EXPECT_TRUE(To(OneLocation)->isChecked());
             EXPECT_TRUE(Structure(StructureNone)->isChecked());
         }},
        {"Names Only with similar names ticked shows the deviation",
         "Names Only",
         [this] { Box("chkFindSimilar")->setChecked(true); },
         {"lblDeviation", "txtDeviation"},
         {},
         none},
        {"MakeFolders has no end mark",
         "MakeFolders",
         none,
         {"cmbDir"},
         {"chkAddEOF", "chkComments"},
         none},
        {"CreateHTML has no end mark", "CreateHTML", none, {}, {"chkAddEOF"}, none},
        {"Target Paths has no playlist options",
         "Target Paths",
         none,
         {"chkAddEOF"},
         {"chkComments", "chkFindSimilar"},
         none},
        {"Rename",
         "Rename",
         none,
         {"fraRenameOnly", "OKButton"},
         {"cmbDir", "cmdBrowse", "fraDuplicate", "fraStructure", "chkAddEOF"},
         none},
        {"RenameAsTitle takes no destination",
         "RenameAsTitle",
         none,
         {},
         {"cmbDir", "cmdBrowse", "fraRenameOnly"},
         none},
        {"RenameFromTextFile takes its list",
         "RenameFromTextFile",
         none,
         {"cmbDir", "cmdBrowse"},
         {},
         none},
        {"Copy and rename as folder name",
         "CopyRenameAsFolderName",
         none,
         {"lblFolderTree", "txtFolderTree", "fraDuplicate", "chkOverWrite", "cmbDir", "cmdBrowse"},
         {"fraStructure", "optTo_0"},
         [this] { EXPECT_FALSE(state.actionWindow.blnActionIsMove); }},
        {"Automated move",
         "Automated Move",
         [this] { Box("chkOverWrite")->click(); },
         {"optTo_0", "fraDuplicate", "fraStructure", "OKButton"},
         {"optTo_1", "optTo_2", "optTo_3", "fraMultiple", "chkComments", "chkFindSimilar",
          "cmdBrowse", "chkOverWrite"},
         [this] {
             // Automated Move counts as a move, and a ticked Overwrite All becomes Skip All, as
             // for a plain Move.
             EXPECT_TRUE(state.actionWindow.blnActionIsMove);
             EXPECT_TRUE(Box("chkSkipAll")->isChecked());
         }},
        {"Automated playlist keeps the list options as they were",
         "Automated Playlist Gen",
         [this] { Open(QStringLiteral("Names Only")); },
         {"chkComments"},
         {},
         [this] { EXPECT_FALSE(state.actionWindow.blnActionIsMove); }},
    };
    // Each case loads a fresh window, so no case inherits another case's state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        c.before();
        // The action's layout is applied when the window is shown.
        Open(QString::fromLatin1(c.action));
        for (const QString& name : c.shown) {
            EXPECT_TRUE(Shown(name)) << name.toStdString();
        }
        for (const QString& name : c.hidden) {
            EXPECT_FALSE(Shown(name)) << name.toStdString();
        }
        // Extra checks that a visibility list cannot express.
        c.check();
    }
}

TEST_F(frmDialogTest, AutomaticModeNeverLeavesAskTickedForAnAction) {
    struct Case {
        const char* action;
        const char* ticked;
    };
    const Case cases[] = {{"Copy", "chkRename"},
                          {"Move", "chkSkipAll"},
                          {"CopyRenameAsFolderName", "chkSkipAll"},
                          {"Automated Move", "chkSkipAll"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The window is loaded in manual mode, so Ask starts ticked; auto mode is turned on only
        // before the showing.
        state.options.blnAutoMode = false;
        Load();  // Ask ticked
        state.options.blnAutoMode = true;
        // The showing replaces Ask with Rename All for Copy and with Skip All for the move-type
        // actions.
        Open(QString::fromLatin1(c.action));
        EXPECT_TRUE(Box(c.ticked)->isChecked());
        EXPECT_FALSE(Box("chkAsk")->isChecked());
        EXPECT_FALSE(Box("chkAsk")->isEnabled());
        // Re-enabling after an action leaves Ask disabled while auto mode is on.
        dialog->ReEnableFormForAction();
        EXPECT_FALSE(Box("chkAsk")->isEnabled());  // still nobody there to answer
        state.options.blnAutoMode = false;
        // Once auto mode is off, the same call enables Ask again.
        dialog->ReEnableFormForAction();
        EXPECT_TRUE(Box("chkAsk")->isEnabled());
    }
}

TEST_F(frmDialogTest, PlaylistModeHasNoFolderToFolder) {
    Load();
    Open(QStringLiteral("Copy"));
    EXPECT_TRUE(Structure(FolderToFolder)->isChecked());
    // In playlist mode the next showing switches the structure to none and disables Folder to
    // Folder.
    state.automation.blnPlaylistMode = true;
    Open(QStringLiteral("Copy"));
    EXPECT_TRUE(Structure(StructureNone)->isChecked());
    EXPECT_TRUE(Red(Structure(StructureNone)));
    EXPECT_FALSE(Red(Structure(FolderToFolder)));
    EXPECT_FALSE(Structure(FolderToFolder)->isEnabled());
    // One Location chosen in playlist mode keeps to none.
    To(SpecialRule)->click();
    // Choosing One Location, which normally restores Folder to Folder, keeps none while playlist
    // mode is on.
    To(OneLocation)->click();
    EXPECT_TRUE(Structure(StructureNone)->isChecked());
    // With playlist mode off, the next showing enables Folder to Folder again.
    state.automation.blnPlaylistMode = false;
    Open(QStringLiteral("Move"));
    EXPECT_TRUE(Structure(FolderToFolder)->isEnabled());
}

TEST_F(frmDialogTest, EachDestinationModeReshapesTheWindowAndLogsIts) {
    struct Case {
        int mode;
        bool autoMode;
        const char* action;
        const char* policy;
        const char* ending;
        QStringList shown;
        QStringList hidden;
        int structure;
    };
    // For each mode, manual or automatic, under Copy or Move: the expected policy box, the log
    // ending, the controls shown or hidden, and the structure.
    const Case cases[] = {
        {OneLocation,
         false,
         "Copy",
         "chkAsk",
         " objects into one location folder.",
         {"cmbDir", "OKButton", "cmdBrowse"},
         {"fraMultiple", "lstMulti", "txtFolderTree"},
         FolderToFolder},
        {OneLocation,
         true,
         "Move",
         "chkSkipAll",
         " objects into one location folder.",
         {},
         {},
         FolderToFolder},
        {OneLocation,
         true,
         "Copy",
         "chkRename",
         " objects into one location folder.",
         {},
         {},
         FolderToFolder},
        {MultipleLocations,
         false,
         "Copy",
         "chkAsk",
         " objects into multiple location folders.",
         {"fraMultiple", "cmbDir"},
         {"lstMulti", "OKButton", "cmdBrowse"},
         FolderToFolder},
        {MultipleLocations,
         true,
         "Copy",
         "chkRename",
         " objects into multiple location folders.",
         {},
         {},
         FolderToFolder},
        {UpFolderTree,
         false,
         "Move",
         "chkAsk",
         " objects up the folder tree.",
         {"lblFolderTree", "txtFolderTree", "chkFolderRename", "lblFolderRename", "OKButton"},
         {"cmbDir", "cmdBrowse", "fraMultiple"},
         StructureNone},
        {UpFolderTree,
         true,
         "Move",
         "chkSkipAll",
         " objects up the folder tree.",
         {},
         {},
         StructureNone},
        {SpecialRule,
         false,
         "Copy",
         "chkAsk",
         " objects into one folder each based on a special rule.",
         {"cmbDir", "cmdBrowse", "OKButton"},
         {"fraMultiple", "txtFolderTree"},
         StructureNone},
        {SpecialRule,
         true,
         "Move",
         "chkSkipAll",
         " objects into one folder each based on a special rule.",
         {},
         {},
         StructureNone},
        {SpecialRule,
         true,
         "Copy",
         "chkRename",
         " objects into one folder each based on a special rule.",
         {},
         {},
         StructureNone},
    };
    // Manual mode ends on Ask; in auto mode Copy gets Rename All and Move gets Skip All. Up the
    // folder tree and Special Rule set the structure to none and disable its frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " mode " + std::to_string(c.mode) +
                     (c.autoMode ? " automatic" : ""));
        Load();
        Open(QString::fromLatin1(c.action));
        // The folder One Location holds now, which it should get back at the end.
        const QString heldForOneLocation = Dir()->currentText();
        // Start from another mode with something in the box, so the click changes the mode.
        To(c.mode == SpecialRule ? UpFolderTree : SpecialRule)->click();
        // A rule-like text in the box, which must not survive the switch to the new mode.
        Dir()->setEditText(QStringLiteral("a rule*"));
        // Auto mode is turned on only now, so it affects the mode click but not the showing.
        state.options.blnAutoMode = c.autoMode;
        const qsizetype logged = Entries().size();
        // A value no mode sets, so the test can see the click rewrite it.
        state.actionWindow.intDestRootCount = 7;
        // This click alone must add exactly one log line, as checked at the end.
        To(c.mode)->click();

        EXPECT_EQ(state.actionWindow.bytDestinationMode, c.mode);
        // Multiple Locations starts with no roots until a list file is picked; every other mode
        // has one destination.
        EXPECT_EQ(state.actionWindow.intDestRootCount, c.mode == MultipleLocations ? 0 : 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Red(To(i)), i == c.mode);
        }
        EXPECT_TRUE(Box(c.policy)->isChecked());
        EXPECT_TRUE(Structure(c.structure)->isChecked());
        // Only modes with a single destination tree let the user pick a structure.
        EXPECT_EQ(Find(QStringLiteral("fraStructure"))->isEnabled(),
                  c.mode == OneLocation || c.mode == MultipleLocations);
        // A rule or bare name is no destination for the new mode; One Location gets back the
        // folder it held.
        EXPECT_EQ(Dir()->currentText(), c.mode == OneLocation ? heldForOneLocation : QString());
        for (const QString& name : c.shown) {
            EXPECT_TRUE(Shown(name)) << name.toStdString();
        }
        for (const QString& name : c.hidden) {
            EXPECT_FALSE(Shown(name)) << name.toStdString();
        }
        const QStringList entries = Entries();
        // One click gives exactly one line, " User selected to " followed by the action and the
        // mode's ending.
        ASSERT_EQ(entries.size(), logged + 1);
        EXPECT_EQ(entries.back(), " User selected to " + QString::fromLatin1(c.action) +
                                      QString::fromLatin1(c.ending));
        state.options.blnAutoMode = false;
    }
}

TEST_F(frmDialogTest, BackToOneLocationTheWindowHasItsHeightAndTheBoxItsFolder) {
    struct Case {
        int other;             // the mode chosen between
        const char* typed;     // typed into the box there
        const char* backHome;  // what the box holds back in One Location
    };
    // "/Kestrel" typed in Multiple Locations is a path, so One Location keeps it; a bare name, a
    // rule or an empty box gives back the folder held before.
    const Case cases[] = {
        {MultipleLocations, "", "/mnt/EXSTICK/Backup"},
        {MultipleLocations, "Kestrel", "/mnt/EXSTICK/Backup"},
        // A path typed there is a destination here too.
        {MultipleLocations, "/Kestrel", "/Kestrel"},
        {SpecialRule, "*200*", "/mnt/EXSTICK/Backup"},
        {UpFolderTree, "", "/mnt/EXSTICK/Backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.other) + " " + c.typed);
        Load();
        Open(QStringLiteral("Move"));
        ASSERT_TRUE(To(OneLocation)->isChecked());
        // Events are processed so the height is measured after the layout settles.
        Dir()->setEditText(QStringLiteral("/mnt/EXSTICK/Backup"));
        QApplication::processEvents();
        const int oneLocationHeight = dialog->height();

        // Switching to the other mode, then typing into its box.
        To(c.other)->click();
        Dir()->setEditText(QString::fromLatin1(c.typed));
        QApplication::processEvents();
        if (c.other == MultipleLocations) {
            // Multiple Locations adds the list controls, so the window grows.
            EXPECT_GT(dialog->height(), oneLocationHeight);  // for the lists
        }
        To(OneLocation)->click();
        QApplication::processEvents();

        // Back in One Location the window shrinks to its earlier height.
        EXPECT_EQ(dialog->height(), oneLocationHeight);
        EXPECT_EQ(Dir()->currentText(), QString::fromLatin1(c.backHome));
        dialog->hide();
    }
}

TEST_F(frmDialogTest, OneLocationKeepsAPathAndModeClicksLogOnlyForNamedActions) {
    Load();
    const QString share = QStringLiteral("/srv/share");
    // A path, a text with percent signs and a drive text typed in Special Rule mode all stay in
    // the box when One Location is chosen.
    for (const QString& text : {share, QStringLiteral("%HOME%"), QStringLiteral("c:")}) {
        To(SpecialRule)->click();
        Dir()->setEditText(text);
        To(OneLocation)->click();
        EXPECT_EQ(Dir()->currentText(), text);
    }
    // No action yet, or a rename: no log line.
    for (const char* action : {"", "Rename", "RenameFromTextFile"}) {
        // No action named, or a rename action: mode clicks write no log line.
        state.action.strAction = QString::fromLatin1(action);
        To(SpecialRule)->click();
        To(OneLocation)->click();
    }
    // For this action only the Special Rule click leaves a line; the return to One Location adds
    // none.
    state.action.strAction = QStringLiteral("Create MPL From Default Search");
    To(SpecialRule)->click();
    To(OneLocation)->click();
    EXPECT_EQ(Entries(), QStringList{" User selected to Create MPL From Default Search objects "
                                     "into one folder each based on a special rule."});
}

TEST_F(frmDialogTest, TheRefreshIntervalFollowsTheSelectionSize) {
    struct Case {
        const char* files;
        const char* dirs;
        int interval;
    };
    // The interval grows with files plus folders, with blanks counted as zero: 0 and 499 give 1,
    // 500 and 1500 give 2, 2500 gives 4 and 10000 gives 11.
    const Case cases[] = {{"", "", 1},        {"499", "0", 1}, {"400", "100", 2},
                          {"1000", "500", 2}, {"2500", "", 4}, {"10000", "0", 11}};
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.files) + "+" + c.dirs);
        host.files = QString::fromLatin1(c.files);
        host.dirs = QString::fromLatin1(c.dirs);
        // A leftover count, so the test can show the showing resets it to 0.
        state.actionWindow.intDoEventsCounter = 5;
        Open(QStringLiteral("Copy"));
        // The interval is worked out from the host's captions each time the window is shown.
        EXPECT_EQ(state.actionWindow.intDoEventsInterval, c.interval);
        EXPECT_EQ(state.actionWindow.intDoEventsCounter, 0);
        // Blank counts are shown as "0".
        EXPECT_FALSE(Find<QLabel>(QStringLiteral("lblNumOfFoldersSelected"))->text().isEmpty());
    }
}

TEST_F(frmDialogTest, BoxesRefuseTheirCharactersTypedOrPasted) {
    Load();
    Open(QStringLiteral("Copy"));
    QLineEdit* dir = Dir()->lineEdit();
    dir->clear();
    // In One Location the box drops *, |, ", ?, < and > as they are typed.
    QTest::keyClicks(dir, QStringLiteral("/a*b|c\"d?e<f>g"));
    EXPECT_EQ(dir->text(), QStringLiteral("/abcdefg"));
    // Inserted text goes through the same filter as typing.
    dir->insert(QStringLiteral("*|"));  // a paste or a drop goes through the same filter
    EXPECT_EQ(dir->text(), QStringLiteral("/abcdefg"));

    // In Special Rule mode * and | are allowed, since rules need them; " and ? are still refused.
    To(SpecialRule)->click();
    dir->clear();
    QTest::keyClicks(dir, QStringLiteral("/x/*2*|1,2|\"?"));
    EXPECT_EQ(dir->text(), QStringLiteral("/x/*2*|1,2|"));

    auto* rename = Find<QLineEdit>(QStringLiteral("txtRename"));
    rename->clear();
    // The rename text drops / and : but keeps dots, so "_a/b:c" and "/../d" together give
    // "_abc..d".
    QTest::keyClicks(rename, QStringLiteral("_a/b:c"));
    rename->insert(QStringLiteral("/../d"));
    EXPECT_EQ(rename->text(), QStringLiteral("_abc..d"));

    // The two number boxes accept digits only.
    for (const char* number : {"txtFolderTree", "txtDeviation"}) {
        auto* box = Find<QLineEdit>(QString::fromLatin1(number));
        // These boxes may be disabled in Copy's layout; they are enabled so the filter can be
        // tested by typing.
        box->setEnabled(true);
        box->clear();
        QTest::keyClicks(box, QStringLiteral("1a2-"));
        box->insert(QStringLiteral("3x"));
        EXPECT_EQ(box->text(), QStringLiteral("123")) << number;
    }
}

TEST_F(frmDialogTest, TheDeviationIsCutWhenItGrowsTooLarge) {
    Load();
    auto* deviation = Find<QLineEdit>(QStringLiteral("txtDeviation"));
    deviation->setEnabled(true);
    deviation->clear();
    // Ten nines would exceed 2147483647, so the last keystroke is refused and nine nines remain.
    QTest::keyClicks(deviation, QStringLiteral("9999999999"));
    EXPECT_EQ(deviation->text(), QStringLiteral("999999999"));
    // Text set directly is cut back to 2147483647 instead of being refused.
    deviation->setText(QStringLiteral("21474836470"));
    EXPECT_EQ(deviation->text(), QStringLiteral("2147483647"));
}

TEST_F(frmDialogTest, EnterPutsTheDestinationInTheHistoryAndMovesToOK) {
    Load();
    Open(QStringLiteral("Copy"));
    // Focus only moves inside an active window, so the test waits for activation before typing.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Dir()->setFocus();
    QApplication::processEvents();
    // The box that has focus is shown with a yellow background.
    EXPECT_EQ(Dir()->palette().color(QPalette::Base), QColor(255, 255, 0));
    Dir()->lineEdit()->clear();
    // Surrounding blanks, a doubled slash and a trailing slash are typed so the tidying can be
    // seen.
    QTest::keyClicks(Dir(), QStringLiteral("  /srv/new//place/ "));
    // Enter in the box does not press OK; it moves focus to OK.
    QTest::keyClick(Dir(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Find(QStringLiteral("OKButton")));
    // Leaving the box tidied it; the history and the box's list hold the destination.
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/srv/new/place"));
    // Leaving the box returns it to white.
    EXPECT_EQ(Dir()->palette().color(QPalette::Base), QColor(255, 255, 255));
    const std::vector<QString>& history = state.histories.destinations.items;
    EXPECT_NE(std::find(history.begin(), history.end(), QStringLiteral("/srv/new/place")),
              history.end());
    EXPECT_GE(Dir()->findText(QStringLiteral("/srv/new/place")), 0);
    // The box's list is rebuilt from the history, so both have the same number of items.
    EXPECT_EQ(Dir()->count(), static_cast<int>(history.size()));
    // The new destination appears exactly once, so it was not added a second time in another form.
    EXPECT_EQ(std::count_if(history.begin(), history.end(),
                            [](const QString& item) { return item.contains("new"); }),
              1);

    // A second Enter presses the focused button, as the space bar would.
    auto* cancel = Find<QPushButton>(QStringLiteral("CancelButton"));
    // With focus on Cancel, Enter presses Cancel rather than a default button.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(state.action.blnActionCancelled);
}

TEST_F(frmDialogTest, CancelHidesTheWindowAndMarksTheRequest) {
    Load();
    Open(QStringLiteral("Copy"));
    QTest::mouseClick(Find(QStringLiteral("CancelButton")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(state.action.blnActionCancelled);
    // Cancel hides the window, marks the request as cancelled and logs one line.
    EXPECT_EQ(Entries(), QStringList{" User cancelled the action form."});
}

TEST_F(frmDialogTest, TheBusyWindowTakesNoInputAndCannotBeClosed) {
    Load();
    Open(QStringLiteral("Copy"));
    // While busy, the controls are disabled and a busy label is shown.
    dialog->DisableFormForAction();
    for (const char* name : {"OKButton", "CancelButton", "cmdBrowse", "cmbDir", "optTo_0",
                             "optTo_3", "chkAddEOF", "txtFolderTree", "fraDuplicate",
                             "fraStructure", "fraMultiple", "fraRenameOnly", "chkAsk"}) {
        EXPECT_FALSE(Find(QString::fromLatin1(name))->isEnabled()) << name;
    }
    EXPECT_TRUE(Shown(QStringLiteral("lblBusy")));
    // The close box is refused, and the window stays loaded and visible.
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsUnloaded());
    // Escape does not cancel the busy window either.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // Re-enabling restores the controls, including Ask, since auto mode is off, and hides the busy
    // label.
    dialog->ReEnableFormForAction();
    for (const char* name : {"OKButton", "CancelButton", "cmbDir", "optTo_0", "fraDuplicate",
                             "chkAsk", "chkRenameBeg", "txtRename"}) {
        EXPECT_TRUE(Find(QString::fromLatin1(name))->isEnabled()) << name;
    }
    EXPECT_FALSE(Shown(QStringLiteral("lblBusy")));
}

// A routine that offers Stop makes Cancel and Escape ask it to stop; the window stays until the
// routine has ended.
TEST_F(frmDialogTest, CancelAndEscapeStopARoutineThatOffersStop) {
    // RenameAsTitle is shown and made busy before Stop is offered.
    Load();
    Open(QStringLiteral("RenameAsTitle"));
    dialog->DisableFormForAction();
    auto* cancel = Find<QPushButton>(QStringLiteral("CancelButton"));
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // Offering Stop enables Cancel alone and starts with no stop requested.
        dialog->OfferStop(true);
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_FALSE(dialog->StopRequested());
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
        // The request is recorded, Cancel is disabled so it cannot be pressed twice, and the
        // window stays for the routine to finish.
        EXPECT_TRUE(dialog->StopRequested());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_TRUE(dialog->isVisible());
        // Asking to stop does not mark the action itself as cancelled.
        EXPECT_FALSE(state.action.blnActionCancelled);
    }
    // Withdrawing Stop clears the request and disables Cancel again.
    dialog->OfferStop(false);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(dialog->StopRequested());
    dialog->ReEnableFormForAction();
    // Neither the stop request nor re-enabling writes a log line.
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(frmDialogTest, OKForAnActionWithoutARoadLeavesTheWindowOpenAndUsable) {
    Load();
    // Delete is used as an action whose OK press leaves the window open.
    Open(QStringLiteral("Delete"));
    Dir()->setEditText(QStringLiteral("  /srv//x/ "));
    // Set beforehand so the test can show the press clears it.
    state.actionWindow.blnActionHadErrors = true;
    QTest::mouseClick(Find(QStringLiteral("OKButton")), Qt::LeftButton);
    // The window stays shown, idle and usable, and the destination text is tidied as on leaving
    // the box.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(Find(QStringLiteral("OKButton"))->isEnabled());
    EXPECT_FALSE(state.actionWindow.blnActionHadErrors);
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/srv/x"));
}

TEST_F(frmDialogTest, TheAutomaticStartPressesOKOncePerShowing) {
    Load();
    // Automatic move settings: the window is expected to fill in the destination and press OK by
    // itself.
    state.automation.blnAutoMove = true;
    state.automation.strAutoDestLine = QStringLiteral("/srv/sorted/Rock");
    state.automation.blnPresetSkipAll = true;
    state.automation.blnPresetAsk = true;
    // The press clears this flag, which is how the test sees that it happened.
    state.actionWindow.blnActionHadErrors = true;  // the press clears it
    Open(QStringLiteral("Automated Move"));
    // The press comes after the showing, from the event loop, so the test waits for it.
    EXPECT_TRUE(WaitUntil([this] { return !state.actionWindow.blnActionHadErrors; }));
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/srv/sorted/Rock"));
    // Of the two preset policies, Skip All is ticked and Ask is left clear.
    EXPECT_TRUE(Box("chkSkipAll")->isChecked());
    EXPECT_FALSE(Box("chkAsk")->isChecked());

    // Laid out again within the same showing (a refused press): OK is not pressed again.
    state.actionWindow.blnActionHadErrors = true;
    // Laying the window out again within the same showing does not press OK a second time; the
    // short wait gives a wrongly queued press time to run.
    dialog->Form_Activate();
    QTest::qWait(20);
    EXPECT_TRUE(state.actionWindow.blnActionHadErrors);

    // The next showing presses it again.
    Open(QStringLiteral("Automated Move"));
    // A new showing allows one new press.
    EXPECT_TRUE(WaitUntil([this] { return !state.actionWindow.blnActionHadErrors; }));
}

TEST_F(frmDialogTest, TwoListFilesListEveryRootOnceAndADoubleClickClearsThem) {
    // An editor is configured; %f in its command is replaced by the list file's path.
    state.programs.blnNotepadFound = true;
    state.programs.strNotepadCommand.exec = QStringLiteral("/usr/bin/editor --new %f");
    const QByteArray first = "/srv/a\r\n/srv/b\r\n*EOF\r\n";
    // Repeats /srv/b, has a blank line and a trailing slash on /srv/c, to show duplicates and
    // blanks are dropped and the slash removed.
    const QByteArray second = "/srv/b\r\n\r\n/srv/c/\r\n*EOF\r\n";
    const QString one = tree.AddFile(QStringLiteral("data/One.mpl"), first);
    const QString two = tree.AddFile(QStringLiteral("data/Two.mpl"), second);
    // A file that is not a list file, which the list of files leaves out.
    tree.AddFile(QStringLiteral("data/notes.txt"), "x");
    const QDateTime oneTime = QFileInfo(one).lastModified();
    Load();
    Open(QStringLiteral("Copy"));
    To(MultipleLocations)->click();
    auto* files = Find<QListWidget>(QStringLiteral("filMultiPath"));
    // Only the two .mpl files of the data folder are offered; OK stays hidden until one is picked.
    ASSERT_EQ(files->count(), 2);  // the list files of the data folder only
    EXPECT_FALSE(Shown(QStringLiteral("OKButton")));

    PickMpl(QStringLiteral("One.mpl"));
    PickMpl(QStringLiteral("Two.mpl"));
    // Roots keep the order in which they were first read: /srv/a and /srv/b from One.mpl, then the
    // new /srv/c from Two.mpl.
    EXPECT_EQ(Roots(), (QStringList{"/srv/a", "/srv/b", "/srv/c"}));
    const ActionWindowState& w = state.actionWindow;
    EXPECT_EQ(w.intDestRootCount, 3);
    // Roots are stored from index 1, so three roots fill indexes 1 to 3.
    EXPECT_EQ(w.strDestRoot[1], QStringLiteral("/srv/a"));
    EXPECT_EQ(w.strDestRoot[3], QStringLiteral("/srv/c"));
    EXPECT_TRUE(Shown(QStringLiteral("OKButton")));
    EXPECT_TRUE(Shown(QStringLiteral("lstMulti")));
    // Each file was shown in the text editor; the first one's editor ended at the second pick.
    ASSERT_EQ(launcher.started.size(), 2u);
    // The command is split into the program and its arguments, with the file's path in place of
    // %f.
    EXPECT_EQ(launcher.started[0].program, QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(launcher.started[0].arguments, (QStringList{"--new", one}));
    // The first file's editor was ended when the second file was picked.
    EXPECT_EQ(*launcher.ended, QStringList{"/usr/bin/editor --new " + one});

    // Picking a file again neither reads it again nor takes its pick away.
    PickMpl(QStringLiteral("One.mpl"));
    // Picking the same file again keeps three roots and leaves it selected.
    EXPECT_EQ(Roots().size(), 3);
    EXPECT_TRUE(files->findItems(QStringLiteral("One.mpl"), Qt::MatchExactly)[0]->isSelected());

    // Another mode and back: the count follows the list again.
    To(OneLocation)->click();
    // One Location counts one destination; going back to Multiple Locations counts the listed
    // roots again.
    EXPECT_EQ(w.intDestRootCount, 1);
    To(MultipleLocations)->click();
    EXPECT_EQ(w.intDestRootCount, 3);
    EXPECT_TRUE(Shown(QStringLiteral("OKButton")));
    EXPECT_TRUE(Shown(QStringLiteral("lstMulti")));

    auto* list = Find<QTreeWidget>(QStringLiteral("lstMulti"));
    // A double click on the list clears the roots, the picks and the selection, hides OK and ends
    // the second editor too.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton);
    EXPECT_TRUE(Roots().isEmpty());
    EXPECT_EQ(w.intDestRootsListed, 0);
    EXPECT_EQ(w.lngMplPickedCount, 0);
    EXPECT_TRUE(files->selectedItems().isEmpty());
    EXPECT_FALSE(Shown(QStringLiteral("OKButton")));
    EXPECT_EQ(*launcher.ended,
              (QStringList{"/usr/bin/editor --new " + one, "/usr/bin/editor --new " + two}));

    // The window never writes a list file.
    EXPECT_EQ(Read(one), first);
    // Each list file keeps its bytes and its modification time, which shows it was only read.
    EXPECT_EQ(Read(two), second);
    EXPECT_EQ(QFileInfo(one).lastModified(), oneTime);
}

TEST_F(frmDialogTest, AListFileThatCannotBeUsedLeavesTheRootsAsTheyWere) {
    tree.AddFile(QStringLiteral("data/Good.mpl"), "/srv/a\r\n*EOF\r\n");
    const QString unreadable =
        tree.AddFile(QStringLiteral("data/Locked.mpl"), "/srv/x\r\n*EOF\r\n");
    const QString relative =
        tree.AddFile(QStringLiteral("data/Relative.mpl"), "/srv/y\r\nMusic\r\n");
    // 1000 root lines before the end mark, over the limit the message names.
    QByteArray many;
    for (int i = 0; i < 1000; ++i) {
        many += "/srv/m" + QByteArray::number(i) + "\r\n";
    }
    tree.AddFile(QStringLiteral("data/Many.mpl"), many + "*EOF\r\n");
    const QString noEnd = tree.AddFile(QStringLiteral("data/NoEnd.mpl"), "/srv/z\r\n");
    // Reading this file fails with a permission error.
    fs.failRead[unreadable] = kErrPermissionDenied;
    Load();
    Open(QStringLiteral("Copy"));
    To(MultipleLocations)->click();
    PickMpl(QStringLiteral("Good.mpl"));

    // Each unusable file shows an OK-only warning naming it, leaves the roots at /srv/a and is not
    // left selected.
    for (const char* bad : {"Locked.mpl", "Relative.mpl", "Many.mpl"}) {
        SCOPED_TRACE(bad);
        prompter.Answer(vbOK);
        PickMpl(QString::fromLatin1(bad));
        EXPECT_TRUE(prompter.Last().text.contains(QString::fromLatin1(bad)));
        EXPECT_EQ(prompter.Last().style, vbOKOnly + vbExclamation);
        EXPECT_EQ(Roots(), QStringList{"/srv/a"});
        EXPECT_EQ(state.actionWindow.intDestRootCount, 1);
        auto* files = Find<QListWidget>(QStringLiteral("filMultiPath"));
        EXPECT_FALSE(files->findItems(QString::fromLatin1(bad), Qt::MatchExactly)[0]->isSelected());
    }
    // The prompts come in pick order: 0 is the locked file, 1 the relative line and 2 the
    // oversized list.
    EXPECT_TRUE(prompter.asked[1].text.contains(QStringLiteral("Line 2 of")));
    EXPECT_TRUE(prompter.asked[2].text.contains(QStringLiteral("more than 1000")));

    // A file without its end mark is used to its end, and the log says so.
    PickMpl(QStringLiteral("NoEnd.mpl"));
    // A file without an end mark is still used: its /srv/z is added after /srv/a.
    EXPECT_EQ(Roots(), (QStringList{"/srv/a", "/srv/z"}));
    EXPECT_EQ(state.actionWindow.intDestRootCount, 2);
    EXPECT_TRUE(Entries().contains(" The multiple path list " + noEnd +
                                   " has no *EOF line; every line of it was used."));
    // Without a text editor found, the pick says so in the log.
    EXPECT_TRUE(Entries().contains(" No text editor was found to show " + noEnd + "."));
}

// The browse dialog's starting folder depends on the box's text and the destination mode.
TEST_F(frmDialogTest, BrowsePicksAFolderInOneLocationAndSpecialRule) {
    Load();
    Open(QStringLiteral("Copy"));
    Dir()->setEditText(QStringLiteral("/srv/music/rock"));
    prompter.AnswerText(QStringLiteral("/srv/picked"));
    QTest::mouseClick(Find(QStringLiteral("cmdBrowse")), Qt::LeftButton);
    EXPECT_EQ(prompter.Last().kind, QStringLiteral("Folder"));
    EXPECT_EQ(prompter.Last().text, QStringLiteral("Select folder"));
    // It starts at the folder above the typed path, with a trailing slash: "/srv/music/rock" gives
    // "/srv/music/".
    EXPECT_EQ(prompter.Last().folder, QStringLiteral("/srv/music/"));
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/srv/picked"));
    EXPECT_GE(Dir()->findText(QStringLiteral("/srv/picked")), 0);  // in the history

    // Cancel keeps the text; a blank box starts at the default search folder.
    To(SpecialRule)->click();
    // An empty answer means the dialog was cancelled.
    prompter.AnswerText(QString());
    QTest::mouseClick(Find(QStringLiteral("cmdBrowse")), Qt::LeftButton);
    // A blank box starts at the first default search folder, without its trailing slash, and a
    // cancel keeps the box blank.
    EXPECT_EQ(prompter.Last().folder, tree.path(QStringLiteral("docs")));
    EXPECT_EQ(Dir()->currentText(), QString());
}

TEST_F(frmDialogTest, BrowseWithMirroringOffersTheDrives) {
    FixedMounts drives({{QStringLiteral("/"), QStringLiteral("/dev/sda1"), QStringLiteral("ext4"),
                         DriveKind::Fixed, false},
                        {QStringLiteral("/media/anna/USB"), QStringLiteral("/dev/sdb1"),
                         QStringLiteral("vfat"), DriveKind::Removable, false}});
    // Two mounts are offered: a fixed root and a removable stick.
    state.platform.mounts = &drives;
    Load();
    Open(QStringLiteral("Move"));
    Structure(Mirroring)->click();
    Dir()->setEditText(QStringLiteral("/srv/x"));
    QString caption;
    // The drive picker is modal, so the click below blocks; this timer runs inside the picker's
    // loop, chooses the second drive and presses OK.
    QTimer::singleShot(0, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        ASSERT_NE(picker, nullptr);
        caption = picker->windowTitle();
        auto* drv = picker->findChild<QComboBox*>(QStringLiteral("drv"));
        ASSERT_NE(drv, nullptr);
        EXPECT_EQ(drv->count(), 2);
        drv->setCurrentIndex(1);
        picker->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    QTest::mouseClick(Find(QStringLiteral("cmdBrowse")), Qt::LeftButton);
    // The picker's title is recorded so the test can compare it exactly.
    EXPECT_EQ(caption, QStringLiteral("Seelect Derive"));
    // The chosen drive's mount point becomes the destination, and no prompter dialog is used.
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/media/anna/USB"));
    EXPECT_TRUE(prompter.asked.empty());
    // Restores the fixture's mounts, since the local list ends with this test.
    state.platform.mounts = &mounts;
}

TEST_F(frmDialogTest, BrowseInMultipleLocationsTakesOnlyAFolderBelowTheFirstRoot) {
    tree.AddFile(QStringLiteral("data/Roots.mpl"), "/srv/Backup\r\n/srv/Other\r\n*EOF\r\n");
    Load();
    Open(QStringLiteral("Copy"));
    To(MultipleLocations)->click();
    PickMpl(QStringLiteral("Roots.mpl"));
    // The next showing of a copy to several locations offers Browse below the first root.
    Dir()->setEditText(QStringLiteral("/Old"));
    // A new showing of Copy in Multiple Locations, with the roots from the list file still picked.
    Open(QStringLiteral("Copy"));
    ASSERT_TRUE(Shown(QStringLiteral("cmdBrowse")));
    QWidget* browse = Find(QStringLiteral("cmdBrowse"));

    prompter.AnswerText(QStringLiteral("/srv/Backup/Music/Rock"));
    QTest::mouseClick(browse, Qt::LeftButton);
    // Browsing starts at the first root, "/srv/Backup/".
    EXPECT_EQ(prompter.Last().folder, QStringLiteral("/srv/Backup/"));
    // A folder below the first root is stored relative to it: "/srv/Backup/Music/Rock" gives
    // "/Music/Rock".
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/Music/Rock"));

    // "/srv/Backup2" only shares its start with the first root, so the pick is refused with a
    // message box and the text is kept.
    prompter.AnswerText(QStringLiteral("/srv/Backup2/Music"));
    prompter.Answer(vbOK);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(prompter.Last().kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/Music/Rock"));

    // A cancelled browse keeps the text as well.
    prompter.AnswerText(QString());
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/Music/Rock"));
}

TEST_F(frmDialogTest, BrowseForAFileActionUsesItsFileDialog) {
    Load();
    // The file kind decides the dialog's caption, filter and proposed name.
    state.action.strCreateFileKind = QStringLiteral("Create MPL");
    Open(QStringLiteral("Path and Names"));
    Dir()->setEditText(QStringLiteral("/srv/lists/old.mpl"));
    prompter.AnswerText(QStringLiteral("/srv/lists/New Multiple Path List File.mpl"));
    QTest::mouseClick(Find(QStringLiteral("cmdBrowse")), Qt::LeftButton);
    const auto& asked = prompter.Last();
    EXPECT_EQ(asked.kind, QStringLiteral("Open"));
    EXPECT_EQ(asked.text, QStringLiteral("MPL File to create."));
    // The file dialog starts in the folder of the typed file, without a trailing slash.
    EXPECT_EQ(asked.folder, QStringLiteral("/srv/lists"));
    EXPECT_EQ(asked.filters.value(asked.selectedFilter),
              QStringLiteral("Multiple Path List Files (*.mpl)"));
    EXPECT_EQ(asked.proposedName, QStringLiteral("New Multiple Path List File.mpl"));
    // A name that does not exist yet is accepted, since the action creates the file.
    EXPECT_TRUE(asked.acceptNewName);
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/srv/lists/New Multiple Path List File.mpl"));

    // Cancel leaves the box and adds nothing to the history.
    const std::size_t before = state.histories.destinations.items.size();
    // A cancelled file dialog leaves the box and the history unchanged.
    prompter.AnswerText(QString());
    QTest::mouseClick(Find(QStringLiteral("cmdBrowse")), Qt::LeftButton);
    EXPECT_EQ(Dir()->currentText(), QStringLiteral("/srv/lists/New Multiple Path List File.mpl"));
    EXPECT_EQ(state.histories.destinations.items.size(), before);
}

// In Up the folder tree mode Browse shows no dialog.
TEST_F(frmDialogTest, BrowseUpTheFolderTreeShowsNothing) {
    Load();
    Open(QStringLiteral("Move"));
    To(UpFolderTree)->click();
    Find<QPushButton>(QStringLiteral("cmdBrowse"))->click();
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(frmDialogTest, LongWorkShowsItsProgressUntilStopIsWithdrawn) {
    Load();
    Open(QStringLiteral("MakeFolders"));
    auto* bar = Find<QProgressBar>(QStringLiteral("prgProgress"));
    // The bar stays hidden until progress is reported.
    EXPECT_FALSE(bar->isVisibleTo(dialog.get()));
    dialog->DisableFormForAction();
    dialog->OfferStop(true);
    // A total that fits is shown as given: 250 of 1000.
    dialog->ShowProgress(250, 1000);
    EXPECT_TRUE(bar->isVisibleTo(dialog.get()));
    EXPECT_EQ(bar->value(), 250);
    // Billions of steps still fit the bar; an unknown total makes it a busy bar.
    dialog->ShowProgress(2'000'000'000, 2'147'483'647);
    // Large totals are scaled to 1000 steps: 2,000,000,000 / 2,147,483,647 × 1000 ≈ 931.3, shown
    // as 931.
    EXPECT_EQ(bar->value(), 931);
    // A total of 0 sets the maximum to 0, which turns the bar into a busy indicator.
    dialog->ShowProgress(7, 0);
    EXPECT_EQ(bar->maximum(), 0);
    // Withdrawing Stop also hides the bar.
    dialog->OfferStop(false);
    EXPECT_FALSE(bar->isVisibleTo(dialog.get()));
    dialog->ReEnableFormForAction();
}

TEST_F(frmDialogTest, UnloadingSavesTheHistoryOrLeavesTheOldFileWhole) {
    const QString file = state.paths.strDestHistoryFile;
    Load();
    Open(QStringLiteral("Copy"));
    Dir()->setEditText(QStringLiteral("/srv/kept"));
    QTest::mouseClick(Find(QStringLiteral("CancelButton")), Qt::LeftButton);
    // The close box unloads the window: the request is cancelled and the history saved.
    state.action.blnActionCancelled = false;
    // Cancel hid the window, so it is shown again for the close box to act on.
    dialog->show();
    // Adds a destination so the saved file must contain it.
    UpdateDirHistory(state, QStringLiteral("/srv/kept"));
    // The close is accepted and unloads the window; unloading marks the request as cancelled and
    // saves the history.
    EXPECT_TRUE(dialog->close());
    EXPECT_TRUE(dialog->IsUnloaded());
    EXPECT_TRUE(state.action.blnActionCancelled);
    const QByteArray saved = Read(file);
    EXPECT_TRUE(saved.contains("/srv/kept\r\n"));
    EXPECT_TRUE(saved.endsWith("*EOF\r\n"));

    // A failed write at exit leaves the old file byte for byte.
    Load();
    // A newer entry that the failed save must not write.
    UpdateDirHistory(state, QStringLiteral("/srv/newer"));
    // Writing the history file now fails with a disk-full error, and one OK is queued for the
    // message that follows.
    fs.failWrite[file] = kErrDiskFull;
    prompter.Answer(vbOK);
    dialog->Form_Unload();
    // The failed save leaves the earlier file byte for byte and shows a message that starts with
    // the text checked below.
    EXPECT_EQ(Read(file), saved);
    EXPECT_TRUE(prompter.Last().text.startsWith(
        QStringLiteral("SaveFolderHistoryFile2 has not proceeded as expected.")));
}

}  // namespace
}  // namespace korvane
