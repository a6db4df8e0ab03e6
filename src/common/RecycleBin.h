#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/platform/Prompter.h"

namespace korvane {

struct AppState;

// Every deletion the program makes goes through here: each object is sent to the trash, and
// an object the trash refuses is deleted permanently only when the user answers so, for that
// object or for all objects of the running command.
//
// Object type values: true a file, false a folder, nullopt undetermined (looked up when a
// permanent deletion needs it).

// One object to send to the trash.
struct RecycleItem {
    QString path;
    QString displayName;             // what the prompt and the log call it; the path when empty
    std::optional<bool> objectType;  // nullopt: looked up when it must be deleted permanently
};

enum class RecycleOutcome : std::uint8_t {
    Trashed,   // in the trash, restorable
    Deleted,   // the trash refused it and the user had it deleted permanently
    Kept,      // still where it was (refused and not deleted, or not tried after Cancel)
    NotFound,  // already gone
};

struct RecycleResult {
    std::vector<RecycleOutcome> outcomes;  // one per object, in the order given
    std::vector<QString> trashedAs;        // where each trashed object went; empty for the others
    // 0 when nothing was refused, else the error number of the last refusal.
    std::int32_t resultCode = 0;
    bool anyRefused = false;
    bool cancelled = false;  // the user answered Cancel; the objects after it are Kept, untried

    int Count(RecycleOutcome outcome) const;
};

// Sends the objects to the trash one at a time. With `noPrompt` (copy and move overwriting an
// object) a refused object is deleted only while a "Yes to all" answer stands.
RecycleResult RecycleObjects(AppState& state, const std::vector<RecycleItem>& items, bool noPrompt);

// The same for a path list that is one path, or several paths each followed by one NUL
// character, with a parallel array of display names. A single path is named by itself and
// deleted as `objectType` says; list entries are named by their display names and their type
// is looked up (and written back into `objectType`). `severalPaths` tells whether an entry of a
// list was refused. After Cancel the list holds the entries that were not tried, and their
// display names stand at the front of `displayNames`; otherwise a list comes back empty.
void RecycleObjects(AppState& state, QString& pathList, std::int32_t& resultCode,
                    std::optional<bool>& objectType, std::vector<QString>& displayNames,
                    bool noPrompt, bool& severalPaths);

// The handling of one refused object: the standing answer, the prompt, the permanent deletion
// and their log lines. RecycleOverride names the object by its path; RecycleOverrideItem by its
// display name, and looks up the object's type.
RecycleOutcome RecycleOverride(AppState& state, const QString& path, std::optional<bool> objectType,
                               bool noPrompt, const QString& displayName);
RecycleOutcome RecycleOverrideItem(AppState& state, const QString& path,
                                   std::optional<bool>& objectType, bool noPrompt,
                                   const QString& displayName);

// The end mark of a parsed path list.
inline const QString kEndOfArray = QStringLiteral("*EOA");

// Splits a NUL-ended path list into `parsed`, ended by "*EOA"; the list is emptied.
void ParseToArray(QString& pathList, std::vector<QString>& parsed);
// Appends the entries from `start` up to "*EOA" to the list, each followed by a NUL, and moves
// their display names to the front of `displayNames`.
void PutArrayInBuffer(QString& pathList, const std::vector<QString>& parsed, std::int32_t start,
                      std::vector<QString>& displayNames);
// The index of the first parsed entry that names an existing object, or -1.
std::int32_t FindExisting(const AppState& state, const std::vector<QString>& parsed);

// True when the path is a trash folder or lies inside one: the home trash ($XDG_DATA_HOME/Trash)
// and, at the top of a mount, ".Trash" and ".Trash-<uid>". What is in a trash is never sent to
// the trash again: that would bury it, or part it from its information file.
bool IsTrashFolderOrInside(const AppState& state, const QString& path);

// The prompt window frmOverrideRecycleFail, asking about `name`.
PromptRequest OverrideRecycleFailPrompt(const QString& name);

// A "for all" answer lasts one command: every delete, copy, move and playlist command clears it
// when it starts and when it ends, so a standing "Yes to all" can never delete in a later one.
void BeginRecycleCommand(AppState& state);
void EndRecycleCommand(AppState& state);

class RecycleCommandScope {
public:
    explicit RecycleCommandScope(AppState& state) : state_(state) { BeginRecycleCommand(state_); }
    ~RecycleCommandScope() { EndRecycleCommand(state_); }
    RecycleCommandScope(const RecycleCommandScope&) = delete;
    RecycleCommandScope& operator=(const RecycleCommandScope&) = delete;

private:
    AppState& state_;
};

}  // namespace korvane
