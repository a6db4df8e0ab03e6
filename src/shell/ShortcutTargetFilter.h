#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "search/LinkTargetTest.h"
#include "search/SearchCriteria.h"
#include "shell/ShortcutFiles.h"

namespace korvane {

struct AppState;

// The window-style name of a shortcut's show command (state.strWindowStyleName: 1 "Normal",
// 3 "Maximized", 7 "Minimized", other numbers up to 7 the empty text); nothing from 8 on.
std::optional<QString> WindowStyleName(const AppState& state, std::uint32_t showCommand);

// A shortcut's working folder or icon path as the options want it shown: in %NAME% form
// (blnAutoEnvVar), expanded (blnRemoveEnvVar), or as read.
QString ShownLinkPath(AppState& state, const QString& path, const QString& kind,
                      bool systemRootFirst);

// The shortcut side of a search: reads a ".lnk" or ".url" file that the search met, tests its
// target against the target box and fills the seven shortcut columns. The search calls it
// through its LinkTargetTest as the last test before listing a shortcut.
class ShortcutTargetFilter final : public LinkTargetTest {
public:
    explicit ShortcutTargetFilter(AppState& state, ShortcutFiles& files = ShortcutFiles::System());

    // True when the shortcut passes `strTargetFilter` (upper-cased text of the target box; empty
    // for none: every shortcut passes); `fields` then describe it. False leaves `fields` as they
    // were. Never stops and never asks: each field that cannot be read is left empty and gets
    // one record in the error log.
    bool FoundFileMeetsLinkTargetCriteria(const QString& path, const QString& strTargetFilter,
                                          LinkFields* fields) override;

private:
    void LogFailure(const QString& path, long number, const QString& description);

    AppState& state_;
    ShortcutFiles& files_;
};

// The value of the last line of a ".url" file that begins with "HotKey" (the text after its
// seventh character), or the empty text. A missing file shows "ERROR shortcut is missing"; other
// failures go to the error handler.
QString ReadInternetShortcutHotKey(AppState& state, const QString& path,
                                   ShortcutFiles& files = ShortcutFiles::System());
// "file,index", "file", ",index" or the empty text from the "IconFile" and "IconIndex" lines of a
// ".url" file; a missing file shows "ERROR shortcut is missing".
QString ReadInternetShortcutIcon(AppState& state, const QString& path,
                                 ShortcutFiles& files = ShortcutFiles::System());

}  // namespace korvane
