#pragma once

#include <QObject>

#include "generate/InPlaceRenames.h"
#include "generate/ui/ActionWindowRoads.h"
#include "generate/ui/DuplicateRuleControls.h"
#include "generate/ui/RenameOnlyFrame.h"

namespace korvane {

class frmDialog;

// What the renames add to one action window: the behaviour of its "Rename Only" frame, its
// duplicate rename rule as the renames read it, the renames in place, and the roads its OK
// hands the file writers', Make Folders' and the renames' actions to. A child of the window,
// made before the window loads (so that the load's first choices run the frame's handlers),
// and gone with it; the shortcut reader and the playlist writer's parts must outlive it.
class RenameWindowParts : public QObject {
public:
    RenameWindowParts(AppState& state, frmDialog& dialog, ShortcutTargetReader& shortcuts,
                      PlaylistBranches& playlist);

    RenameOnlyFrame& Frame() { return frame_; }
    RenameRoutines& Renames() { return renames_; }
    ActionWindowRoads& Roads() { return roads_; }

private:
    RenameOnlyFrame frame_;
    DuplicateRuleControls rule_;
    InPlaceRenames renames_;
    ActionWindowRoads roads_;
};

}  // namespace korvane
