#include "app/ui/frmSearch.h"

#include "app/AppState.h"
#include "common/platform/Prompter.h"

namespace korvane {

frmSearch::frmSearch(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(ProgramName());
    resize(800, 497);
}

frmSearch::~frmSearch() = default;

}  // namespace korvane
