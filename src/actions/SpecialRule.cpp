/*
 * Checks a Special Rule and applies it to each object's path to build a destination folder.
 * CheckSpecialRule must run first: it stores the mark positions and the search set in
 * state.actionWindow, and SpecialRuleConvert reads them for every object. SpecialRuleConvert
 * replaces each "*n*" mark with the n-th character of the path and requires the result to be a
 * full path. Where the rule holds a "|start,length|" search set, it lists the folder before the
 * set and takes the first subfolder whose name contains those characters of the path. Success and
 * failure counters live in the window state; ResetSpecialRuleCounters clears them, and a recheck
 * (blnRuleRecheck) leaves them and most log lines untouched.
 */
#include "actions/SpecialRule.h"

#include <algorithm>
#include <vector>

#include "common/ActionLog.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Mark positions run from 1 to this value.
constexpr int kMaxMarkPosition = 250;
// Search-set numbers are whole numbers that fit the window's 16-bit variables.
constexpr int kMaxSearchSetNumber = 32767;
// Stands in the rule for the search set while the marks are replaced, so that a character a
// mark puts in ("*" and "|" are name characters here) is never read as part of the rule. No
// path can hold it.
const QChar kSearchSetPlace(u'\0');

// An OK-only box, shown only when a prompter exists.
void RuleMessage(AppState& state, const QString& text) {
    if (state.platform.prompter)
        state.platform.prompter->MsgBox(text, vbOKOnly, {});
}

// The number of a search-set part: digits, blanks around them allowed, from 1 up; 0 for
// anything else.
int SearchSetNumber(const QString& text) {
    // Trace: " 007 " is trimmed to "007", stripped to "7" and gives 7; "40000" gives 0 for
    // exceeding kMaxSearchSetNumber.
    QString digits = text.trimmed();
    if (!IsOnlyDigits(digits))
        return 0;
    RemoveLeadingZeros(digits);
    // Over five digits is refused by length before conversion, so "123456" gives 0.
    if (digits.size() > 5)
        return 0;
    const int number = digits.toInt();
    return number <= kMaxSearchSetNumber ? number : 0;
}

void Log(AppState& state, const QString& text) {
    WriteToActionLog(state, LogTime(state) + text);
}

// The start of the lines that show what the rule made of an object.
QString CreatedText(const QString& path, const QString& rule, const QString& created) {
    return QStringLiteral(" With this object ") + path + QStringLiteral(" and this Special Rule ") +
           rule + QStringLiteral(" this path was created, ") + created;
}

// Why a built folder cannot be used: it must be a full path without a "." or ".." name, so
// that a rule never leads outside the folders it names. Empty when it can be used.
QString UnusableFolderReason(const QString& folder) {
    // A folder that comes out empty, or starts with a blank or the search-set placeholder, fails
    // here.
    if (!folder.startsWith(QLatin1Char('/')))
        return QStringLiteral(" It does not begin with /, it must be a full path. ");
    // Empty names from a doubled "/" pass; only "." and ".." are refused.
    for (const QStringView name : QStringView(folder).split(QLatin1Char('/'))) {
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return QStringLiteral(" It has a folder named . or .. which can not be used. ");
    }
    return {};
}

}  // namespace

// Returns kRuleOk, or kRuleError after a box naming the first problem found. The fields are reset
// first, so after an error the mark and search-set flags are off.
QString CheckSpecialRule(AppState& state, const QString& rule) {
    ActionWindowState& w = state.actionWindow;
    w.blnRuleHasMarks = false;
    w.blnRuleHasSearchSet = false;
    w.intRuleSearchStart = 0;
    w.intRuleSearchLength = 0;
    // Index 0 is a placeholder, so the k-th mark's position sits at index k, the same counting
    // SpecialRuleConvert uses.
    w.intRulePosition.assign(1, 0);

    // Marks, from the left: each "*" opens a mark that the next "*" closes.
    bool marksRead = false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = rule.indexOf(QLatin1Char('*'), from);
        if (open < 0)
            break;
        const qsizetype close = rule.indexOf(QLatin1Char('*'), open + 1);
        if (close < 0) {
            RuleMessage(state,
                        QStringLiteral("Asterick's do NOT MATCH in Special Rule - example *2*"));
            return kRuleError;
        }
        QString number = rule.mid(open + 1, close - open - 1);
        if (!IsOnlyDigits(number)) {
            RuleMessage(state, QStringLiteral("Replacement character position is not numeric in "
                                              "Special Rule - example *2*"));
            return kRuleError;
        }
        RemoveLeadingZeros(number);
        // After zeros are removed, more than three digits is forced past the limit: "0005" gives
        // 5, "1000" gives 251 and is refused.
        const int position = number.size() > 3 ? kMaxMarkPosition + 1 : number.toInt();
        if (position < 1 || position > kMaxMarkPosition) {
            RuleMessage(state, QStringLiteral("Replacement character position must be 1-250 in "
                                              "Special Rule - example *1**250*"));
            return kRuleError;
        }
        marksRead = true;
        w.intRulePosition.push_back(position);
        from = close + 1;
    }
    w.blnRuleHasMarks = marksRead;

    // The search set: the first pair of bars, a whole folder name holding two whole numbers.
    // A comma without bars is part of a name ("Smith, John").
    const qsizetype bar1 = rule.indexOf(QLatin1Char('|'));
    if (bar1 >= 0) {
        const qsizetype bar2 = rule.indexOf(QLatin1Char('|'), bar1 + 1);
        const qsizetype comma = rule.indexOf(QLatin1Char(','), bar1 + 1);
        // The set must be a whole folder name: "/x/|2,3|/y" passes, while "/x/a|2,3|" fails
        // because the first bar does not follow a "/".
        const bool wholeName = bar2 > 0 && (bar1 == 0 || rule.at(bar1 - 1) == QLatin1Char('/')) &&
                               (bar2 == rule.size() - 1 || rule.at(bar2 + 1) == QLatin1Char('/'));
        // Only the first comma after the first bar is looked at, and it must lie before the second
        // bar.
        const bool commaBetween = comma > bar1 && comma < bar2;
        const int start = commaBetween ? SearchSetNumber(rule.mid(bar1 + 1, comma - bar1 - 1)) : 0;
        const int length =
            commaBetween ? SearchSetNumber(rule.mid(comma + 1, bar2 - comma - 1)) : 0;
        if (!wholeName || start < 1 || length < 1) {
            RuleMessage(state,
                        QStringLiteral("Search Set is incorrect in Special Rule - example |2,2|"));
            return kRuleError;
        }
        w.blnRuleHasSearchSet = true;
        w.intRuleSearchStart = start;
        w.intRuleSearchLength = length;
        // Stored in a tidy form, so "| 02 ,3|" becomes "|2,3|" for the log lines.
        w.strRuleSearchSet = QStringLiteral("|%1,%2|").arg(start).arg(length);
    }

    if (!w.blnRuleHasMarks && !w.blnRuleHasSearchSet) {
        RuleMessage(state, QStringLiteral(
                               "You have selected 'Special Rule', yet you have not typed a rule."));
        return kRuleError;
    }
    return kRuleOk;
}

void ResetSpecialRuleCounters(ActionWindowState& window) {
    window.lngRuleSuccessCount = 0;
    window.lngRuleNoFolderCount = 0;
    window.lngRuleSearchSetTooFarCount = 0;
    window.lngRuleMarkTooFarCount = 0;
    window.strRuleTooFarPosition.clear();
}

// Returns the built folder, or an empty string when this object gives none. `rule` is in and out:
// on return it holds the rule as far as it was built, with the search set written back, for
// messages.
QString SpecialRuleConvert(AppState& state, const QString& path, QString& rule) {
    ActionWindowState& w = state.actionWindow;
    const bool counted = !w.blnRuleRecheck;
    // The rule as typed is kept because `rule` is overwritten on every return path.
    const QString rule0 = rule;

    // Where the search set stands in the rule, and the rule with its place marked.
    QString source = rule0;
    QString setText;
    if (w.blnRuleHasSearchSet) {
        const qsizetype bar1 = rule0.indexOf(QLatin1Char('|'));
        const qsizetype bar2 = bar1 < 0 ? -1 : rule0.indexOf(QLatin1Char('|'), bar1 + 1);
        if (bar2 < 0) {
            // Not the rule that was checked: it gives no folder.
            if (counted)
                ++w.lngRuleNoFolderCount;
            return {};
        }
        setText = rule0.mid(bar1, bar2 - bar1 + 1);
        source = rule0.left(bar1) + kSearchSetPlace + rule0.mid(bar2 + 1);
    }
    // The rule as built so far, as the log shows it.
    const auto shown = [&](const QString& built) {
        QString text = built;
        return setText.isEmpty() ? text : text.replace(kSearchSetPlace, setText);
    };

    // Marks: each is replaced by its character of the path, read from the rule as typed.
    QString built;
    bool successCounted = false;
    if (w.blnRuleHasMarks) {
        qsizetype from = 0;
        // k counts marks from 1, like intRulePosition. A mark beyond those checked gets position 0
        // and is reported as too far.
        for (size_t k = 1;; ++k) {
            const qsizetype open = source.indexOf(QLatin1Char('*'), from);
            const qsizetype close = open < 0 ? -1 : source.indexOf(QLatin1Char('*'), open + 1);
            // Without a search set, finishing the marks is the success. With one, success is
            // counted only when the search finds a folder.
            if (close < 0) {
                built += source.mid(from);
                if (!w.blnRuleHasSearchSet && counted) {
                    ++w.lngRuleSuccessCount;
                    successCounted = true;
                }
                break;
            }
            const int position = k < w.intRulePosition.size() ? w.intRulePosition[k] : 0;
            // Trace: path "/home/ann/f.txt" has 15 characters, so a "*20*" mark is logged as too
            // far and no folder is returned.
            if (position < 1 || position > path.size()) {
                if (counted) {
                    ++w.lngRuleMarkTooFarCount;
                    Log(state, QStringLiteral(" ") + path + QStringLiteral("'s ") +
                                   QStringLiteral("full path length is equal to: ") +
                                   QString::number(path.size()) + QStringLiteral(". Position *") +
                                   QString::number(position) +
                                   QStringLiteral("* is greater than that."));
                }
                w.strRuleTooFarPosition = QString::number(position);
                // The unreplaced tail is left in the rule, so the caller's message shows where
                // building stopped.
                rule = shown(built + source.mid(from));
                return {};
            }
            built += source.mid(from, open - from);
            // Positions are 1-based: with path "/home/ann", "*2*" puts in 'h'.
            built += path.at(position - 1);
            from = close + 1;
        }
    } else {
        built = source;
    }
    rule = shown(built);

    // A "//" made by the marks is logged along with the rule as typed and as built.
    if (built.contains(QStringLiteral("//"))) {
        Log(state, CreatedText(path, rule0, rule) +
                       QStringLiteral(" after applying the Replacement Characters. ") +
                       QStringLiteral("Replacing \\\\ with a single \\."));
    }

    QString folder = built;
    TrimLocationSpaces(state, folder, true);
    const QString reason = UnusableFolderReason(folder);
    // The success counted for the marks is taken back, and the object is counted as a mark too
    // far. It is logged, then shown in a critical box, or logged a second time in Automatic Mode.
    if (!reason.isEmpty()) {
        if (counted) {
            if (successCounted)
                --w.lngRuleSuccessCount;
            ++w.lngRuleMarkTooFarCount;
            const QString message = CreatedText(path, rule0, rule) + reason;
            Log(state, message + QStringLiteral("Skipping this object."));
            if (state.options.blnAutoMode) {
                Log(state, message + QStringLiteral("Skipping this object."));
            } else if (state.platform.prompter) {
                state.platform.prompter->MsgBox(message + QStringLiteral("Skipping this object."),
                                                vbCritical, {});
            }
        }
        return {};
    }
    rule = shown(folder);
    if (!w.blnRuleHasSearchSet)
        return folder;

    // The search set: the characters of the path it names.
    const int start = w.intRuleSearchStart;
    const int length = w.intRuleSearchLength;
    // Example: start 10 with length 3 needs a path of at least 12 characters.
    if (start < 1 || length < 1 || qsizetype(start) + length - 1 > path.size()) {
        if (counted) {
            ++w.lngRuleSearchSetTooFarCount;
            Log(state, QStringLiteral(" ") + path + QStringLiteral("'s ") +
                           QStringLiteral("full path length is equal to: ") +
                           QString::number(path.size()) + QStringLiteral(". Position ") +
                           w.strRuleSearchSet + QStringLiteral(" is greater than that."));
        }
        return {};
    }
    // A slash inside the chosen characters would span folders, so no name can hold it.
    const QString sought = path.mid(start - 1, length);
    if (sought.contains(QLatin1Char('/'))) {
        if (counted) {
            ++w.lngRuleNoFolderCount;
            Log(state, QStringLiteral(" With this object ") + path +
                           QStringLiteral(" and this Special Rule ") + rule0 +
                           QStringLiteral(" this search Set was created, ") + w.strRuleSearchSet +
                           QStringLiteral(" It has slashes '\\' which can not be searched for."));
        }
        return {};
    }

    const qsizetype place = folder.indexOf(kSearchSetPlace);
    QString parent = folder.left(place);  // ends with "/"
    const QString rest = folder.mid(place + 1);
    // The wildcard form is used for the length check and the messages; the listing below matches
    // by contains().
    QString searchPath = parent + QLatin1Char('*') + sought + QLatin1Char('*');
    // Counts and logs a search without result and keeps its path in strLastFailedSearchPath; a
    // recheck returns empty without any of that.
    const auto foundNothing = [&](const FsResult& failure) {
        if (!counted)
            return QString();
        ++w.lngRuleNoFolderCount;
        w.strLastFailedSearchPath = searchPath;
        Log(state, QStringLiteral(" ") + path +
                       QStringLiteral(" Triggered a search that found nothing. Using position ") +
                       w.strRuleSearchSet + QStringLiteral(".") + QStringLiteral(" With ") + path +
                       QStringLiteral(" and ") + rule0 +
                       QStringLiteral(" this search path was created, ") + searchPath +
                       QStringLiteral(" after applying the Search Set."));
        // A folder part that could not be read for another reason than its absence says why.
        if (!failure.ok() && failure.number != kErrPathNotFound &&
            failure.number != kErrFileNotFound && failure.number != kErrBadFileName) {
            Log(state, QStringLiteral(" The folder ") + parent +
                           QStringLiteral(" could not be searched: ") + failure.description);
        }
        return QString();
    };

    // A search path over the warning limit is asked about.
    const PathLimits& limits = state.platform.limits;
    // NotifyPathTooLong leaves the user's choice in bytLongPathAnswer; only the two continue
    // answers go on.
    if (searchPath.size() > limits.WarnLimit()) {
        NotifyPathTooLong(state, searchPath, {}, QStringLiteral("SpecialRuleConvert"),
                          QStringLiteral("frmDialog"));
        DialogAnswers& answers = state.answers;
        const int answer = answers.bytLongPathAnswer;
        if (answer != LongPathContinue && answer != LongPathContinueAll) {
            if (counted)
                ++w.lngRuleNoFolderCount;
            return {};
        }
        std::uint8_t code = ShortPathUnchanged;
        int limit = limits.WarnLimit();
        // The parent is swapped for its short form when the code says it fits. The slash is
        // re-added because the short form may lack it.
        const QString shortened = GetShortPathNameReturnCodes(state, parent, false, code, limit);
        if (code == ShortPathUnderMaxPath || code == ShortPathWithinLimit) {
            parent = shortened;
            if (!parent.endsWith(QLatin1Char('/')))
                parent += QLatin1Char('/');
            searchPath = parent + QLatin1Char('*') + sought + QLatin1Char('*');
        } else {
            GiveUpPathWithoutShortForm(state, shortened, limits.maxPath);
            if (counted)
                ++w.lngRuleNoFolderCount;
            return {};
        }
    }

    // The first folder of the listing, in name order, whose name holds the characters.
    if (!state.platform.fs)
        return foundNothing(FsFailure(kErrPathNotFound, QStringLiteral("no file system")));
    FsResult failure;
    const QString listed = RemoveTrailSlash(parent);
    std::vector<FolderEntry> entries = state.platform.fs->ListFolder(listed, &failure);
    if (!failure.ok())
        return foundNothing(failure);
    // Case-insensitive order, with exact comparison breaking ties, so "beta", "alpha", "Alpha"
    // sort as "Alpha", "alpha", "beta".
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    for (const FolderEntry& entry : entries) {
        if (!entry.name.contains(sought, Qt::CaseInsensitive))
            continue;
        // A link counts only when it leads to a folder.
        const bool isFolder = entry.kind == ObjectKind::Folder ||
                              (entry.kind == ObjectKind::Link &&
                               state.platform.fs->FolderExists(JoinPath(listed, entry.name)));
        if (!isFolder)
            continue;
        if (counted)
            ++w.lngRuleSuccessCount;
        // Example: parent "/d/", entry "Anna" and rest "/x" give "/d/Anna/x". The parent may be
        // the short form, and the result is returned and also left in `rule`.
        rule = parent + entry.name + rest;
        return rule;
    }
    // A readable folder with no matching subfolder goes through foundNothing with a success
    // result, so no reason line is logged.
    return foundNothing(FsResult::Success());
}

}  // namespace korvane
