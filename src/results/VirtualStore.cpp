/*
 * Decides whether a search folder lies inside a protected program's own folder or data folder. It
 * also moves a file's or folder's path texts to their copies in an injected VirtualStore when such
 * a copy exists. Prefix tests use a local wildcard matcher. The redirection functions change their
 * output texts only after the store copy is found to exist.
 */
#include "results/VirtualStore.h"

#include "common/LongPaths.h"
#include "common/PathHelpers.h"

namespace korvane {

namespace {

// Wildcard match with case: "*" any run, "?" one character, "#" one digit.
bool Like(const QString& text, int t, const QString& pattern, int p) {
    // Recursive: on "*", each possible end of the run is tried in turn, starting with an empty
    // run, and the rest of the pattern must match what follows. The text must be used up when the
    // pattern ends. Letters are compared with their case.
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == QLatin1Char('*')) {
            for (int k = t; k <= text.size(); ++k) {
                if (Like(text, k, pattern, p + 1))
                    return true;
            }
            return false;
        }
        if (t >= text.size())
            return false;
        if (c == QLatin1Char('#')) {
            if (!text[t].isDigit())
                return false;
        } else if (c != QLatin1Char('?') && c != text[t]) {
            return false;
        }
        ++t;
        ++p;
    }
    return t == text.size();
}

}  // namespace

AppFolderFlags ComputeAppFolderFlags(const QString& searchFolder, const QString& programFolder,
                                     const QString& dataFolder, int intWinBuild,
                                     bool blnAppInProtectedFolder, const VirtualStore* store) {
    AppFolderFlags flags;
    // Without a store there is nothing to redirect to and nothing listed twice.
    if (!store)
        return flags;
    const QString any = QStringLiteral("*");
    // The folder with "*" appended matches the folder itself and everything below it: for C:\App,
    // both C:\App and C:\App\Sub match. The flag also needs a build number above 6000 and a
    // program in a protected folder.
    flags.blnSearchInAppFolder = intWinBuild > 6000 && blnAppInProtectedFolder &&
                                 (Like(searchFolder, 0, programFolder + any, 0) ||
                                  Like(searchFolder, 0, dataFolder + any, 0));
    flags.blnSearchIsAppFolder = flags.blnSearchInAppFolder && searchFolder == programFolder;
    return flags;
}

void ChkVirtualStoreFile(AppState& state, const VirtualStore& store, const QString& name,
                         QString& folder, QString& shortFolder, QString& pathName,
                         QString& shortPathName) {
    const QString storePathName = store.StoreForm(pathName);
    // Nothing changes unless the store copy of the full path exists, so the texts are never left
    // half redirected.
    if (storePathName.isEmpty() || !store.Exists(storePathName))
        return;
    folder = store.StoreForm(folder);
    std::uint8_t code = 0;
    shortFolder = GetShortPathNameReturnCodes(state, store.StoreForm(shortFolder), true, code);
    shortPathName = JoinPath(shortFolder, name);
    pathName = storePathName;
}

void ChkVirtualStoreFolder(AppState& state, const VirtualStore& store, QString& path,
                           QString& shortPath, QString& alternativePath) {
    const QString storePath = store.StoreForm(path);
    if (storePath.isEmpty() || !store.Exists(storePath))
        return;
    path = storePath;
    std::uint8_t code = 0;
    shortPath = GetShortPathNameReturnCodes(state, store.StoreForm(shortPath), true, code);
    // Rebuilt from the new path and short path, and only when the caller had one, so this must
    // come after both assignments above.
    if (!alternativePath.isEmpty())
        alternativePath = MixShortAndLongPath(state, path, shortPath);
}

}  // namespace korvane
