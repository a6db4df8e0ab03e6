#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <set>

#include "common/platform/FsResult.h"

namespace korvane {

class FileSystem;

// Name order, as the renames take "the first" of several names: letters compared without
// regard to case, then exactly, so the order is the same on every run and file system.
struct NameOrder {
    bool operator()(const QString& a, const QString& b) const;
};

// Tells whether a new name is taken in its folder, as the renames ask before they rename: the
// exact name (an lstat), else a name that differs from it only in letter case. The second is
// the careful answer: two names that differ only in case are one name to case-insensitive
// mounts and to many programs. Each folder is listed once per rename call and then kept up to
// date with the renames of that call, so renaming 20,000 objects in one folder does not list it
// 20,000 times; a name that a listing remembers is checked again before it counts.
class TakenNames {
public:
    explicit TakenNames(FileSystem& fs) : fs_(fs) {}

    // The name in the folder of `path` that takes its name: the exact name when it exists,
    // else the first, in name order, that differs only in case; empty when the name is free.
    // A folder that cannot be listed gives its failure (and the empty text).
    QString Find(const QString& path, FsResult* failure = nullptr);

    // Every name in `folder` equal to `name` when case is ignored, the exact name included when
    // it exists, in name order.
    QStringList Variants(const QString& folder, const QString& name, FsResult* failure = nullptr);

    // The web pages of a folder: the files whose names hold ".htm" (any case), in name order.
    QStringList Pages(const QString& folder, FsResult* failure = nullptr);

    // A rename of this call: the listings follow it.
    void Renamed(const QString& from, const QString& to);

private:
    struct Folder {
        QHash<QString, QStringList> byFolded;  // folded name -> the names that fold to it
        std::set<QString, NameOrder> pages;
    };

    Folder* Listed(const QString& folder, FsResult* failure);
    // The remembered names of the folder that fold to `name` and still exist, in name order.
    QStringList Remembered(Folder& folder, const QString& base, const QString& name);
    void Add(Folder& folder, const QString& name, bool isPage);
    void Remove(Folder& folder, const QString& name);

    FileSystem& fs_;
    QHash<QString, Folder> folders_;
};

}  // namespace korvane
