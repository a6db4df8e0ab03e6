#include "app/ui/frmSearch.h"

#include <QVBoxLayout>
#include <QWidget>

#include "app/AppState.h"
#include "common/platform/Prompter.h"

namespace korvane {

frmSearch::frmSearch(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(ProgramName());
    resize(800, 497);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    fraCriteria_ = new QWidget(central);
    fraCriteria_->setObjectName(QStringLiteral("fraCriteria"));
    fraResults_ = new QWidget(central);
    fraResults_->setObjectName(QStringLiteral("fraResults"));
    layout->addWidget(fraCriteria_);
    layout->addWidget(fraResults_, 1);
    setCentralWidget(central);

    BuildCriteriaPanel(fraCriteria_);
    BuildResultList(fraResults_);
}

frmSearch::~frmSearch() = default;

}  // namespace korvane
