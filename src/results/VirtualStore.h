#pragma once

#include <QString>

namespace korvane {

struct AppState;

// A store of redirected copies of a program's own files (a per-user shadow of a protected
// program folder). This system has none; tests inject one to run the redirection rules.
class VirtualStore {
public:
    virtual ~VirtualStore() = default;
    // The store's form of a path (the store's root followed by the path).
    virtual QString StoreForm(const QString& path) const = 0;
    // True when an object has exactly this name (a failed test counts as missing).
    virtual bool Exists(const QString& path) const = 0;
};

// The two flags the search sets for each search folder before walking it: inside the
// program's own folder or data folder (in a protected place), and equal to the program folder.
struct AppFolderFlags {
    bool blnSearchInAppFolder = false;
    bool blnSearchIsAppFolder = false;
};
AppFolderFlags ComputeAppFolderFlags(const QString& searchFolder, const QString& programFolder,
                                     const QString& dataFolder, int intWinBuild,
                                     bool blnAppInProtectedFolder, const VirtualStore* store);

// Redirects a file's texts to its copy in the store when one exists; otherwise leaves them.
void ChkVirtualStoreFile(AppState& state, const VirtualStore& store, const QString& name,
                         QString& folder, QString& shortFolder, QString& pathName,
                         QString& shortPathName);
// The same for a folder's texts.
void ChkVirtualStoreFolder(AppState& state, const VirtualStore& store, QString& path,
                           QString& shortPath, QString& alternativePath);

}  // namespace korvane
