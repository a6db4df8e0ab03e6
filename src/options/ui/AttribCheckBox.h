#pragma once

#include <QCheckBox>

namespace korvane {

// A three-state attribute box. A click or the space bar steps from the value it shows:
// unticked, ticked, grey, unticked again; values set by code stay as they are set.
class AttribCheckBox : public QCheckBox {
public:
    explicit AttribCheckBox(const QString& text, QWidget* parent = nullptr)
        : QCheckBox(text, parent) {
        setTristate(true);
    }

protected:
    void nextCheckState() override {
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
};

}  // namespace korvane
