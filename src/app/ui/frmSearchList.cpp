#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

#include "app/ui/frmSearch.h"
#include "results/ResultList.h"
#include "results/ResultRows.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kTwipsPerPixel = 15;

// Runs a function whenever the watched widget is shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QObject* parent, std::function<void()> onShow)
        : QObject(parent), onShow_(std::move(onShow)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            onShow_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onShow_;
};

}  // namespace

void frmSearch::BuildResultList(QWidget* area) {
    lstMainModel_ = new ResultListModel(this);
    lstMainModel_->SetLocale(state_.platform.locale);
    resultRows_ = std::make_unique<ResultRows>(state_, *lstMainModel_);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    lstMain = new QTreeView(area);
    lstMain->setObjectName(QStringLiteral("lstMain"));
    // A report-style list: one line per row, no tree decoration, whole rows selected.
    lstMain->setRootIsDecorated(false);
    lstMain->setItemsExpandable(false);
    lstMain->setUniformRowHeights(true);
    lstMain->setAllColumnsShowFocus(true);
    lstMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMain->setModel(lstMainModel_);
    lstMain->header()->setSectionsMovable(false);
    lstMain->header()->setStretchLastSection(false);
    layout->addWidget(lstMain);

    // The list's own tool tip follows the model's (set while rows are added outside Expert Mode).
    connect(lstMainModel_, &QAbstractItemModel::rowsInserted, lstMain,
            [this] { lstMain->setToolTip(lstMainModel_->ListToolTip()); });
    // The options are read after the window is built: the columns follow them each time the
    // list is shown (it is hidden until a search fills it).
    lstMain->installEventFilter(new ShowWatcher(lstMain, [this] { ApplyResultColumns(); }));
    ApplyResultColumns();
}

void frmSearch::ApplyResultColumns() {
    if (!lstMain)
        return;
    for (int column = 0; column < kListColumnCount; ++column) {
        int twips = state_.columns.intColumnWidth[size_t(column)];
        if (twips <= 0)
            twips = DefaultColumnWidth(column);
        // The name is always shown; the two key columns never; the rest as the options say.
        bool shown = column == NameColumn;
        if (column >= 1 && column <= intLastOptionColumn)
            shown = state_.options.blnListItems[size_t(column)];
        if (column == PathSubItem && state_.columns.blnPathColumnOff)
            shown = false;
        lstMain->setColumnHidden(column, !shown || twips == 0);
        if (shown && twips > 0)
            lstMain->setColumnWidth(column, twips / kTwipsPerPixel);
    }
}

}  // namespace korvane
