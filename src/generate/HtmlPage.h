#pragma once

#include <QString>

#include <optional>

#include "common/platform/FsResult.h"

namespace korvane {

class ListWriterRun;

// The program's web site, linked from the foot of every page (a setting of the build).
QString ProgramSiteAddress();

// Text safe inside an element or a quoted attribute of a page: "&", "<", ">" and the double
// quote as entities, and each byte of a name that is not UTF-8 as the replacement character
// U+FFFD (written as UTF-8, it would read as "?", naming another file).
QString EscapeHtml(const QString& text);
// A path as the address of a link: every byte of its UTF-8 form but letters, digits, "-", ".",
// "_", "~" and "/" percent-encoded. Blanks, "#", "?" and "%" thus stay part of the name, and
// with ":" encoded no name can be read as a scheme ("javascript:x.mp3" stays a file).
QString EncodeHref(const QString& path);

// The file address of a path, every byte but letters, digits, "-", ".", "_", "~" and "/"
// percent-encoded: "/Music/My Songs/" gives "file:///Music/My%20Songs". A trailing "/" is
// removed from the argument too.
QString ConvertPathToURL(QString& path);

// The line declaring the page's encoding, then the page's title and its heading (the page's name
// without its four-character extension).
void WriteHtmlPageHeader(ListWriterRun& run);
// The two lines of the link to selected object `index`, by the link kind strHtmlLinkKind;
// nothing when the object is left out (an internet shortcut whose address is not a web or
// file address; logged). A shortcut that cannot be read gives its failure.
std::optional<QString> HtmlAnchorText(ListWriterRun& run, long index, FsResult* failure);
// The lines after the list: the program's name, version and site.
QString HtmlPageFooter();

}  // namespace korvane
