/*
 * Sends objects to the trash one at a time and handles those the trash refuses. RecycleEntries
 * drives the loop: it asks the platform trash to move each entry, logs the trash's notices, and
 * passes each refusal to HandleRefusal. HandleRefusal reads and writes the standing answer in
 * state.answers.bytRecycleFailAnswer, may prompt, and calls DeletePermanently, which deletes a
 * file or removes an empty folder. The public RecycleObjects overloads build entries from
 * RecycleItems or from a NUL-separated path list, and the override functions call HandleRefusal
 * directly. Because the answer is shared state, BeginRecycleCommand and EndRecycleCommand reset it
 * around each command.
 */
#include "common/RecycleBin.h"

#include <QDir>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

#include "common/ActionLog.h"
#include "common/OwnFiles.h"
#include "common/PathHelpers.h"
#include "common/YieldToEvents.h"
#include "common/platform/FileSystem.h"
#include "common/platform/FreedesktopTrash.h"
#include "common/platform/FsResult.h"
#include "common/platform/Mounts.h"
#include "common/platform/Trash.h"
#include "state/AppState.h"
#include "state/DialogAnswers.h"

namespace korvane {

namespace {

// Ends each entry of a path list; a list that has none is treated as one single path.
const QChar kNul(u'\0');

// Each line gets the LogTime prefix; callers start their text with a blank.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// File (true), folder (false) or undetermined; a link is a file, so deleting it never touches
// what it points to.
std::optional<bool> LookUpObjectType(const AppState& state, const QString& path) {
    // With no FileSystem in the platform, the overload that takes none is used.
    if (state.platform.fs == nullptr) {
        return GetObjectType(path);
    }
    return GetObjectType(*state.platform.fs, path);
}

// Removes a folder only when it is empty, as the permanent deletion of a refused folder must:
// a folder that still holds something stays, with everything in it.
FsResult RemoveEmptyFolder(const QString& path) {
    // rmdir fails on a folder that still holds anything, so that case becomes an error result and
    // nothing inside is touched.
    if (::rmdir(EncodePathBytes(path).constData()) == 0) {
        return FsResult::Success();
    }
    return FsErrorFromErrno(errno, true, path);
}

// A line for each of the trash's own files it had to leave as they were (the command went on
// without them), and for what a run that ended had left in a trash.
void TellTrashNotices(AppState& state) {
    // Called after every MoveToTrash and again after Flush, so notices are logged next to the
    // object that caused them.
    for (const TrashFileNotice& notice : state.platform.trash->TakeNotices()) {
        // A notice that brings its own line is logged as it is; otherwise the text is built from
        // its place and failure.
        if (!notice.line.isEmpty()) {
            Log(state, notice.line);
            continue;
        }
        QString text;
        if (notice.place.kind == PlaceKind::NotAFile) {
            text = NotAFileNotice(notice.path, notice.place);
        } else if (notice.place.throughLink) {
            // A link, whatever it leads to, is no file of the trash's own.
            text = notice.path +
                   QStringLiteral(" is a link, not a file; Korvane neither reads nor replaces it. ");
        } else {
            text = notice.path + QStringLiteral(" was left as it is (") +
                   notice.failure.description + QStringLiteral("). ");
        }
        // `adding` picks the closing sentence: the trash's size list when objects were being
        // added, the put-back folder otherwise.
        text += notice.adding
                    ? QStringLiteral("The sizes of the folders moved to the trash are not added "
                                     "to this list of the trash.")
                    : QStringLiteral("The folder put back may still be listed in it.");
        Log(state, QStringLiteral(" ") + text);
    }
}

// The outcome starts as Kept, so a declined or unanswered refusal leaves the object where it was.
struct RefusalHandled {
    RecycleOutcome outcome = RecycleOutcome::Kept;
    bool cancelled = false;
};

// Deletes a refused object for good, once the user has answered so.
RecycleOutcome DeletePermanently(AppState& state, const QString& path, const QString& name,
                                 const std::optional<bool>& objectType) {
    // An empty path is never deleted.
    if (path.isEmpty()) {
        return RecycleOutcome::Kept;
    }
    // Without a known type there is no way to choose between DeleteFile and rmdir, so the object
    // stays and the log says why.
    if (!objectType.has_value()) {
        Log(state, QStringLiteral(" Was unable to determine the object type of: ") + name +
                       QStringLiteral("."));
        return RecycleOutcome::Kept;
    }
    const FsResult result =
        *objectType ? state.platform.fs->DeleteFile(path) : RemoveEmptyFolder(path);
    if (result.ok()) {
        Log(state, QStringLiteral(" Deleted ") + name + QStringLiteral(" since recycle failed."));
        return RecycleOutcome::Deleted;
    }
    // Not-found errors give NotFound; permission errors give Kept, as do all other errors, but
    // only these two kinds can bring up a message box.
    const bool gone = result.number == kErrFileNotFound || result.number == kErrPathNotFound;
    const bool refused =
        result.number == kErrPermissionDenied || result.number == kErrPathFileAccess;
    const QString text =
        name + (gone ? QStringLiteral(" was not found, possibly you deleted its parent folder "
                                      "already or another application did.")
                     : QStringLiteral(" could not be permanently deleted."));
    // The box appears only outside automatic mode and when a prompter exists; other errors are
    // only logged.
    if ((gone || refused) && !state.options.blnAutoMode && state.platform.prompter != nullptr) {
        state.platform.prompter->MsgBox(text, vbOKOnly, ProgramName());
    }
    // Every object gets its line, also when the message box told the user.
    Log(state, QStringLiteral(" ") + text);
    return gone ? RecycleOutcome::NotFound : RecycleOutcome::Kept;
}

// The standing answer, the prompt and the deletion for one refused object. `lookUpType` asks
// for the object's own type once the decision is made (list entries); otherwise `objectType`
// is used as given, and looked up only when it is undetermined.
RefusalHandled HandleRefusal(AppState& state, const QString& path, const QString& name,
                             std::optional<bool>& objectType, bool lookUpType, bool noPrompt) {
    RefusalHandled handled;
    auto& answer = state.answers.bytRecycleFailAnswer;
    bool remove = false;
    // Only the two "to all" answers skip the prompt; a stored Yes, No or Cancel from an earlier
    // object prompts again.
    if (answer == NoToAll) {
        remove = false;
    } else if (answer == YesToAll) {
        remove = true;
    } else if (noPrompt || state.options.blnAutoMode || state.platform.prompter == nullptr) {
        // Automatic mode takes the safe answer: the object stays.
        remove = false;
    } else {
        state.strActiveForm = QStringLiteral("frmOverrideRecycleFail");
        // Preset so the shared answer reads No if the prompt returns without a button.
        answer = No;  // what the window holds when it is closed without a button
        const int given = state.platform.prompter->ShowPrompt(OverrideRecycleFailPrompt(name));
        // Any value outside the range No to Cancel is stored as No, which keeps the object.
        answer = static_cast<std::uint8_t>((given >= No && given <= Cancel) ? given : int{No});
        switch (answer) {
            case Yes:
                Log(state, QStringLiteral(" User selected override recycle failure to: ") + name);
                remove = true;
                break;
            case NoToAll:
                Log(state,
                    QStringLiteral(" User selected do not override recycle failure to all at: ") +
                        name);
                break;
            case YesToAll:
                Log(state,
                    QStringLiteral(" User selected override recycle failure to all at: ") + name);
                remove = true;
                break;
            case Cancel:
                Log(state,
                    QStringLiteral(
                        " User selected cancel to all in override recycle failure form at: ") +
                        name);
                handled.cancelled = true;
                break;
            default:
                Log(state,
                    QStringLiteral(" User selected do not override recycle failure to: ") + name);
                break;
        }
    }
    // For list entries the type is looked up even when nothing is deleted, and it is written back
    // through `objectType` to the caller.
    if (lookUpType || !objectType.has_value()) {
        objectType = LookUpObjectType(state, path);
    }
    if (remove) {
        handled.outcome = DeletePermanently(state, path, name, objectType);
    }
    return handled;
}

// `lookUpType` is true for path-list entries; otherwise the given type is used and looked up only
// when undetermined.
struct Entry {
    QString path;
    QString name;
    std::optional<bool> objectType;
    bool lookUpType = false;
};

struct EntriesHandled {
    // Stays -1 when no entry was refused.
    std::int32_t lastRefused = -1;  // the last entry whose refusal was handled
};

// One object at a time, so that each refusal is known for the object it concerns and an object
// that vanished meanwhile is never mistaken for a refused one.
RecycleResult RecycleEntries(AppState& state, std::vector<Entry>& entries, bool noPrompt,
                             EntriesHandled* handledOut = nullptr) {
    RecycleResult result;
    // Prefilled as Kept with no trash name, so entries not reached after Cancel report Kept.
    result.outcomes.assign(entries.size(), RecycleOutcome::Kept);
    result.trashedAs.assign(entries.size(), QString());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Lets pending events run between objects of a long list.
        YieldToEvents();
        Entry& entry = entries[i];
        // With no trash every object is handled as a refusal with kErrPathFileAccess, so deletion
        // still goes through the prompt and the standing answer.
        const TrashOutcome trashed =
            state.platform.trash != nullptr
                ? state.platform.trash->MoveToTrash(entry.path)
                : TrashOutcome{
                      TrashOutcome::Refused, kErrPathFileAccess, QStringLiteral("no trash"), {}};
        if (state.platform.trash != nullptr)
            TellTrashNotices(state);
        if (trashed.kind == TrashOutcome::Trashed) {
            Log(state, QStringLiteral(" Moved to the trash: ") + entry.name);
            result.outcomes[i] = RecycleOutcome::Trashed;
            result.trashedAs[i] = trashed.trashedAs;
            continue;
        }
        if (trashed.kind == TrashOutcome::NotFound) {
            Log(state, QStringLiteral(" ") + entry.name +
                           QStringLiteral(" was not found, possibly you deleted its parent folder "
                                          "already or another application did."));
            result.outcomes[i] = RecycleOutcome::NotFound;
            continue;
        }
        result.anyRefused = true;
        // The last refusal's number wins; a refusal reported with kErrNone is recorded as
        // kErrPathFileAccess instead.
        result.resultCode = trashed.number != kErrNone ? trashed.number : kErrPathFileAccess;
        // Trimmed before the leading blank is put back, so an empty description leaves no trailing
        // blank.
        Log(state, (QStringLiteral(" ") + entry.name + QStringLiteral(" failed to be recycled. ") +
                    trashed.description)
                       .trimmed()
                       .prepend(QLatin1Char(' ')));
        const RefusalHandled handled = HandleRefusal(state, entry.path, entry.name,
                                                     entry.objectType, entry.lookUpType, noPrompt);
        result.outcomes[i] = handled.outcome;
        if (handledOut != nullptr) {
            // Updated on every handled refusal, so after Cancel it is the index of the entry that
            // was cancelled.
            handledOut->lastRefused = static_cast<std::int32_t>(i);
        }
        // The cancelled entry itself stays Kept; the loop ends and later entries keep their
        // prefilled Kept.
        if (handled.cancelled) {
            result.cancelled = true;
            break;
        }
    }
    // Flush runs after Cancel too, and its notices are logged like the others.
    if (state.platform.trash != nullptr) {
        state.platform.trash->Flush();
        TellTrashNotices(state);
    }
    return result;
}

}  // namespace

// For outcomes {Trashed, Kept, Trashed}, Count(Trashed) gives 2.
int RecycleResult::Count(RecycleOutcome outcome) const {
    return static_cast<int>(std::count(outcomes.begin(), outcomes.end(), outcome));
}

RecycleResult RecycleObjects(AppState& state, const std::vector<RecycleItem>& items,
                             bool noPrompt) {
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (const RecycleItem& item : items) {
        // An empty display name falls back to the path.
        entries.push_back({item.path, item.displayName.isEmpty() ? item.path : item.displayName,
                           item.objectType, false});
    }
    return RecycleEntries(state, entries, noPrompt);
}

void RecycleObjects(AppState& state, QString& pathList, std::int32_t& resultCode,
                    std::optional<bool>& objectType, std::vector<QString>& displayNames,
                    bool noPrompt, bool& severalPaths) {
    severalPaths = false;
    // No NUL: the text is a single path named by itself, and the possibly looked-up type is
    // written back.
    if (!pathList.contains(kNul)) {
        std::vector<Entry> single{{pathList, pathList, objectType, false}};
        resultCode = RecycleEntries(state, single, noPrompt).resultCode;
        objectType = single.front().objectType;
        return;
    }
    std::vector<QString> parsed;
    // ParseToArray empties pathList; it gets text again only after Cancel.
    ParseToArray(pathList, parsed);
    std::vector<Entry> entries;
    // Stops at the end mark; a missing display name falls back to the path, and every entry starts
    // with the caller's type but looks its own up when refused.
    for (size_t i = 0; i < parsed.size() && parsed[i] != kEndOfArray; ++i) {
        const QString name = i < displayNames.size() ? displayNames[i] : parsed[i];
        entries.push_back({parsed[i], name, objectType, true});
    }
    EntriesHandled handled;
    const RecycleResult result = RecycleEntries(state, entries, noPrompt, &handled);
    resultCode = result.resultCode;
    severalPaths = result.anyRefused;
    if (handled.lastRefused >= 0) {
        // Only the type of the last refused entry comes back to the caller.
        objectType = entries[static_cast<size_t>(handled.lastRefused)].objectType;
    }
    if (result.cancelled) {
        // Refills with the entries after the cancelled one: for {a, b, c, *EOA} cancelled at b
        // (index 1), start is 2, the list becomes "c" plus NUL and displayNames[0] takes
        // displayNames[2].
        PutArrayInBuffer(pathList, parsed, handled.lastRefused + 1, displayNames);
    }
}

RecycleOutcome RecycleOverride(AppState& state, const QString& path, std::optional<bool> objectType,
                               bool noPrompt, const QString& /*displayName*/) {
    // The display name is not used; `objectType` is taken by value, so a looked-up type is not
    // returned.
    return HandleRefusal(state, path, path, objectType, false, noPrompt).outcome;
}

RecycleOutcome RecycleOverrideItem(AppState& state, const QString& path,
                                   std::optional<bool>& objectType, bool noPrompt,
                                   const QString& displayName) {
    // Looks the type up and writes it back through `objectType`.
    return HandleRefusal(state, path, displayName, objectType, true, noPrompt).outcome;
}

// For "a", NUL, "b", NUL it gives {"a", "b", "*EOA"}; for "a", NUL, "b" it gives {"a", "*EOA"};
// two NULs in a row give an empty entry; an empty list gives {"*EOA"}.
void ParseToArray(QString& pathList, std::vector<QString>& parsed) {
    parsed.clear();
    qsizetype from = 0;
    qsizetype nul = 0;
    while ((nul = pathList.indexOf(kNul, from)) >= 0) {
        parsed.push_back(pathList.mid(from, nul - from));
        from = nul + 1;
    }
    // Text after the last NUL is not an entry: every entry ends with its NUL.
    pathList.clear();
    parsed.push_back(kEndOfArray);
}

void PutArrayInBuffer(QString& pathList, const std::vector<QString>& parsed, std::int32_t start,
                      std::vector<QString>& displayNames) {
    // Output position j equals i minus start and so never passes i: each display name is read
    // before its slot can be overwritten. pathList is appended to, not cleared, and names behind
    // the moved ones stay.
    size_t j = 0;
    for (size_t i = static_cast<size_t>(std::max<std::int32_t>(start, 0));
         i < parsed.size() && parsed[i] != kEndOfArray; ++i, ++j) {
        pathList += parsed[i];
        pathList += kNul;
        if (i < displayNames.size()) {
            if (j >= displayNames.size()) {
                displayNames.resize(j + 1);
            }
            displayNames[j] = displayNames[i];
        }
    }
}

// Without a FileSystem no entry is checked and the result is -1.
std::int32_t FindExisting(const AppState& state, const std::vector<QString>& parsed) {
    for (size_t i = 0; i < parsed.size() && parsed[i] != kEndOfArray; ++i) {
        if (state.platform.fs != nullptr && state.platform.fs->Exists(parsed[i])) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

bool IsTrashFolderOrInside(const AppState& state, const QString& path) {
    // cleanPath drops "." and ".." steps, repeated "/" and a trailing "/" before the text
    // comparisons.
    const QString clean = QDir::cleanPath(path);
    const QString home = HomeTrashFolderPath();
    // The "/" after the home trash keeps a sibling such as "Trash2" from matching.
    if (!home.isEmpty() && (clean == home || clean.startsWith(home + QLatin1Char('/')))) {
        return true;
    }
    // A ".Trash" or ".Trash-<uid>" name anywhere in the path, standing at the top of a mount.
    qsizetype from = 0;
    // Each "/.Trash" occurrence is tested as a whole name: "/mnt/usb/.Trash-1000/files/x" gives
    // the name ".Trash-1000", all digits after "-", so "/mnt/usb" is checked as a mount root;
    // ".Trashcan" and a bare ".Trash-" are rejected.
    while ((from = clean.indexOf(QLatin1String("/.Trash"), from)) >= 0) {
        const qsizetype nameStart = from + 1;
        qsizetype nameEnd = clean.indexOf(QLatin1Char('/'), nameStart);
        if (nameEnd < 0) {
            nameEnd = clean.size();
        }
        const QStringView name = QStringView(clean).mid(nameStart, nameEnd - nameStart);
        bool trashName = name == QLatin1String(".Trash");
        if (!trashName && name.startsWith(QLatin1String(".Trash-")) && name.size() > 7) {
            trashName = std::all_of(name.begin() + 7, name.end(),
                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
        }
        if (trashName) {
            // A name at the very start, as in "/.Trash", has "/" as its top; without Mounts only
            // "/" counts as a root.
            const QString top = from == 0 ? QStringLiteral("/") : clean.left(from);
            const bool root = state.platform.mounts != nullptr ? state.platform.mounts->IsRoot(top)
                                                               : top == QLatin1String("/");
            if (root) {
                return true;
            }
        }
        // The scan goes on from the end of this name, so a deeper trash name in the same path is
        // also tested.
        from = nameEnd;
    }
    return false;
}

PromptRequest OverrideRecycleFailPrompt(const QString& name) {
    PromptRequest request;
    request.window = QStringLiteral("frmOverrideRecycleFail");
    request.caption = QStringLiteral("Override Recycle Failure?");
    request.text = name + QStringLiteral(
                              "\r\n\r\n failed to be recycled. \r\nWould you like to "
                              "delete anyway, without going to the trash?");
    request.buttons = {
        {QStringLiteral("cmdNo"), QStringLiteral("&No"), No,
         QStringLiteral("Do Not Override This Object")},
        {QStringLiteral("cmdYes"), QStringLiteral("&Yes"), Yes,
         QStringLiteral("Yes Override This Object")},
        {QStringLiteral("cmdNoToAll"), QStringLiteral("N&o to all"), NoToAll,
         QStringLiteral("Do Not Override ANY Objects")},
        {QStringLiteral("cmdYesToAll"), QStringLiteral("Y&esToAll"), YesToAll,
         QStringLiteral("Override All Objects")},
        {QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Cancel,
         QStringLiteral("Cancel the rest of the action completely.")},
    };
    // Focus and closing both give No, matching the preset in HandleRefusal, so an unintended key
    // or close keeps the object.
    request.focusAnswer = No;
    request.closeAnswer = No;
    return request;
}

void BeginRecycleCommand(AppState& state) {
    // No is not a "to all" answer, so the next refusal prompts again.
    state.answers.bytRecycleFailAnswer = No;
}

void EndRecycleCommand(AppState& state) {
    state.answers.bytRecycleFailAnswer = No;
}

}  // namespace korvane
