#pragma once

#include <QObject>

#include "generate/InPlaceRenames.h"
#include "generate/ui/DuplicateRuleControls.h"
#include "generate/ui/RenameOnlyFrame.h"

namespace korvane {

class frmDialog;

// What the renames add to one action window: the behaviour of its "Rename Only" frame, its
// duplicate rename rule as the renames read it, and the renames in place that the window's OK
// hands its rename actions to. A child of the window, made before the window loads (so that
// the load's first choices run the frame's handlers), and gone with it.
class RenameWindowParts : public QObject {
public:
    explicit RenameWindowParts(frmDialog& dialog);

    RenameOnlyFrame& Frame() { return frame_; }
    RenameRoutines& Renames() { return renames_; }

private:
    RenameOnlyFrame frame_;
    DuplicateRuleControls rule_;
    InPlaceRenames renames_;
};

}  // namespace korvane
