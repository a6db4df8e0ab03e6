#pragma once

#include <QDateTime>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

#include "search/SearchCriteria.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace korvane {

struct AppState;

// The date window "Date Time Selection": the type of date, the start date and time and, for a
// Range, the end date and time. Done hands the bounds to the criteria panel and hides the
// window, so its choices stay for the next opening; closing it with the close box unloads it
// (the owner deletes it) and writes nothing.
class frmSelectDate : public QDialog {
    Q_OBJECT

public:
    // What Done hands over: the start, the end when the end pickers are shown, and the type;
    // true when the window may be hidden (false keeps it open, as for an end before the start).
    using DoneHandler =
        std::function<bool(const QDateTime&, const std::optional<QDateTime>&, DateType)>;

    frmSelectDate(AppState& state, DoneHandler done, QWidget* owner);

    // The end pickers, shown only for a Range.
    void ShowEndPickers(bool shown);
    bool EndPickersShown() const;
    // True after Done hid the window; cleared each time the window is shown.
    bool DonePressed() const { return donePressed_; }

    std::array<QRadioButton*, 3> optDateType{};
    QDateEdit* dtpStartDate = nullptr;
    QTimeEdit* dtpStartTime = nullptr;
    QDateEdit* dtpEndDate = nullptr;
    QTimeEdit* dtpEndTime = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Command1_Click();

    AppState& state_;
    DoneHandler done_;
    QLabel* lblEnd_ = nullptr;
    bool donePressed_ = false;
};

}  // namespace korvane
