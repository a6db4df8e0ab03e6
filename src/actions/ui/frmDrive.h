#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;

namespace korvane {

struct AppState;
class Mounts;

// The drive picker of the action window: the drives of the mount table ("/" first), for a
// destination that only needs a drive (One Location with Mirroring). Its OK gives the chosen
// drive's mount point.
class frmDrive : public QDialog {
    Q_OBJECT

public:
    // Opens on the drive that holds `current`, when it names one.
    frmDrive(AppState& state, const Mounts& mounts, const QString& current,
             QWidget* parent = nullptr);

    // Shows the picker modally: the chosen mount point, or nothing when it was closed.
    std::optional<QString> Pick();

private:
    void Form_Activate();
    void OK_Click();

    AppState& state_;
    QComboBox* drv_ = nullptr;
    std::optional<QString> chosen_;
};

}  // namespace korvane
