#pragma once

#include <QString>

namespace korvane {

// The folder that holds the files shipped with an installed program (PREFIX/share/korvane for a
// program in PREFIX/bin), found from the program's own folder, so an installed tree can be moved
// as a whole. The folder may not exist: a build tree or a portable copy has none.
QString InstalledDataFolder(const QString& programFolder);

// Where a file shipped with the program (a help page) lies: beside the program first (a build
// tree, a portable copy), then in the installed data folder. Empty when neither holds it.
QString FindShippedFile(const QString& programFolder, const QString& name);

}  // namespace korvane
