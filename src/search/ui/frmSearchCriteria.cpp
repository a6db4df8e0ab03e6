/*
 * Defines frmSearch::BuildCriteriaPanel with an empty body, so the panel gets no widgets from it.
 */
#include "app/ui/frmSearch.h"

namespace korvane {

void frmSearch::BuildCriteriaPanel(QWidget*) {}

}  // namespace korvane
