#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

#include "results/CellProvider.h"

namespace korvane {

struct OptionSettings;

// The desktop's type names of files, looked up by name as GetTypeName does, but once per
// extension: a name that only a plain "*.ext" pattern of the type database can match has the
// type of its extension. Names some other pattern could match (whole names such as
// "CMakeLists.txt", "README*", "*.tar.gz", "*.so.[0-9]*") are looked up on their own.
class TypeNameCache {
public:
    // The type name of a file so named; empty when the name says nothing.
    QString TypeName(const QString& name);

private:
    struct Pattern {
        QByteArray glob;     // lower-cased, for fnmatch
        QByteArray literal;  // its longest run without wildcards: a name without it cannot match
    };
    void Load();
    // True when a pattern other than a plain "*.ext" could match the name.
    bool NeedsOwnLookUp(const QString& name) const;

    bool loaded_ = false;
    QSet<QByteArray> wholeNames_;                         // lower-cased names a type claims whole
    QHash<QByteArray, std::vector<QByteArray>> endings_;  // last extension -> "*.x.ext" endings
    std::vector<Pattern> others_;
    QHash<QString, QString> byExtension_;
};

// The Type cell of a file: its type name, else its extension and " File" for an extension of one
// to five characters, "  Unknown" for a name without extension, else empty.
QString TypeCellOfFile(const QString& name, TypeNameCache& cache);

// The Type column of file rows added while it was shown.
class TypeNameCells : public CellProvider {
public:
    explicit TypeNameCells(const OptionSettings& options) : options_(options) {}
    std::vector<int> Columns() const override;
    bool WantsRow(const ProvidedRow& row) const override;
    void ProvideCells(const ProvidedRow& row, ProvidedCells& cells) override;

private:
    const OptionSettings& options_;
    TypeNameCache cache_;
};

// The Version and OS columns (one read of the version record fills both) of file rows added
// while either was shown.
class VersionCells : public CellProvider {
public:
    explicit VersionCells(const OptionSettings& options) : options_(options) {}
    std::vector<int> Columns() const override;
    bool WantsRow(const ProvidedRow& row) const override;
    void ProvideCells(const ProvidedRow& row, ProvidedCells& cells) override;

private:
    const OptionSettings& options_;
};

// The Exe Type column of file rows added while it was shown.
class ExeTypeCells : public CellProvider {
public:
    explicit ExeTypeCells(const OptionSettings& options) : options_(options) {}
    std::vector<int> Columns() const override;
    bool WantsRow(const ProvidedRow& row) const override;
    void ProvideCells(const ProvidedRow& row, ProvidedCells& cells) override;

private:
    const OptionSettings& options_;
};

}  // namespace korvane
