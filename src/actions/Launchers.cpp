/*
 * Decides when a wide copy or move must be confirmed, shows that warning as an OK/Cancel box,
 * derives a destination by dropping "Un" from the containing folder's name, and reads a caption as
 * a number.
 */
#include "actions/Launchers.h"

#include "common/PathHelpers.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");

// With no prompter the answer is Cancel, so a warning that cannot be shown stops the action; the
// second button (Cancel) is the default.
int Ask(AppState& state, const QString& text) {
    return state.platform.prompter ? state.platform.prompter->MsgBox(
                                         text, vbOKCancel + vbExclamation + vbDefaultButton2)
                                   : vbCancel;
}

}  // namespace

// Example: subfolders and all objects on, one folder and two files selected gives true; one folder
// alone gives false.
bool CopyConfirmationNeeded(const LauncherCriteria& c) {
    const bool wide = c.includeSubFolders && c.allObjects;
    return wide && (c.selectedFolders > 1 || (c.selectedFolders > 0 && c.selectedFiles > 0));
}

// Unlike copy, files beside a single folder never call for this warning.
bool MoveConfirmationNeeded(const LauncherCriteria& c) {
    return c.includeSubFolders && c.allObjects && c.selectedFolders > 1;
}

int ConfirmCopyMultipleFolders(AppState& state) {
    return Ask(state,
               QStringLiteral("ARE YOU REALLY SURE???") + kBreak + kBreak +
                   QStringLiteral("Copying multiple folders in this mode, may make many duplicate "
                                  "copies!"));
}

int ConfirmMoveMultipleFolders(AppState& state) {
    return Ask(
        state,
        QStringLiteral("ARE YOU REALLY SURE???") + kBreak + kBreak +
            QStringLiteral("Moving multiple folders in this mode, may have unexpected results!") +
            kBreak + kBreak +
            QStringLiteral(
                "If any folders you selected are subfolders of other folders selected,") +
            kBreak + QStringLiteral("the results will depend on which one is moved first!!") +
            kBreak + kBreak +
            QStringLiteral("Also files with HIDDEN or SYSTEM Attributes may get moved!"));
}

// Example: "/data/UnSorted/a.txt" gives folder "UnSorted", at 0, renamed "Sorted", so
// "/data/Sorted"; a folder named just "Un" gives "/data". Only the first match is dropped; a
// folder that is its own parent gives nullopt.
std::optional<QString> RemoveUnDestination(const QString& objectPath) {
    const QString folder = GetParentFolder(objectPath);
    const QString name = GetObjectName(folder);
    // Only the folder's own name: "Un" in a folder above it ("/run/media", "Sunday") is not
    // what the command is about.
    const qsizetype at = name.indexOf(QLatin1String("UN"), 0, Qt::CaseInsensitive);
    if (name.isEmpty() || at < 0 || folder == GetParentFolder(folder))
        return std::nullopt;
    const QString renamed = name.left(at) + name.mid(at + 2);
    const QString above = GetParentFolder(folder);
    return renamed.isEmpty() ? above : JoinPath(above, renamed);
}

// Text that is no whole number after trimming gives 0, the same as "0".
long CaptionNumber(const QString& caption) {
    bool ok = false;
    const long value = caption.trimmed().toLong(&ok);
    return ok ? value : 0;
}

}  // namespace korvane
