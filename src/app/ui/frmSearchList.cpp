#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/ResultList.h"
#include "app/ResultRows.h"
#include "app/ui/frmSearch.h"

namespace korvane {

void frmSearch::BuildResultList(QWidget* area) {
    lstMainModel_ = new ResultListModel(this);
    lstMainModel_->SetLocale(state_.platform.locale);
    resultRows_ = std::make_unique<ResultRows>(state_, *lstMainModel_);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    lstMain = new QTreeView(area);
    lstMain->setObjectName(QStringLiteral("lstMain"));
    lstMain->setRootIsDecorated(false);
    lstMain->setItemsExpandable(false);
    lstMain->setUniformRowHeights(true);
    lstMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMain->setModel(lstMainModel_);
    layout->addWidget(lstMain);
}

}  // namespace korvane
