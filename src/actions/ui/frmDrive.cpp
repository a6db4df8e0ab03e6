/*
 * Runs a modal drive chooser: one combo box lists every drive the mount table gives, each with its
 * file-system type, and an OK button ends the choice. Pick clears any earlier answer, sizes the
 * list in Form_Activate, then blocks in exec(). OK_Click stores the selected item's mount point
 * and hides the dialog, which returns from exec(); closing the dialog any other way leaves the
 * answer empty.
 */
#include "actions/ui/frmDrive.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/platform/Mounts.h"
#include "state/AppState.h"

namespace korvane {

frmDrive::frmDrive(AppState& state, const Mounts& mounts, const QString& current, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("frmDrive"));
    setWindowTitle(QStringLiteral("Seelect Derive"));
    setModal(true);
    setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Select Drive"), this);
    label->setObjectName(QStringLiteral("lblSelectDrive"));
    layout->addWidget(label);
    drv_ = new QComboBox(this);
    drv_->setObjectName(QStringLiteral("drv"));
    // Only an absolute path is looked up in the mount table; a relative one preselects no drive.
    const QString holding =
        current.startsWith(QLatin1Char('/')) ? mounts.MountOf(current).mountPoint : QString();
    for (const MountEntry& drive : mounts.Drives()) {
        // Shows e.g. "/home  [ext4]" but keeps the bare mount point as item data, which is what OK
        // returns.
        drv_->addItem(drive.mountPoint + QStringLiteral("  [") + drive.fsType + QLatin1Char(']'),
                      drive.mountPoint);
        if (drive.mountPoint == holding) {
            // The item just added sits at count() - 1.
            drv_->setCurrentIndex(drv_->count() - 1);
        }
    }
    layout->addWidget(drv_);
    auto* ok = new QPushButton(QStringLiteral("O&K"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { OK_Click(); });
}

std::optional<QString> frmDrive::Pick() {
    // Without the reset, a second Pick on the same dialog closed without OK would return the
    // earlier choice.
    chosen_.reset();
    Form_Activate();
    exec();
    return chosen_;
}

void frmDrive::Form_Activate() {
    state_.strActiveForm = QStringLiteral("frmDrive");
    // Lets the popup show every drive without scrolling; qMax keeps the limit at 1 or more when no
    // drive is listed.
    drv_->setMaxVisibleItems(qMax(1, drv_->count()));
}

void frmDrive::OK_Click() {
    // An empty combo box gives index -1, so chosen_ stays empty.
    if (drv_->currentIndex() >= 0) {
        chosen_ = drv_->currentData().toString();
    }
    hide();
}

}  // namespace korvane
