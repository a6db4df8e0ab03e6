#include "generate/ui/RenameWindowParts.h"

#include "actions/ui/frmDialog.h"

namespace korvane {

RenameWindowParts::RenameWindowParts(AppState& state, frmDialog& dialog,
                                     ShortcutTargetReader& shortcuts, PlaylistBranches& playlist)
    : QObject(&dialog),
      frame_(dialog.RenameOnlyControlsOfWindow(), [&dialog] { dialog.UpdateDestinationHistory(); }),
      rule_(&dialog.txtRename(), &dialog.chkRenameEnd()),
      renames_(frame_, rule_),
      roads_(state, dialog, frame_, renames_, shortcuts, playlist) {
    setObjectName(QStringLiteral("RenameWindowParts"));
    dialog.SetUpperRoads(&roads_);
}

}  // namespace korvane
