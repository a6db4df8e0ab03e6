/*
 * Builds and shows the result list's right-click menu. ShowContextMenu finds the clicked row and
 * collects the selected rows in list order. PlanContextMenu then decides whether the selection
 * changes and which objects the menu gets. ShellContextMenu keeps its own copy of those objects,
 * and each entry passes that copy with the state to its command when triggered.
 */
#include "shell/ui/ShellContextMenu.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>

#include <algorithm>

#include "results/ResultList.h"
#include "shell/MenuHost.h"
#include "state/AppState.h"

namespace korvane {

namespace {

QIcon ApplicationIcon(const DesktopEntry& entry) {
    // An entry with no icon gets a null icon, an absolute path is loaded as a file, and any other
    // text is looked up as a theme icon name.
    if (entry.icon.isEmpty()) {
        return {};
    }
    if (entry.icon.startsWith(QLatin1Char('/'))) {
        return QIcon(entry.icon);
    }
    return QIcon::fromTheme(entry.icon);
}

}  // namespace

ShellContextMenu::ShellContextMenu(AppState& state, std::vector<ContextObject> objects,
                                   QWidget* parent)
    : QMenu(parent), state_(state), objects_(std::move(objects)) {
    setObjectName(QStringLiteral("mnuContext"));
    // Each action's connection uses the menu as its context, so it goes away together with the
    // menu.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, auto command) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    add(this, "mnuContextOpen", QStringLiteral("Open"),
        [this] { OpenContextObjects(state_, objects_); });

    QMenu* openWith = addMenu(QStringLiteral("Open With"));
    openWith->setObjectName(QStringLiteral("mnuContextOpenWith"));
    // Only the front object decides which applications are offered. The submenu is disabled when
    // there are none.
    const std::vector<DesktopEntry> applications =
        objects_.empty() ? std::vector<DesktopEntry>{}
                         : OpenWithApplications(state_, objects_.front());
    for (const DesktopEntry& application : applications) {
        QAction* action =
            add(openWith, "mnuContextOpenWithApplication",
                application.name.isEmpty() ? application.id : application.name,
                [this, application] { OpenContextObjectsWith(state_, application, objects_); });
        action->setIcon(ApplicationIcon(application));
    }
    openWith->setEnabled(!applications.empty());

    add(this, "mnuContextOpenContainingFolder", QStringLiteral("Open Containing Folder"),
        [this] { OpenContainingFolder(state_, objects_); });
    add(this, "mnuContextCopyPath", QStringLiteral("Copy Path"),
        [this] { QGuiApplication::clipboard()->setText(ContextPathsText(objects_)); });
    addSeparator();
    add(this, "mnuContextMoveToTrash", QStringLiteral("Move to Trash"),
        [this] { MoveContextObjectsToTrash(state_, objects_); });
    if (PropertiesOffered(state_)) {
        addSeparator();
        add(this, "mnuContextProperties", QStringLiteral("Properties"),
            [this] { ShowContextObjectProperties(state_, objects_); });
    }
}

void ShowContextMenu(AppState& state, QAbstractItemView& list, const ResultListModel& model,
                     const QPoint& position, Qt::KeyboardModifiers modifiers, MenuHost& host) {
    const QModelIndex index = list.indexAt(position);
    // A click beside the rows or on a spacer row opens nothing, and the selection is left
    // unchanged.
    if (!index.isValid() || model.Kind(index.row()) == RowKind::Spacer) {
        return;
    }
    QItemSelectionModel* selection = list.selectionModel();
    if (selection == nullptr) {
        return;
    }
    const int row = index.row();
    list.setFocus();
    const ContextObject clicked{row, model.FullPath(row), model.Kind(row) == RowKind::Folder};
    const bool shiftOrCtrl = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;

    std::vector<int> rows;
    for (const QModelIndex& selected : selection->selectedRows()) {
        rows.push_back(selected.row());
    }
    // selectedRows gives rows in selection order; sorting hands the plan the selected objects in
    // list order.
    std::sort(rows.begin(), rows.end());
    std::vector<ContextObject> selectedObjects;
    for (const int r : rows) {
        selectedObjects.push_back({r, model.FullPath(r), model.Kind(r) == RowKind::Folder});
    }

    const ContextMenuPlan plan = PlanContextMenu(state, clicked, selection->isRowSelected(row, {}),
                                                 shiftOrCtrl, selectedObjects);
    if (plan.selectOnlyClicked) {
        // Selects only the clicked row, then has the host rebuild its arrays from the new
        // selection.
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        host.BuildFileArray();
    } else if (plan.focusClicked) {
        // Moves the current row to the clicked one without changing the selection.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    if (!plan.show) {
        return;
    }
    // exec blocks until the menu closes. The menu holds its own copy of the plan's objects.
    ShellContextMenu menu(state, plan.objects, &list);
    menu.exec(list.viewport()->mapToGlobal(position));
}

}  // namespace korvane
