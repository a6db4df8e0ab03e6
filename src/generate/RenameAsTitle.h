#pragma once

#include <QString>

#include "generate/RenameContext.h"

namespace korvane {

// Puts the title of a web page, and a blank, in front of the name of every selected file, then
// every selected folder: a page (".htm" or ".html", in these letters) takes its own title,
// another file the title of a page beside it whose name holds the file's base name, else of the
// first page of its folder, and a folder the same way from the pages inside it. No summary.
void RenameAsTitle(RenameContext& context);

// The title of a page's text: from the first line holding "<TITLE" (any case), the text after
// the first ">" up to "</TITLE>", lines joined without their breaks while it has not closed.
// Empty when there is no title, or when it never closes or closes before its ">".
QString PageTitle(const QString& page);

}  // namespace korvane
