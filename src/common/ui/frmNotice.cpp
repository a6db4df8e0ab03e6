/*
 * Builds the program's fixed-size OK notices from twip measures and hands out one notice per owner
 * and kind. frmAllUsers and frmForChar look for a direct child of the owner with their object name
 * and make the notice only when none is found, so later calls reuse the same window and its label.
 * ShowNotice writes the text before showing, and event records the notice's active name in the
 * shared AppState each time the notice is activated.
 */
#include "common/ui/frmNotice.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "state/AppState.h"

namespace korvane {

namespace {

// Twips to pixels at 15 a pixel, rounded to the nearest: 7 twips gives (7 + 7) / 15 = 0, and 8
// twips gives 15 / 15 = 1.
int Px(int twips) {
    return (twips + 7) / 15;
}

// Only direct children count, so a notice under another window is not found; with no owner nothing
// is found and every call makes a new notice.
frmNotice* Existing(QWidget* owner, const QString& name) {
    return owner ? owner->findChild<frmNotice*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

frmNotice::frmNotice(AppState& state, QWidget* owner, const QString& name, const QString& caption,
                     const QString& activeName, int heightTwips, int labelHeightTwips)
    : QDialog(owner), state_(state), activeName_(activeName) {
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(Px(5280), Px(heightTwips));
    lbl = new QLabel(this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl->setGeometry(Px(120), Px(120), Px(4935), Px(labelHeightTwips));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // The button stays 600 twips above the bottom edge whatever height the notice has.
    cmdOk->setGeometry(Px(3960), Px(heightTwips - 600), Px(1215), Px(495));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::close);
}

void frmNotice::ShowNotice(const QString& text, bool modal) {
    lbl->setText(text);
    if (modal) {
        exec();
    } else {
        show();
        raise();
    }
}

bool frmNotice::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // activeName_ can differ from the object name: the All Users notice records "frmAllUSers".
        state_.strActiveForm = activeName_;
    }
    return QDialog::event(event);
}

frmNotice& frmAllUsers(AppState& state, QWidget* owner) {
    if (auto* notice = Existing(owner, QStringLiteral("frmAllUsers"))) {
        return *notice;
    }
    // The owner parents the notice and so deletes it; no pointer is kept, and the next call finds
    // it again by name.
    return *new frmNotice(state, owner, QStringLiteral("frmAllUsers"),
                          QStringLiteral("\\Users\\All Users"), QStringLiteral("frmAllUSers"), 2925,
                          1935);
}

frmNotice& frmForChar(AppState& state, QWidget* owner) {
    if (auto* notice = Existing(owner, QStringLiteral("frmForChar"))) {
        return *notice;
    }
    return *new frmNotice(state, owner, QStringLiteral("frmForChar"),
                          QStringLiteral("Foreign Character Sets"), QStringLiteral("frmForChar"),
                          8400, 7455);
}

}  // namespace korvane
