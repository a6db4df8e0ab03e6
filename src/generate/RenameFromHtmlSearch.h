#pragma once

#include <QString>

#include "generate/RenameContext.h"

namespace korvane {

// Renames every selected file, then every selected folder, to the text of the first link of a
// web page whose target names it ("<A " ... "HREF=" target ">" text "</A>", or "</", case
// ignored); a file keeps its extension. The page is read through a window of 1000 characters
// and in a circle: each object's search goes on from the anchor after the previous object's,
// and after a rename the page is read again from its beginning. An object that no anchor names
// is passed over, with a log line, after one full turn of the page. No summary.
void RenameFromHTMLSearch(RenameContext& context, const QString& pageFile);

// True when `name` stands whole in a link target: bounded on each side by the target's start or
// end, "/", "\", "=", "?", "&", "#" or a quote, or followed by a blank; letters compared without
// case. So "a.mp3" names ".../a.mp3" but not "data.mp3".
bool TargetNames(const QString& target, const QString& name);

}  // namespace korvane
