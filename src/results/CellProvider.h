#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace korvane {

// The object of a row, as a provider of cells is told of it.
struct ProvidedRow {
    const QString& name;           // the row's text
    const QString& path;           // full path and name (folder rows: the folder's own path)
    const QString& shortPathName;  // the form a look-up uses (cell 25)
    bool isFolder = false;
};

// The cells of one row a provider worked out: (column, text); a column left out stays empty.
using ProvidedCells = std::vector<std::pair<int, QString>>;

// A source of cells that cost a read of the file or a look-up in a database (the Type, Version,
// OS and Exe Type columns here; a higher floor may add its own, such as the shortcut columns).
// The list asks it the first time one of its cells of a row is needed — shown, sorted on,
// compared, written to a list — and keeps the answer in the row, so a search never pays for
// cells nobody looks at. Used on the user-interface thread only.
class CellProvider {
public:
    virtual ~CellProvider() = default;
    // The columns it fills.
    virtual std::vector<int> Columns() const = 0;
    // Whether a row being added gets these cells at all. Decided once, as the row is added: a
    // cell of a column that was hidden then stays empty, as it always has.
    virtual bool WantsRow(const ProvidedRow& row) const = 0;
    // The row's cells.
    virtual void ProvideCells(const ProvidedRow& row, ProvidedCells& cells) = 0;
};

}  // namespace korvane
