#pragma once

#include <QCheckBox>

#include <functional>

namespace korvane {

// A three-state attribute box. A click or the space bar steps from the value it shows:
// unticked, ticked, grey, unticked again; values set by code stay as they are set. While
// `frozen` answers true (the options window is shown, for the criteria boxes it guards) a click
// changes nothing.
class AttribCheckBox : public QCheckBox {
public:
    explicit AttribCheckBox(const QString& text, QWidget* parent = nullptr,
                            std::function<bool()> frozen = {})
        : QCheckBox(text, parent), frozen_(std::move(frozen)) {
        setTristate(true);
    }

protected:
    void nextCheckState() override {
        if (frozen_ && frozen_())
            return;
        switch (checkState()) {
            case Qt::Unchecked:
                setCheckState(Qt::Checked);
                break;
            case Qt::Checked:
                setCheckState(Qt::PartiallyChecked);
                break;
            default:
                setCheckState(Qt::Unchecked);
                break;
        }
    }

private:
    std::function<bool()> frozen_;
};

}  // namespace korvane
