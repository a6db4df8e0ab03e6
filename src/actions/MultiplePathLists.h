#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

struct AppState;

// What reading one picked multiple-path-list file (".mpl") gave for the destination roots of
// Multiple Locations.
struct MultiplePathListRead {
    // The file may be used; otherwise `message` says why not and no root of it is taken.
    bool ok = false;
    // Its roots in file order, each once: lines before "*EOF" tidied as a typed destination
    // (TrimLocationSpaces: blanks at a line's end stay only where they end an existing folder's
    // name), repeated "/" and a trailing "/" removed and %NAME% expanded, without blank lines
    // and without folders that `listed` or an earlier line already holds.
    QStringList roots;
    // The file ends with its "*EOF" line; without one every line was used.
    bool endMarkFound = false;
    QString message;
};

// Reads a picked list file leniently (CR LF or LF, UTF-8 else Latin-1) up to its "*EOF" line.
// The file is refused as a whole, with a message naming it, when it cannot be read or is too
// large for a list, when a line
// is not a full folder path or holds a "." or ".." folder (named with its line number), or
// when its new roots would bring the roots beyond `maxRoots`. The file is never changed.
MultiplePathListRead ReadMultiplePathList(AppState& state, const QString& file,
                                          const QStringList& listed, int maxRoots);

}  // namespace korvane
