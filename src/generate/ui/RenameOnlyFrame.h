#pragma once

#include <QObject>

#include <array>
#include <functional>

#include "actions/ui/RenameOnlyControls.h"
#include "generate/RenameContext.h"

namespace korvane {

// The behaviour of the "Rename Only" frame over its controls: captions and tool tips, the
// paired boxes (exactly one of Insert and Find and Replace, one of Beg and End), red captions
// for the chosen members, Enter or Tab moving on (after the destination history is updated),
// and the characters that cannot stand in a name refused whether typed, pasted or dropped (the
// action window's filter for parts of names). The window colours a box that has the focus. It
// is what Rename reads.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RenameOnlyControls c_;
    std::function<void()> updateDirHistory_;
};

}  // namespace korvane
