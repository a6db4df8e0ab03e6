#include "search/SearchParsing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/platform/Environment.h"
#include "common/platform/Prompter.h"
#include "search/SearchEngine.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kSeparator = QString(74, QLatin1Char('-'));
const QString kBreak = QStringLiteral("\r\n");

QString TrimTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString DropTrailingPipe(const QString& text) {
    return text.endsWith(QLatin1Char('|')) ? text.left(text.size() - 1) : text;
}

// Whole-component containment, ignoring case: "/a" is inside "/a/b" but not inside "/b/a".
bool ContainsFolder(const QString& outer, const QString& inner) {
    const QString a = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
    const QString b = inner.endsWith(QLatin1Char('/')) ? inner : inner + QLatin1Char('/');
    return b.startsWith(a, Qt::CaseInsensitive);
}

}  // namespace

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
    QString home =
        state.platform.env ? state.platform.env->Value(QStringLiteral("HOME")) : QString();
    if (home.isEmpty())
        home = QDir::homePath();
    entries.insert(entries.begin(), {QString(), home});
    return entries;
}

QString ExpandEnvironmentInPath(const AppState& state, const QString& path) {
    if (!path.contains(QLatin1Char('%')))
        return path;
    static const QRegularExpression marker(QStringLiteral("%([^%/|]+)%"));
    QString result;
    qsizetype last = 0;
    auto it = marker.globalMatch(path);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(1);
        result += path.mid(last, match.capturedStart() - last);
        QString value;
        const bool known = state.platform.env
                               ? state.platform.env->Contains(name)
                               : qEnvironmentVariableIsSet(name.toUtf8().constData());
        if (known) {
            value = state.platform.env ? state.platform.env->Value(name)
                                       : qEnvironmentVariable(name.toUtf8().constData());
            result += value;
        } else {
            result += match.captured(0);
        }
        last = match.capturedEnd();
    }
    result += path.mid(last);
    return result;
}

QString ObjectCaseOfPath(const QString& path, QString* kind) {
    kind->clear();
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    QFileInfo exact(path);
    if (exact.exists() || exact.isSymLink()) {
        *kind = exact.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
        return path;
    }
    // Component by component, a unique match that differs only in case.
    QString built = QStringLiteral("/");
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString candidate =
            built.endsWith(QLatin1Char('/')) ? built + part : built + QLatin1Char('/') + part;
        if (QFileInfo::exists(candidate)) {
            built = candidate;
            continue;
        }
        QDir dir(built);
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        int matches = 0;
        for (const QString& name : names) {
            if (name.compare(part, Qt::CaseInsensitive) == 0) {
                found = name;
                ++matches;
            }
        }
        if (matches != 1)
            return {};
        built = built.endsWith(QLatin1Char('/')) ? built + found : built + QLatin1Char('/') + found;
    }
    QFileInfo fixed(built);
    *kind = fixed.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    return built;
}

bool IsInsideTrash(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.startsWith(QLatin1String(".Trash")) || part == QLatin1String("lost+found")) {
            return true;
        }
    }
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return ContainsFolder(dataHome + QStringLiteral("/Trash"), path);
}

void ParseSearchFolder(AppState& state, SearchEngine& search, QString& text, bool silent,
                       QString* boxText) {
    QString& message = state.error.strErrMessage;
    const int maxPath = state.platform.limits.maxPath;
    auto& table = state.searchFolders;

    // A default-search title (as the box lists it, with its blanks) stands for its folders.
    if (text.startsWith(QLatin1Char(' '))) {
        const qsizetype bar = text.indexOf(QLatin1Char('|'));
        const QString head = TrimTrailingBlanks(bar < 0 ? text : text.left(bar));
        for (const auto& [title, folders] : DefaultSearchEntriesForSearch(state)) {
            if (head == TrimTrailingBlanks(title)) {
                text = DropTrailingPipe(folders) + (bar < 0 ? QString() : text.mid(bar));
                break;
            }
        }
    }
    if (!silent && boxText)
        *boxText = text;

    const qsizetype pieces = text.count(QLatin1Char('|')) + 1;
    int k = 0;
    QString folderList;
    if (text.size() < 3 * (pieces - 1)) {
        if (!search.blnFolderErrorReported) {
            message = QStringLiteral(
                "Each search folder must be at least 2 characters in length. (example C: or "
                "C:Windows)");
        }
        search.blnFolderErrorReported = false;
        search.blnErrorPreparingForSearch = true;
    } else if (pieces > SearchFolderTable::kMaxEntries) {
        message = QStringLiteral("At most ") + QString::number(SearchFolderTable::kMaxEntries) +
                  QStringLiteral(" search folders can be searched at once; ") +
                  QString::number(pieces) + QStringLiteral(" were given.");
        search.blnErrorPreparingForSearch = true;
    } else {
        const QStringList parts = text.split(QLatin1Char('|'));
        for (qsizetype p = 0; p < parts.size(); ++p) {
            const QString& untrimmed = parts[p];
            const QString piece = untrimmed.trimmed();
            // An empty piece is dropped; so is a lone character after the last bar, unless it
            // is the root folder.
            if (piece.isEmpty())
                continue;
            if (p == parts.size() - 1 && p > 0 && piece.size() == 1 &&
                piece != QLatin1String("/")) {
                continue;
            }
            ++k;
            const QString expanded = ExpandEnvironmentInPath(state, piece);
            const QString tidy = expanded.size() > 1 && expanded.endsWith(QLatin1Char('/'))
                                     ? expanded.left(expanded.size() - 1)
                                     : expanded;
            QString kind;
            table.strSearchFolderShort[size_t(k)] = tidy.size() <= maxPath ? tidy : QString();
            table.strSearchFolder[size_t(k)].clear();
            if (!table.strSearchFolderShort[size_t(k)].isEmpty()) {
                table.strSearchFolder[size_t(k)] =
                    ObjectCaseOfPath(table.strSearchFolderShort[size_t(k)], &kind);
                if (!expanded.isEmpty()) {
                    folderList += table.strSearchFolder[size_t(k)] + QLatin1Char('|');
                }
                if (IsInsideTrash(table.strSearchFolder[size_t(k)])) {
                    search.blnRecycleBinAllowed = true;
                }
            }
            if (kind == QLatin1String("File") || table.strSearchFolder[size_t(k)].isEmpty()) {
                static const QRegularExpression unexpanded(QStringLiteral("%[^%/|]+%"));
                if (expanded.contains(unexpanded) && !QFileInfo::exists(expanded)) {
                    message +=
                        QStringLiteral("This appears to be an invalid environment variable(s):") +
                        kBreak + kSeparator + kBreak + untrimmed + kBreak + kSeparator + kBreak +
                        kBreak;
                } else {
                    message +=
                        QStringLiteral(
                            "This search folder does not exist, it is a file, or it contains "
                            "multiple environment variables AND is over ") +
                        QString::number(maxPath) + QStringLiteral(" characters in length:") +
                        kBreak + kSeparator + kBreak + expanded + kBreak + kSeparator + kBreak +
                        kBreak;
                }
            }
        }
    }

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
    for (int i = 1; i <= k; ++i) {
        for (int j = i + 1; j <= k; ++j) {
            const QString& a = table.strSearchFolderShort[size_t(i)];
            const QString& b = table.strSearchFolderShort[size_t(j)];
            if (ContainsFolder(a, b) || ContainsFolder(b, a)) {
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
    table.intSearchFolderCount = k;
    if (!folderList.isEmpty() && folderList != QLatin1String("|") && boxText) {
        *boxText = folderList;
    }
}

void ParseSearchFor(AppState& state, SearchEngine& search, const QString& text, bool notChecked,
                    bool* turnOffNot) {
    auto& patterns = state.searchFor;
    *turnOffNot = false;
    QStringList pieces;
    for (const QString& piece : text.split(QLatin1Char('|'))) {
        if (!piece.isEmpty())
            pieces.push_back(piece);
    }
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
    if (n == 0) {
        patterns.strSearchFor[1] = QStringLiteral("*");
        n = 1;
    }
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
        if (answer == vbYes)
            search.blnStopClicked = true;
    }
    patterns.intSearchForCount = n;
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

void SubstituteWildcard(QString& pattern) {
    pattern.replace(QLatin1Char('?'), QLatin1Char('*'));
}

}  // namespace korvane
