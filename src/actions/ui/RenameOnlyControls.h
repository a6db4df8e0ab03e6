#pragma once

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace korvane {

// The controls of the action window's "Rename Only" frame, as the window makes them and hands
// them to the renames, which give them their behaviour.
struct RenameOnlyControls {
    QGroupBox* fraRenameOnly = nullptr;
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

}  // namespace korvane
