#include "common/LongPaths.h"

#include "app/AppState.h"

namespace korvane {

QString GetShortPathNameReturnCodes(AppState& state, const QString& path, bool whole,
                                    std::uint8_t& code, int& limit) {
    (void)state;
    (void)whole;
    (void)limit;
    code = ShortPathUnchanged;
    return path;
}

QString GetShortPathNameReturnCodes(AppState& state, const QString& path, bool whole,
                                    std::uint8_t& code) {
    int limit = 0;
    return GetShortPathNameReturnCodes(state, path, whole, code, limit);
}

QString GetLongPathPart(const AppState&, const QString&, int& position) {
    position = 0;
    return {};
}

QString MixShortAndLongPath(const AppState&, const QString& longPath, const QString&, int&) {
    return longPath;
}

QString MixShortAndLongPath(const AppState& state, const QString& longPath,
                            const QString& shortPath) {
    int limit = 0;
    return MixShortAndLongPath(state, longPath, shortPath, limit);
}

void CreateMissing247Folder(AppState&, QString&, bool) {}

bool NotifyPathTooLong(AppState&, const QString&, const QString&, const QString&,
                       const QString& window, bool) {
    return window != QLatin1String("frmDialog");
}

}  // namespace korvane
