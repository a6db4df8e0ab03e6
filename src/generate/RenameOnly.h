#pragma once

#include <QString>

#include "generate/RenameContext.h"

namespace korvane {

// The action "Rename": renames every selected file, then every selected folder, in place, by the
// choices of the "Rename Only" frame: a text inserted before or after a portion of the name, or
// a found text replaced at its first occurrence or at all of them (one rename per occurrence).
// Every rename is a no-replace rename; a taken name is a clash (insert: a box, unless Automatic
// Mode, and a log line each time; find and replace: the first clash of the call only, and the
// search goes on past it). Cancel at that box sets blnRenameCancelled. A name that is not one
// usable name is refused with a log line; a failed step ends that object's renames.
void RenameOnly(RenameContext& context);

// folderPart & the portion with the text found at `position` (from 1) replaced by the
// replacement, the blanks around that name removed. Both read the text boxes when called.
QString BuildReplacedName(const RenameOnlyOptions& options, const QString& folderPart,
                          const QString& portion, int position);
// The portion with the text found at `position` replaced, not trimmed.
QString ReplaceFoundText(const RenameOnlyOptions& options, const QString& portion, int position);

}  // namespace korvane
