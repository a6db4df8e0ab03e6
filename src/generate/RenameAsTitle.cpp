/*
 * Renames the selected files, then the selected folders, in place by putting a web page's title
 * and a blank before each name. A page is chosen for each object: a file's own page, or one from a
 * TakenNames listing. ReadPageTitle then feeds that page's lines to a TitleScan until the title is
 * settled, and the cleaned title goes to RenameStep with the same TakenNames. An object without a
 * usable page or title is skipped. A listing, reading or rename failure is logged as an error and
 * ends the whole action, as do a stop and a step reporting the end.
 */
#include "generate/RenameAsTitle.h"

#include "actions/CopyMove.h"
#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/LongPaths.h"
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

// Routine name given to LogError and NotifyPathTooLong for every error this action reports.
const QString kRoutine = QStringLiteral("RenameAsTitle");

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// A page's name for the pattern "*" & base & "*.htm*", letters compared without case: the
// base somewhere, ".htm" after it.
bool HoldsBase(const QString& page, const QString& base) {
    // Only the first occurrence of the base is tried. For base "notes", "Notes.html" matches (base
    // at 0, ".htm" at 5), and so does "Notes-old.txt.htm". An empty base matches any name that
    // holds ".htm".
    const qsizetype at = page.indexOf(base, 0, Qt::CaseInsensitive);
    return at >= 0 &&
           page.indexOf(QLatin1String(".htm"), at + base.size(), Qt::CaseInsensitive) >= 0;
}

// The text before a name's last "." (the whole name without one).
QString BaseName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Finds a page's title in one pass over its lines, fed one line (or piece of a long line) at a
// time. The text from "<TITLE" on is kept and searched only where it grew, so a title that never
// closes costs no more than reading past it; kept beyond kMaxTitleStretch characters it is given
// up.
class TitleScan {
public:
    // False once the scan is settled and no further line is wanted.
    bool Feed(const QString& line, bool continuesLine) {
        if (!opened_) {
            // A "<TITLE" may stand across the cut between two pieces of one long line.
            const QString text = continuesLine ? carry_ + line : line;
            const qsizetype p = text.indexOf(kOpen, 0, Qt::CaseInsensitive);
            if (p < 0) {
                // Five characters are kept, one fewer than "<TITLE": enough for any front part of
                // the tag cut off at the end, never a whole tag already missed.
                carry_ = text.right(kOpen.size() - 1);
                return true;
            }
            opened_ = true;
            rest_ = text.mid(p);
        } else {
            rest_ += line;
        }
        // The first ">" is looked for only until found, and always from searchedFrom_, so text
        // already passed over is not scanned again.
        if (g_ < 0)
            g_ = rest_.indexOf(QLatin1Char('>'), searchedFrom_);
        const qsizetype e = rest_.indexOf(kClose, searchedFrom_, Qt::CaseInsensitive);
        if (g_ >= 0 && e >= 0) {
            // A close before the first ">" gives no title. In "<TITLE</TITLE>" the first ">" is
            // the one ending "</TITLE>" (13), after e (6), so the title is empty.
            result_.title = e > g_ ? rest_.mid(g_ + 1, e - g_ - 1) : QString();
            result_.tooLong = result_.title.size() > kMaxLinePieceBytes;
            if (result_.tooLong)
                result_.title.clear();
            return false;
        }
        // Without a close, rest_ grown past kMaxTitleStretch settles the scan as too long, which
        // bounds what is kept for a title that never closes.
        if (rest_.size() > kMaxTitleStretch) {
            result_.tooLong = true;
            return false;
        }
        // The closing tag may begin in what was searched and end in the next line.
        searchedFrom_ = qMax<qsizetype>(0, rest_.size() - (kClose.size() - 1));
        return true;
    }

    // The scan's result; a title still open at the end of the page is none.
    const PageTitleScan& Result() const { return result_; }

private:
    static constexpr qsizetype kMaxTitleStretch = kMaxLinePieceBytes + 1024;
    const QLatin1String kOpen{"<TITLE"};
    const QLatin1String kClose{"</TITLE>"};

    bool opened_ = false;
    // The last characters of the text searched for "<TITLE"; used only when the next piece
    // continues the same line.
    QString carry_;
    QString rest_;  // the text from "<TITLE" on, line breaks dropped
    qsizetype g_ = -1;
    qsizetype searchedFrom_ = 0;
    PageTitleScan result_;
};

}  // namespace

PageTitleScan PageTitle(const QString& page) {
    TitleScan scan;
    // Every line is fed with continuesLine false, so "<TITLE" is looked for within single lines.
    // The loop ends as soon as the scan is settled.
    for (const QString& line : SplitTextLines(page)) {
        if (!scan.Feed(line, false))
            break;
    }
    return scan.Result();
}

FsResult ReadPageTitle(FileSystem& fs, const QString& path, const std::function<bool()>& going,
                       PageTitleScan* result) {
    *result = {};
    LineReader reader(fs, kMaxPageBytes);
    if (const FsResult opened = reader.Open(path); !opened.ok()) {
        // An opening failure may be the size refusal; pageTooLarge tells the caller which it is,
        // and the failure is returned either way.
        result->pageTooLarge = reader.TooLarge();
        return opened;
    }
    TitleScan scan;
    QString line;
    bool continued = false;
    while (reader.Next(&line, &continued)) {
        // A settled scan breaks before `going` is asked, so a title found on the last line read is
        // never lost to a stop.
        if (!scan.Feed(line, continued))
            break;
        if (going && !going()) {
            // A stop leaves the title empty even when part of it was read; the caller looks at
            // stopped only after the failure.
            result->stopped = true;
            return FsResult::Success();
        }
    }
    if (!reader.Failure().ok()) {
        result->pageTooLarge = reader.TooLarge();
        return reader.Failure();
    }
    *result = scan.Result();
    return FsResult::Success();
}

void RenameAsTitle(RenameContext& context) {
    AppState& state = context.State();
    if (!state.platform.fs)
        return;
    ActionWindowState& window = state.actionWindow;
    FileSystem& fs = *state.platform.fs;
    TakenNames names(fs);
    RenameStopOffer stop(context);
    const auto going = [&stop] { return !stop.Stopped(); };

    for (const bool filesPass : {true, false}) {
        const long last = state.selection.lngSelUBound;
        for (long i = 0; i <= last; ++i) {
            if (!ObjectRemains(state, i) || SelectedIsFile(state, i) != filesPass)
                continue;
            window.lngObjectIndex = i;
            const QString path = SelectedPath(state, i);
            const QString shortPath = SelectedWorkingPath(state, i);
            const QString name = SelectedName(state, i);
            const QString folder = GetParentFolderWithSlash(path);
            const QString shortFolder = GetParentFolderWithSlash(shortPath);
            QString newPath;
            FsResult failure;

            // newPath is captured by reference, so an error logged after it is set names the path
            // the object was to get.
            const auto fail = [&](const FsResult& cause) {
                window.blnActionHadErrors = true;
                LogError(state, cause.number, cause.description, kRoutine,
                         QStringLiteral("frmDialog"), name, folder, 0, state.error.strErrMessage,
                         newPath, filesPass ? kKindFile : kKindFolder);
            };

            QString page;
            // The endings are compared with case, so "Page.HTM" is not its own page and goes
            // through the folder listing like any other file.
            if (filesPass &&
                (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html")))) {
                page = shortPath;
            } else {
                const QString base = filesPass ? BaseName(name) : name;
                const QString searched = filesPass ? shortFolder : GetFolderWithSlash(shortPath);
                const QString pattern =
                    searched + QLatin1Char('*') + base + QStringLiteral("*.htm*");
                // The look-up pattern keeps its distance from the path limit.
                int limit = state.platform.limits.maxPath - 59;
                if (pattern.size() > limit) {
                    NotifyPathTooLong(state, pattern, {}, kRoutine, QStringLiteral("frmDialog"));
                    const std::uint8_t answer = state.answers.bytLongPathAnswer;
                    if (answer == LongPathSkip || answer == LongPathSkipAll)
                        continue;
                    if (answer == LongPathCancel)
                        return;
                    std::uint8_t code = ShortPathUnchanged;
                    const QString shortened = GetShortPathNameReturnCodes(
                        state, filesPass ? shortFolder : shortPath, false, code, limit);
                    if (code < ShortPathUnderMaxPath) {
                        if (GiveUpPathWithoutShortForm(state, shortened,
                                                       state.platform.limits.maxPath))
                            return;
                        continue;
                    }
                }
                const QStringList pages = names.Pages(searched, &failure);
                if (!failure.ok()) {
                    fail(failure);
                    return;
                }
                // The first page holding the base wins, else the first page listed. For base
                // "report" and pages "index.htm", "Report-2.html", the second is chosen; without
                // it, "index.htm" would be.
                for (const QString& candidate : pages) {
                    if (HoldsBase(candidate, base)) {
                        page = searched + candidate;
                        break;
                    }
                }
                if (page.isEmpty() && !pages.isEmpty())
                    page = searched + pages.front();
            }
            CountDoEvents(context.action);
            if (page.isEmpty()) {
                Log(state, QStringLiteral(" Was unable to rename ") + path +
                               QStringLiteral(" since no Html file was found."));
                continue;
            }

            if (stop.Stopped())
                return;
            PageTitleScan scan;
            failure = ReadPageTitle(fs, page, going, &scan);
            // Size is checked before the failure it comes with, so an oversized page is logged as
            // a skip and not as an error that ends the action.
            if (scan.pageTooLarge) {
                Log(state, QStringLiteral(" Was unable to rename ") + path +
                               QStringLiteral(" since the html file ") + page +
                               QStringLiteral(" is larger than 64 MiB and was not read."));
                continue;
            }
            if (!failure.ok()) {
                fail(failure);
                return;
            }
            if (scan.stopped)
                return;
            // Cleaning looks at the whole title once per character it removes, and no name
            // can come from a title this long.
            if (scan.tooLong) {
                Log(state, QStringLiteral(" Was unable to rename ") + path +
                               QStringLiteral(" since the <TITLE> of the html file is longer "
                                              "than 64 KiB."));
                continue;
            }
            QString title = scan.title;
            if (title.isEmpty()) {
                Log(state, QStringLiteral(" Was unable to rename ") + path +
                               QStringLiteral(" since no <TITLE> was found in the html file."));
                continue;
            }
            // A title that cleaning and trimming leave empty is skipped without a log line.
            title = TrimBlanks(CleanFileName(title));
            if (title.isEmpty())
                continue;

            const QString newName = title + QLatin1Char(' ') + name;
            newPath = folder + newName;
            if (context.action.view) {
                context.action.view->SetStatus(QStringLiteral("Renaming ") + path +
                                               QStringLiteral("  as  ") + newPath);
            }
            const RenameStepResult step =
                RenameStep(context, names, i, folder, newName, {}, kRoutine, false, &newPath);
            if (!step.failure.ok()) {
                fail(step.failure);
                return;
            }
            if (step.end)
                return;
        }
    }
}

}  // namespace korvane
