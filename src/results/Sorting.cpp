#include "results/Sorting.h"

#include <QDateTime>
#include <QHash>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "common/Collation.h"
#include "common/PathHelpers.h"
#include "common/YieldToEvents.h"
#include "common/platform/PathBytes.h"
#include "results/ResultList.h"
#include "results/VersionOrder.h"

namespace korvane {

namespace {

constexpr size_t kSortChunk = 16384;
// Rows one thread takes at a time in work spread over the cores.
constexpr size_t kRowsPerBlock = 4096;
// Rows between two looks at the clock of the event pump: reading the clock costs more than
// the work on one row.
constexpr int kRowsPerYield = 2048;
// The system's smallest page.
constexpr size_t kPageBytes = 4096;

void YieldEvery(int row) {
    if ((row & (kRowsPerYield - 1)) == 0) {
        YieldToEvents();
    }
}

// How many threads list work on `jobs` jobs may run on: the machine's cores, the calling
// thread one of them.
int WorkThreads(size_t jobs) {
    // The cores this process may run on (a narrower affinity counts).
    static const size_t cores = std::clamp<size_t>(size_t(QThread::idealThreadCount()), 1, 16);
    return int(std::clamp<size_t>(jobs, 1, cores));
}

// Runs work(job, thread) for every job in [0, jobs) on `threads` threads, the calling one (thread
// 0) among them, each taking the next job as it finishes one; returns when all are done.
//
// The helpers come from the program's pool of threads, which keeps them between calls. One that
// starts only after the jobs are all taken (the system was busy, or the pool is) finds none and
// is not waited for: it then touches nothing but the shared count, which it keeps alive.
template <class Work>
void RunJobs(size_t jobs, int threads, const Work& work) {
    struct Shared {
        std::atomic<size_t> next{0};
        QSemaphore done;  // one for every job done
        std::function<void(size_t, int)> work;
    };
    const auto shared = std::make_shared<Shared>();
    shared->work = [&work](size_t job, int thread) { work(job, thread); };
    auto run = [jobs](Shared& state, int thread) {
        for (size_t job = state.next++; job < jobs; job = state.next++) {
            state.work(job, thread);
            state.done.release();
        }
    };
    for (int thread = 1; thread < threads; ++thread)
        QThreadPool::globalInstance()->start([shared, run, thread] { run(*shared, thread); });
    run(*shared, 0);
    shared->done.acquire(int(jobs));
}

// How many threads work on `rows` rows a block at a time.
int RowBlockThreads(size_t rows) {
    return WorkThreads((rows + kRowsPerBlock - 1) / kRowsPerBlock);
}

// Runs work(first, last, thread) on the rows [0, rows) a block at a time, on RowBlockThreads
// threads.
template <class Work>
void RunOnRowBlocks(size_t rows, const Work& work) {
    const size_t blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
    RunJobs(blocks, RowBlockThreads(rows), [&](size_t block, int thread) {
        const size_t first = block * kRowsPerBlock;
        work(first, std::min(rows, first + kRowsPerBlock), thread);
    });
}

// The default locale's collation for each thread of list work: the calling thread's own, and a
// copy for each helper (a collator serves one thread at a time).
class ThreadCollations {
public:
    explicit ThreadCollations(int threads) : first_(Collation::Current()) {
        for (int thread = 1; thread < threads; ++thread)
            copies_.push_back(std::make_unique<Collation>(first_));
    }
    const Collation& For(int thread) const {
        return thread == 0 ? first_ : *copies_[size_t(thread - 1)];
    }

private:
    const Collation& first_;
    std::vector<std::unique_ptr<Collation>> copies_;
};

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

// An ASCII capital lowered; any other code unit as it is.
constexpr char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The name folded as CaseFolded folds it, when it is plain ASCII: the name itself, or its
// capitals lowered in `lower` (left as it was when there is none). False for any other name.
bool FoldedAscii(const QString& name, QString& lower, QStringView& folded) {
    const auto* chars = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype n = name.size();
    bool capital = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (chars[i] >= 0x80)
            return false;
        capital |= chars[i] >= u'A' && chars[i] <= u'Z';
    }
    if (!capital) {
        folded = name;
        return true;
    }
    lower.resize(n);
    char16_t* out = reinterpret_cast<char16_t*>(lower.data());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = LowerAscii(chars[i]);
    folded = lower;
    return true;
}

// The text as CaseFolded gives it, without that call's copy for the common name that is
// plain ASCII (the copy only when it holds a capital letter).
QString FoldedText(const QString& text) {
    QString lower;
    QStringView folded;
    if (!FoldedAscii(text, lower, folded))
        return CaseFolded(text);
    return lower.isNull() ? text : lower;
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

// The collation key of `text`, made in `scratch`: its first kPrefixBytes bytes packed, returned,
// and the rest appended to `tail`. The name order and every text column split keys alike.
std::array<quint64, 3> SplitKey(const Collation& collation, QStringView text,
                                std::string& scratch, std::string& tail) {
    scratch.clear();
    collation.AppendKey(text, scratch);
    if (scratch.size() > kPrefixBytes)
        tail.append(scratch, kPrefixBytes);
    return PackedPrefix(scratch.data(), scratch.size());
}

// Numbers the distinct texts of a column that holds few of them (types, extensions, folders):
// each row's `text` gets the place of its first row among `firstRows`. A column whose texts
// mostly differ is soon given up: its keys then stay unnumbered and `firstRows` empty.
void NumberTexts(std::vector<CellKey>& keys, std::vector<size_t>& firstRows) {
    constexpr size_t kTrial = 16384;
    QHash<QString, std::int32_t> known;
    size_t seen = 0;
    for (size_t row = 0; row < keys.size(); ++row) {
        CellKey& key = keys[row];
        if (key.numeric)
            continue;
        const qsizetype before = known.size();
        std::int32_t& number = known[key.text];
        if (known.size() != before) {
            number = std::int32_t(firstRows.size());
            firstRows.push_back(row);
        }
        key.textNumber = number;
        // Empty texts (spacer rows among them) are one text and left out of the count.
        if (!key.text.isEmpty() && ++seen == kTrial && firstRows.size() * 4 > kTrial * 3) {
            for (size_t numbered = 0; numbered <= row; ++numbered)
                keys[numbered].textNumber = -1;
            firstRows.clear();
            return;
        }
        YieldEvery(int(row));
    }
}

// How many leading characters every text of `keys` shares, cut back to just after a "/": the
// texts of a path column begin with the search folder, and keys made from the rest compare as
// keys of the whole texts would, in less time (see ColumnKeys for the exception).
qsizetype SharedPathPart(const std::vector<CellKey>& keys) {
    // An empty text (a spacer row, an empty cell) sorts first with or without the part.
    auto hasText = [](const CellKey& key) { return !key.numeric && !key.text.isEmpty(); };
    const auto found = std::find_if(keys.begin(), keys.end(), hasText);
    if (found == keys.end())
        return 0;
    const QStringView first = found->text;
    std::vector<qsizetype> sharedInBlock((keys.size() + kRowsPerBlock - 1) / kRowsPerBlock);
    RunOnRowBlocks(keys.size(), [&](size_t begin, size_t end, int) {
        qsizetype shared = first.size();
        for (size_t row = begin; row < end && shared > 0; ++row) {
            if (!hasText(keys[row]))
                continue;
            const QStringView text = keys[row].text;
            const qsizetype most = std::min(shared, text.size());
            qsizetype same = 0;
            while (same < most && text[same] == first[same])
                ++same;
            shared = same;
        }
        sharedInBlock[begin / kRowsPerBlock] = shared;
    });
    const qsizetype shared = *std::min_element(sharedInBlock.begin(), sharedInBlock.end());
    return first.left(shared).lastIndexOf(QLatin1Char('/')) + 1;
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

int CompareText(QStringView a, QStringView b) {
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Sorts `count` entries on `less`, a total order (so the outcome is the one of any sort), and
// returns where they stand sorted: in `entries`, or in `spare`, made here to merge into.
//
// On one core the entries are sorted in chunks that are then merged, the window breathing
// between steps. On several, as many parts as threads are sorted side by side, then cut at the
// same entries (taken from a sample of every part) into slices that merge side by side into
// their places in the whole; no events are let in while helper threads run, as `less` may read
// the model.
template <class Entry, class Less>
Entry* SortOnCores(Entry* entries, size_t count, std::unique_ptr<Entry[]>& spare,
                   const Less& less) {
    const auto parts = size_t(WorkThreads(count / kRowsPerBlock));
    if (parts == 1) {
        for (size_t start = 0; start < count; start += kSortChunk) {
            std::sort(entries + start, entries + std::min(count, start + kSortChunk), less);
            YieldToEvents();
        }
        if (count <= kSortChunk)
            return entries;
        spare.reset(new Entry[count]);
        Entry* from = entries;
        Entry* to = spare.get();
        for (size_t width = kSortChunk; width < count; width *= 2) {
            for (size_t left = 0; left < count; left += 2 * width) {
                const size_t mid = std::min(count, left + width);
                const size_t right = std::min(count, left + 2 * width);
                std::merge(from + left, from + mid, from + mid, from + right, to + left, less);
                YieldToEvents();
            }
            std::swap(from, to);
        }
        return from;
    }
    std::vector<size_t> bounds;
    for (size_t part = 0; part <= parts; ++part)
        bounds.push_back(count * part / parts);
    RunJobs(parts, int(parts), [&](size_t part, int) {
        std::sort(entries + bounds[part], entries + bounds[part + 1], less);
    });
    std::vector<Entry> sample;
    constexpr size_t kSamplesPerPart = 64;
    for (size_t part = 0; part < parts; ++part) {
        const size_t size = bounds[part + 1] - bounds[part];
        for (size_t i = 0; i < kSamplesPerPart; ++i)
            sample.push_back(entries[bounds[part] + size * (2 * i + 1) / (2 * kSamplesPerPart)]);
    }
    std::sort(sample.begin(), sample.end(), less);
    // cut[slice][part]: where the slice begins in the part; start[slice]: in the whole.
    std::vector<std::vector<size_t>> cut(parts + 1, std::vector<size_t>(parts));
    std::vector<size_t> start(parts + 1, 0);
    for (size_t part = 0; part < parts; ++part) {
        cut[0][part] = bounds[part];
        cut[parts][part] = bounds[part + 1];
    }
    for (size_t slice = 1; slice < parts; ++slice) {
        const Entry& at = sample[sample.size() * slice / parts];
        for (size_t part = 0; part < parts; ++part) {
            cut[slice][part] = size_t(
                std::lower_bound(entries + bounds[part], entries + bounds[part + 1], at, less) -
                entries);
        }
    }
    for (size_t slice = 0; slice < parts; ++slice) {
        start[slice + 1] = start[slice];
        for (size_t part = 0; part < parts; ++part)
            start[slice + 1] += cut[slice + 1][part] - cut[slice][part];
    }
    spare.reset(new Entry[count]);
    RunJobs(parts, int(parts), [&](size_t slice, int) {
        // The parts whose next entry comes first on top.
        std::vector<size_t> head = cut[slice];
        const std::vector<size_t>& end = cut[slice + 1];
        std::vector<size_t> heap;
        auto later = [&](size_t a, size_t b) { return less(entries[head[b]], entries[head[a]]); };
        for (size_t part = 0; part < parts; ++part) {
            if (head[part] < end[part])
                heap.push_back(part);
        }
        std::make_heap(heap.begin(), heap.end(), later);
        Entry* out = spare.get() + start[slice];
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const size_t part = heap.back();
            *out++ = entries[head[part]++];
            if (head[part] < end[part])
                std::push_heap(heap.begin(), heap.end(), later);
            else
                heap.pop_back();
        }
    });
    return spare.get();
}

// CompareText of two folded names, a side marked `lowerX` being an ASCII name to fold on the
// way (its capitals lowered). Where one side is ASCII, the first difference is the same in
// code units and code points, so the plain comparison of units is CompareText's.
int CompareFolded(QStringView a, bool lowerA, QStringView b, bool lowerB) {
    if (!lowerA && !lowerB)
        return CompareText(a, b);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = lowerA ? LowerAscii(a[i].unicode()) : a[i].unicode();
        const char16_t y = lowerB ? LowerAscii(b[i].unicode()) : b[i].unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Puts every row's place in name order into the model, unless it holds them from an earlier
// sort: folding 250,000 names and sorting them is most of a sort's work, and the next sort,
// on any column, breaks its ties on the same order.
//
// The keys are made and the rows sorted on every core. Helper threads read the model, so no
// events are let in while they run (one could change it). The big arrays are written first by
// the threads that fill them, block by block: on a virtual machine a page costs most when it is
// first touched, and many threads touch pages faster than one.
void EnsureNameOrder(const ResultListModel& model) {
    if (model.NameOrderKnown())
        return;
    const size_t n = size_t(model.RowCount());
    // Each row's collation key packed beside it, so that most comparisons read one small record
    // in place; the rest of a key is read only where 24 bytes tie.
    struct Entry {
        std::array<quint64, 3> prefix;
        int row;
        // 0: an ASCII name, folded where it is compared; else 1 + its place in `folds`.
        std::uint32_t fold;
    };
    struct Block {
        size_t entries = 0;          // rows that are not spacer rows
        std::string tails;           // the keys' bytes beyond their prefix, in row order
        std::vector<QString> folds;  // the folded names that are not ASCII
        std::uint32_t folders = 0;   // 1 + the highest folder index
    };
    // Kept by the model: made first, below the work space, which then frees in one piece.
    std::vector<std::uint32_t> groupOfRank;
    groupOfRank.reserve(n);
    const size_t blocks = (n + kRowsPerBlock - 1) / kRowsPerBlock;
    const int threads = RowBlockThreads(n);
    const ThreadCollations collations(threads);
    std::unique_ptr<Entry[]> entries(new Entry[n]);
    std::unique_ptr<std::uint32_t[]> tailStart(new std::uint32_t[n + 1]);
    std::vector<Block> made(blocks);
    RunOnRowBlocks(n, [&](size_t first, size_t last, int thread) {
        const Collation& mine = collations.For(thread);
        Block& out = made[first / kRowsPerBlock];
        std::string key;
        QString lower;
        Entry* next = entries.get() + first;
        for (size_t row = first; row < last; ++row) {
            tailStart[row] = std::uint32_t(out.tails.size());
            const ResultRow& r = model.Row(int(row));
            if (r.kind == ResultRow::kSpacer)
                continue;
            out.folders = std::max(out.folders, r.folder + 1);
            QStringView folded;
            std::uint32_t fold = 0;
            if (!FoldedAscii(r.name, lower, folded)) {
                out.folds.push_back(CaseFolded(r.name));
                fold = std::uint32_t(out.folds.size());
                folded = out.folds.back();
            }
            *next++ = {SplitKey(mine, folded, key, out.tails), int(row), fold};
            if (threads == 1)
                YieldEvery(int(row));
        }
        out.entries = size_t(next - (entries.get() + first));
    });
    // The blocks' entries closed up, their tails and folded names each in one piece.
    std::string tails;
    std::vector<QString> folds;
    std::uint32_t folders = 0;
    size_t count = 0;
    for (size_t block = 0; block < blocks; ++block) {
        Block& b = made[block];
        const auto tailBase = std::uint32_t(tails.size());
        const auto foldBase = std::uint32_t(folds.size());
        const size_t first = block * kRowsPerBlock;
        for (size_t row = first; row < std::min(n, first + kRowsPerBlock); ++row)
            tailStart[row] += tailBase;
        for (size_t i = 0; i < b.entries; ++i) {
            Entry entry = entries[first + i];
            if (entry.fold != 0)
                entry.fold += foldBase;
            entries[count++] = entry;
        }
        tails += b.tails;
        std::move(b.folds.begin(), b.folds.end(), std::back_inserter(folds));
        folders = std::max(folders, b.folders);
        b = Block();
    }
    tailStart[n] = std::uint32_t(tails.size());
    YieldToEvents();

    // The folders are ranked by path once, so comparing two rows' folders reads two numbers.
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
        const QStringView foldedX =
            x.fold != 0 ? QStringView(folds[x.fold - 1]) : QStringView(model.Row(x.row).name);
        const QStringView foldedY =
            y.fold != 0 ? QStringView(folds[y.fold - 1]) : QStringView(model.Row(y.row).name);
        return CompareFolded(foldedX, x.fold == 0, foldedY, y.fold == 0);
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
    auto less = [&](const Entry& x, const Entry& y) {
        const int c = compare(x, y);
        return c != 0 ? c < 0 : x.row < y.row;
    };
    std::unique_ptr<Entry[]> spare;
    const Entry* sorted = SortOnCores(entries.get(), count, spare, less);
    // Where each entry parts from the one before it: 2 a new group (another folded name), 1 a
    // new place in the order (the same folded name written otherwise, or another folder).
    std::vector<std::uint8_t> step(count, 0);
    RunOnRowBlocks(count, [&](size_t first, size_t last, int) {
        for (size_t i = std::max<size_t>(1, first); i < last; ++i) {
            if (compareFolded(sorted[i - 1], sorted[i]) != 0)
                step[i] = 2;
            else if (compare(sorted[i - 1], sorted[i]) != 0)
                step[i] = 1;
        }
    });
    YieldToEvents();
    std::vector<std::uint32_t> rankOfRow(n, 0);
    std::uint32_t rank = 0;
    std::uint32_t group = 0;
    for (size_t i = 0; i < count; ++i) {
        if (step[i] == 2)
            ++group;
        if (step[i] != 0)
            ++rank;
        rankOfRow[size_t(sorted[i].row)] = rank;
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
    const size_t n = size_t(model.RowCount());
    // The keys of a list longer than any before take pages the process has not used yet, and
    // on a virtual machine a page costs most when it is first touched: the helper threads touch
    // them side by side before the keys are made in them.
    std::vector<CellKey> keys;
    keys.reserve(n);
    auto* room = reinterpret_cast<volatile char*>(keys.data());
    const size_t pages = (n * sizeof(CellKey) + kPageBytes - 1) / kPageBytes;
    constexpr size_t kPagesPerJob = 256;
    const size_t jobs = (pages + kPagesPerJob - 1) / kPagesPerJob;
    RunJobs(jobs, WorkThreads(jobs), [&](size_t job, int) {
        for (size_t page = job * kPagesPerJob; page < std::min(pages, (job + 1) * kPagesPerJob);
             ++page)
            room[page * kPageBytes] = 0;
    });
    keys.resize(n);
    // A file row's path cells are its folder's path, "/" and its name: the folder part is
    // folded once per folder instead of joining and folding the whole text on every row.
    // Folding goes character by character, so the joined folded parts are the folded cell.
    // The folders are folded here, the rows joined on every core below.
    const bool pathColumn = column == PathNameSubItem || column == PathNameNoSrchSubItem;
    std::vector<QString> foldedFolders;
    std::vector<char> folderFolded;
    std::vector<char> joined(pathColumn ? n : 0, 0);
    for (int row = 0; row < model.RowCount(); ++row) {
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
                joined[size_t(row)] = 1;
                YieldEvery(row);
                continue;
            }
        }
        keys[size_t(row)] = KeyOf(model, row, column);
        YieldEvery(row);
    }
    if (pathColumn) {
        // The helpers read the model's rows: no events are let in until they are done.
        RunOnRowBlocks(n, [&](size_t first, size_t last, int) {
            for (size_t row = first; row < last; ++row) {
                if (!joined[row])
                    continue;
                const ResultRow& r = model.Row(int(row));
                const QString& folder = foldedFolders[r.folder];
                const qsizetype cut = column == PathNameNoSrchSubItem ? r.relativeCut : 0;
                const QString name = FoldedText(r.name);
                QString text;
                text.reserve(folder.size() - cut + name.size());
                text.append(QStringView(folder).mid(cut)).append(name);
                keys[row].text = std::move(text);
            }
        });
    }
    if (column == NameColumn || IsNumericColumn(column))
        return keys;
    // The collation keys are made on every core: once for each text of a column of few texts
    // (then handed to the other rows that hold it), else for every row. Only the keys are read
    // and written here, so the window's thread lets events in between its blocks.
    // A text whose rest would begin with a mark that joins the character before it has its
    // whole text's key, as has every other then: the keys are made again without the cut.
    std::vector<size_t> firstRows;
    NumberTexts(keys, firstRows);
    const bool numbered = !firstRows.empty();
    const ThreadCollations collations(RowBlockThreads(numbered ? firstRows.size() : n));
    for (qsizetype cut = SharedPathPart(keys);; cut = 0) {
        std::atomic<bool> joiningMark{false};
        auto make = [&](size_t first, size_t last, int thread) {
            std::string scratch;
            for (size_t i = first; i < last && !joiningMark; ++i) {
                CellKey& key = keys[numbered ? firstRows[i] : i];
                if (key.numeric)
                    continue;
                if (cut > 0 && cut < key.text.size() && key.text[cut].combiningClass() != 0) {
                    joiningMark = true;
                } else {
                    key.orderTail.clear();
                    key.prefix = SplitKey(collations.For(thread),
                                          QStringView(key.text).mid(std::min(cut, key.text.size())),
                                          scratch, key.orderTail);
                }
            }
            if (thread == 0)
                YieldToEvents();
        };
        RunOnRowBlocks(numbered ? firstRows.size() : n, make);
        if (cut == 0 || !joiningMark)
            break;
    }
    if (numbered) {
        RunOnRowBlocks(n, [&](size_t first, size_t last, int) {
            for (size_t row = first; row < last; ++row) {
                CellKey& key = keys[row];
                if (key.numeric || firstRows[size_t(key.textNumber)] == row)
                    continue;
                const CellKey& made = keys[firstRows[size_t(key.textNumber)]];
                key.prefix = made.prefix;
                key.orderTail = made.orderTail;
            }
        });
    }
    return keys;
}

int CompareKeys(const CellKey& a, const CellKey& b) {
    if (a.numeric && b.numeric) {
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    // Texts numbered alike are the same text.
    if (a.textNumber >= 0 && a.textNumber == b.textNumber)
        return 0;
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
// of character by character. Empty when most keys differ (or ColumnKeys did not number them)
// or the keys are numbers.
std::vector<int> KeyRanks(const std::vector<CellKey>& keys, const std::vector<int>& rows) {
    if (rows.empty() || keys[size_t(rows.front())].numeric)
        return {};
    std::vector<int> firstRow;  // a row holding each distinct key
    for (const int row : rows) {
        const std::int32_t number = keys[size_t(row)].textNumber;
        if (number < 0)
            return {};
        if (size_t(number) >= firstRow.size()) {
            firstRow.resize(size_t(number) + 1, -1);
            if (firstRow.size() * 4 > rows.size())
                return {};
        }
        if (firstRow[size_t(number)] < 0)
            firstRow[size_t(number)] = row;
    }
    std::vector<int> byKey;
    for (size_t i = 0; i < firstRow.size(); ++i) {
        if (firstRow[i] >= 0)
            byKey.push_back(int(i));
    }
    std::sort(byKey.begin(), byKey.end(), [&](int x, int y) {
        return CompareKeys(keys[size_t(firstRow[size_t(x)])], keys[size_t(firstRow[size_t(y)])]) <
               0;
    });
    std::vector<int> rankOfKey(firstRow.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        rankOfKey[size_t(byKey[i])] = int(i);
    std::vector<int> ranks(keys.size(), 0);
    for (const int row : rows)
        ranks[size_t(row)] = rankOfKey[size_t(keys[size_t(row)].textNumber)];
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
        std::unique_ptr<Entry[]> entries(new Entry[rows.size()]);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            const qint64 number = keys[size_t(row)].number;
            entries[i] = {descending ? ~number : number, model.NameRank(row), row};
        }
        YieldToEvents();
        std::unique_ptr<Entry[]> spare;
        const Entry* sorted =
            SortOnCores(entries.get(), rows.size(), spare, [](const Entry& x, const Entry& y) {
                if (x.key != y.key)
                    return x.key < y.key;
                if (x.rank != y.rank)
                    return x.rank < y.rank;
                return x.row < y.row;
            });
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = sorted[i].row;
        return rows;
    }
    const std::vector<int> ranks = KeyRanks(keys, rows);
    if (ranks.empty()) {
        // Each row's packed text beside it: most comparisons read one small record in place.
        struct Entry {
            std::array<quint64, 3> prefix;
            int row;
        };
        std::unique_ptr<Entry[]> entries(new Entry[rows.size()]);
        for (size_t i = 0; i < rows.size(); ++i)
            entries[i] = {keys[size_t(rows[i])].prefix, rows[i]};
        std::unique_ptr<Entry[]> spare;
        const Entry* sorted =
            SortOnCores(entries.get(), rows.size(), spare, [&](const Entry& x, const Entry& y) {
                if (x.prefix != y.prefix)
                    return descending ? y.prefix < x.prefix : x.prefix < y.prefix;
                int c = CompareKeys(keys[size_t(x.row)], keys[size_t(y.row)]);
                if (descending)
                    c = -c;
                if (c == 0)
                    c = CompareNamePlaces(model, x.row, y.row);
                return c < 0;
            });
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = sorted[i].row;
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
    std::unique_ptr<int[]> spare;
    const int* sorted = SortOnCores(rows.data(), rows.size(), spare, [&](int a, int b) {
        const std::uint32_t x = model.NameGroup(a);
        const std::uint32_t y = model.NameGroup(b);
        if (x != y)
            return x < y;
        const int c = CompareVersionsDescending(versions[size_t(a)], versions[size_t(b)]);
        if (c != 0)
            return c < 0;
        return CompareNamePlaces(model, a, b) < 0;
    });
    std::vector<int> order(sorted, sorted + rows.size());
    if (nameKeys) {
        *nameKeys = ColumnKeys(model, NameColumn);
    }
    return order;
}

}  // namespace korvane
