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

const QString kRoutine = QStringLiteral("RenameAsTitle");

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// A page's name for the pattern "*" & base & "*.htm*", letters compared without case: the
// base somewhere, ".htm" after it.
bool HoldsBase(const QString& page, const QString& base) {
    const qsizetype at = page.indexOf(base, 0, Qt::CaseInsensitive);
    return at >= 0 &&
           page.indexOf(QLatin1String(".htm"), at + base.size(), Qt::CaseInsensitive) >= 0;
}

// The text before a name's last "." (the whole name without one).
QString BaseName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

}  // namespace

QString PageTitle(const QString& page) {
    const QStringList lines = SplitTextLines(page);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const qsizetype p = lines[k].indexOf(QLatin1String("<TITLE"), 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        QString line = lines[k];
        for (;;) {
            const qsizetype g = line.indexOf(QLatin1Char('>'), p);
            const qsizetype e = line.indexOf(QLatin1String("</TITLE>"), p, Qt::CaseInsensitive);
            if (g >= 0 && e >= 0)
                return e > g ? line.mid(g + 1, e - g - 1) : QString();
            if (++k >= lines.size())
                return {};  // the title never closes
            line += lines[k];
        }
    }
    return {};
}

void RenameAsTitle(RenameContext& context) {
    AppState& state = context.State();
    if (!state.platform.fs)
        return;
    ActionWindowState& window = state.actionWindow;
    TakenNames names(*state.platform.fs);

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

            const auto fail = [&](const FsResult& cause) {
                window.blnActionHadErrors = true;
                LogError(state, cause.number, cause.description, kRoutine,
                         QStringLiteral("frmDialog"), name, folder, 0, state.error.strErrMessage,
                         newPath, filesPass ? kKindFile : kKindFolder);
            };

            QString page;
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
                        if (GiveUpLongPath(state, NoShortPathText(state, shortened, true)) ==
                            LongPathStep::End)
                            return;
                        continue;
                    }
                }
                const QStringList pages = names.Pages(searched, &failure);
                if (!failure.ok()) {
                    fail(failure);
                    return;
                }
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

            QString text;
            bool tooBig = false;
            failure = ReadPage(*state.platform.fs, page, &text, &tooBig);
            if (tooBig) {
                Log(state, QStringLiteral(" Was unable to rename ") + path +
                               QStringLiteral(" since the html file ") + page +
                               QStringLiteral(" is larger than 64 MiB and was not read."));
                continue;
            }
            if (!failure.ok()) {
                fail(failure);
                return;
            }
            QString title = PageTitle(text);
            // Cleaning looks at the whole title once per character it removes, and no name
            // can come from a title this long.
            if (title.size() > kMaxLinePieceBytes) {
                Log(state, QStringLiteral(" Was unable to rename ") + path +
                               QStringLiteral(" since the <TITLE> of the html file is longer "
                                              "than 64 KiB."));
                continue;
            }
            if (title.isEmpty()) {
                Log(state, QStringLiteral(" Was unable to rename ") + path +
                               QStringLiteral(" since no <TITLE> was found in the html file."));
                continue;
            }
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
