/*
 * Builds the parts of an HTML list page that the list writer puts together: WriteHtmlPageHeader
 * first, then HtmlAnchorText once per selected object, then HtmlPageFooter after the list. A
 * link's text follows state.action.strHtmlLinkKind. Its address comes either from a shortcut's
 * target, read through context.shortcuts, or from the object's own path. Every text put into the
 * page passes EscapeHtml and every path address passes EncodeHref, so names with markup characters
 * or bytes that are not UTF-8 still give well-formed lines.
 */
#include "generate/HtmlPage.h"

#include "common/ActionLog.h"
#include "common/PathCase.h"
#include "common/PathHelpers.h"
#include "common/ProgramVersion.h"
#include "common/platform/FreedesktopTrash.h"
#include "generate/ListWriter.h"
#include "generate/TargetsAndNumbers.h"
#include "state/AppState.h"

#ifndef KORVANE_SITE_ADDRESS
// Used when the build defines no site address of its own.
#define KORVANE_SITE_ADDRESS "https://korvane.example.org/"
#endif

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");
const QString kQuote = QStringLiteral("\"");

// The schemes an internet shortcut may link to from a page.
bool IsWebOrFileAddress(const QString& address) {
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    // A scheme needs at least one character before the colon, so ":x" and text without a colon are
    // refused.
    if (colon <= 0)
        return false;
    const QString scheme = address.left(colon).toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("file");
}

QString WithoutLastFour(const QString& text) {
    // Drops a four-character extension: "Songs.htm" gives "Songs", and a text of four characters
    // or fewer gives an empty one.
    return text.left(qMax<qsizetype>(0, text.size() - 4));
}

}  // namespace

QString ProgramSiteAddress() {
    return QStringLiteral(KORVANE_SITE_ADDRESS);
}

QString EscapeHtml(const QString& text) {
    QString out;
    // Leaves room for a few entities beyond the text's own length.
    out.reserve(text.size() + 16);
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const QChar c = text[i];
        if (c.isSurrogate()) {
            // A pair is one character; a lone one carries a byte that is not UTF-8, which the
            // page cannot hold: the replacement character shows that one stood there.
            if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else {
                out += QChar(QChar::ReplacementCharacter);
            }
            continue;
        }
        // Only these four characters change and a single quote passes as it is, so attributes
        // built from this text must be in double quotes, as HtmlAnchorText writes them.
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString EncodeHref(const QString& path) {
    // Percent-encoding leaves only ASCII, so reading the bytes as Latin-1 loses nothing.
    return QString::fromLatin1(PercentEncodeTrashPath(EncodePathBytes(path)));
}

QString ConvertPathToURL(QString& path) {
    path = RemoveTrailSlash(path);
    // An absolute path brings its own first "/".
    return (path.startsWith(QLatin1Char('/')) ? QStringLiteral("file://")
                                              : QStringLiteral("file:///")) +
           EncodeHref(path);
}

void WriteHtmlPageHeader(ListWriterRun& run) {
    // The page is UTF-8; a browser left to guess shows accented names wrongly.
    run.WriteLine(QStringLiteral("<META charset=\"UTF-8\">"));
    // The title is the output file's name without its extension, escaped: "/Music/Songs.htm" gives
    // "Songs".
    const QString title = EscapeHtml(WithoutLastFour(GetObjectName(run.outputPath)));
    run.WriteDoubleLine(QStringLiteral("<HEAD><TITLE>") + title +
                        QStringLiteral("</TITLE></HEAD>"));
    run.WriteDoubleLine(QStringLiteral("<CENTER>") + title + QStringLiteral("</CENTER><br><br>"));
}

// index must lie within the selection arrays, and failure must point to a result the caller
// checks.
std::optional<QString> HtmlAnchorText(ListWriterRun& run, long index, FsResult* failure) {
    AppState& state = run.state;
    const SelectionArrays& selection = state.selection;
    const QString& name = selection.strSelName[size_t(index)];
    const QString& path = selection.strSelPathName[size_t(index)];
    const bool isFile = selection.blnSelIsFile[size_t(index)];
    const QString& kind = state.action.strHtmlLinkKind;

    // The link's address as written and as a browser reads it, and its text. A path is shown
    // as written; only the address is encoded.
    QString shown;
    QString href;
    QString text;
    // Whether the object is a shortcut, and of which kind, is decided from its name and whether it
    // is a file.
    const ShortcutKind shortcut = ShortcutKindOf(name, isFile);
    if (shortcut != ShortcutKind::None) {
        QString target;
        *failure = run.context.shortcuts.ReadTarget(path, &target);
        if (!failure->ok())
            return std::nullopt;
        QString folder;
        // A link's target is case-corrected and turned into a file address; the text keeps the
        // target as ConvertPathToURL left it, without a trailing slash.
        if (shortcut == ShortcutKind::Link) {
            if (!target.isEmpty())
                target = FixPathCase(state, target);
            folder = GetParentFolder(target);
            QString url = target;
            href = ConvertPathToURL(url);
            target = url;
        } else {
            // An internet shortcut to any other scheme is logged and left out. The failure still
            // holds the successful read, so the writer skips the object without offering a retry.
            if (!IsWebOrFileAddress(target)) {
                WriteToActionLog(state, LogTime(state) + QStringLiteral(" ") + path +
                                            QStringLiteral(" was left out of the page ") +
                                            run.outputPath + QStringLiteral(": its address ") +
                                            target + QStringLiteral(" is no web or file address."));
                return std::nullopt;
            }
            folder = GetParentFolder(target);
            // A web address is used as read; EscapeHtml below is its only encoding.
            href = target;
        }
        shown = target;
        // Shortcut names lose their extension: "Site.url" gives "Site".
        const QString bare = WithoutLastFour(name);
        // N gives the bare name, P the target, PN both joined by " - as - " and F the name of the
        // target's folder. Any other kind leaves the text empty unless it is R.
        if (kind == QLatin1String("N"))
            text = bare;
        else if (kind == QLatin1String("P"))
            text = target;
        else if (kind == QLatin1String("PN"))
            text = target + QStringLiteral(" - as - ") + bare;
        else if (kind == QLatin1String("F"))
            text = GetObjectName(folder);
    } else {
        shown = path;
        if (kind == QLatin1String("N"))
            text = name;
        else if (kind == QLatin1String("P"))
            text = isFile ? GetParentFolder(path) : path;
        else if (kind == QLatin1String("PN"))
            text = path;
        else if (kind == QLatin1String("F"))
            text = GetObjectName(GetParentFolder(path));
        // Objects in the page's folder or below it are linked relative to the page. Names are
        // case-sensitive: a folder that differs only in case is another folder.
        const QString pageFolder = GetParentFolderWithSlash(run.outputPath);
        // With the page at "/Music/list.htm", "/Music/A/b.mp3" becomes "A/b.mp3"; a path outside
        // that folder keeps its leading "/" and stays absolute.
        if (shown.startsWith(pageFolder))
            shown = shown.mid(pageFolder.size());
        href = EncodeHref(shown);
    }
    // R shows the address as written, relative or not, in place of any text chosen above.
    if (kind == QLatin1String("R"))
        text = shown;
    // Two lines: the tab-indented opening tag with the escaped address in double quotes, then the
    // link text on the next line, indented twice.
    return kTab + QStringLiteral("<a href=") + kQuote + EscapeHtml(href) + kQuote +
           QStringLiteral(">") + kBreak + kTab + kTab + EscapeHtml(text) +
           QStringLiteral("</a><br>");
}

QString HtmlPageFooter() {
    // Three empty lines, then the program's name and version and a link to the site address.
    return kBreak + kBreak + kBreak + QStringLiteral("<BR><BR><BR>") + kBreak +
           QStringLiteral("<TT>") + kBreak + QStringLiteral("Brought to you by: Korvane ") +
           ProgramVersionText() + QStringLiteral(" <BR>") + kBreak + QStringLiteral("</TT>") +
           kBreak + kTab + QStringLiteral("<a href=") + EscapeHtml(ProgramSiteAddress()) +
           QStringLiteral(">") + kBreak + kTab + kTab + QStringLiteral("Korvane") +
           QStringLiteral("</a><br>");
}

}  // namespace korvane
