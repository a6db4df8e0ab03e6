/*
 * Keeps each history list as two parallel vectors, items and dates, that must stay the same
 * length. Slots below intFirstHistoryIndex are pinned (built-in patterns or default titles): they
 * are sorted among themselves and never evicted. The slots from there on are the history, also
 * sorted case-insensitively, and bounded by capacity. The Update functions clean a box's text,
 * then either re-date an entry already listed or make room by dropping the oldest dated entry and
 * insert the new one in sorted place.
 */
#include "settings/HistoryLists.h"

#include <algorithm>

#include "common/ActionLog.h"
#include "common/EnvVars.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/PathBytes.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// The boxes sort without regard to case; a blank sorts before every other character.
bool SortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Sorts `text` into [from, to), which must already be sorted by SortsBefore, and puts `date` at
// the same index in `dates`. Returns that index.
int InsertSortedBetween(HistoryList& list, int from, int to, const QString& text,
                        const QDateTime& date) {
    const auto first = list.items.begin() + from;
    const auto last = list.items.begin() + to;
    // upper_bound puts a new text after any entries equal to it ignoring case. For example, "abc"
    // goes after an existing "ABC".
    const auto at = std::upper_bound(first, last, text, SortsBefore);
    const auto index = static_cast<int>(at - list.items.begin());
    list.items.insert(at, text);
    list.dates.insert(list.dates.begin() + index, date);
    return index;
}

int ItemCount(const HistoryList& list) {
    return static_cast<int>(list.items.size());
}

bool IsBuiltInPattern(const QString& text) {
    for (const char* pattern : {"*.MPL", "*.URL", "*.LNK"}) {
        if (text.compare(QLatin1String(pattern), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// A text with bytes that are not UTF-8 (a folder named so) is not kept either: its history file
// is UTF-8 text, where those bytes would stand as other characters, naming another folder.
bool Storable(const QString& text) {
    return text.size() < kHistoryMaxLength && !HasNoValue(LooseValue(text)) &&
           !HoldsBytesNotUtf8(text);
}

// Stamps or adds a cleaned location or destination; the caller has ruled out default entries.
void StampOrAdd(AppState& state, HistoryList& list, const QString& cleaned, bool isDefaultEntry) {
    const QDateTime now = CurrentTime(state);
    // The lookup runs before the default and storability checks, so a text already in the history
    // is re-dated even when those checks would refuse it as new.
    const int found = FindHistoryItem(list, cleaned, Qt::CaseSensitive, list.intFirstHistoryIndex,
                                      ItemCount(list));
    if (found >= 0) {
        list.dates[size_t(found)] = now;
        return;
    }
    // A default entry or an unstorable text is never added; it can only be re-dated by the step
    // above.
    if (isDefaultEntry || !Storable(cleaned)) {
        return;
    }
    if (MakeRoomInHistory(list, now)) {
        InsertHistoryItem(list, cleaned, now);
    }
}

// The clean-up both location boxes apply before comparing and storing.
QString CleanLocation(AppState& state, const QString& boxText) {
    QString cleaned = RemoveLeadPipe(RemoveTrailSlash(RemoveTrailPipe(boxText)));
    if (cleaned.contains(QLatin1Char('%'))) {
        cleaned = RemoveEnvVarAndRestorePath(state, cleaned);
    }
    return cleaned;
}

}  // namespace

int OldestHistoryEntry(const HistoryList& list, const QDateTime& now) {
    // Starting from `now` means only dates strictly earlier than now compete. With none, the
    // result stays -1.
    QDateTime candidateDate = now;
    int candidate = -1;
    // The scan runs backwards with a strict "<", so among equally old entries the highest index
    // wins. Undated entries and pinned slots are never candidates.
    for (int i = ItemCount(list) - 1; i >= list.intFirstHistoryIndex; --i) {
        const QDateTime& date = list.dates[size_t(i)];
        if (!HasNoValue(LooseValue(date)) && date < candidateDate) {
            candidateDate = date;
            candidate = i;
        }
    }
    return candidate;
}

void RemoveHistoryItem(HistoryList& list, int index) {
    list.items.erase(list.items.begin() + index);
    list.dates.erase(list.dates.begin() + index);
    // Removing a pinned slot shrinks the pinned prefix, so the first history index still points at
    // the same entry.
    if (index < list.intFirstHistoryIndex) {
        --list.intFirstHistoryIndex;
    }
}

bool MakeRoomInHistory(HistoryList& list, const QDateTime& now) {
    while (ItemCount(list) >= list.capacity) {
        int victim = OldestHistoryEntry(list, now);
        if (victim < 0) {
            // No entry has a date to compare: the last one gives way, so the list never grows
            // past its box.
            victim = ItemCount(list) - 1;
        }
        // The victim can only fall below the boundary when every entry is pinned and undated. For
        // example, with capacity 3 and three pinned items, the victim is slot 2, and 2 < 3 means
        // no room.
        if (victim < list.intFirstHistoryIndex) {
            return false;
        }
        RemoveHistoryItem(list, victim);
    }
    return true;
}

int InsertHistoryItem(HistoryList& list, const QString& text, const QDateTime& date) {
    return InsertSortedBetween(list, list.intFirstHistoryIndex, ItemCount(list), text, date);
}

int InsertPinnedItem(HistoryList& list, const QString& text, const QDateTime& date) {
    // The pinned prefix grows by one after the insert, so the history that followed it keeps its
    // order.
    const int index = InsertSortedBetween(list, 0, list.intFirstHistoryIndex, text, date);
    ++list.intFirstHistoryIndex;
    return index;
}

int FindHistoryItem(const HistoryList& list, const QString& text, Qt::CaseSensitivity cs, int from,
                    int to) {
    to = std::min(to, ItemCount(list));
    for (int i = std::max(from, 0); i < to; ++i) {
        if (list.items[size_t(i)].compare(text, cs) == 0) {
            return i;
        }
    }
    return -1;
}

void AddBuiltInSearchPatterns(HistoryList& searchFor) {
    const QString builtIn[] = {QStringLiteral("  *.lnk"), QStringLiteral("  *.mpl"),
                               QStringLiteral("  *.url")};
    // The check makes the call a no-op when the exact three patterns already fill the pinned
    // prefix. The two leading blanks sort them ahead of user patterns.
    if (searchFor.intFirstHistoryIndex == 3 && searchFor.items.size() >= 3 &&
        std::equal(std::begin(builtIn), std::end(builtIn), searchFor.items.begin())) {
        return;
    }
    for (const QString& pattern : builtIn) {
        InsertPinnedItem(searchFor, pattern, QDateTime());
    }
}

void UpdateSearchForHistory(AppState& state, QString& boxText) {
    HistoryList& list = state.histories.searchFor;
    QString kept = boxText;
    // Picking a built-in from the box gives "  *.lnk". Stripping blank pairs turns that back into
    // "*.lnk", which is then recognised and not stored. The box keeps any trailing blanks, while
    // the pattern drops them.
    while (kept.startsWith(QLatin1String("  "))) {
        kept.remove(0, 2);
    }
    QString pattern = kept;
    while (pattern.endsWith(QLatin1Char(' '))) {
        pattern.chop(1);
    }
    boxText = kept;
    if (IsBuiltInPattern(pattern) || pattern.isEmpty()) {
        return;
    }
    const QDateTime now = CurrentTime(state);
    // This search covers the pinned slots too. A match there is not re-dated, because pinned
    // entries stay undated.
    const int found = FindHistoryItem(list, pattern, Qt::CaseInsensitive, 0, ItemCount(list));
    if (found >= 0) {
        if (found >= list.intFirstHistoryIndex) {
            list.dates[size_t(found)] = now;
        }
        return;
    }
    if (Storable(pattern) && MakeRoomInHistory(list, now)) {
        InsertHistoryItem(list, pattern, now);
    }
}

void UpdateFolderHistory(AppState& state, const QString& boxText) {
    HistoryList& list = state.histories.folders;
    const QString cleaned = CleanLocation(state, boxText);
    // A title chosen from the box stands for its entry's folders; it is never a history entry.
    bool isDefaultEntry =
        FindHistoryItem(list, cleaned, Qt::CaseInsensitive, 0, list.intFirstHistoryIndex) >= 0;
    if (!isDefaultEntry) {
        const OptionSettings& options = state.options;
        // The last slot is clamped to the option arrays, so a larger index stored in the state
        // cannot read past them.
        const int last = std::min<int>(state.defaultSearch.bytLastDefSearchIndex,
                                       OptionSettings::kDefSearchSlots - 1);
        for (int slot = 0; slot <= last && !isDefaultEntry; ++slot) {
            QString folders = options.strDefSearchFolder[size_t(slot)];
            // Slot folders are compared in the same expanded, trailing-"|"-free form that
            // CleanLocation gives the box text.
            if (folders.contains(QLatin1Char('%'))) {
                folders = RemoveEnvVarAndRestorePath(state, folders);
            }
            folders = RemoveTrailPipe(folders);
            isDefaultEntry =
                folders == cleaned || options.strDefSearchFolderTitle[size_t(slot)].compare(
                                          cleaned, Qt::CaseInsensitive) == 0;
        }
    }
    StampOrAdd(state, list, cleaned, isDefaultEntry);
}

void UpdateDirHistory(AppState& state, const QString& boxText) {
    StampOrAdd(state, state.histories.destinations, CleanLocation(state, boxText), false);
}

}  // namespace korvane
