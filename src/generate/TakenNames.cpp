/*
 * Answers whether a name is taken in a folder, by the exact name or by one that differs only in
 * letter case, using one listing per folder that is kept in folders_. Listed lists a folder the
 * first time it is asked for and files each entry under its case-folded name, marking the page
 * files. Find, Variants and Pages all go through it. Remembered checks each remembered name on
 * disk before it counts and drops the names that have gone. Renamed must be told of each rename so
 * that the listings of both folders stay current.
 */
#include "generate/TakenNames.h"

#include <algorithm>

#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

// ".htm" may appear anywhere in the name, in any case, so "a.html", "A.HTM" and "x.htm.bak" all
// count.
bool IsPageName(const QString& name) {
    return name.contains(QLatin1String(".htm"), Qt::CaseInsensitive);
}

}  // namespace

bool NameOrder::operator()(const QString& a, const QString& b) const {
    // Names are compared without regard to case first, and only names equal apart from case fall
    // back to the exact comparison. For example, "Abc" sorts before "abd" on the loose comparison,
    // and "ABC" sorts before "abc" on the exact one.
    const int loose = QString::compare(a, b, Qt::CaseInsensitive);
    return loose != 0 ? loose < 0 : a < b;
}

TakenNames::Folder* TakenNames::Listed(const QString& folder, FsResult* failure) {
    // Dropping the trailing slash lets "dir/" and "dir" share one listing.
    const QString key = RemoveTrailSlash(folder);
    if (auto it = folders_.find(key); it != folders_.end())
        return &it.value();
    FsResult listed;
    const std::vector<FolderEntry> entries = fs_.ListFolder(key, &listed);
    // A failed listing is not stored, so the next call lists the folder again; the failure is
    // passed on only when the caller gave a pointer.
    if (!listed.ok()) {
        if (failure)
            *failure = listed;
        return nullptr;
    }
    Folder& made = folders_[key];
    for (const FolderEntry& entry : entries) {
        bool page = false;
        if (IsPageName(entry.name)) {
            // A page is a file; a link counts when it leads to one.
            if (entry.kind == ObjectKind::File)
                page = true;
            else if (entry.kind == ObjectKind::Link)
                page = !fs_.Stat(JoinPath(key, entry.name)).linkToFolder;
        }
        Add(made, entry.name, page);
    }
    return &made;
}

void TakenNames::Add(Folder& folder, const QString& name, bool isPage) {
    // operator[] makes the list for a new folded name, and the contains check keeps a name added
    // again after a rename from appearing twice.
    QStringList& names = folder.byFolded[CaseFolded(name)];
    if (!names.contains(name))
        names.push_back(name);
    if (isPage)
        folder.pages.insert(name);
}

void TakenNames::Remove(Folder& folder, const QString& name) {
    const QString folded = CaseFolded(name);
    if (auto it = folder.byFolded.find(folded); it != folder.byFolded.end()) {
        // Only the exact name is dropped, and its case variants stay. A list left empty is erased
        // so that later lookups miss.
        it.value().removeAll(name);
        if (it.value().isEmpty())
            folder.byFolded.erase(it);
    }
    folder.pages.erase(name);
}

QStringList TakenNames::Remembered(Folder& folder, const QString& base, const QString& name) {
    QStringList found;
    auto it = folder.byFolded.find(CaseFolded(name));
    if (it == folder.byFolded.end())
        return found;
    // Names remembered from the listing may have gone meanwhile.
    for (const QString& known : it.value()) {
        // base ends in a slash, so base + known is the object's full path.
        if (fs_.Exists(base + known))
            found.push_back(known);
    }
    // The stored list is rewritten only when a name has gone, and it is erased once none remain.
    if (found.size() != it.value().size()) {
        if (found.isEmpty())
            folder.byFolded.erase(it);
        else
            it.value() = found;
    }
    std::sort(found.begin(), found.end(), NameOrder());
    return found;
}

QStringList TakenNames::Variants(const QString& folder, const QString& name, FsResult* failure) {
    Folder* listed = Listed(folder, failure);
    if (!listed)
        return {};
    const QString base = GetFolderWithSlash(folder);
    QStringList found = Remembered(*listed, base, name);
    // A name made since the listing is found by its exact name.
    if (!found.contains(name) && fs_.Exists(base + name)) {
        Add(*listed, name, false);
        found.push_back(name);
        std::sort(found.begin(), found.end(), NameOrder());
    }
    return found;
}

QString TakenNames::Find(const QString& path, FsResult* failure) {
    const QString name = GetObjectName(path);
    // An existing exact name answers without listing the folder.
    if (fs_.Exists(path))
        return name;
    const QString folder = GetParentFolder(path);
    Folder* listed = Listed(folder, failure);
    if (!listed)
        return {};
    const QStringList variants = Remembered(*listed, GetFolderWithSlash(folder), name);
    // The answer is the first variant in NameOrder.
    return variants.isEmpty() ? QString() : variants.front();
}

QStringList TakenNames::Pages(const QString& folder, FsResult* failure) {
    Folder* listed = Listed(folder, failure);
    if (!listed)
        return {};
    // pages is ordered by NameOrder, so the list comes out in name order.
    return QStringList(listed->pages.begin(), listed->pages.end());
}

void TakenNames::Renamed(const QString& from, const QString& to) {
    // Only folders already listed are updated, because an unlisted folder is read fresh when it is
    // first asked for. The old name is removed before the new one is added.
    const QString fromFolder = RemoveTrailSlash(GetParentFolder(from));
    if (auto it = folders_.find(fromFolder); it != folders_.end())
        Remove(it.value(), GetObjectName(from));
    const QString toFolder = RemoveTrailSlash(GetParentFolder(to));
    if (auto it = folders_.find(toFolder); it != folders_.end()) {
        const QString name = GetObjectName(to);
        bool page = false;
        if (IsPageName(name)) {
            // The new path is checked with the same page rule the listing uses.
            const ObjectInfo info = fs_.Stat(to);
            page = info.kind == ObjectKind::File ||
                   (info.kind == ObjectKind::Link && !info.linkToFolder);
        }
        Add(it.value(), name, page);
    }
}

}  // namespace korvane
