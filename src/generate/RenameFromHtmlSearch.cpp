#include "generate/RenameFromHtmlSearch.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "actions/CopyMove.h"
#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "generate/RenameSelection.h"
#include "generate/RenameStep.h"
#include "generate/TakenNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kRoutine = QStringLiteral("RenameFromHTMLSearch");
// The page is looked at through a window of this many characters, from an anchor's start.
constexpr qsizetype kWindow = 1000;
// A link that has not ended this far from its anchor's start is no link.
constexpr qsizetype kMaxStretch = 64 << 10;

bool IsBoundary(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('=') ||
           c == QLatin1Char('?') || c == QLatin1Char('&') || c == QLatin1Char('#') ||
           c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The page with its letters A to Z in lower case, the only letters the link marks hold.
QString FoldAscii(const QString& page) {
    QString folded = page;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

// The first place of a mark at or after a position, for positions asked in rising order: the
// last answer is kept, so each stretch of the page is searched once however often it is asked.
class RisingFind {
public:
    RisingFind(const QString& text, QLatin1String mark) : text_(text), mark_(mark) {}

    qsizetype From(qsizetype from) {
        if (searched_ && from >= searchedFrom_ && (found_ < 0 || found_ >= from))
            return found_;
        searched_ = true;
        searchedFrom_ = from;
        found_ = text_.indexOf(mark_, from);
        return found_;
    }

private:
    const QString& text_;
    QLatin1String mark_;
    bool searched_ = false;
    qsizetype searchedFrom_ = 0;
    qsizetype found_ = -1;
};

// One complete link of the page, by positions in the page's text.
struct PageLink {
    qsizetype start;      // its "<A "
    qsizetype nextStart;  // the "<A " after it, -1 when none
    qsizetype target;     // the first character after "HREF="
    qsizetype close;      // the ">" that closes the tag
    qsizetype textEnd;    // the "</A>" or "</" that ends its text
    qsizetype windowEnd;  // the end of the first window from its start that holds it whole
};

// Every complete link of the page, in page order, in one pass: "<A " (any case, one blank), the
// first "HREF=" after it and before the next "<A ", the first ">" after that, and the text up to
// "</A>", or up to "</" when the window holds no "</A>". The window starts at the anchor and
// grows by kWindow characters while the link does not end inside it; a link still open after
// kMaxStretch characters is passed over. `going` is asked now and then; false ends the pass.
std::vector<PageLink> FindLinks(const QString& page, const std::function<bool()>& going) {
    const QString folded = FoldAscii(page);
    RisingFind anchors(folded, QLatin1String("<a "));
    RisingFind hrefs(folded, QLatin1String("href="));
    RisingFind closes(folded, QLatin1String(">"));
    RisingFind ends(folded, QLatin1String("</a>"));
    RisingFind tagEnds(folded, QLatin1String("</"));
    std::vector<PageLink> links;
    qsizetype count = 0;
    for (qsizetype a = anchors.From(0); a >= 0;) {
        if (++count % 1024 == 0 && !going())
            break;
        const qsizetype next = anchors.From(a + 3);
        const qsizetype h = hrefs.From(a + 3);
        if (h >= 0 && (next < 0 || h < next)) {
            const qsizetype g = closes.From(h + 5);
            const qsizetype e = g >= 0 ? tagEnds.From(g + 1) : -1;
            if (e >= 0 && e + 2 - a <= kMaxStretch) {
                const qsizetype held = qMax(g + 1, e + 2) - a;
                const qsizetype windowEnd = a + (held + kWindow - 1) / kWindow * kWindow;
                const qsizetype full = ends.From(g + 1);
                const qsizetype textEnd = full >= 0 && full + 4 <= windowEnd ? full : e;
                links.push_back({a, next, h + 5, g, textEnd, windowEnd});
            }
        }
        a = next;
    }
    return links;
}

// Which link names each object, in the order the page is read: after a link was used, the
// links that started inside its window are tried first (or, when no anchor followed it there,
// that link itself again), then the page from where its reading goes on, once around.
class LinkSearch {
public:
    LinkSearch(const QString& page, std::vector<PageLink> links)
        : page_(page), links_(std::move(links)) {}

    // The link text of the first link whose target names `name`; false when none does.
    bool Find(const QString& name, QString* text) {
        const qsizetype n = qsizetype(links_.size());
        qsizetype found = -1;
        for (qsizetype j = windowFrom_; j < windowTo_ && found < 0; ++j) {
            if (Names(j, name))
                found = j;
        }
        const bool inWindow = found >= 0;
        for (qsizetype t = 0; t < n && found < 0; ++t) {
            if (Names((reading_ + t) % n, name))
                found = (reading_ + t) % n;
        }
        if (found < 0)
            return false;
        const PageLink& link = links_[size_t(found)];
        *text = page_.mid(link.close + 1, link.textEnd - link.close - 1);
        if (!inWindow)
            windowEnd_ = link.windowEnd;
        const auto past = std::partition_point(
            links_.begin() + found + 1, links_.end(),
            [this](const PageLink& l) { return l.start + 3 <= windowEnd_; });
        const qsizetype after = qsizetype(past - links_.begin());
        windowFrom_ = found + 1;
        windowTo_ = after;
        if (link.nextStart < 0 || link.nextStart + 3 > windowEnd_) {
            windowFrom_ = found;
            windowTo_ = found + 1;
        }
        if (!inWindow)
            reading_ = after % n;
        return true;
    }

    // After a rename the page is read again from its beginning, after the window's links.
    void Reopen() { reading_ = 0; }

private:
    bool Names(qsizetype j, const QString& name) const {
        const PageLink& link = links_[size_t(j)];
        return TargetNames(QStringView(page_).mid(link.target, link.close - link.target), name);
    }

    const QString& page_;
    std::vector<PageLink> links_;
    qsizetype windowFrom_ = 0;  // the links inside the window, to try first
    qsizetype windowTo_ = 0;
    qsizetype windowEnd_ = 0;
    qsizetype reading_ = 0;  // the link where the reading of the page goes on
};

void FailureTail(AppState& state, const FsResult& failure, const QString& pageFile) {
    SourceRenameFailure(state, failure, kRoutine, pageFile,
                        QStringLiteral("File system object or network unavailable."), false);
}

}  // namespace

bool TargetNames(QStringView target, const QString& name) {
    if (name.isEmpty())
        return false;
    for (qsizetype at = target.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = target.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        const bool before = at == 0 || IsBoundary(target[at - 1]);
        const bool after = end == target.size() || IsBoundary(target[end]) || target[end].isSpace();
        if (before && after)
            return true;
    }
    return false;
}

void RenameFromHTMLSearch(RenameContext& context, const QString& pageFile) {
    AppState& state = context.State();
    FileSystem& fs = *state.platform.fs;
    const ObjectInfo info = fs.Stat(pageFile);
    if (!info.exists() || info.isFolder()) {
        if (state.platform.prompter)
            state.platform.prompter->MsgBox(QStringLiteral("File not found"), vbOKOnly);
        return;
    }
    QString page;
    bool tooBig = false;
    if (const FsResult read = ReadPage(fs, pageFile, &page, &tooBig); !read.ok()) {
        if (tooBig) {
            BoxOrLog(state,
                     pageFile + QStringLiteral(" is larger than 64 MiB; it was not read and "
                                               "nothing was renamed."),
                     true);
        } else {
            FailureTail(state, read, pageFile);
        }
        return;
    }

    TakenNames names(fs);
    RenameStopOffer stop(context);
    std::vector<PageLink> links = FindLinks(page, [&stop] { return !stop.Stopped(); });
    if (stop.Stopped())
        return;
    LinkSearch search(page, std::move(links));
    for (const bool filesPass : {true, false}) {
        const long last = state.selection.lngSelUBound;
        for (long i = 0; i <= last; ++i) {
            if (!ObjectRemains(state, i) || SelectedIsFile(state, i) != filesPass)
                continue;
            state.actionWindow.lngObjectIndex = i;
            CountDoEvents(context.action);
            if (stop.Stopped())
                return;
            if (page.isEmpty())
                continue;
            const QString path = SelectedPath(state, i);
            const QString name = SelectedName(state, i);
            QString link;
            if (!search.Find(name, &link)) {
                WriteToActionLog(state, LogTime(state) + QStringLiteral(" Was unable to rename ") +
                                            path +
                                            QStringLiteral(" since no link of the page names it."));
                continue;
            }
            link = TrimBlanks(ReturnLegalName(link));
            QString extension = filesPass ? FileExtension(name) : QString();
            if (HasNoValue(extension))
                extension.clear();
            const QString folder = GetParentFolderWithSlash(path);
            if (context.action.view) {
                context.action.view->SetStatus(
                    QStringLiteral("Renaming ") + path + QStringLiteral("  as  ") + folder + link +
                    (extension.isEmpty() ? QString() : QLatin1Char('.') + extension));
            }
            const RenameStepResult step =
                RenameStep(context, names, i, folder, link, extension, kRoutine, true);
            state.error.strErrMessage.clear();
            if (!step.failure.ok()) {
                FailureTail(state, step.failure, pageFile);
                return;
            }
            if (step.end)
                return;
            const std::uint8_t answer = state.answers.bytLongPathAnswer;
            if (state.answers.blnLongPathAsked &&
                (answer == LongPathSkip || answer == LongPathSkipAll))
                continue;
            search.Reopen();
        }
    }
}

}  // namespace korvane
