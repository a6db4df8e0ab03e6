#pragma once

#include <QString>

#include "actions/ActionContext.h"
#include "common/platform/FsResult.h"
#include "generate/GenerateContext.h"
#include "generate/RenameContext.h"

namespace korvane {

struct AppState;
class TakenNames;

// The pieces every rename in place shares: the check that a new name is one name, the
// long-path step, the rename itself and the step of the source renames that renames one object
// from its new name or, when that is taken, from the first free variant.

// The text without the blanks at its ends; other white space stays.
QString TrimBlanks(const QString& text);

// Why `name` cannot be a new name, or the empty text when it can: it must be one name, not
// empty (also after the blanks around it, which the rename drops), not "." or "..", without a
// line break (CR or LF), "/" or NUL, and at most 255 bytes long.
QString UnusableNameReason(const QString& name);

// True when `name` can be a new name; otherwise logs why the object keeps its name.
bool CheckNewName(AppState& state, const QString& displayPath, const QString& name);

// How the long-path step ended.
enum class LongPathStep {
    Go,    // the path is short enough, or was shortened: go on with it
    Skip,  // this object keeps its name
    End,   // the whole rename ends
};

// A new path over the path limit is asked about (NotifyPathTooLong, or a standing answer); going
// on needs a short form of it. When none can be had, the object is skipped with a box and a log
// line, or in Automatic Mode the whole rename ends. `withLength` adds the path's length to the
// message.
LongPathStep CheckLongNewPath(AppState& state, const QString& displayPath, QString& newPath,
                              const QString& routine, bool withLength);

// Shows a box unless Automatic Mode is on; logs the text, the stamp directly before it,
// whenever Automatic Mode is on (and when `alwaysLog` is set).
void BoxOrLog(AppState& state, const QString& text, bool alwaysLog = false);

// The error tail of the source renames, for a failure that ends the routine: a bad name (52) is
// told with `badNameText` (in Automatic Mode logged instead when `logBadName` is set, else
// recorded in the error log like every other failure); any other failure is reported as
// "unexpected error" & its number and text, unless in Automatic Mode, and recorded in the error
// log with `source` (the list or page). The shared message is emptied afterwards.
void SourceRenameFailure(AppState& state, const FsResult& failure, const QString& routine,
                         const QString& source, const QString& badNameText, bool logBadName);

// Renames the object at `workingPath` in place to `newPath` (rewritten as the rename left it)
// through MoveObject, which never replaces. A rename that changes only the letter case of the
// name on a mount that ignores case goes through a free temporary name, as the mount refuses a
// no-replace rename onto the object itself. `names` follows the rename.
ObjectOutcome MoveInPlace(RenameContext& context, TakenNames& names, const QString& displayPath,
                          const QString& workingPath, QString& newPath, bool isFile);

// Offers the window's Stop for as long as it lives (a rename that reads pages, which may be long
// work). Stopped() lets the window run its events and tells whether Stop was pressed; the first
// time it was, the action log says so.
class RenameStopOffer {
public:
    explicit RenameStopOffer(RenameContext& context);

    bool Stopped();

private:
    RenameContext& context_;
    LongWork work_;
    bool logged_ = false;
};

// How the rename step of one object ended.
struct RenameStepResult {
    bool renamed = false;  // the object has a new name
    bool end = false;      // the routine ends at once, without its summary
    FsResult failure;      // the folder could not be looked at: the routine's error tail
};

// The rename step of the source renames for selected object `index`: the new name `core`, with
// "." and `extension` after it when there is one, in the object's own folder (`folder`, ending
// with "/"). The name must be usable, and so must `core` without the extension; with
// `longPathStep` a new path over the path limit goes through the long-path step first. A free
// name is taken through MoveInPlace; a taken one (also the object's own name in any case, or
// one taken meanwhile) through RenameObjForDuplicateLocal. The routine ends when a long-path
// question inside was cancelled. `newPath` receives the new path as the step left it.
RenameStepResult RenameStep(RenameContext& context, TakenNames& names, long index,
                            const QString& folder, const QString& core, const QString& extension,
                            const QString& routine, bool longPathStep, QString* newPath = nullptr);

}  // namespace korvane
