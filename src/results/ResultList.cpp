/*
 * A table model over file-search results, keeping each result as a compact record and working out
 * most cell texts only when a view or caller reads them. Records live in store_, and order_ holds
 * one slot per list row naming a record, or a bare mark for a spacer row. Folder paths and
 * repeated cell texts are interned, so a row holds only small indices. Rows appended one at a time
 * stay hidden from the views (rowCount reports shown_) until FlushPending announces them in one
 * range, so calls that change the row set flush first. Costly cells come lazily from registered
 * cell providers, and texts set explicitly always win over computed ones.
 */
#include "results/ResultList.h"

#include <QDate>
#include <QTimer>

#include <algorithm>

#include "common/Colours.h"
#include "common/PathHelpers.h"
#include "results/ResultRows.h"
#include "results/YearRank.h"

namespace korvane {

namespace {

// One column's settings key, header text and default width; the list is looked up by column
// number, so entry c describes column c.
struct ColumnInfo {
    const char* key;
    const char* header;
    int width;  // twips
};

// clang-format off
constexpr ColumnInfo kColumns[kListColumnCount] = {
    {"", "Name", 3600},
    {"SizeSubItem", "Size", 1390},
    {"DateSubItem", "Date", 1720},
    {"TypeSubItem", "Type", 1850},
    {"ExtSubItem", "Ext", 605},
    {"VersionSubItem", "Version", 1400},
    {"ExeTypeSubItem", "Exe Type", 1145},
    {"OSSubItem", "OS", 1655},
    {"PathSubItem", "Path", 3764},
    {"PathNameSubItem", "Path\\Name", 995},
    {"AttributesSubItem", "Attributes", 815},
    {"PathNameNoSrchSubItem", "Path\\Name without Search Folder", 6000},
    {"TargetPathOfLinkSubItem", "Target's Path and Name of Link", 6000},
    {"TargetArgumentsOfLink", "Target Arguments of Link", 3000},
    {"WorkingDirOfLinkSubItem", "Working Folder of Link (Start In)", 6000},
    {"HotKeyOfLink", "Hot Key of Link (Shortcut Key)", 1700},
    {"WindowStyleOfLink", "Window Style of Link (Run)", 1000},
    {"DescriptionOfLink", "Descripton of Link (Comment)", 1700},
    {"IconPathNameOfLinkSubItem", "Icon Path\\Name of Link", 6000},
    {"PathNameLengthSubItem", "Path\\Name Length", 1440},
    {"FilesInFolder", "Files in this Folder", 1440},
    {"FoldersInFolder", "Folders in this Folder", 1440},
    {"PathLevels", "Path Levels", 1035},
    {"YRYearRank", "Year-Rank or Copyright", 1849},
    {"SearchForEntry", "Search For Entry", 1400},
    {"ShortPathSubItem", "Short Path", 0},
    {"SearchFolderIndexSubItem", "Search Folder Index", 0},
};
// clang-format on

constexpr std::uint32_t kEntryColours[11] = {
    0,  // unused
    0,  // entry 1: the kind colour
    0x000040, 0x404040, 0x00FF00, 0x7F00FF, 0xFFFF00, 0x000000, 0x7F003F, 0x007F00, 0x003F7F,
};

// Sizes above this are painted in the folder colour. The bound has twelve nines, the twelve digit
// places of the Size pattern "000,000,000,000", so a file of 1,000,000,000,000 bytes is shown in
// the folder colour.
constexpr qint64 kLargestBlueSize = 999'999'999'999;

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The extension as the Ext cell shows it: lower case, only when 1 to 5 characters long.
QString ExtCell(const QString& name) {
    // The last dot counts: "archive.tar.gz" gives "gz", "name." gives an empty cell (length 0),
    // and "file.backup1" gives one too (length 7).
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const int length = name.size() - dot - 1;
    if (length < 1 || length > 5)
        return {};
    return name.mid(dot + 1).toLower();
}

// Reads at most ten leading digits and clamps the value to the int maximum; -1 when the text does
// not start with a digit. "1,234" gives 1, because the comma ends the number.
int LeadingNumber(const QString& text) {
    qint64 value = 0;
    int i = 0;
    for (; i < text.size() && text[i].isDigit() && i < 10; ++i)
        value = value * 10 + text[i].digitValue();
    return i == 0 ? -1 : int(std::min<qint64>(value, 0x7FFFFFFF));
}

// The listed length is mixed into the hash, so rows sharing a short path but listed with different
// lengths get different keys. Keys can still collide, which is why FindListedObject checks each
// candidate again with CellEquals.
quint64 ShortKey(int length, const QString& shortPathName) {
    return quint64(qHash(shortPathName, 0x51ED270B)) ^ (quint64(length) * 0x9E3779B97F4A7C15ULL);
}
quint64 FullKey(const QString& pathName) {
    return quint64(qHash(pathName, 0x2545F491));
}

// References to function-local statics, so callers can keep the result without building a string.
// Only the Folders column depends on the row being a folder.
const QString& CellToolTipText(int column, bool isFolder) {
    static const QString kEntry = QStringLiteral("Search For Entry");
    static const QString kLevels = QStringLiteral("Path Levels");
    static const QString kLength = QStringLiteral("Path\\Name Length");
    static const QString kFiles = QStringLiteral("Files in this Folder");
    static const QString kFolders = QStringLiteral("Folders in this Folder");
    static const QString kNone;
    switch (column) {
        case SearchForEntry:
            return kEntry;
        case PathLevels:
            return kLevels;
        case PathNameLengthSubItem:
            return kLength;
        case FilesInFolder:
            return kFiles;
        case FoldersInFolder:
            return isFolder ? kFolders : kNone;
        default:
            return kNone;
    }
}

}  // namespace

// The three column look-ups give an empty text or width 0 for a column outside the table, instead
// of reading past it.
QString ColumnKey(int column) {
    if (column < 0 || column >= kListColumnCount)
        return {};
    return QString::fromLatin1(kColumns[column].key);
}

QString ColumnHeader(int column) {
    if (column < 0 || column >= kListColumnCount)
        return {};
    return QString::fromLatin1(kColumns[column].header);
}

int DefaultColumnWidth(int column) {
    if (column < 0 || column >= kListColumnCount)
        return 0;
    return kColumns[column].width;
}

// Entries 2 to 10 take their colour from kEntryColours. Entry 1, and any entry outside 2 to 10,
// takes the file or folder colour, so entry 12 is painted like entry 1.
std::uint32_t SearchForEntryColour(int entry, bool isFolder) {
    if (entry >= 2 && entry <= 10)
        return kEntryColours[entry];
    return isFolder ? kColourFolder : kColourFile;
}

// Allocated on first use only, so a row without explicit cells, colours, extra entries or tooltip
// costs one null pointer.
ResultRow::Extra& ResultRow::EnsureExtra() {
    if (!extra)
        extra = std::make_unique<Extra>();
    return *extra;
}

// A column provider of -1 means that no provider owns the column.
ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {
    columnProvider_.fill(-1);
    // Text index 0 stands for "no text": InternText returns it for an empty string without a
    // look-up.
    texts_.emplace_back();  // index 0: the empty text
    intYearLimit_ = QDate::currentDate().year() + 20;
    // A single-shot timer with zero interval, so all rows appended by AppendRow during one pass of
    // the event loop are announced to the views together.
    flushTimer_ = new QTimer(this);
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(0);
    connect(flushTimer_, &QTimer::timeout, this, &ResultListModel::FlushPending);
}

ResultListModel::~ResultListModel() = default;

std::uint32_t ResultListModel::InternFolder(const QString& path, const QString& shortPath,
                                            const QString& altPath) {
    // Rows come folder by folder: the folder of the last row is the likely one.
    if (lastFolder_ < folders_.size()) {
        const ResultFolder& last = folders_[lastFolder_];
        if (last.path == path && last.shortPath == shortPath && last.altPath == altPath)
            return lastFolder_;
    }
    // Most folders have one form only; key on all three so a redirected or shortened form of
    // the same folder gets its own record.
    QString key = path;
    // The parts are joined with NUL characters between them, so a folder with only a path keys as
    // that path alone, while one with a short or alternative form keys as path, NUL, short, NUL,
    // alt.
    if (shortPath != path || !altPath.isEmpty()) {
        key += QChar(0) + shortPath + QChar(0) + altPath;
    }
    const auto found = folderIndex_.constFind(key);
    if (found != folderIndex_.cend()) {
        lastFolder_ = *found;
        return *found;
    }
    const auto index = std::uint32_t(folders_.size());
    ResultFolder record;
    record.path = path;
    record.shortPath = shortPath == path ? path : shortPath;
    record.altPath = altPath;
    folders_.push_back(std::move(record));
    folderIndex_.insert(key, index);
    lastFolder_ = index;
    return index;
}

// Each distinct text is kept once in texts_; rows store its index. An empty text is always index 0
// and is never added.
std::uint32_t ResultListModel::InternText(const QString& text) {
    if (text.isEmpty())
        return 0;
    const auto found = textIndex_.constFind(text);
    if (found != textIndex_.cend())
        return *found;
    const auto index = std::uint32_t(texts_.size());
    texts_.push_back(text);
    textIndex_.insert(text, index);
    return index;
}

// The record is in place at once, but views learn of it only when the flush timer fires. The
// returned row number can therefore lie at or beyond rowCount() until then.
int ResultListModel::AppendRow(ResultRow&& row) {
    order_.push_back(std::uint32_t(store_.size()));
    store_.push_back(std::move(row));
    RowsChanged();
    nameOrderKnown_ = false;
    ScheduleFlush();
    return RowCount() - 1;
}

// Single appends still pending are flushed first, so shown_ equals the row count and the batch
// becomes one insert range starting at the old end: 100 shown rows plus 5 new ones announce rows
// 100 to 104.
void ResultListModel::AppendRows(std::vector<ResultRow>&& rows) {
    if (rows.empty())
        return;
    FlushPending();
    beginInsertRows({}, shown_, shown_ + int(rows.size()) - 1);
    store_.reserve(store_.size() + rows.size());
    order_.reserve(order_.size() + rows.size());
    for (auto& row : rows) {
        order_.push_back(std::uint32_t(store_.size()));
        store_.push_back(std::move(row));
    }
    RowsChanged();
    nameOrderKnown_ = false;
    shown_ = RowCount();
    endInsertRows();
}

// Any rows from shown_ to the end are rows appended but not yet announced; this tells the views of
// all of them in one step.
void ResultListModel::FlushPending() {
    if (shown_ == RowCount())
        return;
    // The rows are already in place; the views learn of them in one range.
    beginInsertRows({}, shown_, RowCount() - 1);
    shown_ = RowCount();
    endInsertRows();
}

void ResultListModel::ScheduleFlush() {
    if (!flushTimer_->isActive())
        flushTimer_->start();
}

// Resets the model as a whole, so views drop every row and every persistent index.
void ResultListModel::Clear() {
    beginResetModel();
    // The storage keeps its room: the next search fills it again without asking the system for
    // fresh pages row by row.
    store_.clear();
    order_.clear();
    RowsChanged();
    shown_ = 0;
    folders_.clear();
    folderIndex_.clear();
    lastFolder_ = std::uint32_t(-1);
    // Keeps only entry 0, the empty text, which index 0 of every new row must still mean.
    texts_.resize(1);
    textIndex_.clear();
    nameOrderKnown_ = false;
    nameGroupOfRank_ = {};
    yearRanks_.clear();
    yearRankIndex_.clear();
    InvalidateIndex();
    endResetModel();
}

// Built once, on first call, and shared by every caller: a record of kind spacer with no other
// fields set.
const ResultRow& ResultListModel::SpacerRow() {
    static const ResultRow spacer = [] {
        ResultRow row;
        row.kind = ResultRow::kSpacer;
        return row;
    }();
    return spacer;
}

// Callers check the row number; it is used unchecked here.
ResultRow& ResultListModel::MutableRow(int row) {
    std::uint32_t& slot = order_[size_t(row)];
    // A bare mark has no record to write into, so one is appended and the slot points to it.
    // kSpacerBit stays set so that flags() and FindListedObject still treat the row as a spacer.
    if (slot == kSpacerSlot) {
        // A spacer row given a cell of its own gets a record of its own.
        ResultRow spacer;
        spacer.kind = ResultRow::kSpacer;
        slot = std::uint32_t(store_.size()) | kSpacerBit;
        store_.push_back(std::move(spacer));
    }
    RowsChanged();
    // The caller may change the name (a rename) or any cell: what was kept of them goes.
    nameOrderKnown_ = false;
    ResultRow& r = store_[slot & ~kSpacerBit];
    // The Year-Rank may depend on the name, so the cached value is dropped and YearRankOf works it
    // out again on the next read.
    r.yearRank = ResultRow::kYearRankUnknown;
    return r;
}

// Takes the row numbers by value because it sorts them, drops duplicates, and drops any number
// outside the list.
void ResultListModel::RemoveRowsAt(std::vector<int> rowNumbers) {
    FlushPending();
    std::sort(rowNumbers.begin(), rowNumbers.end());
    rowNumbers.erase(std::unique(rowNumbers.begin(), rowNumbers.end()), rowNumbers.end());
    rowNumbers.erase(std::remove_if(rowNumbers.begin(), rowNumbers.end(),
                                    [&](int r) { return r < 0 || r >= RowCount(); }),
                     rowNumbers.end());
    if (rowNumbers.empty())
        return;
    InvalidateIndex();
    RowsChanged();
    // Contiguous ranges, last first, so earlier row numbers stay valid. The records of removed
    // rows stay in the storage until the list is emptied.
    std::vector<std::pair<int, int>> ranges;
    // Sorted numbers are merged into runs: {2, 3, 4, 9} gives the ranges 2-4 and 9-9.
    for (int r : rowNumbers) {
        if (!ranges.empty() && ranges.back().second + 1 == r) {
            ranges.back().second = r;
        } else {
            ranges.emplace_back(r, r);
        }
    }
    // Past 64 ranges one reset is cheaper for the views than a remove signal per range. The rows
    // kept are compacted in one pass in their old order.
    if (ranges.size() > 64) {
        std::vector<char> drop(order_.size(), 0);
        for (int r : rowNumbers)
            drop[size_t(r)] = 1;
        beginResetModel();
        size_t kept = 0;
        for (size_t i = 0; i < order_.size(); ++i) {
            if (!drop[i])
                order_[kept++] = order_[i];
        }
        order_.resize(kept);
        shown_ = RowCount();
        endResetModel();
        return;
    }
    // Removing from the end first means the row numbers of the ranges still to come do not shift.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        beginRemoveRows({}, it->first, it->second);
        order_.erase(order_.begin() + it->first, order_.begin() + it->second + 1);
        shown_ = RowCount();
        endRemoveRows();
    }
}

// `order` names current rows by number, with -1 for a spacer mark. Other negative or out-of-range
// entries are skipped, a second mention of a row is skipped, and rows not named at all are
// dropped.
void ResultListModel::Rearrange(const std::vector<int>& order) {
    FlushPending();
    // A spacer row is a mark in the order, not a record.
    const int oldCount = RowCount();
    std::vector<std::uint32_t> rearranged;
    rearranged.reserve(std::max(order.size(), order_.size()));
    // Example: rows [A, B, mark] with order {1, -1, 0} give [B, mark, A], newPlace[0] = 2 and
    // newPlace[1] = 0. The old mark at row 2 is not named, but a bare mark holds no record, so it
    // does not count as dropped.
    std::vector<int> newPlace(order_.size(), -1);  // by current row; -1: a spacer or dropped
    for (int source : order) {
        if (source >= 0 && size_t(source) < order_.size()) {
            if (newPlace[size_t(source)] >= 0)
                continue;  // a second mention is ignored
            newPlace[size_t(source)] = int(rearranged.size());
            rearranged.push_back(order_[size_t(source)]);
        } else if (source == -1) {
            rearranged.push_back(kSpacerSlot);
        }
    }
    const int newCount = int(rearranged.size());
    bool dropped = false;  // a file or folder row left out
    bool droppedRecord = false;
    // The loop ends at the first file or folder row left out. A spacer record left out only sets
    // droppedRecord, because spacers with records of their own still go through the move path.
    for (int row = 0; row < oldCount && !dropped; ++row) {
        const std::uint32_t slot = order_[size_t(row)];
        if (newPlace[size_t(row)] < 0 && slot != kSpacerSlot) {
            droppedRecord = true;
            dropped = (slot & kSpacerBit) == 0;
        }
    }
    if (droppedRecord)
        RowsChanged();
    // A real row is gone, so the views are reset. The storage is still compacted, and the dropped
    // records go with it.
    if (dropped) {
        beginResetModel();
        order_.swap(rearranged);
        StoreInListOrder();
        shown_ = RowCount();
        InvalidateIndex();
        endResetModel();
        return;
    }
    // Every listed row stays: the views are told the rows moved, not that the list is new, so
    // they keep the current row and lay out the rows without rebuilding everything else. The
    // spacer rows the new order has beyond the old count are added at the end first; those it
    // has fewer are taken off the end last.
    if (newCount > oldCount) {
        // The spacer marks beyond the old count are appended as marks first, so the layout change
        // that follows keeps the row count unchanged.
        beginInsertRows({}, oldCount, newCount - 1);
        order_.resize(size_t(newCount), kSpacerSlot);
        shown_ = newCount;
        endInsertRows();
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    // Padding the new order with marks up to the current count keeps the count unchanged through
    // the layout change. Example: 5 rows reordered into 3 are laid out as 5, and rows 3 and 4 are
    // then removed at the end.
    rearranged.resize(order_.size(), kSpacerSlot);
    order_.swap(rearranged);
    ++changeCount_;
    StoreInListOrder();
    InvalidateIndex();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int row = index.row();
        // Rows added just above as marks have no entry in newPlace, and rows dropped have -1; the
        // persistent indexes of both become invalid.
        const int place = row < int(newPlace.size()) ? newPlace[size_t(row)] : -1;
        to.push_back(place >= 0 ? createIndex(place, index.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (newCount < RowCount()) {
        beginRemoveRows({}, newCount, RowCount() - 1);
        order_.resize(size_t(newCount));
        shown_ = newCount;
        endRemoveRows();
    }
}

// Rows must not share a record: source is a permutation only when no record is named twice, which
// Rearrange ensures by skipping second mentions.
void ResultListModel::StoreInListOrder() {
    // The records are put in the list's order, in place, so that every later pass over the list
    // (keys of the next sort, the selection, the totals) reads memory front to back; the records
    // no row refers to any more go.
    const size_t n = store_.size();
    std::vector<std::uint32_t> source;  // source[i]: the record that goes to place i
    source.reserve(n);
    std::vector<char> placed(n, 0);
    for (const std::uint32_t slot : order_) {
        if (slot == kSpacerSlot)
            continue;
        const std::uint32_t at = slot & ~kSpacerBit;
        source.push_back(at);
        placed[at] = 1;
    }
    // The records in list order fill the front of source and the unreferenced records follow them,
    // so that resizing to `kept` afterwards cuts off exactly the unreferenced ones.
    const size_t kept = source.size();
    for (size_t i = 0; i < n; ++i) {
        if (!placed[i])
            source.push_back(std::uint32_t(i));
    }
    // Follow each cycle of the permutation once: one move per record.
    std::vector<char>& done = placed;
    std::fill(done.begin(), done.end(), 0);
    // Example: slots [2, 0, 1] give source [2, 0, 1]. Starting at 0, record 2 moves to place 0,
    // record 1 to place 2, and the carried record 0 to place 1, leaving records in the list's
    // order.
    for (size_t start = 0; start < n; ++start) {
        if (done[start])
            continue;
        if (source[start] == start) {
            done[start] = 1;
            continue;
        }
        ResultRow carried = std::move(store_[start]);
        size_t place = start;
        for (;;) {
            done[place] = 1;
            const size_t from = source[place];
            if (from == start) {
                store_[place] = std::move(carried);
                break;
            }
            store_[place] = std::move(store_[from]);
            place = from;
        }
    }
    store_.resize(kept);
    // After the move, the records stand in list order, so the slots become 0, 1, 2 and so on; each
    // slot's kSpacerBit is kept.
    std::uint32_t next = 0;
    for (std::uint32_t& slot : order_) {
        if (slot != kSpacerSlot)
            slot = next++ | (slot & kSpacerBit);
    }
}

// The row is clamped, so any number at or past the end appends the mark. Only a mark is added,
// never a record.
void ResultListModel::InsertSpacerRow(int row) {
    FlushPending();
    row = std::clamp(row, 0, RowCount());
    beginInsertRows({}, row, row);
    order_.insert(order_.begin() + row, kSpacerSlot);
    ++changeCount_;
    shown_ = RowCount();
    InvalidateIndex();
    endInsertRows();
}

// Kind decides what counts as a spacer, so a row whose cells show nothing is removed too, not only
// marks and spacer records.
void ResultListModel::RemoveSpacerRows() {
    std::vector<int> spacers;
    for (int r = 0; r < RowCount(); ++r) {
        if (Kind(r) == RowKind::Spacer)
            spacers.push_back(r);
    }
    RemoveRowsAt(std::move(spacers));
}

// Takes the first free slot and gives it every valid column the provider names. A column already
// owned by another slot passes to the new provider. When every slot is taken, the provider is not
// added.
void ResultListModel::AddCellProvider(CellProvider* provider) {
    for (size_t slot = 0; slot < providers_.size(); ++slot) {
        if (!providers_[slot]) {
            providers_[slot] = provider;
            for (const int column : provider->Columns()) {
                if (column >= 0 && column < kListColumnCount)
                    columnProvider_[size_t(column)] = std::int8_t(slot);
            }
            return;
        }
    }
    qWarning("ResultListModel: no room for another cell provider");
}

// All slots are searched, so a provider added more than once is removed from each slot it holds.
void ResultListModel::RemoveCellProvider(CellProvider* provider) {
    for (size_t slot = 0; slot < providers_.size(); ++slot) {
        if (providers_[slot] != provider)
            continue;
        providers_[slot] = nullptr;
        for (auto& owner : columnProvider_) {
            if (owner == std::int8_t(slot))
                owner = -1;
        }
        // Rows that wanted its cells keep them empty from now on.
        const auto bit = std::uint8_t(1u << slot);
        // Clearing the wanted bit in every record stops CellPending and CellText from asking an
        // empty slot.
        for (ResultRow& r : store_)
            r.cellsWanted &= std::uint8_t(~bit);
    }
}

// One bit per slot whose provider wants the row; the bit number is the slot number, as in
// cellsWanted and cellsProvided.
std::uint8_t ResultListModel::WantedCells(const ProvidedRow& row) const {
    std::uint8_t wanted = 0;
    for (size_t slot = 0; slot < providers_.size(); ++slot) {
        if (providers_[slot] && providers_[slot]->WantsRow(row))
            wanted |= std::uint8_t(1u << slot);
    }
    return wanted;
}

// Example: with cellsWanted 0b011 and cellsProvided 0b001, a column owned by slot 1 is pending,
// while one owned by slot 0 is not.
bool ResultListModel::CellPending(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kListColumnCount)
        return false;
    const int slot = columnProvider_[size_t(column)];
    const ResultRow& r = Row(row);
    return slot >= 0 && (r.cellsWanted & ~r.cellsProvided & (1u << slot)) != 0;
}

// The caller checks the row. The provided bit is set before anything else, so the slot is never
// asked twice for this row, even when its provider is gone or every cell it owns is already set.
void ResultListModel::ProvideCells(int row, int slot) const {
    // The model itself is never const: only the row's cache of costly cells changes here.
    auto* self = const_cast<ResultListModel*>(this);
    ResultRow& r = self->store_[order_[size_t(row)] & ~kSpacerBit];
    r.cellsProvided |= std::uint8_t(1u << slot);
    CellProvider* provider = providers_[size_t(slot)];
    if (!provider)
        return;
    // Cells given their texts already (the search's shortcut filter reads a shortcut's fields
    // while it tests the target) are not asked for again.
    bool anyOpen = false;
    for (size_t column = 0; column < columnProvider_.size() && !anyOpen; ++column)
        anyOpen = columnProvider_[column] == slot && !HasExplicitCell(r, int(column));
    if (!anyOpen)
        return;
    const ResultFolder& f = folders_[r.folder];
    const bool isFolder = r.kind == ResultRow::kFolder;
    const QString path = isFolder ? f.path : JoinPath(f.path, r.name);
    // Because the bit is already set, this nested CellText call cannot run the same slot again for
    // the same row.
    const QString shortPathName = CellText(row, ShortPathSubItem);
    const ProvidedRow asked{r.name, path, shortPathName, isFolder};
    ProvidedCells cells;
    provider->ProvideCells(asked, cells);
    // Type, Version, Exe Type and OS become interned indices in the record. Any other column's
    // text becomes an explicit cell, so HasExplicitCell reports it from then on. Empty texts of
    // those other columns are not kept.
    for (auto& [column, text] : cells) {
        if (column < 0 || column >= kListColumnCount || HasExplicitCell(r, column))
            continue;  // a text set explicitly wins
        switch (column) {
            case TypeSubItem:
                r.typeText = self->InternText(text);
                break;
            case VersionSubItem:
                r.versionText = self->InternText(text);
                break;
            case ExeTypeSubItem:
                r.exeText = self->InternText(text);
                break;
            case OSSubItem:
                r.osText = self->InternText(text);
                break;
            default:
                if (!text.isEmpty())
                    r.EnsureExtra().cells.emplace_back(column, std::move(text));
                if (column == SizeSubItem || column == DateSubItem)
                    self->RowsChanged();
                break;
        }
    }
}

// Out-of-range cells are empty. A pending provider runs first, then an explicit text wins, and
// only then is the cell computed from the record.
QString ResultListModel::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kListColumnCount)
        return {};
    const ResultRow& r = Row(row);
    const int slot = columnProvider_[size_t(column)];
    if (slot >= 0 && (r.cellsWanted & ~r.cellsProvided & (1u << slot)))
        ProvideCells(row, slot);
    if (r.extra) {
        for (const auto& [c, text] : r.extra->cells) {
            if (c == column)
                return text;
        }
    }
    return ComputedCellText(r, column);
}

// Works only from the record, its folder and the interned texts; explicit cells are handled by
// CellText.
QString ResultListModel::ComputedCellText(const ResultRow& r, int column) const {
    if (r.kind == ResultRow::kSpacer)
        return {};
    const bool isFolder = r.kind == ResultRow::kFolder;
    const ResultFolder& f = folders_[r.folder];
    switch (column) {
        case NameColumn:
            return r.name;
        case SizeSubItem:
            return isFolder ? QString()
                            : FormatNumber(r.size, QStringLiteral("000,000,000,000"), locale_);
        case DateSubItem:
            if (r.flags & ResultRow::kNoDate)
                return {};
            return FormatDate(QDateTime::fromSecsSinceEpoch(r.date),
                              QStringLiteral("yyyy/mm/dd hh:mm:ss"), locale_);
        case TypeSubItem:
            return isFolder ? QStringLiteral("  File Folder") : texts_[r.typeText];
        case ExtSubItem:
            return isFolder ? QString() : ExtCell(r.name);
        case VersionSubItem:
            return texts_[r.versionText];
        case ExeTypeSubItem:
            return texts_[r.exeText];
        case OSSubItem:
            return texts_[r.osText];
        // A folder shows its alternative path, when it has one, in both columns; a file shows it
        // only in Path, while Path\Name always joins the folder's own path.
        case PathSubItem:
        case PathNameSubItem:
            if (isFolder)
                return f.altPath.isEmpty() ? f.path : f.altPath;
            if (column == PathSubItem)
                return f.altPath.isEmpty() ? f.path : f.altPath;
            return JoinPath(f.path, r.name);
        case AttributesSubItem:
            return (r.flags & ResultRow::kNoAttributes) ? QString()
                                                        : BuildAttributeString(r.attributes);
        // The full text comes from the short form when relativeFromShort is set, and its first
        // relativeCut characters are dropped.
        case PathNameNoSrchSubItem: {
            const QString full = r.relativeFromShort
                                     ? ComputedCellText(r, ShortPathSubItem)
                                     : (isFolder ? f.path : JoinPath(f.path, r.name));
            return full.mid(r.relativeCut);
        }
        case PathNameLengthSubItem:
            return FormatNumber(qint64(isFolder ? f.path.size() : JoinPath(f.path, r.name).size()),
                                QStringLiteral("00#"), locale_);
        // A folder row's size field holds its file count here.
        case FilesInFolder:
            return isFolder ? CountText(r.size) : QString();
        case FoldersInFolder:
            return isFolder ? CountText(r.foldersCount) : QString();
        case PathLevels: {
            const QString shortForm = isFolder ? f.shortPath : JoinPath(f.shortPath, r.name);
            return FormatNumber(qint64(CountBackslashes(shortForm)), QStringLiteral("0#"), locale_);
        }
        case YRYearRank:
            return YearRankOf(r);
        case SearchForEntry: {
            QString text = TwoDigits(r.entry);
            if (r.extra) {
                for (auto more : r.extra->moreEntries)
                    text += QLatin1Char(' ') + TwoDigits(more);
            }
            return text;
        }
        case ShortPathSubItem:
            return isFolder ? f.shortPath : JoinPath(f.shortPath, r.name);
        case SearchFolderIndexSubItem:
            return QString::number(r.searchFolderIndex);
        default:
            return {};  // the shortcut cells live in the row's explicit cells
    }
}

// Example with a comma as group separator: a count of 0 gives "00,00".
QString ResultListModel::CountText(qint64 count) const {
    // The last place of the pattern is a "#": a zero count leaves it empty ("00,00").
    if (count == 0)
        return QStringLiteral("00") + locale_.groupSeparator + QStringLiteral("00");
    return FormatNumber(count, QStringLiteral("00,00#"), locale_);
}

// Only a real change forgets the Year-Ranks already cached.
void ResultListModel::SetYearLimit(int limit) {
    if (limit == intYearLimit_)
        return;
    intYearLimit_ = limit;
    ForgetYearRanks();
}

// Folders and records are changed through const references: their Year-Rank fields are caches that
// const methods such as YearRankOf also fill.
void ResultListModel::ForgetYearRanks() {
    for (const ResultFolder& f : folders_)
        f.pathYearRankKnown = false;
    for (const ResultRow& r : store_)
        r.yearRank = ResultRow::kYearRankUnknown;
    yearRanks_.clear();
    yearRankIndex_.clear();
}

// Gives each record the rank of its row in the name order. Rows beyond rankOfRow keep their old
// rank. AppendRow, AppendRows, MutableRow and Clear mark the order unknown again.
void ResultListModel::KeepNameOrder(const std::vector<std::uint32_t>& rankOfRow,
                                    std::vector<std::uint32_t> groupOfRank) const {
    for (int row = 0; row < RowCount() && size_t(row) < rankOfRow.size(); ++row) {
        const std::uint32_t slot = order_[size_t(row)];
        if (slot != kSpacerSlot)
            store_[slot & ~kSpacerBit].nameRank = rankOfRow[size_t(row)];
    }
    nameGroupOfRank_ = std::move(groupOfRank);
    nameOrderKnown_ = true;
}

namespace {

// A Year-Rank cell in the row's own eight bytes when it is plain ASCII (years, ranks, "BC",
// "Unknown": nearly all); false when it is not.
bool PackYearRank(const QString& cell, std::uint64_t& packed) {
    // One byte per character, the first character in the lowest byte: "1999" fills the low four
    // bytes and leaves the high four zero. A NUL or a non-ASCII character cannot be packed.
    if (cell.size() > 8)
        return false;
    packed = 0;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const char16_t c = cell[i].unicode();
        if (c == 0 || c >= 0x80)
            return false;
        packed |= std::uint64_t(c) << (8 * i);
    }
    return true;
}

// Reads bytes from the lowest up, stopping at the first zero byte or after eight.
QString UnpackYearRank(std::uint64_t packed) {
    char text[8];
    qsizetype length = 0;
    for (; length < 8 && (packed >> (8 * length)) & 0xFF; ++length)
        text[length] = char((packed >> (8 * length)) & 0xFF);
    return QString::fromLatin1(text, length);
}

}  // namespace

// A cached value either has kYearRankListed set, in which case the rest is an index into
// yearRanks_, or is packed text.
QString ResultListModel::YearRankOf(const ResultRow& r) const {
    if (r.yearRank != ResultRow::kYearRankUnknown) {
        if (r.yearRank & ResultRow::kYearRankListed)
            return yearRanks_[size_t(r.yearRank & ~ResultRow::kYearRankListed)];
        return UnpackYearRank(r.yearRank);
    }
    // A file's folder, or a folder row's own path: many rows share it, so its Year-Rank is
    // worked out once.
    const ResultFolder& f = folders_[r.folder];
    // A Year-Rank found in the name wins; the folder's path is consulted only when the name gives
    // none.
    QString candidate = YearRankOfName(r.name, r.kind == ResultRow::kFolder, intYearLimit_);
    if (candidate.isEmpty()) {
        if (!f.pathYearRankKnown) {
            f.pathYearRank = MakeYearRank(f.path, intYearLimit_);
            f.pathYearRankKnown = true;
        }
        candidate = f.pathYearRank;
    }
    // Cells that cannot be packed are listed once in yearRanks_ and shared by every row showing
    // the same text.
    const QString cell = QualifiedYearRank(candidate, intYearLimit_);
    if (PackYearRank(cell, r.yearRank))
        return cell;
    auto found = yearRankIndex_.constFind(cell);
    if (found == yearRankIndex_.cend()) {
        found = yearRankIndex_.insert(cell, std::uint32_t(yearRanks_.size()));
        yearRanks_.push_back(cell);
    }
    r.yearRank = ResultRow::kYearRankListed | *found;
    return cell;
}

// Out-of-range rows are black. An explicit colour wins over everything else, and a spacer with
// none is black.
std::uint32_t ResultListModel::CellColour(int row, int column) const {
    if (row < 0 || row >= RowCount())
        return kColourBlack;
    const ResultRow& r = Row(row);
    if (r.extra) {
        for (const auto& [c, colour] : r.extra->colours) {
            if (c == column)
                return colour;
        }
    }
    if (r.kind == ResultRow::kSpacer)
        return kColourBlack;
    const bool isFolder = r.kind == ResultRow::kFolder;
    const std::uint32_t kindColour = isFolder ? kColourFolder : kColourFile;
    if (column == NameColumn || column == SearchForEntry)
        return SearchForEntryColour(r.entry, isFolder);
    if (!isFolder && column == SizeSubItem && r.size > kLargestBlueSize)
        return kColourFolder;
    return kindColour;
}

// With no explicit texts or colours, the record decides. Otherwise the cells do: an empty row text
// means a spacer, and the Date cell's colour tells file from folder, so a row whose Date cell was
// set to the folder colour reports Folder.
RowKind ResultListModel::Kind(int row) const {
    if (row < 0 || row >= RowCount())
        return RowKind::Other;
    const ResultRow& r = Row(row);
    if (!r.extra) {
        // No text or colour set explicitly: the row's own kind is what its cells show.
        if (r.name.isEmpty())
            return RowKind::Spacer;
        return r.kind == ResultRow::kFolder ? RowKind::Folder
               : r.kind == ResultRow::kFile ? RowKind::File
                                            : RowKind::Other;
    }
    if (RowText(row).isEmpty())
        return RowKind::Spacer;
    switch (CellColour(row, DateSubItem)) {
        case kColourFile:
            return RowKind::File;
        case kColourFolder:
            return RowKind::Folder;
        default:
            return RowKind::Other;
    }
}

QString ResultListModel::CellToolTip(int row, int column) const {
    if (row < 0 || row >= RowCount())
        return {};
    const ResultRow& r = Row(row);
    if (r.kind == ResultRow::kSpacer)
        return {};
    return CellToolTipText(column, r.kind == ResultRow::kFolder);
}

// Only rows flagged kExpertToolTip have a row tooltip, which is their own tooltip text if set, or
// else their full path.
QString ResultListModel::RowToolTip(int row) const {
    if (row < 0 || row >= RowCount())
        return {};
    const ResultRow& r = Row(row);
    if (!(r.flags & ResultRow::kExpertToolTip))
        return {};
    if (r.extra && !r.extra->toolTip.isEmpty())
        return r.extra->toolTip;
    return FullPath(row);
}

// The row must be valid. The record's size is used unless the Size cell has its own text or the
// row has no date. The cell's digits are then read and everything else is skipped, so "1,234,567"
// gives 1234567 and "12.5 KB" gives 125. An empty cell gives false.
bool ResultListModel::SizeValue(int row, qint64& size) const {
    const ResultRow& r = Row(row);
    if (!HasExplicitCell(r, SizeSubItem) && !(r.flags & ResultRow::kNoDate)) {
        size = r.size;
        return true;
    }
    // A Size cell given its text: its digits, the locale's group separators skipped.
    const QString text = CellText(row, SizeSubItem);
    if (text.isEmpty())
        return false;
    qint64 value = 0;
    for (const QChar ch : text) {
        if (ch.isDigit())
            value = value * 10 + ch.digitValue();
    }
    size = value;
    return true;
}

// Worked out once and kept while totalKnown_ stays set. Only rows whose Kind is File are counted.
qint64 ResultListModel::TotalFileSize() const {
    if (!totalKnown_) {
        qint64 total = 0;
        for (int row = 0; row < RowCount(); ++row) {
            qint64 size = 0;
            if (Kind(row) == RowKind::File && SizeValue(row, size))
                total += size;
        }
        total_ = total;
        totalKnown_ = true;
    }
    return total_;
}

// Out-of-range rows and spacers have no path; a folder row's path is its folder's own path.
QString ResultListModel::FullPath(int row) const {
    if (row < 0 || row >= RowCount())
        return {};
    const ResultRow& r = Row(row);
    if (r.kind == ResultRow::kSpacer)
        return {};
    const ResultFolder& f = folders_[r.folder];
    return r.kind == ResultRow::kFolder ? f.path : JoinPath(f.path, r.name);
}

// The name lives in the record; any other column becomes an explicit cell, replacing one already
// set. These four columns feed FindListedObject's keys or its checks, so a change to any of them
// drops both indexes.
void ResultListModel::SetCellText(int row, int column, const QString& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kListColumnCount)
        return;
    ResultRow& r = MutableRow(row);
    if (column == NameColumn) {
        r.name = text;
    } else {
        auto& cells = r.EnsureExtra().cells;
        auto it = std::find_if(cells.begin(), cells.end(),
                               [&](const auto& c) { return c.first == column; });
        if (it != cells.end()) {
            it->second = text;
        } else {
            cells.emplace_back(column, text);
        }
    }
    if (column == PathNameSubItem || column == PathNameLengthSubItem ||
        column == ShortPathSubItem || column == NameColumn) {
        InvalidateIndex();
    }
    // Rows not yet shown get no signal; the views read them when FlushPending announces them.
    if (row < shown_)
        emit dataChanged(index(row, column), index(row, column));
}

// An explicit colour replaces one set before and overrides the computed colour in CellColour.
void ResultListModel::SetCellColour(int row, int column, std::uint32_t bgr) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kListColumnCount)
        return;
    auto& colours = MutableRow(row).EnsureExtra().colours;
    auto it = std::find_if(colours.begin(), colours.end(),
                           [&](const auto& c) { return c.first == column; });
    if (it != colours.end()) {
        it->second = bgr;
    } else {
        colours.emplace_back(column, bgr);
    }
    if (row < shown_)
        emit dataChanged(index(row, column), index(row, column), {Qt::ForegroundRole});
}

// Compares whole two-digit tokens: entry 3 matches "01 03" but not "13".
bool ResultListModel::HasSearchForEntry(int row, int entry) const {
    if (row < 0 || row >= RowCount())
        return false;
    // Read from the cell so a text set explicitly counts too.
    const QString wanted = TwoDigits(entry);
    const auto parts = CellText(row, SearchForEntry).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.contains(wanted);
}

// A row that already lists the entry is left as it is.
void ResultListModel::AddSearchForEntry(int row, int entry) {
    if (row < 0 || row >= RowCount() || HasSearchForEntry(row, entry))
        return;
    ResultRow& r = MutableRow(row);
    bool explicitCell = false;
    // When the Search For Entry cell has explicit text, the entry is appended to that text, since
    // the explicit text hides the record's entries.
    if (r.extra) {
        for (auto& [c, text] : r.extra->cells) {
            if (c == SearchForEntry) {
                text += QLatin1Char(' ') + TwoDigits(entry);
                explicitCell = true;
            }
        }
    }
    if (!explicitCell) {
        // Entries 0 to 255 fit the byte list; any other entry turns the cell's current text, plus
        // this entry, into explicit text.
        if (entry >= 0 && entry <= 255) {
            r.EnsureExtra().moreEntries.push_back(std::uint8_t(entry));
        } else {
            SetCellText(row, SearchForEntry,
                        CellText(row, SearchForEntry) + QLatin1Char(' ') + TwoDigits(entry));
        }
    }
    if (row < shown_)
        emit dataChanged(index(row, SearchForEntry), index(row, SearchForEntry));
}

// -1 makes the next FindListedObject rebuild the index from row 0.
void ResultListModel::InvalidateIndex() {
    shortIndex_.clear();
    fullIndex_.clear();
    indexedShort_ = -1;
    indexedFull_ = -1;
}

bool HasExplicitCell(const ResultRow& r, int column) {
    if (!r.extra)
        return false;
    for (const auto& cell : r.extra->cells) {
        if (cell.first == column)
            return true;
    }
    return false;
}

namespace {

// folder + "/" + name equals `text`, without making the joined text.
bool JoinedEquals(const QString& folder, const QString& name, const QString& text) {
    // Example: folder "C:/a", name "b.txt" and text "C:/a/b.txt" give length 4 + 1 + 5 = 10, and
    // text[4] is '/', so they match. A folder ending in '/' adds no separator.
    const bool slash = folder.endsWith(QLatin1Char('/'));
    const qsizetype length = folder.size() + (slash ? 0 : 1) + name.size();
    if (text.size() != length || !text.startsWith(folder) || !text.endsWith(name))
        return false;
    return slash || text[folder.size()] == QLatin1Char('/');
}

}  // namespace

// The row must be valid. An explicit Path\Name Length cell gives its leading number; otherwise the
// length is that of folder, '/', and name, for example 4 + 1 + 5 = 10 for "C:/a" and "b.txt".
int ResultListModel::ListedLength(int row) const {
    const ResultRow& r = Row(row);
    if (HasExplicitCell(r, PathNameLengthSubItem))
        return LeadingNumber(CellText(row, PathNameLengthSubItem));
    const ResultFolder& f = folders_[r.folder];
    if (r.kind == ResultRow::kFolder)
        return int(f.path.size());
    return int(f.path.size() + (f.path.endsWith(QLatin1Char('/')) ? 0 : 1) + r.name.size());
}

// File rows without an explicit cell are compared piece by piece; folder rows and explicit cells
// compare the full cell text.
bool ResultListModel::CellEquals(int row, int column, const QString& text) const {
    const ResultRow& r = Row(row);
    if (HasExplicitCell(r, column) || r.kind == ResultRow::kFolder)
        return CellText(row, column) == text;
    const ResultFolder& f = folders_[r.folder];
    if (column == ShortPathSubItem)
        return JoinedEquals(f.shortPath, r.name, text);
    return JoinedEquals(f.path, r.name, text);  // cell 9 of a file row without its own text
}

// Returns the lowest listed row whose short form and listed length match (or whose full Path\Name
// matches), or -1. Each index is extended only over rows added since its last use, until
// InvalidateIndex starts it again at row 0.
int ResultListModel::FindListedObject(int pathNameLength, const QString& shortPathName,
                                      const QString& pathName, bool byFullPath) const {
    auto& hash = byFullPath ? fullIndex_ : shortIndex_;
    int& indexed = byFullPath ? indexedFull_ : indexedShort_;
    if (indexed < 0)
        indexed = 0;
    // Bring the index up to the rows appended since the last look-up.
    hash.reserve(RowCount());
    for (; indexed < RowCount(); ++indexed) {
        // Spacer records, and any slot with kSpacerBit set, are never indexed.
        if (order_[size_t(indexed)] & kSpacerBit)
            continue;
        if (byFullPath) {
            hash.insert(FullKey(CellText(indexed, PathNameSubItem)), indexed);
        } else {
            hash.insert(ShortKey(ListedLength(indexed), CellText(indexed, ShortPathSubItem)),
                        indexed);
        }
    }
    const quint64 key = byFullPath ? FullKey(pathName) : ShortKey(pathNameLength, shortPathName);
    int first = -1;
    // Several rows can share a key, so every entry with this key is visited. Rows above a match
    // already found are skipped, and every candidate is checked against the real text, since
    // hashes collide.
    for (auto it = hash.constFind(key); it != hash.cend() && it.key() == key; ++it) {
        const int row = it.value();
        if ((first >= 0 && row > first) || Row(row).kind == ResultRow::kSpacer)
            continue;
        if (RowText(row).isEmpty())
            continue;
        const bool match = byFullPath ? CellEquals(row, PathNameSubItem, pathName)
                                      : ListedLength(row) == pathNameLength &&
                                            CellEquals(row, ShortPathSubItem, shortPathName);
        if (match)
            first = row;
    }
    return first;
}

// Rows appended but not yet flushed are not counted, so the views never ask for them.
int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

// Tooltips fall back from the cell's own tooltip to the row's, and then to the list's.
QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ || index.column() >= kListColumnCount)
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return CellText(row, column);
        case Qt::ForegroundRole:
            return QBrush(ColourFromBgr(CellColour(row, column)));
        case Qt::ToolTipRole: {
            QString tip = CellToolTip(row, column);
            if (tip.isEmpty())
                tip = RowToolTip(row);
            if (tip.isEmpty())
                tip = listToolTip_;
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        default:
            return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return ColumnHeader(section);
    return {};
}

// The row test keeps order_ from being read for rows the views have not been told of.
Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Spacer rows are never selected.
    if (index.row() < shown_ && (order_[size_t(index.row())] & kSpacerBit)) {
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// An estimate, not a measure. Each record with extra data counts as a fixed size plus 64 bytes
// whatever it holds, path characters count two bytes each (QString is UTF-16), and each hash entry
// counts a fixed amount.
std::size_t ResultListModel::ApproximateBytes() const {
    std::size_t bytes =
        store_.capacity() * sizeof(ResultRow) + order_.capacity() * sizeof(std::uint32_t);
    for (const auto& r : store_) {
        if (r.extra)
            bytes += sizeof(ResultRow::Extra) + 64;
    }
    for (const auto& f : folders_) {
        bytes += sizeof(ResultFolder) +
                 size_t(f.path.size() + f.shortPath.size() + f.altPath.size()) * 2;
    }
    bytes += size_t(folderIndex_.size()) * 48;
    bytes += nameGroupOfRank_.capacity() * sizeof(std::uint32_t);
    bytes += yearRanks_.capacity() * sizeof(QString) + size_t(yearRankIndex_.size()) * 48;
    bytes += size_t(shortIndex_.size() + fullIndex_.size()) * 32;
    return bytes;
}

}  // namespace korvane
