/*
 * Shortens paths that run past the platform's limits and asks what to do with those that stay too
 * long. GetShortPathNameReturnCodes replaces leading folders with their short forms, round by
 * round. Missing folders are made first through CreateMissing247Folder and CreateFolderLevels,
 * since only an existing folder has a short form. MixShortAndLongPath rebuilds a path from a short
 * and a long spelling of it. NotifyPathTooLong asks the user through the prompter whether to skip,
 * continue or cancel, keeps the answer in state.answers for later calls, and logs the choice;
 * GiveUpPathWithoutShortForm records a skip or a cancel when no short form can be had.
 */
#include "common/LongPaths.h"

#include <vector>

#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/Prompter.h"
#include "common/platform/ShortNames.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// The most rounds GetShortPathNameReturnCodes makes; each round replaces the longest leading part
// that fits the shortening target.
constexpr int kRounds = 4;
// CreateFolderLevels refuses a folder once this many missing levels have been gathered, before any
// of them is made.
constexpr int kMaxMissingLevels = 100;
// The line break placed between the parts of box and prompt texts.
const QString kBreak = QStringLiteral("\r\n");

// The short form of an existing path; the empty text when there is none. Without a short-name
// service an existing path is its own short form, and a missing one has none.
QString ShortFormOf(const AppState& state, const QString& path) {
    // The service's answer is trimmed, so an answer of spaces only becomes empty, which callers
    // read as no short form.
    if (state.platform.shortNames)
        return state.platform.shortNames->ShortPathName(path).trimmed();
    if (state.platform.fs ? state.platform.fs->Exists(path) : false)
        return path;
    return {};
}

bool IsRoot(const AppState& state, const QString& path) {
    // The empty path and "/" count as roots without asking the mount table; without a mount table
    // no other path does.
    if (path.isEmpty() || path == QLatin1String("/"))
        return true;
    return state.platform.mounts ? IsRootPath(path, *state.platform.mounts) : false;
}

void LogLine(AppState& state, const QString& text) {
    // LogTime goes straight before the text, so callers start their text with a space.
    WriteToActionLog(state, LogTime(state) + text);
}

}  // namespace

// Replaces leading folders of `path` with their short forms until it fits `limit`, and sets `code`
// to how far it got. `limit` is read and written: zero, negative or above the shortening target
// becomes the target, and the caller gets back the limit used. A missing '/' within the target or
// a part with no short form returns the path unchanged with ShortPathUnchanged.
QString GetShortPathNameReturnCodes(AppState& state, const QString& path, bool whole,
                                    std::uint8_t& code, int& limit) {
    const PathLimits& limits = state.platform.limits;
    // Beyond the absolute limit nothing is tried, and `limit` is left as the caller gave it.
    if (path.size() > limits.AbsoluteLimit()) {
        code = ShortPathUnchanged;
        return path;
    }
    if (limit <= 0 || limit > limits.ShorteningTarget())
        limit = limits.ShorteningTarget();

    QString current = path;
    QString previous = path;
    // At the top of every round `previous` equals `current`, so GetLongPathPart and mid(position)
    // both work on the text the last round built.
    for (int round = 1; current.size() > limit; ++round) {
        int position = 0;
        const QString part = GetLongPathPart(state, current, position);
        // No '/' within the target leaves no folder part to shorten.
        if (part.isEmpty()) {
            code = ShortPathUnchanged;
            return path;
        }
        // Only an existing folder has a short form: the missing levels are made first.
        if (state.platform.fs && !state.platform.fs->Exists(part)) {
            QString folder = part;
            // A copy is passed because CreateMissing247Folder may rewrite its argument, while
            // `part` must stay the text being shortened.
            CreateMissing247Folder(state, folder, true);
        }
        const QString shortPart = ShortFormOf(state, part);
        if (shortPart.isEmpty()) {
            code = ShortPathUnchanged;
            return path;
        }
        // Example: part "/music/albums" with position 14 in "/music/albums/x.mp3" and short form
        // "/MUSIC~1/ALBUMS~1" give "/MUSIC~1/ALBUMS~1/x.mp3". mid(position) drops the part and its
        // slash, and the '/' added here puts the slash back.
        current = shortPart + QLatin1Char('/') + previous.mid(position);
        // A round that changed nothing would change nothing again.
        if (round >= kRounds || current == previous)
            break;
        previous = current;
    }

    QString result = current;
    // With `whole`, the full result, file name included, is shortened once more, but only when it
    // already fits maxPath; past it the code is set and the result returned at once.
    if (whole) {
        if (result.size() > limits.maxPath) {
            code = ShortPathStillOver259;
            return result;
        }
        const QString shortWhole = ShortFormOf(state, result);
        if (!shortWhole.isEmpty())
            result = shortWhole;
    }
    if (result.size() <= limit) {
        code = ShortPathWithinLimit;
    } else if (result.size() <= limits.maxPath) {
        code = ShortPathUnderMaxPath;
    } else {
        code = ShortPathStillOver259;  // still over the path limit: never a stale code
    }
    return result;
}

QString GetShortPathNameReturnCodes(AppState& state, const QString& path, bool whole,
                                    std::uint8_t& code) {
    // A limit of 0 selects the shortening target; the adjusted limit is dropped.
    int limit = 0;
    return GetShortPathNameReturnCodes(state, path, whole, code, limit);
}

// Returns the text before the last '/' within the first ShorteningTarget characters. `position`
// gets that slash's 1-based place, which is also the 0-based start of what follows it. Example:
// "/music/albums/x.mp3" with a target of 14 finds the slash at index 13, giving "/music/albums"
// and position 14. A path whose only slash is its first character gives empty text with position
// 1, so callers treat it as having no part, like a path with no slash.
QString GetLongPathPart(const AppState& state, const QString& path, int& position) {
    // Positions count from 1; the part must end before the shortening target plus one.
    const int last = std::min<int>(int(path.size()), state.platform.limits.ShorteningTarget());
    for (int i = last - 1; i >= 0; --i) {
        if (path[i] == QLatin1Char('/')) {
            position = i + 1;
            return path.left(i);
        }
    }
    position = 0;
    return {};
}

// Replaces folders of longPath with those of shortPath, one level at a time from the front, until
// the result fits `limit`. A limit that is zero, negative or above maxPath becomes maxPath and is
// written back. Both paths are walked slash by slash in step, so their folders must line up.
// Example: long "/Long Folder/Other/f.txt" (24 characters), short "/LONGFO~1/OTHER/f.txt", limit
// 22. The first slash changes nothing; the second gives "/LONGFO~1/" + "Other/f.txt", 21
// characters, and the loop stops.
QString MixShortAndLongPath(const AppState& state, const QString& longPath,
                            const QString& shortPath, int& limit) {
    const int maxPath = state.platform.limits.maxPath;
    if (limit <= 0 || limit > maxPath)
        limit = maxPath;
    QString result = longPath;
    int longAt = -1;
    int shortAt = -1;
    while (result.size() > limit) {
        const int nextLong = int(longPath.indexOf(QLatin1Char('/'), longAt + 1));
        const int nextShort = int(shortPath.indexOf(QLatin1Char('/'), shortAt + 1));
        // Out of folders to replace: the most shortened mix is all there is.
        if (nextLong < 0 || nextShort < 0)
            break;
        longAt = nextLong;
        shortAt = nextShort;
        result = shortPath.left(shortAt + 1) + longPath.mid(longAt + 1);
    }
    return result;
}

QString MixShortAndLongPath(const AppState& state, const QString& longPath,
                            const QString& shortPath) {
    int limit = 0;
    return MixShortAndLongPath(state, longPath, shortPath, limit);
}

// Makes every missing level of `folder`, outermost first, and reports an existing folder, folders
// made, a missing root, or the failure and the level it stopped at. An empty folder or no file
// system returns the default result.
FolderLevels CreateFolderLevels(AppState& state, const QString& folder) {
    FolderLevels result;
    FileSystem* fs = state.platform.fs;
    if (!fs || folder.isEmpty())
        return result;

    // Climb to the first level that exists, remembering the missing ones (innermost first).
    std::vector<QString> missing;
    QString level = folder;
    // Example: for "/a/b/c" where only "/a" exists, the climb stores "/a/b/c" then "/a/b" and
    // stops at "/a"; the loop below then makes "/a/b" before "/a/b/c".
    for (;;) {
        const ObjectInfo info = fs->Stat(level);
        // A link to a folder counts as an existing level, so the climb stops there.
        if (info.isFolder() || (info.kind == ObjectKind::Link && info.linkToFolder))
            break;
        // A level that exists but is not a folder cannot hold the levels below it, so nothing is
        // made.
        if (info.exists()) {
            result.failure = FsFailure(kErrPathNotFound, QStringLiteral("Not a folder"), level);
            result.failedLevel = level;
            return result;
        }
        if (IsRoot(state, level)) {
            result.missingRoot = true;
            result.root = level;
            result.failure = FsFailure(kErrPathNotFound, QStringLiteral("No such drive"), level);
            result.failedLevel = level;
            return result;
        }
        if (int(missing.size()) >= kMaxMissingLevels) {
            result.failure = FsFailure(kErrPathNotFound,
                                       QStringLiteral("Too many missing folder levels"), level);
            result.failedLevel = level;
            return result;
        }
        missing.push_back(level);
        const QString parent = GetParentFolder(level);
        // A level that is its own parent ends the climb; the levels gathered so far are made from
        // it downward.
        if (parent == level)
            break;
        level = parent;
    }
    if (missing.empty()) {
        result.existed = true;
        return result;
    }
    // Folders made before a failed level stay in place, and `created` still reports them alongside
    // the failure.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const FsResult made = fs->CreateFolder(*it);
        if (made.ok()) {
            result.created = true;
            LogLine(state, QStringLiteral(" Created ") + *it);
            continue;
        }
        // Made meanwhile by someone else: as good as made here.
        if (fs->FolderExists(*it))
            continue;
        result.failure = made;
        result.failedLevel = *it;
        return result;
    }
    return result;
}

// Makes the folders of `path` (the path itself when isFolder, otherwise its parent). When the
// drive or share is missing, `path` becomes that root; when any level was made, it becomes the
// folder without its trailing slash. When the folder already existed, or creation failed and was
// reported through ErrorTail, `path` stays as given.
void CreateMissing247Folder(AppState& state, QString& path, bool isFolder) {
    if (!state.platform.fs)
        return;
    QString folder = isFolder ? path : GetParentFolder(path);
    TrimPathSpaces(folder, true);
    const FolderLevels levels = CreateFolderLevels(state, folder);
    if (levels.missingRoot) {
        path = levels.root;  // a missing drive or share: give up at its root
        return;
    }
    if (!levels.failure.ok()) {
        ErrorTail(state, levels.failure, QStringLiteral("CreateMissing247Folder"),
                  QStringLiteral("Module1"), {}, levels.failedLevel, {}, kKindFolder);
        return;
    }
    if (levels.created)
        path = RemoveTrailSlash(folder);
}

namespace {

enum class Question { Search, FileCreated, FilePlaylist, Object };

// Which question a routine's box asks and which optional buttons it gets; Cancel is always added
// after them.
struct LongPathRoutine {
    Question question;
    bool skip, cont, skipAll, continueAll;
};

// FindFilesAtRoot gets no optional button, so its box offers Cancel only. CopyToTextFile asks
// either about a file about to be made, with one-object buttons only, or about a playlist entry.
// Any routine not named here gets the object question with all buttons.
LongPathRoutine RoutineLayout(const QString& routine, bool newFile) {
    if (routine == QLatin1String("FindFilesAtRoot"))
        return {Question::Search, false, false, false, false};
    if (routine == QLatin1String("FindFilesInSubFolders"))
        return {Question::Search, true, false, true, false};
    if (routine == QLatin1String("RenameAsTitle") ||
        routine == QLatin1String("SpecialRuleConvert")) {
        return {Question::Search, true, true, true, true};
    }
    if (routine == QLatin1String("CopyToTextFile")) {
        return newFile ? LongPathRoutine{Question::FileCreated, true, true, false, false}
                       : LongPathRoutine{Question::FilePlaylist, true, true, true, true};
    }
    return {Question::Object, true, true, true, true};
}

// The lines to log for an answer; an answer other than the five button answers, or a routine that
// no branch names, gives none. Object routines log one line naming both `text` and `path`. The
// search routines log three lines: the choice, the search text and its length. CopyToTextFile
// names `path` only.
QStringList AnswerLogText(const QString& routine, int answer, const QString& text,
                          const QString& path, int maxPath) {
    const QString limit = QString::number(maxPath);
    const bool go = answer == LongPathContinue || answer == LongPathContinueAll;
    const bool skip = answer == LongPathSkip || answer == LongPathSkipAll;
    const bool cancel = answer == LongPathCancel;
    if (!go && !skip && !cancel)
        return {};
    static const QStringList objectGroup = {QStringLiteral("DetermineIfDuplicateExists"),
                                            QStringLiteral("CopyObject"),
                                            QStringLiteral("MoveObject"),
                                            QStringLiteral("RenameObjForDuplicate"),
                                            QStringLiteral("RenameOnly"),
                                            QStringLiteral("RenameObjForDuplicateLocal"),
                                            QStringLiteral("RenameFromHTMLSearch"),
                                            QStringLiteral("RenameFromSelfSearch"),
                                            QStringLiteral("RenameFromTextFile")};
    if (objectGroup.contains(routine)) {
        if (go) {
            return {QStringLiteral(" User selected to copy\\move\\rename ") + text +
                    QStringLiteral(" -- to -- ") + path +
                    QStringLiteral(" even though the long path exceeds ") + limit +
                    QStringLiteral(" characters")};
        }
        if (skip) {
            return {QStringLiteral(" User selected to skip the action from ") + text +
                    QStringLiteral(" -- to -- ") + path +
                    QStringLiteral(" since the new long path would exceeds ") + limit +
                    QStringLiteral(" characters")};
        }
        return {QStringLiteral(
                    " User selected to cancel all actions where a new long path would exceeds ") +
                limit + QStringLiteral(" characters")};
    }
    // `n` counts the characters of `text`, the search string, not of `path`.
    const QString n = QString::number(text.size());
    const QStringList goTail = {
        text, QStringLiteral("Even though it contains ") + n + QStringLiteral(" characters. ")};
    const QStringList skipTail = {
        text, QStringLiteral("Since it contains ") + n + QStringLiteral(" characters. ")};
    if (routine == QLatin1String("FindFilesAtRoot") ||
        routine == QLatin1String("FindFilesInSubFolders")) {
        if (go)
            return QStringList{QStringLiteral(
                       " User selected to find duplicates by searching with this: ")} +
                   goTail;
        if (skip)
            return QStringList{QStringLiteral(
                       " User selected to skip finding duplicates by not searching with this: ")} +
                   skipTail;
        return QStringList{QStringLiteral(
                   " User selected to cancel all duplicate finding by not searching with this: ")} +
               skipTail;
    }
    if (routine == QLatin1String("RenameAsTitle")) {
        if (go)
            return QStringList{QStringLiteral(
                       " User selected to find html, to Rename as Title, by searching with "
                       "this: ")} +
                   goTail;
        if (skip) {
            return QStringList{QStringLiteral(
                       " User selected to skip finding html, to Rename as Title, by not searching "
                       "with this: ")} +
                   skipTail;
        }
        return QStringList{QStringLiteral(
                   " User selected to cancel all finding htmls, and not Rename as Title, by not "
                   "searching "
                   "with this: ")} +
               skipTail;
    }
    if (routine == QLatin1String("SpecialRuleConvert")) {
        if (go)
            return QStringList{QStringLiteral(
                       " User selected to find destination folder by searching with this: ")} +
                   goTail;
        if (skip) {
            return QStringList{QStringLiteral(
                       " User selected to skip finding destination folder by not searching with "
                       "this: ")} +
                   skipTail;
        }
        return QStringList{QStringLiteral(
                   " User selected to cancel all finding destination folders by not searching with "
                   "this: ")} +
               skipTail;
    }
    if (routine == QLatin1String("CopyToTextFile")) {
        if (go) {
            return {QStringLiteral(" User selected to use ") + path +
                    QStringLiteral(" even though the long path exceeds ") + limit +
                    QStringLiteral(" characters")};
        }
        if (skip) {
            return {QStringLiteral(" User selected to skip using ") + path +
                    QStringLiteral(" Since the long path exceeds ") + limit +
                    QStringLiteral(" characters")};
        }
        return {QStringLiteral(" User selected to cancel using ") + path +
                QStringLiteral(" Since the long path exceeds ") + limit +
                QStringLiteral(" characters")};
    }
    return {};
}

}  // namespace

QString LongPathPromptInfo(const AppState& state) {
    const QString limit = QString::number(state.platform.limits.maxPath);
    // The absolute limit shown to the user is one more than AbsoluteLimit().
    const QString absolute = QString::number(state.platform.limits.AbsoluteLimit() + 1);
    return QStringLiteral(
               "Some applications may not be able to work with files so deep in the folder "
               "structure.") +
           kBreak + kBreak + QStringLiteral("The system supports ") + limit +
           QStringLiteral(
               " characters in most situations.  Using the short paths standard, that limit CAN be "
               "greatly "
               "exceeded. Korvane puts an absolute limit at ") +
           absolute + QStringLiteral(" characters.") + kBreak + kBreak +
           QStringLiteral(
               "If Korvane allows the action it will be able to search for and display these "
               "objects. "
               "The file manager will be able to display them also. Renaming, moving or copying "
               "folders "
               "that do not exceed ") +
           limit + QStringLiteral(" characters themselves, BUT contain objects that exceed ") +
           limit + QStringLiteral(" character paths will be a problem.") + kBreak + kBreak +
           QStringLiteral(
               "(Automatic Mode will take the safest route and assume you want to skip all new "
               "object "
               "paths exceeding ") +
           limit + QStringLiteral(" characters.)") + kBreak + kBreak +
           QStringLiteral("(If logging is turned on, all actions related, will be logged.)");
}

// Returns true only when the window is not "frmDialog"; there the box is shown and the caller must
// stop. Otherwise it returns false and leaves the decision in state.answers.bytLongPathAnswer for
// the caller to read.
bool NotifyPathTooLong(AppState& state, const QString& text, const QString& path,
                       const QString& routine, const QString& window, bool newFile) {
    const int maxPath = state.platform.limits.maxPath;
    const QString limit = QString::number(maxPath);
    const QString n = QString::number(text.size());
    if (window != QLatin1String("frmDialog")) {
        // The walks cannot go on with this folder: tell the user (Automatic Mode too) and stop.
        const QStringList message = {
            QString(),
            QString(),
            QStringLiteral("Routine - ") + routine +
                QStringLiteral(" is attempting to search with this: "),
            QString(),
            text,
            QString(),
            QStringLiteral("It contains ") + n +
                QStringLiteral(" characters. That search string is to long to used.")};
        if (state.platform.prompter)
            state.platform.prompter->MsgBox(message.join(kBreak), vbOKOnly);
        WriteToActionLog(state, TimedLines(state, message));
        return true;
    }

    DialogAnswers& answers = state.answers;
    answers.blnLongPathAsked = true;
    // Automatic Mode stores Skip All first, so the box below is not shown and the log records a
    // skip.
    if (state.options.blnAutoMode)
        answers.bytLongPathAnswer = LongPathSkipAll;

    const LongPathRoutine layout = RoutineLayout(routine, newFile);
    QString question;
    switch (layout.question) {
        case Question::Search:
            question = kBreak + kBreak + QStringLiteral("Routine - ") + routine +
                       QStringLiteral(" is attempting to search with this: ") + kBreak + kBreak +
                       text + kBreak + kBreak + QStringLiteral("It contains ") + n +
                       QStringLiteral(
                           " characters. That search string may be to long to used in this "
                           "situation. What "
                           "would you like to do?");
            break;
        case Question::FileCreated:
        case Question::FilePlaylist:
            question =
                QStringLiteral("The file: ") + kBreak + kBreak + path + kBreak + kBreak +
                (layout.question == Question::FileCreated
                     ? QStringLiteral("was about to be created. ")
                     : QStringLiteral(
                           "was about to be added as a possible duplicate to the playlist. ")) +
                QStringLiteral("The path is ") + QString::number(path.size()) +
                QStringLiteral(" characters in length. ") + kBreak + kBreak +
                QStringLiteral(
                    "The program can continue and attempt to use the short path. What would you "
                    "like "
                    "to do?");
            break;
        case Question::Object:
            question = QStringLiteral("Routine - ") + routine +
                       QStringLiteral(" is attempting to copy\\move\\rename this object: ") +
                       kBreak + kBreak + text + kBreak + kBreak + QStringLiteral("to: ") + kBreak +
                       kBreak + path + kBreak + kBreak +
                       QStringLiteral("The new location\\name is ") + QString::number(path.size()) +
                       QStringLiteral(" characters in length. ") + kBreak + kBreak +
                       QStringLiteral(
                           "The program can continue and attempt to use the short path. What would "
                           "you like "
                           "to do?");
            break;
    }

    // The box appears only while the stored answer is a one-object answer (Skip or Continue). A
    // stored Skip All, Continue All or Cancel is reused without asking.
    if (answers.bytLongPathAnswer == LongPathSkip ||
        answers.bytLongPathAnswer == LongPathContinue) {
        PromptRequest request;
        request.window = QStringLiteral("frmAsk259");
        request.caption = QStringLiteral("Skip or Continue with objects exceeding ") + limit +
                          QStringLiteral(" characters in their path.");
        request.text = question + kBreak + kBreak + LongPathPromptInfo(state);
        if (layout.skip) {
            request.buttons.push_back({QStringLiteral("cmdSkip"),
                                       QStringLiteral("&Skip this object only."), LongPathSkip,
                                       QStringLiteral("Skip this one only")});
        }
        if (layout.cont) {
            request.buttons.push_back(
                {QStringLiteral("cmdContinue"), QStringLiteral("C&ontinue with this object only."),
                 LongPathContinue,
                 QStringLiteral("Continue with this one only. (If more have this issue, this "
                                "message will appear again.)")});
        }
        if (layout.skipAll) {
            request.buttons.push_back(
                {QStringLiteral("cmdSkipAll"),
                 QStringLiteral("S&kip all object paths exceeding ") + limit +
                     QStringLiteral(" characters."),
                 LongPathSkipAll,
                 QStringLiteral("Skip all objects exceeding ") + limit +
                     QStringLiteral(" characters, not yet completed for this action.")});
        }
        if (layout.continueAll) {
            request.buttons.push_back({QStringLiteral("cmdContinueAll"),
                                       QStringLiteral("Co&ntinue all object paths exceeding ") +
                                           limit + QStringLiteral(" characters."),
                                       LongPathContinueAll,
                                       QStringLiteral("Continue with all. (No more messages all "
                                                      "objects will attempt to be written.)")});
        }
        request.buttons.push_back(
            {QStringLiteral("cmdCancel"),
             QStringLiteral("&Cancel   (the action for objects not yet processed)."),
             LongPathCancel,
             QStringLiteral("Cancel portion of the action that has not yet been completed.")});
        // The first button added gets the focus: Skip for most layouts, and Cancel for
        // FindFilesAtRoot, which has no other button.
        request.focusAnswer = request.buttons.front().answer;
        // Closing the window without a button skips the object: the safe answer.
        request.closeAnswer = LongPathSkip;
        state.strActiveForm = QStringLiteral("frmAsk259");
        int answer =
            state.platform.prompter ? state.platform.prompter->ShowPrompt(request) : LongPathSkip;
        switch (answer) {
            case LongPathSkip:
            case LongPathContinue:
            case LongPathCancel:
                break;
            case LongPathSkipAll:
                LogLine(state,
                        QStringLiteral(" User selected to skip all actions that would exceed ") +
                            limit + QStringLiteral(" characters."));
                break;
            case LongPathContinueAll:
                LogLine(state, QStringLiteral(
                                   " User selected to continue all actions that would exceed ") +
                                   limit + QStringLiteral(" characters."));
                break;
            // An answer outside the five buttons is read as Skip, so only those five are stored
            // here.
            default:
                answer = LongPathSkip;
        }
        answers.bytLongPathAnswer = std::uint8_t(answer);
    }

    // Logged also when no box was shown, so a reused "all" answer leaves a log line for every
    // object.
    const QStringList logText =
        AnswerLogText(routine, answers.bytLongPathAnswer, text, path, maxPath);
    if (!logText.isEmpty())
        WriteToActionLog(state, TimedLines(state, logText));
    return false;
}

// Used when a too-long path has no short form because its folder is missing. In Automatic Mode the
// whole operation is cancelled with only a log entry; otherwise a box is shown and only this
// object is skipped. Returns true when cancelling, and stores the matching answer in
// state.answers.
bool GiveUpPathWithoutShortForm(AppState& state, const QString& path, int limit, bool withLength) {
    QStringList lines = {
        path + QStringLiteral("'s path exceeds ") + QString::number(limit) +
        QStringLiteral(" characters in length AND the folder portion does not exist. ")};
    // With the length, the list ends in an empty line after the length line and a blank line, and
    // the closing sentences fill it; without the length, they are added to the first line.
    if (withLength) {
        lines << QString()
              << QStringLiteral("It's actual length is : ") + QString::number(path.size()) +
                     QStringLiteral(" characters.")
              << QString() << QString();
    }
    lines.last() += QStringLiteral("Was unable to calculate a short path to substitute. ");
    const bool cancel = state.options.blnAutoMode;
    lines.last() += cancel ? QStringLiteral("Canceling the entire operation.")
                           : QStringLiteral("Skipping this object.");
    if (!cancel && state.platform.prompter)
        state.platform.prompter->MsgBox(lines.join(kBreak), vbOKOnly + vbCritical);
    WriteToActionLog(state, TimedLines(state, lines));
    state.answers.bytLongPathAnswer = cancel ? LongPathCancel : LongPathSkip;
    return cancel;
}

}  // namespace korvane
