/*
 * Supplies the costly cells of file rows: Type through a cache of type names kept per extension,
 * Version and OS from one read of a program's version record, and Exe Type. TypeNameCache loads
 * the MIME database's glob patterns on first use and sorts them into whole names, multi-part
 * endings keyed by the last extension, and other globs. It then decides for each name whether the
 * type can come from its extension's cached answer or must be looked up on its own by GetTypeName.
 */
#include "results/CostlyCells.h"

#include <QMimeDatabase>

#include <fnmatch.h>

#include "results/ExeInfo.h"
#include "results/ResultList.h"
#include "results/ResultRows.h"
#include "state/OptionSettings.h"

namespace korvane {

namespace {

// "[" counts as a wildcard because fnmatch reads a bracket as a character class.
bool HasWildcard(const QString& pattern) {
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('*') || ch == QLatin1Char('?') || ch == QLatin1Char('['))
            return true;
    }
    return false;
}

// The longest run of a pattern that every name it matches holds as it stands.
QByteArray LongestLiteral(const QByteArray& glob) {
    // For "*.so.[0-9]*" the runs are ".so." and then nothing, since a bracket class is skipped to
    // its "]", so the result is ".so.".
    QByteArray best;
    QByteArray run;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const char ch = glob[i];
        if (ch == '*' || ch == '?' || ch == '[') {
            if (run.size() > best.size())
                best = run;
            run.clear();
            if (ch == '[') {
                while (i < glob.size() && glob[i] != ']')
                    ++i;
            }
            continue;
        }
        run += ch;
    }
    return run.size() > best.size() ? run : best;
}

bool IsAscii(const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString LookUpTypeName(const QString& name) {
    return GetTypeName(name);
}

}  // namespace

void TypeNameCache::Load() {
    loaded_ = true;
    const QMimeDatabase database;
    for (const QMimeType& type : database.allMimeTypes()) {
        for (const QString& pattern : type.globPatterns()) {
            const QString lower = pattern.toLower();
            if (!HasWildcard(lower)) {
                wholeNames_.insert(lower.toUtf8());
                continue;
            }
            // "*.tar.gz" files ".tar.gz" under "gz"; a plain "*.txt" has no dot after its "*." and
            // stores nothing, since the extension alone decides for it.
            if (lower.startsWith(QLatin1String("*.")) && !HasWildcard(lower.mid(2))) {
                const QString rest = lower.mid(2);
                const int dot = rest.lastIndexOf(QLatin1Char('.'));
                if (dot >= 0)
                    endings_[rest.mid(dot + 1).toUtf8()].push_back(lower.mid(1).toUtf8());
                continue;  // a plain "*.ext": the extension decides
            }
            const QByteArray glob = lower.toUtf8();
            others_.push_back({glob, LongestLiteral(glob)});
        }
    }
}

bool TypeNameCache::NeedsOwnLookUp(const QString& name) const {
    if (!IsAscii(name))
        return true;  // the patterns are compared as bytes here: leave such names to the database
    // Example: "archive.tar.gz" finds the endings stored under "gz", holds ".tar.gz" and is looked
    // up on its own.
    const QByteArray lower = name.toLower().toLatin1();
    if (wholeNames_.contains(lower))
        return true;
    const qsizetype dot = lower.lastIndexOf('.');
    if (dot >= 0) {
        const auto endings = endings_.constFind(lower.mid(dot + 1));
        if (endings != endings_.cend()) {
            for (const QByteArray& ending : *endings) {
                if (lower.endsWith(ending))
                    return true;
            }
        }
    }
    for (const Pattern& pattern : others_) {
        // The cheap test for the literal comes first, so fnmatch only runs on names that could
        // match at all.
        if (lower.contains(pattern.literal) &&
            ::fnmatch(pattern.glob.constData(), lower.constData(), 0) == 0) {
            return true;
        }
    }
    return false;
}

QString TypeNameCache::TypeName(const QString& name) {
    if (!loaded_)
        Load();
    // A name without a dot, or one a special pattern might claim, is looked up every time and
    // never cached.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || NeedsOwnLookUp(name))
        return LookUpTypeName(name);
    const QString extension = name.mid(dot + 1);
    // The cache key keeps the extension's case, so "A.TXT" and "b.txt" are cached under separate
    // keys.
    const auto known = byExtension_.constFind(extension);
    if (known != byExtension_.cend())
        return *known;
    const QString typeName = LookUpTypeName(name);
    byExtension_.insert(extension, typeName);
    return typeName;
}

QString TypeCellOfFile(const QString& name, TypeNameCache& cache) {
    // "notes.md" with no type name gives "md File"; an extension of six or more characters with no
    // type name gives an empty cell; a name ending in "." has an empty extension and gives "
    // Unknown".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    if (extension.isEmpty())
        return QStringLiteral("  Unknown");
    const QString typeName = cache.TypeName(name);
    if (typeName.isEmpty() && extension.size() <= 5)
        return extension + QStringLiteral(" File");
    return typeName;
}

std::vector<int> TypeNameCells::Columns() const {
    return {TypeSubItem};
}

bool TypeNameCells::WantsRow(const ProvidedRow& row) const {
    // Folders never get a Type cell, and neither do rows added while the column was hidden.
    return !row.isFolder && options_.blnListItems[TypeSubItem];
}

void TypeNameCells::ProvideCells(const ProvidedRow& row, ProvidedCells& cells) {
    cells.emplace_back(TypeSubItem, TypeCellOfFile(row.name, cache_));
}

std::vector<int> VersionCells::Columns() const {
    return {VersionSubItem, OSSubItem};
}

bool VersionCells::WantsRow(const ProvidedRow& row) const {
    return !row.isFolder &&
           (options_.blnListItems[VersionSubItem] || options_.blnListItems[OSSubItem]);
}

void VersionCells::ProvideCells(const ProvidedRow& row, ProvidedCells& cells) {
    QString versionText;
    QString osText;
    // Both cells are always added, even when the read fails, so a row that was asked keeps empty
    // Version and OS cells.
    GetExeInfo(row.shortPathName, versionText, osText);
    cells.emplace_back(VersionSubItem, versionText);
    cells.emplace_back(OSSubItem, osText);
}

std::vector<int> ExeTypeCells::Columns() const {
    return {ExeTypeSubItem};
}

bool ExeTypeCells::WantsRow(const ProvidedRow& row) const {
    return !row.isFolder && options_.blnListItems[ExeTypeSubItem];
}

void ExeTypeCells::ProvideCells(const ProvidedRow& row, ProvidedCells& cells) {
    cells.emplace_back(ExeTypeSubItem, GetFileExeType(row.shortPathName));
}

}  // namespace korvane
