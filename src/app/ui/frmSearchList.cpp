#include "app/ui/frmSearch.h"

namespace korvane {

void frmSearch::BuildResultList(QWidget*) {}

}  // namespace korvane
