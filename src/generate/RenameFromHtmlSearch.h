#pragma once

#include <QString>

#include "generate/RenameContext.h"

namespace korvane {

// Renames every selected file, then every selected folder, to the text of the first link of a
// web page whose target names it ("<A " ... "HREF=" target ">" text "</A>", or "</", case
// ignored); a file keeps its extension. The page's links are found in one pass, each through a
// window of 1000 characters from its start (grown while the link does not end inside it, up to
// 64 KiB). The page is read in a circle: each object's search goes on with the links that
// followed the previous object's inside its window, and after a rename the page is read again
// from its beginning. An object that no link names is passed over, with a log line. The rename
// offers Stop and ends between two objects when it is pressed. No summary.
void RenameFromHTMLSearch(RenameContext& context, const QString& pageFile);

// True when `name` stands whole in a link target: bounded on each side by the target's start or
// end, "/", "\", "=", "?", "&", "#" or a quote, or followed by a blank; letters compared without
// case. So "a.mp3" names ".../a.mp3" but not "data.mp3".
bool TargetNames(QStringView target, const QString& name);

}  // namespace korvane
