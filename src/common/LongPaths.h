#pragma once

#include <QString>

#include "common/platform/FsResult.h"

#include <cstdint>

namespace korvane {

struct AppState;

// Result code of the path shortening.
enum ShortPathCode : std::uint8_t {
    ShortPathUnchanged = 0,     // not shortened: over the absolute limit, or no short form
    ShortPathStillOver259 = 1,  // whole path asked for, still over the path limit
    ShortPathUnderMaxPath = 2,  // within the path limit but longer than the asked limit
    ShortPathWithinLimit = 3,   // fits the asked limit
};

// Shortens a path by replacing leading folders with their short forms (at most four rounds)
// until it fits `limit`; with `whole`, finally the whole result by its short form. `limit` 0 or
// above the shortening target becomes the target (written back). Always writes `code`. A folder
// part that does not exist is made with its missing levels first (CreateMissing247Folder, each
// logged), as only an existing folder has a short form; one that cannot be made ends the
// shortening unchanged.
QString GetShortPathNameReturnCodes(AppState& state, const QString& path, bool whole,
                                    std::uint8_t& code, int& limit);
// The same with the default limit.
QString GetShortPathNameReturnCodes(AppState& state, const QString& path, bool whole,
                                    std::uint8_t& code);

// The text before the last "/" standing at a position (from 1) not beyond the shortening
// target; writes that position, or 0 and returns "" when there is none.
QString GetLongPathPart(const AppState& state, const QString& path, int& position);

// Keeps the long path's last parts and takes its leading folders from the short path until the
// result fits `limit` (0 or above the path limit becomes the path limit, written back).
QString MixShortAndLongPath(const AppState& state, const QString& longPath,
                            const QString& shortPath, int& limit);
QString MixShortAndLongPath(const AppState& state, const QString& longPath,
                            const QString& shortPath);

// What making a folder and its missing levels did.
struct FolderLevels {
    bool existed = false;      // the folder was there already; nothing was made
    bool created = false;      // at least one level was made
    bool missingRoot = false;  // the climb ended at a root that does not exist: nothing made
    QString root;              // that root
    FsResult failure;          // why a level could not be made (76 when a level is a file)
    QString failedLevel;
};

// Makes `folder` and every missing level above it: climbs to the first level that exists (a
// link to a folder counts as one), then makes the missing levels from the top down, logging
// " Created " and the level for each. A level that exists as something other than a folder
// ends it with 76, naming that level; so does a root that does not exist. At most 100 missing
// levels.
FolderLevels CreateFolderLevels(AppState& state, const QString& folder);

// Creates every missing folder of a path (isFolder: the path is the folder; else its parent),
// logging each; `path` ends as the innermost folder created, or the root when it gave up.
void CreateMissing247Folder(AppState& state, QString& path, bool isFolder);

// Tells the user of a search text or path over the path limit. From "frmSearch" (the walks):
// an OK box and a log entry; returns true, and the caller stops its search. From "frmDialog":
// asks through the prompt window frmAsk259 (unless an answer for all stands or Automatic Mode
// answers Skip all) and leaves the answer in state.answers.bytLongPathAnswer; sets
// blnLongPathAsked; returns false.
// The fixed explanation the long-path prompt shows below its question.
QString LongPathPromptInfo(const AppState& state);

bool NotifyPathTooLong(AppState& state, const QString& text, const QString& path,
                       const QString& routine, const QString& window, bool newFile = false);

// Gives up an object whose path is longer than `limit` and has no short form (its folder part
// does not exist): in Automatic Mode the rest of the operation is cancelled, otherwise the
// object is skipped, with a box. The notice, with the path's length when `withLength`, goes to
// the action log either way; the answer is left in state.answers.bytLongPathAnswer. True when
// the operation is cancelled.
bool GiveUpPathWithoutShortForm(AppState& state, const QString& path, int limit,
                                bool withLength = true);

}  // namespace korvane
