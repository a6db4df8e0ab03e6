#pragma once

#include <QString>

#include <functional>

#include "common/platform/FsResult.h"
#include "generate/RenameContext.h"

namespace korvane {

class FileSystem;

// Puts the title of a web page, and a blank, in front of the name of every selected file, then
// every selected folder: a page (".htm" or ".html", in these letters) takes its own title,
// another file the title of a page beside it whose name holds the file's base name, else of the
// first page of its folder, and a folder the same way from the pages inside it. No summary.
void RenameAsTitle(RenameContext& context);

// What the search of a page for its title found.
struct PageTitleScan {
    QString title;         // the title as the page writes it; empty when there is none
    bool tooLong = false;  // the title ran on past 64 KiB (or never closed within it): given up
    bool stopped = false;  // the reading was stopped before the title was settled
    bool pageTooLarge = false;  // the page is larger than 64 MiB: not read (a failure)
};

// The title of a page's text: from the first line holding "<TITLE" (any case), the text after
// the first ">" up to "</TITLE>", lines joined without their breaks while it has not closed.
// Empty when there is no title, or when it never closes or closes before its ">". The page is
// read once, up to where the title closes or is given up.
PageTitleScan PageTitle(const QString& page);

// The same from the page file, read a line at a time and only as far as the title needs; a page
// over kMaxPageBytes is refused unread (`pageTooLarge`).
// `going` is asked after every line and stops the reading when it answers false.
FsResult ReadPageTitle(FileSystem& fs, const QString& path, const std::function<bool()>& going,
                       PageTitleScan* result);

}  // namespace korvane
