/*
 * Builds one action window's rename parts: the frame gets the window's controls and history
 * update, and the renames read frame and rule.
 */
#include "generate/ui/RenameWindowParts.h"

#include "actions/ui/frmDialog.h"

namespace korvane {

RenameWindowParts::RenameWindowParts(frmDialog& dialog)
    : QObject(&dialog),
      frame_(dialog.RenameOnlyControlsOfWindow(), [&dialog] { dialog.UpdateDestinationHistory(); }),
      rule_(&dialog.txtRename(), &dialog.chkRenameEnd()),
      renames_(frame_, rule_) {
    setObjectName(QStringLiteral("RenameWindowParts"));
}

}  // namespace korvane
