#include "generate/RenameFromHtmlSearch.h"

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "generate/BoundedReads.h"
#include "generate/RenameSelection.h"
#include "generate/RenameStep.h"
#include "generate/TakenNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kRoutine = QStringLiteral("RenameFromHTMLSearch");
constexpr qsizetype kWindow = kRollingWindowSize;
// A stretch without a complete anchor grows the window; beyond this the anchor is given up.
constexpr qsizetype kMaxWindow = 64 << 10;

bool IsBoundary(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('=') ||
           c == QLatin1Char('?') || c == QLatin1Char('&') || c == QLatin1Char('#') ||
           c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The page read in a circle through the window W: after its last character comes its first.
class LinkScanner {
public:
    explicit LinkScanner(const QString& page) : page_(page) {}

    QString w;     // the window text; positions in it count from 1
    int next = 0;  // where the anchor after the current one starts, 0 when none is known

    qint64 Reads() const { return reads_; }
    // After a rename the page is opened again: the characters after the window come from its
    // beginning.
    void Reopen() { at_ = 0; }

    // Appends the next 1000 characters of the page.
    void Extend() {
        w.reserve(w.size() + kWindow);
        for (qsizetype k = 0; k < kWindow; ++k)
            w += Read();
    }
    // Drops the characters before position p and fills the window up to 1000 again; a slide
    // to position 1 moves nothing and extends instead.
    void Slide(qsizetype p) {
        if (RollingRead(w, p, [this] { return Read(); }))
            Extend();
    }

private:
    QChar Read() {
        const QChar c = page_[at_];
        at_ = (at_ + 1) % page_.size();
        ++reads_;
        return c;
    }

    const QString& page_;
    qsizetype at_ = 0;
    qint64 reads_ = 0;
};

int Find(const QString& w, QLatin1String what, qsizetype from) {
    if (from < 1)
        from = 1;
    const qsizetype at = w.indexOf(what, from - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at + 1);
}

// Finds the link text of the first anchor, from where the scan stands, whose target names the
// object; false when none does within one full turn of the page.
bool FindLinkText(LinkScanner& scan, qsizetype pageLength, const QString& name, QString* text) {
    // Enough reading for every anchor of the page to have passed through the window once.
    const qint64 bound = scan.Reads() + pageLength + scan.w.size() + kMaxWindow;
    enum class Move { Slide, Extend } move = scan.next > 0 ? Move::Slide : Move::Extend;
    qsizetype slideTo = scan.next;
    for (;;) {
        if (scan.Reads() > bound)
            return false;
        if (move == Move::Slide)
            scan.Slide(slideTo);
        else
            scan.Extend();

        const QString& w = scan.w;
        const int a = Find(w, QLatin1String("<A "), 1);
        scan.next = a > 0 ? Find(w, QLatin1String("<A "), a + 3) : 0;
        const int h = a > 0 ? Find(w, QLatin1String("HREF="), a + 3) : 0;
        const int g = h > 0 ? Find(w, QLatin1String(">"), h + 5) : 0;
        int e = 0;
        if (g > 0) {
            e = Find(w, QLatin1String("</A>"), g + 1);
            if (e == 0)
                e = Find(w, QLatin1String("</"), g + 1);
        }
        const bool full = w.size() >= kMaxWindow;

        if (a == 0) {
            // No anchor starts in the window: only its last characters may begin one.
            if (full)
                scan.w = w.right(2);
            move = Move::Extend;
        } else if (h == 0 && scan.next == 0) {
            move = full ? Move::Slide : Move::Extend;
            slideTo = a + 1;
        } else if (scan.next > 0 && (h == 0 || h > scan.next)) {
            move = Move::Slide;
            slideTo = scan.next;
        } else if (g == 0 || e == 0) {
            // The anchor does not end inside the window: the window starts at it and grows,
            // unless it has grown too far, when the anchor is given up.
            move = Move::Slide;
            slideTo = full ? a + 1 : a;
        } else {
            const QString target = w.mid(h + 4, g - 1 - (h + 4));
            if (TargetNames(target, name)) {
                *text = w.mid(g, e - g - 1);
                return true;
            }
            move = scan.next > 0 ? Move::Slide : Move::Extend;
            slideTo = scan.next;
        }
    }
}

void FailureTail(AppState& state, const FsResult& failure, const QString& pageFile) {
    SourceRenameFailure(state, failure, kRoutine, pageFile,
                        QStringLiteral("File system object or network unavailable."), false);
}

}  // namespace

bool TargetNames(const QString& target, const QString& name) {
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
    LinkScanner scan(page);
    for (const bool filesPass : {true, false}) {
        const long last = state.selection.lngSelUBound;
        for (long i = 0; i <= last; ++i) {
            if (!ObjectRemains(state, i) || SelectedIsFile(state, i) != filesPass)
                continue;
            state.actionWindow.lngObjectIndex = i;
            if (page.isEmpty())
                continue;
            const QString path = SelectedPath(state, i);
            const QString name = SelectedName(state, i);
            QString link;
            if (!FindLinkText(scan, page.size(), name, &link)) {
                WriteToActionLog(state, LogTime(state) + QStringLiteral(" Was unable to rename ") +
                                            path +
                                            QStringLiteral(" since no link of the page names it."));
                continue;
            }
            link = TrimBlanks(ReturnLegalName(link));
            QString extension = filesPass ? FileExtension(name) : QString();
            if (HasNoValue(extension))
                extension.clear();
            const RenameStepResult step = RenameStep(
                context, names, i, GetParentFolderWithSlash(path), link, extension, kRoutine, true);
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
            scan.Reopen();
        }
    }
}

}  // namespace korvane
