/*
 * Shows the modal About dialog. The constructor creates the labels and buttons, sets their fixed
 * texts, lays them out and connects the buttons, then calls Form_Load. Form_Load fills in the
 * program name and version and records the dialog as the active form. mnuHelp_About_Click builds a
 * dialog on the stack and runs it until it closes.
 */
#include "shell/ui/frmAbout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ProgramVersion.h"
#include "common/platform/Prompter.h"
#include "shell/ShellWrappers.h"
#include "state/AppState.h"

namespace korvane {

// Appended both to the window title and to the title label.
const QString kAboutRightsLine =
    QStringLiteral("  -  free software, provided as is, without any warranty");

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name) {
    // Word wrapping keeps long texts within the dialog's width instead of widening it.
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

}  // namespace

frmAbout::frmAbout(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("frmAbout"));
    picIcon = MakeLabel(this, "picIcon");
    lblTitle = MakeLabel(this, "lblTitle");
    lblVersion = MakeLabel(this, "lblVersion");
    lblDisclaimer = MakeLabel(this, "lblDisclaimer");
    lblDescription = MakeLabel(this, "lblDescription");
    Label1 = MakeLabel(this, "Label1");
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // OK is the default button, so Enter closes the dialog. System Info is not auto-default, so
    // Enter does not trigger it even when it has focus.
    cmdOk->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setToolTip(
        QStringLiteral("Displays very detailed information about your computer and Linux."));
    cmdSysInfo->setAutoDefault(false);

    QFont title = lblTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    lblTitle->setFont(title);
    lblDisclaimer->setText(QStringLiteral("Beta Version"));
    lblDescription->setText(
        QStringLiteral("Made by the Korvane developers, for everyone who keeps many files."));
    Label1->setText(QStringLiteral(
        "Questions, problems and wishes are welcome on the project's issue tracker."));
    // Without an application window icon, a standard style icon is shown at the same 48×48 size.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) {
        icon = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    }
    picIcon->setPixmap(icon.pixmap(48, 48));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    for (QLabel* label : {lblTitle, lblVersion, lblDisclaimer, lblDescription, Label1}) {
        texts->addWidget(label);
    }
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    // The stretch factor 1 gives the text column any spare width, so the icon and the buttons keep
    // their natural size.
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    top->addLayout(buttons);
    setLayout(top);
    setMinimumWidth(480);

    connect(cmdOk, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // Called last, because Form_Load writes into labels that must already exist.
    Form_Load();
}

void frmAbout::Form_Load() {
    const QString title = ProgramName();
    const QString version = ProgramVersionText();
    setWindowTitle(QStringLiteral("About ") + title + kAboutRightsLine);
    lblVersion->setText(QStringLiteral("Version ") + version);
    lblTitle->setText(title + QLatin1Char(' ') + version + kAboutRightsLine);
    state_.strActiveForm = QStringLiteral("frmAbout");
}

void frmAbout::cmdOk_Click() {
    // Closes the dialog and ends exec with the Accepted result.
    accept();
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo(state_);
}

void mnuHelp_About_Click(AppState& state, MenuHost&) {
    // The dialog has no parent and lives on the stack. exec blocks until the dialog is closed, and
    // the dialog is destroyed when this function returns.
    frmAbout about(state);
    about.exec();
}

}  // namespace korvane
