#pragma once

#include <vector>

class QAction;
class QMenu;

namespace korvane {

struct AppState;
class SourceRenameWindows;

// Puts the four commands that rename the selection from a source outside the list (a list of
// names, a page title, page links, prefixes inside the files) at the end of the Actions menu,
// after a separator. Each is a QAction with its objectName and caption whose trigger calls its
// handler with the state and the windows; both must outlive the menu. The entries are returned
// in their order, for the menu bar to enable and disable.
std::vector<QAction*> AddRenameMenuItems(QMenu& actions, AppState& state,
                                         SourceRenameWindows& windows);

}  // namespace korvane
