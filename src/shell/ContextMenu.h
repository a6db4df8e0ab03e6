#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "common/platform/DesktopEntry.h"

namespace korvane {

struct AppState;

// The result list's context menu: for the row under the pointer and the other selected rows of
// its folder, "Open", "Open With" (each application registered for the clicked object's type),
// "Open Containing Folder", "Copy Path", "Move to Trash" and, when the desktop's file manager
// offers it, "Properties". The list is not refreshed after a command.

// One listed object the menu may act on.
struct ContextObject {
    int row = -1;  // the result-list row
    QString path;
    bool isFolder = false;
};

// What a right click does: how the selection changes, and the objects of the menu.
struct ContextMenuPlan {
    bool selectOnlyClicked = false;      // clear the selection, select the clicked row alone
    bool focusClicked = false;           // the clicked row becomes the list's current row
    bool show = false;                   // false: no menu (empty or vanished path)
    std::vector<ContextObject> objects;  // the clicked object first, then the selected
};

// The selection rule: without Shift or Ctrl an unselected clicked row becomes the only
// selected row, a selected one the current row; with either key the selection stays. The
// objects are the clicked one, then every other selected row in list order whose folder is
// exactly the clicked object's folder (objects that vanished are left out). No menu when the
// clicked path is empty or names nothing.
ContextMenuPlan PlanContextMenu(const AppState& state, const ContextObject& clicked,
                                bool clickedSelected, bool shiftOrCtrl,
                                const std::vector<ContextObject>& selectedInListOrder);

// The applications of the "Open With" entry: those registered for the clicked object's type.
std::vector<DesktopEntry> OpenWithApplications(const AppState& state, const ContextObject& clicked);

// True when "Properties" is offered: a file manager answers on the session bus.
bool PropertiesOffered(const AppState& state);

// The commands. Each reports its own failure in a message box.
void OpenContextObjects(AppState& state, const std::vector<ContextObject>& objects);
void OpenContextObjectsWith(AppState& state, const DesktopEntry& application,
                            const std::vector<ContextObject>& objects);
void OpenContainingFolder(AppState& state, const std::vector<ContextObject>& objects);
// The text "Copy Path" puts on the clipboard: the paths, one a line.
QString ContextPathsText(const std::vector<ContextObject>& objects);
// Asks first; then sends the objects to the trash in one command, each with its log line.
void MoveContextObjectsToTrash(AppState& state, const std::vector<ContextObject>& objects);
void ShowContextObjectProperties(AppState& state, const std::vector<ContextObject>& objects);

}  // namespace korvane
