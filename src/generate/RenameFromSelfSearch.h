#pragma once

#include <QString>

#include "generate/RenameContext.h"

namespace korvane {

// Renames each selected file, in selection order, by the first keyword of a prefix list found
// inside it: "(" & keyword & ") " & its name. The earliest line of the file that holds a
// keyword decides, and within it the keyword listed first; case is ignored. The list ends at
// "*EOF" or at its end, and empty lines are passed over. Folders and empty files cannot be
// searched: the first of them is told in a box, every one in the log. A file that holds no
// keyword keeps its name, with a log line. No summary.
void RenameFromSelfSearch(RenameContext& context, const QString& listFile);

}  // namespace korvane
