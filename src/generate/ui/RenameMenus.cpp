/*
 * Appends the kRenameMenuCommands to the Actions menu after a separator, connects each to its
 * handler, and returns the new actions in order.
 */
#include "generate/ui/RenameMenus.h"

#include <QAction>
#include <QMenu>

#include "generate/RenameMenuCommands.h"

namespace korvane {

std::vector<QAction*> AddRenameMenuItems(QMenu& actions, AppState& state,
                                         SourceRenameWindows& windows) {
    std::vector<QAction*> made;
    actions.addSeparator();
    for (const RenameMenuCommand& command : kRenameMenuCommands) {
        QAction* entry = actions.addAction(QString::fromUtf8(command.caption));
        entry->setObjectName(QLatin1String(command.objectName));
        const auto handler = command.handler;
        // The entry is the connection's context, so the connection goes away with it; state and
        // windows are captured by reference.
        QObject::connect(entry, &QAction::triggered, entry,
                         [handler, &state, &windows] { handler(state, windows); });
        made.push_back(entry);
    }
    return made;
}

}  // namespace korvane
