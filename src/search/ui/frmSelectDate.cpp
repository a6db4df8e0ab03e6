/*
 * Builds and runs the modal date window: three radio buttons choose the date type, and two date
 * and time picker pairs give the start and the end. The constructor lays out the widgets, checks
 * the first type and calls Form_Load, which sets both dates to the current day taken from the app
 * state. Command1_Click turns each date and time pair into a QDateTime and takes the end only
 * while the end pickers are shown. It passes the start, the end and the type to the done handler,
 * and sets donePressed_ and hides the window only when the handler returns true. showEvent clears
 * donePressed_ on each showing, and event records this window as the active form when it is
 * activated.
 */
#include "search/ui/frmSelectDate.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "common/ActionLog.h"
#include "state/AppState.h"

namespace korvane {

frmSelectDate::frmSelectDate(AppState& state, DoneHandler done, QWidget* owner)
    : QDialog(owner), state_(state), done_(std::move(done)) {
    setObjectName(QStringLiteral("frmSelectDate"));
    setWindowTitle(QStringLiteral("Date Time Selection"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Type of Date to Search "), this);
    frame->setObjectName(QStringLiteral("fraDateType"));
    auto* types = new QVBoxLayout(frame);
    // Index i here matches optDateType[i] and the kTypes table in Command1_Click, so the order
    // must stay the same in both places.
    static const char* const kTypes[] = {"&Modified Date", "&Created Date", "&Last Accessed Date"};
    for (int i = 0; i < 3; ++i) {
        optDateType[size_t(i)] = new QRadioButton(QString::fromLatin1(kTypes[i]), frame);
        optDateType[size_t(i)]->setObjectName(QStringLiteral("optDateType_%1").arg(i));
        types->addWidget(optDateType[size_t(i)]);
    }
    layout->addWidget(frame);

    auto* pickers = new QGridLayout;
    auto* lblStart = new QLabel(QStringLiteral("Start Date\\Time"), this);
    lblEnd_ = new QLabel(QStringLiteral("End Date\\Time"), this);
    auto date = [this](const char* name) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        // Any date a file may carry, not only the years the picker offers by default.
        edit->setMinimumDate(QDate(100, 1, 1));
        edit->setMaximumDate(QDate(9999, 12, 31));
        return edit;
    };
    auto time = [this](const char* name) {
        auto* edit = new QTimeEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        // Midnight, so a time picker the user never touched adds nothing to its date's bound.
        edit->setTime(QTime(0, 0));
        return edit;
    };
    dtpStartDate = date("dtpStartDate");
    dtpStartTime = time("dtpStartTime");
    dtpEndDate = date("dtpEndDate");
    dtpEndTime = time("dtpEndTime");
    pickers->addWidget(lblStart, 0, 0);
    pickers->addWidget(dtpStartDate, 0, 1);
    pickers->addWidget(dtpStartTime, 0, 2);
    pickers->addWidget(lblEnd_, 1, 0);
    pickers->addWidget(dtpEndDate, 1, 1);
    pickers->addWidget(dtpEndTime, 1, 2);
    layout->addLayout(pickers);

    Command1 = new QPushButton(QStringLiteral("&Done"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // The buttons share one parent frame and so exclude each other, which means exactly one type
    // starts checked.
    optDateType[0]->setChecked(true);
    // Must run after the pickers exist; it sets only the dates and leaves the times at midnight.
    Form_Load();
}

void frmSelectDate::Form_Load() {
    const QDate today = CurrentTime(state_).date();
    dtpStartDate->setDate(today);
    dtpEndDate->setDate(today);
}

void frmSelectDate::ShowEndPickers(bool shown) {
    lblEnd_->setVisible(shown);
    dtpEndDate->setVisible(shown);
    dtpEndTime->setVisible(shown);
}

bool frmSelectDate::EndPickersShown() const {
    // isHidden follows ShowEndPickers even while the dialog itself is hidden, whereas isVisible
    // would be false for every child at that time.
    return !dtpEndDate->isHidden();
}

void frmSelectDate::Command1_Click() {
    auto bound = [](const QDateEdit* day, const QTimeEdit* time) {
        const QTime t = time->time();
        // The time is added as seconds after the date's midnight, so 01:02:03 adds 3723 seconds.
        return QDateTime(day->date(), QTime(0, 0))
            .addSecs(t.hour() * 3600 + t.minute() * 60 + t.second());
    };
    const QDateTime start = bound(dtpStartDate, dtpStartTime);
    std::optional<QDateTime> end;
    if (EndPickersShown())
        end = bound(dtpEndDate, dtpEndTime);
    // Unknown remains only if no button is checked; the loop keeps the last checked button.
    DateType type = DateType::Unknown;
    static constexpr DateType kTypes[] = {DateType::Modified, DateType::Created,
                                          DateType::LastAccessed};
    for (int i = 0; i < 3; ++i) {
        if (optDateType[size_t(i)]->isChecked())
            type = kTypes[i];
    }
    // A false answer leaves the window open and donePressed_ unchanged.
    if (!done_(start, end, type))
        return;
    donePressed_ = true;
    hide();
}

bool frmSelectDate::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        state_.strActiveForm = QStringLiteral("frmSelectDate");
    return QDialog::event(event);
}

void frmSelectDate::showEvent(QShowEvent* event) {
    // Cleared on every showing, so DonePressed reports only a Done pressed since the window was
    // last shown.
    donePressed_ = false;
    QDialog::showEvent(event);
}

}  // namespace korvane
