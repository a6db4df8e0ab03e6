#include "results/Sorting.h"

#include <QDateTime>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Collation.h"
#include "common/PathHelpers.h"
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

// The text as toCaseFolded gives it, without that call's copy for the common name that is
// plain ASCII (the copy only when it holds a capital letter).
QString FoldedText(const QString& text) {
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    bool capital = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80)
            return text.toCaseFolded();
        capital |= c >= u'A' && c <= u'Z';
    }
    if (!capital)
        return text;
    QString folded(n, Qt::Uninitialized);
    QChar* out = folded.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return folded;
}

int CompareBytes(const char* a, size_t aSize, const char* b, size_t bSize) {
    const int c = std::memcmp(a, b, std::min(aSize, bSize));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

constexpr size_t kPrefixBytes = 24;

std::array<quint64, 3> PackedPrefix(const char* bytes, size_t size) {
    // Bytes in the order a comparison reads them; a shorter key's missing places are zero.
    unsigned char padded[kPrefixBytes] = {};
    std::memcpy(padded, bytes, std::min(size, kPrefixBytes));
    std::array<quint64, 3> packed{};
    for (size_t word = 0; word < packed.size(); ++word)
        packed[word] = qFromBigEndian<quint64>(padded + word * 8);
    return packed;
}

// The collation keys of a column's texts, each made once: a column of types or extensions
// holds few texts many times over. A column whose texts mostly differ soon stops keeping them.
class TextKeys {
public:
    explicit TextKeys(const Collation& collation) : collation_(collation) {}

    // The key of `key.text`, made from its characters from `cut` on (those before it are the
    // same in every text of the column).
    void Set(CellKey& key, qsizetype cut) {
        if (keeping_) {
            if (const auto found = known_.constFind(key.text); found != known_.constEnd()) {
                key.orderTail = found->orderTail;
                key.prefix = found->prefix;
                return;
            }
        }
        order_.clear();
        collation_.AppendKey(QStringView(key.text).mid(std::min(cut, key.text.size())), order_);
        key.prefix = PackedPrefix(order_.data(), order_.size());
        if (order_.size() > kPrefixBytes)
            key.orderTail.assign(order_, kPrefixBytes);
        else
            key.orderTail.clear();
        if (keeping_) {
            known_.insert(key.text, {key.orderTail, key.prefix});
            if (++made_ == kTrial && known_.size() * 4 > kTrial * 3) {
                keeping_ = false;
                known_.clear();
            }
        }
    }

private:
    static constexpr int kTrial = 16384;
    struct Known {
        std::string orderTail;
        std::array<quint64, 3> prefix;
    };
    const Collation& collation_;
    std::string order_;
    QHash<QString, Known> known_;
    bool keeping_ = true;
    int made_ = 0;
};

// How many leading characters every text of `keys` shares, cut back to just after a "/": the
// texts of a path column begin with the search folder, and keys made from the rest compare as
// keys of the whole texts would, in less time. Texts whose rest begins with a mark that joins
// the character before it are not cut.
qsizetype SharedPathPart(const std::vector<CellKey>& keys) {
    const QString* first = nullptr;
    qsizetype shared = 0;
    for (const CellKey& key : keys) {
        // An empty text (a spacer row, an empty cell) sorts first with or without the part.
        if (key.numeric || key.text.isEmpty())
            continue;
        if (!first) {
            first = &key.text;
            shared = first->size();
            continue;
        }
        const qsizetype most = std::min(shared, key.text.size());
        qsizetype same = 0;
        while (same < most && key.text[same] == (*first)[same])
            ++same;
        shared = same;
        if (shared == 0)
            return 0;
    }
    if (!first)
        return 0;
    qsizetype cut = QStringView(*first).left(shared).lastIndexOf(QLatin1Char('/')) + 1;
    for (const CellKey& key : keys) {
        if (!key.numeric && cut < key.text.size() && key.text[cut].combiningClass() != 0)
            return 0;
    }
    return cut;
}

// A cell's key; a text cell's key holds its folded text only, ColumnKeys makes the rest.
CellKey KeyOf(const ResultListModel& model, int row, int column) {
    CellKey key;
    key.numeric = IsNumericColumn(column);
    const ResultRow& r = model.Row(row);
    if (column == NameColumn) {
        // The group of equal folded names, numbered in name order (kept by the model).
        key.numeric = true;
        key.number = r.kind == ResultRow::kSpacer ? kEmptyNumber : qint64(model.NameGroup(row));
        return key;
    }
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
                                 : CountBackslashes(f.shortPath) + (joinSlash ? 1 : 0);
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
    const QString text = model.CellText(row, column);
    if (key.numeric) {
        key.number = NumberFromText(text);
    } else {
        key.text = FoldedText(text);
    }
    return key;
}

int CompareText(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Stable on equal keys only through the comparator's own tie-break, which is total; sorting in
// chunks and merging lets the window breathe between steps on 250,000 rows.
template <class T, class Less>
std::vector<T> ChunkedSort(std::vector<T> order, Less less) {
    const size_t n = order.size();
    for (size_t start = 0; start < n; start += kSortChunk) {
        std::sort(order.begin() + start, order.begin() + std::min(n, start + kSortChunk), less);
        YieldToEvents();
    }
    std::vector<T> buffer(n);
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

// Puts every row's place in name order into the model, unless it holds them from an earlier
// sort: folding 250,000 names and sorting them is most of a sort's work, and the next sort,
// on any column, breaks its ties on the same order.
void EnsureNameOrder(const ResultListModel& model) {
    if (model.NameOrderKnown())
        return;
    const int n = model.RowCount();
    // The folders are ranked by path once, so comparing two rows' folders reads two numbers.
    std::uint32_t folders = 0;
    for (int row = 0; row < n; ++row)
        folders = std::max(folders, model.Row(row).folder + 1);
    std::vector<std::uint32_t> byPath(folders);
    for (std::uint32_t i = 0; i < folders; ++i)
        byPath[i] = i;
    std::sort(byPath.begin(), byPath.end(), [&](std::uint32_t x, std::uint32_t y) {
        const int c = CompareText(model.Folder(x).path, model.Folder(y).path);
        return c != 0 ? c < 0 : x < y;
    });
    std::vector<std::uint32_t> folderRank(folders);
    for (std::uint32_t i = 0; i < folders; ++i)
        folderRank[byPath[i]] = i;

    // Each row's name folded and its collation key packed beside it, so that most comparisons
    // read one small record in place; the rest of a key is read only where 24 bytes tie.
    struct Entry {
        std::array<quint64, 3> prefix;
        int row;
    };
    const Collation& collation = Collation::Current();
    std::vector<QString> folded(static_cast<size_t>(n));
    // Only the bytes of a key beyond its packed prefix are kept, and most names have none.
    std::string key;
    std::string tails;
    std::vector<std::uint32_t> tailStart(static_cast<size_t>(n) + 1, 0);
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) {
        tailStart[size_t(row)] = std::uint32_t(tails.size());
        const ResultRow& r = model.Row(row);
        if (r.kind == ResultRow::kSpacer)
            continue;
        folded[size_t(row)] = FoldedText(r.name);
        key.clear();
        collation.AppendKey(folded[size_t(row)], key);
        if (key.size() > kPrefixBytes)
            tails.append(key, kPrefixBytes);
        entries.push_back({PackedPrefix(key.data(), key.size()), row});
        YieldEvery(row);
    }
    tailStart[size_t(n)] = std::uint32_t(tails.size());
    // The language's order of the folded names, then their characters: names that fold alike
    // compare equal here and no other name falls between them.
    auto compareFolded = [&](const Entry& x, const Entry& y) {
        if (x.prefix != y.prefix)
            return x.prefix < y.prefix ? -1 : 1;
        const size_t a = tailStart[size_t(x.row)];
        const size_t b = tailStart[size_t(y.row)];
        const int c = CompareBytes(tails.data() + a, tailStart[size_t(x.row) + 1] - a,
                                   tails.data() + b, tailStart[size_t(y.row) + 1] - b);
        if (c != 0)
            return c;
        return CompareText(folded[size_t(x.row)], folded[size_t(y.row)]);
    };
    auto compare = [&](const Entry& x, const Entry& y) {
        int c = compareFolded(x, y);
        if (c != 0)
            return c;
        const ResultRow& a = model.Row(x.row);
        const ResultRow& b = model.Row(y.row);
        c = CompareText(a.name, b.name);
        if (c == 0 && a.folder != b.folder)
            c = folderRank[a.folder] < folderRank[b.folder] ? -1 : 1;
        return c;
    };
    YieldToEvents();
    std::sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
        const int c = compare(x, y);
        return c != 0 ? c < 0 : x.row < y.row;
    });
    YieldToEvents();
    std::vector<std::uint32_t> rankOfRow(static_cast<size_t>(n), 0);
    std::vector<std::uint32_t> groupOfRank;
    groupOfRank.reserve(entries.size());
    std::uint32_t rank = 0;
    std::uint32_t group = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int row = entries[i].row;
        if (i > 0) {
            if (compareFolded(entries[i - 1], entries[i]) != 0) {
                ++group;
                ++rank;
            } else if (compare(entries[i - 1], entries[i]) != 0) {
                ++rank;
            }
        }
        rankOfRow[size_t(row)] = rank;
        if (groupOfRank.size() == rank)
            groupOfRank.push_back(group);
    }
    if (groupOfRank.empty())
        groupOfRank.push_back(0);
    model.KeepNameOrder(rankOfRow, std::move(groupOfRank));
}

// The tie-break every sort ends on: the place in name order, then the row (the same object
// listed twice).
int CompareNamePlaces(const ResultListModel& model, int a, int b) {
    const std::uint32_t x = model.NameRank(a);
    const std::uint32_t y = model.NameRank(b);
    if (x != y)
        return x < y ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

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
    if (column == NameColumn)
        EnsureNameOrder(model);
    std::vector<CellKey> keys(static_cast<size_t>(model.RowCount()));
    // A file row's path cells are its folder's path, "/" and its name: the folder part is
    // folded once per folder instead of joining and folding the whole text on every row.
    // Folding goes character by character, so the joined folded parts are the folded cell.
    const bool pathColumn = column == PathNameSubItem || column == PathNameNoSrchSubItem;
    std::vector<QString> foldedFolders;
    std::vector<char> folderFolded;
    for (int row = 0; row < model.RowCount(); ++row) {
        CellKey& key = keys[static_cast<size_t>(row)];
        const ResultRow& r = model.Row(row);
        if (pathColumn && r.kind == ResultRow::kFile && !HasExplicitCell(r, column) &&
            !(column == PathNameNoSrchSubItem && r.relativeFromShort)) {
            if (r.folder >= foldedFolders.size()) {
                foldedFolders.resize(size_t(r.folder) + 1);
                folderFolded.resize(size_t(r.folder) + 1, 0);
            }
            QString& folder = foldedFolders[r.folder];
            if (!folderFolded[r.folder]) {
                folder = JoinPath(FoldedText(model.Folder(r.folder).path), QString());
                folderFolded[r.folder] = 1;
            }
            const qsizetype cut = column == PathNameNoSrchSubItem ? r.relativeCut : 0;
            // A cut inside the folder part that does not split a character pair.
            if (cut <= folder.size() && !(cut < folder.size() && folder[cut].isLowSurrogate())) {
                const QString name = FoldedText(r.name);
                QString text;
                text.reserve(folder.size() - cut + name.size());
                text.append(QStringView(folder).mid(cut)).append(name);
                key.text = std::move(text);
                YieldEvery(row);
                continue;
            }
        }
        key = KeyOf(model, row, column);
        YieldEvery(row);
    }
    const qsizetype shared = SharedPathPart(keys);
    TextKeys textKeys(Collation::Current());
    for (size_t row = 0; row < keys.size(); ++row) {
        if (!keys[row].numeric) {
            textKeys.Set(keys[row], shared);
            YieldEvery(int(row));
        }
    }
    return keys;
}

int CompareKeys(const CellKey& a, const CellKey& b) {
    if (a.numeric && b.numeric) {
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    // Keys that agree on the prefix go on in their tails (a key never goes on with the zeros
    // the prefix of a shorter one is padded with: a name holds no NUL).
    const int c = CompareBytes(a.orderTail.data(), a.orderTail.size(), b.orderTail.data(),
                               b.orderTail.size());
    if (c != 0)
        return c;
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

// The column only chose the keys: every column's keys sort the same way.
std::vector<int> SortedRowOrder(const ResultListModel& model, int /*column*/, bool descending,
                                const std::vector<CellKey>& keys, std::vector<int> rows) {
    EnsureNameOrder(model);
    const bool numeric =
        std::all_of(rows.begin(), rows.end(), [&](int row) { return keys[size_t(row)].numeric; });
    if (numeric) {
        // Numbers, the name place and the row packed side by side: one plain sort, no lookups.
        // The bitwise complement reverses the order of every number, the empty one included.
        struct Entry {
            qint64 key;
            std::uint32_t rank;
            int row;
        };
        std::vector<Entry> entries;
        entries.reserve(rows.size());
        for (const int row : rows) {
            const qint64 number = keys[size_t(row)].number;
            entries.push_back({descending ? ~number : number, model.NameRank(row), row});
        }
        YieldToEvents();
        std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
            if (x.key != y.key)
                return x.key < y.key;
            if (x.rank != y.rank)
                return x.rank < y.rank;
            return x.row < y.row;
        });
        for (size_t i = 0; i < entries.size(); ++i)
            rows[i] = entries[i].row;
        return rows;
    }
    const std::vector<int> ranks = KeyRanks(keys, rows);
    if (ranks.empty()) {
        // Each row's packed text beside it: most comparisons read one small record in place.
        struct Entry {
            std::array<quint64, 3> prefix;
            int row;
        };
        std::vector<Entry> entries;
        entries.reserve(rows.size());
        for (const int row : rows)
            entries.push_back({keys[size_t(row)].prefix, row});
        entries = ChunkedSort(std::move(entries), [&](const Entry& x, const Entry& y) {
            if (x.prefix != y.prefix)
                return descending ? y.prefix < x.prefix : x.prefix < y.prefix;
            int c = CompareKeys(keys[size_t(x.row)], keys[size_t(y.row)]);
            if (descending)
                c = -c;
            if (c == 0)
                c = CompareNamePlaces(model, x.row, y.row);
            return c < 0;
        });
        for (size_t i = 0; i < entries.size(); ++i)
            rows[i] = entries[i].row;
        return rows;
    }
    // Few distinct keys: most pairs tie, so the rows are put in name order once and then
    // dealt, in that order, to the places of their keys.
    std::vector<std::uint64_t> byName;
    byName.reserve(rows.size());
    for (const int row : rows)
        byName.push_back(std::uint64_t(model.NameRank(row)) << 32 | std::uint32_t(row));
    std::sort(byName.begin(), byName.end());
    std::vector<int> byTieBreak;
    byTieBreak.reserve(byName.size());
    for (const std::uint64_t packed : byName)
        byTieBreak.push_back(int(packed & 0xFFFFFFFFu));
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
                                  std::vector<CellKey>* nameKeys) {
    EnsureNameOrder(model);
    std::vector<std::vector<qint64>> versions(static_cast<size_t>(model.RowCount()));
    for (const int row : rows) {
        versions[size_t(row)] = ParseVersion(model.CellText(row, VersionSubItem));
        YieldEvery(row);
    }
    std::vector<int> order = ChunkedSort(std::move(rows), [&](int a, int b) {
        const std::uint32_t x = model.NameGroup(a);
        const std::uint32_t y = model.NameGroup(b);
        if (x != y)
            return x < y;
        const int c = CompareVersionsDescending(versions[size_t(a)], versions[size_t(b)]);
        if (c != 0)
            return c < 0;
        return CompareNamePlaces(model, a, b) < 0;
    });
    if (nameKeys) {
        *nameKeys = ColumnKeys(model, NameColumn);
    }
    return order;
}

}  // namespace korvane
