/*
 * Prefixes each selected object's name with the first keyword of a list that its contents hold.
 * The list file is checked, measured through a link when it is one, and read once into keywords by
 * ReadKeywords. Each remaining selected object is then looked up by its working path; folders and
 * empty files are warned about and skipped, and FindKeyword scans each other file line by line. A
 * found keyword becomes "(keyword) name" and goes to RenameStep, with one TakenNames shared by
 * every step of the loop. Any read or rename failure ends the whole call through FailureTail.
 */
#include "generate/RenameFromSelfSearch.h"

#include <QStringList>

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/YieldToEvents.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "generate/RenameSelection.h"
#include "generate/RenameStep.h"
#include "generate/TakenNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Joins the lines of the folder or empty-file warning into the text of one box.
const QString kBreak = QStringLiteral("\r\n");
const QString kRoutine = QStringLiteral("RenameFromSelfSearch");
// A searched file keeps the window alive every so many lines.
constexpr int kLinesPerYield = 256;

// Puts the log time in front of the text, for the line about a file that holds no keyword.
void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// Every failure path reports against the list file, even when a searched file could not be read or
// a rename failed.
void FailureTail(AppState& state, const FsResult& failure, const QString& listFile) {
    SourceRenameFailure(state, failure, kRoutine, listFile,
                        QStringLiteral("File system object or network unavailable."), false);
}

// The keywords of the list, up to "*EOF" or the list's end, which counts as the mark: the list
// is never changed. Empty lines and the further pieces of an over-long line are passed over.
FsResult ReadKeywords(FileSystem& fs, const QString& listFile, QStringList* keywords) {
    LineReader reader(fs);
    if (const FsResult opened = reader.Open(listFile); !opened.ok())
        return opened;
    QString line;
    bool continued = false;
    while (reader.Next(&line, &continued)) {
        // The mark is matched whole and with its case, so "*eof" or " *EOF" is kept as a keyword.
        if (line == QLatin1String("*EOF"))
            break;
        if (!continued && !line.isEmpty())
            keywords->push_back(line);
    }
    // The loop stops both at the end and on an error; Failure is ok in the first case, so a normal
    // end returns success.
    return reader.Failure();
}

// The keyword found in the earliest line of the file, the first listed within that line; empty
// when the file holds none.
FsResult FindKeyword(FileSystem& fs, const QString& path, const QStringList& keywords,
                     QString* found) {
    // Cleared before the list is opened, so every return without a match leaves it empty,
    // including an open failure.
    found->clear();
    LineReader reader(fs);
    if (const FsResult opened = reader.Open(path); !opened.ok())
        return opened;
    QString line;
    int lines = 0;
    while (reader.Next(&line)) {
        // Every keyword is tried on a line before the next line is read, so line order outranks
        // list order: with keywords "b" then "a" and a first line holding only "a", "a" wins.
        for (const QString& keyword : keywords) {
            // A keyword may stand anywhere in the line, even inside a word: "rock" is found in
            // "Rocky".
            if (line.contains(keyword, Qt::CaseInsensitive)) {
                *found = keyword;
                return FsResult::Success();
            }
        }
        // Only lines without a match are counted; every 256th one yields to the event loop.
        if (++lines % kLinesPerYield == 0)
            YieldToEvents();
    }
    return reader.Failure();
}

}  // namespace

void RenameFromSelfSearch(RenameContext& context, const QString& listFile) {
    AppState& state = context.State();
    FileSystem& fs = *state.platform.fs;
    Prompter* prompter = state.platform.prompter;
    const ObjectInfo list = fs.Stat(listFile);
    if (!list.exists() || list.isFolder()) {
        if (prompter)
            prompter->MsgBox(QStringLiteral("File not found"), vbOKOnly);
        return;
    }
    // A link's own size is its target's name: the list it leads to is measured.
    const qint64 size =
        list.kind == ObjectKind::Link ? StatThroughLinks(listFile).size : qint64(list.size);
    // Lists under 5 bytes are refused: a 4-byte list such as one holding only "*EOF" gets the
    // empty-list box.
    if (size < 5) {
        if (prompter)
            prompter->MsgBox(QStringLiteral("List of Prefixes for renaming, File is empty."),
                             vbOKOnly);
        return;
    }
    QStringList keywords;
    // A list with no keywords is not refused here; every file then gets the log line for no
    // keyword found.
    if (const FsResult read = ReadKeywords(fs, listFile, &keywords); !read.ok()) {
        FailureTail(state, read, listFile);
        return;
    }

    TakenNames names(fs);
    // The box for a folder or empty file is shown at most once per call, while the log gets every
    // one.
    bool warned = false;
    // lngSelUBound is the last index, inclusive; when it is negative the loop does not run.
    for (long i = 0; i <= state.selection.lngSelUBound; ++i) {
        if (!ObjectRemains(state, i))
            continue;
        state.actionWindow.lngObjectIndex = i;
        const QString path = SelectedPath(state, i);
        // The working path is used to look up and read the object; the selected path is used in
        // messages and for the folder of the new name.
        const QString shortPath = SelectedWorkingPath(state, i);
        const QString name = SelectedName(state, i);
        const ObjectInfo object = fs.Stat(shortPath);
        // Unlike the folder warning, this box is shown for every object that has vanished.
        if (!object.exists()) {
            if (prompter)
                prompter->MsgBox(QStringLiteral("File not found"), vbOKOnly);
            continue;
        }
        // A link that leads to a folder counts as a folder; size below 1 means a file of zero
        // bytes.
        if (object.isFolder() || object.linkToFolder || object.size < 1) {
            const QStringList warning = {
                QStringLiteral(" You have selected to rename a folder object or an empty file, ") +
                    name + QStringLiteral(" nothing to search. "),
                QString(),
                QString(),
                QString(),
                QStringLiteral("For this action, you will get no more warnings about names like "
                               "this."),
                QString(),
                QStringLiteral("The warnings are placed in the Action Log, if you have turned it "
                               "on."),
                QString(),
                QString(),
                QString(),
                QStringLiteral("Turning on 'Automatic Mode' will stop this message completely.")};
            if (!state.options.blnAutoMode && !warned && prompter) {
                prompter->MsgBox(warning.join(kBreak), vbOKOnly);
                warned = true;
            }
            WriteToActionLog(state, TimedLines(state, warning));
            continue;
        }

        QString keyword;
        if (const FsResult searched = FindKeyword(fs, shortPath, keywords, &keyword);
            !searched.ok()) {
            FailureTail(state, searched, listFile);
            return;
        }
        if (keyword.isEmpty()) {
            Log(state, QStringLiteral(" Was unable to rename ") + path +
                           QStringLiteral(" since none of the prefixes was found inside it."));
            continue;
        }
        // Keyword "Live" and name "song.mp3" give "(Live) song.mp3"; the extension is passed
        // empty, so it stays inside the new name.
        QString newName = QStringLiteral("(") + keyword + QStringLiteral(") ") + name;
        ReturnLegalName(newName);
        const RenameStepResult step = RenameStep(context, names, i, GetParentFolderWithSlash(path),
                                                 newName, {}, kRoutine, true);
        // Cleared after each step so that one object's message does not carry over to the next.
        state.error.strErrMessage.clear();
        if (!step.failure.ok()) {
            FailureTail(state, step.failure, listFile);
            return;
        }
        if (step.end)
            return;
    }
}

}  // namespace korvane
