/*
 * Extracts a shortcut's target for ShortcutFileTargets. A path ending in ".url" (any case) yields
 * its address; any other file must parse as a shell link. The target is cleared first, so every
 * failure leaves it empty.
 */
#include "shell/ShortcutTargets.h"

#include "shell/InternetShortcut.h"
#include "shell/ShellLink.h"

namespace korvane {

FsResult ShortcutFileTargets::ReadTarget(const QString& path, QString* target) {
    target->clear();
    QByteArray bytes;
    const FsResult read = files_.Read(path, &bytes);
    if (!read.ok())
        return read;
    if (path.endsWith(QLatin1String(".url"), Qt::CaseInsensitive)) {
        *target = InternetShortcutText::Parse(bytes).Url();
        return FsResult::Success();
    }
    const ShellLink link = ShellLink::Parse(bytes);
    if (!link.IsLink())
        return FsFailure(kErrInvalidFileFormat, QStringLiteral("The file is no shell link"), path);
    const std::optional<QString> found = link.Target();
    // A link whose target cannot be decoded fails with the link's own problem text.
    if (!found)
        return FsFailure(kErrInvalidFileFormat, link.Problem(), path);
    *target = *found;
    return FsResult::Success();
}

}  // namespace korvane
