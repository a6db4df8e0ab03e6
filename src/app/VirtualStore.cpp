#include "app/VirtualStore.h"

namespace korvane {

AppFolderFlags ComputeAppFolderFlags(const QString&, const QString&, const QString&, int, bool,
                                     const VirtualStore*) {
    return {};
}
void ChkVirtualStoreFile(AppState&, const VirtualStore&, const QString&, QString&, QString&,
                         QString&, QString&) {}
void ChkVirtualStoreFolder(AppState&, const VirtualStore&, QString&, QString&, QString&) {}

}  // namespace korvane
