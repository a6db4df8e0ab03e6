#pragma once

#include <QString>

#include "actions/ActionContext.h"
#include "generate/RenameContext.h"

namespace korvane {

class TakenNames;

// Renames an object in its own folder when the name it was to get (`proposedPath`) is taken:
// the duplicates frame's rename text (txtRename) is added to the proposed name once more on
// every try, after it when chkRenameEnd is ticked or the action is "RenameAsTitle", else before
// it, a file keeping its extension, until a free name is found; the object then gets it through
// MoveInPlace. With an empty rename text, or once a try's name would pass 255 bytes, the object
// keeps its name with a log line; a try too long for the path limit goes through the long-path
// step. A name taken meanwhile counts as taken and the next try follows. Done when renamed;
// `renamedTo` then receives the path the object got.
ObjectOutcome RenameObjForDuplicateLocal(RenameContext& context, TakenNames& names,
                                         const QString& displayPath, const QString& workingPath,
                                         const QString& proposedPath, bool isFile,
                                         QString* renamedTo = nullptr);

}  // namespace korvane
