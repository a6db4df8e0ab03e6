/*
 * Turns the Search Location(s) and Search For texts into the tables a search walks:
 * state.searchFolders and state.searchFor. ParseSearchFolder swaps a default-search title for its
 * folders, cuts the text at "|", expands variables and resolves each piece to a real folder. It
 * gathers every problem in state.error.strErrMessage, then either shows the report or, when
 * silent, drops it and empties the table. Folders that pass are checked for overlap by device and
 * inode. ParseSearchFor builds patterns and sets flags on the SearchEngine that the later search
 * reads.
 */
#include "search/SearchParsing.h"

#include <QDir>

#include <algorithm>
#include <cstdint>

#include "common/EnvVars.h"
#include "common/ListEntries.h"
#include "common/PathCase.h"
#include "common/PathHelpers.h"
#include "common/platform/Environment.h"
#include "common/platform/FreedesktopTrash.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "search/FolderReader.h"
#include "search/SearchEngine.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// A line of 74 dashes; each quoted location in a report sits between two of them.
const QString kSeparator = QString(74, QLatin1Char('-'));
const QString kBreak = QStringLiteral("\r\n");

// Only spaces are stripped, so "Docs  " becomes "Docs", while a trailing tab stays.
QString TrimTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// A default entry's folder list may end with "|"; dropping it keeps the join with the rest of the
// text from writing two bars in a row.
QString DropTrailingPipe(const QString& text) {
    return text.endsWith(QLatin1Char('|')) ? text.left(text.size() - 1) : text;
}

// Whole-component containment, ignoring case: "/a" is inside "/a/b" but not inside "/b/a".
bool ContainsFolder(const QString& outer, const QString& inner) {
    // Adding "/" to both paths stops "/ab" from matching "/abc", because "/ab/" is no prefix of
    // "/abc/". Equal paths count as contained.
    const QString a = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
    const QString b = inner.endsWith(QLatin1Char('/')) ? inner : inner + QLatin1Char('/');
    return b.startsWith(a, Qt::CaseInsensitive);
}

// The folder a location names, as the file system spells it: each name in its stored case,
// links followed, "." and ".." resolved. Empty when it is no existing folder.
QString RealFolderOf(AppState& state, const QString& location) {
    // Only absolute locations are looked up; a relative one comes back empty and is reported as a
    // folder that does not exist.
    if (!location.startsWith(QLatin1Char('/')))
        return {};
    QString path = location;
    QString kind;
    const QString stored = GetObjectCase(state, path, kind);
    if (stored.isEmpty())
        return {};
    const QString real = RealPath(stored);
    // A path that resolves to a file gives an empty result here, which the caller reports as "does
    // not exist, it is a file".
    return !real.isEmpty() && FileSystemOf(state).FolderExists(real) ? real : QString();
}

using FolderId = std::pair<std::uint64_t, std::uint64_t>;

// The device and inode of a folder and of every folder above it, up to "/": two locations
// overlap when one's identity stands in the other's chain, however either is spelled.
std::vector<FolderId> FolderChain(const QString& folder) {
    // A level whose stat fails adds nothing to the chain, but the walk still goes on upward; it
    // ends only when the path is exactly "/".
    std::vector<FolderId> chain;
    QString path = folder;
    for (;;) {
        ObjectInfo info;
        if (StatObject(path, &info).ok())
            chain.emplace_back(info.device, info.inode);
        if (path == QLatin1String("/"))
            return chain;
        path = GetParentFolder(path);
    }
}

// Only the front of each chain is compared, which is the lowest level whose stat worked. Example:
// /a has chain [A, R] and /a/b has [B, A, R]; A, the front of the first, stands in the second, so
// the two overlap.
bool Overlap(const std::vector<FolderId>& a, const std::vector<FolderId>& b) {
    auto inside = [](const std::vector<FolderId>& chain, const std::vector<FolderId>& folder) {
        return !folder.empty() &&
               std::find(chain.begin(), chain.end(), folder.front()) != chain.end();
    };
    return inside(a, b) || inside(b, a);
}

}  // namespace

// Titles are paired with folders by index, and entries with an empty folder are skipped. Example:
// folders ["", "/srv"] give [("", home), (title 1, "/srv")].
std::vector<std::pair<QString, QString>> DefaultSearchEntriesForSearch(const AppState& state) {
    std::vector<std::pair<QString, QString>> entries;
    const auto& options = state.options;
    for (size_t i = 0; i < options.strDefSearchFolder.size(); ++i) {
        if (!options.strDefSearchFolder[i].isEmpty()) {
            entries.emplace_back(options.strDefSearchFolderTitle[i], options.strDefSearchFolder[i]);
        }
    }
    if (!entries.empty() && !options.strDefSearchFolder[0].isEmpty())
        return entries;
    // HOME from the platform environment wins, and QDir::homePath is used when that is unset or
    // empty.
    QString home =
        state.platform.env ? state.platform.env->Value(QStringLiteral("HOME")) : QString();
    if (home.isEmpty())
        home = QDir::homePath();
    entries.insert(entries.begin(), {QString(), home});
    return entries;
}

// A component such as ".Trash-1000" or "lost+found" matches wherever it stands in the path.
// Otherwise the path is checked against the home trash folder.
bool IsInsideTrash(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.startsWith(QLatin1String(".Trash")) || part == QLatin1String("lost+found")) {
            return true;
        }
    }
    const QString home = HomeTrashFolderPath();
    return !home.isEmpty() && ContainsFolder(home, path);
}

void ParseSearchFolder(AppState& state, SearchEngine& search, QString& text, bool silent,
                       QString* boxText) {
    QString& message = state.error.strErrMessage;
    // The report tells of these locations only, never of an earlier message.
    message.clear();
    // An expanded piece longer than this is never looked up, and it falls into the "does not
    // exist" report.
    const int maxPath = state.platform.limits.maxPath;
    auto& table = state.searchFolders;

    // A default-search title (as the box lists it, with its blanks) stands for its folders.
    if (text.startsWith(QLatin1Char(' '))) {
        // Example: " Music   |/tmp" gives the head "Music". If a title trims to "Music", the text
        // becomes that title's folders followed by "|/tmp".
        const qsizetype bar = text.indexOf(QLatin1Char('|'));
        const QString head = TrimTrailingBlanks(bar < 0 ? text : text.left(bar));
        for (const auto& [title, folders] : DefaultSearchEntriesForSearch(state)) {
            if (head == TrimTrailingBlanks(title)) {
                text = DropTrailingPipe(folders) + (bar < 0 ? QString() : text.mid(bar));
                break;
            }
        }
    }
    // The box first gets the expanded text. It is replaced by the resolved folders only when every
    // check passes.
    if (!silent && boxText)
        *boxText = text;

    const qsizetype pieces = text.count(QLatin1Char('|')) + 1;
    int k = 0;
    QString folderList;
    // A quick length check: each bar must be matched by about three characters. Example: "||" has
    // size 2 and 3 pieces, and 2 < 6 refuses it; "a|b" has size 3 and 2 pieces, and 3 < 3 lets it
    // through.
    if (text.size() < 3 * (pieces - 1)) {
        // If an earlier call has already reported a refusal, no message is written this time and
        // the flag is cleared, so the next short text gets the message again.
        if (!search.blnFolderErrorReported) {
            message = QStringLiteral(
                "Each search folder must be at least 2 characters in length. (example /mnt or "
                "/usr)");
        }
        search.blnFolderErrorReported = false;
        search.blnErrorPreparingForSearch = true;
    } else if (pieces > SearchFolderTable::kMaxEntries) {
        message = QStringLiteral("At most ") + QString::number(SearchFolderTable::kMaxEntries) +
                  QStringLiteral(" search folders can be searched at once; ") +
                  QString::number(pieces) + QStringLiteral(" were given.");
        search.blnErrorPreparingForSearch = true;
    } else {
        // Slots are filled from 1 upward: k is raised before each store, so slot 0 of the table is
        // never written here.
        const QStringList parts = text.split(QLatin1Char('|'));
        for (qsizetype p = 0; p < parts.size(); ++p) {
            const QString& untrimmed = parts[p];
            // A last piece of one character or none, as typed, is no location and is dropped
            // without a word; "/" and "~" are whole locations of their own here.
            if (p == parts.size() - 1 && untrimmed.size() <= 1 && untrimmed != QLatin1String("/") &&
                untrimmed != QLatin1String("~")) {
                continue;
            }
            QString piece = untrimmed;
            TrimLocationSpaces(state, piece, false);
            if (piece.isEmpty())
                continue;  // an empty piece between two bars is dropped silently
            // A piece that is reported still takes a slot. A report then keeps k from being stored
            // as the count.
            ++k;
            const QString expanded = RemoveEnvVarAndRestorePath(state, piece);
            QString& folder = table.strSearchFolder[size_t(k)];
            // An empty folder marks a failed piece, and the short form then keeps the expanded
            // text.
            folder = expanded.size() <= maxPath ? RealFolderOf(state, expanded) : QString();
            // A path is its own short form here.
            table.strSearchFolderShort[size_t(k)] = folder.isEmpty() ? expanded : folder;
            if (!folder.isEmpty() &&
                !FitsList(state, kLocationBoxList, folder, ListForm::BarList)) {
                // A link to a folder whose name holds "|": written back into the box, the
                // folder would be read as two locations.
                message += QStringLiteral(
                               "This search folder leads to a folder whose name holds "
                               "\"|\", which separates search locations:") +
                           kBreak + kSeparator + kBreak + untrimmed + kBreak + kSeparator + kBreak +
                           kBreak;
            } else if (!folder.isEmpty()) {
                // Each accepted folder is followed by "|", for example "/usr|/mnt|". This list
                // becomes the box text on success.
                folderList += folder + QLatin1Char('|');
                // Naming a trash folder as a location lets the walk enter trash folders.
                if (IsInsideTrash(folder))
                    search.blnRecycleBinAllowed = true;
            } else if (HoldsVariableMarker(expanded)) {
                message +=
                    QStringLiteral("This appears to be an invalid environment variable(s):") +
                    kBreak + kSeparator + kBreak + untrimmed + kBreak + kSeparator + kBreak +
                    kBreak;
            } else {
                message += QStringLiteral(
                               "This search folder does not exist, it is a file, or it contains "
                               "multiple environment variables AND is over ") +
                           QString::number(maxPath) + QStringLiteral(" characters in length:") +
                           kBreak + kSeparator + kBreak + expanded + kBreak + kSeparator + kBreak +
                           kBreak;
            }
        }
    }

    // Silent calls skip the overlap check. Any problem there clears every slot of both arrays, not
    // only 1..k.
    if (silent) {
        if (!message.isEmpty()) {
            message.clear();
            search.blnFolderErrorReported = true;
            for (auto& entry : table.strSearchFolder)
                entry.clear();
            for (auto& entry : table.strSearchFolderShort)
                entry.clear();
            table.intSearchFolderCount = 0;
            search.blnErrorPreparingForSearch = true;
        } else {
            table.intSearchFolderCount = k;
        }
        return;
    }

    // Sets the same flags and zero count as a silent failure, but it leaves the filled slots in
    // place.
    auto report = [&]() {
        if (state.platform.prompter) {
            state.platform.prompter->MsgBox(message, vbOKOnly, QStringLiteral("ParseSearchFolder"));
        }
        message.clear();
        search.blnErrorPreparingForSearch = true;
        search.blnFolderErrorReported = true;
        table.intSearchFolderCount = 0;
    };
    if (!message.isEmpty()) {
        report();
        return;
    }
    // The chains are indexed like the table, so entry 0 stays unused.
    std::vector<std::vector<FolderId>> chains(size_t(k) + 1);
    for (int i = 1; i <= k; ++i)
        chains[size_t(i)] = FolderChain(table.strSearchFolder[size_t(i)]);
    // Each pair is checked once. Nested /a, /a/b and /a/b/c yield three blocks, one for every
    // pair.
    for (int i = 1; i <= k; ++i) {
        for (int j = i + 1; j <= k; ++j) {
            if (Overlap(chains[size_t(i)], chains[size_t(j)])) {
                message += QStringLiteral("These search folders are NOT mutually exclusive: ") +
                           kBreak + kSeparator + kBreak + table.strSearchFolder[size_t(i)] +
                           kBreak + kBreak + table.strSearchFolder[size_t(j)] + kBreak +
                           kSeparator + kBreak + kBreak;
            }
        }
    }
    if (!message.isEmpty()) {
        report();
        return;
    }
    // The count is stored only once both the per-piece checks and the overlap check pass.
    table.intSearchFolderCount = k;
    if (!folderList.isEmpty() && folderList != QLatin1String("|") && boxText) {
        *boxText = folderList;
    }
}

void ParseSearchFor(AppState& state, SearchEngine& search, const QString& text, bool notChecked,
                    bool* turnOffNot) {
    auto& patterns = state.searchFor;
    *turnOffNot = false;
    const QStringList pieces = SplitSearchFor(text);
    // An over-long list zeroes the count but leaves the earlier pattern slots as they were.
    if (pieces.size() > SearchForPatterns::kMaxEntries) {
        if (state.platform.prompter) {
            state.platform.prompter->MsgBox(
                QStringLiteral("At most ") + QString::number(SearchForPatterns::kMaxEntries) +
                    QStringLiteral(" search strings can be searched at once; ") +
                    QString::number(pieces.size()) + QStringLiteral(" were given."),
                vbOKOnly);
        }
        search.blnErrorPreparingForSearch = true;
        patterns.intSearchForCount = 0;
        return;
    }
    int wrappedOrStarred = 0;
    bool typedStarred = false;
    bool leadingStar = false;
    bool trailingStar = false;
    int n = 0;
    for (QString piece : pieces) {
        const QString lower = piece.toLower();
        // The user asked for a trash folder, so the walk may enter them.
        if (lower.contains(QLatin1String("recyc")) || lower.contains(QLatin1String("trash"))) {
            search.blnRecycleBinAllowed = true;
        }
        const bool hasDot = piece.contains(QLatin1Char('.'));
        const bool hasStar = piece.contains(QLatin1Char('*'));
        const bool hasQuestion = piece.contains(QLatin1Char('?'));
        // A piece with no ".", "*" or "?" is wrapped: "report" becomes "*report*". "a.txt" is kept
        // as it is.
        if (!hasDot && !hasStar && !hasQuestion) {
            piece = QLatin1Char('*') + piece + QLatin1Char('*');
            ++wrappedOrStarred;
        } else if (piece.startsWith(QLatin1Char('*')) && piece.endsWith(QLatin1Char('*'))) {
            typedStarred = true;
            ++wrappedOrStarred;
        } else if (piece.startsWith(QLatin1Char('*'))) {
            leadingStar = true;
        } else if (piece.endsWith(QLatin1Char('*'))) {
            trailingStar = true;
        }
        patterns.strSearchFor[size_t(++n)] = piece;
    }
    // This happens only when the split gave no pieces, since SplitSearchFor drops empty ones.
    if (n == 0) {
        patterns.strSearchFor[1] = QStringLiteral("*");
        n = 1;
    }
    // Examples: "cat|dog" wraps twice, which makes 2 > 1; "*.txt|a*" has both a leading and a
    // trailing star. Both cases ask the question, while "a.txt|b.txt" does not.
    const bool mayOverlap = (typedStarred && (leadingStar || trailingStar)) ||
                            (leadingStar && trailingStar) || wrappedOrStarred > 1;
    const QString& action = state.action.strAction;
    const bool automatedRun = action == QLatin1String("Automated Move") ||
                              action == QLatin1String("Automated Playlist Gen") ||
                              action == QLatin1String("Automated Playlist Gen Full");
    if (mayOverlap && !automatedRun && !state.options.blnAutoMode && state.platform.prompter) {
        const int answer = state.platform.prompter->MsgBox(
            QStringLiteral("Search strings may not be mutually exclusive") + kBreak +
                QStringLiteral("Would you like to cancel?"),
            vbYesNo + vbQuestion + vbDefaultButton2);
        // The default button is No. A Yes answer only flags the stop, and the patterns are still
        // stored.
        if (answer == vbYes)
            search.blnStopClicked = true;
    }
    patterns.intSearchForCount = n;
    // Several patterns always switch NOT off. The message is shown only when NOT was checked.
    if (n > 1) {
        if (notChecked && !state.options.blnAutoMode && state.platform.prompter) {
            state.platform.prompter->MsgBox(
                QStringLiteral(
                    "Turning off NOT selection. It is not allowed with multiple search strings."),
                vbOKOnly);
        }
        *turnOffNot = true;
    }
}

// Leading blanks are removed two at a time, so an odd number leaves one: "   x" becomes " x".
QString TidySearchForText(QString text) {
    while (text.startsWith(QLatin1String("  ")))
        text.remove(0, 2);
    return text;
}

// Example: "a||b|" gives ["a", "b"]. Blanks are kept inside the pieces.
QStringList SplitSearchFor(const QString& text) {
    QStringList pieces;
    for (const QString& piece : text.split(QLatin1Char('|'))) {
        if (!piece.isEmpty())
            pieces.push_back(piece);
    }
    return pieces;
}

// True for "", "|||" and "  ". Three blanks tidy down to " ", which is one piece, so the result is
// false.
bool SearchForNamesNoPattern(const QString& text) {
    return SplitSearchFor(TidySearchForText(text)).isEmpty();
}

void SubstituteWildcard(QString& pattern) {
    pattern.replace(QLatin1Char('?'), QLatin1Char('*'));
}

}  // namespace korvane
