/*
 * Tests RenameOnlyFrame on real Qt widgets. The fixture builds the RenameOnlyControls under a
 * shown, active window, hands them to the frame with a callback that counts history updates, and
 * calls LoadDefaults before any test reads them. Tests then click or set controls and read back
 * check states, enabled states, caption colours from the WindowText palette role, and the frame's
 * query methods. Red marks the chosen box or button of each pair or group and black marks the
 * rest. Typed and pasted text, and the focus moves made by Enter and Tab, are driven through QTest
 * key events and the clipboard.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "generate/ui/RenameOnlyFrame.h"

namespace korvane {
namespace {

// The frame's controls as the action window makes them, in a shown window.
class RenameOnlyFrameTest : public ::testing::Test {
protected:
    RenameOnlyFrameTest() {
        c.fraRenameOnly = new QGroupBox(&window);
        // Parents each widget to the group box and names it. Being generic, it returns the
        // widget's own type, so it can be assigned straight into the typed fields.
        auto make = [this](auto* widget, const char* name) {
            widget->setParent(c.fraRenameOnly);
            widget->setObjectName(QLatin1String(name));
            return widget;
        };
        c.chkAdd = make(new QCheckBox, "chkAdd");
        c.chkFindReplace = make(new QCheckBox, "chkFindReplace");
        c.txtAdd = make(new QLineEdit, "txtAdd");
        c.chkAddBeg = make(new QCheckBox, "chkAddBeg");
        c.lblAddBeg = make(new QLabel, "lblAddBeg");
        c.chkAddEnd = make(new QCheckBox, "chkAddEnd");
        c.lblAddEnd = make(new QLabel, "lblAddEnd");
        c.txtFind = make(new QLineEdit, "txtFind");
        c.txtReplace = make(new QLineEdit, "txtReplace");
        // The occurrence buttons sit in their own group box, which exclusive radio behaviour is
        // scoped by, and they get no object names.
        auto* occurrences = make(new QGroupBox, "fraHowManyOccur");
        for (auto*& button : c.optOnceVsAll)
            button = new QRadioButton(occurrences);
        // All three name-portion buttons share one object name, so none can be found apart by
        // name.
        for (auto*& button : c.optNamePortion)
            button = make(new QRadioButton, "optNamePortion");
        // The OK button lies outside the group box; it is where focus ends after Tab or Enter.
        c.OKButton = new QPushButton(&window);
        // The callback is the only way history updates are seen, and EnterAndTabMoveOn counts
        // them.
        frame = std::make_unique<RenameOnlyFrame>(c, [this] { ++historyUpdates; });
        // LoadDefaults supplies the texts, tooltips, check states and colours that the first test
        // reads.
        frame->LoadDefaults();
        // The window is shown and made active so mouse clicks land and hasFocus can report true.
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Reads the caption colour the frame set in the widget's palette, not the style's drawn
    // colour.
    static QColor Caption(const QWidget* widget) {
        return widget->palette().color(QPalette::WindowText);
    }

    QWidget window;
    RenameOnlyControls c;
    std::unique_ptr<RenameOnlyFrame> frame;
    int historyUpdates = 0;
};

// Pure red and black, compared exactly against the palette colours.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

TEST_F(RenameOnlyFrameTest, TheWindowOpensWithInsertBeforeThePrefix) {
    EXPECT_EQ(c.chkAdd->text(), "Insert text &+");
    EXPECT_EQ(c.chkFindReplace->text(), "Fin&d and Replace");
    EXPECT_EQ(c.chkAdd->toolTip(), "Select either 'Find and Replace' or 'Insert Text'");
    EXPECT_EQ(c.txtAdd->toolTip(), "Text to insert");
    EXPECT_EQ(c.chkAddBeg->toolTip(), "Before Beginning of text");
    EXPECT_EQ(c.chkAddEnd->toolTip(), "After End of text");
    EXPECT_EQ(c.txtFind->toolTip(), "Text to be replaced");
    EXPECT_EQ(c.txtReplace->toolTip(), "New text");
    EXPECT_EQ(c.optOnceVsAll[1]->text(), "All Occurrences");
    EXPECT_EQ(c.optOnceVsAll[0]->toolTip(), "Replace only once per object");
    EXPECT_EQ(c.optNamePortion[1]->text(), "E&xtension    or folder");
    EXPECT_EQ(c.optNamePortion[2]->toolTip(), "Portion of object name to rename.");
    // The insert box starts with "0", which a rename would insert as given.
    EXPECT_EQ(c.txtAdd->text(), "0");

    EXPECT_TRUE(c.chkAdd->isChecked());
    EXPECT_FALSE(c.chkFindReplace->isChecked());
    EXPECT_TRUE(c.chkAddBeg->isChecked());
    EXPECT_FALSE(c.chkAddEnd->isChecked());
    EXPECT_EQ(Caption(c.chkAdd), kRed);
    EXPECT_EQ(Caption(c.chkFindReplace), kBlack);
    EXPECT_EQ(Caption(c.lblAddBeg), kRed);
    EXPECT_EQ(Caption(c.lblAddEnd), kBlack);
    EXPECT_EQ(Caption(c.optNamePortion[0]), kRed);
    EXPECT_EQ(Caption(c.optNamePortion[1]), kBlack);
    EXPECT_EQ(Caption(c.optOnceVsAll[0]), kRed);
    // Both occurrence buttons stay disabled while Insert text is the chosen mode.
    EXPECT_FALSE(c.optOnceVsAll[0]->isEnabled());
    EXPECT_FALSE(c.optOnceVsAll[1]->isEnabled());
    EXPECT_EQ(frame->NamePortionSelected(), Prefix);
    EXPECT_EQ(frame->OnceVsAllSelected(), FirstOccurrence);
}

// Exactly one box of each pair is ticked, whichever the user clicks, and its caption is red.
TEST_F(RenameOnlyFrameTest, ThePairsStayConsistent) {
    QTest::mouseClick(c.chkFindReplace, Qt::LeftButton);
    EXPECT_TRUE(c.chkFindReplace->isChecked());
    EXPECT_FALSE(c.chkAdd->isChecked());
    EXPECT_EQ(Caption(c.chkFindReplace), kRed);
    EXPECT_EQ(Caption(c.chkAdd), kBlack);
    // Choosing Find and Replace enables the occurrence buttons.
    EXPECT_TRUE(c.optOnceVsAll[1]->isEnabled());
    EXPECT_TRUE(frame->FindReplaceTicked());

    QTest::mouseClick(c.chkFindReplace, Qt::LeftButton);  // unticking ticks the other
    EXPECT_TRUE(c.chkAdd->isChecked());
    EXPECT_EQ(Caption(c.chkAdd), kRed);
    EXPECT_FALSE(c.optOnceVsAll[1]->isEnabled());

    QTest::mouseClick(c.chkAddBeg, Qt::LeftButton);
    EXPECT_TRUE(c.chkAddEnd->isChecked());
    EXPECT_TRUE(frame->AddEndTicked());
    EXPECT_EQ(Caption(c.lblAddEnd), kRed);
    EXPECT_EQ(Caption(c.lblAddBeg), kBlack);
    // Setting the check from code pairs the boxes just as a click does, so the pairing follows
    // state changes and not only mouse events.
    c.chkAddBeg->setChecked(true);  // from code as well
    EXPECT_FALSE(c.chkAddEnd->isChecked());
    EXPECT_EQ(Caption(c.lblAddBeg), kRed);

    // Checking the third name-portion button makes the frame report EntireName and recolours the
    // group.
    c.optNamePortion[2]->setChecked(true);
    EXPECT_EQ(frame->NamePortionSelected(), EntireName);
    EXPECT_EQ(Caption(c.optNamePortion[2]), kRed);
    EXPECT_EQ(Caption(c.optNamePortion[0]), kBlack);
    c.optOnceVsAll[1]->setChecked(true);
    EXPECT_EQ(frame->OnceVsAllSelected(), AllOccurrences);
    EXPECT_EQ(Caption(c.optOnceVsAll[1]), kRed);
}

// The nine characters no name holds are refused whether typed or pasted.
TEST_F(RenameOnlyFrameTest, RefusedCharactersNeverReachTheBoxes) {
    for (QLineEdit* box : {c.txtAdd, c.txtFind, c.txtReplace}) {
        box->clear();
        // Typed input holds the nine refused characters between letters; only the ten letters may
        // remain.
        QTest::keyClicks(box, "a\\b/c:d\"e*f?g<h>i|j");
        EXPECT_EQ(box->text(), "abcdefghij");
        // Pasted text is filtered too: "x/y:z" arrives as "xyz", appended at the cursor.
        QApplication::clipboard()->setText("x/y:z");
        box->setFocus();
        box->paste();
        EXPECT_EQ(box->text(), "abcdefghijxyz");
    }
    // FindText returns the filtered contents of txtFind, the last box filled in the loop.
    EXPECT_EQ(frame->FindText(), "abcdefghijxyz");
}

// Enter or Tab updates the destination history and moves on.
TEST_F(RenameOnlyFrameTest, EnterAndTabMoveOn) {
    c.txtFind->setFocus();
    // Return in the find box updates the history once and moves focus to the replace box.
    QTest::keyClick(c.txtFind, Qt::Key_Return);
    EXPECT_EQ(historyUpdates, 1);
    EXPECT_TRUE(c.txtReplace->hasFocus());
    QTest::keyClick(c.txtReplace, Qt::Key_Tab);
    EXPECT_TRUE(c.OKButton->hasFocus());
    c.txtAdd->setFocus();
    QTest::keyClick(c.txtAdd, Qt::Key_Enter);
    EXPECT_TRUE(c.OKButton->hasFocus());
    // Three updates: the Return, the Tab and the Enter each count one, so Tab updates the history
    // as Enter does.
    EXPECT_EQ(historyUpdates, 3);
}

}  // namespace
}  // namespace korvane
