#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace korvane {

struct AppState;
class MenuHost;

// The About box: the program's title and version, the maker, and a button that starts the
// system information program. It stays open after System Info; OK closes it.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(AppState& state, QWidget* parent = nullptr);

    void cmdOk_Click();
    void cmdSysInfo_Click();

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdSysInfo = nullptr;

private:
    void Form_Load();

    AppState& state_;
};

// The Help menu's "About": the box shown modally, without an owner.
void mnuHelp_About_Click(AppState& state, MenuHost& host);

// The notice after the title in the About box's caption and title line.
extern const QString kAboutRightsLine;

}  // namespace korvane
