#pragma once

#include <QObject>

#include <array>
#include <functional>

#include "generate/RenameContext.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace korvane {

// The controls of the action window's "Rename Only" frame; the action window makes them and
// hands them over.
struct RenameOnlyControls {
    QWidget* fraRenameOnly = nullptr;
    QCheckBox* chkAdd = nullptr;
    QCheckBox* chkFindReplace = nullptr;
    QLineEdit* txtAdd = nullptr;
    QCheckBox* chkAddBeg = nullptr;  // a bare box: its label carries the text
    QLabel* lblAddBeg = nullptr;
    QCheckBox* chkAddEnd = nullptr;
    QLabel* lblAddEnd = nullptr;
    QLineEdit* txtFind = nullptr;
    QLineEdit* txtReplace = nullptr;
    std::array<QRadioButton*, 2> optOnceVsAll{};    // in fraHowManyOccur
    std::array<QRadioButton*, 3> optNamePortion{};  // Prefix, Extension, EntireName
    QWidget* OKButton = nullptr;
};

// The behaviour of the "Rename Only" frame over its controls: captions and tool tips, the
// paired boxes (exactly one of Insert and Find and Replace, one of Beg and End), red captions
// for the chosen members, a yellow background while a text box has the focus, Enter or Tab
// moving on (after the destination history is updated), and the nine characters that cannot
// stand in a name refused whether typed, pasted or dropped. It is what Rename reads.
class RenameOnlyFrame : public QObject, public RenameOnlyOptions {
public:
    // `updateDirHistory` is the action window's UpdateDirHistory (the destination box's text into
    // its history), run on Enter and Tab in the text boxes.
    RenameOnlyFrame(const RenameOnlyControls& controls, std::function<void()> updateDirHistory,
                    QObject* parent = nullptr);

    // What the window's load gives the frame: Prefix and First Occurrence chosen, "0" to insert,
    // Insert and Beg ticked.
    void LoadDefaults();

    // The handlers, run whenever a box's or button's value changes (also from code).
    void chkAdd_Click();
    void chkFindReplace_Click();
    void chkAddBeg_Click();
    void chkAddEnd_Click();
    void optNamePortion_Click(int index);
    void optOnceVsAll_Click(int index);

    bool AddTicked() const override;
    bool FindReplaceTicked() const override;
    bool AddEndTicked() const override;
    QString AddText() const override;
    QString FindText() const override;
    QString ReplaceText() const override;
    int NamePortionSelected() const override;
    int OnceVsAllSelected() const override;

    // The characters no name may hold, refused in the three text boxes.
    static const QString kRefusedCharacters;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RenameOnlyControls c_;
    std::function<void()> updateDirHistory_;
};

}  // namespace korvane
