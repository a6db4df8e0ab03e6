/*
 * Turns colours packed as blue-green-red words into QColor, picks the colour of a row that matches
 * a search entry by whether the row is a folder, and gives each result row an extra record that is
 * only allocated when first needed. ResultListModel is a QAbstractTableModel, so Qt views read the
 * result list through it.
 */
#include "app/ResultList.h"

#include <QTimer>

namespace korvane {

QColor ColourFromBgr(std::uint32_t bgr) {
    // The low byte is red, the next green, the third blue; the top byte is dropped. 0x00FF0000
    // gives (0, 0, 255), pure blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString ColumnKey(int) {
    return {};
}
QString ColumnHeader(int) {
    return {};
}
int DefaultColumnWidth(int) {
    return 0;
}
std::uint32_t SearchForEntryColour(int, bool isFolder) {
    // A folder row gets kColourFolder, any other row kColourFile.
    return isFolder ? kColourFolder : kColourFile;
}

ResultRow::Extra& ResultRow::EnsureExtra() {
    // Created on the first call only; every later call returns the same record, so its fields
    // persist across calls.
    if (!extra)
        extra = std::make_unique<Extra>();
    return *extra;
}

// The parent takes ownership through Qt's object tree.
ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {}
ResultListModel::~ResultListModel() = default;

std::uint32_t ResultListModel::InternFolder(const QString&, const QString&, const QString&) {
    return 0;
}
std::uint32_t ResultListModel::InternText(const QString&) {
    return 0;
}
int ResultListModel::AppendRow(ResultRow&&) {
    return -1;
}
void ResultListModel::AppendRows(std::vector<ResultRow>&&) {}
void ResultListModel::FlushPending() {}
void ResultListModel::Clear() {}
void ResultListModel::RemoveRowsAt(std::vector<int>) {}
void ResultListModel::Rearrange(const std::vector<int>&) {}
void ResultListModel::InsertSpacerRow(int) {}
void ResultListModel::RemoveSpacerRows() {}
QString ResultListModel::CellText(int, int) const {
    return {};
}
std::uint32_t ResultListModel::CellColour(int, int) const {
    return kColourBlack;
}
RowKind ResultListModel::Kind(int) const {
    return RowKind::Spacer;
}
QString ResultListModel::CellToolTip(int, int) const {
    return {};
}
QString ResultListModel::RowToolTip(int) const {
    return {};
}
QString ResultListModel::FullPath(int) const {
    return {};
}
void ResultListModel::SetCellText(int, int, const QString&) {}
void ResultListModel::SetCellColour(int, int, std::uint32_t) {}
void ResultListModel::AddSearchForEntry(int, int) {}
bool ResultListModel::HasSearchForEntry(int, int) const {
    return false;
}
int ResultListModel::FindListedObject(int, const QString&, const QString&, bool) const {
    return -1;
}
int ResultListModel::rowCount(const QModelIndex&) const {
    return 0;
}
int ResultListModel::columnCount(const QModelIndex&) const {
    return 0;
}
QVariant ResultListModel::data(const QModelIndex&, int) const {
    return {};
}
QVariant ResultListModel::headerData(int, Qt::Orientation, int) const {
    return {};
}
Qt::ItemFlags ResultListModel::flags(const QModelIndex&) const {
    return {};
}
std::size_t ResultListModel::ApproximateBytes() const {
    return 0;
}
QString ResultListModel::ComputedCellText(const ResultRow&, int) const {
    return {};
}
QString ResultListModel::YearRankOf(const ResultRow&) const {
    return {};
}
void ResultListModel::IndexRow(int) const {}
void ResultListModel::InvalidateIndex() {}
void ResultListModel::ScheduleFlush() {}

}  // namespace korvane
