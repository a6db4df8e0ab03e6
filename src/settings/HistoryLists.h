#pragma once

#include <QDateTime>
#include <QString>

#include "state/HistoryLists.h"

namespace korvane {

struct AppState;

// The most-recently-used lists of the three input boxes (HistoryLists in the shared state). The
// items keep the box's order: the pinned items in front, sorted among themselves, then the
// history, sorted without regard to case (blanks sort first). The dates move with their items.

// The most items a list may hold before it counts as full, whatever its capacity: a pair of a
// file is taken in below this count even when it is older than every listed entry.
inline constexpr int kHistoryTakeAllBelow = 200;
// History entries are shorter than this.
inline constexpr int kHistoryMaxLength = 1024;

// The oldest history entry: the one with the earliest date before `now`; of equal dates the
// later item. -1 when no entry has a date before `now`.
int OldestHistoryEntry(const HistoryList& list, const QDateTime& now);

// Removes one item and its date.
void RemoveHistoryItem(HistoryList& list, int index);

// Makes room for one more item when the list is full: the oldest history entry gives way, or,
// when none has a date before `now`, the last history entry. Pinned items never give way; false
// when the list is full and holds no history entry.
bool MakeRoomInHistory(HistoryList& list, const QDateTime& now);

// Inserts a history item at its sorted place after the pinned items (after equal items);
// returns its index.
int InsertHistoryItem(HistoryList& list, const QString& text, const QDateTime& date);
// Inserts a pinned item at its sorted place among the pinned items; returns its index.
int InsertPinnedItem(HistoryList& list, const QString& text, const QDateTime& date);

// The first item from `from` up to (not including) `to` equal to `text`, or -1.
int FindHistoryItem(const HistoryList& list, const QString& text, Qt::CaseSensitivity cs, int from,
                    int to);

// Puts the three built-in patterns "  *.lnk", "  *.mpl" and "  *.url" in front of the Search
// For list, pinned, unless they are there already.
void AddBuiltInSearchPatterns(HistoryList& searchFor);

// Records a use of the Search For box's text: removes the built-in marker (leading pairs of
// blanks) from `boxText`, stamps the equal entry (case not significant) or adds the pattern
// without its trailing blanks. The built-in patterns are never stored. `boxText` becomes what the
// box shows afterwards.
void UpdateSearchForHistory(AppState& state, QString& boxText);

// Records a use of the Search Location(s) box's text: one trailing "|", one trailing "/" and one
// leading "|" removed, %NAME% expanded; an equal history entry (exact comparison: two spellings
// are two folders) is stamped, a default search entry's title or folder list is neither stamped
// nor stored, anything else is added. The box goes on showing what was typed.
void UpdateFolderHistory(AppState& state, const QString& boxText);

// The same for the action window's destination box, which has no default entries.
void UpdateDirHistory(AppState& state, const QString& boxText);

}  // namespace korvane
