#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Format.h"
#include "results/CellProvider.h"

class QTimer;

namespace korvane {

// The result list's columns: column 0 is the row's own text (the name), 1 to 26 its cells. The
// index is also the sort key and the index of the sort-by choice.
enum ListColumn : int {
    NameColumn = 0,
    SizeSubItem = 1,
    DateSubItem = 2,
    TypeSubItem = 3,
    ExtSubItem = 4,
    VersionSubItem = 5,
    ExeTypeSubItem = 6,
    OSSubItem = 7,
    PathSubItem = 8,
    PathNameSubItem = 9,
    AttributesSubItem = 10,
    PathNameNoSrchSubItem = 11,
    TargetPathOfLinkSubItem = 12,
    TargetArgumentsOfLink = 13,
    WorkingDirOfLinkSubItem = 14,
    HotKeyOfLink = 15,
    WindowStyleOfLink = 16,
    DescriptionOfLink = 17,
    IconPathNameOfLinkSubItem = 18,
    PathNameLengthSubItem = 19,
    FilesInFolder = 20,
    FoldersInFolder = 21,
    PathLevels = 22,
    YRYearRank = 23,
    SearchForEntry = 24,
    ShortPathSubItem = 25,
    SearchFolderIndexSubItem = 26,
};
constexpr int kListColumnCount = 27;
constexpr int intColumnCount = 26;       // sub-item columns
constexpr int intLastOptionColumn = 24;  // last column the user can show or hide

// Colours as the list stores them, 0x00BBGGRR.
constexpr std::uint32_t kColourFile = 0xFF0000;    // blue
constexpr std::uint32_t kColourFolder = 0x0000FF;  // red
constexpr std::uint32_t kColourBlack = 0x000000;

// The column key ("SizeSubItem"; empty for column 0), header text and default width in twips.
QString ColumnKey(int column);
QString ColumnHeader(int column);
int DefaultColumnWidth(int column);

// Colour of the row text and the Search For Entry cell for a 1-based Search-For entry.
std::uint32_t SearchForEntryColour(int entry, bool isFolder);

// What a reader can tell of a row: only from its text (empty: spacer) and its Date cell colour.
enum class RowKind : std::uint8_t { Spacer, File, Folder, Other };

// One row as the list stores it: values, not texts. The cell texts are made when asked for
// (ResultListModel::CellText), so 250,000 rows stay small.
struct ResultRow {
    enum Kind : std::uint8_t { kFile, kFolder, kSpacer };
    enum Flag : std::uint8_t {
        kNoAttributes = 1,   // the attribute letters were not read (cell 10 empty)
        kNoDate = 2,         // cell 2 empty (a playlist entry whose file is missing)
        kExpertToolTip = 4,  // the row carries its own tool tip (Expert Mode when it was added)
    };

    // Rare values that most rows do not have; allocated only when needed.
    struct Extra {
        std::vector<std::uint8_t> moreEntries;       // further Search-For entries of cell 24
        std::vector<std::pair<int, QString>> cells;  // cell texts set explicitly (win over rules)
        std::vector<std::pair<int, std::uint32_t>> colours;  // cell colours set explicitly
        QString toolTip;  // row tool tip when not the path and name
    };

    QString name;              // row text; empty for a spacer row
    std::uint32_t folder = 0;  // index into the model's folder table
    // The row's place in name order, kept by the model between sorts (see NameOrderKnown).
    mutable std::uint32_t nameRank = 0;
    qint64 size = 0;             // bytes (files); folder rows: files count
    qint64 date = 0;             // seconds since the epoch (UTC)
    std::uint32_t typeText = 0;  // interned texts of the costly cells, 0 = empty (see cellsWanted)
    std::uint32_t versionText = 0;
    std::uint32_t exeText = 0;
    std::uint32_t osText = 0;
    std::int32_t foldersCount = 0;  // folder rows: subfolders directly inside
    std::uint16_t attributes = 0;   // AttribBit values
    std::uint16_t searchFolderIndex = 0;
    std::uint16_t relativeCut = 0;  // characters of cell 9 (or 25) before the relative path
    std::uint8_t entry = 1;         // first Search-For entry that found the object
    std::uint8_t kind = kFile;
    std::uint8_t flags = 0;
    bool relativeFromShort = false;  // cell 11 is cut from cell 25 instead of cell 9
    // The cell providers (by their place in the model) that fill cells of this row on demand,
    // and those that have filled them.
    std::uint8_t cellsWanted = 0;
    std::uint8_t cellsProvided = 0;
    // The Year-Rank cell once worked out, so a second sort on it reads it instead of matching
    // the name again: up to eight ASCII characters packed (first in the low byte, 0 for the
    // empty cell), or kYearRankListed plus an index into the model's list for any other text.
    static constexpr std::uint64_t kYearRankUnknown = ~std::uint64_t(0);
    static constexpr std::uint64_t kYearRankListed = std::uint64_t(1) << 63;
    mutable std::uint64_t yearRank = kYearRankUnknown;
    std::unique_ptr<Extra> extra;

    Extra& EnsureExtra();
};

// Whether a cell was given its text explicitly (it then wins over the cell's rule).
bool HasExplicitCell(const ResultRow& row, int column);

// A folder the rows point at: one shared record per folder instead of a path in every row.
struct ResultFolder {
    QString path;       // long form, no trailing "/"
    QString shortPath;  // the form handed to the listing (short form where it differs)
    QString altPath;    // shown in place of path when path is over the limit (else empty)
    // MakeYearRank of the path, the Year-Rank of its rows whose names give none; worked out once.
    mutable QString pathYearRank;
    mutable bool pathYearRankKnown = false;
};

// The result list's model: the only store of a search's result. Readers (selection, grouping,
// sorting, list writers, the version sort) read cell texts through CellText, which gives every
// cell exactly as the list shows it; the row kind through Kind.
//
// Rows are added through AppendRow and become visible to views in batches (one insert
// notification per batch, flushed when the event loop runs or by FlushPending); CellText, Kind
// and RowCount see pending rows at once.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ResultListModel(QObject* parent = nullptr);
    ~ResultListModel() override;

    // The separators of the number and date patterns.
    void SetLocale(const FormatLocale& locale) { locale_ = locale; }
    const FormatLocale& Locale() const { return locale_; }

    // ---- rows
    int RowCount() const { return static_cast<int>(order_.size()); }  // pending rows included
    std::uint32_t InternFolder(const QString& path, const QString& shortPath,
                               const QString& altPath = {});
    const ResultFolder& Folder(std::uint32_t index) const { return folders_[index]; }
    std::uint32_t InternText(const QString& text);  // 0 for the empty text
    const QString& InternedText(std::uint32_t index) const { return texts_[index]; }

    // Adds one row (pending until the next flush); returns its row number.
    int AppendRow(ResultRow&& row);
    // Adds many rows with one insert notification.
    void AppendRows(std::vector<ResultRow>&& rows);
    // Shows the pending rows to the views (one insert notification).
    void FlushPending();
    // Empties the list.
    void Clear();
    // Removes the rows at the given row numbers (any order).
    void RemoveRowsAt(std::vector<int> rowNumbers);
    // Rebuilds the list in a new order: each entry is a current row number, or -1 for a new
    // spacer row. Rows not named are dropped. While every file and folder row stays, the views
    // are told of a new layout (spacer rows added or taken at the end); else of a reset.
    void Rearrange(const std::vector<int>& order);
    // Inserts one spacer row before `row`.
    void InsertSpacerRow(int row);
    // Removes every spacer row.
    void RemoveSpacerRows();

    const ResultRow& Row(int row) const {
        const std::uint32_t slot = order_[static_cast<size_t>(row)];
        return slot == kSpacerSlot ? SpacerRow() : store_[slot & ~kSpacerBit];
    }
    ResultRow& MutableRow(int row);

    // ---- what readers use
    QString CellText(int row, int column) const;
    QString RowText(int row) const { return CellText(row, NameColumn); }
    std::uint32_t CellColour(int row, int column) const;  // 0x00BBGGRR
    RowKind Kind(int row) const;
    QString CellToolTip(int row, int column) const;  // empty when the cell has none
    QString RowToolTip(int row) const;               // empty outside Expert Mode
    // The sum of the sizes of every file row (a row with text and a blue Date cell) whose Size
    // cell is not empty, as lblTotalSize shows it; kept between changes of the rows.
    qint64 TotalFileSize() const;

    // Changes whenever a row is added, removed, moved or changed: what was worked out from the
    // rows in list order is current while this stays the same.
    std::uint64_t ChangeCount() const { return changeCount_; }

    // The full path and name of a file or folder row (cell 9 unless over the limit: the long
    // path the row stands for).
    QString FullPath(int row) const;

    // Sets a cell's text or colour explicitly; it wins over the cell's rule from then on.
    void SetCellText(int row, int column, const QString& text);
    void SetCellColour(int row, int column, std::uint32_t bgr);
    // Adds a Search-For entry to cell 24 unless it is there already.
    void AddSearchForEntry(int row, int entry);
    bool HasSearchForEntry(int row, int entry) const;

    // The tool tip of the whole list (shown where a row has none of its own).
    void SetListToolTip(const QString& text) { listToolTip_ = text; }
    const QString& ListToolTip() const { return listToolTip_; }

    // ---- cells worked out on demand
    // Adds a provider of costly cells (not owned; RemoveCellProvider before it goes). A column
    // belongs to the provider added last for it. At most eight.
    void AddCellProvider(CellProvider* provider);
    void RemoveCellProvider(CellProvider* provider);
    // The providers that fill cells of a row being added (ResultRow::cellsWanted).
    std::uint8_t WantedCells(const ProvidedRow& row) const;
    // True while a costly cell of a row is still to be worked out (reading it would do that).
    bool CellPending(int row, int column) const;

    // ---- name order kept between sorts
    // True while every row's nameRank is its place in name order: folded name, then the name
    // as written, then the folder's path (equal places for the same name in the same folder).
    // Adding rows or changing one (MutableRow) ends it; removing and rearranging rows keep it.
    bool NameOrderKnown() const { return nameOrderKnown_; }
    // Keeps the places (`rankOfRow` by row number; spacer rows skipped) and, for each place,
    // the number of its group of equal folded names, ascending with the places.
    void KeepNameOrder(const std::vector<std::uint32_t>& rankOfRow,
                       std::vector<std::uint32_t> groupOfRank) const;
    std::uint32_t NameRank(int row) const { return Row(row).nameRank; }
    std::uint32_t NameGroup(int row) const { return nameGroupOfRank_[Row(row).nameRank]; }

    // Year-Rank limit (the current year + 20 unless set).
    void SetYearLimit(int limit);
    int YearLimit() const { return intYearLimit_; }

    // Duplicate look-up across Search-For entries: the first row whose cell 19 starts with
    // `pathNameLength` and whose cell 25 equals `shortPathName`; or, with `byFullPath`, whose
    // cell 9 equals `pathName`. -1 when none. Backed by a hash index built on first use and
    // kept up to date while rows are appended.
    int FindListedObject(int pathNameLength, const QString& shortPathName, const QString& pathName,
                         bool byFullPath) const;

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Bytes the rows and folder records hold, beyond the names' own characters (benchmarks).
    std::size_t ApproximateBytes() const;

private:
    QString ComputedCellText(const ResultRow& row, int column) const;
    // Fills the cells of provider `slot` of a row the first time one of them is read. They are
    // what the file says, kept once known: filling them changes nothing a reader saw before.
    void ProvideCells(int row, int slot) const;
    QString YearRankOf(const ResultRow& row) const;
    void ForgetYearRanks();
    QString CountText(qint64 count) const;
    int ListedLength(int row) const;  // the number cell 19 starts with
    bool CellEquals(int row, int column, const QString& text) const;
    void InvalidateIndex();
    void ScheduleFlush();

    static const ResultRow& SpacerRow();
    // A spacer row in the order: kSpacerSlot, or a record of its own marked with kSpacerBit.
    static constexpr std::uint32_t kSpacerBit = 0x80000000u;
    static constexpr std::uint32_t kSpacerSlot = 0xFFFFFFFFu;
    bool SizeValue(int row, qint64& size) const;
    void StoreInListOrder();
    void RowsChanged() {
        totalKnown_ = false;
        ++changeCount_;
    }

    // The rows as stored, in the order they were added, and the list's order over them: a place
    // in the storage for each row, kSpacerSlot for a spacer row. Sorting and grouping rebuild
    // the order only.
    std::vector<ResultRow> store_;
    std::vector<std::uint32_t> order_;
    int shown_ = 0;  // rows the views know of
    mutable qint64 total_ = 0;
    mutable bool totalKnown_ = false;
    std::uint64_t changeCount_ = 0;
    std::vector<ResultFolder> folders_;
    QHash<QString, std::uint32_t> folderIndex_;
    std::uint32_t lastFolder_ = std::uint32_t(-1);
    std::vector<QString> texts_;
    QHash<QString, std::uint32_t> textIndex_;
    FormatLocale locale_;
    QString listToolTip_;
    int intYearLimit_ = 0;
    mutable bool nameOrderKnown_ = false;
    mutable std::vector<std::uint32_t> nameGroupOfRank_;
    // The Year-Rank cells that do not pack into a row (see ResultRow::yearRank).
    mutable std::vector<QString> yearRanks_;
    mutable QHash<QString, std::uint32_t> yearRankIndex_;
    QTimer* flushTimer_ = nullptr;
    static constexpr int kMaxCellProviders = 8;
    std::array<CellProvider*, kMaxCellProviders> providers_{};
    std::array<std::int8_t, kListColumnCount> columnProvider_{};  // -1: a column of its own

    // Duplicate index: hash of (length, cell 25) and of cell 9 -> row numbers.
    mutable QMultiHash<quint64, int> shortIndex_;
    mutable QMultiHash<quint64, int> fullIndex_;
    mutable int indexedShort_ = -1;  // rows indexed so far; -1: no index built
    mutable int indexedFull_ = -1;
};

}  // namespace korvane
