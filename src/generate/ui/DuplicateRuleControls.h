#pragma once

#include <QCheckBox>
#include <QLineEdit>

#include "generate/RenameContext.h"

namespace korvane {

// The duplicates frame's rename rule as the renames in place read it: the text of txtRename and
// whether chkRenameEnd is ticked, at the moment they ask.
class DuplicateRuleControls : public DuplicateRenameRule {
public:
    DuplicateRuleControls(const QLineEdit* txtRename, const QCheckBox* chkRenameEnd)
        : txtRename_(txtRename), chkRenameEnd_(chkRenameEnd) {}
    QString RenameText() const override { return txtRename_->text(); }
    int RenameEndValue() const override { return chkRenameEnd_->isChecked() ? 1 : 0; }

private:
    const QLineEdit* txtRename_;
    const QCheckBox* chkRenameEnd_;
};

}  // namespace korvane
