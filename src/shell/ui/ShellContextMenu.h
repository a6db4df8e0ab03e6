#pragma once

#include <QMenu>

#include <vector>

#include "shell/ContextMenu.h"

class QAbstractItemView;

namespace korvane {

struct AppState;
class MenuHost;
class ResultListModel;

// The result list's context menu for a set of listed objects (the clicked one first). Each
// entry carries out its command when triggered; the list is not refreshed afterwards.
class ShellContextMenu : public QMenu {
    Q_OBJECT

public:
    ShellContextMenu(AppState& state, std::vector<ContextObject> objects,
                     QWidget* parent = nullptr);

    const std::vector<ContextObject>& Objects() const { return objects_; }

private:
    AppState& state_;
    std::vector<ContextObject> objects_;
};

// A right click on the result list at `position` (viewport co-ordinates): the row under the
// pointer is the clicked object; the selection rule is applied (and the selection arrays
// rebuilt through the host when it changed), then the menu is shown at the pointer. Nothing on
// a spacer row, an empty or vanished path, or Escape.
void ShowContextMenu(AppState& state, QAbstractItemView& list, const ResultListModel& model,
                     const QPoint& position, Qt::KeyboardModifiers modifiers, MenuHost& host);

}  // namespace korvane
