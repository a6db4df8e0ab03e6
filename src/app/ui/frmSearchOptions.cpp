#include "app/ui/frmSearch.h"

namespace korvane {

void frmSearch::ApplyOptionsToControls() {}

}  // namespace korvane
