/*
 * Splits a name at its last dot into the window's base name and extension, so "a.tar.gz" gives
 * "a.tar" and "gz".
 */
#include "actions/NameSplit.h"

#include "state/ActionWindowState.h"

namespace korvane {

void FindNameAndExtension(ActionWindowState& window, const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        window.strBaseName = name;
        window.strExtension.clear();
        return;
    }
    window.strBaseName = name.left(dot);
    window.strExtension = name.mid(dot + 1);
}

}  // namespace korvane
