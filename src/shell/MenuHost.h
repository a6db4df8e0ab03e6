#pragma once

#include <QString>

namespace korvane {

struct AppState;

// What the shell's menu commands need of the main window, which implements it: the selection
// rebuilt from the result list, and the two search boxes with their histories.
class MenuHost {
public:
    virtual ~MenuHost() = default;
    // Rebuilds state.selection (and the selection counters) from the selected rows.
    virtual void BuildFileArray() = 0;
    // Replaces the text of the search-location box (cmbDir) / the search box (cmbSearchFor).
    virtual void SetSearchLocationText(const QString& text) = 0;
    virtual void SetSearchForText(const QString& text) = 0;
    // Enters the box's current text into its history list and file.
    virtual void UpdateFolderHistory() = 0;
    virtual void UpdateSearchForHistory() = 0;
};

// One entry of a menu: its objectName, caption and handler.
struct MenuCommand {
    const char* objectName;
    const char* caption;
    void (*handler)(AppState&, MenuHost&);
};

}  // namespace korvane
