#pragma once

#include "generate/GenerateContext.h"
#include "shell/ShortcutFiles.h"

namespace korvane {

// The targets of shortcut files as the list and page writers read them: a ".url" file's
// address ("URL=" of its "[InternetShortcut]" section), any other file's link target read as a
// shell link. A file that cannot be read, is no link or is damaged where the target stands gives
// the failure.
class ShortcutFileTargets : public ShortcutTargetReader {
public:
    explicit ShortcutFileTargets(ShortcutFiles& files = ShortcutFiles::System()) : files_(files) {}

    FsResult ReadTarget(const QString& path, QString* target) override;

private:
    ShortcutFiles& files_;
};

}  // namespace korvane
