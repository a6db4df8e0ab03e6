/*
 * Plans and carries out the result list's context menu. PlanContextMenu turns a right click into
 * selection changes and a list of objects, with the clicked object first. The caller shows the
 * menu only when plan.show is set, and passes plan.objects to whichever command is chosen. The
 * commands work through the platform objects in state.platform (associations, file manager,
 * prompter), any of which may be null, and report failures with TellUser. No command keeps state
 * of its own between calls.
 */
#include "shell/ContextMenu.h"

#include <QSet>

#include "common/ActionLog.h"
#include "common/PathHelpers.h"
#include "common/RecycleBin.h"
#include "common/platform/Associations.h"
#include "common/platform/FileManager.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "shell/OpeningObjects.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// With 13 objects the question lists the first 10 paths and ends with "... and 3 more".
constexpr int kTrashQuestionPaths = 10;  // paths listed in the question; the rest are counted

// The paths keep the order of the objects, so when the objects come from a plan the clicked
// object's path comes first.
QStringList Paths(const std::vector<ContextObject>& objects) {
    QStringList paths;
    for (const ContextObject& object : objects) {
        paths << object.path;
    }
    return paths;
}

}  // namespace

ContextMenuPlan PlanContextMenu(const AppState& state, const ContextObject& clicked,
                                bool clickedSelected, bool shiftOrCtrl,
                                const std::vector<ContextObject>& selectedInListOrder) {
    ContextMenuPlan plan;
    // The selection change is decided before the existence check. An unselected clicked row still
    // becomes the only selected row even when no menu follows.
    if (!shiftOrCtrl) {
        plan.selectOnlyClicked = !clickedSelected;
        plan.focusClicked = clickedSelected;
    }
    if (clicked.path.isEmpty() || !ExistsAsWritten(state, clicked.path)) {
        return plan;
    }
    plan.show = true;
    plan.objects.push_back(clicked);
    // Clearing the selection leaves only the clicked row selected, so no other rows are gathered.
    if (plan.selectOnlyClicked) {
        return plan;
    }
    const QString folder = GetParentFolder(clicked.path);
    QSet<QString> taken{clicked.path};  // an object listed twice is acted on once
    // Example: the clicked row 3 holds /a/x, and rows 1 (/a/y), 3 (/a/x), 5 (/b/z) and 7 (/a/y)
    // are selected. The objects are /a/x, then /a/y once: row 3 is the clicked row, /b/z is in
    // another folder and row 7 repeats a path.
    for (const ContextObject& object : selectedInListOrder) {
        if (object.row == clicked.row || taken.contains(object.path) ||
            GetParentFolder(object.path) != folder || !ExistsAsWritten(state, object.path)) {
            continue;
        }
        taken.insert(object.path);
        plan.objects.push_back(object);
    }
    return plan;
}

std::vector<DesktopEntry> OpenWithApplications(const AppState& state,
                                               const ContextObject& clicked) {
    const Associations* associations = state.platform.associations;
    if (associations == nullptr) {
        return {};
    }
    // Folders are looked up by the directory MIME type; files by the type guessed from the path.
    const QString type = clicked.isFolder ? QStringLiteral("inode/directory")
                                          : associations->MimeTypeForName(clicked.path);
    return associations->ApplicationsFor(type);
}

bool PropertiesOffered(const AppState& state) {
    return state.platform.fileManager != nullptr && state.platform.fileManager->Available();
}

void OpenContextObjects(AppState& state, const std::vector<ContextObject>& objects) {
    for (const ContextObject& object : objects) {
        // A failure has been told; the objects after it are still opened.
        OpenListedObject(state, object.path, object.isFolder ? kFolderTypeName : QString());
    }
}

void OpenContextObjectsWith(AppState& state, const DesktopEntry& application,
                            const std::vector<ContextObject>& objects) {
    QString error;
    // The application is started once with every path; on failure the message names all the paths,
    // one a line.
    if (!StartProgramCommand(state, application, Paths(objects), &error)) {
        TellUser(state, CannotViewMessage(Paths(objects).join(kCrLf), error));
    }
}

void OpenContainingFolder(AppState& state, const std::vector<ContextObject>& objects) {
    if (objects.empty()) {
        return;
    }
    FileManager* fileManager = state.platform.fileManager;
    // When the file manager shows the items, it handles every object. Otherwise only the first
    // object's parent folder is opened, so the other objects are not pointed out.
    if (fileManager != nullptr && fileManager->Available() &&
        fileManager->ShowItems(Paths(objects))) {
        return;
    }
    QString folder = GetParentFolder(objects.front().path);
    if (!StartDoc(state, folder)) {
        TellUser(state, kCannotOpenFolderMessage);
    }
}

QString ContextPathsText(const std::vector<ContextObject>& objects) {
    // No line break follows the last path.
    return Paths(objects).join(QLatin1Char('\n'));
}

void MoveContextObjectsToTrash(AppState& state, const std::vector<ContextObject>& objects) {
    // Without a prompter the command returns before asking, so nothing is moved.
    if (objects.empty() || state.platform.prompter == nullptr) {
        return;
    }
    const auto count = static_cast<int>(objects.size());
    QString question = count == 1 ? QStringLiteral("Move this object to the trash?")
                                  : QStringLiteral("Move these ") + QString::number(count) +
                                        QStringLiteral(" objects to the trash?");
    question += kCrLf;
    for (int i = 0; i < count && i < kTrashQuestionPaths; ++i) {
        question += kCrLf + objects[static_cast<size_t>(i)].path;
    }
    if (count > kTrashQuestionPaths) {
        question += kCrLf + QStringLiteral("... and ") +
                    QString::number(count - kTrashQuestionPaths) + QStringLiteral(" more");
    }
    // Asked also in Automatic Mode, as every deletion the user starts is.
    if (state.platform.prompter->MsgBox(question, vbYesNo + vbQuestion + vbDefaultButton2, {}) !=
        vbYes) {
        // Any answer but Yes, including the default No on the second button, ends the command with
        // nothing logged or moved.
        return;
    }
    WriteToActionLog(state, LogTime(state) +
                                QStringLiteral(" User selected Move to Trash from the context "
                                               "menu for ") +
                                QString::number(count) + QStringLiteral(" object(s)."));
    std::vector<RecycleItem> items;
    for (const ContextObject& object : objects) {
        // Each item names the object's path twice; its third field is true for files and false for
        // folders.
        items.push_back({object.path, object.path, !object.isFolder});
    }
    // The scope object lives until the function returns, so it spans the whole RecycleObjects call
    // over all the items.
    const RecycleCommandScope scope(state);
    RecycleObjects(state, items, false);
}

void ShowContextObjectProperties(AppState& state, const std::vector<ContextObject>& objects) {
    QString error;
    // A missing file manager is told the same way as a failed request, with an empty error text.
    if (state.platform.fileManager == nullptr ||
        !state.platform.fileManager->ShowItemProperties(Paths(objects), &error)) {
        TellUser(state, CannotViewMessage(Paths(objects).join(kCrLf), error));
    }
}

}  // namespace korvane
