#include "results/Sorting.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cstdint>

#include "common/YieldToEvents.h"
#include "results/ResultList.h"
#include "results/VersionOrder.h"

namespace korvane {

namespace {

constexpr size_t kSortChunk = 16384;
// Rows between two looks at the clock of the event pump: reading the clock costs more than
// the work on one row.
constexpr int kRowsPerYield = 2048;

void YieldEvery(int row) {
    if ((row & (kRowsPerYield - 1)) == 0) {
        YieldToEvents();
    }
}

// The digits of a cell read as one number, group separators and other marks skipped.
qint64 NumberFromText(const QString& text) {
    qint64 value = 0;
    bool any = false;
    for (const QChar ch : text) {
        if (ch.isDigit()) {
            if (value < std::numeric_limits<qint64>::max() / 10) {
                value = value * 10 + ch.digitValue();
            }
            any = true;
        }
    }
    return any ? value : kEmptyNumber;
}

CellKey KeyOf(const ResultListModel& model, int row, int column) {
    CellKey key;
    key.numeric = IsNumericColumn(column);
    const ResultRow& r = model.Row(row);
    if (column == DateSubItem) {
        if (r.kind == ResultRow::kSpacer) {
            key.number = kEmptyNumber;
        } else if (!HasExplicitCell(r, column) && !(r.flags & ResultRow::kNoDate)) {
            key.number = r.date;  // the shown text is this instant to the second
        } else {
            const QString text = model.CellText(row, column);
            if (text.isEmpty()) {
                key.number = kEmptyNumber;
            } else {
                QString digits;
                for (const QChar ch : text) {
                    if (ch.isDigit()) {
                        digits += ch;
                    }
                }
                const QDateTime when =
                    QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
                key.number = when.isValid() ? when.toSecsSinceEpoch() : NumberFromText(text);
            }
        }
        return key;
    }
    if (column == SizeSubItem && r.kind == ResultRow::kFile && !HasExplicitCell(r, column) &&
        !(r.flags & ResultRow::kNoDate)) {
        key.number = r.size;
        return key;
    }
    if (key.numeric && !HasExplicitCell(r, column)) {
        // The number a worked-out cell shows, without making and reading back its text.
        const bool isFolder = r.kind == ResultRow::kFolder;
        const ResultFolder& f = model.Folder(r.folder);
        switch (column) {
            case PathNameLengthSubItem:
                key.number = r.kind == ResultRow::kSpacer ? kEmptyNumber
                             : isFolder
                                 ? f.path.size()
                                 : f.path.size() + (f.path.endsWith(QLatin1Char('/')) ? 0 : 1) +
                                       r.name.size();
                return key;
            case PathLevels: {
                // The short form's slashes; a file's name adds the one that joins it on.
                const bool joinSlash = !isFolder && !f.shortPath.endsWith(QLatin1Char('/'));
                key.number = r.kind == ResultRow::kSpacer
                                 ? kEmptyNumber
                                 : f.shortPath.count(QLatin1Char('/')) + (joinSlash ? 1 : 0);
                return key;
            }
            case FilesInFolder:
                key.number = isFolder ? qint64(r.size) : kEmptyNumber;
                return key;
            case FoldersInFolder:
                key.number = isFolder ? qint64(r.foldersCount) : kEmptyNumber;
                return key;
            default:
                break;
        }
    }
    const QString text = column == NameColumn ? r.name : model.CellText(row, column);
    if (key.numeric) {
        key.number = NumberFromText(text);
    } else {
        key.text = text.toCaseFolded();
        PackTextPrefix(key);
    }
    return key;
}

int CompareText(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Stable on equal keys only through the comparator's own tie-break, which is total; sorting in
// chunks and merging lets the window breathe between steps on 250,000 rows.
template <class Less>
std::vector<int> ChunkedSort(std::vector<int> order, Less less) {
    const size_t n = order.size();
    for (size_t start = 0; start < n; start += kSortChunk) {
        std::sort(order.begin() + start, order.begin() + std::min(n, start + kSortChunk), less);
        YieldToEvents();
    }
    std::vector<int> buffer(n);
    for (size_t width = kSortChunk; width < n; width *= 2) {
        for (size_t left = 0; left < n; left += 2 * width) {
            const size_t mid = std::min(n, left + width);
            const size_t right = std::min(n, left + 2 * width);
            std::merge(order.begin() + left, order.begin() + mid, order.begin() + mid,
                       order.begin() + right, buffer.begin() + left, less);
            YieldToEvents();
        }
        order.swap(buffer);
    }
    return order;
}

std::vector<QString> FoldedNames(const ResultListModel& model) {
    std::vector<QString> names(static_cast<size_t>(model.RowCount()));
    for (int row = 0; row < model.RowCount(); ++row) {
        names[static_cast<size_t>(row)] = model.Row(row).name.toCaseFolded();
        YieldEvery(row);
    }
    return names;
}

// Name (folded, then exact), then the folder: a total order over distinct objects. The folders
// are ranked by path once, so comparing two rows' folders reads two numbers, not two paths.
class TieBreak {
public:
    // Without `folded`, a row's name is folded the first time a tie needs it: most columns
    // rarely tie, and folding 250,000 names up front costs more than their whole sort.
    TieBreak(const ResultListModel& model, const std::vector<CellKey>* folded)
        : model_(model), folded_(folded) {
        std::uint32_t folders = 0;
        for (int row = 0; row < model.RowCount(); ++row) {
            folders = std::max(folders, model.Row(row).folder + 1);
        }
        std::vector<std::uint32_t> byPath(folders);
        for (std::uint32_t i = 0; i < folders; ++i) {
            byPath[i] = i;
        }
        std::sort(byPath.begin(), byPath.end(), [&](std::uint32_t x, std::uint32_t y) {
            const int c = CompareText(model.Folder(x).path, model.Folder(y).path);
            return c != 0 ? c < 0 : x < y;
        });
        folderRank_.resize(folders);
        for (std::uint32_t i = 0; i < folders; ++i) {
            folderRank_[byPath[i]] = i;
        }
    }

    // `foldedEqual`: the caller has found the folded names equal already.
    int operator()(int a, int b, bool foldedEqual = false) const {
        int c = foldedEqual ? 0 : CompareKeys(Folded(a), Folded(b));
        if (c != 0) {
            return c;
        }
        const ResultRow& x = model_.Row(a);
        const ResultRow& y = model_.Row(b);
        c = CompareText(x.name, y.name);
        if (c == 0 && x.folder != y.folder) {
            c = folderRank_[x.folder] < folderRank_[y.folder] ? -1 : 1;
        }
        if (c == 0) {
            c = a < b ? -1 : (a > b ? 1 : 0);
        }
        return c;
    }

private:
    const ResultListModel& model_;
    const CellKey& Folded(int row) const {
        if (folded_) {
            return (*folded_)[size_t(row)];
        }
        if (haveLazy_.empty()) {
            lazy_.resize(size_t(model_.RowCount()));
            haveLazy_.resize(size_t(model_.RowCount()), 0);
        }
        if (!haveLazy_[size_t(row)]) {
            CellKey& key = lazy_[size_t(row)];
            key.text = model_.Row(row).name.toCaseFolded();
            PackTextPrefix(key);
            haveLazy_[size_t(row)] = 1;
        }
        return lazy_[size_t(row)];
    }

    const std::vector<CellKey>* folded_;
    mutable std::vector<CellKey> lazy_;
    mutable std::vector<char> haveLazy_;
    std::vector<std::uint32_t> folderRank_;
};

}  // namespace

bool DateCellEmpty(const ResultListModel& model, int row) {
    const ResultRow& r = model.Row(row);
    if (r.kind == ResultRow::kSpacer) {
        return true;
    }
    if (HasExplicitCell(r, DateSubItem)) {
        return model.CellText(row, DateSubItem).isEmpty();
    }
    return (r.flags & ResultRow::kNoDate) != 0;
}

bool IsNumericColumn(int column) {
    switch (column) {
        case SizeSubItem:
        case DateSubItem:
        case PathNameLengthSubItem:
        case FilesInFolder:
        case FoldersInFolder:
        case PathLevels:
        case SearchFolderIndexSubItem:
            return true;
        default:
            return false;
    }
}

std::vector<CellKey> ColumnKeys(const ResultListModel& model, int column) {
    std::vector<CellKey> keys(static_cast<size_t>(model.RowCount()));
    for (int row = 0; row < model.RowCount(); ++row) {
        keys[static_cast<size_t>(row)] = KeyOf(model, row, column);
        YieldEvery(row);
    }
    return keys;
}

namespace {
constexpr qsizetype kPrefixLength = 12;
}

void PackTextPrefix(CellKey& key) {
    // Code units in the order a text comparison reads them; a shorter text's missing places are
    // zero, below every character a cell holds, so the packed words order as the texts' first
    // twelve characters do.
    const QString& text = key.text;
    for (qsizetype word = 0; word < 3; ++word) {
        quint64 packed = 0;
        for (qsizetype i = word * 4; i < word * 4 + 4; ++i)
            packed = (packed << 16) | (i < text.size() ? text[i].unicode() : 0u);
        key.prefix[size_t(word)] = packed;
    }
}

int CompareKeys(const CellKey& a, const CellKey& b) {
    if (a.numeric && b.numeric) {
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    for (size_t word = 0; word < a.prefix.size(); ++word) {
        if (a.prefix[word] != b.prefix[word])
            return a.prefix[word] < b.prefix[word] ? -1 : 1;
    }
    if (a.text.size() <= kPrefixLength && b.text.size() <= kPrefixLength)
        return a.text.size() < b.text.size() ? -1 : (a.text.size() > b.text.size() ? 1 : 0);
    return CompareText(a.text, b.text);
}

std::vector<int> RowsWithText(const ResultListModel& model) {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(model.RowCount()));
    for (int row = 0; row < model.RowCount(); ++row) {
        if (!model.Row(row).name.isEmpty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

namespace {

// The place of each row's text key among the column's distinct keys, when a column holds few
// of them (types, extensions, versions): equal long texts then compare as two numbers instead
// of character by character. Empty when most keys differ or the keys are numbers.
std::vector<int> KeyRanks(const std::vector<CellKey>& keys, const std::vector<int>& rows) {
    if (rows.empty() || keys[size_t(rows.front())].numeric)
        return {};
    QHash<QString, int> distinct;
    std::vector<int> firstRow;  // a row holding each distinct key
    for (const int row : rows) {
        const QString& text = keys[size_t(row)].text;
        if (!distinct.contains(text)) {
            distinct.insert(text, int(firstRow.size()));
            firstRow.push_back(row);
            if (firstRow.size() * 4 > rows.size())
                return {};
        }
    }
    std::vector<int> byKey(firstRow.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = int(i);
    std::sort(byKey.begin(), byKey.end(), [&](int x, int y) {
        return CompareKeys(keys[size_t(firstRow[size_t(x)])], keys[size_t(firstRow[size_t(y)])]) <
               0;
    });
    std::vector<int> rankOfKey(byKey.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        rankOfKey[size_t(byKey[i])] = int(i);
    std::vector<int> ranks(keys.size(), 0);
    for (const int row : rows)
        ranks[size_t(row)] = rankOfKey[size_t(*distinct.constFind(keys[size_t(row)].text))];
    return ranks;
}

}  // namespace

std::vector<int> SortedRowOrder(const ResultListModel& model, int column, bool descending,
                                const std::vector<CellKey>& keys, std::vector<int> rows) {
    // The Name column's keys are the folded names: a tie on them needs no second look.
    const bool byName = column == NameColumn;
    const TieBreak tieBreak(model, nullptr);
    const std::vector<int> ranks = KeyRanks(keys, rows);
    if (ranks.empty()) {
        return ChunkedSort(std::move(rows), [&](int a, int b) {
            int c = CompareKeys(keys[size_t(a)], keys[size_t(b)]);
            if (descending) {
                c = -c;
            }
            if (c == 0) {
                c = tieBreak(a, b, byName);
            }
            return c < 0;
        });
    }
    // Few distinct keys: most pairs tie, so the rows are put in tie-break order once and then
    // dealt, in that order, to the places of their keys.
    const std::vector<int> byTieBreak =
        ChunkedSort(std::move(rows), [&](int a, int b) { return tieBreak(a, b) < 0; });
    int keyCount = 0;
    for (const int row : byTieBreak)
        keyCount = std::max(keyCount, ranks[size_t(row)] + 1);
    auto place = [&](int row) {
        return descending ? keyCount - 1 - ranks[size_t(row)] : ranks[size_t(row)];
    };
    std::vector<size_t> start(size_t(keyCount) + 1, 0);
    for (const int row : byTieBreak)
        ++start[size_t(place(row)) + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> order(byTieBreak.size());
    for (const int row : byTieBreak)
        order[start[size_t(place(row))]++] = row;
    return order;
}

std::vector<int> VersionSortOrder(const ResultListModel& model, std::vector<int> rows,
                                  std::vector<QString>* foldedNames) {
    std::vector<QString> ownFolded = FoldedNames(model);
    const std::vector<QString>& folded = ownFolded;
    std::vector<CellKey> nameKeys(folded.size());
    for (size_t i = 0; i < folded.size(); ++i) {
        nameKeys[i].text = folded[i];
        PackTextPrefix(nameKeys[i]);
    }
    std::vector<std::vector<qint64>> versions(folded.size());
    for (int row = 0; row < model.RowCount(); ++row) {
        versions[size_t(row)] = ParseVersion(model.CellText(row, VersionSubItem));
        YieldEvery(row);
    }
    const TieBreak tieBreak(model, &nameKeys);
    std::vector<int> order = ChunkedSort(std::move(rows), [&](int a, int b) {
        int c = CompareKeys(nameKeys[size_t(a)], nameKeys[size_t(b)]);
        if (c == 0) {
            c = CompareVersionsDescending(versions[size_t(a)], versions[size_t(b)]);
            if (c == 0) {
                c = tieBreak(a, b, true);
            }
        }
        return c < 0;
    });
    if (foldedNames) {
        *foldedNames = std::move(ownFolded);
    }
    return order;
}

}  // namespace korvane
