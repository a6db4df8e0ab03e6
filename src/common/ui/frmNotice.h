#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace korvane {

struct AppState;

// A notice with an OK button whose text the caller writes into `lbl` before showing it: the
// All Users notice (frmAllUsers) and the foreign-characters notice (frmForChar).
class frmNotice : public QDialog {
    Q_OBJECT

public:
    QLabel* lbl = nullptr;
    QPushButton* cmdOk = nullptr;

    // Shows the notice with the text: without blocking (the main window), or modally (the
    // action window). A notice already open is reused with the new text.
    void ShowNotice(const QString& text, bool modal);

protected:
    bool event(QEvent* event) override;

private:
    friend frmNotice& frmAllUsers(AppState&, QWidget*);
    friend frmNotice& frmForChar(AppState&, QWidget*);
    frmNotice(AppState& state, QWidget* owner, const QString& name, const QString& caption,
              const QString& activeName, int heightTwips, int labelHeightTwips);

    AppState& state_;
    QString activeName_;
};

// The one notice of each kind that belongs to `owner`, made on first use.
frmNotice& frmAllUsers(AppState& state, QWidget* owner);
frmNotice& frmForChar(AppState& state, QWidget* owner);

}  // namespace korvane
